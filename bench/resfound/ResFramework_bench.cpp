// Hot paths of the resource framework: checksums, scrambling, unpacking, record pooling, the task pool's
// frame and object-pool unspawns.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <chrono>
#include <cstring>
#include <functional>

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
namespace rt = Travok::Managers::ResourceManagerV2::Runtime;

namespace {

// Deterministic xorshift bytes, the same on each run, which a compressor can hardly shrink. The
// start value must not be zero, because xorshift would then produce zeros forever.
std::vector<uint8_t> Noise(size_t n) {
    std::vector<uint8_t> v(n);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The last copy is cut to what is left: for n = 10 the second step copies 2 bytes, not 8.
        std::memcpy(v.data() + i, &x, std::min<size_t>(8, n - i));
    }
    return v;
}

void BM_Crc32_256MB(benchmark::State& state) {
    // Static, so the 256 MB are generated once, before the timed loop, even if the library calls
    // the function several times to find an iteration count.
    static const std::vector<uint8_t> data = Noise(256u << 20);
    for (auto _ : state) benchmark::DoNotOptimize(fw::Utility::Verifier::GetCrc32(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32_256MB)->Unit(benchmark::kMillisecond);

void BM_Xor_64MB(benchmark::State& state) {
    // Not const, because the XOR changes the buffer in place. Each iteration works on the result
    // of the one before; the amount of work stays the same.
    static std::vector<uint8_t> data = Noise(64u << 20);
    const uint8_t code[4] = {0x12, 0x34, 0x56, 0x78};
    for (auto _ : state) {
        fw::Utility::Encryption::GetSelfXorBytes(data, code);
        // Makes the compiler assume the buffer is read, so the writes cannot be optimised away.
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
        // A linear congruential step that wraps at 32 bits. The low bits of such a generator
        // repeat quickly, so the word and the digit come from the high bits. The first step gives
        // 1103527590: shifted by 16 it picks word 16838 % 9 = 8, the newline, and shifted by 24
        // the digit 65 % 10 = 5.
        seed = seed * 1103515245u + 12345u;
        const char* w = words[(seed >> 16) % 9];
        // The bound is checked for each byte, so the last word is cut off at exactly 64 MB.
        for (; *w && i < v.size(); ++w) v[i++] = static_cast<uint8_t>(*w);
        if (i < v.size()) v[i++] = static_cast<uint8_t>('0' + (seed >> 24) % 10);
    }
    return v;
}

// Half text, half noise in 1 MB runs: what a content update ships.
std::vector<uint8_t> Mixed76MB() {
    const std::vector<uint8_t> text = Compressible64MB();
    const std::vector<uint8_t> noise = Noise(38u << 20);
    std::vector<uint8_t> v;
    v.reserve(76u << 20);
    for (size_t i = 0; i < 38; ++i) {
        // i << 20 is the byte offset of run i, so i = 2 copies bytes 2097152 up to 3145728. Only
        // the first 38 MB of the text are used, and 38 pairs of runs give 76 MB.
        v.insert(v.end(), text.begin() + static_cast<std::ptrdiff_t>(i << 20),
                 text.begin() + static_cast<std::ptrdiff_t>((i + 1) << 20));
        v.insert(v.end(), noise.begin() + static_cast<std::ptrdiff_t>(i << 20),
                 noise.begin() + static_cast<std::ptrdiff_t>((i + 1) << 20));
    }
    return v;
}

// gzip members of at most `member` bytes each, back to back (as `cat a.gz b.gz` gives).
std::vector<uint8_t> GzipMembers(const std::vector<uint8_t>& data, size_t member) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::vector<uint8_t> out;
    // `member` must be greater than zero or the loop would not advance. 76 MB in 1 MB members
    // gives 76 of them; a member size equal to the data size gives one. Empty data gives empty
    // output.
    for (size_t at = 0; at < data.size(); at += member) {
        const size_t n = std::min(member, data.size() - at);
        const size_t bound = libdeflate_gzip_compress_bound(c, n);
        const size_t old = out.size();
        // Grows the output to the worst case, compresses straight into the new tail, then shrinks
        // it to the bytes really written. The pointer is taken after the growth, since a resize
        // may move the buffer.
        out.resize(old + bound);
        out.resize(old + libdeflate_gzip_compress(c, data.data() + at, n, out.data() + old, bound));
    }
    libdeflate_free_compressor(c);
    return out;
}

struct GunzipCase {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> packed;
};

// Builds a case on first use and keeps it for the whole process, so later benchmarks share it.
// `which` must be 0 to 3. An empty `plain` means the case has not been built yet.
const GunzipCase& Case(int which) {
    static GunzipCase cases[4];
    GunzipCase& c = cases[which];
    if (c.plain.empty()) {
        c.plain = which == 0 ? Compressible64MB() : which == 2 ? Noise(32u << 20) : Mixed76MB();
        // Cases 1 and 3 hold the same plain bytes and differ only in packing: one member against
        // members of 1 MB. Comparing them shows the cost of member boundaries.
        c.packed = GzipMembers(c.plain, which == 3 ? (1u << 20) : c.plain.size());
    }
    return c;
}

// Indexed by the benchmark argument, so the order must match the choices in Case.
const char* const kCaseNames[] = {"64 MB text", "76 MB mixed", "32 MB incompressible", "76 MB mixed, 1 MB members"};

// The anchor: libdeflate member by member into a buffer already sized for the output.
void Anchor(libdeflate_decompressor* d, const GunzipCase& c, std::vector<uint8_t>& out) {
    size_t in = 0, at = 0;
    while (in < c.packed.size()) {
        size_t inUsed = 0, outUsed = 0;
        // The _ex call reports how many input bytes one member took, and that is where the next
        // one starts. On an error the function returns early and leaves the output incomplete;
        // Interleaved notices this when it compares the buffers.
        if (libdeflate_gzip_decompress_ex(d, c.packed.data() + in, c.packed.size() - in, out.data() + at,
                                          out.size() - at, &inUsed, &outUsed) != LIBDEFLATE_SUCCESS)
            return;
        in += inUsed;
        at += outUsed;
    }
}

// Times ours and the anchor alternately in each iteration and reports ours over the anchor as "ratio".
void Interleaved(benchmark::State& state, const GunzipCase& c, const std::function<void()>& ours) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<uint8_t> anchorOut(c.plain.size());
    double oursSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        // Three time stamps split an iteration into our part and the anchor's. Taking turns
        // exposes both to the same clock speed and machine load. The library's own time covers
        // both parts, so the comparison is in the counters.
        const auto t0 = std::chrono::steady_clock::now();
        ours();
        const auto t1 = std::chrono::steady_clock::now();
        Anchor(d, c, anchorOut);
        benchmark::DoNotOptimize(anchorOut.data());
        const auto t2 = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        anchorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    libdeflate_free_decompressor(d);
    // Compared once after the loop, outside the measured time, so it checks the output of the last
    // iteration.
    if (anchorOut != c.plain) state.SkipWithError("the anchor did not unpack the data");
    // Above 1 means slower than the anchor: 0.30 s against 0.25 s gives 1.2. The check avoids a
    // division by zero.
    state.counters["ratio"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
    // kAvgIterations divides the total by the iteration count, so 2 s over 8 iterations is shown
    // as 250 ms.
    state.counters["anchor_ms"] = benchmark::Counter(anchorSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["packed_MB"] = static_cast<double>(c.packed.size()) / (1 << 20);
    state.SetLabel(kCaseNames[state.range(0)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.plain.size()));
}

// ZipUtil::Decompress of a whole buffer into a memory stream, bounded by the expected length.
void BM_Gunzip(benchmark::State& state) {
    // The helper is global state that Decompress works through, so it is set before the first
    // call, and each gunzip benchmark sets it for itself.
    fw::Utility::ZipUtil::SetZipHelper(std::make_shared<rt::DefaultZipHelper>());
    const GunzipCase& c = Case(static_cast<int>(state.range(0)));
    Engine::MemoryStream out;
    out.SetLength(static_cast<int64_t>(c.plain.size()));  // touched once, like the anchor's buffer
    Interleaved(state, c, [&] {
        // Length and position are both rewound, so each iteration writes from the start and the
        // final comparison sees one copy of the data.
        out.SetLength(0);
        out.SetPosition(0);
        fw::Utility::ZipUtil::Decompress(c.packed, &out, static_cast<int64_t>(c.plain.size()));
        benchmark::DoNotOptimize(out.Length());
    });
    if (out.ToArray() != c.plain) state.SkipWithError("gunzip gave other bytes");
}
BENCHMARK(BM_Gunzip)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Stream to stream: a memory stream of the packed bytes into a memory stream.
void BM_GunzipStream(benchmark::State& state) {
    fw::Utility::ZipUtil::SetZipHelper(std::make_shared<rt::DefaultZipHelper>());
    const GunzipCase& c = Case(static_cast<int>(state.range(0)));
    Engine::MemoryStream in(c.packed, false);
    Engine::MemoryStream out;
    out.SetLength(static_cast<int64_t>(c.plain.size()));  // touched once, like the anchor's buffer
    Interleaved(state, c, [&] {
        // The input has to be rewound as well, or the second iteration would start at the end of
        // the packed data.
        in.SetPosition(0);
        out.SetLength(0);
        out.SetPosition(0);
        fw::Utility::ZipUtil::Decompress(&in, &out, static_cast<int64_t>(c.plain.size()));
        benchmark::DoNotOptimize(out.Length());
    });
    if (out.ToArray() != c.plain) state.SkipWithError("gunzip gave other bytes");
}
BENCHMARK(BM_GunzipStream)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

struct Record final : fw::IReference {
    int value = 0;
    void Clear() override { value = 0; }
};

void BM_ReferencePool_AcquireRelease(benchmark::State& state) {
    // Puts one record into the pool before timing, so the loop can measure reuse and not the first
    // allocation.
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

// An agent that never finishes a task. It either refuses each task with HasToWait or accepts it
// and stays occupied, which keeps the pool's load the same from frame to frame.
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
    // In the busy case 16 extra tasks go to the 16 agents, which leaves 5,000 waiting as in the
    // other case.
    for (int i = 0; i < 5000 + (waits ? 0 : 16); ++i) {
        auto t = fw::ReferencePool::Acquire<LoadTask>();
        t->Initialize(i, i % 7);
        pool.AddTask(std::move(t));
    }
    // The first update hands tasks to the idle agents. It is left out of the timing so that the
    // loop sees only the steady state.
    pool.Update(0.016f, 0.016f);
    for (auto _ : state) pool.Update(0.016f, 0.016f);
    // Reported as a check on the setup: it should read 5000 for both arguments.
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
    // Empty, because the target is a bare struct with nothing to unload, so the benchmark measures
    // the pool's own bookkeeping.
    void Release(bool, bool, bool) override {}
};

// 5,000 objects, each spawned twice, in a pool of capacity 64; 10,000 unspawns bring them all back, and each
// unspawn that frees an object releases it to get back toward capacity.
void BM_ObjectPool_Unspawn10000_Capacity64(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("assets/object_" + std::to_string(i) + ".prefab");
    for (auto _ : state) {
        // Building the pool and its 5,000 objects is kept out of the timing. Each iteration needs
        // a fresh pool, since the unspawns use up the previous one.
        state.PauseTiming();
        op::ObjectPoolManager manager;
        auto pool = manager.CreateMultiSpawnObjectPool<AssetLike>("Asset Pool", 64);
        std::vector<std::shared_ptr<AssetLike>> objects;
        objects.reserve(names.size());
        for (const auto& n : names) {
            auto o = AssetLike::Create(n);
            // Registering with true already counts as one spawn, and the Spawn call below adds the
            // second.
            pool->Register(o, true);
            pool->Spawn(n);
            objects.push_back(std::move(o));
        }
        state.ResumeTiming();
        // The first round takes each object from two spawns to one and frees nothing. The second
        // brings them to zero, and that is where the releases happen.
        for (int round = 0; round < 2; ++round)
            for (const auto& o : objects) pool->UnspawnObject(o, false);
        state.PauseTiming();
        benchmark::DoNotOptimize(pool->Count());
        manager.Shutdown();
        objects.clear();
        state.ResumeTiming();
    }
    // 10000 is 2 rounds times 5,000 names; change it together with either of them.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_ObjectPool_Unspawn10000_Capacity64)->Unit(benchmark::kMillisecond);

}  // namespace
