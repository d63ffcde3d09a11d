/*
 * Runs the forward renderer for whole frames through a test player and checks which passes begin,
 * by reading the device's trace. The fixture builds a one-camera, one-cube scene with its own
 * pipeline asset; Frame steps the player once and returns the names of the passes that began. Each
 * test changes one condition at a time between frames, so the steps inside a test depend on the
 * ones before them.
 */
#include "render/features/forward/ZForwardPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/Volume.h"
#include "render/features/forward/ZForwardRenderer.h"
#include "render/features/forward/ZForwardShaders.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

using V = std::vector<std::string>;

// Stand-ins for the post-processing components the renderer looks up by name; active while the flag is set.
bool g_SsrOn = false, g_FogOn = false;
class TestSsr : public Engine::VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(TestSsr, "ZSSR")
    bool IsActive() const override { return g_SsrOn; }
};
class TestFog : public Engine::VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(TestFog, "ZHeightFog")
    bool IsActive() const override { return g_FogOn; }
};

class ZForwardPassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(32, 32);
        // Must come before the cube's material below, which looks the blit shader up by name with
        // Shader::Find.
        ZForwardShaders::RegisterDefaults();
        data = Engine::MakeObject<ZForwardRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList = {data};
        Engine::RenderPipeline::SetAsset(asset);
        auto o = Engine::SceneObject::Create("Main");
        // Ten units back on z from the cube, which is left at its default position.
        o->GetTransform()->SetPosition({0, 0, -10});
        camera = o->AddComponent<Engine::Camera>();
        extra = o->AddComponent<Engine::AdditionalCameraData>();
        auto cube = Engine::SceneObject::Create("Cube");
        auto mr = cube->AddComponent<Engine::MeshRenderer>();
        mr->mesh = Engine::Mesh::Cube();
        mr->SetMaterial(Engine::MakeObject<Engine::Material>(Engine::Shader::Find(ZForwardShaders::kBlit)));
    }
    void TearDown() override {
        // The asset and the two flags are global, so they are put back here; a flag left on would
        // add passes to the next test's frames.
        Engine::RenderPipeline::SetAsset({});
        g_SsrOn = g_FogOn = false;
    }
    V Frame() {
        // Clearing first limits the trace to this one step, so a test may also search Trace()
        // after Frame() returns.
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        V out;
        // Keeps the lines that start with the ten characters "BeginPass " and cuts the name out up
        // to " event=". For "BeginPass ZNormalPass event=..." the marker is found at 21, so 11
        // characters from position 10 give "ZNormalPass".
        for (const std::string& l : Engine::RenderDevice::Trace().Lines())
            if (l.rfind("BeginPass ", 0) == 0) out.push_back(l.substr(10, l.find(" event=") - 10));
        return out;
    }
    static bool Has(const V& v, const char* s) { return std::find(v.begin(), v.end(), s) != v.end(); }

    Testing::TestPlayer player;
    Engine::Ref<ZForwardRendererData> data;
    Engine::Ref<Engine::RenderPipelineAsset> asset;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::AdditionalCameraData> extra;
};

