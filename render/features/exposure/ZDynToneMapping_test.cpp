/*
 * Runs the exposure features through a complete pipeline, one frame at a time, and checks either
 * the text lines of the device trace or the numbers left in the buffers. Start installs the
 * features and Frame steps the player and returns that step's trace. The renderer normally uses
 * the named camera textures; given a colour texture, it paints that with a known grey first.
 * Pipeline asset, render mode, depth support and screen size are global state, so the fixture sets
 * or restores them around each test.
 */
#include "render/features/exposure/ZDynToneMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/io/File.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/render/device/ImageEncoding.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/Volume.h"
#include "engine/render/pipeline/VolumeComponents.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/exposure/DepthRenderFeature.h"
#include "render/features/exposure/ZChangeUIScaleFeature.h"
#include "render/features/exposure/ZDynToneMappingKernels.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// Fills the camera colour with one grey before the features run.
class PaintPass : public Engine::RenderPass {
public:
    // Event 100 comes before the feature passes checked here, which sit at 500 and 550, so they
    // see the painted colour.
    PaintPass() : Engine::RenderPass("Paint") { renderPassEvent = 100; }
    void Execute(Engine::RenderContext&, Engine::RenderingData&) override {
        // The luminance weights 0.2126, 0.7152 and 0.0722 add up to 1, so a grey of 0.125 also has
        // a luminance of 0.125 and the tests can compare the two directly.
        if (target && !target->Image().Empty()) target->Image().Fill({grey, grey, grey, 1});
    }
    Engine::Ref<Engine::RenderTexture> target;
    float grey = 0.25f;
};

class ExposureTestRenderer : public ZRenderer {
public:
    ExposureTestRenderer(ZRendererData& d, Engine::Ref<Engine::RenderTexture> color, float grey) : ZRenderer(d) {
        m_Paint.target = std::move(color);
        m_Paint.grey = grey;
        CreateFeaturePasses();
    }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        // A real texture lets a test choose the image content. Without one, the two names below
        // are what the expected trace lines refer to.
        if (m_Paint.target) {
            ConfigureCameraTarget(m_Paint.target, Engine::RenderTargetIdentifier::CameraTarget());
            EnqueuePass(&m_Paint);
        } else {
            ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        }
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }
    PaintPass m_Paint;
};

class ExposureTestRendererData : public ZRendererData {
public:
    Engine::Ref<Engine::RenderTexture> color;
    float grey = 0.25f;
    // Not owned: the renderer belongs to whoever called CreateRenderer. The pointer is null until
    // the first renderer is made and must not be used after that renderer is destroyed.
    ExposureTestRenderer* last = nullptr;
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        auto r = std::make_unique<ExposureTestRenderer>(*this, color, grey);
        last = r.get();
        return r;
    }
};

class ExposureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 80 x 40 holds exactly two blocks of 40 x 40, which is where the 2x1 target and the (2,
        // 1, 1) dispatch in the trace test come from.
        Engine::Screen::SetResolution(80, 40);
        data = Engine::MakeObject<ExposureTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        auto cameraObject = Engine::SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        auto volumeObject = Engine::SceneObject::Create("Volume");
        volume = volumeObject->AddComponent<Engine::Volume>();
        volume->sharedProfile = Engine::MakeObject<Engine::VolumeProfile>();
        tone = &volume->sharedProfile->Add<Engine::Tonemapping>();
        // The adaptation works under ACES only, so it is on by default here; tests of the opposite
        // case override the mode later.
        tone->mode.Override(Engine::TonemappingMode::ACES);
    }
    // Set renderScale, data->color and data->grey before calling this: the scale is copied into
    // the asset here, and the other two are copied when the renderer is created.
    void Start(std::vector<Engine::Ref<Engine::RendererFeature>> features) {
        data->rendererFeatures = std::move(features);
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        asset->renderScale = renderScale;
        Engine::RenderPipeline::SetAsset(asset);
    }
    // Later tests rely on these defaults: one test switches to Execute mode and another turns
    // depth support off.
    void TearDown() override {
        Engine::RenderPipeline::SetAsset({});
        Engine::RenderDevice::SetMode(Engine::RenderMode::Record);
        Engine::RenderDevice::Capabilities().SetDepthSupport(true);
    }
    std::vector<std::string> Frame() {
        // Clearing first limits the returned lines to this one frame; otherwise the checks that a
        // line is absent would find those of earlier frames.
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        return Engine::RenderDevice::Trace().Lines();
    }
    // Compares whole lines, so a different size, format or filter fails the check. Count below
    // matches any line containing the text. Neither looks at the order of the lines.
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    static int Count(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    Engine::Ref<ZDynToneMapping> Adaptation() {
        auto f = Engine::MakeObject<ZDynToneMapping>();
        f->comShader = ZDynToneMappingKernels::Create();
        // The step test passes the same rate of 2 to Adapt for its expected values; change both
        // together.
        f->inputLumChangeRate = 2;
        return f;
    }

    Testing::TestPlayer player;
    Engine::Ref<ExposureTestRendererData> data;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Volume> volume;
    // Points into the shared profile held by the volume, so it is valid only as long as that
    // profile keeps the component.
    Engine::Tonemapping* tone = nullptr;
    float renderScale = 1;
};

