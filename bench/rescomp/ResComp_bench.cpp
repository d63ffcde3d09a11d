// Benchmarks of the game-facing resource layer: a batch loader's steady-state cycle, the release agent fed
// from several threads, and a facade load of an asset that is already loaded (the cost every repeated
// request pays).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/Res.h"
#include "resource/runtime/facade/ResGCReleaseAgent.h"
#include "resource/runtime/facade/ResLoader.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/ResourceFixture.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::QELResource;

// One running module with a small package, made once for every benchmark.
struct Module {
    Module() {
        Testing::ResourceFixture fixture;
        fixture.AddBundle("bundles/a", {{"assets/ui/a.txt", "a"}});
        fixture.Build(Engine::Application::StreamingAssetsPath());
        auto holder = Engine::SceneObject::Create("ResourceManager");
        holder->AddComponent<Runtime::BaseComponent>();
        resource = holder->AddComponent<Runtime::ResourceComponent>();
        player.Step();
        QELResource::Initialize();
        QELResource::InitPool();
        bool done = false;
        resource->InitResources([&done] { done = true; });
        Settle([&] { return done; });
        resource->ResourceManager()->SetInitializated(true);
    }
    template <class F>
    void Settle(F&& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            player.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    Testing::TestPlayer player;
    Engine::Ref<Runtime::ResourceComponent> resource;
};

Module& TheModule() {
    static Module* s_Module = new Module();
    return *s_Module;
}

// Alloc, 16 names, release together, recycle: the requests and the loader come from their pools.
void BM_LoaderCycle16(benchmark::State& state) {
    TheModule();
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 16; ++i) n.push_back("Assets/UI/item" + std::to_string(i) + ".png");
        return n;
    }();
    for (auto _ : state) {
        auto loader = Runtime::ResLoader::Alloc();
        for (const std::string& name : names) loader->Add2Load(name);
        loader->ReleaseAllRes();
        loader->Recycle2Cache();
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_LoaderCycle16);

// Four threads hand requests over while the main thread drains them once per "frame" of 1,000.
void BM_ReleaseAgentFourProducers(benchmark::State& state) {
    TheModule();
    Runtime::ResGCReleaseAgent agent;
    constexpr int kPerThread = 250;
    for (auto _ : state) {
        std::vector<std::thread> producers;
        std::vector<std::vector<std::shared_ptr<Runtime::Res>>> batches(4);
        for (auto& batch : batches)
            for (int i = 0; i < kPerThread; ++i) batch.push_back(Runtime::ObjectPool<Runtime::Res>::Get());
        for (auto& batch : batches)
            producers.emplace_back([&agent, &batch] {
                for (auto& res : batch) agent.Release(std::move(res));
            });
        for (auto& t : producers) t.join();
        agent.UnloadReal();
    }
    state.SetItemsProcessed(state.iterations() * 4 * kPerThread);
}
BENCHMARK(BM_ReleaseAgentFourProducers)->UseRealTime();

// Load of an asset that is already loaded, through the facade, and its release.
void BM_FacadeLoadOfALoadedAsset(benchmark::State& state) {
    Module& module = TheModule();
    bool held = false;
    QELResource::LoadAsset("Assets/UI/a.txt",
                           [&held](const std::string&, const QELResource::Object&, float, const QELResource::UserData&) {
                               held = true;
                           });
    module.Settle([&] { return held; });
    int64_t answered = 0;
    const QELResource::SuccessCallback success =
        [&answered](const std::string&, const QELResource::Object&, float, const QELResource::UserData&) { ++answered; };
    for (auto _ : state) {
        QELResource::LoadAsset("Assets/UI/a.txt", success);
        QELResource::UnloadAsset("Assets/UI/a.txt");
    }
    if (answered != state.iterations()) state.SkipWithError("a load was not answered at once");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FacadeLoadOfALoadedAsset);

}  // namespace
