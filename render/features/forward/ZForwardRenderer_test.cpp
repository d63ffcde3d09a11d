/*
 * Runs whole frames through a test player and checks the two forward renderers by what they leave
 * behind. The fixture builds a pipeline asset with both renderers and one camera, a case changes
 * camera or asset settings, and a frame is stepped. The device trace of that frame is then cut
 * into pass tags with their events per camera and compared with literal lists. Other checks read
 * the log, the draw lines of the trace or the renderer's state after the frame. Settings persist
 * between frames of one case, so steps that share a camera put their changes back before the next
 * one.
 */
#include "render/features/forward/ZForwardRenderer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRendererUtils.h"
#include "render/features/forward/ZForwardShaders.h"
#include "render/features/forward/ZSimpleForwardRenderer.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

using V = std::vector<std::string>;

// Carries no data; it exists so that EventFeature can ask the settings manager whether a record of
// this type is registered.
class Record : public ZBaseRenderSettingsData {
public:
    bool Sync(bool) override { return true; }
};

// Adds no drawing of its own, so a frame shows it through its BeginPass line in the trace, which
// is what Frame collects.
class MarkPass : public ZRenderPass {
public:
    MarkPass(std::string tag, int32_t event) : ZRenderPass(std::move(tag)) { renderPassEvent = event; }
};

// Enqueues one pass at its event while its record is registered.
class EventFeature : public ZRendererFeature {
public:
    EventFeature(std::string name, int32_t event) : ZRendererFeature(std::move(name)) { renderPassEvent = event; }
    // Without a renderer no pass is made and the pointer stays null, which is why the two methods
    // below test it first.
    void CreatePasses() override {
        if (hRenderer != nullptr) pass = std::make_unique<MarkPass>(Name(), renderPassEvent);
    }
    // The feature's name doubles as the pass tag, because CreatePasses hands Name() to the pass,
    // so one string switches both.
    void DisablePasses(const std::string& ptag, bool isDisabled) override {
        if (pass && ptag == Name()) pass->m_IsDisabled = isDisabled;
    }
    void EnqueuePasses(Engine::Renderer& r, Engine::RenderingData&) override {
        if (pass && ZRenderSettingsManager::Get().GetData<Record>()) r.EnqueuePass(pass.get());
    }
    // Owned here while the renderer receives a raw pointer, so the feature has to outlive the
    // frame that runs its pass.
    std::unique_ptr<MarkPass> pass;
};

