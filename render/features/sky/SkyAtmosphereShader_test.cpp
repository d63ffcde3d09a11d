/*
 * Runs the registered sky fragment for a single pixel and compares it with the sky rule called
 * directly, then checks haze and shadow on geometry. The fixture first executes the precompute
 * pass so that real tables exist, then binds 1x1 colour, depth and shadow textures as globals
 * under the names the shader reads. Shade writes a depth, assembles a context and calls the pass's
 * fragment function without a draw. The test's steps build on each other, since the keyword and
 * cascade sphere they set stay in the device globals until teardown.
 */
#include "render/features/sky/SkyAtmosphereShader.h"

#include <gtest/gtest.h>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/RenderTexture.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/sky/SkyAtmosphereKernels.h"
#include "render/features/sky/SkyAtmospherePrecomputeLutPass.h"

namespace Travok::Zell::Runtime {
namespace {

using Engine::Vector3;

// One pixel of the sky program, with real tables, a real colour copy, depth and shadow map.
class SkyProgramTest : public ::testing::Test {
protected:
    // The order matters: the device is reset and put in Execute mode before the pass runs, and
    // globals are set after the reset so that they survive it.
    void SetUp() override {
        Engine::RenderDevice::Reset();
        Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
        SkyAtmosphereRenderSettingsData record;
        record.scatteringLuminanceSampleCount = 4;
        pass.Setup(record);
        Engine::RenderContext context;
        Engine::RenderingData data;
        pass.Execute(context, data);
        auto& g = Engine::RenderDevice::Globals();
        g.SetVector(Engine::PropertyId::Of("_MainLightPosition"), {0, 0.5f, 0.866f, 0});
        g.SetColor(Engine::PropertyId::Of("_MainLightColor"), Engine::Color(1, 1, 1, 1));
        copy = Make(Engine::GraphicsFormat::RGBA16F, "TemporyColorTextureSRV");
        copy->Image().Write(0, 0, 0, color);
        depth = Make(Engine::GraphicsFormat::Depth24, "_CameraDepthTexture");
        shadow = Make(Engine::GraphicsFormat::Depth16, "_MainLightShadowmapTexture");
        // A stored depth of 0 makes the texel an occluder for anything deeper than the 0.002
        // margin, so the fixed depth of 0.5 is in shadow once the map is used.
        shadow->Image().Write(0, 0, 0, Engine::Color(0, 0, 0, 0));
        // Every point lands in the middle of the map, at depth 0.5: behind the stored 0.
        const Engine::Matrix4x4 toShadow = Engine::Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) *
                                           Engine::Matrix4x4::Scale({0, 0, 0});
        // Passing an array, even of one matrix, sends the shader through its cascade selection.
        // With no spheres set it falls back to element 0.
        g.SetMatrixArray(Engine::PropertyId::Of("_MainLightWorldToShadow"), std::vector<Engine::Matrix4x4>{toShadow});
        material = SkyAtmosphereShader::CreateMaterial();
        material->SetFloat(SkyAtmosphereShader::kHeightFalloffName, 0.001f);
        material->SetFloat(SkyAtmosphereShader::kDepthFalloffName, 0.001f);
        camera = Engine::Matrix4x4::TRS({0, 2, 0}, Engine::Quaternion::identity, Vector3::one);
        // The z flip makes the camera look along +z in the world while view space looks along -z.
        // That is why Shade projects -distance and the expected sky uses the direction (0, 0, 1).
        view = Engine::Matrix4x4::Scale({1, 1, -1}) * camera.Inverse();
        projection = Engine::Matrix4x4::DeviceProjection(Engine::Matrix4x4::Perspective(60, 1, 0.3f, 30000));
    }
    void TearDown() override { Engine::RenderDevice::Reset(); }

