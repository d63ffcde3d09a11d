#pragma once
// Scenario: a named demo run (`player --scenario NAME`): how the embedded server, the network and the
// preferences are set before the start, the answers given to the dialogs, and what the run must show at the
// end (exit code, traced ids in order, dialogs seen, read-write files).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/player/DemoServer.h"
#include "engine/player/Application.h"

namespace Player {

struct Scenario {
    std::string name;
    std::string summary;
    // ---- set-up ----
    bool documentAtNewVersion = true;       // the document names the content network's resource version
    bool forceAppUpdate = false;            // the document admits only a newer application
    std::vector<int> versionControlFaults;  // 0..2
    std::vector<int> mountFaults;           // 0..2
    int flakyMount = -1;
    int flakyTimes = 0;
    std::string flakyPath;  // below the mount's "<channel>/<platform>/"
    Engine::NetworkReachability network = Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    int64_t carrierLimit = 0;  // bytes; the carrier question comes at or above it
    bool askOnCarrier = false;
    int targetReadWriteType = 0;  // the "TargetReadWriteType" preference before the start; files are placed to move
    std::vector<std::string> answers;
    // ---- expectations ----
    int exitCode = 0;
    std::vector<int32_t> traceIds;    // must appear in this order (others may come between)
    std::vector<int32_t> alsoTraced;  // must appear, in any order
    int twoButtonDialogs = -1;        // -1: not checked
    int oneButtonDialogs = -1;
    bool downloads = false;  // the read-write folder holds the new resources, each as its list says
    bool mainReached = false;
    bool moved = false;  // the placed files are in the temporary-cache folder, the moved folders gone
};

class Scenarios {
public:
    static const std::vector<Scenario>& All();
    static const Scenario* Find(const std::string& name);
};

}  // namespace Player