// Gives each case a fresh asset and a camera called Main. The player is declared first, so it is
// built before the references below it and destroyed after they are released.
class ZForwardRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(64, 48);
        // Has to come before the skybox material, which is built from a program that Find looks up
        // by name. Calling it again for the next case changes nothing, since names already taken
        // are skipped.
        ZForwardShaders::RegisterDefaults();
        Engine::RenderSettings::Skybox() =
            Engine::MakeObject<Engine::Material>(Engine::Shader::Find(ZForwardShaders::kFallbackError));
        data = Engine::MakeObject<ZForwardRendererData>();
        // Without this object the renderer logs an error and the settings manager stays
        // uninitialised, as the case with missing settings shows.
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        simple = Engine::MakeObject<ZSimpleForwardRendererData>();
        simple->m_RenderSettingsData = data->m_RenderSettingsData;
        asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        // The position in this list is the renderer index a camera picks: 0 is the full renderer
        // and 1 the simple one.
        asset->m_RendererDataList = {data, simple};
        Engine::RenderPipeline::SetAsset(asset);
        auto o = Engine::SceneObject::Create("Main");
        o->GetTransform()->SetPosition({0, 0, -10});
        camera = o->AddComponent<Engine::Camera>();
        extra = o->AddComponent<Engine::AdditionalCameraData>();
    }
    // The asset and the skybox are global settings, so both are emptied here to keep them from
    // reaching the next case. Dropping the asset also disposes its renderers.
    void TearDown() override {
        Engine::RenderPipeline::SetAsset({});
        Engine::RenderSettings::Skybox() = {};
    }
    // Both objects are needed to see the main light shadow pass: its Setup gives up when the light
    // casts no shadows and when there are no caster bounds.
    void AddShadowedScene() {
        auto l = Engine::SceneObject::Create("Sun");
        l->GetTransform()->SetRotation(Engine::Quaternion::Euler(50, 30, 0));
        l->AddComponent<Engine::Light>()->shadows = Engine::LightShadows::Hard;
        auto c = Engine::SceneObject::Create("Caster");
        c->AddComponent<Engine::MeshRenderer>()->mesh = Engine::Mesh::Cube();
    }
    // Appends to the stack of Main, so the order of the calls is the order of the stack and the
    // last camera added ends it.
    Engine::Ref<Engine::Camera> AddOverlay(const char* name, bool ui) {
        auto o = Engine::SceneObject::Create(name);
        o->GetTransform()->SetPosition({0, 0, -10});
        auto c = o->AddComponent<Engine::Camera>();
        auto d = o->AddComponent<Engine::AdditionalCameraData>();
        d->renderType = Engine::CameraRenderType::Overlay;
        d->isUICamera = ui;
        extra->cameraStack.push_back(c);
        return c;
    }
    // (tag@event) per camera, in the order the passes ran.
    std::map<std::string, V> Frame() {
        // Cleared before the step, so a case that reads the trace after this call sees the lines
        // of this one frame.
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        std::map<std::string, V> out;
        std::string current;
        for (const std::string& l : Engine::RenderDevice::Trace().Lines()) {
            if (l.rfind("BeginCamera ", 0) == 0) current = l.substr(12);
            if (l.rfind("BeginPass ", 0) != 0) continue;
            // For "BeginPass RenderOpaques event=250" the prefix is 10 characters long and at is
            // 23, so the tag is the 13 characters from 10 and the event starts at 23 + 7 = 30,
            // giving "RenderOpaques@250".
            const size_t at = l.find(" event=");
            out[current].push_back(l.substr(10, at - 10) + "@" + l.substr(at + 7));
        }
        return out;
    }
    // A camera that did not render yields an empty list here, because the map index creates the
    // missing entry, so the comparison fails with a readable difference.
    V MainFrame() { return Frame()["Main"]; }
    // Null when the camera's renderer is of another type. The pointer is fetched again for each
    // use, since replacing the asset disposes the renderer behind it.
    ZForwardRenderer* Renderer() {
        return dynamic_cast<ZForwardRenderer*>(Engine::RenderPipeline::GetRenderer(camera.Get()));
    }

    Testing::TestPlayer player;
    Engine::Ref<ZForwardRendererData> data;
    Engine::Ref<ZSimpleForwardRendererData> simple;
    Engine::Ref<Engine::RenderPipelineAsset> asset;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::AdditionalCameraData> extra;
};

// Looks at the passes the renderer holds, whether or not the frame enqueued them: no light or
// caster exists here, yet both shadow passes are listed.
TEST_F(ZForwardRendererTest, PassesAreBuiltInTableOrderWithTheirEventsAndTags) {
    MainFrame();
    ZForwardRenderer* r = Renderer();
    ASSERT_NE(r, nullptr);
    V got;
    // The copy-depth event is preset to 300 each frame without post-processing.
    for (ZRenderPass* p : r->m_Passes)
        got.push_back(p->passTag() + "@" + std::to_string(p->renderPassEvent));
    // This is the order of construction, not of execution. ZNormalPass@200, for instance, stands
    // before ZColorGradingLutPass@151, so sorting the list by event would fail the check.
    EXPECT_EQ(got, (V{"ZMainLightShadowCasterPass@50", "ZAdditionalLightsShadowCasterPass@50", "ZDepthOnlyPass@150",
                      "ZNormalPass@200", "ZColorGradingLutPass@151", "ZSetupVertexFogPass@249", "RenderOpaques@250",
                      "ZPPExcludeStencilPass@300", "ZCopyDepthPass@300", "ZDrawSkyboxPass@350", "CopyColor@400",
                      "ZTransparentSettingsPass@450", "RenderTransparents@450", "RenderPostTransparent@461",
                      "ZBlendRenderTexturePass@510", "ZInvokeOnRenderObjectCallbackPass@550", "PostProcess@550",
                      "ZCapturePass@1000", "ZFinalBlitPass@1001"}));
    EXPECT_TRUE(r->supportsCameraStacking);
    EXPECT_TRUE(ZRenderSettingsManager::Get().isInited());
    EXPECT_TRUE(r->blitMaterial() && r->copyDepthMaterial() && r->samplingMaterial() &&
                r->screenspaceShadowsMaterial() && r->blendRenderTextureMaterial());
    EXPECT_EQ(r->depthTexture(), Engine::RenderTargetIdentifier("_CameraDepthTexture"));
    EXPECT_EQ(r->uiCameraColorAttachment(), Engine::RenderTargetIdentifier("_UICameraColorTexture"));
    // Disposal cleans the manager up.
    Engine::RenderPipeline::SetAsset({});
    EXPECT_FALSE(ZRenderSettingsManager::Get().isInited());
}

