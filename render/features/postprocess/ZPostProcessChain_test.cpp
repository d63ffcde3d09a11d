/*
 * Runs ZPostProcessChain through passes built like the renderer's and checks three kinds of
 * result: the text the device trace records, the keywords and values left on the materials, and
 * rendered pixels. The fixture installs the chain, publishes settings at level 4 and describes a
 * 32 x 16 camera. A test then changes the settings, the volume stack or the camera data, runs a
 * pass and inspects it. Settings, volumes, the pass factory and the device are global, so TearDown
 * clears them before the next test.
 */
#include "render/features/postprocess/ZPostProcessChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZShaderCollections.h"
#include "render/features/postprocess/ZPostEffects.h"
#include "render/features/postprocess/ZPostProcessQualityCfg.h"
#include "render/features/postprocess/ZPostProcessShaders.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// The temporaries test spells this size out as 32x16 in the trace, so both must change together.
// Unequal sides also expose a swapped width and height.
constexpr int32_t kW = 32, kH = 16;

// A pass takes its implementation when it is constructed, so SetUp must install the factory and
// fill the settings before a test calls MakePass.
class PostChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZPostProcessChain::Install();
        settings = Engine::MakeObject<ZGlobalRenderSettingsData>();
        // Registers the programs a second time after Install(), which changes nothing, because
        // names already in the registry are skipped.
        settings->shaderCollections = ZPostProcessShaders::DefaultCollections();
        ZRenderSettingsManager::Get().Init(settings);
        // The chain's effect list already exists before the first frame, so the level has to be
        // stored before a pass is made.
        Level(4);
        camera = Engine::SceneObject::Create("Camera")->AddComponent<Engine::Camera>();
        color = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(kW, kH, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
        context.SetCameraTarget(color);
        auto& cam = data.cameraData;
        cam.camera = camera;
        cam.pixelWidth = kW;
        cam.pixelHeight = kH;
        cam.pixelRect = Engine::Rect(0, 0, kW, kH);
        cam.cameraTargetDescriptor = color->Descriptor();
        cam.postProcessEnabled = true;
        // Switches off the effects with volume components of their own, so that the traces and
        // lists checked below are not mixed with their work. A test that wants one must activate
        // it again.
        for (auto* c : std::initializer_list<Engine::VolumeComponent*>{
                 Stack<ZHeightFog>(), Stack<ZLightShaft>(), Stack<ZRadialBlur>(), Stack<ZStroke>(),
                 Stack<ZTiltShiftBlurDOF>(), Stack<ZGlitch>(), Stack<ZBlackScreen>()})
            c->active = false;
    }
    // The passes are locals of the test body and are gone by now, so none outlives the factory,
    // the settings or the device reset here.
    void TearDown() override {
        ZPostProcessPass::SetImplementation({});
        Engine::VolumeManager::Stack().ResetToDefaults();
        ZRenderSettingsManager::ResetInstance();
        Engine::RenderDevice::Reset();
    }
    // The cast takes any integer, which lets a test store 9 or -3 to reach the clamping.
    // getConfigLod() sees a new level at once, while the effect list follows on the next Run.
    void Level(int level) {
        settings->gradeData->_postProcessGraphicLevel = static_cast<PostProcessGraphicLevel>(level);
    }
    std::unique_ptr<ZPostProcessPass> MakePass(bool hasFinalPass = false, int msaa = 1,
                                               Engine::RenderTargetIdentifier source = "_CameraColorTexture") {
        // Each call gives a new pass with its own chain and materials, so keywords set by one pass
        // cannot show up in another.
        auto pass = std::make_unique<ZPostProcessPass>("PostProcess", 550, Engine::PostProcessResources{}, nullptr);
        Engine::RenderTextureDesc desc = color->Descriptor();
        // Only the descriptor handed to Setup gets the sample count; the colour texture itself
        // stays as SetUp made it.
        desc.msaaSamples = msaa;
        pass->Setup(desc, source, Engine::RenderTargetIdentifier::CameraTarget(), "_CameraDepthAttachment",
                    "_InternalGradingLut", hasFinalPass, false);
        return pass;
    }
    // The cast is unchecked and holds only for passes made while the factory set by Install() is
    // in place.
    static ZPostProcessChain& Chain(ZPostProcessPass& p) { return *static_cast<ZPostProcessChain*>(p.Implementation()); }
    std::string Run(ZPostProcessPass& pass) {
        // Without this the text would still hold earlier frames, and the checks that a command is
        // absent would fail.
        Engine::RenderDevice::Trace().Clear();
        pass.Execute(context, data);
        return Engine::RenderDevice::Trace().Text();
    }
    // Lists the effects that passed the quality lists, in running order, not the full roster.
    static std::vector<std::string> Ids(const ZPostProcessChain& c) {
        std::vector<std::string> ids;
        for (const auto* e : c.m_PostEffects) ids.push_back(e->ID);
        return ids;
    }
    template <class T>
    static T* Stack() { return Engine::VolumeManager::Stack().Get<T>(); }

    Testing::TestPlayer player;
    Engine::Ref<ZGlobalRenderSettingsData> settings;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::RenderTexture> color;
    Engine::RenderContext context;
    Engine::RenderingData data;
};

