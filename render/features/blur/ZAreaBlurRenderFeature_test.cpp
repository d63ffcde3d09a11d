/*
 * Runs the blur feature through a small pipeline in two ways: in Record mode the device trace
 * shows which commands were issued, and in Execute mode pixels are read back and compared with
 * values the test works out itself. The fixture prepares renderer data, settings and a camera; a
 * test adjusts them, calls Start to install the pipeline, adds the record and steps with Frame.
 * Two tests without the fixture check Sync and BlurWeight directly.
 */
#include "render/features/blur/ZAreaBlurRenderFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/blur/ZAreaBlurShader.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

constexpr int32_t kSize = 32;

// Each channel is a whole number of 255ths, so an RGBA8 target can hold it without rounding loss.
// Pixel (16, 16) gives 64, 208 and 245. Neighbouring pixels differ strongly, which makes a blur
// easy to tell from the source.
Engine::Color Pattern(int32_t x, int32_t y) {
    return {static_cast<float>((x * 7 + y * 13) % 256) / 255, static_cast<float>((x * 29) % 256) / 255,
            static_cast<float>((y * 31 + 5) % 256) / 255, 1};
}

// Paints the pattern into the camera colour before the blur runs.
class PaintPass : public Engine::RenderPass {
public:
    explicit PaintPass(Engine::Ref<Engine::RenderTexture> t) : Engine::RenderPass("Paint"), m_Target(std::move(t)) {
        // Lower than the blur's event 550, so the pattern is in place before the blur reads it.
        renderPassEvent = 100;
    }
    void Execute(Engine::RenderContext&, Engine::RenderingData&) override {
        Engine::PixelImage& image = m_Target->Image();
        // Without pixel storage there is nothing to paint.
        if (image.Empty()) return;
        for (int32_t y = 0; y < image.Height(); ++y)
            for (int32_t x = 0; x < image.Width(); ++x) image.Write(x, y, 0, Pattern(x, y));
    }

private:
    Engine::Ref<Engine::RenderTexture> m_Target;
};

// A minimal renderer that runs the features on either a texture owned by the test or named camera
// targets. m_Color is declared before m_Paint because m_Paint is constructed from it.
class BlurTestRenderer : public ZRenderer {
public:
    BlurTestRenderer(ZRendererData& d, Engine::Ref<Engine::RenderTexture> color)
        : ZRenderer(d), m_Color(std::move(color)), m_Paint(m_Color) {
        // Creating the blur pass copies the feature's material, so a test that changes areaBlurMat
        // has to do so before the renderer is built.
        CreateFeaturePasses();
    }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        // With a texture the result can be read back after the frame; without one, the target
        // names below are what the trace lines show.
        if (m_Color) {
            ConfigureCameraTarget(m_Color, Engine::RenderTargetIdentifier::CameraTarget());
            EnqueuePass(&m_Paint);
        } else {
            ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        }
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }

private:
    Engine::Ref<Engine::RenderTexture> m_Color;
    PaintPass m_Paint;
};

class BlurTestRendererData : public ZRendererData {
public:
    Engine::Ref<Engine::RenderTexture> color;
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        return std::make_unique<BlurTestRenderer>(*this, color);
    }
};

class AreaBlurTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(kSize, kSize);
        data = Engine::MakeObject<BlurTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        feature = Engine::MakeObject<ZAreaBlurRenderFeature>();
        feature->areaBlurMat = ZAreaBlurShader::CreateMaterial();
        data->rendererFeatures = {feature};
        ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
        auto cameraObject = Engine::SceneObject::Create("Camera");
        cameraObject->AddComponent<Engine::Camera>();
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        record = std::make_shared<ZAreaBlurData>();
    }
    // Kept apart from SetUp so that a test can change the material or set the colour texture
    // before the renderer is created from them.
    void Start() {
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
    }
    void TearDown() override {
        Engine::RenderPipeline::SetAsset({});
        // The render mode is global and one test switches it to Execute, so it is put back for the
        // tests that follow.
        Engine::RenderDevice::SetMode(Engine::RenderMode::Record);
    }
    std::vector<std::string> Frame() {
        // Cleared first, so the returned lines belong to this one step only.
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        return Engine::RenderDevice::Trace().Lines();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    Testing::TestPlayer player;
    Engine::Ref<BlurTestRendererData> data;
    Engine::Ref<ZAreaBlurRenderFeature> feature;
    std::shared_ptr<ZAreaBlurData> record;
};

TEST(ZAreaBlurDataTest, SyncKeepsTheClearRangeBelowTheBlurRangePerAxis) {
    struct Case {
        Engine::Vector2 clear, blur, expected;
    };
    // In the first case x is 0.6 against 0.5 and drops to 0.499 while y stays at 0.3. The second
    // is already valid and unchanged. The third has equal y values, which also count as too large,
    // so y becomes 0.499.
    for (const Case& c : {Case{{0.6f, 0.3f}, {0.5f, 0.5f}, {0.499f, 0.3f}},
                          Case{{0.4f, 0.4f}, {0.5f, 0.5f}, {0.4f, 0.4f}},
                          Case{{0.2f, 0.5f}, {0.3f, 0.5f}, {0.2f, 0.499f}}}) {
        ZAreaBlurData d;
        d.rangeClear = c.clear;
        d.rangeBlur = c.blur;
        EXPECT_TRUE(d.Sync(true));
        EXPECT_FLOAT_EQ(d.rangeClear.x, c.expected.x);
        EXPECT_FLOAT_EQ(d.rangeClear.y, c.expected.y);
    }
}