// Two independent faults are set up in one asset, no settings object and an unknown blit program,
// and the frame has to get through both.
TEST_F(ZForwardRendererTest, MissingSettingsAndShadersAreLoggedAndTheFrameStillRuns) {
    auto bad = Engine::MakeObject<ZForwardRendererData>("Bad");
    bad->shaders.blitPS = "Hidden/Zell/NoSuchShader";
    asset->m_RendererDataList = {bad};
    MainFrame();
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "[ERROR] The GlobalRenderSettingsData is null !!!"));
    // The text is put together by ZForwardShaders::CreateMaterial from the owner name passed in,
    // so rewording it there has to be matched here.
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error,
                                      "Missing shader. ZForwardRenderer render pass will not "
                                      "execute. Check for missing reference in the renderer "
                                      "resources."));
    ASSERT_NE(Renderer(), nullptr);
    // CreateMaterial returns an empty reference for a missing program, and the renderer keeps that
    // instead of a substitute material.
    EXPECT_FALSE(Renderer()->blitMaterial());
    EXPECT_FALSE(ZRenderSettingsManager::Get().isInited());
    // The final blit falls back to a plain copy.
    EXPECT_NE(Engine::RenderDevice::Trace().Text().find("Blit _CameraColorTexture -> camera material=none"),
              std::string::npos)
        << Engine::RenderDevice::Trace().Text();
}

