// Render device hot paths: quantisation on write, a full-screen program on the device's threads, the temporary
// pool, and a frame's worth of commands in record mode.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/TemporaryPool.h"

using namespace Engine;

namespace {

// Times the render device's inner work on 1280 x 720 images, with two anchors to judge the results
// by. Quantising is compared with a plain memcpy of the same buffer, and the device's full-screen
// draw with a single-threaded loop that calls the same fragment function from a Fullscreen
// fixture. The temporary pool and the command recorder have no anchor; they are warmed first and
// then report allocations per iteration as well as time.
constexpr int32_t kWidth = 1280, kHeight = 720;
// Four floats per texel: 1280 * 720 * 4 = 3,686,400 floats, or 14,745,600 bytes.
constexpr size_t kFloats = static_cast<size_t>(kWidth) * kHeight * 4;

std::vector<float> SourceImage() {
    std::vector<float> v(kFloats);
    // A repeating ramp from 0 to 1.03, so some values lie above 1. The period is odd, so each
    // repeat starts on a different channel: i = 1031 is 0 again, but in the fourth channel, as
    // 1031 % 4 = 3.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(i % 1031) / 1000.0f;
    return v;
}

// Anchor: the bytes per second of copying the same buffer.
void BM_CopyAnchor(benchmark::State& state) {
    const std::vector<float> src = SourceImage();
    std::vector<float> dst(kFloats);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kFloats * sizeof(float));
        // Makes the buffer's address visible to the optimiser, which could otherwise drop a copy
        // that nothing reads.
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFloats * sizeof(float)));
}

// Target: at least 25% of the anchor's bytes per second, per format.
void BM_QuantiseOnWrite(benchmark::State& state) {
    const auto format = static_cast<GraphicsFormat>(state.range(0));
    const std::vector<float> src = SourceImage();
    std::vector<float> dst(kFloats);
    for (auto _ : state) {
        // QuantiseTexels works in place, so each iteration needs fresh input; otherwise the second
        // would see values already quantised. The copy is timed too: if it takes T, the 25% target
        // allows 4T in all, about 3T of it for quantising.
        std::memcpy(dst.data(), src.data(), kFloats * sizeof(float));
        // The count is in texels, not floats: 3,686,400 / 4 = 921,600.
        QuantiseTexels(format, dst.data(), kFloats / 4);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetLabel(GraphicsFormatName(format));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFloats * sizeof(float)));
}

// The scene both full-screen benchmarks share: a half-size source of one colour, sampled into a
// full-size target. ctx points at the values member of the same object, so a copied Fullscreen
// would still refer to the original's values.
struct Fullscreen {
    Ref<RenderTexture> source, target;
    ShaderPass pass;
    ShaderContext ctx;
    PropertySheet values;
    Fullscreen() {
        const int32_t mainTex = PropertyId::Of("_MainTex");
        source = MakeObject<RenderTexture>(RenderTextureDesc(kWidth / 2, kHeight / 2, GraphicsFormat::RGBA16F), "src");
        source->Create();
        source->Image().Fill({0.25f, 0.5f, 0.75f, 1});
        target = MakeObject<RenderTexture>(RenderTextureDesc(kWidth, kHeight, GraphicsFormat::RGBA8), "dst");
        target->Create();
        values.SetTexture(mainTex, source);
        ctx.material = &values;
        pass.name = "Sample";
        // mainTex is captured by value because the function runs long after the constructor's
        // local is gone. Returning true tells the caller to write the pixel, as the plain loop's
        // test shows.
        pass.fragment = [mainTex](const FragmentInput& in, const ShaderContext& c, Color& out) {
            out = c.Sample(mainTex, in.uv);
            return true;
        };
    }
    RasterTarget Target() const {
        RasterTarget t;
        t.color = &target->Image();
        t.width = kWidth;
        t.height = kHeight;
        return t;
    }
};

// Anchor: one thread calling the same program over the same pixels.
void BM_FullscreenPlainLoop(benchmark::State& state) {
    Fullscreen f;
    PixelImage& img = f.target->Image();
    img.TexelsForWrite();
    for (auto _ : state) {
        FragmentInput in;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                in.x = x;
                in.y = y;
                // Samples at pixel centres: x = 0 gives 0.5 / 1280 = 0.00039 and x = 1279 gives
                // 0.99961, so u never reaches 0 or 1.
                in.uv = {(x + 0.5f) / kWidth, (y + 0.5f) / kHeight};
                Color out;
                if (f.pass.fragment(in, f.ctx, out)) img.Write(x, y, 0, out);
            }
        benchmark::ClobberMemory();
    }
}

// Target: within 2x of the plain loop.
void BM_FullscreenOnThreads(benchmark::State& state) {
    RenderDevice::SetThreadCount(static_cast<int32_t>(state.range(0)));
    Fullscreen f;
    const RasterTarget t = f.Target();
    for (auto _ : state) {
        Rasterizer::DrawFullscreen(t, f.pass, f.ctx);
        benchmark::ClobberMemory();
    }
    RenderDevice::Reset();
}