TEST_F(PostChainTest, RosterSortedByNumberAndQualityTable) {
    auto pass = MakePass();
    auto& chain = Chain(*pass);
    ASSERT_EQ(chain.allPostList.size(), 19u);
    const std::vector<std::string> sorted = {"_NaN", "_SMAA", "_MOTIONBLUR", "_PANINI", "_RADIALBLUR", "_STROKE",
                                             "_DOF", "_TILTSHIFTBLURDOF", "_LIGHTSHAFT", "_GLITCH", "_HEIGHTFOG",
                                             "_BLOOM", "_LENSDISTORT", "_CHROMATIC_ABERRATION", "_VIGNETTE",
                                             "_COLORGRADING", "_FILM_GRAIN", "_DITHERING", "_BLACKSCREEN"};
    EXPECT_EQ(Ids(chain), sorted);
    EXPECT_NE(chain.grain, nullptr);
    EXPECT_NE(chain.dither, nullptr);

    // Fewer than three lists allow everything; with three, level 4 reads list 0, 2-3 list 1, 0-1 list 2.
    ZPostProcessQualityCfg cfg;
    cfg.postConfig = {{"high", {"_BLOOM"}}, {"mid", {"_DOF"}}};
    // Two lists are too few to cover the three qualities, so even an ID that is in neither is
    // allowed.
    EXPECT_TRUE(cfg.isEnable("_X", 2));
    cfg.postConfig.push_back({"low", {"_VIGNETTE"}});
    // The call above returned before it cached anything, so this reset is only a precaution here.
    // Once a lookup has cached the lists, an edit to postConfig stays unseen without it.
    cfg.Rebuild();
    EXPECT_TRUE(cfg.isEnable("_BLOOM", 0));
    EXPECT_FALSE(cfg.isEnable("_DOF", 0));
    EXPECT_TRUE(cfg.isEnable("_DOF", 1));
    EXPECT_TRUE(cfg.isEnable("_VIGNETTE", 2));
    // Index 3 lies past the last of the three entries, and an index with no list allows
    // everything.
    EXPECT_TRUE(cfg.isEnable("_ANY", 3));
    struct Row { int level, lod; };
    // The level picks two things by different rules: the uber pass is the level itself, while the
    // list index groups levels. Level 3 therefore draws with uber pass 3 but reads list 1.
    for (Row r : {Row{4, 0}, Row{3, 1}, Row{2, 1}, Row{1, 2}, Row{0, 2}}) {
        Level(r.level);
        EXPECT_EQ(chain.getConfigLod(), r.lod) << r.level;
        const std::string t = Run(*pass);
        EXPECT_NE(t.find("material=Hidden/Pipeline/UberPost pass=" + std::to_string(r.level)), std::string::npos)
            << r.level << "\n" << t;
    }
    // Stored levels outside 0 ... 4 are clamped for both indices.
    Level(9);
    EXPECT_EQ(chain.getConfigLod(), 0);
    EXPECT_NE(Run(*pass).find("UberPost pass=4"), std::string::npos);
    Level(-3);
    EXPECT_EQ(chain.getConfigLod(), 2);
    EXPECT_NE(Run(*pass).find("UberPost pass=0"), std::string::npos);
}

