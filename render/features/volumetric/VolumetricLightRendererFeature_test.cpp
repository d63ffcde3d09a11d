/*
 * Drives the feature through a small real pipeline and checks it in two ways. In record mode the
 * tests compare lines of the device trace; in execute mode they read pixels of a floating-point
 * camera image and compare them with values worked out by hand. A test sets its options, calls
 * Start to build the renderer, registers the record and then steps frames with Frame. The record
 * must be added after Start, since building the renderer initialises the settings manager again.
 */
#include "render/features/volumetric/VolumetricLightRendererFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/volumetric/VolumetricLightRenderPass.h"
#include "render/features/volumetric/VolumetricLightShader.h"
#include "testing/TestPlayer.h"

namespace Travok::Zell::Runtime {
namespace {

using DWEX::Rendering::Zell::ZRenderer;
using DWEX::Rendering::Zell::ZRendererData;
using DWEX::Rendering::Zell::ZRenderSettingsManager;

// Clears the colour to black, leaves the depth at the far plane unless a test paints it, and sets the main
// light's globals the programs read.
class PreparePass : public Engine::RenderPass {
public:
    // Event 100 lies before the volumetric pass at 550, so the images and light globals are ready
    // when the march runs.
    PreparePass() : Engine::RenderPass("Prepare") { renderPassEvent = 100; }
    void Execute(Engine::RenderContext&, Engine::RenderingData&) override {
        // The light is blended over the existing colour, so without this black fill a second frame
        // would add to the first. In record mode the image is empty and the fill is skipped.
        if (color) color->Image().Fill({0, 0, 0, 1});
        if (depth) {
            for (int32_t y = 0; y < depth->Image().Height(); ++y)
                for (int32_t x = 0; x < depth->Image().Width(); ++x)
                    depth->Image().Write(x, y, 0, {depthOf(x, y), 0, 0, 0});
        }
        // The light shines from straight above with w = 0, a direction rather than a position, and
        // white colour, so pixel values depend on the medium alone.
        Engine::RenderDevice::Globals().SetVector(Engine::PropertyId::Of("_MainLightPosition"), {0, 1, 0, 0});
        Engine::RenderDevice::Globals().SetColor(Engine::PropertyId::Of("_MainLightColor"), {1, 1, 1, 1});
    }
    Engine::Ref<Engine::RenderTexture> color, depth;
    // The default depth 1 is the far plane, which leaves the ray length to maxRayLength. A test
    // may replace the function between frames.
    std::function<float(int32_t, int32_t)> depthOf = [](int32_t, int32_t) { return 1.0f; };
};

class VolTestRenderer : public ZRenderer {
public:
    // The feature passes are created inside this constructor, so the feature's material has to be
    // in place before the pipeline builds the renderer.
    VolTestRenderer(ZRendererData& d, PreparePass* prepare) : ZRenderer(d), m_Prepare(prepare) { CreateFeaturePasses(); }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        // Execute mode binds real images that the tests can read back. Record mode binds names
        // instead, which is why the trace shows _CameraColorTexture as the blit target.
        if (m_Prepare->color) {
            Engine::RenderDevice::Globals().SetTexture(Engine::PropertyId::Of("_CameraDepthTexture"), m_Prepare->depth);
            ConfigureCameraTarget(m_Prepare->color, m_Prepare->depth);
            EnqueuePass(m_Prepare);
        } else {
            ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        }
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }

private:
    // Not owned: it points into the renderer data, which has to live as long as the renderer.
    PreparePass* m_Prepare;
};

class VolTestRendererData : public ZRendererData {
public:
    // Kept in the data rather than in the renderer, so a test can reach the images and the depth
    // function, and they survive a rebuilt renderer.
    PreparePass prepare;
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        return std::make_unique<VolTestRenderer>(*this, &prepare);
    }
};

class VolumetricTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The buffer sizes expected in the trace tests derive from this resolution.
        Engine::Screen::SetResolution(1920, 1080);
        data = Engine::MakeObject<VolTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<DWEX::Rendering::Zell::ZGlobalRenderSettingsData>();
        feature = Engine::MakeObject<VolumetricLightRendererFeature>();
        feature->volumetricLightMaterial = VolumetricLightShader::CreateMaterial();
        data->rendererFeatures = {feature};
        ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
        auto cameraObject = Engine::SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->SetClipPlanes(0.3f, 1000);
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        // Created but not registered; each test adds it when the effect should run.
        record = std::make_shared<VolumetricLightRenderSettingsData>();
    }
    // Installs a fresh pipeline asset that holds the test's renderer data.
    void Start() {
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
        // A disposed renderer cleans the manager up; a new one starts it again.
        ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
    }
    // The pipeline asset and the device mode are global, so both are reset to keep one test from
    // affecting the next.
    void TearDown() override {
        Engine::RenderPipeline::SetAsset({});
        Engine::RenderDevice::SetMode(Engine::RenderMode::Record);
    }
    // Clearing the trace first means the returned lines belong to this one frame.
    std::vector<std::string> Frame() {
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        return Engine::RenderDevice::Trace().Lines();
    }
    // Compares whole lines, while Count below matches any part of a line.
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    static int Count(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    Engine::Material& Material() { return *feature->volumetricLightMaterial; }
    // Switches the device to real drawing and replaces the camera images with new ones of the
    // given size.
    void Execute(int32_t w, int32_t h) {
        Engine::Screen::SetResolution(w, h);
        Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
        data->prepare.color = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(w, h, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
        data->prepare.depth = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(w, h, Engine::GraphicsFormat::R16F, 0), "CameraDepth");
    }

    Testing::TestPlayer player;
    Engine::Ref<VolTestRendererData> data;
    Engine::Ref<VolumetricLightRendererFeature> feature;
    Engine::Ref<Engine::Camera> camera;
    std::shared_ptr<VolumetricLightRenderSettingsData> record;
};

// Builds the pass without a material, which shows that the dither texture doesn't depend on one.
TEST_F(VolumetricTest, DitherTextureHoldsTheTableRowByRow) {
    VolumetricLightRenderPass pass(550, {});
    ASSERT_TRUE(pass.m_DitherTexture);
    const Engine::PixelImage& image = pass.m_DitherTexture->Image();
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Format(), Engine::GraphicsFormat::R8);
    EXPECT_EQ(pass.m_DitherTexture->GetFilterMode(), Engine::FilterMode::Point);
    // Each entry is row, column and expected byte, and Read takes the column first. The corners
    // would catch a flipped or transposed upload.
    const int rows[3][3] = {{0, 0, 3}, {0, 7, 251}, {7, 7, 86}};
    for (const auto& r : rows) EXPECT_NEAR(image.Read(r[1], r[0]).r * 255, r[2], 1e-3f) << r[0] << "," << r[1];
    // Column 3 of row 5 is 121, whereas a transposed table would give 207 there.
    EXPECT_NEAR(image.Read(3, 5).r * 255, 121, 1e-3f);
}

