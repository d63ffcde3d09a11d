/*
 * Runs whole frames with the simple draw feature and compares the render device's text trace with
 * the expected lines. The fixture builds a camera and two boxes on different layers, a test
 * adjusts the feature, Start installs the pipeline, and Frame steps the player once and returns
 * the pass's part of the trace. The order matters: the pass copies its settings when the renderer
 * is constructed, so they must be set before Start.
 */
#include "render/features/drawing/ZSimpleDrawRendererFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/Shader.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

class SimpleTestRenderer : public ZRenderer {
public:
    // Makes the features' passes at once, so a renderer keeps the filter and target name it was
    // born with.
    explicit SimpleTestRenderer(ZRendererData& d) : ZRenderer(d) { CreateFeaturePasses(); }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }
};

class SimpleTestRendererData : public ZRendererData {
public:
    std::unique_ptr<Engine::Renderer> CreateRenderer() override { return std::make_unique<SimpleTestRenderer>(*this); }
};

// Holds the scene and the feature shared by the tests. SetUp leaves the pipeline uninstalled, so
// that each test can still change the feature before calling Start.
class SimpleDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(64, 32);
        data = Engine::MakeObject<SimpleTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        feature = Engine::MakeObject<ZSimpleDrawRendererFeature>();
        feature->passTag = "Simple";
        data->rendererFeatures = {feature};
        auto cameraObject = Engine::SceneObject::Create("Camera");
        cameraObject->AddComponent<Engine::Camera>();
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        Engine::ShaderPass pass;
        // Equal to the pass's kDefaultTag, so the boxes are drawn without the test giving any
        // PassNames.
        pass.name = "ZellForward";
        pass.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext&, Engine::Color& c) {
            c = {1, 0, 0, 1};
            return true;
        };
        auto material = Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/Simple", {pass}));
        // One box per layer: layer 3 has mask bit 8 and layer 5 has bit 32, so the count in the
        // trace tells which mask was applied.
        for (int32_t layer : {3, 5}) {
            auto o = Engine::SceneObject::Create("Box" + std::to_string(layer));
            o->SetLayer(layer);
            // Both boxes stand in the camera's view, so culling keeps them and the mask alone
            // decides the count.
            o->GetTransform()->SetPosition({0, 0, 5});
            auto r = o->AddComponent<Engine::MeshRenderer>();
            r->mesh = Engine::Mesh::Cube();
            r->SetMaterial(material);
        }
    }
    void Start() {
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
    }
    // The pipeline asset is global state; removing it keeps this test's renderer out of the next
    // test.
    void TearDown() override { Engine::RenderPipeline::SetAsset({}); }
    // Steps one frame and returns the trace from the pass's BeginPass line to its EndPass line,
    // both included. The unfiltered trace stays in all, for lines written outside that span.
    std::vector<std::string> Frame() {
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        std::vector<std::string> got;
        bool in = false;
        all = Engine::RenderDevice::Trace().Lines();
        for (const auto& l : all) {
            // rfind from position 0 is a prefix test, so the event number after the name does not
            // matter. The flag is cleared after the push, which keeps the EndPass line.
            if (l.rfind("BeginPass ZSimpleDrawRenderPass", 0) == 0) in = true;
            if (in) got.push_back(l);
            if (l.rfind("EndPass ZSimpleDrawRenderPass", 0) == 0) in = false;
        }
        return got;
    }
    // Needs a pass already made; the pointer is not checked here.
    ZSimpleDrawRenderPass& Pass() { return *feature->m_ScriptablePass; }

    // Declared first, so it is constructed before the objects below and destroyed after them.
    Testing::TestPlayer player;
    std::vector<std::string> all;  // the whole frame's trace
    Engine::Ref<SimpleTestRendererData> data;
    Engine::Ref<ZSimpleDrawRendererFeature> feature;
};

