/*
 * Renders small frames through a minimal pipeline in execute mode and judges the sky feature by
 * its pixels, trace and log. The fixture wires one feature into a test renderer that draws opaques
 * first, and a test then registers the record, places camera and sun, and calls Frame. Frame
 * clears the trace before stepping the player, so Traced speaks of the latest frame alone. One
 * test also calls the shader functions directly, using the tables and globals that the frame
 * before it left on the device.
 */
#include "render/features/sky/SkyAtmosphereRendererFeature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/sky/SkyAtmosphereKernels.h"
#include "render/features/sky/SkyAtmosphereShader.h"
#include "testing/TestPlayer.h"

namespace Travok::Zell::Runtime {
namespace {

using DWEX::Rendering::Zell::ZRenderer;
using DWEX::Rendering::Zell::ZRendererData;
using DWEX::Rendering::Zell::ZRenderSettingsManager;
using Engine::Vector3;

// The trace check for the temporary colour copy spells this size out as 48x32, so the two must
// change together.
constexpr int32_t kWidth = 48, kHeight = 32;

// Clears, draws the opaque renderers with the unlit tag and leaves depth in the renderer's depth texture.
class OpaquePass : public Engine::RenderPass {
public:
    OpaquePass() : Engine::RenderPass("Opaques") { renderPassEvent = Engine::RenderPassEvent::BeforeRenderingOpaques; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& rd) override {
        // The clear runs in its own buffer before the draw, or it would wipe the geometry. The
        // colour's parts are powers of two, which half floats hold exactly, so a test can compare
        // an untouched pixel with EXPECT_EQ.
        Engine::CommandBuffer cmd("Opaques");
        cmd.ClearRenderTarget(true, true, Engine::Color(0.5f, 0.25f, 0.125f, 1));
        context.ExecuteCommandBuffer(cmd);
        context.DrawRenderers(rd.cullResults,
                              Engine::DrawingSettings({Engine::PropertyId::Of(Engine::PassTags::Unlit)},
                                                      Engine::SortingCriteria::CommonOpaque),
                              Engine::FilteringSettings::Opaque());
    }
};

class SkyTestRenderer : public ZRenderer {
public:
    SkyTestRenderer(ZRendererData& d, Engine::Ref<Engine::RenderTexture> color, Engine::Ref<Engine::RenderTexture> depth)
        : ZRenderer(d), m_Color(std::move(color)), m_Depth(std::move(depth)) {
        // Feature passes take the kernels and material that the feature holds at this moment, so a
        // test has to assign them before the renderer is made.
        CreateFeaturePasses();
    }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        // Has to come before EnqueueFeatures: the sky feature asks the renderer for its colour
        // target while enqueuing.
        ConfigureCameraTarget(m_Color, m_Depth);
        Engine::RenderDevice::Globals().SetTexture(Engine::PropertyId::Of("_CameraDepthTexture"), m_Depth);
        // Enqueued by address, so the pass is a member that outlives the frame, not a local.
        EnqueuePass(&m_Opaque);
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }

private:
    Engine::Ref<Engine::RenderTexture> m_Color, m_Depth;
    OpaquePass m_Opaque;
};

class SkyTestRendererData : public ZRendererData {
public:
    Engine::Ref<Engine::RenderTexture> color, depth;
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        auto r = std::make_unique<SkyTestRenderer>(*this, color, depth);
        // A plain pointer to a renderer that the caller owns. It is null until the first renderer
        // is made and valid only while that renderer lives.
        last = r.get();
        return r;
    }
    SkyTestRenderer* last = nullptr;
};

class SkyFeatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pictures need kernels and draws that really run, not just a recorded trace.
        Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
        Engine::Screen::SetResolution(kWidth, kHeight);
        data = Engine::MakeObject<SkyTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<DWEX::Rendering::Zell::ZGlobalRenderSettingsData>();
        data->color = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(kWidth, kHeight, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
        data->depth = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(kWidth, kHeight, Engine::GraphicsFormat::Depth24, 0), "CameraDepth");
        feature = Engine::MakeObject<SkyAtmosphereRendererFeature>();
        feature->skyAtmospherePrecomputeLutCS = SkyAtmosphereKernels::Create();
        feature->skyAtmosphereRenderMaterial = SkyAtmosphereShader::CreateMaterial();
        data->rendererFeatures = {feature};
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
        // Records may be registered before the first frame makes the renderer.
        ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
        auto cameraObject = Engine::SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->SetClipPlanes(0.3f, 30000);
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        auto lightObject = Engine::SceneObject::Create("Sun");
        sun = lightObject->AddComponent<Engine::Light>();
        sun->intensity = 1;
        record = std::make_shared<SkyAtmosphereRenderSettingsData>();
        // A coarse view march keeps each frame's tables cheap; the pictures only compare colours.
        record->scatteringLuminanceSampleCount = 8;
    }
    // The pipeline asset is static state, so it is dropped here to keep this test's renderer and
    // feature out of the next one.
    void TearDown() override { Engine::RenderPipeline::SetAsset({}); }

    void Look(Vector3 position, Vector3 forward) {
        camera->GetTransform()->SetPositionAndRotation(position, Engine::Quaternion::LookRotation(forward.Normalized()));
    }
    // The sun at an elevation (degrees) towards +z.
    void SunAt(float elevationDeg) {
        // The light's forward axis is the way the light travels, so it points away from the sun.
        // At 30 degrees it is (0, -0.5, -0.866), for a sun standing at (0, 0.5, 0.866).
        const float e = elevationDeg * kPi / 180;
        sun->GetTransform()->SetRotation(Engine::Quaternion::LookRotation({0, -std::sin(e), -std::cos(e)}));
    }
    void Frame() {
        Engine::RenderDevice::Trace().Clear();
        player.Step();
    }
    Engine::Color Pixel(int32_t x, int32_t y) const { return data->color->Image().Read(x, y); }
    // Four floats per texel, so 48 * 32 * 4 = 6144 values. An image without texels gives an empty
    // vector, and two empty pictures would compare equal, which is why the first test asserts that
    // there is something to compare.
    std::vector<float> Pixels() const {
        const float* t = data->color->Image().Texels();
        return t ? std::vector<float>(t, t + data->color->Image().TexelCount() * 4) : std::vector<float>();
    }
    bool Traced(const std::string& text) const {
        for (const auto& l : Engine::RenderDevice::Trace().Lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    void AddGround(Engine::Color c) {
        Engine::ShaderPass pass;
        pass.name = "Unlit";
        pass.lightMode = Engine::PassTags::Unlit;
        pass.cull = Engine::CullMode::Off;
        // Writes the material colour with no lighting, so a change in a ground pixel comes from
        // the sky pass.
        pass.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext& ctx, Engine::Color& out) {
            out = ctx.GetColor(Engine::PropertyId::Of("_Color"));
            return true;
        };
        auto material = Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/SkyUnlit", {pass}));
        material->SetColor("_Color", c);
        auto o = Engine::SceneObject::Create("Ground");
        // Wholly in front of the camera: triangles with a vertex behind the eye are dropped.
        o->GetTransform()->SetPositionAndRotation({0, 0, 10100}, Engine::Quaternion::Euler(90, 0, 0));
        // For a unit quad centred on its origin this puts the near edge at z = 10100 - 10000 = 100
        // and the far edge at 20100, inside the far clip plane of 30000.
        o->GetTransform()->SetLocalScale({20000, 20000, 1});
        auto renderer = o->AddComponent<Engine::MeshRenderer>();
        renderer->mesh = Engine::Mesh::Quad();
        renderer->SetMaterial(material);
    }

    // Declared first and so destroyed last, after the references below have been let go.
    Testing::TestPlayer player;
    Engine::Ref<SkyTestRendererData> data;
    Engine::Ref<SkyAtmosphereRendererFeature> feature;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Light> sun;
    std::shared_ptr<SkyAtmosphereRenderSettingsData> record;
};

TEST_F(SkyFeatureTest, WithoutARecordNothingIsEnqueuedAndThePictureIsUnchanged) {
    Look({0, 2, 0}, {0, 0, 1});
    SunAt(30);
    Frame();
    EXPECT_FALSE(Traced("SkyAtmosphere"));
    // Taken with the feature active but no record registered. Switching the feature off must give
    // the same picture to the last bit, so a feature without a record costs nothing visible.
    const std::vector<float> with = Pixels();
    ASSERT_FALSE(with.empty());
    feature->m_Active = false;
    Frame();
    EXPECT_EQ(Pixels(), with);
    EXPECT_EQ(Pixel(3, 3), Engine::Color(0.5f, 0.25f, 0.125f, 1));

    // Registered, the sky is drawn after the tables; removed, it is gone from the next frame.
    feature->m_Active = true;
    ZRenderSettingsManager::Get().AddData(record);
    Frame();
    EXPECT_TRUE(Traced("BeginPass SkyAtmospherePrecomputeLutPass event=0"));
    EXPECT_TRUE(Traced("BeginPass SkyAtmosphereRenderPass event=550"));
    EXPECT_TRUE(Traced("ExecuteCommandBuffer Sky Atmosphere Render Pass"));
    EXPECT_TRUE(Traced("GetTemporaryRT TemporyColorTextureSRV 48x32"));
    EXPECT_NE(Pixels(), with);
    EXPECT_FLOAT_EQ(feature->skyAtmosphereRenderMaterial->GetFloat(SkyAtmosphereRenderPass::kHeightFalloffName), 0.001f);
    EXPECT_FLOAT_EQ(feature->skyAtmosphereRenderMaterial->GetFloat(SkyAtmosphereRenderPass::kDepthFalloffName), 0.001f);
    // The tables may still exist at this point; it is the failed record lookup that keeps both
    // passes out of the queue.
    ZRenderSettingsManager::Get().RemoveData(record);
    Frame();
    EXPECT_FALSE(Traced("SkyAtmosphere"));
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 0);
}