TEST_F(VolumetricTest, ReducedResolutionTraceSizesAndValues) {
    struct Case {
        VolumetricLightBufferResolution resolution;
        std::string size;
        float w, h;
    };
    // Half must divide 1920 x 1080 by 2 and Quarter by 4; the texel sizes in _RenderSize follow
    // the reduced buffer, not the camera.
    for (const Case& c : {Case{VolumetricLightBufferResolution::Quarter, "480x270", 480, 270},
                          Case{VolumetricLightBufferResolution::Half, "960x540", 960, 540}}) {
        feature->volumetricLightBufferResolution = c.resolution;
        Start();
        ZRenderSettingsManager::Get().AddData(record);
        const auto lines = Frame();
        EXPECT_TRUE(Has(lines, "BeginPass VolumetricLightRenderPass event=550"));
        EXPECT_TRUE(Has(lines, "ExecuteCommandBuffer Volumetric Light Render Pass"));
        EXPECT_TRUE(Has(lines, "GetTemporaryRT _VolumetricLightTexture " + c.size + " depth=0 format=RGBA16F filter=Bilinear"));
        EXPECT_TRUE(Has(lines, "GetTemporaryRT _VolumetricLightPongTexture " + c.size + " depth=0 format=RGBA16F filter=Bilinear"));
        // The pass numbers follow the order in the test material: 0 marches, 1 blends, 2 blurs
        // horizontally and 3 vertically.
        EXPECT_TRUE(Has(lines, "Blit none -> _VolumetricLightTexture material=VolumetricLight pass=0"));
        EXPECT_TRUE(Has(lines, "Blit none -> _VolumetricLightPongTexture material=VolumetricLight pass=2"));
        EXPECT_TRUE(Has(lines, "Blit none -> _VolumetricLightTexture material=VolumetricLight pass=3"));
        EXPECT_TRUE(Has(lines, "Blit none -> _CameraColorTexture material=VolumetricLight pass=1"));
        EXPECT_TRUE(Has(lines, "ReleaseTemporaryRT _VolumetricLightPongTexture"));
        EXPECT_EQ(Material().GetVector("_RenderSize"), Engine::Vector4(c.w, c.h, 1 / c.w, 1 / c.h));
        // The default falloff 0.2 divided by 1000.
        EXPECT_FLOAT_EQ(Material().GetFloat("_HeightDensityScale"), 0.0002f);
        EXPECT_FLOAT_EQ(Material().GetFloat("_SampleCount"), 64);
        // The record and the pipeline are removed so that the next case starts with a new
        // renderer.
        ZRenderSettingsManager::Get().RemoveData(record);
        Engine::RenderPipeline::SetAsset({});
    }
}

TEST_F(VolumetricTest, FullResolutionDrawsOnceIntoTheCameraColour) {
    feature->volumetricLightBufferResolution = VolumetricLightBufferResolution::Full;
    Start();
    // Start alone registers nothing, so EnqueuePasses returns early and the trace has no mention
    // of the effect.
    EXPECT_EQ(Count(Frame(), "VolumetricLight"), 0);  // no record, no pass
    ZRenderSettingsManager::Get().AddData(record);
    const auto lines = Frame();
    EXPECT_EQ(Count(lines, "GetTemporaryRT"), 0);
    // A single draw with this material rules out the blur and blend passes.
    EXPECT_EQ(Count(lines, "material=VolumetricLight"), 1);
    EXPECT_TRUE(Has(lines, "Blit none -> _CameraColorTexture material=VolumetricLight pass=0"));
    EXPECT_EQ(Material().GetVector("_RenderSize"), Engine::Vector4(1920, 1080, 1 / 1920.0f, 1 / 1080.0f));
}

TEST_F(VolumetricTest, KeywordsChangeOnlyWithTheirSwitches) {
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    Frame();
    VolumetricLightRenderPass& pass = *feature->m_VolumetricLightRenderPass;
    // Height density and light subtraction are on by default while the cached flags start at
    // false, so the first frame has to enable both.
    EXPECT_TRUE(Material().IsKeywordEnabled("_DENSITY_EXPONENTIAL_HEIGHT"));
    EXPECT_TRUE(Material().IsKeywordEnabled("_IS_SUBTRACT_LIGHT"));
    EXPECT_FALSE(Material().IsKeywordEnabled("_ENABLE_FLOW"));
    // Touched only on change: a keyword set behind the pass's back stays until its switch moves.
    Material().DisableKeyword("_DENSITY_EXPONENTIAL_HEIGHT");
    Frame();
    EXPECT_FALSE(Material().IsKeywordEnabled("_DENSITY_EXPONENTIAL_HEIGHT"));
    EXPECT_FALSE(pass.IsEnableFlowChanged(false));
    record->enableFlow = true;
    // The record has changed but no frame has run, so the cached flag is still false and the
    // comparison reports a change.
    EXPECT_TRUE(pass.IsEnableFlowChanged(true));
    Frame();
    EXPECT_TRUE(Material().IsKeywordEnabled("_ENABLE_FLOW"));
    record->enableFlow = false;
    Frame();
    EXPECT_FALSE(Material().IsKeywordEnabled("_ENABLE_FLOW"));
}

