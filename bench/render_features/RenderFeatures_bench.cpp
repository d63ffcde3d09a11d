// Queued drawing, volumetric light and ambient occlusion.
//
// Targets: queueing 1,000 instanced records of 100 matrices, 100 mesh draws and 10 blits and recording them in
// one frame within 0.5 ms with no heap allocation in steady state (anchor: the same draws recorded straight into
// a command buffer); the volumetric light at Half (64 samples, shadow map on) and the ambient occlusion
// (16 samples) on a 1280 x 720 target in execute mode on 8 threads, each within 150 ms (anchor: one full-screen
// copy of the same target). For the ratios: --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/Shader.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/drawing/ZDrawMeshInstData.h"
#include "render/features/drawing/ZDrawMeshInstPass.h"
#include "render/features/volumes/MorvSSAO.h"
#include "render/features/volumes/VolumeEffectShaders.h"
#include "render/features/volumetric/VolumetricLightRenderPass.h"
#include "render/features/volumetric/VolumetricLightShader.h"

using namespace Engine;
using DWEX::Rendering::Zell::DrawBlitInfo;
using DWEX::Rendering::Zell::DrawMeshInfo;
using DWEX::Rendering::Zell::DrawMeshInstInfo;

namespace {

// Inputs shared by the queued frame and its direct anchor, so both draw the same quad with the
// same material. The one shader pass writes constant white, and a single array of 100 identity
// matrices serves the instanced draws.
struct Scene {
    Ref<Mesh> mesh = Mesh::Quad();
    Ref<Material> material;
    std::shared_ptr<const std::vector<Matrix4x4>> matrices =
        std::make_shared<std::vector<Matrix4x4>>(100, Matrix4x4::identity);
    Scene() {
        ShaderPass p;
        p.name = "Unlit";
        p.fragment = [](const FragmentInput&, const ShaderContext&, Color& c) {
            c = {1, 1, 1, 1};
            return true;
        };
        material = MakeObject<Material>(Shader::Register("Bench/Queued", {p}));
    }
};

// Times filling the three lists, handing them to the pass and recording them, as one unit. Record
// mode is set first, so the frame's cost is that of building commands and not of shading pixels.
void BM_QueuedDrawingFrame(benchmark::State& state) {
    RenderDevice::SetMode(RenderMode::Record);
    Scene s;
    DWEX::Rendering::Zell::ZDrawMeshInstData data;
    DWEX::Rendering::Zell::ZDrawMeshInstPass pass(300);
    CommandBuffer cmd("RTS_Soliders");
    // One frame adds 1,000 + 100 + 10 = 1,110 records. The lambda never empties the three lists
    // itself, so a constant load per frame rests on the pass doing so in Setup or Record.
    const auto frame = [&] {
        for (int i = 0; i < 1000; ++i)
            data.m_instInfos.push_back(DrawMeshInstInfo::New(s.mesh, 0, s.material, 0, s.matrices, {}, -1));
        for (int i = 0; i < 100; ++i) data.m_meshInfos.push_back(DrawMeshInfo::Create(s.mesh, Matrix4x4::identity, s.material));
        for (int i = 0; i < 10; ++i) data.m_blitInfos.push_back(DrawBlitInfo::ColorTargetOntoItself(s.material));
        pass.Setup(data.m_instInfos, data.m_meshInfos, data.m_blitInfos, "_CameraColorTexture", "_CameraDepthAttachment");
        // The buffer is reused across frames. Without this, commands would pile up and both its
        // size and the frame time would grow with the iteration count.
        cmd.Clear();
        pass.Record(cmd);
    };
    frame();  // warm the pool and the capacities
    // Read after the warm-up frame, so the first growth of lists, pool and buffer stays out of the
    // difference taken below.
    long before = g_Allocations.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(cmd.Size());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations()));
    // Comes after the counter has been computed, so emptying the cache affects neither the timing
    // nor the allocation figure.
    DrawMeshInstInfo::ClearCache();
}
BENCHMARK(BM_QueuedDrawingFrame)->Unit(benchmark::kMicrosecond);

// The floor for the queued frame: the same 1,000, 100 and 10 draws, plus one target switch, go
// straight into the buffer. The difference between the two times is the cost of the records and
// the pass. Change the counts in both places or the ratio loses its meaning.
void BM_QueuedDrawingAnchorDirect(benchmark::State& state) {
    RenderDevice::SetMode(RenderMode::Record);
    Scene s;
    CommandBuffer cmd("Direct");
    for (auto _ : state) {
        cmd.Clear();
        cmd.SetRenderTarget("_CameraColorTexture", "_CameraDepthAttachment");
        for (int i = 0; i < 1000; ++i) cmd.DrawMeshInstanced(s.mesh, 0, s.material, 0, *s.matrices, 100);
        for (int i = 0; i < 100; ++i) cmd.DrawMesh(s.mesh, Matrix4x4::identity, s.material);
        // Source and destination are the same target, matching ColorTargetOntoItself in the queued
        // frame.
        for (int i = 0; i < 10; ++i) cmd.Blit("_CameraColorTexture", "_CameraColorTexture", s.material);
        benchmark::DoNotOptimize(cmd.Size());
    }
}
BENCHMARK(BM_QueuedDrawingAnchorDirect)->Unit(benchmark::kMicrosecond);

constexpr int32_t kW = 1280, kH = 720;

