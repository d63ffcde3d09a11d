// The PC core's dispatcher: actions posted from eight threads and drained by one frame, against a plain vector of
// functions drained in a loop; and the fake native library's burst through the callbacks, the queue and the
// adapter into a counting manager.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sdk/bridge/Velkit.h"
#include "platform/sdk/pc/PCSDKEngineCore.h"
#include "platform/sdk/pc/PCSDKLoom.h"
#include "platform/sdk/pc/VelkitCallWindows.h"
#include "testing/TestPlayer.h"

namespace {

using PCSDKEngineCore::PCSDKLoom;

constexpr int kThreads = 8;
constexpr int kActions = 100000;

void BM_LoomDrain(benchmark::State& state) {
    Testing::TestPlayer player;
    PCSDKLoom::Current();
    int64_t ran = 0, posted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&ran] {
                for (int i = 0; i < kActions / kThreads; ++i)
                    PCSDKLoom::QueueOnMainThread([&ran] { ++ran; });
            });
        for (auto& p : posters)
            p.join();
        posted += kActions;
        state.ResumeTiming();
        player.Step();  // one frame drains the whole batch
    }
    if (ran != posted) state.SkipWithError("actions were lost");
    state.SetItemsProcessed(posted);
}
BENCHMARK(BM_LoomDrain)->Unit(benchmark::kMillisecond);

// Anchor: the same count of functions in a plain vector, drained in a loop.
void BM_VectorDrainAnchor(benchmark::State& state) {
    int64_t ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::function<void()>> actions;
        actions.reserve(kActions);
        for (int i = 0; i < kActions; ++i)
            actions.emplace_back([&ran] { ++ran; });
        state.ResumeTiming();
        for (const auto& a : actions)
            a();
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_VectorDrainAnchor)->Unit(benchmark::kMillisecond);

class CountingManager : public VelkitV4::ICallBackManager {
public:
    void OnCallBack(const std::string&, const std::string&, const std::string&) override { ++callbacks; }
    void OnException(int32_t, const std::string&) override { ++exceptions; }
    int64_t callbacks = 0, exceptions = 0;
};

// The fake's burst of 8 threads x 10,000 callbacks, delivered frame by frame.
void BM_PcCallbackPath(benchmark::State& state) {
    Testing::TestPlayer player(Testing::TestPlayerOptions{Engine::RuntimePlatform::WindowsPlayer});
    void* fake = dlopen(PCSDK_FAKE_PATH, RTLD_NOW | RTLD_LOCAL);
    auto script = fake ? reinterpret_cast<void (*)(const char*)>(dlsym(fake, "PCSDKFake_Script")) : nullptr;
    if (script == nullptr) {
        state.SkipWithError("the fake native library is missing");
        return;
    }
    script("init none\ninvoke burst 8 10000");
    PCSDKEngineCore::Velkit::SetLibraryPath(PCSDK_FAKE_PATH);
    auto manager = std::make_shared<CountingManager>();
    VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", manager);
    auto core = PCSDKEngineCore::Velkit::getInstance();
    core->Init("12345", std::make_shared<VelkitV4::VelkitCallWindows>());
    int64_t expected = 0;
    for (auto _ : state) {
        core->Invoke("platform", "otherPCFunction", "{}");
        expected += 80000;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (manager->callbacks < expected && std::chrono::steady_clock::now() < deadline)
            player.Step();
        if (manager->callbacks != expected) {
            state.SkipWithError("callbacks were lost");
            break;
        }
    }
    player.Steps(2);
    if (manager->callbacks != expected) state.SkipWithError("callbacks were delivered twice");
    state.SetItemsProcessed(expected);
    Engine::Object::DestroyImmediate(core->GetSceneObject());
}
BENCHMARK(BM_PcCallbackPath)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