TEST_F(PostChainTest, RebuildsOnlyOnALevelChangeAndEqualNumbersKeepRosterOrder) {
    auto cfg = std::make_shared<ZPostProcessQualityCfg>();
    // The lists are found by position, not by the string beside them. Level 4 reads the first,
    // levels 3 and 2 the second, and levels 1 and 0 the empty third.
    cfg->postConfig = {{"0", {"_BLOOM", "_VIGNETTE", "_DOF"}}, {"1", {"_VIGNETTE"}}, {"2", {}}};
    settings->postProcessQualityCfg = cfg;
    auto pass = MakePass();
    auto& chain = Chain(*pass);
    // The quality list names bloom first, yet depth of field leads: the order comes from the sort
    // numbers, not from the list.
    EXPECT_EQ(Ids(chain), (std::vector<std::string>{"_DOF", "_BLOOM", "_VIGNETTE"}));
    // Same level: the list stands even though an effect was switched off.
    chain.allPostList[1]->enabled = false;  // bloom
    Run(*pass);
    EXPECT_EQ(Ids(chain).size(), 3u);
    // Level 2 moves to list 1, which forces a rebuild and leaves only the vignette.
    Level(2);
    Run(*pass);
    EXPECT_EQ(Ids(chain), (std::vector<std::string>{"_VIGNETTE"}));
    // Equal sort numbers: roster order (bloom before vignette before dof), on every rebuild.
    chain.allPostList[1]->enabled = true;
    for (auto& e : chain.allPostList) e->sortID = 7;
    // New sort numbers alone do not reorder the list; the step from level 2 back to 4 makes the
    // chain read them.
    Level(4);
    Run(*pass);
    EXPECT_EQ(Ids(chain), (std::vector<std::string>{"_BLOOM", "_DOF", "_VIGNETTE"}));
}

TEST_F(PostChainTest, KeywordsTemporariesAndTheFinalCopy) {
    Stack<Engine::FilmGrain>()->intensity.Override(0.5f);
    data.cameraData.isDitheringEnabled = true;
    // With a final pass still to come, the uber draw must leave grain and dithering off; the
    // middle pass below has none after it and turns both on.
    auto last = MakePass(true);
    Run(*last);
    auto& uber = *Chain(*last).m_Materials.uber;
    EXPECT_FALSE(uber.IsKeywordEnabled("_FILM_GRAIN"));
    EXPECT_FALSE(uber.IsKeywordEnabled("_DITHERING"));
    auto middle = MakePass(false);
    Run(*middle);
    EXPECT_TRUE(Chain(*middle).m_Materials.uber->IsKeywordEnabled("_FILM_GRAIN"));
    EXPECT_TRUE(Chain(*middle).m_Materials.uber->IsKeywordEnabled("_DITHERING"));
    // Cleared each frame.
    Stack<Engine::FilmGrain>()->intensity.Override(0);
    // Reuses the same pass and material, so a keyword left over from the previous frame would be
    // caught.
    Run(*middle);
    EXPECT_FALSE(Chain(*middle).m_Materials.uber->IsKeywordEnabled("_FILM_GRAIN"));

    std::string t = Run(*middle);
    EXPECT_NE(t.find("GetTemporaryRT _TempTarget 32x16"), std::string::npos);
    // Also gives the next check its meaning: the name _TempTarget is a prefix of _TempTarget2, and
    // the release it finds can only be the first one's.
    EXPECT_EQ(t.find("_TempTarget2"), std::string::npos);
    EXPECT_NE(t.find("ReleaseTemporaryRT _TempTarget"), std::string::npos);
    // This pass and the single-sampled one below both read from _TempTarget and differ only in
    // sample count, so the second temporary is tied to multisampling.
    auto multi = MakePass(false, 4, "_TempTarget");
    t = Run(*multi);
    EXPECT_NE(t.find("GetTemporaryRT _TempTarget2"), std::string::npos) << t;
    EXPECT_NE(t.find("ReleaseTemporaryRT _TempTarget2"), std::string::npos);
    auto single = MakePass(false, 1, "_TempTarget");
    EXPECT_EQ(Run(*single).find("_TempTarget2"), std::string::npos);

    // FXAA copies through the final pass, pass 1.
    data.cameraData.antialiasing = Engine::AntialiasingMode::FastApproximateAntialiasing;
    // Set up by hand because MakePass always targets the camera, and the final copy needs a named
    // texture to read from.
    auto fx = std::make_unique<ZPostProcessPass>("PostProcess", 550, Engine::PostProcessResources{}, nullptr);
    fx->Setup(color->Descriptor(), "_CameraColorTexture", "_AfterPostProcessTexture", {}, {}, true, false);
    t = Run(*fx);
    EXPECT_NE(t.find("Blit _AfterPostProcessTexture -> camera material=Hidden/Pipeline/FinalPost pass=1"),
              std::string::npos) << t;
    EXPECT_TRUE(Chain(*fx).m_Materials.finalPass->IsKeywordEnabled("_FXAA"));
}