TEST_F(VolumetricTest, NoiseTextureFollowsTheRecordWhenItsOwnIsGone) {
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    record->enableRandomDensity = true;
    Frame();
    VolumetricLightRenderPass& pass = *feature->m_VolumetricLightRenderPass;
    // Neither the record nor the pass has a texture yet, and the frame has to get through that.
    EXPECT_FALSE(pass.m_NoiseTexture);
    auto first = Engine::MakeObject<Engine::Texture3D>(2, 2, 2, Engine::GraphicsFormat::R8, "NoiseA");
    record->noiseTexture = first;
    Frame();
    EXPECT_EQ(pass.m_NoiseTexture, first);
    auto second = Engine::MakeObject<Engine::Texture3D>(2, 2, 2, Engine::GraphicsFormat::R8, "NoiseB");
    // The first texture is still alive here, so this covers the case of another live texture in
    // the record.
    record->noiseTexture = second;
    Frame();
    EXPECT_EQ(pass.m_NoiseTexture, second);
    // After this the pass refers to a destroyed object, which tests as empty, and the next frame
    // has to take the record's texture again.
    Engine::Object::DestroyImmediate(second);
    record->noiseTexture = first;
    Frame();
    EXPECT_EQ(pass.m_NoiseTexture, first);
    // Noise scale 0.015 times the default velocity 3 on each axis.
    EXPECT_EQ(Material().GetVector("_NoiseVelocity"), Engine::Vector4(0.045f, 0.045f, 0.045f, 0));
}

// The feature still creates and enqueues its pass without a material; it is Execute that logs and
// stops. Two frames must give two errors and no submitted command buffer.
TEST_F(VolumetricTest, MissingMaterialOrPassLogsEveryFrame) {
    feature->volumetricLightMaterial = {};
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Count(Frame(), "ExecuteCommandBuffer Volumetric"), 0);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 2);
    EXPECT_TRUE(player.Log().Contains("m_volumetricLightMaterial not exist."));
}

// Homogeneous medium: no height density, no noise, no shadow, isotropic phase, rays ending at the far plane.
class VolumetricExecuteTest : public VolumetricTest {
protected:
    // Extinction 0.02 over a length of 100 is an optical depth of 2, marched in 32 steps of 3.125.
    // Full resolution leaves out the blur and blend, so a pixel holds the plain result of the
    // march.
    void Homogeneous(bool energy) {
        record->enableExponentialHeightDensity = false;
        record->isSubtractLight = false;
        record->MiePhaseFunctionG = 0;
        record->extinctionCoefficient = 0.02f;
        record->albedo = {0.5f, 0.5f, 0.5f, 1};
        record->maxRayLength = 100;
        record->sampleCount = 32;
        record->enableEnergyConservativeIntegration = energy;
        feature->volumetricLightBufferResolution = VolumetricLightBufferResolution::Full;
    }
    // Single scattering of a segment of length L: Li sigma_s (1 - exp(-sigma_t L)) / sigma_t.
    float ClosedForm(float length) const {
        const float li = 1 / (4 * 3.14159265f);
        return li * 0.5f * (1 - std::exp(-0.02f * length));
    }
};

TEST_F(VolumetricExecuteTest, HomogeneousMediumMatchesTheClosedForm) {
    for (const bool energy : {false, true}) {
        Execute(16, 8);
        Homogeneous(energy);
        Start();
        ZRenderSettingsManager::Get().AddData(record);
        Frame();
        const float expected = ClosedForm(100);
        // The light one step adds before any is absorbed, about 0.0025. A plain sum over a falling
        // curve can miss the integral by up to about that much.
        const float step = 1 / (4 * 3.14159265f) * 0.5f * 0.02f * (100.0f / 32);
        // Energy-conserving integration is exact for constant density, so its tolerance is about
        // 0.00008, some thirty times tighter than that of the plain sum.
        const float tolerance = energy ? expected * 2e-3f + 1e-5f : step;
        // Two opposite corners and one inner pixel have different ray directions and dither
        // offsets, yet a uniform medium has to give them the same value.
        for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {7, 3}, {15, 7}}) {
            const float got = data->prepare.color->Image().Read(x, y).r;
            EXPECT_NEAR(got, expected, tolerance) << energy << " " << x << "," << y;
        }
        ZRenderSettingsManager::Get().RemoveData(record);
        Engine::RenderPipeline::SetAsset({});
    }
}

