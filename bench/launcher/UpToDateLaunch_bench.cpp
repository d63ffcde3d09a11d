// An up-to-date launch of the demo on the loopback content network: the version-control document says N+1 and the
// read-write folder already holds N+1 (a first run updated it), so the launcher only fetches the document and hands
// over. Target: scene "Main" in fewer than 60 frames. The built player runs on the real clock at 60 fps, as a user
// starts it; its trace timeline gives frames and wall milliseconds from the first frame, split in stages:
//   boot       first frame to the update chain's start (107)
//   check      chain start to the update's completion (157)
//   hand-over  completion to scene "Main" loaded (162)
// The iteration time is the wall time from the first frame to "Main".
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "testing/ProcessRun.h"

namespace {

Testing::ProcessResult RunPlayer(const std::string& args) {
    return Testing::RunCommand(std::string(PLAYER_PATH) + " " + args + " </dev/null");
}

struct Mark {
    long long frame = -1;
    long long milliseconds = -1;
};

// The first entry of each id in the printed timeline ("  frame  ms  id  name  payload").
std::map<int, Mark> ReadTimeline(const std::string& output) {
    std::map<int, Mark> marks;
    const size_t start = output.find("trace timeline (");
    if (start == std::string::npos) return marks;
    std::istringstream in(output.substr(start));
    std::string line;
    std::getline(in, line);  // title
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        long long frame = 0, ms = 0;
        int id = 0;
        if (std::sscanf(line.c_str(), "%lld %lld %d", &frame, &ms, &id) != 3) continue;
        marks.try_emplace(id, Mark{frame, ms});
    }
    return marks;
}

// Requests the run sent to the content mounts: none when up to date.
int Downloads(const std::string& output) {
    int n = 0;
    for (size_t at = output.find("\n  /cdn"); at != std::string::npos; at = output.find("\n  /cdn", at + 1))
        ++n;
    return n;
}

class DataRoot {
public:
    DataRoot() {
        m_Path = std::filesystem::temp_directory_path() / ("uptodate_launch_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Path);
    }
    ~DataRoot() { std::filesystem::remove_all(m_Path); }
    std::string Path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

void BM_UpToDateLaunchToMain(benchmark::State& state) {
    DataRoot root;
    const std::string args =
        std::string("--content ") + DEMO_CONTENT + " --cdn " + DEMO_CDN + " --data-root " + root.Path();
    // The first run brings the read-write folder from N to N+1.
    const Testing::ProcessResult update = RunPlayer(args);
    if (update.exitCode != 0) {
        state.SkipWithError("the updating first run failed");
        return;
    }
    Mark run, complete, main;
    int downloads = 0;
    for (auto _ : state) {
        const Testing::ProcessResult r = RunPlayer(args);
        const std::map<int, Mark> marks = ReadTimeline(r.output);
        auto find = [&marks](int id) {
            const auto it = marks.find(id);
            return it == marks.end() ? Mark{} : it->second;
        };
        run = find(107);
        complete = find(157);
        main = find(162);
        downloads = Downloads(r.output);
        if (r.exitCode != 0 || run.frame < 0 || complete.frame < 0 || main.frame < 0) {
            state.SkipWithError("the up-to-date run did not reach scene Main");
            return;
        }
        state.SetIterationTime(static_cast<double>(main.milliseconds) / 1000.0);
    }
    // Frame numbers count from 1; the stages are differences of the last iteration's marks.
    state.counters["frames_to_main"] = static_cast<double>(main.frame);
    state.counters["ms_to_main"] = static_cast<double>(main.milliseconds);
    state.counters["boot_frames"] = static_cast<double>(run.frame);
    state.counters["boot_ms"] = static_cast<double>(run.milliseconds);
    state.counters["check_frames"] = static_cast<double>(complete.frame - run.frame);
    state.counters["check_ms"] = static_cast<double>(complete.milliseconds - run.milliseconds);
    state.counters["handover_frames"] = static_cast<double>(main.frame - complete.frame);
    state.counters["handover_ms"] = static_cast<double>(main.milliseconds - complete.milliseconds);
    state.counters["downloads"] = downloads;
    state.counters["under_60_frames"] = main.frame < 60 ? 1 : 0;
}
BENCHMARK(BM_UpToDateLaunchToMain)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
