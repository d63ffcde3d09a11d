// Hot paths of the binary formats: version lists parsed and written in memory, and file packs read
// and loaded from the page cache.
#include "engine/io/MemoryStream.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/tools/ToolVersionListSerializers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <random>

using namespace Travok::Managers::ResourceManagerV2;
using namespace Framework::Resource;
using Framework::FileSystem::CommonFileSystemStream;
using Framework::FileSystem::FileSystemAccess;
using Pack = Framework::FileSystem::FileSystem;

namespace {

// A long-running process keeps its heap; without this, glibc hands the freed tables back to the
// system after every iteration and the next parse pays page faults instead of parsing.
const bool kWarmHeap = [] {
    // The variable exists for its initializer, which runs during static initialization and so
    // before the benchmarks. 256 << 20 is 256 MiB: less free memory than that at the top of the
    // heap stays with the process.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return true;
}();

constexpr int kAssets = 50000;
// Half of kAssets, because resource i lists the assets 2 * i and 2 * i + 1. The last one, 24999,
// takes 49998 and 49999, so every asset belongs to exactly one resource. Change the two constants
// together.
constexpr int kResources = 25000;

UpdatableVersionList BigUpdatableList() {
    std::vector<UpdatableVersionList::Asset> assets;
    assets.reserve(kAssets);
    for (int i = 0; i < kAssets; ++i) {
        // Twenty assets share a folder: asset 45 becomes Assets/Game/UI/Panel_2/icon_45.png.
        std::string folder = "Assets/Game/UI/Panel_" + std::to_string(i / 20);
        // Two dependencies per asset, wrapped at the end so the indexes stay in range: asset 49999
        // depends on 0 and 6.
        assets.emplace_back(folder + "/icon_" + std::to_string(i) + ".png",
                            std::vector<int32_t>{(i + 1) % kAssets, (i + 7) % kAssets});
    }
    std::vector<UpdatableVersionList::Resource> resources;
    resources.reserve(kResources);
    for (int i = 0; i < kResources; ++i) {
        // Every tenth resource has a variant, so both forms of the optional field occur. The
        // product with the unsigned constant may wrap, which is well defined. The signed i * 40503
        // peaks at 1,012,534,497 and would overflow an int32_t from i = 53021 on, a limit for
        // kResources.
        resources.emplace_back("ui/panel_" + std::to_string(i), "Bundles/ui/panel_" + std::to_string(i),
                               i % 10 == 0 ? std::optional<std::string>("hd") : std::nullopt, "dat", 1, 10000 + i,
                               i * 2654435761u, 8000 + i, i * 40503, std::vector<int32_t>{2 * i, 2 * i + 1});
    }
    return UpdatableVersionList("1.0.0", "1234", std::move(assets), std::move(resources), {{"Packs/main", {0, 1, 2}}},
                                {{"base", {0, 1}}}, "https://cdn.example/");
}

std::vector<uint8_t> Serialize(const UpdatableVersionList& list) {
    static Runtime::ToolVersionListSerializers s;
    Engine::MemoryStream out;
    // Writes format version 3, the one the V3 benchmarks are named after.
    s.updatable.Serialize(out, list, 3);
    return out.ToArray();
}

void BM_ParseUpdatableListV3(benchmark::State& state) {
    Runtime::ToolVersionListSerializers s;
    std::vector<uint8_t> bytes = Serialize(BigUpdatableList());
    for (auto _ : state) {
        // A new stream for each round, so that reading starts at the first byte again.
        Engine::MemoryStream in(bytes.data(), bytes.size());
        UpdatableVersionList list = s.updatable.Deserialize(in);
        benchmark::DoNotOptimize(list.GetAssets().data());
        // Freeing the tables is the caller's business, later; keep it out of the parse time.
        state.PauseTiming();
        { UpdatableVersionList done = std::move(list); }
        state.ResumeTiming();
    }
    // One iteration handles 50,000 assets and 25,000 resources, so 75,000 items.
    state.SetItemsProcessed(state.iterations() * (kAssets + kResources));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseUpdatableListV3)->Unit(benchmark::kMillisecond);

void BM_WriteUpdatableListV3(benchmark::State& state) {
    Runtime::ToolVersionListSerializers s;
    UpdatableVersionList list = BigUpdatableList();
    // A trial run finds the exact size, which the loop then reserves, so that growing the buffer
    // is not part of the write time.
    size_t size = Serialize(list).size();
    for (auto _ : state) {
        Engine::MemoryStream out;
        out.Reserve(size);
        s.updatable.Serialize(out, list, 3);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetItemsProcessed(state.iterations() * (kAssets + kResources));
}
BENCHMARK(BM_WriteUpdatableListV3)->Unit(benchmark::kMillisecond);

void BM_WriteReadWriteList30000(benchmark::State& state) {
    Runtime::ToolVersionListSerializers s;
    std::vector<LocalVersionList::Resource> resources;
    for (int i = 0; i < 30000; ++i)
        resources.emplace_back("ui/panel_" + std::to_string(i), "Bundles/ui/panel_" + std::to_string(i), std::nullopt,
                               "dat", 1, 10000 + i, i * 31, LocalVersionList::Downloaded);
    LocalVersionList list("1234", std::move(resources), {{"Packs/main", {0, 1, 2}}}, true);
    for (auto _ : state) {
        // No space is reserved here, unlike in BM_WriteUpdatableListV3, so the growth of the
        // stream counts in this time.
        Engine::MemoryStream out;
        s.readWrite.Serialize(out, list, 3);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_WriteReadWriteList30000)->Unit(benchmark::kMillisecond);

std::string PackPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("formats_bench_") + name + ".gff")).string();
}