// Media the march sees change along the ray: the centre pixel against the test's own step-by-step march of the
// same samples (energy-conservative, the pixel's dither offset), and an opaque medium whose first step takes it all.
TEST_F(VolumetricExecuteTest, VaryingAndOpaqueMediaMatchTheirStepByStepMarch) {
    struct Case {
        const char* name;
        float extinction, heightFalloff, depthFalloff, pitch;
        bool height;
    };
    // Falloffs are in thousandths. A depth falloff of 20 is 0.02 per unit, so density drops to
    // exp(-1) at distance 50. A height falloff of 10 at a pitch of 30 degrees changes density by
    // exp(-0.5) or exp(0.5) over 100 units. The opaque case has an optical depth of 32 * 3.125 =
    // 100 per step, so the first step absorbs practically everything.
    const Case cases[] = {
        {"depth falloff", 0.02f, 0, 20, 0, true},
        {"height falloff, rays rising", 0.02f, 10, 0, -30, true},
        {"height falloff, rays falling", 0.02f, 10, 0, 30, true},
        {"opaque", 32, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // An odd size puts pixel (4, 4) exactly on the view axis, so its ray is the camera's
        // forward direction.
        Execute(9, 9);
        Homogeneous(true);
        camera->SetFieldOfView(1);
        const Engine::Quaternion rotation = Engine::Quaternion::Euler(c.pitch, 0, 0);
        // At the origin, the height along the ray is simply vy * t.
        camera->GetTransform()->SetPositionAndRotation({0, 0, 0}, rotation);
        record->extinctionCoefficient = c.extinction;
        record->enableExponentialHeightDensity = c.height;
        record->fogHeightFalloff = c.heightFalloff;
        record->fogDepthFalloff = c.depthFalloff;
        Start();
        ZRenderSettingsManager::Get().AddData(record);
        Frame();
        const float vy = (rotation * Engine::Vector3(0, 0, 1)).y;
        // Pixel (4, 4) reads table entry 36, which is 7, so the offset is 7 / 256 of a step and
        // the first sample lies at about 0.085. The march samples at the same positions, otherwise
        // the varying densities would differ.
        const float j = static_cast<float>(VolumetricLightRenderPass::kDither[4 * 8 + 4]) / 256, ds = 100.0f / 32;
        double transmittance = 1, sum = 0;
        for (int i = 0; i < 32; ++i) {
            const double t = (i + j) * ds;
            const double rho = c.height ? std::exp(-c.heightFalloff / 1000 * vy * t - c.depthFalloff / 1000 * t) : 1;
            const double decay = std::exp(-c.extinction * rho * ds);
            // With the density held constant over a step, 1 - decay is the exact share absorbed
            // there. The sum plus the remaining transmittance therefore stays 1, and the opaque
            // case ends with a sum of 1.
            sum += transmittance * (1 - decay);
            transmittance *= decay;
        }
        // Albedo 0.5 times the isotropic phase 1 / (4 pi) turns the absorbed share into scattered
        // light.
        const double expected = sum * 0.5 / (4 * 3.14159265);
        EXPECT_NEAR(data->prepare.color->Image().Read(4, 4).r, expected, expected * 2e-3 + 2e-5) << c.name;
        ZRenderSettingsManager::Get().RemoveData(record);
        Engine::RenderPipeline::SetAsset({});
    }
}

TEST_F(VolumetricExecuteTest, AShadowedFarHalfLeavesTheLitPart) {
    // The even size puts pixel (4, 4) slightly off the axis, which the one-degree field of view
    // makes negligible.
    Execute(8, 8);
    Homogeneous(true);
    camera->SetFieldOfView(1);  // the rays run along +z
    // A shadow map whose upper half (z beyond 50) is occluded, the light straight above.
    auto map = Engine::MakeObject<Engine::RenderTexture>(Engine::RenderTextureDesc(4, 4, Engine::GraphicsFormat::R16F, 0),
                                                         "Shadow");
    map->Create();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) map->Image().Write(x, y, 0, {y >= 2 ? 0.0f : 1.0f, 0, 0, 0});
    // Maps world x to 0.01 x + 0.5, world z to the map's vertical axis as 0.01 z, and every depth
    // to 0.5. A point at z = 50 lands at 0.5, the border between rows 1 and 2. The constant depth
    // lies between the stored 0 and 1, so the row alone decides what is lit.
    Engine::Matrix4x4 toShadow = Engine::Matrix4x4::Zero();
    toShadow.At(0, 0) = 0.01f;
    toShadow.At(0, 3) = 0.5f;
    toShadow.At(1, 2) = 0.01f;
    toShadow.At(2, 3) = 0.5f;
    toShadow.At(3, 3) = 1;
    Engine::RenderDevice::Globals().SetTexture(Engine::PropertyId::Of("_MainLightShadowmapTexture"), map);
    Engine::RenderDevice::Globals().SetMatrix(Engine::PropertyId::Of("_MainLightWorldToShadow"), toShadow);
    Engine::RenderDevice::GlobalKeywords().Enable(Engine::PropertyId::Of("_SUPPORT_SHADOWMAP_FORMAT"));
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    Frame();
    // The keyword is global and would otherwise switch shadows on for later tests, so it is turned
    // off before the check.
    Engine::RenderDevice::GlobalKeywords().Disable(Engine::PropertyId::Of("_SUPPORT_SHADOWMAP_FORMAT"));
    // The shadow border can shift by one sample, so the tolerance is the light of one step, about
    // 0.0025 against an expected 0.0252.
    const float step = 1 / (4 * 3.14159265f) * 0.5f * 0.02f * (100.0f / 32);
    EXPECT_NEAR(data->prepare.color->Image().Read(4, 4).r, ClosedForm(50), step);
}