TEST_F(PostChainTest, GradingValuesAndToneCurves) {
    Stack<Engine::ColorAdjustments>()->postExposure.Override(1.5f);
    Stack<Engine::Tonemapping>()->mode.Override(Engine::TonemappingMode::Filmic);
    auto pass = MakePass();
    Run(*pass);
    auto& uber = *Chain(*pass).m_Materials.uber;
    const float s = ColorGradingImpl::kLutSize;
    // The first three values describe a strip table of size s; the last is the exposure as a
    // multiplier, so 1.5 stops become 2 to the power 1.5, about 2.83.
    EXPECT_EQ(uber.GetVector("_Lut_Params"), Engine::Vector4(1 / (s * s), 1 / s, s - 1, std::pow(2.0f, 1.5f)));
    EXPECT_EQ(uber.GetVector("_ABFG"), Engine::Vector4(0.22f, 0.30f, 0.10f, 1.6f));
    EXPECT_EQ(uber.GetVector("_ABFG2"), Engine::Vector4(0.20f, 0.01f, 0.30f, 11.2f));
    // A weight of 0 in the last component means that no user table is blended in.
    EXPECT_EQ(uber.GetVector("_UserLut_Params"), Engine::Vector4(0, 0, 0, 0));
    EXPECT_TRUE(uber.IsKeywordEnabled("_TONEMAP_Filmic"));

    auto filmic = [](float x) { return ZPostProcessShaders::Filmic(x, 0.22f, 0.3f, 0.1f, 1.6f, 0.2f, 0.01f, 0.3f, 11.2f); };
    // 11.2 is the curve's white point, and the curve is divided by its own value there, so the
    // result must be 1.
    EXPECT_NEAR(filmic(11.2f), 1, 1e-6);
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type.
    for (auto curve : {+[](float x) { return ZPostProcessShaders::Neutral(x); },
                       +[](float x) { return ZPostProcessShaders::ACES(x); }, +[](float x) {
                           return ZPostProcessShaders::Filmic(x, 0.22f, 0.3f, 0.1f, 1.6f, 0.2f, 0.01f, 0.3f, 11.2f);
                       }}) {
        EXPECT_NEAR(curve(0), 0, 1e-6);
        float prev = curve(0);
        // Steps grow by a factor of 1.3, from 0.01 to about 15.5, so dark values are tested
        // densely. Equal neighbours are accepted because the clamped curves stay flat at 1.
        for (float x = 0.01f; x < 20; x *= 1.3f) {
            EXPECT_GE(curve(x), prev) << x;
            prev = curve(x);
        }
    }
}