// One camera walks through a chain of configurations. Each block restores what it changed, because
// a leftover option would add or move passes in all lists after it.
TEST_F(ZForwardRendererTest, PassOrderPerCameraConfiguration) {
    AddShadowedScene();
    // The passes shared by frames that draw geometry to a colour target without texture copies.
    // Lists with a copy are written out in full, since the copy falls in the middle of this run.
    const V tail{"RenderOpaques@250", "ZDrawSkyboxPass@350", "RenderTransparents@450", "RenderPostTransparent@461",
                 "ZInvokeOnRenderObjectCallbackPass@550"};
    // Takes the head by value and appends to that copy, so tail can be reused by each expectation.
    auto with = [](V head, const V& rest, V after = {}) {
        head.insert(head.end(), rest.begin(), rest.end());
        head.insert(head.end(), after.begin(), after.end());
        return head;
    };
    // Last of its stack with post-processing: the grading table, and post-processing puts the frame on screen.
    extra->renderPostProcessing = true;
    EXPECT_EQ(MainFrame(),
              with({"ZMainLightShadowCasterPass@50", "ZColorGradingLutPass@151"}, tail, {"PostProcess@550"}));
    extra->renderPostProcessing = false;
    EXPECT_EQ(MainFrame(), with({"ZMainLightShadowCasterPass@50"}, tail, {"ZFinalBlitPass@1001"}));

    // A depth texture copied at the camera's priority, or drawn by a prepass where it cannot be copied.
    extra->requiresDepthTexture = Engine::CameraOverrideOption::On;
    // An event of 320 lies between the opaques at 250 and the skybox at 350, so the moved copy
    // shows up between these two.
    extra->copyDepthPriority = 320;
    EXPECT_EQ(MainFrame(), (V{"ZMainLightShadowCasterPass@50", "RenderOpaques@250", "ZCopyDepthPass@320",
                              "ZDrawSkyboxPass@350", "RenderTransparents@450", "RenderPostTransparent@461",
                              "ZInvokeOnRenderObjectCallbackPass@550", "ZFinalBlitPass@1001"}));
    // With texture copies and depth support both off, ZDepthOnlyPass@150 takes the place of the
    // copy and runs ahead of the opaques.
    Engine::RenderDevice::Capabilities().copyTexture = false;
    Engine::RenderDevice::Capabilities().SetDepthSupport(false);
    EXPECT_EQ(MainFrame(),
              with({"ZMainLightShadowCasterPass@50", "ZDepthOnlyPass@150"}, tail, {"ZFinalBlitPass@1001"}));
    // The capabilities belong to the device and not to the camera, so they are reset on their own
    // before the next block.
    Engine::RenderDevice::Reset();
    extra->requiresDepthTexture = Engine::CameraOverrideOption::Off;

    // An opaque texture copied at the camera's priority.
    extra->requiresOpaqueTexture = Engine::CameraOverrideOption::On;
    // At 420 the copy comes after the skybox at 350 and before the transparents at 450, so it
    // holds opaques and sky but no transparent geometry.
    extra->copyColorPriority = 420;
    EXPECT_EQ(MainFrame(), (V{"ZMainLightShadowCasterPass@50", "RenderOpaques@250", "ZDrawSkyboxPass@350",
                              "CopyColor@420", "RenderTransparents@450", "RenderPostTransparent@461",
                              "ZInvokeOnRenderObjectCallbackPass@550", "ZFinalBlitPass@1001"}));
    extra->requiresOpaqueTexture = Engine::CameraOverrideOption::Off;

    // Culling mask 0: the skybox, the callbacks and the end-of-frame decisions only.
    camera->cullingMask = 0;
    // The light and its caster are still in the scene, yet the shadow pass is gone too, along with
    // the geometry passes.
    EXPECT_EQ(MainFrame(), (V{"ZDrawSkyboxPass@350", "ZInvokeOnRenderObjectCallbackPass@550", "ZFinalBlitPass@1001"}));
    extra->renderPostProcessing = true;
    EXPECT_EQ(MainFrame(), (V{"ZDrawSkyboxPass@350", "ZInvokeOnRenderObjectCallbackPass@550", "PostProcess@550"}));
    extra->renderPostProcessing = false;
    camera->cullingMask = ~0u;

    // A capture action: the capture pass, then the final blit.
    int captured = 0;
    extra->captureActions.push_back([&] { ++captured; });
    // The capture at 1000 runs before the final blit at 1001, and the blit is still needed to put
    // the frame on screen.
    EXPECT_EQ(MainFrame(), with({"ZMainLightShadowCasterPass@50"}, tail, {"ZCapturePass@1000", "ZFinalBlitPass@1001"}));
    EXPECT_EQ(captured, 1);
    // The action holds a reference to the local counter, so it is removed as soon as the count is
    // checked.
    extra->captureActions.clear();

    // A depth-only target: geometry and skybox only.
    camera->targetTexture = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(32, 32, Engine::GraphicsFormat::Depth24), "DepthTarget");
    // Shadows, callbacks and final blit all drop out, although the scene and the camera's mask
    // would otherwise bring them in.
    EXPECT_EQ(MainFrame(),
              (V{"RenderOpaques@250", "ZDrawSkyboxPass@350", "RenderTransparents@450", "RenderPostTransparent@461"}));
    camera->targetTexture = {};
    EXPECT_FALSE(player.Log().Contains(Engine::LogType::Warning, "still held")) << "every temporary is released";
}

// Three cameras share one stack: Main, a plain overlay and a UI overlay at its end. The base
// camera draws the sky, and what belongs to the end of the stack has to appear on the last camera
// alone.
TEST_F(ZForwardRendererTest, CameraStacksAndTheUICamera) {
    AddOverlay("Overlay", false);
    AddOverlay("UI", true);
    auto frame = Frame();
    const V base{"RenderOpaques@250", "ZDrawSkyboxPass@350", "RenderTransparents@450", "RenderPostTransparent@461",
                 "ZInvokeOnRenderObjectCallbackPass@550"};
    EXPECT_EQ(frame["Main"], base) << "not the last camera: no final blit";
    EXPECT_EQ(frame["Overlay"], (V{"RenderOpaques@250", "RenderTransparents@450", "RenderPostTransparent@461",
                                   "ZInvokeOnRenderObjectCallbackPass@550"}));
    // The UI camera blends its own texture at 510, after its transparents, and as the last of the
    // stack it also carries the final blit.
    EXPECT_EQ(frame["UI"],
              (V{"RenderOpaques@250", "RenderTransparents@450", "RenderPostTransparent@461",
                 "ZBlendRenderTexturePass@510", "ZInvokeOnRenderObjectCallbackPass@550", "ZFinalBlitPass@1001"}));
    // Not the last camera with post-processing: post-processing without a final pass, nothing after it.
    extra->renderPostProcessing = true;
    frame = Frame();
    // PostProcess and the callback pass share event 550, so their order here comes from the order
    // in which they were enqueued.
    EXPECT_EQ(frame["Main"],
              (V{"ZColorGradingLutPass@151", "RenderOpaques@250", "ZDrawSkyboxPass@350", "RenderTransparents@450",
                 "RenderPostTransparent@461", "ZInvokeOnRenderObjectCallbackPass@550", "PostProcess@550"}));
    EXPECT_FALSE(Renderer()->postProcessPass().HasFinalPass());
    // Read after the frame has ended: the UI texture flag and the active colour attachment must be
    // back at their resting values, or the next frame would start from stale targets.
    EXPECT_FALSE(Renderer()->isUIRenderTextureCreated());
    EXPECT_EQ(Renderer()->activeCameraColorAttachment(), Engine::RenderTargetIdentifier::CameraTarget());
    EXPECT_FALSE(player.Log().Contains(Engine::LogType::Warning, "still held"));
}