TEST_F(ZForwardPassesTest, AdditionalLightShadowsOnlyForAShadowedSpotLight) {
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    auto lo = Engine::SceneObject::Create("Spot");
    // Five units above the cube and turned to point straight down: at that distance the 60 degree
    // cone has a radius of about 2.9, and the range of 20 reaches well past the cube.
    lo->GetTransform()->SetPosition({0, 5, 0});
    lo->GetTransform()->SetRotation(Engine::Quaternion::Euler(90, 0, 0));
    auto spot = lo->AddComponent<Engine::Light>();
    spot->type = Engine::LightType::Spot;
    spot->range = 20;
    spot->spotAngle = 60;
    EXPECT_FALSE(Has(Frame(), "ZAdditionalLightsShadowCasterPass")) << "a spot light without shadows";
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled(ZAdditionalLightsShadowCasterPass::kKeyword));

    spot->shadows = Engine::LightShadows::Hard;
    Engine::PixelImage atlas;
    // The hook keeps the image of the shadow pass's written target, because the test has no other
    // hold on the atlas once the frame is over.
    Engine::RenderPipeline::PassHook() = [&](const Engine::PassHookInfo& info) {
        if (info.pass == nullptr || info.pass->Name() != "ZAdditionalLightsShadowCasterPass") return;
        for (const auto& [name, texture] : *info.writtenTargets)
            atlas = texture->Image();
    };
    EXPECT_TRUE(Has(Frame(), "ZAdditionalLightsShadowCasterPass"));
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled(ZAdditionalLightsShadowCasterPass::kKeyword));
    // An ASSERT, so the loop below does not run on an image that was never captured.
    ASSERT_EQ(atlas.Width(), ZAdditionalLightsShadowCasterPass::kAtlasSize);
    int32_t covered = 0;
    // Looks at one texel in sixteen. A red value under 1 counts as a place where the cube left a
    // depth nearer than the far value.
    for (int32_t y = 0; y < atlas.Height(); y += 4)
        for (int32_t x = 0; x < atlas.Width(); x += 4)
            if (atlas.Read(x, y).r < 1) ++covered;
    EXPECT_GT(covered, 0) << "the cube below the spot light";

    // Shadows stay Hard, so the light type is the only thing that changed since the frame that did
    // run the pass.
    spot->type = Engine::LightType::Point;
    EXPECT_FALSE(Has(Frame(), "ZAdditionalLightsShadowCasterPass")) << "point lights cast no shadows here";
}

TEST_F(ZForwardPassesTest, NormalsFogAndTransparentSettingsFollowTheirConditions) {
    // Looking the name up first leaves a component that is already registered under it untouched.
    if (Engine::VolumeComponentRegistry::Find("ZSSR") == nullptr)
        Engine::VolumeComponentRegistry::Register<TestSsr>("ZSSR", "Test/SSR");
    if (Engine::VolumeComponentRegistry::Find("ZHeightFog") == nullptr)
        Engine::VolumeComponentRegistry::Register<TestFog>("ZHeightFog", "Test/Height Fog");
    // The flags only steer the test's own classes, so the test cannot run when other types own
    // these names.
    if (Engine::VolumeComponentRegistry::Find("ZSSR")->type != std::type_index(typeid(TestSsr)) ||
        Engine::VolumeComponentRegistry::Find("ZHeightFog")->type != std::type_index(typeid(TestFog)))
        GTEST_SKIP() << "the project's own components are registered";

    EXPECT_FALSE(Has(Frame(), "ZNormalPass"));
    g_SsrOn = true;
    EXPECT_TRUE(Has(Frame(), "ZNormalPass"));
    // The 32x32 size follows the resolution set in SetUp, and the trace still holds the frame of
    // the line above.
    EXPECT_NE(
        Engine::RenderDevice::Trace().Text().find("GetTemporaryRT _CameraNormalTexture 32x32 depth=24 format=RGBA8"),
        std::string::npos);
    g_FogOn = true;
    EXPECT_FALSE(Has(Frame(), "ZSetupVertexFogPass")) << "vertex fog needs post-processing";
    extra->renderPostProcessing = true;
    EXPECT_TRUE(Has(Frame(), "ZSetupVertexFogPass"));
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled(ZSetupVertexFogPass::kKeyword)) << "only during the frame";

    EXPECT_FALSE(Has(Frame(), "ZTransparentSettingsPass"));
    // The renderer copies this flag in its constructor, so a change to the asset alone does not
    // reach a renderer that already exists.
    data->m_ShadowTransparentReceive = false;
    data->SetDirty();
    EXPECT_TRUE(Has(Frame(), "ZTransparentSettingsPass"));
    // Fetched only after a frame has run with the changed asset, so the name is switched off on
    // the renderer now in use. Setup then sees IsSwitchedOff and leaves the pass out, although the
    // asset still asks for it.
    dynamic_cast<ZRenderer*>(Engine::RenderPipeline::GetRenderer(camera.Get()))
        ->DisablePasses("ZTransparentSettingsPass", true);
    EXPECT_FALSE(Has(Frame(), "ZTransparentSettingsPass")) << "not needed while disabled";
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
