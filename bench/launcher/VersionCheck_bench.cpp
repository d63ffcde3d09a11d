// The application-version check over three version-control addresses on loopback, the first answering at once
// and the others after 200 ms: wall time and frames from OnBegin to the decision (targets: under 3 frames and
// under 5 ms), against one plain WebClient GET of the same document in the same run (target: at most 1.5 times
// its time).
//
// A frame lasts at most 1/60 s and ends early once main-thread work is waiting, as an idle player would; the
// frame count is reported with each run. Player, server and steps are made outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/net/WebClient.h"
#include "engine/player/Application.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/steps/VyrCustomCheckAppVersion.h"
#include "launcher/steps/VyrCustomUpdateVersionList.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/core/Version.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/net/LoopbackServer.h"

namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Clock = std::chrono::steady_clock;
using Travok::Gameplay::Modules::Update::VyrCustomCheckAppVersion;
using Travok::Managers::ResourceManagement::AppConfig;

const char* kDocument =
    R"({"clientVersionMap":{"123-456":{"clientVersion":"1.2.9","resLatestVersion":"106","cdnAddress":"http://cdnA/",)"
    R"("VersionListLength":11,"VersionListHashCode":12,"VersionListZipLength":13,"VersionListZipHashCode":14}}})";

class Decided final : public Rt::ResourceUpdate::UpdateStepAgentHelperBase {
public:
    bool done = false;
    void OnBegin() override { done = true; }
};

struct Server {
    Testing::LoopbackServer server;
    Server() {
        for (const char* path : {"/vc1", "/vc2", "/vc3"})
            server.Route("GET", path, [](const Testing::RecordedRequest&, Testing::ServerResponse& r) {
                r.body = kDocument;
                r.contentType = "application/json";
            });
        server.AddFault("/vc2", Testing::Fault{.delay = std::chrono::milliseconds(200)});
        server.AddFault("/vc3", Testing::Fault{.delay = std::chrono::milliseconds(200)});
    }
};
Server& Shared() {
    static Server s;
    return s;
}

// Frames until `done`: each at most 1/60 s, ended early when main-thread work waits. Gives the frames run.
int FramesUntil(Testing::TestPlayer& player, const std::function<bool()>& done) {
    int frames = 0;
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < limit) {
        const auto frameEnd = Clock::now() + std::chrono::microseconds(16667);
        while (Engine::MainThread::Pending() == 0 && Clock::now() < frameEnd)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        player.Step();
        ++frames;
    }
    return frames;
}

void BM_VersionCheckToDecision(benchmark::State& state) {
    Server& s = Shared();
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        Testing::TestPlayer player;
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(
            std::make_shared<Rt::DefaultLogHelper>(), false);
        Travok::Managers::ResourceManagerV2::Framework::Version::SetVersionHelper(
            std::make_shared<Travok::Gameplay::Modules::Update::VyrCustomVersionHelper>());
        Engine::Application::SetVersion("1.2.3");
        VyrCustomCheckAppVersion::DeviceIdSource() = [] { return std::string("DEV"); };
        auto tracer = Testing::RecordingTracer::Install();
        AppConfig::SetAppConfig("1.2.3", 45, "HotUpdate", false, true, false, true, 3, "", s.server.Url("/vc1"), "", "",
                                false, "", s.server.Url("/vc2"), s.server.Url("/vc3"), "", false);
        auto steps = Engine::SceneObject::Create("Steps");
        auto chain = steps->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
        Rt::ResourceV2Entry::SetResourceUpdate(chain);
        auto check = steps->AddComponent<VyrCustomCheckAppVersion>();
        auto pass = steps->AddComponent<Decided>();
        auto notPass = steps->AddComponent<Decided>();
        check->nextStepPass = pass;
        check->nextStepNotPass = notPass;
        player.Step();

        const auto start = Clock::now();
        check->Begin();
        const int n = FramesUntil(player, [&] { return pass->done || notPass->done; });
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!notPass->done) state.SkipWithError("no decision (the document should need the list update)");
        state.SetIterationTime(elapsed);
        frames += n;
        seconds += elapsed;
        Travok::Manager::LauncherTracing::Set({});
        VyrCustomCheckAppVersion::DeviceIdSource() = {};
        Travok::Managers::ResourceManagerV2::Framework::Version::SetVersionHelper({});
    }
    state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
    state.counters["ms"] = benchmark::Counter(seconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VersionCheckToDecision)->Unit(benchmark::kMillisecond)->Iterations(30)->UseManualTime();

// Anchor: one WebClient GET of the same document, through the same frames.
void BM_AnchorWebClientGet(benchmark::State& state) {
    Server& s = Shared();
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        Testing::TestPlayer player;
        player.Step();
        bool done = false;
        auto client = Engine::WebClient::Create();
        client->SetTimeout(3000);
        client->DownloadDataCompleted.Add([&done](const Engine::DownloadDataCompletedEventArgs& e) {
            done = !e.Error && !e.Result.empty();
        });
        const auto start = Clock::now();
        client->DownloadDataAsync(s.server.Url("/vc1"));
        const int n = FramesUntil(player, [&] { return done; });
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!done) state.SkipWithError("the GET failed");
        state.SetIterationTime(elapsed);
        frames += n;
        seconds += elapsed;
    }
    state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
    state.counters["ms"] = benchmark::Counter(seconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnchorWebClientGet)->Unit(benchmark::kMillisecond)->Iterations(30)->UseManualTime();

}  // namespace
