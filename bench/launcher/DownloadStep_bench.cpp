// The download phase of 2,000 small resources (1 to 4 KiB) through the launcher's download step, with its
// display routine and network watch running, against the bare resource updater on the same kind of content
// (the resource benchmarks' set-up) and curl's parallel mode over the same served files with as many transfers
// in flight as the updater has download agents, all in the same run. Target: the step within 10% of the bare
// updater's files per second.
//
// Frames run back to back and follow the real clock. The updater starts at most one download per frame, so the
// frame rate bounds files per second: it is reported with each run (frames_per_s). Content builds, players and
// folders are made and removed outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "launcher/support/LauncherTracing.h"
#include "launcher/steps/VyrCustomUpdateResourceVersion.h"
#include "testing/fixtures/UpdateTestRig.h"
#include "testing/launcher/DownloadStepRig.h"
#include "testing/launcher/RecordingTracer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Travok::Gameplay::Modules::Update::VyrCustomUpdateResourceVersion;

constexpr int kFiles = 2000;
constexpr int kAgents = 3;  // the download component's default

// Steps the player with the real time since the last frame until `done`; gives the frames run.
int64_t RealFramesUntil(Testing::TestPlayer& player, const std::function<bool()>& done) {
    int64_t frames = 0;
    const auto start = Clock::now();
    auto last = start;
    while (!done() && Clock::now() - start < std::chrono::seconds(300)) {
        const auto now = Clock::now();
        player.Step(std::chrono::duration<double>(now - last).count());
        last = now;
        ++frames;
    }
    return frames;
}

void Report(benchmark::State& state, double seconds, double frames) {
    state.counters["files_per_s"] = benchmark::Counter(kFiles * static_cast<double>(state.iterations()) / seconds);
    if (frames > 0) state.counters["frames_per_s"] = benchmark::Counter(frames / seconds);
}

void BM_DownloadStep2000Small(benchmark::State& state) {
    double seconds = 0, frames = 0;
    for (auto _ : state) {
        Testing::TestPlayer player;
        auto tracer = Testing::RecordingTracer::Install();
        {
            Testing::DownloadStepRig rig(player, Testing::LoopbackServer::Options{.keepAlive = true});
            rig.Build(Testing::DownloadStepRig::SmallFiles(kFiles));
            if (!rig.Prepare() || !rig.Check()) {
                state.SkipWithError("the version list or the check failed");
                return;
            }
            UpdateData::WriteLong(*rig.chain, UpdateDataKeys::WifiLimitDownloadSize, -1);
            auto step = rig.AddStep<VyrCustomUpdateResourceVersion>();
            const auto start = Clock::now();
            step->Begin();
            frames += static_cast<double>(RealFramesUntil(player, [&] { return rig.done->begins > 0; }));
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (rig.done->begins == 0) state.SkipWithError("the download did not finish");
            state.SetIterationTime(elapsed);
            seconds += elapsed;
        }
        Travok::Manager::LauncherTracing::Set({});
    }
    Report(state, seconds, frames);
}

// The bare updater, as the resource benchmarks run it: group update, no step, no screen, no watch.
void BM_BareUpdater2000Small(benchmark::State& state) {
    double seconds = 0, frames = 0;
    for (auto _ : state) {
        Testing::TestPlayer player;
        UpdateTest::UpdateRig rig(player, Testing::LoopbackServer::Options{.keepAlive = true});
        const auto files = Testing::DownloadStepRig::SmallFiles(kFiles);
        const auto bytes = Testing::DownloadStepRig::Contents(files);
        std::string manifest = R"({"resources": {)";
        for (size_t i = 0; i < files.size(); ++i) {
            rig.WriteSource(files[i].name, bytes[i]);
            manifest += std::string(i ? "," : "") + "\"" + files[i].name + "\": {\"shipped\": false}";
        }
        rig.WriteSource("content.json", manifest + "}}");
        rig.Build("2");
        rig.Start();
        if (!rig.UpdateVersionList() || rig.Check().updateCount != kFiles) {
            state.SkipWithError("the version list or the check failed");
            return;
        }
        bool done = false, result = false;
        const auto start = Clock::now();
        rig.updatableSide->UpdateResources([&](const std::shared_ptr<Travok::Managers::ResourceManagerV2::Framework::Resource::IResourceGroup>&,
                                               bool r) {
            done = true;
            result = r;
        });
        frames += static_cast<double>(RealFramesUntil(player, [&] { return done; }));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!result) state.SkipWithError("the update failed or did not finish");
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        rig.Stop();
    }
    Report(state, seconds, frames);
}

// curl over the step's served files, kAgents transfers in flight.
void BM_Curl2000Small(benchmark::State& state) {
    Testing::TestPlayer player;
    Testing::DownloadStepRig rig(player, Testing::LoopbackServer::Options{.keepAlive = true});
    rig.Build(Testing::DownloadStepRig::SmallFiles(kFiles));
    const std::filesystem::path out = player.PathIn("curl");
    const std::filesystem::path config = player.PathIn("curl.cfg");
    {
        std::ofstream cfg(config);
        int i = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(rig.content)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = std::filesystem::relative(entry.path(), rig.content).string();
            if (relative.rfind("r/", 0) != 0) continue;
            cfg << "url = \"" << rig.server.Url("/cdnA/" + relative) << "\"\noutput = \""
                << (out / std::to_string(i++)).string() << "\"\n";
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::create_directories(out);
        const auto start = Clock::now();
        const std::string command = "curl --silent --fail --parallel --parallel-max " + std::to_string(kAgents) +
                                    " -K '" + config.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the curl command failed (is the curl package installed?)");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        std::filesystem::remove_all(out);
    }
    Report(state, seconds, 0);
}

BENCHMARK(BM_DownloadStep2000Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_BareUpdater2000Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Curl2000Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