// Post-processing and a depth texture are both requested, but the simple renderer builds no pass
// for either, so the requests leave no trace in the frame.
TEST_F(ZForwardRendererTest, TheSimpleRenderer) {
    AddShadowedScene();
    extra->rendererIndex = 1;
    extra->renderPostProcessing = true;
    extra->requiresDepthTexture = Engine::CameraOverrideOption::On;
    EXPECT_EQ(MainFrame(), (V{"ZMainLightShadowCasterPass@50", "RenderOpaques@250", "ZDrawSkyboxPass@350",
                              "RenderTransparents@450", "ZInvokeOnRenderObjectCallbackPass@550"}));
    auto* r = dynamic_cast<ZSimpleForwardRenderer*>(Engine::RenderPipeline::GetRenderer(camera.Get()));
    ASSERT_NE(r, nullptr);
    V tags;
    for (ZRenderPass* p : r->m_Passes)
        tags.push_back(p->passTag());
    // The additional lights caster is built but absent from the frame above, which shows that
    // holding a pass and enqueuing it are separate steps.
    EXPECT_EQ(tags, (V{"ZMainLightShadowCasterPass", "ZAdditionalLightsShadowCasterPass", "RenderOpaques",
                       "ZDrawSkyboxPass", "RenderTransparents", "ZInvokeOnRenderObjectCallbackPass"}));
    camera->cullingMask = 0;
    EXPECT_EQ(MainFrame(), (V{"ZDrawSkyboxPass@350", "ZInvokeOnRenderObjectCallbackPass@550"}));
}

// A divide of 3000 cuts the transparent queues into two draws, 2501 to 3000 and 3001 to 5000,
// while the opaque range up to 2500 stays as it is.
TEST_F(ZForwardRendererTest, TransparentQueueDivide) {
    data->setTransparentRenderQueueDivide(3000);
    Frame();
    std::string draws;
    for (const std::string& l : Engine::RenderDevice::Trace().Lines())
        if (l.rfind("DrawRenderers", 0) == 0) draws += l + "\n";
    EXPECT_NE(draws.find("queue=0..2500"), std::string::npos) << draws;
    EXPECT_NE(draws.find("queue=2501..3000"), std::string::npos) << draws;
    EXPECT_NE(draws.find("queue=3001..5000"), std::string::npos) << draws;
    // 100 lies below the transparent queues, so the setter raises it to the lowest allowed value.
    data->setTransparentRenderQueueDivide(100);
    EXPECT_EQ(data->transparentRenderQueueDivide(), 2501);
}

