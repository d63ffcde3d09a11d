/*
 * Runs the whole capture path, from the component through the record and the feature to the pass,
 * on a small pipeline whose camera colour is filled with a constant. The fixture steps a player
 * frame by frame and gathers the device trace, so the tests can check which blur levels were asked
 * for as well as what the component ends up holding. One test switches the device to executing
 * mode and reads pixels back. The manager and the device are global, so TearDown resets them
 * between tests.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/TemporaryPool.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/shot/ZCameraShotBlurShader.h"
#include "render/features/shot/ZCameraShotComponent.h"
#include "render/features/shot/ZCameraShotPass.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

const Engine::Color kFill(0.6f, 0.4f, 0.2f, 1);

// Clears the camera colour to a constant.
class FillPass : public Engine::RenderPass {
public:
    FillPass() : Engine::RenderPass("Fill") { renderPassEvent = Engine::RenderPassEvent::BeforeRenderingOpaques; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData&) override {
        Engine::CommandBuffer cmd("Fill");
        cmd.ClearRenderTarget(true, true, kFill);
        context.ExecuteCommandBuffer(cmd);
    }
};

// A minimal renderer: it owns the camera colour, fills it and then queues the features under test.
class ShotRenderer : public ZRenderer {
public:
    explicit ShotRenderer(ZRendererData& d) : ZRenderer(d) { CreateFeaturePasses(); }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        const auto size = rd.cameraData.camera->TargetSize();
        // Made again when the camera's size changes, as some tests set another resolution after
        // SetUp.
        if (!m_Color || m_Color->Descriptor().width != size.x || m_Color->Descriptor().height != size.y)
            m_Color = Engine::MakeObject<Engine::RenderTexture>(
                Engine::RenderTextureDesc(size.x, size.y, Engine::GraphicsFormat::RGBA8, 24), "CameraColor");
        // One texture serves as colour and depth target; its descriptor asks for 24 depth bits.
        ConfigureCameraTarget(m_Color, m_Color);
        EnqueuePass(&m_Fill);
        EnqueueFeatures(rd, false, false);
    }

private:
    Engine::Ref<Engine::RenderTexture> m_Color;
    FillPass m_Fill;
};

class ShotRendererData : public ZRendererData {
public:
    std::unique_ptr<Engine::Renderer> CreateRenderer() override { return std::make_unique<ShotRenderer>(*this); }
};

class CameraShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(1280, 720);
        auto data = Engine::MakeObject<ShotRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        feature = Engine::MakeObject<ZCameraShotFeature>();
        // The renderer's constructor creates the feature passes, so the feature is put into the
        // data before the pipeline asset is set.
        data->rendererFeatures = {feature};
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
        ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
        record = std::make_shared<ZCameraShotData>();
        record->Mat = ZCameraShotBlurShader::CreateMaterial();
        // The tests keep their own pointer to this record, so they can change its settings between
        // frames and read its flags.
        ZRenderSettingsManager::Get().AddData(record);
        camera = Engine::SceneObject::Create("Main")->AddComponent<Engine::Camera>();
        shot = Engine::SceneObject::Create("Shot")->AddComponent<ZCameraShotComponent>();
        shot->TargetCamera = camera;
        shot->OnTextureChange.Add([this] { ++changes; });
    }
    void TearDown() override {
        Engine::RenderPipeline::SetAsset({});
        ZRenderSettingsManager::ResetInstance();
        Engine::RenderDevice::Reset();
    }
    // In the trace of the frames StepUntilShot ran.
    bool Traced(const std::string& text) const { return trace.find(text) != std::string::npos; }
    // Frames until the component holds a texture (at most n).
    int StepUntilShot(int n = 5) {
        trace.clear();
        for (int f = 1; f <= n; ++f) {
            // The device trace is cleared before each step and appended afterwards, so the string
            // holds just the frames run by this call.
            Engine::RenderDevice::Trace().Clear();
            player.Step();
            trace += Engine::RenderDevice::Trace().Text() + "\n";
            if (shot->texture()) return f;
        }
        // No texture within n frames; the tests use this value to show that nothing was captured.
        return -1;
    }
    std::string trace;

    Testing::TestPlayer player;
    Engine::Ref<ZCameraShotFeature> feature;
    std::shared_ptr<ZCameraShotData> record;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<ZCameraShotComponent> shot;
    int changes = 0;
};

TEST_F(CameraShotTest, AQuarterShotGoesDownThreeLevelsAndIsAnnouncedOnce) {
    shot->ShotOnceFrame();
    ASSERT_GT(StepUntilShot(), 0);
    for (const char* s : {"GetTemporaryRT DualFilteringBlur_2 640x360 depth=0 format=RGBA8 filter=Point",
                          "GetTemporaryRT DualFilteringBlur_1 320x180", "GetTemporaryRT DualFilteringBlur_0 160x90"})
        EXPECT_TRUE(Traced(s)) << s << "\n" << trace;
    ASSERT_TRUE(shot->texture());
    // A quarter of 1280x720. The result's size comes from the scale, not from the blur levels,
    // whose first one is 640x360.
    EXPECT_EQ(shot->texture()->Descriptor().width, 320);
    EXPECT_EQ(shot->texture()->Descriptor().height, 180);
    EXPECT_EQ(shot->texture()->Name(), "CameraShot_0");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(shot->ShotFrame);
    EXPECT_FALSE(record->bShotFrame);
    // The outermost level writes last, so its 0.7 is what remains in the material, not the inner
    // levels' 1.
    EXPECT_FLOAT_EQ(record->Mat->GetFloat("_Brightness"), 0.7f);
    // Further frames without a request must not announce the same texture again.
    player.Steps(3);
    EXPECT_EQ(changes, 1);
}

TEST_F(CameraShotTest, ExecutedAConstantComesBackDimmed) {
    // Pixels are read back here, so the device has to draw and not just trace.
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    Engine::Screen::SetResolution(64, 48);
    record->brightness = 0.5f;
    shot->ShotOnceFrame();
    ASSERT_GT(StepUntilShot(), 0);
    const auto& image = shot->texture()->Image();
    // 64x48 at a quarter is 16x12. Steps of 3 and 5 visit rows 0 to 9 and columns 0 to 15, so the
    // left and right edges are covered.
    for (int32_t y = 0; y < 12; y += 3)
        for (int32_t x = 0; x < 16; x += 5) {
            const Engine::Color c = image.Read(x, y);
            // The blur weights sum to 1, so brightness alone changes the fill: red 0.6 becomes
            // 0.3. The tolerance leaves room for rounding to 8 bits.
            EXPECT_NEAR(c.r, 0.5f * kFill.r, 1.5f / 255) << x << "," << y;
            EXPECT_NEAR(c.g, 0.5f * kFill.g, 1.5f / 255);
            EXPECT_NEAR(c.b, 0.5f * kFill.b, 1.5f / 255);
        }
}

TEST_F(CameraShotTest, TooSmallAScaleOrAnotherCameraCapturesNothing) {
    // 0.0001 of 1280 truncates to a width of 0.
    record->textureScale = 0.0001f;
    shot->ShotOnceFrame();
    EXPECT_EQ(StepUntilShot(3), -1);
    // With no texture made, the request stays up in both the record and the component.
    EXPECT_TRUE(record->bShotFrame);
    EXPECT_TRUE(shot->ShotFrame);
    EXPECT_FALSE(Traced("DualFilteringBlur_"));

    record->textureScale = 0.25f;
    auto other = Engine::SceneObject::Create("Other")->AddComponent<Engine::Camera>();
    // The target is now a disabled camera, while the one that still renders is no longer the
    // target.
    other->SetEnabled(false);
    shot->TargetCamera = other;
    EXPECT_EQ(StepUntilShot(3), -1);
    EXPECT_EQ(record->TargetCamera.Get(), other.Get());
    EXPECT_FALSE(Traced("DualFilteringBlur_"));
    other->SetEnabled(true);
    camera->SetEnabled(false);
    // No new shot is asked for: the request from the start of the test is still pending and is met
    // once its camera renders.
    EXPECT_GT(StepUntilShot(3), 0);
}

TEST_F(CameraShotTest, OneAndTwoPixelCamerasStillGetALevel) {
    Engine::Screen::SetResolution(1, 1);
    // The default quarter of one pixel would truncate to 0 and capture nothing.
    record->textureScale = 1;
    shot->ShotOnceFrame();
    ASSERT_GT(StepUntilShot(), 0);
    // 1 / 2 is 0 in integers and is raised to 1; the recursion then stops, so level 1 is not
    // requested.
    EXPECT_TRUE(Traced("GetTemporaryRT DualFilteringBlur_2 1x1")) << trace;
    EXPECT_FALSE(Traced("DualFilteringBlur_1"));
    EXPECT_EQ(shot->texture()->Descriptor().width, 1);
}

TEST_F(CameraShotTest, ClickTogglesAndALostTextureGoesOneFrameLater) {
    shot->ShotOnceFrame();
    ASSERT_GT(StepUntilShot(), 0);
    const int32_t held = Engine::RenderDevice::Temporaries().HeldCount();
    shot->ClickCameraShot();
    EXPECT_FALSE(shot->Enabled());
    EXPECT_FALSE(shot->texture());
    EXPECT_FALSE(record->_renderTexture);
    // The component and the record shared one pooled texture, so the count falls by one, not two.
    EXPECT_EQ(Engine::RenderDevice::Temporaries().HeldCount(), held - 1);
    shot->ClickCameraShot();
    EXPECT_TRUE(shot->Enabled());
    EXPECT_TRUE(shot->ShotFrame);
    ASSERT_GT(StepUntilShot(), 0);
    EXPECT_EQ(changes, 2);

    Engine::RenderDevice::LoseAllTextures();
    // The first step notices the loss and starts the delayed release, so the reference is still
    // there; the second step gives it back.
    player.Step();
    EXPECT_TRUE(shot->texture());
    player.Step();
    EXPECT_FALSE(shot->texture());
    EXPECT_FALSE(record->_renderTexture);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