TEST_F(VolumetricExecuteTest, BlurKeepsAConstantImageAndLeaksLessAcrossADepthStep) {
    // At half size the buffer is 32 x 4 texels, wide enough for the blur to reach a flat level on
    // both sides of the step.
    Execute(64, 8);
    Homogeneous(true);
    feature->volumetricLightBufferResolution = VolumetricLightBufferResolution::Half;
    Start();
    ZRenderSettingsManager::Get().AddData(record);
    Frame();
    // A constant march stays constant through both blurs and the blend.
    const float expected = ClosedForm(100);
    // Every ninth column from 0 to 63 includes both image edges, where a blur that lost weight
    // outside the buffer would darken the result.
    for (int32_t x = 0; x < 64; x += 9) EXPECT_NEAR(data->prepare.color->Image().Read(x, 4).r, expected, expected * 3e-3f) << x;

    // A near wall over the left half: its light is short; the bilateral blur keeps the right half's level closer
    // to its own than a plain Gaussian of the same deviation would.
    data->prepare.depthOf = [](int32_t x, int32_t) { return x < 32 ? 0.5f : 1.0f; };
    // The same renderer draws again. PreparePass repaints both images, so no light from the first
    // frame remains.
    Frame();
    // Pixel 60 is texel 30, far enough from the step to stand for the undisturbed level of the
    // right half.
    const float right = data->prepare.color->Image().Read(34, 4).r, far = data->prepare.color->Image().Read(60, 4).r;
    const float left = data->prepare.color->Image().Read(2, 4).r;
    // Without a real difference between the sides, the comparison below would say nothing about
    // leaking.
    ASSERT_GT(far, left);
    // Half resolution: pixel 34 is texel 17, one texel from the step. A plain Gaussian (deviation 1.5) there would
    // take about a quarter of its weight from the near side.
    float gaussianNear = 0, gaussianAll = 0;
    // The wall covers texels 0 to 15, so offsets -4 to -2 from texel 17 count as near: weights of
    // about 0.41, 0.14 and 0.03 out of a total of 3.75.
    for (int k = -4; k <= 4; ++k) {
        const float w = std::exp(-k * k / (2 * 1.5f * 1.5f));
        gaussianAll += w;
        if (17 + k < 16) gaussianNear += w;
    }
    const float plain = far - (far - left) * gaussianNear / gaussianAll;
    // The limit lies halfway between the plain Gaussian's result and the undisturbed level, so the
    // depth-aware blur may lose less than half of what the plain one would.
    EXPECT_GT(right, plain + (far - plain) * 0.5f);
}

}  // namespace
}  // namespace Travok::Zell::Runtime
