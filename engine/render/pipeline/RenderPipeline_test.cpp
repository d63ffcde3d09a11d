/*
 * Runs the pipeline through a test player and compares the order of calls, the camera data and the
 * culling results with fixed expectations. Notes from passes and renderers go into one shared
 * string log, so a test can check the order across cameras and frames. The fixture makes a
 * one-renderer asset current before each test and takes it away afterwards, because the pipeline's
 * state is process-wide. Most tests fill the pass list, make cameras and step the player; the rest
 * call the camera data and culling functions directly.
 */
#include "engine/render/pipeline/RenderPipeline.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// A pass that notes its calls in a shared log.
class NotingPass : public RenderPass {
public:
    NotingPass(std::string name, int32_t evt, std::vector<std::string>* log) : RenderPass(std::move(name)), m_Log(log) {
        renderPassEvent = evt;
    }
    void Configure(CommandBuffer&, RenderTextureDesc& desc) override {
        // Noted before shrinking, so it shows the width the earlier passes left.
        seenWidth = desc.width;
        if (shrink) desc.width = desc.width / 2;
        m_Log->push_back(Name() + ".Configure");
    }
    void Execute(RenderContext&, RenderingData& rd) override {
        m_Log->push_back(Name() + ".Execute@" + rd.cameraData.camera->Name());
        // Thrown after the note, so the log shows that Execute was reached even when it fails.
        if (fail) throw InvalidOperationException("broken");
    }
    void FrameCleanup(CommandBuffer&) override { m_Log->push_back(Name() + ".FrameCleanup"); }
    void OnFinishCameraStackRendering(CommandBuffer&) override { m_Log->push_back(Name() + ".OnFinishStack"); }
    bool shrink = false;
    bool fail = false;
    int32_t seenWidth = 0;

private:
    std::vector<std::string>* m_Log;
};

class TestRenderer : public Renderer {
public:
    TestRenderer(RendererData& d, std::vector<std::string>* log) : Renderer(d), m_Log(log) {}
    void Setup(RenderContext&, RenderingData& rd) override {
        m_Log->push_back("Setup@" + rd.cameraData.camera->Name());
        for (RenderPass* p : toEnqueue)
            EnqueuePass(p);
        // An inactive feature stays in the renderer's list but adds no passes.
        for (auto& f : rendererFeatures())
            if (f->IsActive()) f->EnqueuePasses(*this, rd);
    }
    void FinishRendering(CommandBuffer&) override { m_Log->push_back("FinishRendering"); }
    std::vector<RenderPass*> toEnqueue;
    int32_t lastMainLight = -2;

protected:
    // Noted so that tests can count how often a renderer is disposed.
    void Dispose(bool disposing) override {
        m_Log->push_back("Dispose");
        Renderer::Dispose(disposing);
    }

private:
    std::vector<std::string>* m_Log;
};

class TestRendererData : public RendererData {
public:
    explicit TestRendererData(std::vector<std::string>* log) : m_Log(log) {}
    std::unique_ptr<Renderer> CreateRenderer() override {
        auto r = std::make_unique<TestRenderer>(*this, m_Log);
        // A non-owning look at the newest renderer; the pipeline asset owns the ones it asks for.
        last = r.get();
        for (RenderPass* p : passes)
            r->toEnqueue.push_back(p);
        return r;
    }
    // Raw pointers to passes that live in the test body; they are copied into each renderer when
    // it is made, so tests fill this before the first frame.
    std::vector<RenderPass*> passes;
    TestRenderer* last = nullptr;

private:
    std::vector<std::string>* m_Log;
};

