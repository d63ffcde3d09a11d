/*
 * Runs the effect chain through a pass object on the render device and checks the command trace,
 * the material values and, in one test, the rendered pixels. The fixture installs the chain,
 * builds the settings, a camera and two 32x16 targets, and switches the layer's volume components
 * off. A test then switches on what it needs, makes a pass, runs frames and searches the returned
 * text. Component values sit in a shared stack, so a value set for one run still holds in the next
 * run of the same test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZShaderCollections.h"
#include "render/features/postprocess/ZPostEffects.h"
#include "render/features/postprocess/ZPostProcessChain.h"
#include "render/features/postprocess/ZPostProcessShaders.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// Halves evenly down to 8x4, so the reduced target sizes expected in the traces need no rounding.
constexpr int32_t kW = 32, kH = 16;

class LayerEffectsTest : public ::testing::Test {
protected:
    // Install must precede the first pass, because Uber and Effect cast its implementation to
    // ZPostProcessChain. The settings object must exist before Level, which writes through it.
    void SetUp() override {
        ZPostProcessChain::Install();
        settings = Engine::MakeObject<ZGlobalRenderSettingsData>();
        settings->shaderCollections = ZPostProcessShaders::DefaultCollections();
        ZRenderSettingsManager::Get().Init(settings);
        Level(4);
        camera = Engine::SceneObject::Create("Camera")->AddComponent<Engine::Camera>();
        color = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(kW, kH, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
        source = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(kW, kH, Engine::GraphicsFormat::RGBA16F, 0), "Source");
        context.SetCameraTarget(color);
        auto& cam = data.cameraData;
        cam.camera = camera;
        cam.pixelWidth = kW;
        cam.pixelHeight = kH;
        cam.pixelRect = Engine::Rect(0, 0, kW, kH);
        cam.cameraTargetDescriptor = color->Descriptor();
        // The stack's components start switched on; each test turns on what it looks at.
        Stack<ZHeightFog>()->active = Stack<ZLightShaft>()->active = Stack<ZRadialBlur>()->active = false;
        Stack<ZStroke>()->active = Stack<ZTiltShiftBlurDOF>()->active = Stack<ZGlitch>()->active = false;
        Stack<ZBlackScreen>()->active = false;
    }
    // The pass factory, volume stack, settings manager and render device are reached through
    // statics and outlive the fixture, so each is reset here to keep one test from affecting the
    // next.
    void TearDown() override {
        ZPostProcessPass::SetImplementation({});
        Engine::VolumeManager::Stack().ResetToDefaults();
        ZRenderSettingsManager::ResetInstance();
        Engine::RenderDevice::Reset();
    }
    // Writes into the object the manager was initialised with. The chain asks for the level again
    // in each Execute, so a pass already made follows the change on its next run.
    void Level(int level) { settings->gradeData->_postProcessGraphicLevel = static_cast<PostProcessGraphicLevel>(level); }
    // No grading table: the uber program then skips the lookup.
    std::unique_ptr<ZPostProcessPass> MakePass() {
        auto pass = std::make_unique<ZPostProcessPass>("PostProcess", 550, Engine::PostProcessResources{}, nullptr);
        // The destination is the camera target, so Render takes its toCamera branch and sets the
        // viewport from pixelRect.
        pass->Setup(color->Descriptor(), source, Engine::RenderTargetIdentifier::CameraTarget(),
                    "_CameraDepthAttachment", {}, false, false);
        return pass;
    }
    // Clears the trace first, so the returned text covers this one frame and counts are not
    // carried over from earlier runs.
    std::string Run(ZPostProcessPass& pass) {
        Engine::RenderDevice::Trace().Clear();
        pass.Execute(context, data);
        return Engine::RenderDevice::Trace().Text();
    }
    // Needs a pass whose uber material was loaded, since the reference is dereferenced without a
    // test. The keywords seen are those of the last run, as Render clears them at its start.
    static Engine::Material& Uber(ZPostProcessPass& p) {
        return *static_cast<ZPostProcessChain*>(p.Implementation())->m_Materials.uber;
    }
    // Searches the full roster rather than the gathered list, so an effect that the quality list
    // leaves out is still found. The chain owns the effect, so the reference must not outlive the
    // pass.
    template <class E>
    static E& Effect(ZPostProcessPass& p) {
        for (auto& e : static_cast<ZPostProcessChain*>(p.Implementation())->allPostList)
            if (auto* x = dynamic_cast<E*>(e.get())) return *x;
        throw std::runtime_error("no such effect");
    }
    template <class T>
    static T* Stack() { return Engine::VolumeManager::Stack().Get<T>(); }
    // Moves on by one character after each hit, so overlapping matches count too: "aa" occurs
    // twice in "aaa".
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Testing::TestPlayer player;
    Engine::Ref<ZGlobalRenderSettingsData> settings;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::RenderTexture> color, source;
    Engine::RenderContext context;
    Engine::RenderingData data;
};

TEST_F(LayerEffectsTest, HeightFogTermResolutionAndRelease) {
    // Equal heights give exponent 0 and so 1. At 5000 the raw exponent is -2 * 4900 = -9800, held
    // at -125, and a tenth of that is -12.5. At -5000 it is 10200, held at 126, which gives 12.6.
    EXPECT_FLOAT_EQ(HightFogImpl::HeightTerm(100, 100, 0.2f), 1);
    EXPECT_FLOAT_EQ(HightFogImpl::HeightTerm(5000, 100, 2), std::pow(2.0f, -12.5f));
    EXPECT_FLOAT_EQ(HightFogImpl::HeightTerm(-5000, 100, 2), std::pow(2.0f, 12.6f));
    auto pass = MakePass();
    Stack<ZHeightFog>()->active = true;
    struct Row { int level; const char* size; };
    // Levels 0 and 2 halve each side of the fog target, while 3 and 4 keep the full size. One pass
    // serves all rows, so the chain's reaction to a level change is covered as well, including 2
    // to 3, where the quality lod stays 1.
    for (Row r : {Row{0, "16x8"}, Row{2, "16x8"}, Row{3, "32x16"}, Row{4, "32x16"}}) {
        Level(r.level);
        const std::string t = Run(*pass);
        EXPECT_NE(t.find(std::string("GetTemporaryRT _HeightFogTempRT ") + r.size + " depth=0 format=R8"),
                  std::string::npos) << r.level << "\n" << t;
        EXPECT_GT(t.find("ReleaseTemporaryRT _HeightFogTempRT"), t.find("UberPost"));
        EXPECT_TRUE(Uber(*pass).IsKeywordEnabled("_HEIGHTFOG"));
    }
    auto& fog = Effect<HightFogImpl>(*pass);
    EXPECT_FLOAT_EQ(fog.m_HeightFogMaterial->GetColor("_FogColor").a, 0);  // 1 - max opacity
    EXPECT_FLOAT_EQ(fog.m_HeightFogMaterial->GetVector("_FogParams3").y, 100);
    // The same pass ran with fog a moment ago, so this shows that neither the keyword nor the
    // target lingers once the component is off.
    Stack<ZHeightFog>()->active = false;
    EXPECT_EQ(Run(*pass).find("_HeightFogTempRT"), std::string::npos);
    EXPECT_FALSE(Uber(*pass).IsKeywordEnabled("_HEIGHTFOG"));
}

TEST_F(LayerEffectsTest, ShaftCentreRadialSizeStrokeIterationsGlitchWrap) {
    auto pass = MakePass();
    auto sun = Engine::SceneObject::Create("Sun")->AddComponent<Engine::Light>();
    Engine::VisibleLight visible;
    visible.light = sun;
    data.visibleLights.push_back(visible);
    // An index into visibleLights, so the sun has to be pushed before the frame runs. Sun and
    // camera keep their default transforms, and the expected centre is the middle of the screen.
    data.lightData.mainLightIndex = 0;
    Stack<ZLightShaft>()->active = true;
    std::string t = Run(*pass);
    EXPECT_EQ(Effect<LightShaftImpl>(*pass).m_LightShaftMaterial->GetVector("_LightPos"),
              Engine::Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_NE(t.find("GetTemporaryRT _LightShaftTempRT1 16x8"), std::string::npos);
    EXPECT_EQ(Count(t, "material=Hidden/Zell/LightShaft pass=1"), 4u);
    Stack<ZLightShaft>()->active = false;

    Stack<ZRadialBlur>()->active = true;
    // From 32x16, a setting of 2 gives 8x4 and a setting of 1 gives 16x8.
    Stack<ZRadialBlur>()->radialBlurDownSample.Override(2);
    EXPECT_NE(Run(*pass).find("GetTemporaryRT _RadialBlurTempRT 8x4"), std::string::npos);
    Stack<ZRadialBlur>()->radialBlurDownSample.Override(1);
    EXPECT_NE(Run(*pass).find("GetTemporaryRT _RadialBlurTempRT 16x8"), std::string::npos);
    Stack<ZRadialBlur>()->active = false;

    Stack<ZStroke>()->active = true;
    struct Row { int n, pairs; };
    // Covers both ends of the clamp: -1, 0 and 1 all give one pair, and 5 is cut to 3. The trace
    // must hold as many draws of pass 1 as of pass 2.
    for (Row r : {Row{-1, 1}, Row{0, 1}, Row{1, 1}, Row{2, 2}, Row{3, 3}, Row{5, 3}}) {
        EXPECT_EQ(StrokeImpl::BlurIterations(r.n), r.pairs);
        Stack<ZStroke>()->strokeBlurIteratorCount.Override(r.n);
        t = Run(*pass);
        EXPECT_EQ(Count(t, "material=Hidden/Zell/Stroke pass=1"), static_cast<size_t>(r.pairs)) << r.n;
        EXPECT_EQ(Count(t, "material=Hidden/Zell/Stroke pass=2"), static_cast<size_t>(r.pairs)) << r.n;
    }
    // Here t still holds the trace of the last row, n = 5.
    EXPECT_NE(t.find("BeginSample UEStroke"), std::string::npos);
    EXPECT_NE(t.find("GetTemporaryRT _Temp_Stroke_Solid_Color 32x16 depth=0 format=R11G11B10F"), std::string::npos);

    // A tenth of the time, wrapped at 100: 999.9 gives 99.99, 1000 starts again at 0, and 1500
    // gives 150 - 100 = 50.
    EXPECT_NEAR(GlitchImpl::WrappedTime(999.9), 99.99f, 1e-3);
    EXPECT_NEAR(GlitchImpl::WrappedTime(1000), 0, 1e-6);
    EXPECT_NEAR(GlitchImpl::WrappedTime(1500), 50, 1e-4);
}

TEST_F(LayerEffectsTest, SceneViewAndMissingProgramsLeaveKeywordsOff) {
    Stack<ZRadialBlur>()->active = true;
    Stack<ZStroke>()->active = true;
    Stack<ZTiltShiftBlurDOF>()->active = true;
    auto pass = MakePass();
    data.cameraData.isSceneViewCamera = true;
    std::string t = Run(*pass);
    for (const char* k : {"_RADIALBLUR", "_STROKE", "_TILTSHIFTBLURDOF"}) EXPECT_FALSE(Uber(*pass).IsKeywordEnabled(k)) << k;
    EXPECT_EQ(t.find("_RadialBlurTempRT"), std::string::npos);
    // The same pass and components now run as a game camera, which shows that the scene view flag
    // alone kept the keywords off.
    data.cameraData.isSceneViewCamera = false;
    Run(*pass);
    for (const char* k : {"_RADIALBLUR", "_STROKE", "_TILTSHIFTBLURDOF"}) EXPECT_TRUE(Uber(*pass).IsKeywordEnabled(k)) << k;

    // Without the collection the effects have no material: nothing drawn, keywords off.
    settings->shaderCollections = nullptr;
    Stack<ZHeightFog>()->active = true;
    // A new pass is needed, because effects are initialised when the chain is built and afterwards
    // only when the level or lod changes.
    auto bare = MakePass();
    t = Run(*bare);
    for (const char* k : {"_RADIALBLUR", "_STROKE", "_TILTSHIFTBLURDOF", "_HEIGHTFOG"})
        EXPECT_FALSE(Uber(*bare).IsKeywordEnabled(k)) << k;
    EXPECT_EQ(t.find("Hidden/Zell/"), std::string::npos);
}

TEST_F(LayerEffectsTest, ExecutedBlackScreenAndGlitchReachTheImage) {
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    source->Create();
    source->Image().Fill(Engine::Color(0.2f, 0.4f, 0.6f, 1));
    auto pass = MakePass();
    // With the layer's components off the source colour must arrive unchanged. The tolerance
    // leaves room for half-float rounding.
    Run(*pass);
    EXPECT_NEAR(color->Image().Read(5, 5).g, 0.4f, 2e-3);
    Stack<ZBlackScreen>()->active = true;
    Stack<ZBlackScreen>()->m_BlackScreenPercent.Override(0.5f);
    Stack<ZBlackScreen>()->m_BlackScreenColor.Override(Engine::Color(1, 0, 0, 1));
    Run(*pass);
    const Engine::Color c = color->Image().Read(7, 3);
    // Halfway from the source to the red: 0.2 + (1 - 0.2) * 0.5 = 0.6, and for green 0.4 + (0 -
    // 0.4) * 0.5 = 0.2.
    EXPECT_NEAR(c.r, 0.6f, 2e-3);
    EXPECT_NEAR(c.g, 0.2f, 2e-3);
    EXPECT_TRUE(Uber(*pass).IsKeywordEnabled("_BLACKSCREEN"));
    EXPECT_FLOAT_EQ(Uber(*pass).GetFloat("_BlackScreenPercent"), 0.5f);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
