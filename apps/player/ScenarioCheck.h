#pragma once
// ScenarioCheck: what a scenario run showed, compared with what the scenario must show. Each mismatch is one
// line naming what was expected and what came.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/player/Scenario.h"
#include "apps/player/TerminalView.h"

namespace Player {

struct ScenarioRun {
    int exitCode = 0;
    bool mainReached = false;
    std::vector<int32_t> tracedIds;
    std::vector<TerminalView::SeenDialog> dialogs;
    std::string readWriteFolder;             // where the downloaded resources and their list are
    std::string moveTarget;                  // where a requested move puts them
    std::string language, expectedLanguage;  // the launcher texts' language; empty expected: not checked
};

class ScenarioCheck {
public:
    static std::vector<std::string> Check(const Scenario& scenario, const ScenarioRun& run);
    // `expected` appears in `traced` in order; the first missing id in *missing.
    static bool InOrder(const std::vector<int32_t>& traced, const std::vector<int32_t>& expected, int32_t* missing);
    // Every resource of the read-write list "<folder>/ResFrameworkList.dat" exists with its length and CRC-32.
    // Problems are appended; the number of resources checked is returned (-1 without a readable list).
    static int VerifyReadWriteFiles(const std::string& folder, std::vector<std::string>& problems);

    // The files a move scenario places before the start, relative to the persistent-data folder: the kept ones
    // (they move), then one that stays.
    static const std::vector<std::string>& MoveFiles();
    static constexpr const char* kStayingFile = "notes/stays.txt";
    static void PlaceMoveFiles(const std::string& persistentFolder);
};

}  // namespace Player
