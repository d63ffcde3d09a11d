// The loading road's hot paths: an already-loaded asset with a 50-asset closure (answered within the call,
// with a count of heap allocations per request), 10,000 assets loaded out of file packs against reading the
// same bytes raw, and one frame of the task pool with 2,000 tasks waiting on resources still to be fetched.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/assets/AssetWorker.h"
#include "engine/io/File.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/resource/ResourceManager.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ResourceWorld.h"
#include "bench/AllocationCounter.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Framework::ResFrameworkObject;
using Testing::FixtureAsset;

// The fixtures and the load requests both build their names here, so the index alone ties a
// request to the asset that was packed.
std::string AssetName(int i) { return "assets/bench/item_" + std::to_string(i) + ".txt"; }

// Counts the frames stepped by Drive and is never reset, so a caller that wants its own share
// takes the difference of two readings.
int64_t g_Frames = 0;

// Frames until the condition holds, giving the asset workers time between frames while they have work.
bool Drive(Testing::TestPlayer& player, const std::function<bool()>& done, int maxFrames = 1000000) {
    // The condition is tested before each step, so one that already holds costs no frame. With a
    // limit of n there are at most n steps, and the check after the loop sees the effect of the
    // last one.
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return true;
        player.Step();
        ++g_Frames;
        // With idle workers the loop spins on without giving up its time slice.
        if (Engine::AssetWorker::Busy() > 0) std::this_thread::yield();
    }
    return done();
}