TEST_F(ExposureTest, AdaptationFrameTraceSeedsFirstThenAdds) {
    auto f = Adaptation();
    Start({f});
    auto lines = Frame();
    EXPECT_TRUE(Has(lines, "BeginPass ZDynToneMappingPass event=550"));
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _TempTarget 2x1 depth=0 format=R16F filter=Point"));
    // x and y are the block counts, 80 / 40 = 2 and 40 / 40 = 1; w is the block size that
    // SampleLum reads.
    EXPECT_TRUE(Has(lines, "SetComputeVectorParam ZDynToneMapping _ComputeLumTexSize (2, 1, 0, 40)"));
    EXPECT_TRUE(Has(lines, "DispatchCompute ZDynToneMapping kernel=SampleLum (2, 1, 1)"));
    EXPECT_TRUE(Has(lines, "DispatchCompute ZDynToneMapping kernel=AddLumStart (1, 1, 1)"));
    EXPECT_TRUE(Has(lines, "DispatchCompute ZDynToneMapping kernel=SwapOutput (1, 1, 1)"));
    EXPECT_TRUE(Has(lines, "SetGlobalBuffer _AdaptedLum AdaptedLum"));
    EXPECT_FALSE(f->DynToneMappingPass->Firstflag);
    lines = Frame();
    // The seed must happen once only: a second AddLumStart would jump straight to the new
    // measurement instead of approaching it.
    EXPECT_EQ(Count(lines, "kernel=AddLumStart"), 0);
    EXPECT_TRUE(Has(lines, "DispatchCompute ZDynToneMapping kernel=AddLum (1, 1, 1)"));

    // Another tone mapping: nothing at all, the earlier binding stays.
    tone->mode.Override(Engine::TonemappingMode::Neutral);
    lines = Frame();
    EXPECT_EQ(Count(lines, "ExecuteCommandBuffer ZDynToneMappingPass"), 0);
    EXPECT_EQ(Count(lines, "_AdaptedLum"), 0);
}

TEST_F(ExposureTest, CamerasUnderFortyPixelsSkipTheMeasurement) {
    struct Case {
        int32_t width;
        bool measured;
    };
    // Integer division decides: 40 / 40 leaves one column of blocks, 39 / 40 leaves none. The
    // height of 60 gives one row in both cases, so only the width matters.
    for (const Case c : {Case{40, true}, Case{39, false}}) {
        Engine::Screen::SetResolution(c.width, 60);
        Start({Adaptation()});
        const auto lines = Frame();
        EXPECT_EQ(Has(lines, "DispatchCompute ZDynToneMapping kernel=SampleLum (1, 1, 1)"), c.measured) << c.width;
        // The three dispatches are SampleLum, AddLumStart and SwapOutput. The narrow camera has
        // none, yet the buffer is still bound for the shaders.
        EXPECT_EQ(Count(lines, "DispatchCompute"), c.measured ? 3 : 0) << c.width;
        EXPECT_TRUE(Has(lines, "SetGlobalBuffer _AdaptedLum AdaptedLum")) << c.width;
        EXPECT_EQ(player.Log().Count(Engine::LogType::Exception), 0);
        Engine::RenderPipeline::SetAsset({});
    }
}

