/*
 * Checks the occlusion and scattering features by stepping a test player through whole frames and
 * reading the result. In record mode a frame yields trace lines with events, buffer sizes and
 * blits, while the wall test switches to execute mode and reads pixels back. The fixture builds
 * the camera and renderer data, Start installs a pipeline with the features under test, and Frame
 * runs one step. Resolution, clip planes and target textures are set before the frame that depends
 * on them. The last test skips the pipeline, binds the occlusion program directly and compares
 * rows with single pixels.
 */
#include "render/features/volumes/MorvSSAO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/volumes/AtomsphericScatteringRenderFeature.h"
#include "render/features/volumes/FrustumRays.h"
#include "render/features/volumes/VolumeEffectShaders.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Vector3;

// Clears and draws the unlit renderers, leaving depth in the renderer's depth texture.
class OpaquePass : public Engine::RenderPass {
public:
    OpaquePass() : Engine::RenderPass("Opaques") { renderPassEvent = Engine::RenderPassEvent::BeforeRenderingOpaques; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& rd) override {
        Engine::CommandBuffer cmd("Opaques");
        // The clear grey of 0.5 differs from the walls' 0.8, so an uncovered pixel cannot pass for
        // an unoccluded wall.
        cmd.ClearRenderTarget(true, true, Engine::Color(0.5f, 0.5f, 0.5f, 1));
        context.ExecuteCommandBuffer(cmd);
        context.DrawRenderers(rd.cullResults,
                              Engine::DrawingSettings({Engine::PropertyId::Of(Engine::PassTags::Unlit)},
                                                      Engine::SortingCriteria::CommonOpaque),
                              Engine::FilteringSettings::Opaque());
    }
};

// Runs in two ways. Given a colour texture, it publishes the depth texture as a global, targets
// both and queues the opaque pass. Without one it hands over target names alone, which is enough
// where a test reads the trace.
class VolumesTestRenderer : public ZRenderer {
public:
    VolumesTestRenderer(ZRendererData& d, Engine::Ref<Engine::RenderTexture> color, Engine::Ref<Engine::RenderTexture> depth)
        : ZRenderer(d), m_Color(std::move(color)), m_Depth(std::move(depth)) {
        // The passes are made during construction, so the features have to be in the data before a
        // renderer is created; Start fills the list before it sets the asset.
        CreateFeaturePasses();
    }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        if (m_Color) {
            // The features address the camera colour by its usual name: it is the colour texture here.
            Engine::RenderDevice::Globals().SetTexture(Engine::PropertyId::Of("_CameraDepthTexture"), m_Depth);
            ConfigureCameraTarget(m_Color, m_Depth);
            EnqueuePass(&m_Opaque);
        } else {
            ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        }
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }

private:
    Engine::Ref<Engine::RenderTexture> m_Color, m_Depth;
    OpaquePass m_Opaque;
};

class VolumesTestRendererData : public ZRendererData {
public:
    Engine::Ref<Engine::RenderTexture> color, depth;
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        // The renderer takes the textures held at this moment, so a test that reads pixels assigns
        // color and depth before Start.
        return std::make_unique<VolumesTestRenderer>(*this, color, depth);
    }
};

class VolumesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(1920, 1080);
        data = Engine::MakeObject<VolumesTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        auto cameraObject = Engine::SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        additional = cameraObject->AddComponent<Engine::AdditionalCameraData>();
        additional->renderPostProcessing = true;
    }
    void Start(std::vector<Engine::Ref<Engine::RendererFeature>> features) {
        data->rendererFeatures = std::move(features);
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
    }
    void TearDown() override {
        // The asset and the device mode are global state. Without this reset, the execute mode of
        // the wall test would carry over into the next test.
        Engine::RenderPipeline::SetAsset({});
        Engine::RenderDevice::SetMode(Engine::RenderMode::Record);
    }
    std::vector<std::string> Frame() {
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        return Engine::RenderDevice::Trace().Lines();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        // Compares whole lines, so a size, format or filter that differs in the trace makes the
        // lookup fail.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    Engine::Ref<MorvSSAO> Occlusion() {
        auto f = Engine::MakeObject<MorvSSAO>();
        f->settings.BlitMaterial = VolumeEffectShaders::CreateSSAOMaterial();
        return f;
    }
    void AddWall(Vector3 position, Engine::Quaternion rotation, Vector3 scale = {20, 20, 1}) {
        Engine::ShaderPass pass;
        pass.name = "Unlit";
        pass.lightMode = Engine::PassTags::Unlit;
        pass.cull = Engine::CullMode::Off;
        pass.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext&, Engine::Color& out) {
            out = {0.8f, 0.8f, 0.8f, 1};
            return true;
        };
        // The static registers the shader and builds its material on the first call alone; later
        // walls share them, and the pass filled in above is then unused.
        static Engine::Ref<Engine::Material> material =
            Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/VolumesUnlit", {pass}));
        auto o = Engine::SceneObject::Create("Wall");
        o->GetTransform()->SetPositionAndRotation(position, rotation);
        o->GetTransform()->SetLocalScale(scale);
        auto r = o->AddComponent<Engine::MeshRenderer>();
        r->mesh = Engine::Mesh::Quad();
        r->SetMaterial(material);
    }

    Testing::TestPlayer player;
    Engine::Ref<VolumesTestRendererData> data;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::AdditionalCameraData> additional;
};