// A pack of `files` files of `size` bytes each, built once per run.
std::string BuildPack(const char* name, int files, int size) {
    std::string path = PackPath(name);
    // The name is the same in every run, so a file left by an interrupted run is removed before
    // the new pack is created.
    std::filesystem::remove(path);
    auto pack = Pack::Create(path, FileSystemAccess::ReadWrite,
                             std::make_unique<CommonFileSystemStream>(path, FileSystemAccess::ReadWrite, true), 16384, 262144);
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0xA5);
    for (int i = 0; i < files; ++i) pack->WriteFile("Bundles/ui/panel_" + std::to_string(i) + ".dat", bytes);
    // Closes the pack before the path is handed out, as the callers open the same file again for
    // reading.
    pack->Shutdown();
    return path;
}

void BM_PackRandom4KReads(benchmark::State& state) {
    constexpr int kFiles = 10000;
    std::string path = BuildPack("reads", kFiles, 4096);
    auto pack = Pack::Load(path, FileSystemAccess::Read,
                           std::make_unique<CommonFileSystemStream>(path, FileSystemAccess::Read, false));
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) names.push_back("Bundles/ui/panel_" + std::to_string(i) + ".dat");
    // The fixed seed gives the same order of reads in every run, which keeps results comparable.
    std::mt19937 random(7);
    std::vector<int> order(10000);
    // Drawn with repetition: some files are read several times in a round and others not at all,
    // but a round is always 10,000 reads.
    for (int& i : order) i = static_cast<int>(random() % kFiles);
    // Holds exactly one file of 4096 bytes and is reused for all reads.
    Framework::FileSystem::FileSystemBuffer buffer(4096);
    for (auto _ : state) {
        for (int i : order) pack->ReadFile(names[static_cast<size_t>(i)], &buffer);
        benchmark::DoNotOptimize(buffer.Bytes.data());
    }
    // 10,000 reads of 4096 bytes make 40,960,000 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * 10000 * 4096);
    pack->Shutdown();
    std::filesystem::remove(path);
}
BENCHMARK(BM_PackRandom4KReads)->Unit(benchmark::kMillisecond);

void BM_PackLoad16384Files(benchmark::State& state) {
    // Many files of only 100 bytes, as this benchmark is about opening a pack with many entries
    // and reads no file contents itself.
    std::string path = BuildPack("load", 16384, 100);
    for (auto _ : state) {
        auto pack = Pack::Load(path, FileSystemAccess::Read,
                               std::make_unique<CommonFileSystemStream>(path, FileSystemAccess::Read, false));
        benchmark::DoNotOptimize(pack->FileCount());
        state.PauseTiming();
        // Destroying the pack is kept out of the load time, and the old one is gone before the
        // next round loads the same file.
        pack.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PackLoad16384Files)->Unit(benchmark::kMillisecond);

}  // namespace