TEST_F(AreaBlurTest, RecordModeTraceAndDefaults) {
    Start();
    EXPECT_FALSE(Has(Frame(), "BeginPass ZAreaBlurPass event=550"));  // no record, no pass
    ZRenderSettingsManager::Get().AddData(record);
    const auto lines = Frame();
    EXPECT_TRUE(Has(lines, "BeginPass ZAreaBlurPass event=550"));
    EXPECT_TRUE(Has(lines, "ExecuteCommandBuffer AreaBlurTag"));
    EXPECT_TRUE(Has(lines, "SetGlobalTexture _MainTex _CameraColorTexture"));
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _TempTargetZoomBlur 32x32 depth=0 format=RGBA8 filter=Bilinear"));
    EXPECT_TRUE(Has(lines, "CopyTexture _CameraColorTexture -> _TempTargetZoomBlur"));
    EXPECT_TRUE(Has(lines, "Blit _TempTargetZoomBlur -> _CameraColorTexture material=AreaBlur pass=0"));
    EXPECT_TRUE(Has(lines, "ReleaseTemporaryRT _TempTargetZoomBlur"));
    const Engine::Ref<Engine::Material>& m = feature->areaBlurMat;
    // The default extents 0.4 and 0.5, halved by the pass.
    EXPECT_EQ(m->GetVector("_RangeClearAndBlur"), Engine::Vector4(0.2f, 0.2f, 0.25f, 0.25f));
    EXPECT_EQ(m->GetVector("_CenterPos"), Engine::Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_FLOAT_EQ(m->GetFloat("_BlurRadius"), 1);
}

TEST_F(AreaBlurTest, MissingMaterialLogsEveryFrameAndDrawsNothing) {
    feature->areaBlurMat = {};
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    // The record is registered, so the pass is still enqueued; Execute logs its error and returns
    // before taking a command buffer, giving one error in each of the two frames.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(Has(Frame(), "ExecuteCommandBuffer AreaBlurTag"));
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 2);
}

TEST_F(AreaBlurTest, CentreKeepsTheSourceAndBeyondTheBlurRangeIsTheTintedBlur) {
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    data->color = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(kSize, kSize, Engine::GraphicsFormat::RGBA8, 0), "CameraColor");
    // A different factor per channel, so that mixed-up channels would show in the result.
    record->color = {0.5f, 1, 0.25f, 1};
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    Frame();
    const Engine::PixelImage& image = data->color->Image();
    // Allows one 8-bit step for rounding in the target, plus a little float error.
    const float q = 1.0f / 255 + 1e-4f;
    // Pixel 16 of 32 lies next to the centre 0.5, well inside the clear radius 0.2, so the source
    // must come through without blur or tint.
    const Engine::Color centre = image.Read(kSize / 2, kSize / 2), expectedCentre = Pattern(kSize / 2, kSize / 2);
    EXPECT_NEAR(centre.r, expectedCentre.r, q);
    EXPECT_NEAR(centre.g, expectedCentre.g, q);
    EXPECT_NEAR(centre.b, expectedCentre.b, q);
    // The test's own tent blur at the corners and along the borders, all beyond the blur ellipse.
    const int w[3] = {1, 2, 1};
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 2}, {kSize - 1, 4}, {5, kSize - 2}}) {
        float r = 0, g = 0, b = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                // Clamping repeats the edge texel as the shader's sampler does: at (0, 0) the taps
                // at -1 read row or column 0. With blurRadius 1 the shader's taps fall a whole
                // texel apart, so plain pixel reads can stand in for its bilinear samples.
                const Engine::Color s = Pattern(std::clamp(x + i, 0, kSize - 1), std::clamp(y + j, 0, kSize - 1));
                const float k = static_cast<float>(w[i + 1] * w[j + 1]) / 16;
                r += s.r * k;
                g += s.g * k;
                b += s.b * k;
            }
        const Engine::Color got = image.Read(x, y);
        // Here the blur weight is 1, so the source has no share and the expected value is the blur
        // times the tint.
        EXPECT_NEAR(got.r, r * 0.5f, q) << x << "," << y;
        EXPECT_NEAR(got.g, g * 1.0f, q) << x << "," << y;
        EXPECT_NEAR(got.b, b * 0.25f, q) << x << "," << y;
    }
}

TEST(ZAreaBlurShaderTest, BlurWeightRunsFromTheClearToTheBlurEllipseAndTurnsWithTheAngle) {
    const Engine::Vector4 centre(0.5f, 0.5f, 0, 0), range(0.2f, 0.1f, 0.3f, 0.2f);
    EXPECT_EQ(ZAreaBlurShader::BlurWeight({0.5f, 0.5f}, centre, range), 0);
    EXPECT_EQ(ZAreaBlurShader::BlurWeight({0.69f, 0.5f}, centre, range), 0);
    EXPECT_EQ(ZAreaBlurShader::BlurWeight({0.81f, 0.5f}, centre, range), 1);
    const float mid = ZAreaBlurShader::BlurWeight({0.75f, 0.5f}, centre, range);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    // Turned by 90 degrees the long axis is vertical.
    const Engine::Vector4 turned(0.5f, 0.5f, 90, 0);
    EXPECT_EQ(ZAreaBlurShader::BlurWeight({0.5f, 0.69f}, turned, range), 0);
    // The 0.21 offset along x now counts against the short blur radius 0.2, giving 1.05; unturned,
    // it would be measured against 0.3 and lie inside.
    EXPECT_EQ(ZAreaBlurShader::BlurWeight({0.71f, 0.5f}, turned, range), 1);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