TEST_F(VolumesTest, FrustumRaysReachTheFarPlanePointsOfTheInverseViewProjection) {
    camera->SetClipPlanes(0.5f, 200);
    camera->GetTransform()->SetPositionAndRotation({3, 4, -5}, Engine::Quaternion::Euler(20, 35, 0));
    camera->GetTransform()->SetLocalScale({1, 1, 1});
    const Engine::Matrix4x4 rays = FrustumRays::Compute(*camera);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rays.At(r, 3), 0);
    const Engine::Matrix4x4 inverse = (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).Inverse();
    const Vector3 eye = camera->GetTransform()->Position();
    // The four corners test the stored rays and (0.3, 0.8) tests the blend between them: it maps
    // to clip position (-0.4, 0.6). Depth 1 puts each unprojected point on the far plane, so eye
    // plus ray must land there.
    for (const Engine::Vector2 uv : {Engine::Vector2(0, 0), Engine::Vector2(1, 0), Engine::Vector2(0, 1),
                                     Engine::Vector2(1, 1), Engine::Vector2(0.3f, 0.8f)}) {
        const Vector3 far = inverse.MultiplyPoint({uv.x * 2 - 1, uv.y * 2 - 1, 1});
        const Vector3 reached = eye + FrustumRays::At(rays, uv);
        EXPECT_NEAR((reached - far).Magnitude(), 0, 1e-2f) << uv.x << "," << uv.y;
    }
}

TEST_F(VolumesTest, OcclusionBuffersFollowTheDisplayAndPostProcessingGatesThem) {
    Start({Occlusion()});
    auto lines = Frame();
    EXPECT_TRUE(Has(lines, "BeginPass MorvSSAOPass event=500"));
    EXPECT_TRUE(Has(lines, "ExecuteCommandBuffer MorvSSAO"));
    // The sizes follow from 1920 x 1080: a quarter is 480 x 270 and a half is 960 x 540. The blits
    // below shrink step by step through them.
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _BlurTex 480x270 depth=0 format=RGBA8 filter=Bilinear"));
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _BlurTemp 960x540 depth=0 format=RGBA8 filter=Bilinear"));
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _BlurTemp1 1920x1080 depth=0 format=RGBA8 filter=Bilinear"));
    // The pass numbers are positions in the list CreateSSAOMaterial registers: 0 is the occlusion,
    // 1 the blur, run twice, and 2 the composite. Reordering that list breaks these lines.
    EXPECT_TRUE(Has(lines, "Blit _TempCopy -> _BlurTemp1 material=SSAO pass=0"));
    EXPECT_TRUE(Has(lines, "Blit _BlurTemp1 -> _BlurTemp material=SSAO pass=1"));
    EXPECT_TRUE(Has(lines, "Blit _BlurTemp -> _BlurTex material=SSAO pass=1"));
    EXPECT_TRUE(Has(lines, "Blit _TempCopy -> _CameraColorTexture material=SSAO pass=2"));
    EXPECT_TRUE(Has(lines, "ReleaseTemporaryRT _BlurTemp1"));
    EXPECT_EQ(Engine::MakeObject<MorvSSAO>()->settings.Event, 500);

    // With post-processing off the pass is still enqueued and begun, but it submits no command
    // buffer, so the gate sits in the pass's own work.
    additional->renderPostProcessing = false;
    lines = Frame();
    EXPECT_TRUE(Has(lines, "BeginPass MorvSSAOPass event=500"));
    EXPECT_FALSE(Has(lines, "ExecuteCommandBuffer MorvSSAO"));
}