// Target: at most 100 ns per pair, 0 allocations in steady state.
void BM_TemporaryPoolPair(benchmark::State& state) {
    TemporaryPool pool;
    const RenderTextureDesc desc(kWidth, kHeight, GraphicsFormat::RGBA16F);
    // Takes eight other sizes, 64 to 512 wide, and does not release them, so the timed pair runs
    // in a pool that has already handed out textures.
    for (int i = 0; i < 8; ++i)
        pool.Get(RenderTextureDesc(64 * (i + 1), 64));
    // One untimed round trip, so the texture for desc is made before counting starts.
    pool.Release(pool.Get(desc));
    const long before = g_Allocations.load();
    for (auto _ : state) {
        Ref<RenderTexture> t = pool.Get(desc);
        pool.Release(t);
    }
    state.counters["allocs_per_pair"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    pool.Clear();
}

// 200 typical commands: a post-processing style chain of temporaries, targets, globals, keywords and blits.
void RecordTypical(CommandBuffer& cmd, const Ref<Material>& material, const Ref<Mesh>& mesh) {
    static const int32_t ids[4] = {PropertyId::Of("_TempA"), PropertyId::Of("_TempB"), PropertyId::Of("_Intensity"),
                                   PropertyId::Of("_Params")};
    const Matrix4x4 model = Matrix4x4::Translate({0, 0, 5});
    // Each step makes 21 calls on the buffer and reuses the same two temporary names, which is why
    // both are released before the step ends.
    for (int i = 0; i < 10; ++i) {
        cmd.BeginSample("Step");
        cmd.GetTemporaryRT(ids[0], 640, 360, 0, FilterMode::Bilinear, GraphicsFormat::RGBA16F);
        cmd.GetTemporaryRT(ids[1], 320, 180, 0, FilterMode::Bilinear, GraphicsFormat::RGBA16F);
        cmd.SetGlobalFloat(ids[2], 0.5f + static_cast<float>(i));
        cmd.SetGlobalVector(ids[3], {1, 2, 3, 4});
        cmd.EnableShaderKeyword("_STEP_ON");
        cmd.SetRenderTarget(ids[0]);
        cmd.ClearRenderTarget(false, true, Color::black);
        cmd.Blit(RenderTargetIdentifier::CameraTarget(), ids[0], material, 0);
        cmd.Blit(ids[0], ids[1], material, 0);
        cmd.SetGlobalTexture(ids[2], ids[1]);
        cmd.DrawMesh(mesh, model, material, 0, 0);
        cmd.SetViewport({0, 0, 320, 180});
        cmd.Blit(ids[1], RenderTargetIdentifier::CameraTarget(), material, 0);
        cmd.DisableShaderKeyword("_STEP_ON");
        cmd.SetGlobalInt(ids[2], i);
        cmd.SetRenderTarget(RenderTargetIdentifier::CameraTarget());
        cmd.ReleaseTemporaryRT(ids[0]);
        cmd.ReleaseTemporaryRT(ids[1]);
        cmd.EndSample("Step");
        cmd.SetGlobalColor(ids[3], Color::white);
    }
}

// Target: at most 0.25 ms per 200 commands recorded and run, 0 allocations after warm-up.
void BM_RecordModeCommands(benchmark::State& state) {
    RenderDevice::Reset();
    ShaderPass pass;
    pass.name = "Main";
    auto material = MakeObject<Material>(Shader::Register("Bench/Post", {pass}));
    auto mesh = Mesh::Quad();
    CommandBuffer cmd("Bench");
    RenderContext ctx;
    // Warm-up runs the same four calls as the timed loop, so the buffers grow to their working
    // size here.
    for (int i = 0; i < 3; ++i) {
        cmd.Clear();
        RecordTypical(cmd, material, mesh);
        ctx.ExecuteCommandBuffer(cmd);
        RenderDevice::Trace().Clear();
    }
    const long before = g_Allocations.load();
    for (auto _ : state) {
        cmd.Clear();
        RecordTypical(cmd, material, mesh);
        ctx.ExecuteCommandBuffer(cmd);
        // Cleared in every iteration; otherwise the records of all iterations would pile up and
        // their growth would be charged to the commands.
        RenderDevice::Trace().Clear();
    }
    // The buffer still holds the last recording, so this is the command count of one iteration,
    // not a total.
    state.counters["commands"] = static_cast<double>(cmd.Size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    RenderDevice::Reset();
}

}  // namespace

BENCHMARK(BM_CopyAnchor)->Unit(benchmark::kMicrosecond);
// Both ends are included, so this makes eight runs, one for each format value from 1 to 8.
BENCHMARK(BM_QuantiseOnWrite)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullscreenPlainLoop)->Unit(benchmark::kMillisecond);
// Wall-clock time, because the default CPU time covers the calling thread and would leave out work
// done on the device's other threads.
BENCHMARK(BM_FullscreenOnThreads)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TemporaryPoolPair);
BENCHMARK(BM_RecordModeCommands)->Unit(benchmark::kMicrosecond);