class CountingFeature : public RendererFeature {
public:
    CountingFeature() : RendererFeature("Counting") {}
    void Create() override { ++created; }
    void EnqueuePasses(Renderer& r, RenderingData&) override {
        ++enqueued;
        if (pass) r.EnqueuePass(pass);
    }
    void Dispose() override { ++disposed; }
    int created = 0, enqueued = 0, disposed = 0;
    RenderPass* pass = nullptr;
};

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The width and size checks below start from this 320 by 200.
        Screen::SetResolution(320, 200);
        data = MakeObject<TestRendererData>(&log);
        asset = MakeObject<RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        RenderPipeline::SetAsset(asset);
    }
    // Disposes the renderers while the log they write to still exists.
    void TearDown() override { RenderPipeline::SetAsset({}); }

    Ref<Camera> MakeCamera(const std::string& name, float depth, CameraRenderType type = CameraRenderType::Base) {
        auto o = SceneObject::Create(name);
        auto cam = o->AddComponent<Camera>();
        cam->depth = depth;
        // Each test camera gets the additional data, so tests can change its stack or renderer
        // index without checking for it.
        auto extra = o->AddComponent<AdditionalCameraData>();
        extra->renderType = type;
        return cam;
    }

    Testing::TestPlayer player;
    // Declared before data and asset, so it is destroyed after them; renderers and passes hold a
    // raw pointer to it.
    std::vector<std::string> log;
    Ref<TestRendererData> data;
    Ref<RenderPipelineAsset> asset;
};

// Enqueued as A 0, B 350, C 350, D 300, E 1000: D moves ahead of B and C, and those two keep their
// order.
TEST_F(PipelineTest, PassesRunInEventOrderWithTiesInEnqueueOrder) {
    NotingPass a("A", 0, &log), b("B", 350, &log), c("C", 350, &log), d("D", 300, &log), e("E", 1000, &log);
    data->passes = {&a, &b, &c, &d, &e};
    MakeCamera("Main", 0);
    player.Step();
    std::vector<std::string> executes;
    // The pass names here are one letter long, so the first character identifies the pass.
    for (const auto& l : log)
        if (l.find(".Execute") != std::string::npos) executes.push_back(l.substr(0, 1));
    EXPECT_EQ(executes, (std::vector<std::string>{"A", "D", "B", "C", "E"}));
    // The trace wraps every pass in markers, in the same order.
    std::vector<std::string> begins;
    for (const auto& line : RenderDevice::Trace().Lines())
        if (line.rfind("BeginPass", 0) == 0) begins.push_back(line);
    EXPECT_EQ(begins, (std::vector<std::string>{"BeginPass A event=0", "BeginPass D event=300", "BeginPass B event=350",
                                                "BeginPass C event=350", "BeginPass E event=1000"}));
}

// All three cameras share one renderer and pass, yet each has its own Setup and cleanup; the
// stack's finish is noted once, after the second overlay.
TEST_F(PipelineTest, BaseCameraWithTwoOverlaysCallsInStackOrder) {
    NotingPass p("P", 300, &log);
    data->passes = {&p};
    auto base = MakeCamera("Base", 0);
    auto o1 = MakeCamera("Over1", 5, CameraRenderType::Overlay);
    auto o2 = MakeCamera("Over2", -5, CameraRenderType::Overlay);  // depth does not order a stack
    // The list order decides: Over1 comes first although its depth of 5 is above the -5 of Over2.
    base->GetSceneObject()->GetComponent<AdditionalCameraData>()->cameraStack = {o1, o2};
    player.Step();
    const std::vector<std::string> expected = {
        "Setup@Base",      "P.Configure",     "P.Execute@Base",  "P.FrameCleanup",  "FinishRendering", "Setup@Over1",
        "P.Configure",     "P.Execute@Over1", "P.FrameCleanup",  "FinishRendering", "Setup@Over2",     "P.Configure",
        "P.Execute@Over2", "P.FrameCleanup",  "FinishRendering", "P.OnFinishStack"};
    EXPECT_EQ(log, expected);
}

// A renders first and takes O along, so O is refused in B's stack. The warnings belong to A's
// entry 1 and B's entry 0, and the second frame adds none because both are remembered.
TEST_F(PipelineTest, ACameraInTwoStacksRendersOnceAndBadEntriesWarnOnce) {
    NotingPass p("P", 300, &log);
    data->passes = {&p};
    auto a = MakeCamera("A", 0);
    auto b = MakeCamera("B", 1);
    auto o = MakeCamera("O", 0, CameraRenderType::Overlay);
    a->GetSceneObject()->GetComponent<AdditionalCameraData>()->cameraStack = {o, Ref<Camera>()};
    b->GetSceneObject()->GetComponent<AdditionalCameraData>()->cameraStack = {o};
    player.Steps(2);
    int overlayRuns = 0;
    for (const auto& l : log)
        overlayRuns += l == "P.Execute@O" ? 1 : 0;
    EXPECT_EQ(overlayRuns, 2) << "once per frame, two frames";
    EXPECT_EQ(player.Log().Count(LogType::Warning), 2) << "the empty entry and the second stack, each once";
}

