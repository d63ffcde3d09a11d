// The resource check over 12,500, 50,000 and 200,000 resources named by all three lists: reading the
// read-only, read-write and remote lists from memory, merging them per resource and filling the manager's
// tables. A third of the resources is current in the package, a third in the read-write folder, a third
// must be fetched. The anchor, measured in the same iterations and alternating with the check, parses the
// same three lists with the same serializers; "ratio" is the check's time over the anchor's, both taken as
// the thread's CPU time so that a shared machine's waits for a core do not count.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/versionlist/LocalVersionList.h"
#include "resource/framework/update/ResourceChecker.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/framework/versionlist/UpdatableVersionList.h"
#include "resource/tools/ToolVersionListSerializers.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Clock = std::chrono::steady_clock;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Lists {
    std::vector<uint8_t> readOnly, readWrite, remote;
    explicit Lists(int count) {
        Runtime::ToolVersionListSerializers s;
        std::vector<UpdatableVersionList::Asset> assets;
        std::vector<UpdatableVersionList::Resource> remoteResources;
        std::vector<LocalVersionList::Resource> ro, rw;
        for (int i = 0; i < count; ++i) {
            const std::string name = "assets/group" + std::to_string(i % 97) + "/resource" + std::to_string(i);
            assets.emplace_back(name + ".prefab", std::vector<int32_t>{});
            remoteResources.emplace_back(name, name, std::nullopt, std::nullopt, 0, 1000 + i, i, 900 + i, -i,
                                         std::vector<int32_t>{i});
            if (i % 3 == 0) ro.emplace_back(name, name, std::nullopt, std::nullopt, 0, 1000 + i, i, LocalVersionList::Packed);
            else ro.emplace_back(name, name, std::nullopt, std::nullopt, 0, 1000 + i, i + 1, LocalVersionList::Packed);
            if (i % 3 == 1) rw.emplace_back(name, name, std::nullopt, std::nullopt, 0, 1000 + i, i, LocalVersionList::Downloaded);
        }
        Engine::MemoryStream a, b, c;
        s.readOnly.Serialize(a, LocalVersionList("1", ro, {}, true));
        s.readWrite.Serialize(b, LocalVersionList("1", rw, {}, false));
        s.updatable.Serialize(c, UpdatableVersionList("1.0.0", "2", assets, remoteResources, {}, {}));
        readOnly = a.ToArray();
        readWrite = b.ToArray();
        remote = c.ToArray();
    }
    static const Lists& Of(int count) {
        static std::map<int, std::unique_ptr<Lists>> built;
        auto& lists = built[count];
        if (!lists) lists = std::make_unique<Lists>(count);
        return *lists;
    }
};

// A real read-write folder with the resources' folders in it, as a player's device has, so that looking for
// leftover downloads costs what it costs there.
struct ReadWriteFolder {
    std::filesystem::path path;
    ReadWriteFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "checkbench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        for (int group = 0; group < 97; ++group)
            std::filesystem::create_directories(path / "assets" / ("group" + std::to_string(group)));
    }
    ~ReadWriteFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::shared_ptr<ResourceManager> NewManager() {
    static const ReadWriteFolder readWrite;
    auto manager = std::make_shared<ResourceManager>();
    manager->SetReadOnlyPath("/nonexistent/ro");
    manager->SetReadWritePath(readWrite.path.string());
    manager->SetResourceMode(ResourceMode::Updatable);
    Testing::ResourceWorld::RegisterSerializerCallbacks(*manager);
    return manager;
}

template <typename Serializer>
size_t Parse(const Serializer& serializer, const std::vector<uint8_t>& bytes) {
    Engine::MemoryStream stream(std::span<const uint8_t>(bytes.data(), bytes.size()));
    const auto list = serializer->Deserialize(stream);
    return list.GetResources().size();
}

// The handlers parse each list and drop it before they return; the anchor does the same.
size_t ParseAll(ResourceManager& manager, const Lists& lists) {
    return Parse(manager.GetReadOnlyVersionListSerializer(), lists.readOnly) +
           Parse(manager.GetReadWriteVersionListSerializer(), lists.readWrite) +
           Parse(manager.GetUpdatableVersionListSerializer(), lists.remote);
}

void BM_ResourceCheckOfThreeLists(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Lists& lists = Lists::Of(count);
    int32_t updates = 0;
    double checkSeconds = 0, anchorSeconds = 0, remoteSeconds = 0;
    long allocations = 0;
    bool anchorFirst = false;
    for (auto _ : state) {
        auto manager = NewManager();
        auto side = UpdatableResources::Attach(*manager);
        auto checker = std::make_shared<ResourceChecker>(*side);
        checker->ResourceCheckComplete = [&updates](const ResourceChecker::CheckCounts& c) { updates = c.updateCount; };

        // Each measured part starts on a settled heap: what the other part or the last teardown freed is
        // merged beforehand, not charged to the next large allocation.
        const auto anchor = [&] {
            malloc_trim(0);
            const double t0 = ThreadSeconds();
            benchmark::DoNotOptimize(ParseAll(*manager, lists));
            anchorSeconds += ThreadSeconds() - t0;
        };
        anchorFirst = !anchorFirst;
        if (anchorFirst) anchor();
        malloc_trim(0);
        const long allocationsBefore = g_Allocations.load(std::memory_order_relaxed);
        const auto wall = Clock::now();
        const double t0 = ThreadSeconds();
        checker->OnLoadReadOnlyVersionList(&lists.readOnly, "");
        checker->OnLoadReadWriteVersionList(&lists.readWrite, "");
        const double t1 = ThreadSeconds();
        checker->OnLoadUpdatableVersionList("file:///remote", "/nonexistent/remote", &lists.remote, "");
        const double t2 = ThreadSeconds();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - wall).count());
        allocations += g_Allocations.load(std::memory_order_relaxed) - allocationsBefore;
        if (!anchorFirst) anchor();
        checkSeconds += t2 - t0;
        remoteSeconds += t2 - t1;

        checker.reset();
        manager->Shutdown();
    }
    if (updates != count / 3) state.SkipWithError("the check did not see the expected statuses");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["resources"] = count;
    state.counters["ratio"] = anchorSeconds > 0 ? checkSeconds / anchorSeconds : 0;
    state.counters["check_cpu_ms"] = checkSeconds * 1e3 / iterations;
    state.counters["anchor_ms"] = anchorSeconds * 1e3 / iterations;
    state.counters["remoteAndMerge_ms"] = remoteSeconds * 1e3 / iterations;
    state.counters["ns_per_resource"] = checkSeconds * 1e9 / iterations / count;
    state.counters["allocs_per_resource"] = static_cast<double>(allocations) / iterations / count;
}
BENCHMARK(BM_ResourceCheckOfThreeLists)
    ->Arg(12500)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

}  // namespace
