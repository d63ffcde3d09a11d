// Hot paths of the resource framework: checksums, scrambling, unpacking, record pooling, the task pool's
// frame and object-pool unspawns.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/io/MemoryStream.h"
#include "resource/runtime/helpers/DefaultZipHelper.h"
#include "resource/framework/objectpool/ObjectPoolManager.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/core/TaskPool.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/UtilityZipUtil.h"

namespace fw = Travok::Managers::ResourceManagerV2::Framework;
namespace op = fw::ObjectPool;

namespace {

std::vector<uint8_t> Noise(size_t n) {
    std::vector<uint8_t> v(n);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(v.data() + i, &x, std::min<size_t>(8, n - i));
    }
    return v;
}

void BM_Crc32_256MB(benchmark::State& state) {
    static const std::vector<uint8_t> data = Noise(256u << 20);
    for (auto _ : state) benchmark::DoNotOptimize(fw::Utility::Verifier::GetCrc32(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32_256MB)->Unit(benchmark::kMillisecond);

void BM_Xor_64MB(benchmark::State& state) {
    static std::vector<uint8_t> data = Noise(64u << 20);
    const uint8_t code[4] = {0x12, 0x34, 0x56, 0x78};
    for (auto _ : state) {
        fw::Utility::Encryption::GetSelfXorBytes(data, code);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Xor_64MB)->Unit(benchmark::kMillisecond);

// 64 MB of text-like data, about 8:1 compressible.
std::vector<uint8_t> Compressible64MB() {
    std::vector<uint8_t> v(64u << 20);
    const char* words[] = {"Assets/", "Textures/", "ui_", "atlas", ".png", "bundle", "_v2", "scene", "\n"};
    uint32_t seed = 1;
    size_t i = 0;
    while (i < v.size()) {
        seed = seed * 1103515245u + 12345u;
        const char* w = words[(seed >> 16) % 9];
        for (; *w && i < v.size(); ++w) v[i++] = static_cast<uint8_t>(*w);
        if (i < v.size()) v[i++] = static_cast<uint8_t>('0' + (seed >> 24) % 10);
    }
    return v;
}

void BM_Gunzip_64MB(benchmark::State& state) {
    fw::Utility::ZipUtil::SetZipHelper(std::make_shared<Travok::Managers::ResourceManagerV2::Runtime::DefaultZipHelper>());
    static const std::vector<uint8_t> packed = *fw::Utility::ZipUtil::Compress(Compressible64MB());
    Engine::MemoryStream out;
    out.Reserve(64u << 20);
    for (auto _ : state) {
        out.SetLength(0);
        out.SetPosition(0);
        fw::Utility::ZipUtil::Decompress(packed, &out, static_cast<int64_t>(64u << 20));
        benchmark::DoNotOptimize(out.Length());
    }
    state.counters["packed_MB"] = static_cast<double>(packed.size()) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (64 << 20));
}
BENCHMARK(BM_Gunzip_64MB)->Unit(benchmark::kMillisecond);

struct Record final : fw::IReference {
    int value = 0;
    void Clear() override { value = 0; }
};

void BM_ReferencePool_AcquireRelease(benchmark::State& state) {
    fw::ReferencePool::Release(fw::ReferencePool::Acquire<Record>());
    for (auto _ : state) {
        auto r = fw::ReferencePool::Acquire<Record>();
        benchmark::DoNotOptimize(r.get());
        fw::ReferencePool::Release(std::move(r));
    }
}
BENCHMARK(BM_ReferencePool_AcquireRelease);

// ---------------------------------------------------------------------------------------------------------

struct LoadTask final : fw::TaskBase {};

class BusyAgent final : public fw::ITaskAgent<LoadTask> {
public:
    explicit BusyAgent(bool waits) : m_Waits(waits) {}
    std::shared_ptr<LoadTask> Task() const override { return m_Task; }
    void Initialize() override {}
    void Update(float, float) override {}
    void Shutdown() override {}
    fw::StartTaskStatus Start(std::shared_ptr<LoadTask> task) override {
        m_Task = std::move(task);
        return m_Waits ? fw::StartTaskStatus::HasToWait : fw::StartTaskStatus::CanResume;
    }
    void Reset() override { m_Task = nullptr; }

private:
    bool m_Waits;
    std::shared_ptr<LoadTask> m_Task;
};

// 5,000 waiting tasks. Busy: all 16 agents run long tasks, so each frame only updates them. Waiting: every
// task answers "has to wait" (resources still downloading), so each frame offers all 5,000 to the agents.
void BM_TaskPool_Frame_5000Waiting(benchmark::State& state) {
    const bool waits = state.range(0) != 0;
    fw::TaskPool<LoadTask> pool;
    for (int i = 0; i < 16; ++i) pool.AddAgent(std::make_shared<BusyAgent>(waits));
    for (int i = 0; i < 5000 + (waits ? 0 : 16); ++i) {
        auto t = fw::ReferencePool::Acquire<LoadTask>();
        t->Initialize(i, i % 7);
        pool.AddTask(std::move(t));
    }
    pool.Update(0.016f, 0.016f);
    for (auto _ : state) pool.Update(0.016f, 0.016f);
    state.counters["waiting"] = pool.WaitingTaskCount();
    state.SetLabel(waits ? "all tasks wait" : "agents busy");
    pool.Shutdown();
}
BENCHMARK(BM_TaskPool_Frame_5000Waiting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------------------

struct TargetThing {};

class AssetLike final : public op::ObjectBase {
public:
    static std::shared_ptr<AssetLike> Create(const std::string& name) {
        auto o = fw::ReferencePool::Acquire<AssetLike>();
        o->Initialize(name, name, fw::ResFrameworkObject(std::make_shared<TargetThing>()), false, 0);
        return o;
    }
    void Release(bool, bool, bool) override {}
};

// 5,000 objects, each spawned twice, in a pool of capacity 64; 10,000 unspawns bring them all back, and each
// unspawn that frees an object releases it to get back toward capacity.
void BM_ObjectPool_Unspawn10000_Capacity64(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("assets/object_" + std::to_string(i) + ".prefab");
    for (auto _ : state) {
        state.PauseTiming();
        op::ObjectPoolManager manager;
        auto pool = manager.CreateMultiSpawnObjectPool<AssetLike>("Asset Pool", 64);
        std::vector<std::shared_ptr<AssetLike>> objects;
        objects.reserve(names.size());
        for (const auto& n : names) {
            auto o = AssetLike::Create(n);
            pool->Register(o, true);
            pool->Spawn(n);
            objects.push_back(std::move(o));
        }
        state.ResumeTiming();
        for (int round = 0; round < 2; ++round)
            for (const auto& o : objects) pool->UnspawnObject(o, false);
        state.PauseTiming();
        benchmark::DoNotOptimize(pool->Count());
        manager.Shutdown();
        objects.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_ObjectPool_Unspawn10000_Capacity64)->Unit(benchmark::kMillisecond);

}  // namespace
