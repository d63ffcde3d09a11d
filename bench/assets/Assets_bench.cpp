// Asset bundle loads: a 64 MB bundle read asynchronously from the page cache, and 1,000 small assets out of
// one bundle (the per-asset cost of the asynchronous and synchronous paths).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/base/MainThread.h"

using namespace Engine;

namespace {

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("assets_bench_") + std::to_string(::getpid()) + name))
        .string();
}

template <class Done>
void DrainUntil(Done&& done) {
    while (!done()) {
        if (MainThread::Drain() == 0) std::this_thread::yield();
    }
}

struct BigBundle {
    static constexpr size_t kEntries = 16;
    static constexpr size_t kEntryBytes = 4u << 20;  // 16 x 4 MiB = 64 MiB
    std::string path = TempPath("_64mb.bundle");
    BigBundle() {
        BundleWriter w;
        uint32_t x = 12345;
        for (size_t e = 0; e < kEntries; ++e) {
            std::vector<uint8_t> payload(kEntryBytes);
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
            w.Add(names.back(), BundleEntryKind::Text, R"({"id": )" + std::to_string(i) + R"(, "text": ")" +
                                                           std::string(200, 'a' + i % 26) + "\"}");
        }
        bytes = w.Build();
    }
};

void BM_AsyncLoad64MBBundle(benchmark::State& state) {
    MainThread::BindToCurrentThread();
    static BigBundle big;
    for (auto _ : state) {
        auto request = AssetBundle::LoadFromFileAsync(big.path);
        DrainUntil([&] { return request->IsDone(); });
        if (!request->AssetBundle()) state.SkipWithError("the bundle did not load");
        else request->AssetBundle()->Unload(true);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BigBundle::kEntries * BigBundle::kEntryBytes));
}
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
        DrainUntil([&] { return requests.back()->IsDone(); });
        state.PauseTiming();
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

}  // namespace