// Input for the execute-mode benchmarks: colour, depth and shadow textures, a camera, and the
// global shader properties the effects read. The constructor changes device-wide state, so one
// instance has to stay alive for the whole measurement; its destructor switches the keyword off
// and goes back to Record mode.
struct Frame720 {
    Ref<RenderTexture> color = MakeObject<RenderTexture>(RenderTextureDesc(kW, kH, GraphicsFormat::RGBA16F, 0), "Color");
    Ref<RenderTexture> depth = MakeObject<RenderTexture>(RenderTextureDesc(kW, kH, GraphicsFormat::R16F, 0), "Depth");
    Ref<RenderTexture> shadow = MakeObject<RenderTexture>(RenderTextureDesc(256, 256, GraphicsFormat::R16F, 0), "Shadow");
    RenderContext context;
    RenderingData data;
    Frame720() {
        RenderDevice::SetMode(RenderMode::Execute);
        RenderDevice::SetThreadCount(8);
        // The occlusion sizes its buffers from the display: the display is the target.
        Screen::SetResolution(kW, kH);
        color->Create();
        depth->Create();
        shadow->Create();
        color->Image().Fill({0.5f, 0.5f, 0.5f, 1});
        // A ground plane falling away: depth grows up the screen.
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) depth->Image().Write(x, y, 0, {0.9f + 0.1f * y / kH, 0, 0, 0});
        shadow->Image().Fill({0.5f, 0, 0, 0});
        const Matrix4x4 view = Matrix4x4::LookAt({0, 10, 0}, {0, 5, 50}, {0, 1, 0});
        // The cast keeps the aspect ratio at about 1.78; plain integer division of 1280 by 720
        // would give 1.
        const Matrix4x4 projection = Matrix4x4::Perspective(60, static_cast<float>(kW) / kH, 0.3f, 500);
        context.SetCameraTarget(color, depth);
        context.SetViewProjection(view, projection);
        data.cameraData.cameraTargetDescriptor = RenderTextureDesc(kW, kH, GraphicsFormat::RGBA16F, 24);
        data.cameraData.postProcessEnabled = true;
        PropertySheet& g = RenderDevice::Globals();
        g.SetTexture(PropertyId::Of("_CameraDepthTexture"), depth);
        g.SetTexture(PropertyId::Of("_MainLightShadowmapTexture"), shadow);
        // Maps world x and z to shadow coordinates by 0.005 * p + 0.5, so -100 gives 0 and 100
        // gives 1. The third row is a constant 0.4 and the map is filled with 0.5, so the depth
        // comparison comes out the same all over the map.
        Matrix4x4 toShadow = Matrix4x4::Zero();
        toShadow.At(0, 0) = 0.005f;
        toShadow.At(0, 3) = 0.5f;
        toShadow.At(1, 2) = 0.005f;
        toShadow.At(1, 3) = 0.5f;
        toShadow.At(2, 3) = 0.4f;
        toShadow.At(3, 3) = 1;
        g.SetMatrix(PropertyId::Of("_MainLightWorldToShadow"), toShadow);
        g.SetVector(PropertyId::Of("_MainLightPosition"), {0.3f, 0.8f, 0.5f, 0});
        g.SetColor(PropertyId::Of("_MainLightColor"), {1, 1, 1, 1});
        RenderDevice::EnableKeyword("_SUPPORT_SHADOWMAP_FORMAT");
    }
    ~Frame720() {
        RenderDevice::DisableKeyword("_SUPPORT_SHADOWMAP_FORMAT");
        RenderDevice::SetMode(RenderMode::Record);
    }
};

// The pass, its material and a default-constructed settings record are built once, before the
// loop. An iteration is therefore a single Execute against an unchanged setup.
void BM_VolumetricLightHalf720(benchmark::State& state) {
    Frame720 f;
    using namespace Travok::Zell::Runtime;
    VolumetricLightRenderPass pass(550, VolumetricLightShader::CreateMaterial());
    auto record = std::make_shared<VolumetricLightRenderSettingsData>();
    pass.Setup(f.color, record, VolumetricLightBufferResolution::Half);
    for (auto _ : state) pass.Execute(f.context, f.data);
}
// Wall time is reported because the work is spread over 8 threads; the CPU time of the calling
// thread would leave out the others.
BENCHMARK(BM_VolumetricLightHalf720)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SSAO720(benchmark::State& state) {
    Frame720 f;
    using namespace DWEX::Rendering::Zell;
    MorvSSAOPass pass(500, VolumeEffectShaders::CreateSSAOMaterial(), "MorvSSAO");
    // Input and output are the same texture, so an iteration starts from the image the one before
    // it left behind.
    pass.source = f.color;
    pass.des = f.color;
    CommandBuffer cleanup("Cleanup");
    for (auto _ : state) {
        pass.Execute(f.context, f.data);
        // Cleanup is part of the timed frame. The buffer is emptied first, so that running it
        // carries out this frame's cleanup commands and does not repeat earlier ones.
        cleanup.Clear();
        pass.FrameCleanup(cleanup);
        f.context.ExecuteCommandBuffer(cleanup);
    }
}
BENCHMARK(BM_SSAO720)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnchorFullScreenCopy720(benchmark::State& state) {
    Frame720 f;
    Ref<RenderTexture> other = MakeObject<RenderTexture>(RenderTextureDesc(kW, kH, GraphicsFormat::RGBA16F, 0), "Other");
    CommandBuffer cmd("Copy");
    // Recorded once and replayed in the loop, so the anchor measures execution of the copy without
    // the cost of recording it.
    cmd.Blit(f.color, other);
    for (auto _ : state) f.context.ExecuteCommandBuffer(cmd);
}
BENCHMARK(BM_AnchorFullScreenCopy720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Expands to main, which must have external linkage and so stands outside the unnamed namespace.
BENCHMARK_MAIN();
