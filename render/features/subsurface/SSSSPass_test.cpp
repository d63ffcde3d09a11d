/*
 * Drives SSSSPass against a small software camera target and checks both what it records and what
 * it draws. The fixture chooses the settings so that each kernel tap lands on a pixel centre,
 * which lets the image be compared with the kernel weights directly. The recording case switches
 * the device to Record and reads the trace, while the image case stays in Execute mode and reads
 * pixels back. Volume settings and device state are shared between cases, so the fixture restores
 * both after each one.
 */
#include "render/features/subsurface/SSSSPass.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/subsurface/SSSSRenderPassFeature.h"
#include "render/features/subsurface/SeparableKernel.h"
#include "render/features/subsurface/SeparableSubsurfaceScatterShader.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

constexpr int32_t kSize = 64;

// Common scene: a 64x64 camera colour target, post-processing on and a power above zero. Cases add
// the skin themselves through AddSkin, so a case can also run without it.
class SSSSPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Execute mode makes the draws write to the colour image; a case that only wants the trace
        // changes the mode afterwards.
        Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
        SeparableSubsurfaceScatterShader::Register();
        color = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(kSize, kSize, Engine::GraphicsFormat::RGBA16F, 0), "CameraColor");
        context.SetCameraTarget(color);
        // Identity view and projection: the skin quad, scaled by 2, covers the whole target.
        context.SetViewProjection(Engine::Matrix4x4::identity, Engine::Matrix4x4::identity);
        data.cameraData.postProcessEnabled = true;
        data.cameraData.cameraTargetDescriptor = color->Descriptor();
        // This is the stack's own component, so the overrides below are what the pass reads when
        // it executes.
        settings = Engine::VolumeManager::Stack().Get<SSSS>();
        // Taps 12.5 * 2 (k/5)^2 = k^2 pixels away: pixel centres, no filtering.
        settings->SSSSPower.Override(12.5f);
        settings->SubsurfaceColor.Override(Engine::Color(1, 0.6f, 0.3f, 1));
        settings->FalloffColor.Override(Engine::Color(1, 0.4f, 0.2f, 1));
    }
    void TearDown() override {
        // The overrides live in the shared stack and would otherwise carry over into the next
        // test.
        Engine::VolumeManager::Stack().ResetToDefaults();
        Engine::RenderDevice::Reset();
    }
    Engine::Ref<Engine::MeshRenderer> AddSkin() {
        auto o = Engine::SceneObject::Create(SSSSPass::kSkinObjectName);
        o->GetTransform()->SetLocalScale({2, 2, 1});
        auto r = o->AddComponent<Engine::MeshRenderer>();
        r->mesh = Engine::Mesh::Quad();
        return r;
    }
    int Executed() const {
        int n = 0;
        for (const auto& l : Engine::RenderDevice::Trace().Lines())
            n += l.rfind("ExecuteCommandBuffer", 0) == 0;
        return n;
    }

    Testing::TestPlayer player;
    Engine::RenderContext context;
    Engine::RenderingData data;
    Engine::Ref<Engine::RenderTexture> color;
    SSSS* settings = nullptr;
};

TEST_F(SSSSPassTest, RecordsTwoDrawsAroundTheIntermediateTarget) {
    Engine::RenderDevice::SetMode(Engine::RenderMode::Record);
    AddSkin();
    SSSSPass pass;
    pass.currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
    pass.Execute(context, data);
    const std::string text = Engine::RenderDevice::Trace().Text();
    // Expected trace fragments in the order they must appear: the x draw into the intermediate,
    // then the y draw back to the camera, then the release.
    const char* order[] = {"ExecuteCommandBuffer Render SSSS Effects", "GetTemporaryRT _SceneColor 64x64 depth=0 format=RGBA16F",
                           "SetGlobalTexture _MainTex camera", "SetRenderTarget _SceneColor depth=camera",
                           "DrawRenderer Ovix_skin material=Hidden/SeparableSubsurfaceScatter submesh=0 pass=0",
                           "SetGlobalFloat _RandomNumber", "SetGlobalTexture _MainTex _SceneColor",
                           "SetRenderTarget camera", "pass=1", "ReleaseTemporaryRT _SceneColor"};
    size_t at = 0;
    for (const char* o : order) {
        const size_t found = text.find(o, at);
        ASSERT_NE(found, std::string::npos) << o << "\n" << text;
        // The next search starts at this match, which enforces the order. No fragment is a prefix
        // of another, so one position cannot satisfy two entries.
        at = found;
    }
    // Eleven is also the number of taps the scattering program reads from "_Kernel".
    EXPECT_EQ(pass.kernel.size(), 11u);
    EXPECT_FLOAT_EQ(pass.SSSSMaterial->GetFloat("_SSSScale"), 12.5f);
    const float r = pass.SSSSMaterial->GetFloat("_RandomNumber");
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1000);
    // The same seed gives the same numbers.
    SSSSPass a, b;
    a.Seed(9);
    b.Seed(9);
    a.currentTarget = b.currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
    a.Execute(context, data);
    b.Execute(context, data);
    EXPECT_EQ(a.SSSSMaterial->GetFloat("_RandomNumber"), b.SSSSMaterial->GetFloat("_RandomNumber"));
    // Three passes have executed by now, and each must have returned its "_SceneColor".
    EXPECT_EQ(context.HeldTemporaryCount(), 0);
}

