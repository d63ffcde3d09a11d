// One camera of the full forward renderer: post-processing on, a depth and an opaque texture, 16 enqueuing
// features (target: <= 1 ms per frame; allocations per frame reported). The anchor sorts the same events with
// std::stable_sort and records commands of the same kinds and count straight into one command buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/forward/ZForwardRenderer.h"
#include "render/features/forward/ZForwardShaders.h"

// Declared outside the unnamed namespace on purpose: inside it, the name would refer to a separate
// variable with internal linkage and not to the shared counter.
extern std::atomic<long> g_Allocations;

namespace {

using namespace DWEX::Rendering::Zell;
using Engine::PropertyId;

// Serves as the gate for BenchFeature, which looks this type up in the settings manager before it
// enqueues its pass.
class BenchRecord : public ZBaseRenderSettingsData {
public:
    bool Sync(bool) override { return true; }
};

// A feature pass as the layer's features record them: a few globals and a keyword.
class BenchPass : public ZRenderPass {
public:
    BenchPass(int32_t event) : ZRenderPass("BenchPass") { renderPassEvent = event; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData&) override {
        // Function-local statics, so the names are resolved on the first call and the lookup does
        // not weigh on later frames.
        static const int32_t a = PropertyId::Of("_BenchA"), b = PropertyId::Of("_BenchB");
        // The buffer is a member that lives across frames; without clearing, each Execute would
        // replay the commands of the earlier ones as well.
        m_Cmd.Clear();
        m_Cmd.SetGlobalVector(a, {1, 2, 3, 4});
        m_Cmd.SetGlobalFloat(b, 0.5f);
        m_Cmd.EnableShaderKeyword("_BENCH_FEATURE");
        // Paired with the enable above in the same buffer, so the keyword is off again for
        // whatever pass runs next.
        m_Cmd.DisableShaderKeyword("_BENCH_FEATURE");
        context.ExecuteCommandBuffer(m_Cmd);
    }

private:
    Engine::CommandBuffer m_Cmd{"Bench Feature"};
};

// Owns its pass and lends the renderer a raw pointer to it, so the feature has to outlive the
// frame in which the pass is queued. CreatePasses does nothing until hRenderer is set, and
// EnqueuePasses tolerates a pass that was never made.
class BenchFeature : public ZRendererFeature {
public:
    explicit BenchFeature(int32_t event) : ZRendererFeature("BenchFeature") { renderPassEvent = event; }
    void CreatePasses() override {
        if (hRenderer != nullptr) m_Pass = std::make_unique<BenchPass>(renderPassEvent);
    }
    void DisablePasses(const std::string&, bool) override {}
    void EnqueuePasses(Engine::Renderer& r, Engine::RenderingData&) override {
        // Both conditions must hold: the pass exists and the manager returns a BenchRecord. If the
        // record is not found, the feature silently adds nothing and the benchmark would measure a
        // lighter frame.
        if (m_Pass && ZRenderSettingsManager::Get().GetData<BenchRecord>()) r.EnqueuePass(m_Pass.get());
    }

private:
    std::unique_ptr<BenchPass> m_Pass;
};

// Builds the complete world for one camera and ticks it until it has settled. The order matters:
// default shaders are registered before the blit shader is looked up, and the pipeline asset is
// set before the first tick. On destruction, members go in reverse order, so the player is the
// last to go.
struct Scene {
    Engine::Player player;
    Engine::Ref<ZForwardRendererData> data;
    std::shared_ptr<BenchRecord> record = std::make_shared<BenchRecord>();
    std::vector<Engine::Ref<Engine::SceneObject>> objects;

    Scene() {
        Engine::Screen::SetResolution(1280, 720);
        Engine::RenderDevice::Reset();
        ZForwardShaders::RegisterDefaults();
        data = Engine::MakeObject<ZForwardRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        // Sixteen features over eight events put two passes on each event, so the renderer's sort
        // also meets equal keys.
        const int32_t events[] = {150, 250, 300, 350, 400, 450, 500, 550};
        for (int i = 0; i < 16; ++i)
            data->rendererFeatures.push_back(Engine::MakeObject<BenchFeature>(events[i % 8]));
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Bench");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
        auto cam = Engine::SceneObject::Create("Camera");
        cam->AddComponent<Engine::Camera>();
        auto extra = cam->AddComponent<Engine::AdditionalCameraData>();
        extra->renderPostProcessing = true;
        extra->requiresDepthTexture = Engine::CameraOverrideOption::On;
        extra->requiresOpaqueTexture = Engine::CameraOverrideOption::On;
        auto sun = Engine::SceneObject::Create("Sun");
        sun->GetTransform()->SetRotation(Engine::Quaternion::Euler(50, 30, 0));
        sun->AddComponent<Engine::Light>()->shadows = Engine::LightShadows::Soft;
        auto material = Engine::MakeObject<Engine::Material>(Engine::Shader::Find(ZForwardShaders::kBlit));
        for (int i = 0; i < 100; ++i) {
            auto o = Engine::SceneObject::Create("r");
            // A 10 by 10 grid facing the camera at z = 20. The division is on integers and gives
            // the row: i = 57 lands at x = 7 - 5 = 2, y = 5 - 5 = 0.
            o->GetTransform()->SetPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, 20});
            auto mr = o->AddComponent<Engine::MeshRenderer>();
            mr->mesh = Engine::Mesh::Cube();
            mr->SetMaterial(material);
            objects.push_back(o);
        }
        objects.push_back(cam);
        objects.push_back(sun);
        player.Tick(1.0 / 60);  // makes the renderer, which inits the manager
        // EnqueuePasses looks for this record, so it has to be in place before the settling ticks
        // below and the timed ones.
        ZRenderSettingsManager::Get().AddData(record);
        for (int i = 0; i < 5; ++i)
            player.Tick(1.0 / 60);
    }
    // The asset is global and would otherwise outlast the scene. It is taken away while the
    // objects still exist, and they are released after it.
    ~Scene() {
        Engine::RenderPipeline::SetAsset({});
        objects.clear();
    }
};