// Covers where feature passes land among the built-in ones and when a pipeline mask keeps a
// feature out.
TEST_F(ZForwardRendererTest, FeaturesByPipelineMaskAndBeforeTheSkybox) {
    auto sky = Engine::MakeObject<EventFeature>("BeforeSky", 350);
    auto masked = Engine::MakeObject<EventFeature>("Masked", 300);
    // Listed with the later event first, so the expected order, 300 before 350, proves sorting by
    // event and not by position in this list.
    data->rendererFeatures = {sky, masked};
    ZRenderSettingsManager::Get();
    // This first frame runs without the record, so the features enqueue nothing until it is added
    // below.
    MainFrame();
    ZRenderSettingsManager::Get().AddData(std::make_shared<Record>());
    // A feature at 350 runs before the skybox, which is enqueued after the features.
    const V plain{"RenderOpaques@250",
                  "Masked@300",
                  "BeforeSky@350",
                  "ZDrawSkyboxPass@350",
                  "RenderTransparents@450",
                  "RenderPostTransparent@461",
                  "ZInvokeOnRenderObjectCallbackPass@550",
                  "ZFinalBlitPass@1001"};
    EXPECT_EQ(MainFrame(), plain);
    struct Case {
        int32_t mask;
        bool prepass;
        bool enqueued;
    };
    extra->requiresDepthTexture = Engine::CameraOverrideOption::On;
    // Mask 1 admits the feature to frames without a depth prepass, mask 2 to frames with one, and
    // mask 0 to neither. The six rows pair each mask with both kinds of frame.
    for (const Case& c : {Case{1, false, true}, Case{1, true, false}, Case{2, false, false}, Case{2, true, true},
                          Case{0, false, false}, Case{0, true, false}}) {
        masked->activePipelineMask.mask = c.mask;
        // The prepass is brought about indirectly: the camera wants a depth texture, and taking
        // away the means to copy one forces the renderer to draw it.
        Engine::RenderDevice::Capabilities().copyTexture = !c.prepass;
        Engine::RenderDevice::Capabilities().SetDepthSupport(!c.prepass);
        const V got = MainFrame();
        EXPECT_EQ(std::find(got.begin(), got.end(), "Masked@300") != got.end(), c.enqueued)
            << "mask " << c.mask << " prepass " << c.prepass;
    }
    // A depth-only target asks every active feature, whatever its mask.
    camera->targetTexture = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(16, 16, Engine::GraphicsFormat::Depth16), "DepthTarget");
    // The loop leaves the mask at 0, which kept the feature out of both kinds of frame, so finding
    // it now shows that the mask is not consulted.
    const V depthOnly = MainFrame();
    EXPECT_NE(std::find(depthOnly.begin(), depthOnly.end(), "Masked@300"), depthOnly.end());
}

// Checks the switches by pass tag and by feature name, each turned off and on again to show that
// neither sticks.
TEST_F(ZForwardRendererTest, SwitchTable) {
    MainFrame();
    // Steps a new frame on each call, because a switch takes effect in the frames after it. The
    // queue range 0..2500 in the trace identifies the opaque draw.
    auto drawsOpaques = [&] {
        Frame();
        for (const std::string& l : Engine::RenderDevice::Trace().Lines())
            if (l.rfind("DrawRenderers", 0) == 0 && l.find("queue=0..2500") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(drawsOpaques());
    // Disabled: still enqueued, draws nothing.
    ZRendererUtils::DisablePasses(camera, "RenderOpaques", true);
    EXPECT_FALSE(drawsOpaques());
    const V q = MainFrame();
    EXPECT_NE(std::find(q.begin(), q.end(), "RenderOpaques@250"), q.end());
    ZRendererUtils::DisablePasses(camera, "RenderOpaques", false);
    EXPECT_TRUE(drawsOpaques());
    // The same switch reached through the renderer itself instead of the camera helper, with the
    // same effect on the draw.
    Renderer()->OverridePasses("RenderOpaques", true);
    EXPECT_FALSE(drawsOpaques());
    Renderer()->OverridePasses("RenderOpaques", false);

    auto f = Engine::MakeObject<EventFeature>("Feature", 300);
    data->rendererFeatures = {f};
    // The renderer was already built by the frames above, so the changed feature list has to be
    // announced; the previous case set its list before the first frame.
    data->SetDirty();
    ZRenderSettingsManager::Get();
    MainFrame();
    ZRenderSettingsManager::Get().AddData(std::make_shared<Record>());
    auto hasFeature = [&] {
        const V got = MainFrame();
        return std::find(got.begin(), got.end(), "Feature@300") != got.end();
    };
    EXPECT_TRUE(hasFeature());
    ZRendererUtils::SetRenderFeatureActive(camera, "Feature", false);
    EXPECT_FALSE(hasFeature());
    // Both calls pass true while the feature is off, so an unknown or empty name that matched by
    // mistake would switch it back on and fail the next check.
    ZRendererUtils::SetRenderFeatureActive(camera, "Unknown", true);
    ZRendererUtils::SetRenderFeatureActive(camera, "", true);
    EXPECT_FALSE(hasFeature());
    ZRendererUtils::SetRenderFeatureActive(camera, "Feature", true);
    EXPECT_TRUE(hasFeature());
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
