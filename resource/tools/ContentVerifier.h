#pragma once
// ContentVerifier: checks a server folder written by ContentBuilder against its own version.json and list:
// the list's lengths and hash codes, every listed resource present with the served length and hash code (and,
// for a gzipped one, the unpacked length and hash code), and no file the list does not name. The "package"
// folder that a build puts inside its output by default is not served and not checked.
// A tool: used by restool and the tests, never by the running system.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime {

struct ContentVerifyReport {
    int32_t checkedFiles = 0;
    int64_t checkedBytes = 0;
    // One line per fault, naming the file and what is wrong.
    std::vector<std::string> faults;
    bool Ok() const { return faults.empty(); }
};

class ContentVerifier {
public:
    // Called after each checked file with the number done and the total.
    using Progress = std::function<void(size_t done, size_t total)>;

    // Raises Engine::IOException when the folder or its version.json is missing or unreadable; every other
    // fault is reported.
    static ContentVerifyReport Verify(const std::string& serverFolder, const Progress& progress = {});
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