// Times a whole Player::Tick, thus the player's own work along with the renderer's. Building the
// scene and its six ticks come before the counter is read and before the loop.
void BM_ForwardRendererCamera(benchmark::State& state) {
    Scene scene;
    const long before = g_Allocations.load();
    for (auto _ : state)
        scene.player.Tick(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    // Read from the trace after the last tick. The anchor derives its events and commands from the
    // same kind of trace.
    state.counters["trace_records"] = static_cast<double>(Engine::RenderDevice::Trace().Records().size());
}

// The same frame's events sorted, and commands of the same kinds recorded and run, without the renderer.
void BM_ForwardRendererAnchor(benchmark::State& state) {
    // Pairs of sort key and position in the trace. The second member tells entries with the same
    // event apart but takes no part in the sort.
    std::vector<std::pair<int32_t, int32_t>> events;
    std::vector<Engine::TraceOp> ops;
    {
        // Lives in its own block, so the scene is torn down and the pipeline asset cleared before
        // anything is timed; what remains is the two lists copied from the trace.
        Scene scene;
        for (const Engine::TraceRecord& r : Engine::RenderDevice::Trace().Records()) {
            if (r.op == Engine::TraceOp::BeginPass) events.emplace_back(r.i[0], static_cast<int32_t>(events.size()));
            // Relies on the enum's order: operations declared before ExecuteCommandBuffer count as
            // buffer commands, the rest are skipped. Moving enumerators changes what the anchor
            // replays.
            if (static_cast<int32_t>(r.op) < static_cast<int32_t>(Engine::TraceOp::ExecuteCommandBuffer))
                ops.push_back(r.op);
        }
    }
    // Enqueue order as the renderer built it: the trace shows the sorted order, so shuffle it back by a fixed step.
    std::vector<std::pair<int32_t, int32_t>> queue;
    // The step reaches each event once as long as the count is not a multiple of 7. With 10 events
    // the order is 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
    for (size_t k = 0; k < events.size(); ++k)
        queue.push_back(events[(k * 7) % events.size()]);
    Engine::Player player;
    Engine::RenderContext context;
    Engine::CommandBuffer cmd("Anchor");
    const int32_t id = PropertyId::Of("_AnchorTemp"), value = PropertyId::Of("_AnchorValue");
    Engine::Matrix4x4 matrices[5];
    Engine::Vector4 vectors[4];
    std::vector<std::pair<int32_t, int32_t>> sorted;
    // Room for the whole queue up front, so the assign in the loop never reallocates.
    // std::stable_sort may still ask for a temporary buffer of its own.
    sorted.reserve(queue.size());
    for (auto _ : state) {
        sorted.assign(queue.begin(), queue.end());
        // Compares the event alone; ties keep their queue order. For example (300,4), (150,9),
        // (300,2) becomes (150,9), (300,4), (300,2).
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Nothing reads the sorted list afterwards, so without this the sort could be optimised
        // away.
        benchmark::DoNotOptimize(sorted.data());
        cmd.Clear();
        for (Engine::TraceOp op : ops) {
            switch (op) {
                case Engine::TraceOp::GetTemporaryRT:
                    cmd.GetTemporaryRT(id, 1280, 720);
                    break;
                case Engine::TraceOp::ReleaseTemporaryRT:
                    cmd.ReleaseTemporaryRT(id);
                    break;
                case Engine::TraceOp::SetRenderTarget:
                    cmd.SetRenderTarget(Engine::RenderTargetIdentifier::CameraTarget());
                    break;
                case Engine::TraceOp::ClearRenderTarget:
                    cmd.ClearRenderTarget(true, true, Engine::Color::black);
                    break;
                // Both kinds of copy are replayed as a blit of the camera target onto itself.
                case Engine::TraceOp::Blit:
                case Engine::TraceOp::CopyTexture:
                    cmd.Blit(Engine::RenderTargetIdentifier::CameraTarget(),
                             Engine::RenderTargetIdentifier::CameraTarget());
                    break;
                case Engine::TraceOp::SetGlobalMatrixArray:
                    cmd.SetGlobalMatrixArray(value, matrices);
                    break;
                case Engine::TraceOp::SetGlobalVectorArray:
                    cmd.SetGlobalVectorArray(value, vectors);
                    break;
                case Engine::TraceOp::EnableShaderKeyword:
                    cmd.EnableShaderKeyword("_ANCHOR");
                    break;
                case Engine::TraceOp::DisableShaderKeyword:
                    cmd.DisableShaderKeyword("_ANCHOR");
                    break;
                case Engine::TraceOp::SetViewport:
                    cmd.SetViewport(Engine::Rect(0, 0, 64, 64));
                    break;
                // Operations without a case of their own still add one command, a global vector,
                // which keeps the total equal to ops.size().
                default:
                    cmd.SetGlobalVector(value, {1, 2, 3, 4});
                    break;
            }
        }
        // Emptied on each pass through the loop, so trace records do not accumulate with the
        // iteration count.
        Engine::RenderDevice::Trace().Clear();
        context.ExecuteCommandBuffer(cmd);
        context.EndCamera();
    }
    state.counters["events"] = static_cast<double>(queue.size());
    state.counters["commands"] = static_cast<double>(ops.size());
}

}  // namespace

BENCHMARK(BM_ForwardRendererCamera)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForwardRendererAnchor)->Unit(benchmark::kMicrosecond);