TEST_F(VolumesTest, TinyDisplaysKeepOneTexelBuffers) {
    // Integer division would give 0 here, as 3 / 4 and 2 / 4 do, and a buffer needs at least one
    // texel per side.
    EXPECT_EQ(MorvSSAOPass::QuarterSize(3, 2), Engine::Vector2Int(1, 1));
    EXPECT_EQ(MorvSSAOPass::HalfSize(1, 1), Engine::Vector2Int(1, 1));
    EXPECT_EQ(MorvSSAOPass::QuarterSize(1920, 1080), Engine::Vector2Int(480, 270));
    Engine::Screen::SetResolution(3, 3);
    Start({Occlusion()});
    const auto lines = Frame();
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _BlurTex 1x1 depth=0 format=RGBA8 filter=Bilinear"));
    EXPECT_EQ(player.Log().Count(Engine::LogType::Exception), 0);
}

TEST_F(VolumesTest, VolumeValuesAreClampedToTheirRanges) {
    SSAO s;
    // Each override lies outside its range and comes back as the nearest bound: 50 becomes 32, -1
    // becomes 0 and 1 becomes 0.99. The limit of 32 also matches the size of the sample arrays in
    // OcclusionProgram.
    s.SampleCount.Override(50);
    s.Intensity.Override(-1);
    s.RangeStrength.Override(1);
    EXPECT_EQ(s.SampleCount.value(), 32);
    EXPECT_EQ(s.Intensity.value(), 0);
    EXPECT_FLOAT_EQ(s.RangeStrength.value(), 0.99f);
    EXPECT_EQ(SSAO().AoCol.value(), Engine::Color(0, 0, 0, 1));
    EXPECT_TRUE(PPAtmoScat().Flag.value());
    RegisterZellVolumeComponents();
    ASSERT_NE(Engine::VolumeComponentRegistry::Find("SSAO"), nullptr);
    EXPECT_EQ(Engine::VolumeComponentRegistry::Find("SSAO")->menuPath, "Post-processing/Zell/SSAO");
    EXPECT_EQ(Engine::VolumeComponentRegistry::Find("PPAtmoScat")->menuPath, "Post-processing/Zell/AtmoScat");
}

TEST_F(VolumesTest, ScatteringRunsBeforeTheSkyboxWhileItsComponentIsActive) {
    auto f = Engine::MakeObject<AtomsphericScatteringRenderFeature>();
    f->atomsphericScatteringPassMat = VolumeEffectShaders::CreateAtmoScatMaterial();
    // The offset is part of the event expected below: 352 is 350 plus 2.
    f->renderPassEventOffset = 2;
    Start({f});
    const auto lines = Frame();
    EXPECT_TRUE(Has(lines, "BeginPass ZAtomsphericScatteringPass event=352"));
    EXPECT_TRUE(Has(lines, "ExecuteCommandBuffer AtomsphericScatteringPass"));
    EXPECT_TRUE(Has(lines, "GetTemporaryRT _TempTargetAtomsphericScattering 1920x1080 depth=0 format=RGBA16F filter=Bilinear"));
    EXPECT_TRUE(Has(lines, "Blit _TempTargetAtomsphericScattering -> _CameraColorTexture material=AtmoScat pass=0"));
    EXPECT_TRUE(Has(lines, "ReleaseTemporaryRT _TempTargetAtomsphericScattering"));
    EXPECT_EQ(f->atomsphericScatteringPassMat->GetMatrix(Engine::PropertyId::Of("_AtmoFrustumRay")),
              FrustumRays::Compute(*camera));

    // The feature and its pass each hold a reference to the material, so both are cleared to reach
    // the missing-material path, which logs an error and submits nothing.
    f->atomsphericScatteringPassMat = {};
    f->atomsphericScatteringPass->_atomsphericScatteringPassMat = {};
    EXPECT_FALSE(Has(Frame(), "ExecuteCommandBuffer AtomsphericScatteringPass"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "_atomsphericScatteringPassMat not exist."));
}