TEST_F(SkyFeatureTest, ZenithIsBlueAndTheHorizonReddensAtLowSun) {
    ZRenderSettingsManager::Get().AddData(record);
    SunAt(60);
    // The small z keeps the view from being exactly parallel to the up axis, where a look rotation
    // has no defined roll.
    Look({0, 2, 0}, {0, 1, 0.001f});
    Frame();
    const Engine::Color zenith = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(zenith.b, zenith.r);
    EXPECT_GT(zenith.b, 0);
    EXPECT_TRUE(std::isfinite(zenith.r) && std::isfinite(zenith.g) && std::isfinite(zenith.b));

    // Towards the sun, a little above the horizon.
    Look({0, 2, 0}, {0, 0, 1});
    // Rows count upwards and a level view puts the horizon at the middle row, 16, so row 18 lies
    // just above it. The sampled column is 24 - 6 = 18, to one side of the sun's azimuth.
    const int32_t row = kHeight / 2 + 2;
    Frame();
    const Engine::Color high = Pixel(kWidth / 2 - 6, row);
    SunAt(3);
    Frame();
    const Engine::Color low = Pixel(kWidth / 2 - 6, row);
    // Both blues are divisors below, so a black pixel has to stop the test here.
    ASSERT_GT(high.b, 0);
    ASSERT_GT(low.b, 0);
    // Compares the ratio of red to blue, not brightness, because a low sun also changes how bright
    // the sky is.
    EXPECT_GT(low.r / low.b, high.r / high.b);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 0);
}

TEST_F(SkyFeatureTest, GeometryMovesTowardsTheSkyWithDistance) {
    // No blue of its own: all the blue is haze.
    const Engine::Color ground(0.5f, 0.4f, 0.0f, 1);
    AddGround(ground);
    ZRenderSettingsManager::Get().AddData(record);
    SunAt(30);
    // The central ray meets the ground about 200 / 0.36 = 556 units ahead, well past its near
    // edge, and lower rows look at nearer ground.
    Look({0, 200, 0}, {0, -0.36f, 1});
    Frame();
    // Up the centre column the ground lies further away: the haze only grows.
    const int32_t x = kWidth / 2;
    // Below any possible haze, so the first row passes and sets the starting value.
    float before = -1;
    int groundRows = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        // Depth near 1 means that no geometry was drawn, so the first such pixel ends the ground
        // part of the column.
        if (data->depth->Image().Read(x, y).r >= 0.999999f) break;
        const Engine::Color c = Pixel(x, y);
        const float haze = c.b - ground.b;
        EXPECT_GE(haze, before) << y;
        before = haze;
        ++groundRows;
    }
    // Without a minimum number of rows, a camera that hardly sees the ground would leave the
    // ordering above almost untested.
    EXPECT_GT(groundRows, 5);
    EXPECT_GT(before, 0.0f);

    // At distance 0 a pixel keeps its colour; far away it comes nearer the sky's colour than it was.
    SkyInputs in;
    // Gives AtmosphereParameters::Read the scalar, vector and keyword access it expects, backed by
    // the device globals that the frame has just set.
    struct Globals {
        float scalar(int32_t id) const { return Engine::RenderDevice::Globals().GetFloat(id); }
        Engine::Vector4 vector(int32_t id) const { return Engine::RenderDevice::Globals().GetVector(id); }
        bool keyword(const char*) const { return false; }
    };
    in.atmosphere = AtmosphereParameters::Read(Globals{});
    const auto image = [](int32_t id) {
        return Engine::ImageOf(Engine::RenderDevice::Globals().GetTexture(id).Get());
    };
    in.transmittance = image(SkyIds::TransmittanceLutSRV());
    in.rayleigh = image(SkyIds::ScatteringLuminanceRayleighLutSRV());
    in.mie = image(SkyIds::ScatteringLuminanceMieLutSRV());
    ASSERT_TRUE(in.transmittance && in.rayleigh && in.mie);
    in.sunIlluminance = Spectrum(1);
    // Points towards the sun and matches SunAt(30): sin 30 = 0.5 and cos 30 = 0.866.
    in.sunDirection = Vector3(0, 0.5f, 0.866f);
    const Vector3 eye(0, 2, 0);
    EXPECT_EQ(SkyAtmosphereShader::AerialPerspective(in, eye, eye, ground, false), ground);
    const Vector3 dir = Vector3(0.3f, 0, 1).Normalized();
    const Spectrum sky = SkyAtmosphereShader::SkyLuminance(in, eye, dir);
    // Sum of the channel differences, used as one number for how far a colour is from the sky's.
    const auto fromSky = [&](Engine::Color c) {
        return std::fabs(c.r - sky.r) + std::fabs(c.g - sky.g) + std::fabs(c.b - sky.b);
    };
    // Each step is compared with the one before, so the distances in the list must stay in rising
    // order. The ground has no blue, so c.b is the haze itself.
    float haze = 0, gap = fromSky(ground);
    for (const float distance : {10.0f, 100.0f, 1000.0f, 5000.0f, 20000.0f}) {
        const Engine::Color c = SkyAtmosphereShader::AerialPerspective(in, eye, eye + dir * distance, ground, false);
        EXPECT_GT(c.b, haze) << distance;
        EXPECT_LT(fromSky(c), gap) << distance;
        haze = c.b;
        gap = fromSky(c);
    }
    // A shadowed point keeps its attenuated colour but gets no sun term.
    const Engine::Color lit = SkyAtmosphereShader::AerialPerspective(in, eye, eye + dir * 5000, ground, false);
    const Engine::Color dark = SkyAtmosphereShader::AerialPerspective(in, eye, eye + dir * 5000, ground, true);
    EXPECT_LT(dark.b, lit.b);
    // The ground's blue is 0, so a shadowed point may not gain any blue at all.
    EXPECT_LE(dark.b, ground.b);
}