// The first pass sees 320 and leaves 320 / 2 = 160 for the second.
TEST_F(PipelineTest, DescriptorChangesReachLaterPasses) {
    NotingPass first("First", 100, &log), second("Second", 200, &log);
    first.shrink = true;
    data->passes = {&first, &second};
    MakeCamera("Main", 0);
    player.Step();
    EXPECT_EQ(first.seenWidth, 320);
    EXPECT_EQ(second.seenWidth, 160);
}

// The failing pass has the lower event, so finding the later one in the log proves that the loop
// went on.
TEST_F(PipelineTest, AThrowingPassIsLoggedAndTheNextRuns) {
    NotingPass bad("Bad", 100, &log), good("Good", 200, &log);
    bad.fail = true;
    data->passes = {&bad, &good};
    MakeCamera("Main", 0);
    player.Step();
    EXPECT_TRUE(player.Log().Contains(LogType::Error, "'Bad'"));
    EXPECT_NE(std::find(log.begin(), log.end(), "Good.Execute@Main"), log.end());
}

// Three frames reuse one renderer, giving one creation and three enqueues. SetDirty makes the
// cached version stale, so the next frame disposes the old renderer with its feature and makes
// both again, for two creations in all.
TEST_F(PipelineTest, FeaturesAreMadeOncePerRendererAndDisposedOnSetDirty) {
    auto feature = MakeObject<CountingFeature>();
    // The empty first entry checks that gaps in the list don't reach the renderer.
    data->rendererFeatures = {Ref<RendererFeature>(), feature};
    MakeCamera("Main", 0);
    player.Steps(3);
    EXPECT_EQ(feature->created, 1);
    EXPECT_EQ(feature->enqueued, 3);
    ASSERT_NE(data->last, nullptr);
    EXPECT_EQ(data->last->rendererFeatures().size(), 1u) << "none entries are dropped";
    data->SetDirty();
    player.Step();
    EXPECT_EQ(feature->disposed, 1);
    EXPECT_EQ(feature->created, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Dispose"), 1);
}

// The quitting event runs Shutdown, which empties the asset's renderer list; taking the asset away
// afterwards finds nothing left to dispose.
TEST_F(PipelineTest, TheApplicationsEndDisposesTheRenderersOnce) {
    auto feature = MakeObject<CountingFeature>();
    data->rendererFeatures = {feature};
    MakeCamera("Main", 0);
    player.Step();
    Application::Quit(0);
    player.Step();
    EXPECT_EQ(feature->disposed, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Dispose"), 1);
    RenderPipeline::SetAsset({});
    EXPECT_EQ(feature->disposed, 1) << "not twice";
}

// Index 7 in a list of one falls back to renderer 0. Both frames are still set up, and the asset's
// flag limits the warning to the first.
TEST_F(PipelineTest, ABadRendererIndexFallsBackWithOneWarning) {
    auto cam = MakeCamera("Main", 0);
    cam->GetSceneObject()->GetComponent<AdditionalCameraData>()->rendererIndex = 7;
    player.Steps(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Setup@Main"), 2);
    EXPECT_EQ(player.Log().Count(LogType::Warning), 1);
    EXPECT_EQ(RenderPipeline::GetRenderer(cam.Get()), data->last);
}

TEST_F(PipelineTest, CameraDataDescriptor) {
    auto cam = MakeCamera("Main", 0);
    asset->renderScale = 0.75f;
    CameraData d = RenderPipeline::MakeCameraData(*cam, *asset, true);
    // 320 * 0.75 = 240 and 200 * 0.75 = 150.
    EXPECT_EQ(d.cameraTargetDescriptor.width, 240);
    EXPECT_EQ(d.cameraTargetDescriptor.height, 150);
    EXPECT_EQ(d.cameraTargetDescriptor.colorFormat, GraphicsFormat::RGBA16F);
    EXPECT_EQ(d.cameraTargetDescriptor.depthBufferBits, 24);
    // HDR needs camera and asset to agree; the asset allows it by default, so turning it off on
    // the camera is enough to change the format.
    cam->allowHDR = false;
    EXPECT_EQ(RenderPipeline::MakeCameraData(*cam, *asset, true).cameraTargetDescriptor.colorFormat,
              GraphicsFormat::RGBA8);
    cam->targetTexture = MakeObject<RenderTexture>(RenderTextureDesc(64, 64, GraphicsFormat::Depth24), "shadow");
    EXPECT_TRUE(RenderPipeline::MakeCameraData(*cam, *asset, true).isDepthTarget);
}

// Each object but the first fails one test only: behind the camera, in a masked layer, past the
// far plane, or disabled.
TEST_F(PipelineTest, CullingKeepsEnabledRenderersInTheMaskAndTheFrustum) {
    auto cam = MakeCamera("Main", 0);
    auto add = [&](const std::string& name, Vector3 pos, int32_t layer) {
        auto o = SceneObject::Create(name);
        o->GetTransform()->SetPosition(pos);
        o->SetLayer(layer);
        auto mr = o->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Cube();
        return mr;
    };
    auto visible = add("visible", {0, 0, 10}, 0);
    add("behind", {0, 0, -10}, 0);
    add("otherLayer", {0, 0, 10}, 3);
    add("farAway", {0, 0, 5000}, 0);
    auto disabled = add("disabled", {1, 0, 10}, 0);
    disabled->SetEnabled(false);
    // Every layer but 3, the one otherLayer is in.
    cam->cullingMask = ~(1u << 3);
    const CullingResults r = RenderPipeline::Cull(*cam, cam->cullingMask);
    ASSERT_EQ(r.visibleRenderers.size(), 1u);
    EXPECT_EQ(r.visibleRenderers[0].Get(), visible.Get());
    // A mask of 0 returns before any object is looked at.
    EXPECT_TRUE(RenderPipeline::Cull(*cam, 0).visibleRenderers.empty());
}

// The expected value is an index into the visible lights, so other kinds count too: in the last
// case the point light takes 0 and the first of the equal directional lights is 1. The lights left
// over are the additional ones, there 3 - 1 = 2.
TEST_F(PipelineTest, MainLightIsTheBrightestDirectional) {
    auto cam = MakeCamera("Main", 0);
    struct LightCase {
        const char* what;
        std::vector<std::pair<LightType, float>> lights;
        int32_t expect;
    };
    const LightCase cases[] = {
        {"none", {}, -1},
        {"only intensity 0", {{LightType::Directional, 0}}, -1},
        {"point lights never", {{LightType::Point, 5}}, -1},
        {"brightest", {{LightType::Directional, 1}, {LightType::Directional, 2}}, 1},
        {"first of equal", {{LightType::Point, 9}, {LightType::Directional, 2}, {LightType::Directional, 2}}, 1},
    };
    for (const LightCase& c : cases) {
        std::vector<Ref<SceneObject>> objects;
        for (const auto& [type, intensity] : c.lights) {
            auto o = SceneObject::Create("light");
            // In front of the camera, so the point lights are not culled before the choice is
            // made.
            o->GetTransform()->SetPosition({0, 0, 5});
            auto l = o->AddComponent<Light>();
            l->type = type;
            l->intensity = intensity;
            objects.push_back(o);
        }
        RenderingData rd;
        rd.visibleLights = RenderPipeline::CullLights(*cam);
        RenderContext ctx;
        data->CreateRenderer()->SetupLights(ctx, rd);
        EXPECT_EQ(rd.lightData.mainLightIndex, c.expect) << c.what;
        EXPECT_EQ(rd.lightData.additionalLightsCount, static_cast<int32_t>(c.lights.size()) - (c.expect >= 0 ? 1 : 0))
            << c.what;
        // Destroyed at once, so the next case's culling doesn't find them.
        for (auto& o : objects)
            Object::DestroyImmediate(o);
    }
}

// The light sits 50 units behind the camera: a range of 5 ends well short of the view, while 60
// reaches into it, though the light's own position stays outside.
TEST_F(PipelineTest, LightsOutOfRangeAreCulled) {
    auto cam = MakeCamera("Main", 0);
    auto o = SceneObject::Create("point");
    o->GetTransform()->SetPosition({0, 0, -50});
    auto l = o->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 5;
    EXPECT_TRUE(RenderPipeline::CullLights(*cam).empty());
    l->range = 60;
    EXPECT_EQ(RenderPipeline::CullLights(*cam).size(), 1u);
}

}  // namespace
}  // namespace Engine