// Argument 0 only loads and keeps every asset it is handed; argument 1 gives each one back
// straight after its request, so the cost of the unload is counted too.
void LoadedAssetWithFiftyAssetClosure(benchmark::State& state) {
    const bool withUnload = state.range(0) != 0;
    Testing::TestPlayer player;
    Testing::ResourceFixture fixture;
    // Ten bundles of five assets; the root needs the other 49.
    for (int b = 0; b < 10; ++b) {
        std::vector<FixtureAsset> assets;
        for (int k = 0; k < 5; ++k) {
            // Runs from 0 to 49: bundle 3, slot 2 is asset 17. Asset 0 is the root and names 1 to
            // 49, which with itself makes the closure of 50 spread over all ten bundles.
            const int i = b * 5 + k;
            std::vector<std::string> dependencies;
            if (i == 0)
                for (int d = 1; d < 50; ++d) dependencies.push_back(AssetName(d));
            assets.emplace_back(AssetName(i), "payload", dependencies);
        }
        fixture.AddBundle("bench/bundle_" + std::to_string(b), std::move(assets), b % 2 ? "pack" : "");
    }
    fixture.Build(player.PathIn("package"));
    Testing::ResourceWorldOptions options;
    options.readOnlyPath = player.PathIn("package");
    options.readWritePath = player.PathIn("persistent");
    Testing::ResourceWorld world(options);
    Drive(player, [&] { return world.Initialised(); });
    ResourceManager& manager = world.Manager();
    ResFrameworkObject loaded;
    int64_t answers = 0;
    const LoadAssetCallbacks callbacks(
        [&](const std::string&, const ResFrameworkObject& asset, float, const Framework::ResFrameworkUserData&) {
            // Each answer overwrites the last, which is enough because the loops below unload
            // before they make the next request.
            loaded = asset;
            ++answers;
        });
    const std::string root = AssetName(0);
    // The first request needs frames to finish. The later ones run with no frames between them, so
    // they count only if they are answered inside LoadAsset.
    manager.LoadAsset(root, callbacks);
    Drive(player, [&] { return answers == 1; });
    // Settles whatever grows on early requests before allocations are counted. With unloading
    // there are 101 loads against 100 unloads here, so one load is always left outstanding and the
    // measured requests keep finding the asset loaded.
    for (int warm = 0; warm < 100; ++warm) {
        manager.LoadAsset(root, callbacks);
        if (withUnload) manager.UnloadAsset(loaded);
    }
    const long before = g_Allocations.load();
    for (auto _ : state) {
        manager.LoadAsset(root, callbacks);
        if (withUnload) manager.UnloadAsset(loaded);
    }
    const long allocations = g_Allocations.load() - before;
    state.counters["allocs_per_request"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // One first load, 100 warm-up loads and one per iteration: 1,000 iterations must give 1,101
    // answers. An answer put off to a later frame would leave the count short, as no frame runs
    // after the first load.
    if (answers != 101 + static_cast<int64_t>(state.iterations())) state.SkipWithError("a request was not answered");
}
BENCHMARK(LoadedAssetWithFiftyAssetClosure)->Arg(0)->Arg(1)->ArgNames({"unload"});

// Assets out of file packs (100 per bundle, ten packs) against reading the same packs raw, measured in
// the same iterations so machine load hits both alike.
void AssetsFromPacks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int agents = static_cast<int>(state.range(1));
    Testing::TestPlayer player;
    Testing::ResourceFixture fixture;
    constexpr int kPerBundle = 100, kPacks = 10;
    // The asset count has to be a multiple of 100, or the names past the last full bundle would be
    // requested without having been built. It also has to give at least ten bundles, so that every
    // pack read below exists.
    const int bundles = count / kPerBundle;
    const std::string payload(200, 'x');
    for (int b = 0; b < bundles; ++b) {
        std::vector<FixtureAsset> assets;
        for (int k = 0; k < kPerBundle; ++k) assets.emplace_back(AssetName(b * kPerBundle + k), payload);
        // Bundles are dealt to the packs in turn: 2,500 assets make 25 bundles, so packs 0 to 4
        // hold three each and packs 5 to 9 hold two.
        fixture.AddBundle("bench/bundle_" + std::to_string(b), std::move(assets), "pack_" + std::to_string(b % kPacks));
    }
    const std::string folder = player.PathIn("package");
    fixture.Build(folder);
    Testing::ResourceWorldOptions options;
    options.readOnlyPath = folder;
    options.readWritePath = player.PathIn("persistent");
    options.agentCount = agents;
    Testing::ResourceWorld world(options);
    Drive(player, [&] { return world.Initialised(); });
    ResourceManager& manager = world.Manager();
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    // Names are made ahead so that building strings is not part of the load time.
    for (int i = 0; i < count; ++i) names.push_back(AssetName(i));

    double loadSeconds = 0, rawSeconds = 0;
    int64_t loadedAssets = 0, frames = 0;
    for (auto _ : state) {
        int64_t answers = 0;
        std::vector<ResFrameworkObject> assets;
        // Room for every answer is taken before the clock starts, so the callback never has to
        // regrow the vector.
        assets.reserve(static_cast<size_t>(count));
        const LoadAssetCallbacks callbacks(
            [&](const std::string&, const ResFrameworkObject& asset, float, const Framework::ResFrameworkUserData&) {
                assets.push_back(asset);
                ++answers;
            });
        // Issuing the requests is inside the measured span, along with the frames that complete
        // them.
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names) manager.LoadAsset(name, callbacks);
        const int64_t framesBefore = g_Frames;
        if (!Drive(player, [&] { return answers == count; })) state.SkipWithError("loads did not finish");
        frames += g_Frames - framesBefore;
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        loadedAssets += answers;

        state.PauseTiming();
        // Everything handed out in this iteration is returned before the forced release, so no
        // asset is still held from here when the next iteration loads the same names.
        for (const auto& asset : assets) manager.UnloadAsset(asset);
        manager.ForceRelease();
        const auto rawStart = std::chrono::steady_clock::now();
        size_t bytes = 0;
        for (int p = 0; p < kPacks; ++p) bytes += Engine::File::ReadAllBytes(folder + "/pack_" + std::to_string(p) + ".dat").size();
        rawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - rawStart).count();
        // Keeps the byte total in use, so the reads cannot be dropped as dead code.
        benchmark::DoNotOptimize(bytes);
        state.ResumeTiming();
    }
    state.counters["assets_per_second"] = static_cast<double>(loadedAssets) / loadSeconds;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["raw_read_ms"] = rawSeconds * 1000.0 / static_cast<double>(state.iterations());
    // A ratio of the summed times, not a mean of per-iteration ratios: 0.6 s of loading over 0.2 s
    // of reading gives 3.
    state.counters["ratio_to_raw_read"] = loadSeconds / rawSeconds;
}
BENCHMARK(AssetsFromPacks)
    ->Args({2500, 3})
    ->Args({10000, 3})
    ->Args({40000, 3})
    ->Args({10000, 32})
    ->ArgNames({"assets", "agents"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Keeps load tasks waiting for good: it claims that every resource is already being updated, yet
// fetches nothing and never marks one as done.
class NoDownloads final : public IResourceUpdater {
public:
    void Update(float, float) override {}
    void Shutdown() override {}
    void UpdateResource(const ResourceName&) override {}
    bool HasResourceUpdateInBackground(const ResourceName&) const override { return true; }
    void AddResourceUpdateInBackground(const std::shared_ptr<ResourceInfo>&) override {}
    void CreateFileSystem(const ResourceName&) override {}
    void MarkResourceUpdated(const ResourceName&) override {}
    void CheckResourceComplete(bool) override {}
    void GenerateReadWriteVersionList() override {}
    int32_t GenerateReadWriteVersionListLength() const override { return 0; }
    void SetGenerateReadWriteVersionListLength(int32_t) override {}
    int32_t UpdateRetryCount() const override { return 0; }
    void SetUpdateRetryCount(int32_t) override {}
    std::string ApplyingResourcePackPath() const override { return {}; }
    int32_t ApplyWaitingCount() const override { return 0; }
    std::shared_ptr<IResourceGroup> UpdatingResourceGroup() const override { return nullptr; }
    int32_t UpdateWaitingCount() const override { return 0; }
    int32_t UpdateCandidateCount() const override { return 0; }
    int32_t UpdatingCount() const override { return 0; }
};

void TaskPoolFrameWithTasksWaitingOnMissingResources(benchmark::State& state) {
    const int tasks = static_cast<int>(state.range(0));
    Testing::TestPlayer player;
    Testing::ResourceFixture fixture;
    // One asset per bundle, so each task waits on a resource of its own.
    for (int i = 0; i < tasks; ++i)
        fixture.AddBundle("bench/missing_" + std::to_string(i), {FixtureAsset(AssetName(i), "x")});
    fixture.Build(player.PathIn("unused"));
    Testing::ResourceWorldOptions options;
    // The bundles were built into a different folder from the one the manager is given; it learns
    // of them through the tables registered below.
    options.readOnlyPath = player.PathIn("package");
    options.readWritePath = player.PathIn("persistent");
    options.mode = ResourceMode::UpdatableWhilePlaying;
    Testing::ResourceWorld world(options);
    ResourceManager& manager = world.Manager();
    manager.SetResourceUpdater(std::make_shared<NoDownloads>());
    Testing::ResourceWorld::RegisterTables(manager, fixture, false, false);
    const LoadAssetCallbacks callbacks(
        [](const std::string&, const ResFrameworkObject&, float, const Framework::ResFrameworkUserData&) {});
    for (int i = 0; i < tasks; ++i) manager.LoadAsset(AssetName(i), callbacks);
    // Lets the new tasks get through their first frames before counting starts. The manager is
    // updated directly, not through the player, so the rest of the player's frame stays out of the
    // figure.
    for (int i = 0; i < 5; ++i) manager.Update(1.0f / 60, 1.0f / 60);
    const long before = g_Allocations.load();
    for (auto _ : state) manager.Update(1.0f / 60, 1.0f / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    // Read after the loop, to show how many tasks were still waiting when the measuring ended.
    state.counters["waiting"] = manager.LoadWaitingTaskCount();
}
BENCHMARK(TaskPoolFrameWithTasksWaitingOnMissingResources)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