TEST_F(SkyFeatureTest, MaterialWithoutTheSkyPassLogsEveryFrameWhileTablesAreComputed) {
    Engine::ShaderPass other;
    other.name = "Other";
    other.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext&, Engine::Color&) { return true; };
    // The render pass looks its shader pass up when it is constructed, so the swap comes before
    // the first Frame, and a fresh asset is set to go with it.
    feature->skyAtmosphereRenderMaterial =
        Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/NotSky", {other}));
    Engine::RenderPipeline::SetAsset({});
    auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
    asset->m_RendererDataList.push_back(data);
    Engine::RenderPipeline::SetAsset(asset);
    ZRenderSettingsManager::Get().AddData(record);
    Look({0, 2, 0}, {0, 0, 1});
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_TRUE(Traced("kernel=RenderSingleScatteringLuminanceLutCS (64, 32, 8)"));
        // Execute returns before it takes a command buffer, so the buffer's name never appears.
        // The pass's own name is written without spaces and does not match this text.
        EXPECT_FALSE(Traced("Sky Atmosphere Render Pass"));
    }
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 2);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "sky atmosphere render pass not exist in shader."));
    EXPECT_EQ(feature->m_SkyAtmosphereRenderPass->m_SkyAtmosphereRenderPassIndex, -1);

    // The index is still -1, but the material is checked first, so the other message is logged.
    feature->m_SkyAtmosphereRenderPass->m_SkyAtmosphereRenderMaterial = {};
    Frame();
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "m_SkyAtmosphereRenderMaterial not exist."));
}

TEST_F(SkyFeatureTest, DisablePassesWithAnyTagRebuildsTheTablesAndKeepsTheSky) {
    ZRenderSettingsManager::Get().AddData(record);
    SunAt(40);
    Look({0, 2, 0}, {0, 0.3f, 1});
    Frame();
    const std::vector<float> first = Pixels();
    ASSERT_NE(data->last, nullptr);
    // Kept so that the old table stays alive: its address cannot be reused, and its release can be
    // checked at the end.
    const Engine::Ref<Engine::RenderTexture> old = feature->m_SkyAtmospherePrecomputeLutPass->transmittanceLut();
    // The tag is ignored, so the pass's own name, an unrelated one and an empty one must all
    // behave alike.
    for (const char* tag : {"SkyAtmospherePrecomputeLutPass", "SomethingElse", ""}) {
        data->last->DisablePasses(tag, true);
        EXPECT_FALSE(feature->m_SkyAtmospherePrecomputeLutPass->isResourceCreated()) << tag;
        Frame();
        EXPECT_TRUE(Traced("ExecuteCommandBuffer Sky Atmosphere Render Pass")) << tag;
        // Tables rebuilt from an unchanged record must reproduce the picture exactly, so no
        // tolerance is used.
        EXPECT_EQ(Pixels(), first) << tag;
    }
    EXPECT_NE(feature->m_SkyAtmospherePrecomputeLutPass->transmittanceLut().Get(), old.Get());
    EXPECT_FALSE(old->IsCreated());
}

}  // namespace
}  // namespace Travok::Zell::Runtime
