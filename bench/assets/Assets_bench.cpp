// Asset bundle loads: a 64 MB bundle read asynchronously from the page cache, and 1,000 small assets out of
// one bundle (the per-asset cost of the asynchronous and synchronous paths).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetLookup.h"
#include "engine/assets/BundleFormat.h"
#include "engine/base/MainThread.h"

using namespace Engine;

namespace {

// The process id in the name keeps two runs at the same time from writing or removing each other's
// file.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("assets_bench_") + std::to_string(::getpid()) + name))
        .string();
}

// Runs the main thread's queued work until done() holds, and yields the core when Drain reports
// nothing, so other threads can get on with the load. There is no timeout: a condition that never
// becomes true hangs the benchmark.
template <class Done>
void DrainUntil(Done&& done) {
    while (!done()) {
        if (MainThread::Drain() == 0) std::this_thread::yield();
    }
}

// Owns a file on disk: written by the constructor, removed by the destructor. The path member is
// initialized before the constructor body uses it.
struct BigBundle {
    static constexpr size_t kEntries = 16;
    static constexpr size_t kEntryBytes = 4u << 20;  // 16 x 4 MiB = 64 MiB
    std::string path = TempPath("_64mb.bundle");
    BigBundle() {
        BundleWriter w;
        uint32_t x = 12345;
        for (size_t e = 0; e < kEntries; ++e) {
            std::vector<uint8_t> payload(kEntryBytes);
            // A fixed seed gives the same bytes in every run, and x carries on across entries, so
            // the payloads differ. The top 8 bits are taken because the low bits of such a
            // generator repeat after short periods.
            for (auto& b : payload) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
            w.Add("Assets/Big/chunk" + std::to_string(e) + ".bytes", BundleEntryKind::Binary, std::move(payload));
        }
        w.WriteTo(path);
    }
    ~BigBundle() { std::filesystem::remove(path); }
};

struct SmallBundle {
    static constexpr int kCount = 1000;
    std::vector<uint8_t> bytes;
    std::vector<std::string> names;
    SmallBundle() {
        BundleWriter w;
        for (int i = 0; i < kCount; ++i) {
            names.push_back("Assets/Config/table_" + std::to_string(i) + ".json");
            // Entry 27, for example, holds the id 27 and a text of 200 times 'b', since 27 % 26 is
            // 1.
            w.Add(names.back(), BundleEntryKind::Text, R"({"id": )" + std::to_string(i) + R"(, "text": ")" +
                                                           std::string(200, 'a' + i % 26) + "\"}");
        }
        bytes = w.Build();
    }
};

void BM_AsyncLoad64MBBundle(benchmark::State& state) {
    MainThread::BindToCurrentThread();
    // Static, because the library may call this function several times while it settles the
    // iteration count; the 64 MiB are then written once.
    static BigBundle big;
    for (auto _ : state) {
        auto request = AssetBundle::LoadFromFileAsync(big.path);
        DrainUntil([&] { return request->IsDone(); });
        if (!request->AssetBundle()) state.SkipWithError("the bundle did not load");
        else request->AssetBundle()->Unload(true);
    }
    // One iteration counts 16 * 4,194,304 = 67,108,864 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BigBundle::kEntries * BigBundle::kEntryBytes));
}
// Real time, because the waiting thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_AsyncLoad64MBBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AsyncLoad1000SmallAssets(benchmark::State& state) {
    MainThread::BindToCurrentThread();
    static SmallBundle small;
    Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(small.bytes);
    std::vector<std::shared_ptr<AssetBundleRequest>> requests;
    requests.reserve(SmallBundle::kCount);
    for (auto _ : state) {
        requests.clear();
        for (const auto& name : small.names) requests.push_back(bundle->LoadAssetAsync(name));
        // Only the last request is watched, so the timed span ends when that one reports done.
        DrainUntil([&] { return requests.back()->IsDone(); });
        state.PauseTiming();
        // The requests go first, so that no reference in them keeps an asset in use when the
        // bundle forgets the unused ones.
        requests.clear();
        bundle->ForgetUnusedObjects();  // the next round makes every asset again
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SmallBundle::kCount);
    bundle->Unload(true);
}
BENCHMARK(BM_AsyncLoad1000SmallAssets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SyncLoad1000SmallAssets(benchmark::State& state) {
    MainThread::BindToCurrentThread();
    static SmallBundle small;
    Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(small.bytes);
    for (auto _ : state) {
        for (const auto& name : small.names) benchmark::DoNotOptimize(bundle->LoadAsset(name));
        state.PauseTiming();
        bundle->ForgetUnusedObjects();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SmallBundle::kCount);
    bundle->Unload(true);
}
BENCHMARK(BM_SyncLoad1000SmallAssets)->Unit(benchmark::kMillisecond);

struct PlainAsset : Object {
    PlainAsset() : Object("asset") {}
};

// Re-remembering loaded assets while the path table sits at a size a sweep once keyed on (2048 records): each call
// must stay O(1). Anchor: the same updates on a plain map of weak records.
void BM_RememberAtSweepSize(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<std::shared_ptr<PlainAsset>> assets;
    for (size_t i = 0; i < count; ++i) assets.push_back(std::make_shared<PlainAsset>());
    std::vector<std::string> paths;
    for (size_t i = 0; i < count; ++i) paths.push_back("Assets/Items/item_" + std::to_string(i) + ".asset");
    // Every asset is remembered before the timing starts, so the timed calls update known records
    // and the table stays at count entries.
    for (size_t i = 0; i < count; ++i) AssetLookup::Remember(*assets[i], paths[i]);
    struct Record {
        std::weak_ptr<Object> object;
        std::string path;
    };
    // Raw pointers can serve as keys here because the assets vector keeps the objects alive until
    // the function ends.
    std::unordered_map<const Object*, Record> plain;
    for (size_t i = 0; i < count; ++i) plain[assets[i].get()] = Record{assets[i], paths[i]};
    double ours = 0, anchor = 0;
    size_t k = 0;
    for (auto _ : state) {
        constexpr int kCalls = 256;
        auto t0 = std::chrono::steady_clock::now();
        // 256 calls share one pair of clock readings, which spreads the cost of the clock. k runs
        // on through both loops: with 2048 assets the first round remembers 0 to 255 here and 256
        // to 511 in the plain map, and after four rounds k is back at 0.
        for (int c = 0; c < kCalls; ++c, k = (k + 1) % count) AssetLookup::Remember(*assets[k], paths[k]);
        auto t1 = std::chrono::steady_clock::now();
        for (int c = 0; c < kCalls; ++c, k = (k + 1) % count)
            plain[assets[k].get()] = Record{assets[k], paths[k]};
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        anchor += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = anchor > 0 ? ours / anchor : 0;
    // Total microseconds over 256 calls, then averaged over the iterations: 0.0256 s in 1000
    // iterations gives 0.1 us per call.
    state.counters["us_per_call"] = benchmark::Counter(ours * 1e6 / 256, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RememberAtSweepSize)->Arg(2048)->Arg(8192)->Arg(32768);

}  // namespace