TEST_F(ExposureTest, AConstantImageSeedsItsLuminanceAndAStepIsApproachedAtTheRate) {
    // The buffer values are only meaningful if the kernels really run, so this test leaves Record
    // mode.
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    data->color = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(80, 40, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
    data->grey = 0.125f;
    auto f = Adaptation();
    Start({f});
    Frame();
    const auto value = [&] { return f->DynToneMappingPass->outputbuffer->Get<float>(0); };
    // The tolerance is 2.5e-4. The kernels add 1e-4 before each of their two logarithms, so the
    // seed lands about 2e-4 above the painted grey.
    EXPECT_NEAR(value(), 0.125f, 0.125f * 2e-3f);
    // The renderer copied data->grey when it was built, so the change has to go to its paint pass
    // directly.
    data->last->m_Paint.grey = 0.5f;
    float before = value();
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Assumes that the player advances 1/60 s per step. Thirty frames make 0.5 s, which at
        // rate 2 covers 1 - exp(-1), about 63 % of the way: the value ends near 0.36, well short
        // of 0.5.
        const float expected = ZDynToneMappingKernels::Adapt(before, 0.5f, 2, static_cast<float>(1.0 / 60));
        EXPECT_NEAR(value(), expected, 2e-3f) << i;
        EXPECT_GT(value(), before) << i;
        EXPECT_LT(value(), 0.5f) << i;
        before = value();
    }
    // Shows that SwapOutput ran after AddLum in the last frame, so the next step would start from
    // the current value.
    EXPECT_NEAR(f->DynToneMappingPass->preoutputbuffer->Get<float>(0), value(), 1e-7f);

    // Not ACES: the value stays where it was.
    tone->mode.Override(Engine::TonemappingMode::Filmic);
    Frame();
    // Exact equality is intended: no kernel may touch the buffer, not even to write a nearly equal
    // value.
    EXPECT_EQ(value(), before);
}

TEST(ZDynToneMappingKernelsTest, AdaptApproachesWithoutOvershoot) {
    EXPECT_FLOAT_EQ(ZDynToneMappingKernels::Adapt(1, 4, 1, 0), 1);
    // 1 + 3 * (1 - exp(-1)) is about 2.896. On the next line exp(-1000) vanishes, so the result
    // arrives at 4 without passing it.
    EXPECT_NEAR(ZDynToneMappingKernels::Adapt(1, 4, 1, 1), 4 - 3 * std::exp(-1.0f), 1e-6f);
    EXPECT_NEAR(ZDynToneMappingKernels::Adapt(1, 4, 1000, 1), 4, 1e-6f);
    // A negative rate is clamped to 0; unclamped, it would drive the value away from the
    // measurement.
    EXPECT_FLOAT_EQ(ZDynToneMappingKernels::Adapt(4, 1, -5, 1), 4);
}

TEST_F(ExposureTest, FullResolutionSwitchActsAtScalePointNineAndNotAbove) {
    struct Case {
        float scale;
        bool acts;
    };
    for (const Case c : {Case{0.9f, true}, Case{0.91f, false}}) {
        renderScale = c.scale;
        auto f = Engine::MakeObject<ZChangeUIScaleFeature>();
        Start({f});
        const auto lines = Frame();
        // The pass begins at either scale, so only the extra command buffer tells whether the
        // switch acted.
        EXPECT_TRUE(Has(lines, "BeginPass ZChangeUIScalePass event=500")) << c.scale;
        EXPECT_EQ(Has(lines, "ExecuteCommandBuffer UIScaleCopyColor"), c.acts) << c.scale;
        if (c.acts) {
            // The colour is kept in a copy while the camera textures are allocated again under
            // their own names. All sizes are the full 80x40 although the render scale is 0.9, so
            // the way back can be a plain texture copy.
            EXPECT_TRUE(Has(lines, "GetTemporaryRT _CameraColorCopy 80x40 depth=0 format=RGBA16F filter=Bilinear"));
            EXPECT_TRUE(Has(lines, "Blit _CameraColorTexture -> _CameraColorCopy material=none pass=-1"));
            EXPECT_TRUE(Has(lines, "GetTemporaryRT _CameraColorTexture 80x40 depth=0 format=RGBA16F filter=Bilinear"));
            EXPECT_TRUE(Has(lines, "GetTemporaryRT _CameraDepthAttachment 80x40 depth=24 format=Depth24 filter=Point"));
            EXPECT_TRUE(Has(lines, "CopyTexture _CameraColorCopy -> _CameraColorTexture"));
        }
        Engine::RenderPipeline::SetAsset({});
    }
}