TEST_F(PostChainTest, MissingShaderIsReportedWithThePassName) {
    // Drops what SetUp registered, so the pass below finds no shader when it builds its materials.
    // The next SetUp registers them again.
    Engine::Shader::ClearRegistry();
    ZPostProcessPass pass("PostProcess", 550, Engine::PostProcessResources{}, nullptr);
    // One error for each pipeline material; the unused SSR slot reports nothing.
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 9);
    EXPECT_TRUE(player.Log().Contains("Missing shader. ZPostProcessPass render pass will not execute. Check for "
                                      "missing reference in the renderer resources."));
    EXPECT_FALSE(Chain(pass).m_Materials.uber);
}

TEST_F(PostChainTest, StandardTechniquesAreTheIdentityAtNeutralSettings) {
    // The blits must really shade pixels here, since the result is read back from the images.
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    auto input = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(kW, kH, Engine::GraphicsFormat::RGBA16F, 0), "Input");
    input->Create();
    // The fixed seed gives the same noise on every run, and noise makes a shift of even a fraction
    // of a texel visible.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 1);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) input->Image().Write(x, y, 0, Engine::Color(u(rng), u(rng), u(rng), 1));
    auto out = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(kW, kH, Engine::GraphicsFormat::RGBA16F, 0), "Out");
    const Engine::PostProcessResources r;
    struct Case { std::string shader; int pass; std::function<void(Engine::Material&)> neutral; };
    // Each entry sets the values at which its pass should return the input. The edge blends are
    // left out because they change noise whatever the settings.
    const std::vector<Case> cases = {
        {r.stopNanPS, 0, [](Engine::Material&) {}},
        {r.gaussianDepthOfFieldPS, 0, [](Engine::Material& m) { m.SetVector("_CoCParams", {10, 30, 0, 0}); }},
        {r.bokehDepthOfFieldPS, 0, [](Engine::Material& m) { m.SetVector("_CoCParams", {10, 0, 5, 0}); }},
        {r.bokehDepthOfFieldPS, 1, [](Engine::Material& m) { m.SetVector("_CoCParams", {10, 0, 5, 0}); }},
        {r.cameraMotionBlurPS, 1, [](Engine::Material& m) {
             // With equal current and previous matrices a point projects back to where it was, so
             // the velocity is 0 and all samples fall on the pixel.
             m.SetMatrix("_ViewProjM", Engine::Matrix4x4::identity);
             m.SetMatrix("_PrevViewProjM", Engine::Matrix4x4::identity);
             m.SetFloat("_Intensity", 1);
             m.SetFloat("_Clamp", 0.05f);
         }},
        {r.paniniProjectionPS, 0, [](Engine::Material& m) { m.SetVector("_Params", {0, 1, 0, 0}); }},
        {r.uberPostPS, 3, [](Engine::Material&) {}},
        {r.finalPostPassPS, 0, [](Engine::Material&) {}},
        {ZPostProcessShaders::kRadialBlur, 0, [](Engine::Material& m) {
             // An offset of 0 gives each of the six taps the scale 1, so they all read the pixel
             // itself.
             m.SetFloat("_RadialBlurOffset", 0);
             m.SetFloat("_RadialBlurCount", 6);
         }},
    };
    for (const auto& c : cases) {
        auto m = Engine::MakeObject<Engine::Material>(Engine::Shader::Find(c.shader));
        c.neutral(*m);
        Engine::CommandBuffer cmd;
        cmd.Blit(input, out, m, c.pass);
        context.ExecuteCommandBuffer(cmd);
        float worst = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const Engine::Color a = input->Image().Read(x, y), b = out->Image().Read(x, y);
                worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            }
        // The margin covers half-float storage, whose steps just below 1 are about 0.0005, and
        // rounding in the averages. Alpha is not compared.
        EXPECT_LT(worst, 2e-3f) << c.shader << " pass " << c.pass;
    }
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
