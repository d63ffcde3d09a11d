// The resource check over 50,000 resources named by all three lists: reading the read-only, read-write
// and remote lists from memory, merging them per resource and filling the manager's tables. A third of
// the resources is current in the package, a third in the read-write folder, a third must be fetched.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/io/MemoryStream.h"
#include "resource/framework/versionlist/LocalVersionList.h"
#include "resource/framework/update/ResourceChecker.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/framework/versionlist/UpdatableVersionList.h"
#include "resource/runtime/helpers/BuiltinVersionListSerializer.h"
#include "resource/tools/ToolVersionListSerializers.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;

constexpr int kResources = 50000;

struct Lists {
    std::vector<uint8_t> readOnly, readWrite, remote;
    Lists() {
        Runtime::ToolVersionListSerializers s;
        std::vector<UpdatableVersionList::Asset> assets;
        std::vector<UpdatableVersionList::Resource> remoteResources;
        std::vector<LocalVersionList::Resource> ro, rw;
        for (int i = 0; i < kResources; ++i) {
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
};

void RegisterReaders(ResourceManager& manager) {
    using B = Runtime::BuiltinVersionListSerializer;
    Testing::ResourceWorld::RegisterSerializerCallbacks(manager);
    (void)sizeof(B);
}

void BM_CheckFiftyThousandResourcesInThreeLists(benchmark::State& state) {
    static const Lists lists;
    int32_t updates = 0;
    double readOnlyMs = 0, readWriteMs = 0, remoteMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_shared<ResourceManager>();
        manager->SetReadOnlyPath("/nonexistent/ro");
        manager->SetReadWritePath("/nonexistent/rw");
        manager->SetResourceMode(ResourceMode::Updatable);
        RegisterReaders(*manager);
        auto side = UpdatableResources::Attach(*manager);
        auto checker = std::make_shared<ResourceChecker>(*side);
        checker->ResourceCheckComplete = [&updates](const ResourceChecker::CheckCounts& c) { updates = c.updateCount; };
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        checker->OnLoadReadOnlyVersionList(&lists.readOnly, "");
        const auto t1 = std::chrono::steady_clock::now();
        checker->OnLoadReadWriteVersionList(&lists.readWrite, "");
        const auto t2 = std::chrono::steady_clock::now();
        checker->OnLoadUpdatableVersionList("file:///remote", "/nonexistent/remote", &lists.remote, "");
        const auto t3 = std::chrono::steady_clock::now();
        readOnlyMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        readWriteMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        remoteMs += std::chrono::duration<double, std::milli>(t3 - t2).count();

        state.PauseTiming();
        checker.reset();
        manager->Shutdown();
        side.reset();
        manager.reset();
        state.ResumeTiming();
    }
    if (updates != kResources / 3) state.SkipWithError("the check did not see the expected statuses");
    state.counters["resources"] = kResources;
    state.counters["updates"] = updates;
    state.counters["readOnly_ms"] = readOnlyMs / state.iterations();
    state.counters["readWrite_ms"] = readWriteMs / state.iterations();
    state.counters["remoteAndMerge_ms"] = remoteMs / state.iterations();
}
BENCHMARK(BM_CheckFiftyThousandResourcesInThreeLists)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