TEST_F(VolumesTest, OcclusionLeavesAFlatWallAndDarkensAConcaveCorner) {
    Engine::Screen::SetResolution(64, 48);
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    data->color = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(64, 48, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
    data->depth = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(64, 48, Engine::GraphicsFormat::Depth24, 0), "CameraDepth");
    camera->SetClipPlanes(0.3f, 100);
    camera->GetTransform()->SetPositionAndRotation({0, 0, 0}, Engine::Quaternion::identity);
    AddWall({0, 0, 5}, Engine::Quaternion::identity);
    auto f = Occlusion();
    f->cameraColorTexture = data->color;
    Start({f});
    // Create() sets the names; the colour here is the texture itself.
    Frame();
    f->cameraColorTexture = data->color;
    Frame();
    const Engine::Color flat = data->color->Image().Read(32, 24);
    // Samples around a flat wall's normal lie on the camera's side of it, so nothing stored is
    // nearer than they are. The occlusion stays 1 and the composite returns the wall's 0.8.
    EXPECT_NEAR(flat.r, 0.8f, 2e-3f);

    // A second wall across the right half, turned towards the camera: the fold darkens.
    // Wholly in front of the camera: triangles with a vertex behind the eye are dropped.
    AddWall({2, 0, 5}, Engine::Quaternion::Euler(0, -90, 0), {9, 20, 1});
    Frame();
    float darkest = 1;
    // Searches a span of columns, because the darkest pixel's exact place depends on the
    // projection and the blur. The bound of 0.72 asks for at least a tenth less light.
    for (int32_t x = 30; x < 50; ++x) darkest = std::min(darkest, data->color->Image().Read(x, 24).r);
    EXPECT_LT(darkest, 0.8f * 0.9f);
    // Column 8 lies far from the fold and has to keep the plain wall colour, which shows that the
    // darkening is local.
    EXPECT_NEAR(data->color->Image().Read(8, 24).r, 0.8f, 2e-3f);
}

// The occlusion shades rows four pixels at a time: a row of any width, the tail too, gives each pixel what it
// gets shaded alone.
TEST(OcclusionProgramTest, RowsOfAnyWidthMatchPixelByPixel) {
    // 13 is not a multiple of four, and the widths 1 to 13 leave every possible tail: 5 gives a
    // group of four and one pixel, 7 gives four and three.
    constexpr int32_t kW = 13, kH = 7;
    auto depth = Engine::MakeObject<Engine::RenderTexture>(
        Engine::RenderTextureDesc(kW, kH, Engine::GraphicsFormat::R16F, 0), "Depth");
    depth->Create();
    // Depth 1 fills the six texels with x + y below 3, so some groups of four mix sky and surface.
    // Elsewhere the value runs from 0.9 to 0.94; x = 4, y = 2 gives 14 % 5 = 4 and so 0.94.
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            // Steps, slopes and a patch of sky.
            const float z = x + y < 3 ? 1.0f : 0.9f + 0.01f * static_cast<float>((x * 3 + y) % 5);
            depth->Image().Write(x, y, 0, {z, 0, 0, 0});
        }
    Engine::PropertySheet globals;
    globals.SetTexture(Engine::PropertyId::Of("_CameraDepthTexture"), depth);
    const Engine::Ref<Engine::Material> material = VolumeEffectShaders::CreateSSAOMaterial();
    material->SetFloat("_Radius", 0.5f);
    Engine::ShaderContext c;
    c.material = &material->Values();
    c.globals = &globals;
    c.view = Engine::Matrix4x4::LookAt({0, 2, 0}, {0, 1, 10}, {0, 1, 0});
    c.projection = Engine::Matrix4x4::Perspective(60, static_cast<float>(kW) / kH, 0.3f, 100);
    c.targetSize = {kW, kH};
    // Pass 0 is the occlusion; it reads the context's matrices and properties while binding, so
    // those are filled in first.
    const std::unique_ptr<Engine::FragmentProgram> program = material->GetShader()->Pass(0).Bind(c);
    ASSERT_TRUE(program);
    for (int32_t width = 1; width <= kW; ++width)
        for (int32_t y = 0; y < kH; ++y) {
            Engine::FragmentRow row;
            row.y = y;
            row.x1 = width;
            // The full target width, not the loop's: x1 alone shortens the row, so pixel x keeps
            // the same u at every width and can be compared with the single shading below.
            row.width = static_cast<float>(kW);
            row.v = (static_cast<float>(y) + 0.5f) / kH;
            Engine::Color out[kW];
            bool keep[kW] = {};
            program->ShadeRow(row, out, keep);
            for (int32_t x = 0; x < width; ++x) {
                Engine::FragmentInput in;
                in.x = x;
                in.y = y;
                in.uv = {(static_cast<float>(x) + 0.5f) / kW, row.v};
                Engine::Color alone;
                ASSERT_TRUE(program->Shade(in, alone));
                EXPECT_TRUE(keep[x]);
                // Exact equality is intended. Both paths run the same lane arithmetic, so a
                // pixel's result must not depend on its lane or on its neighbours in the group.
                EXPECT_EQ(out[x].r, alone.r) << width << " " << x << "," << y;
            }
        }
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