TEST_F(ExposureTest, WithoutDepthTexturesTheSwitchLogsOnceAndNeverActs) {
    Engine::RenderDevice::Capabilities().SetDepthSupport(false);
    renderScale = 0.5f;
    Start({Engine::MakeObject<ZChangeUIScaleFeature>()});
    // Three frames but a single error below: the message must not repeat every frame.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Has(Frame(), "ExecuteCommandBuffer UIScaleCopyColor"));
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(player.Log().Contains("该显卡Travok CPU Device不支持RenderTextureFormat.Depth"));
}

TEST_F(ExposureTest, DepthEffectCopiesAndRedraws) {
    auto f = Engine::MakeObject<DepthRenderFeature>();
    f->depthPassMat = ZDepthShader::CreateMaterial();
    Start({f});
    const auto lines = Frame();
    EXPECT_TRUE(Has(lines, "BeginPass ZDepthPass event=550"));
    EXPECT_TRUE(Has(lines, "ExecuteCommandBuffer DepthCopyTag"));
    EXPECT_TRUE(Has(lines, "SetGlobalTexture _MainTex _CameraColorTexture"));
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _TempTargetDepth 80x40 depth=0 format=RGBA8 filter=Bilinear"));
    // The effect writes to the camera colour, so it has to read from a copy; sampling a texture
    // while drawing into it gives undefined results.
    EXPECT_TRUE(Has(lines, "CopyTexture _CameraColorTexture -> _TempTargetDepth"));
    EXPECT_TRUE(Has(lines, "Blit _TempTargetDepth -> _CameraColorTexture material=DepthEffect pass=0"));
    EXPECT_TRUE(Has(lines, "ReleaseTemporaryRT _TempTargetDepth"));
}

TEST_F(ExposureTest, SaveRTtoTGAWritesUnderTheDumpFolderAndRefusesUnsafePaths) {
    const std::string root = Engine::Application::PersistentDataPath();
    auto tex = Engine::MakeObject<Engine::RenderTexture>(Engine::RenderTextureDesc(3, 2, Engine::GraphicsFormat::RGBA8, 0));
    tex->Create();
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            tex->Image().Write(x, y, 0, {x / 2.0f, static_cast<float>(y), 0.2f, 1});
    ASSERT_TRUE(ZDynToneMapping::SaveRTtoTGA(tex.Get(), "dumps/lum.tga"));
    const auto bytes = Engine::File::ReadAllBytes(root + "/RenderDumps/dumps/lum.tga");
    EXPECT_EQ(bytes, Engine::ImageEncoding::EncodeToTGA(tex.Get()));
    // An 18-byte TGA header plus 3 * 2 texels of 4 bytes each.
    ASSERT_GE(bytes.size(), 18u + 24u);
    // The header stores width at byte 12 and height at byte 14, low byte first.
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 3);
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), 2);
    // An absolute path, a direct step upwards, one hidden behind a folder name, and an empty path.
    for (const std::string bad : {"/tmp/x.tga", "../x.tga", "a/../../x.tga", ""})
        EXPECT_FALSE(ZDynToneMapping::SaveRTtoTGA(tex.Get(), bad)) << bad;
    // Both paths with ".." would end up here, one level above the dump folder.
    EXPECT_FALSE(std::filesystem::exists(root + "/x.tga"));
    // One error for each refused path; the successful save adds none.
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 4);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