    // The texture is bound globally under the same name the shader looks up, so a typo in the name
    // would leave the shader without its input.
    Engine::Ref<Engine::RenderTexture> Make(Engine::GraphicsFormat f, const char* name) {
        auto t = Engine::MakeObject<Engine::RenderTexture>(Engine::RenderTextureDesc(1, 1, f, 0), name);
        t->Create();
        t->Image().TexelsForWrite();
        Engine::RenderDevice::Globals().SetTexture(Engine::PropertyId::Of(name), t);
        return t;
    }
    // The centre pixel with geometry at a distance straight ahead (0: the far plane).
    Engine::Color Shade(float distance) {
        // Projects a point on the view axis and divides z by w, which gives the depth a rasteriser
        // would store. At 3000 the result is close to 1 but still under the shader's 0.999999
        // limit, so it is treated as geometry.
        const float d = distance > 0 ? (projection * Engine::Vector4(0, 0, -distance, 1)).z /
                                           (projection * Engine::Vector4(0, 0, -distance, 1)).w
                                     : 1.0f;
        depth->Image().Write(0, 0, 0, Engine::Color(d, 0, 0, 0));
        // The context holds pointers to the live material and device state, so a keyword or vector
        // changed between two calls takes effect in the next one.
        Engine::ShaderContext ctx;
        ctx.material = &material->Values();
        ctx.globals = &Engine::RenderDevice::Globals();
        ctx.localKeywords = &material->Keywords();
        ctx.globalKeywords = &Engine::RenderDevice::GlobalKeywords();
        ctx.view = view;
        ctx.projection = projection;
        Engine::FragmentInput in;
        in.uv = {0.5f, 0.5f};
        const Engine::ShaderPass& p = material->GetShader()->Pass(material->FindPass(SkyAtmosphereShader::kPassName));
        Engine::Color out;
        EXPECT_TRUE(p.fragment(in, ctx, out));
        return out;
    }

    SkyAtmospherePrecomputeLutPass pass{SkyAtmosphereKernels::Create()};
    const Engine::Color color{0.25f, 0.5f, 0.125f, 1};
    Engine::Ref<Engine::RenderTexture> copy, depth, shadow;
    Engine::Ref<Engine::Material> material;
    Engine::Matrix4x4 camera, view, projection;
};

TEST_F(SkyProgramTest, FarPlaneGetsTheSkyAndGeometryItsHaze) {
    const Engine::Color sky = Shade(0);
    // Computes the reference from the same tables and globals but without the fragment function,
    // so a mismatch points at input gathering or ray reconstruction rather than at the sky rule.
    const Spectrum expected = [&] {
        SkyInputs in;
        struct Globals {
            float scalar(int32_t id) const { return Engine::RenderDevice::Globals().GetFloat(id); }
            Engine::Vector4 vector(int32_t id) const { return Engine::RenderDevice::Globals().GetVector(id); }
            bool keyword(const char*) const { return false; }
        };
        in.atmosphere = AtmosphereParameters::Read(Globals{});
        in.transmittance = &pass.transmittanceLut()->Image();
        in.rayleigh = &pass.rayleighLut()->Image();
        in.mie = &pass.mieLut()->Image();
        in.sunIlluminance = Spectrum(1);
        in.sunDirection = Vector3(0, 0.5f, 0.866f).Normalized();
        return SkyAtmosphereShader::SkyLuminance(in, {0, 2, 0}, {0, 0, 1});
    }();
    EXPECT_NEAR(sky.b, expected.b, 1e-6f);
    EXPECT_GT(sky.b, 0.0f);
    // The alpha comes from the colour copy, which was written with 1.
    EXPECT_EQ(sky.a, 1.0f);

    // Without a rendered shadow map this frame the map is ignored.
    const Engine::Color lit = Shade(3000);
    EXPECT_NE(lit, color);
    Engine::RenderDevice::EnableKeyword("_SUPPORT_SHADOWMAP_FORMAT");
    const Engine::Color shadowed = Shade(3000);
    // The sun term is gone; the colour is only attenuated.
    EXPECT_LT(shadowed.b, lit.b);
    // Without the sun term the result is the colour times a transmittance that is clamped to at
    // most 1, so no channel can rise above the source.
    EXPECT_LE(shadowed.r, color.r);
    EXPECT_LE(shadowed.b, color.b);
    EXPECT_GT(shadowed.g, 0.0f);
    // A sphere set for the cascade that leaves the point out: beyond every cascade, so lit again.
    Engine::RenderDevice::Globals().SetVector(Engine::PropertyId::Of("_CascadeShadowSplitSpheres0"), {0, 0, 0, 10});
    // The point is near (0, 2, 3000), so its squared distance of about 9,000,000 far exceeds 100,
    // the radius squared. Exact equality is expected because both lit calls run the same
    // arithmetic on the same inputs.
    EXPECT_EQ(Shade(3000), lit);
}

}  // namespace
}  // namespace Travok::Zell::Runtime
