// A typical camera frame through the pipeline loop, and the volume update.
#include <benchmark/benchmark.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/VolumeComponents.h"

using namespace Engine;

// Measures two per-frame costs: a whole Player tick with a camera, 20 passes and 100 cubes, and
// one VolumeManager update over 8 volumes. For the frame, the asset's BenchData creates a
// BenchRenderer, which enqueues the passes that BenchData owns; each pass records and executes its
// own buffer. Both benchmarks do their work at least once before reading g_Allocations, so
// first-use allocations stay out of the reported figures.
extern std::atomic<long> g_Allocations;

namespace {

// Ten commands per pass, as a post-processing chain records them.
class TypicalPass : public RenderPass {
public:
    TypicalPass(int32_t evt, const Ref<Material>& m) : RenderPass("Typical"), m_Material(m) { renderPassEvent = evt; }
    void Execute(RenderContext& context, RenderingData&) override {
        // Static, so the two names are looked up once for all passes and frames, not in each
        // Execute.
        static const int32_t temp = PropertyId::Of("_PassTemp"), value = PropertyId::Of("_PassValue");
        // The buffer lives as long as the pass; without this, each frame would add ten more
        // commands to the last frame's.
        m_Cmd.Clear();
        m_Cmd.GetTemporaryRT(temp, 320, 180);
        m_Cmd.SetGlobalFloat(value, 1);
        m_Cmd.SetRenderTarget(temp);
        m_Cmd.ClearRenderTarget(false, true, Color::black);
        m_Cmd.Blit(RenderTargetIdentifier::CameraTarget(), temp, m_Material, 0);
        // On for the second blit alone, then off again so that the next pass does not inherit it.
        m_Cmd.EnableShaderKeyword("_PASS");
        m_Cmd.Blit(temp, RenderTargetIdentifier::CameraTarget(), m_Material, 0);
        m_Cmd.DisableShaderKeyword("_PASS");
        m_Cmd.ReleaseTemporaryRT(temp);
        m_Cmd.SetGlobalInt(value, 0);
        context.ExecuteCommandBuffer(m_Cmd);
    }

private:
    Ref<Material> m_Material;
    CommandBuffer m_Cmd{"Typical"};
};

class BenchRenderer : public Renderer {
public:
    // Keeps a bare pointer to the data object's list, so that object must outlive the renderer.
    // Setup reads the list afresh, so passes added later are seen too.
    BenchRenderer(RendererData& d, std::vector<std::unique_ptr<TypicalPass>>* passes) : Renderer(d), m_Passes(passes) {}
    void Setup(RenderContext&, RenderingData&) override {
        for (auto& p : *m_Passes)
            EnqueuePass(p.get());
    }

private:
    std::vector<std::unique_ptr<TypicalPass>>* m_Passes;
};

class BenchData : public RendererData {
public:
    std::unique_ptr<Renderer> CreateRenderer() override { return std::make_unique<BenchRenderer>(*this, &passes); }
    std::vector<std::unique_ptr<TypicalPass>> passes;
};

// Target: at most 1 ms per frame, 0 allocations after warm-up (anchor: the same commands alone).
void BM_CameraFrame(benchmark::State& state) {
    Player player;
    Screen::SetResolution(1280, 720);
    RenderDevice::Reset();
    ShaderPass pass;
    pass.name = "Main";
    auto material = MakeObject<Material>(Shader::Register("Bench/Frame", {pass}));
    auto data = MakeObject<BenchData>();
    // Events run 0, 100, 200, 300, 400 and start over, so i = 7 gets 200: four passes share each
    // event, and the list is not in event order.
    for (int i = 0; i < 20; ++i)
        data->passes.push_back(std::make_unique<TypicalPass>((i % 5) * 100, material));
    auto asset = MakeObject<RenderPipelineAsset>();
    asset->m_RendererDataList.push_back(data);
    RenderPipeline::SetAsset(asset);
    auto cam = SceneObject::Create("Camera");
    cam->AddComponent<Camera>();
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < 100; ++i) {
        auto o = SceneObject::Create("r");
        // A 10 by 10 grid at z = 20: i = 37 lands at x = 7 - 5 = 2, y = 3 - 5 = -2.
        o->GetTransform()->SetPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, 20});
        auto mr = o->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Cube();
        mr->SetMaterial(material);
        objects.push_back(o);
    }
    for (int i = 0; i < 5; ++i)
        player.Tick(1.0 / 60);
    const long before = g_Allocations.load();
    for (auto _ : state)
        player.Tick(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["trace_records"] = static_cast<double>(RenderDevice::Trace().Records().size());
    // The asset was set through a static call, so it is unset here by hand before the locals go.
    RenderPipeline::SetAsset({});
    objects.clear();
}

// Target: at most 20 us for 8 volumes over the standard components, 0 allocations.
void BM_VolumeUpdate(benchmark::State& state) {
    Player player;
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < 8; ++i) {
        auto o = SceneObject::Create("volume");
        auto v = o->AddComponent<Volume>();
        v->isGlobal = i % 2 == 0;
        v->blendDistance = 3;
        // Priorities cycle 0, 1, 2, so volumes 0, 3 and 6 tie at 0 and creation order is not
        // priority order.
        v->priority = static_cast<float>(i % 3);
        v->sharedProfile = MakeObject<VolumeProfile>();
        v->sharedProfile->Add<Bloom>(true).intensity.Override(1.0f + static_cast<float>(i));
        v->sharedProfile->Add<Vignette>(true);
        v->sharedProfile->Add<Tonemapping>(true).mode.Override(TonemappingMode::ACES);
        v->sharedProfile->Add<ColorAdjustments>(true);
        objects.push_back(o);
    }
    VolumeStack stack;
    // The stack is kept for the timed loop, so what this first update allocates is not counted.
    VolumeManager::Update(stack, {1, 0, 0});
    const long before = g_Allocations.load();
    for (auto _ : state)
        VolumeManager::Update(stack, {1, 0, 0});
    state.counters["allocs_per_update"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VolumeUpdate)->Unit(benchmark::kMicrosecond);
