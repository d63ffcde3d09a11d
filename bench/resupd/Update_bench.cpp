// A full update from the loopback server, through the updater (three download agents, at most one
// download started per frame, every file verified, placed and recorded), against the curl command's
// parallel mode fetching the same served files with the same number of transfers in flight, in the same
// run: 2,000 small resources, and 20 resources of 50 MB.
//
// Frames run back to back (no frame pacing), so the frame rate is what the machine sustains; it is
// reported with each run. Everything written goes to a temporary folder that is removed afterwards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

// One update in a fresh player: the content is built (outside the timing), the list fetched and checked,
// then the group update is timed.
void RunUpdate(benchmark::State& state, Content& content) {
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Testing::TestPlayer player;
        UpdateTest::UpdateRig rig(player, Testing::LoopbackServer::Options{.keepAlive = true});
        std::filesystem::remove_all(rig.source);
        std::filesystem::copy(content.source, rig.source, std::filesystem::copy_options::recursive);
        rig.Build("2");
        rig.Start();
        if (!rig.UpdateVersionList() || rig.Check().updateCount != content.files) {
            state.SkipWithError("the version list or the check failed");
            return;
        }
        int done = 0;
        bool result = false;
        state.ResumeTiming();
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
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (!result) state.SkipWithError("the update failed or did not finish");
        frames += static_cast<double>(frameCount);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        rig.Stop();
        std::filesystem::remove_all(rig.content);
        std::filesystem::remove_all(rig.readWrite);
        state.ResumeTiming();
    }
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(content.files) * state.iterations() / seconds);
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(content.bytes) * state.iterations() / seconds / 1e6);
    state.counters["frames_per_s"] = benchmark::Counter(frames / seconds);
}

// curl over the same served files with as many transfers in flight as the updater has agents.
void RunCurl(benchmark::State& state, Content& content) {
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
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::create_directories(out);
        const auto start = std::chrono::steady_clock::now();
        const std::string command = "curl --silent --fail --parallel --parallel-max " + std::to_string(kAgents) +
                                    " -K '" + config.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the curl command failed (is the curl package installed?)");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        std::filesystem::remove_all(out);
        state.ResumeTiming();
    }
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(content.files) * state.iterations() / seconds);
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(content.bytes) * state.iterations() / seconds / 1e6);
}

Content& Small() {
    static Content content(2000, 4096, true);
    return content;
}
Content& Large() {
    static Content content(20, 50u * 1024 * 1024, false);
    return content;
}

void BM_Update2000Small(benchmark::State& state) { RunUpdate(state, Small()); }
void BM_Curl2000Small(benchmark::State& state) { RunCurl(state, Small()); }
void BM_Update20x50MB(benchmark::State& state) { RunUpdate(state, Large()); }
void BM_Curl20x50MB(benchmark::State& state) { RunCurl(state, Large()); }

// The set-up and tear-down of each round (content build, player, folders) are not counted.
BENCHMARK(BM_Update2000Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Curl2000Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Update20x50MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_Curl20x50MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
