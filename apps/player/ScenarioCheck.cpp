/*
 * Compares the record of a finished player run with its scenario's expectations and collects one
 * line of text per mismatch, so an empty result means the run passed. Check goes on past a
 * mismatch rather than stopping at the first, and it hands its own problem list to the read-write
 * file check, which appends to it. PlaceMoveFiles has to run before the player starts, because the
 * move check later looks for the files it put there. Placing and checking take the names from the
 * same list, so the two stay in step.
 */
#include "apps/player/ScenarioCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/base/Utility.h"
#include "resource/tools/ToolVersionListSerializers.h"

namespace Player {

bool ScenarioCheck::InOrder(const std::vector<int32_t>& traced, const std::vector<int32_t>& expected,
                            int32_t* missing) {
    // One forward pass: `at` never moves back, so an id that was traced too early cannot satisfy a
    // later expectation. With traced {102, 100, 157} and expected {100, 102}, 100 matches at index
    // 1, the search for 102 then runs off the end, and 102 is reported.
    size_t at = 0;
    for (int32_t id : expected) {
        while (at < traced.size() && traced[at] != id)
            ++at;
        if (at == traced.size()) {
            if (missing) *missing = id;
            return false;
        }
        // Steps past the match, so an id expected twice needs two separate traces.
        ++at;
    }
    return true;
}

int ScenarioCheck::VerifyReadWriteFiles(const std::string& folder, std::vector<std::string>& problems) {
    namespace RM = Travok::Managers::ResourceManagerV2;
    const std::string listPath = folder + "/ResFrameworkList.dat";
    if (!Engine::File::Exists(listPath)) {
        problems.push_back("no read-write list '" + listPath + "'");
        return -1;
    }
    try {
        const std::vector<uint8_t> bytes = Engine::File::ReadAllBytes(listPath);
        RM::Runtime::ToolVersionListSerializers serializers;
        Engine::MemoryStream in(bytes.data(), bytes.size());
        const auto list = serializers.readWrite.Deserialize(in);
        int checked = 0;
        for (const auto& r : list.GetResources()) {
            // The file name is rebuilt as name[.variant].extension, with "dat" when the list gives
            // no extension.
            std::string name = r.Name();
            if (r.Variant()) name += "." + *r.Variant();
            name += "." + r.Extension().value_or("dat");
            const std::string path = folder + "/" + name;
            // Counted before the existence test: a missing file still counts as checked, so 0 can
            // only mean that the list is empty.
            ++checked;
            if (!Engine::File::Exists(path)) {
                problems.push_back("the listed file '" + name + "' is missing");
                continue;
            }
            const std::vector<uint8_t> file = Engine::File::ReadAllBytes(path);
            // The length is compared first and the CRC only when it agrees, so a truncated file
            // yields one problem, not two.
            if (static_cast<int64_t>(file.size()) != r.Length())
                problems.push_back("'" + name + "' has " + std::to_string(file.size()) + " bytes, the list says " +
                                   std::to_string(r.Length()));
            else if (RM::Framework::Utility::Verifier::GetCrc32(file) != r.HashCode())
                problems.push_back("'" + name + "' does not match its listed hash code");
        }
        return checked;
    } catch (const std::exception& e) {
        // Also reached when reading one of the listed files throws; problems found up to then stay
        // in the list, though the result is -1.
        problems.push_back("the read-write list cannot be read: " + std::string(e.what()));
        return -1;
    }
}

const std::vector<std::string>& ScenarioCheck::MoveFiles() {
    static const std::vector<std::string> files = {"hotdll/version.dat", "data/table.bin", "Audio/theme.ogg",
                                                   "Movie/intro.mp4", "ct_p_pack.dat"};
    return files;
}

void ScenarioCheck::PlaceMoveFiles(const std::string& persistentFolder) {
    // A copy, because the staying file must not get into the shared list: Check expects everything
    // in that list to have moved.
    std::vector<std::string> all = MoveFiles();
    all.push_back(kStayingFile);
    for (const std::string& name : all) {
        const std::string path = persistentFolder + "/" + name;
        // Names such as "hotdll/version.dat" need their subfolder first; for "ct_p_pack.dat" the
        // parent is the persistent folder itself.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Engine::File::WriteAllTextAtomic(path, "placed before the start: " + name);
    }
}

std::vector<std::string> ScenarioCheck::Check(const Scenario& s, const ScenarioRun& run) {
    std::vector<std::string> problems;
    if (run.exitCode != s.exitCode)
        problems.push_back("exit code " + std::to_string(run.exitCode) + ", expected " + std::to_string(s.exitCode));
    if (run.mainReached != s.mainReached)
        problems.push_back(s.mainReached ? "scene 'Main' was not reached" : "scene 'Main' was reached");
    int32_t missing = 0;
    if (!InOrder(run.tracedIds, s.traceIds, &missing)) {
        std::string traced;
        for (int32_t id : run.tracedIds)
            traced += (traced.empty() ? "" : " ") + std::to_string(id);
        problems.push_back("traced id " + std::to_string(missing) + " missing or out of order (traced: " + traced +
                           ")");
    }
    for (int32_t id : s.alsoTraced)
        if (std::find(run.tracedIds.begin(), run.tracedIds.end(), id) == run.tracedIds.end())
            problems.push_back("traced id " + std::to_string(id) + " missing");
    int one = 0, two = 0;
    // The conditional yields a reference to one of the two counters, which is then incremented.
    for (const auto& d : run.dialogs)
        (d.twoButtons ? two : one) += 1;
    if (s.oneButtonDialogs >= 0 && one != s.oneButtonDialogs)
        problems.push_back(std::to_string(one) + " one-button dialogs, expected " + std::to_string(s.oneButtonDialogs));
    if (s.twoButtonDialogs >= 0 && two != s.twoButtonDialogs)
        problems.push_back(std::to_string(two) + " two-button dialogs, expected " + std::to_string(s.twoButtonDialogs));
    if (s.downloads) {
        const int checked = VerifyReadWriteFiles(run.readWriteFolder, problems);
        // Only 0 is handled here, since -1 has already added its own problem.
        if (checked == 0) problems.push_back("the read-write list names no resource");
    }
    if (s.moved) {
        // Both ends are checked, so a file that was copied but not removed is reported too.
        for (const std::string& name : MoveFiles()) {
            if (!Engine::File::Exists(run.moveTarget + "/" + name))
                problems.push_back("'" + name + "' was not moved to '" + run.moveTarget + "'");
            if (Engine::File::Exists(run.readWriteFolder + "/" + name))
                problems.push_back("'" + name + "' is still in the read-write folder");
        }
        if (!Engine::File::Exists(run.readWriteFolder + "/" + kStayingFile))
            problems.push_back(std::string("'") + kStayingFile + "' should have stayed");
    }
    if (!run.expectedLanguage.empty() && run.language != run.expectedLanguage)
        problems.push_back("launcher texts in '" + run.language + "', expected '" + run.expectedLanguage + "'");
    return problems;
}

}  // namespace Player
