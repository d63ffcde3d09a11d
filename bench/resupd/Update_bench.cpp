// A full update from the loopback server, through the updater (three download agents, at most one
// download started per frame, every file verified, placed and recorded), against the curl command's
// parallel mode fetching the same served files with the same number of transfers in flight, in the same
// run: 2,000 small resources, and 20 resources of 50 MB. Each round runs both, taking turns at going
// first; the counters are medians over the rounds: update_s, curl_s and ratio (update / curl).
//
// Frames run back to back (no frame pacing), following the real clock. One download start per frame
// bounds the updater at frames_per_s files a second; unpaced, that bound lies far above what the network
// gives, so it does not bind here (the label says so, or says that it did). Everything written goes to
// a temporary folder that is removed afterwards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "testing/fixtures/UpdateTestRig.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;

constexpr int kAgents = 3;

struct Content {
    std::filesystem::path root;
    std::filesystem::path source;
    int files = 0;
    int64_t bytes = 0;

    Content(int count, size_t size, bool compress) : files(count) {
        std::random_device d;
        root = std::filesystem::temp_directory_path() / ("resupd-bench-" + std::to_string(d()));
        source = root / "source";
        std::filesystem::create_directories(source / "r");
        std::mt19937_64 rng(count);
        std::string manifest = R"({"resources": {)";
        std::vector<uint64_t> block(size / 8 + 1);
        for (int i = 0; i < count; ++i) {
            for (auto& w : block) w = rng();
            const std::string name = "r/" + std::to_string(i) + ".bin";
            std::ofstream(source / name, std::ios::binary).write(reinterpret_cast<const char*>(block.data()),
                                                                static_cast<std::streamsize>(size));
            bytes += static_cast<int64_t>(size);
            manifest += (i ? "," : "") + std::string("\"") + name + "\": {\"shipped\": false, \"compress\": " +
                        (compress ? "true" : "false") + "}";
        }
        std::ofstream(source / "content.json") << manifest << "}}";
    }
    ~Content() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct UpdateRound {
    bool ok = false;
    double seconds = 0;
    double frames = 0;
};

// One update in a fresh player: the content is built, the list fetched and checked (none of it timed),
// then the group update is timed.
UpdateRound RunUpdate(Content& content) {
    UpdateRound round;
    Testing::TestPlayer player;
    UpdateTest::UpdateRig rig(player, Testing::LoopbackServer::Options{.keepAlive = true});
    std::filesystem::remove_all(rig.source);
    std::filesystem::copy(content.source, rig.source, std::filesystem::copy_options::recursive);
    rig.Build("2");
    rig.Start();
    if (!rig.UpdateVersionList() || rig.Check().updateCount != content.files) return round;
    int done = 0;
    bool result = false;
    const auto start = std::chrono::steady_clock::now();
    rig.updatableSide->UpdateResources([&](const std::shared_ptr<IResourceGroup>&, bool r) {
        ++done;
        result = r;
    });
    // Frames follow the real clock, so that the download time-outs measure real silence.
    int64_t frameCount = 0;
    auto last = start;
    while (done == 0) {
        const auto now = std::chrono::steady_clock::now();
        player.Step(std::chrono::duration<double>(now - last).count());
        last = now;
        ++frameCount;
        if (now - start > std::chrono::seconds(300)) break;
    }
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    round.frames = static_cast<double>(frameCount);
    round.ok = result;
    rig.Stop();
    std::filesystem::remove_all(rig.content);
    std::filesystem::remove_all(rig.readWrite);
    return round;
}

// curl over the same served files with as many transfers in flight as the updater has agents, written to
// files as the updater writes them. Returns the seconds taken, or a negative value when curl failed.
double RunCurl(Content& content) {
    Testing::TestPlayer player;
    UpdateTest::UpdateRig rig(player, Testing::LoopbackServer::Options{.keepAlive = true});
    std::filesystem::remove_all(rig.source);
    std::filesystem::copy(content.source, rig.source, std::filesystem::copy_options::recursive);
    const auto built = rig.Build("2");
    (void)built;
    const std::filesystem::path out = content.root / "curl";
    const std::filesystem::path config = content.root / "curl.cfg";
    {
        std::ofstream cfg(config);
        int i = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(rig.content)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = std::filesystem::relative(entry.path(), rig.content).string();
            if (relative.rfind("r/", 0) != 0) continue;
            cfg << "url = \"" << rig.server.Url("/cdnA/" + relative) << "\"\noutput = \"" << (out / std::to_string(i++)).string()
                << "\"\n";
        }
    }
    std::filesystem::create_directories(out);
    const std::string command = "curl --silent --fail --parallel --parallel-max " + std::to_string(kAgents) + " -K '" +
                                config.string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    const bool ok = std::system(command.c_str()) == 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(out);
    return ok ? seconds : -1;
}

void RunAgainstCurl(benchmark::State& state, Content& content) {
    std::vector<double> updates, curls, ratios, frameRates;
    for (auto _ : state) {
        UpdateRound update;
        double curl;
        if (updates.size() % 2 == 0) {
            update = RunUpdate(content);
            curl = RunCurl(content);
        } else {
            curl = RunCurl(content);
            update = RunUpdate(content);
        }
        if (curl < 0) {
            state.SkipWithError("the curl command failed (is the curl package installed?)");
            return;
        }
        if (!update.ok) {
            state.SkipWithError("the version list, the check or the update failed");
            return;
        }
        updates.push_back(update.seconds);
        curls.push_back(curl);
        ratios.push_back(update.seconds / curl);
        frameRates.push_back(update.frames / update.seconds);
        state.SetIterationTime(update.seconds);
    }
    const double update = Median(updates), frameRate = Median(frameRates);
    state.counters["update_s"] = update;
    state.counters["curl_s"] = Median(curls);
    state.counters["ratio"] = Median(ratios);
    state.counters["files_per_s"] = content.files / update;
    state.counters["MB_per_s"] = static_cast<double>(content.bytes) / update / 1e6;
    state.counters["frames_per_s"] = frameRate;
    // With one start per frame and frames every 1/frameRate s, the starts alone would take files/frameRate.
    const bool binds = content.files / frameRate > 0.1 * update;
    state.SetLabel(binds ? "one download start per frame bounded this run at frames_per_s files/s"
                         : "one download start per frame bounds files/s at frames_per_s; not binding here");
}

Content& Small() {
    static Content content(2000, 4096, true);
    return content;
}
Content& Large() {
    static Content content(20, 50u * 1024 * 1024, false);
    return content;
}

void BM_Update2000Small(benchmark::State& state) { RunAgainstCurl(state, Small()); }
void BM_Update20x50MB(benchmark::State& state) { RunAgainstCurl(state, Large()); }

// The set-up and tear-down of each round (content build, player, folders) are not counted.
BENCHMARK(BM_Update2000Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Update20x50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