// Turns off one condition at a time while the others hold, so each check fails for its own reason.
TEST_F(SSSSPassTest, SkipsWithoutPowerSkinPostProcessingOrProgram) {
    AddSkin();
    SSSSPass pass;
    pass.currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
    settings->SSSSPower.Override(0);
    pass.Execute(context, data);
    EXPECT_EQ(Executed(), 0);
    settings->SSSSPower.Override(1);
    data.cameraData.postProcessEnabled = false;
    pass.Execute(context, data);
    EXPECT_EQ(Executed(), 0);
    data.cameraData.postProcessEnabled = true;
    Engine::Object::DestroyImmediate(Engine::SceneObject::Find(SSSSPass::kSkinObjectName));
    player.Step();
    // Drops the earlier trace lines, so the search below sees only the execution without a skin
    // object.
    Engine::RenderDevice::Trace().Clear();
    pass.Execute(context, data);
    EXPECT_EQ(Engine::RenderDevice::Trace().Text().find("DrawRenderer"), std::string::npos);

    Engine::Shader::ClearRegistry();
    SSSSPass missing;
    // One error comes from the constructor and one from each of the two Execute calls below, which
    // makes three.
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 1);
    missing.Execute(context, data);
    missing.Execute(context, data);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 3);
}

TEST_F(SSSSPassTest, ConstantSurvivesAndAnImpulseSpreadsAsTheKernel) {
    AddSkin();
    SSSSPass pass;
    pass.currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
    color->Image().Fill(Engine::Color(0.25f, 0.5f, 0.75f, 1));
    pass.Execute(context, data);
    // The grid includes x = 0 and y = 0, where the farthest tap reaches 25 pixels outside the
    // image. Since the weights of a channel sum to one, the constant must hold there too.
    for (int32_t y = 0; y < kSize; y += 7)
        for (int32_t x = 0; x < kSize; x += 5) {
            const Engine::Color c = color->Image().Read(x, y);
            EXPECT_NEAR(c.r, 0.25f, 1e-3);
            EXPECT_NEAR(c.b, 0.75f, 1e-3);
        }

    color->Image().Fill(Engine::Color(0, 0, 0, 1));
    // With a reach of 25 pixels both ways, the impulse spreads over x 7..57 and y 5..55 and stays
    // clear of the borders.
    const int32_t cx = 32, cy = 30;
    color->Image().Write(cx, cy, 0, Engine::Color(1, 1, 1, 1));
    pass.Execute(context, data);
    // Tap k sits k^2 pixels out (negative side in entries 1..5): weight of the pixel a columns away.
    auto weight = [&](int a, int ch) {
        // A pixel a columns to the right sees the impulse through the tap at -a. For a = 4 that is
        // the tap with w = -0.32, because -0.32 * 12.5 = -4.
        for (const auto& k : pass.kernel)
            if (std::lround(k.w * 12.5f) == -a) return ch == 0 ? k.x : (ch == 1 ? k.y : k.z);
        return 0.0f;
    };
    // 2 and 3 are not square distances, so no tap reaches the impulse from there and the expected
    // value is 0.
    for (int a : {0, 1, 4, 9, -1, -4, 2})
        for (int b : {0, 1, -9, 3}) {
            const Engine::Color c = color->Image().Read(cx + a, cy + b);
            // The x pass leaves weight(a) on the impulse's row and the y pass multiplies it by
            // weight(b), hence the product.
            EXPECT_NEAR(c.r, weight(a, 0) * weight(b, 0), 2e-3) << a << "," << b;
            EXPECT_NEAR(c.b, weight(a, 2) * weight(b, 2), 2e-3) << a << "," << b;
        }
}

TEST_F(SSSSPassTest, FeatureCreatesItsPassOnlyWithARenderer) {
    SSSSRenderPassFeature feature;
    feature.CreatePasses();
    EXPECT_FALSE(feature.SSSSRenderPass);
    EXPECT_EQ(feature.m_ProfilerTagString, "SSSSRenderFeature");
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