TEST_F(SimpleDrawTest, TagListsDefaultOrAreReplaced) {
    using Names = std::shared_ptr<std::vector<std::string>>;
    const std::vector<int32_t> defaults = {Engine::PropertyId::Of(Engine::PassTags::Forward),
                                           Engine::PropertyId::Of(Engine::PassTags::ForwardLegacy),
                                           Engine::PropertyId::Of(Engine::PassTags::Unlit),
                                           Engine::PropertyId::Of("ZellForward")};
    // A null list and an empty one must both give the defaults, in this order, as the vectors are
    // compared element by element.
    for (const Names& names : {Names(), std::make_shared<std::vector<std::string>>()}) {
        ZSimpleDrawRendererFeature::FilterInfo info;
        info.PassNames = names;
        EXPECT_EQ(ZSimpleDrawRenderPass(300, info, "").m_ShaderTagIdList, defaults);
    }
    ZSimpleDrawRendererFeature::FilterInfo info;
    // 0x28 is 8 + 32, the bits of layers 3 and 5.
    info.LayerMask = 0x28;
    info.PassNames = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Outline"});
    const ZSimpleDrawRenderPass pass(300, info, "_Mask");
    EXPECT_EQ(pass.m_ShaderTagIdList, std::vector<int32_t>{Engine::PropertyId::Of("Outline")});
    EXPECT_EQ(pass.filteringSettings.layerMask, 0x28u);
    EXPECT_EQ(pass.renderTargetHandle, Engine::PropertyId::Of("_Mask"));
}

TEST_F(SimpleDrawTest, LayerMaskZeroDrawsNothingAndChosenLayersDraw) {
    feature->renderPassEventOffset = 5;
    Start();
    std::vector<std::string> lines = Frame();
    ASSERT_FALSE(lines.empty());
    // The event is the feature's own plus its offset: 300 + 5 = 305.
    EXPECT_EQ(lines.front(), "BeginPass ZSimpleDrawRenderPass event=305");
    // A zero mask does not skip the call: DrawRenderers is still recorded and matches no renderer.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DrawRenderers EngineForward queue=0..5000 mask=0 count=0"),
              lines.end());
    for (const auto& l : lines) EXPECT_EQ(l.find("GetTemporaryRT"), std::string::npos) << l;

    // The filter is fixed with the pass: a new mask takes effect with a new renderer.
    feature->filterInfo.LayerMask = 1u << 3;
    // Dropping the asset and installing a new one builds a new renderer, and with it a pass that
    // copies the changed mask.
    Engine::RenderPipeline::SetAsset({});
    Start();
    lines = Frame();
    // 1 << 3 is 8, which takes the box on layer 3 and leaves out the one on layer 5.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DrawRenderers EngineForward queue=0..5000 mask=8 count=1"),
              lines.end());
}

TEST_F(SimpleDrawTest, ANamedTargetIsClearedEachFrameAndReleasedAfterIt) {
    feature->filterInfo.LayerMask = 0xFFFFFFFFu;
    feature->renderTargetName = "_SimpleMask";
    Start();
    // The second frame shows that the texture is taken, cleared and released again, not just on
    // first use.
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        // Searches the whole trace, since FrameCleanup releases the texture in a call separate
        // from Execute.
        const auto& lines = all;
        const auto has = [&](const std::string& text) {
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        };
        // Size and depth bits come from the camera, here the 64 x 32 screen; the colour format is
        // the pass's own.
        EXPECT_TRUE(has("GetTemporaryRT _SimpleMask 64x32 depth=24 format=RGBA8_SRGB filter=Bilinear")) << frame;
        EXPECT_TRUE(has("ClearRenderTarget depth=true color=true (0, 0, 0, 0)")) << frame;
        // The trace prints the mask as a signed number, so 0xFFFFFFFF reads -1. Both boxes are
        // counted.
        EXPECT_TRUE(has("DrawRenderers EngineForward queue=0..5000 mask=-1 count=2")) << frame;
        EXPECT_TRUE(has("ReleaseTemporaryRT _SimpleMask")) << frame;
    }
}

TEST_F(SimpleDrawTest, ADisabledPassSkipsItsDrawing) {
    feature->filterInfo.LayerMask = 0xFFFFFFFFu;
    Start();
    Frame();
    ASSERT_TRUE(feature->m_ScriptablePass);
    // A tag other than the feature's passTag must leave the pass running.
    feature->DisablePasses("Other", true);
    EXPECT_FALSE(Pass().isDisabled());
    feature->DisablePasses("Simple", true);
    EXPECT_TRUE(Pass().isDisabled());
    for (const auto& l : Frame()) EXPECT_EQ(l.find("DrawRenderers"), std::string::npos) << l;
    // Enabling works on the same pass object, with no new renderer needed.
    feature->DisablePasses("Simple", false);
    bool drawn = false;
    for (const auto& l : Frame()) drawn |= l.find("DrawRenderers") != std::string::npos;
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
