/*
 * Drives whole frames of a small scene, one directional light over one cube, and checks what the
 * main light's shadow pass leaves behind: the depth image, the global shader constants and
 * keywords, and the pass's own slice data. The fixture builds the scene in SetUp, and a hook on
 * the pipeline copies the shadow map out when the pass has written it. A test changes the camera,
 * light or asset first, then calls Rendered() to step one frame, and only then reads Pass(), the
 * keywords or the map, since these describe the last frame stepped.
 */
#include "render/features/forward/ZMainLightShadowCasterPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/forward/ZForwardRenderer.h"
#include "render/features/forward/ZForwardShaders.h"
#include "render/features/forward/ZShadowUtils.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// A light looking straight down over a unit cube, the locator of the camera's custom shadow box.
class ZMainLightShadowTest : public ::testing::Test {
protected:
    // The hook, the keywords and the asset live in the engine, not in the fixture, so the tests
    // share them through global state. The screen is 32 by 32 while the shadow map is 256, so a
    // size of 256 in a check can't have come from the screen.
    void SetUp() override {
        Engine::Screen::SetResolution(32, 32);
        ZForwardShaders::RegisterDefaults();
        data = Engine::MakeObject<ZForwardRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList = {data};
        asset->mainLightShadowmapResolution = 256;
        Engine::RenderPipeline::SetAsset(asset);
        auto co = Engine::SceneObject::Create("Main");
        co->GetTransform()->SetPosition({0, 0, -10});
        camera = co->AddComponent<Engine::Camera>();
        extra = co->AddComponent<Engine::AdditionalCameraData>();
        auto lo = Engine::SceneObject::Create("Sun");
        lo->GetTransform()->SetRotation(Engine::Quaternion::Euler(90, 0, 0));
        light = lo->AddComponent<Engine::Light>();
        light->shadows = Engine::LightShadows::Hard;
        auto cube = Engine::SceneObject::Create("Cube");
        // Off the origin, so that a map centred on the world or the camera instead of the locator
        // would fail the centring checks.
        cube->GetTransform()->SetPosition({3, 0, 0});
        auto mr = cube->AddComponent<Engine::MeshRenderer>();
        mr->mesh = Engine::Mesh::Cube();
        mr->SetMaterial(Engine::MakeObject<Engine::Material>(Engine::Shader::Find(ZForwardShaders::kBlit)));
        locator = cube->GetTransform();
        // Keeps the image of the shadow map target alone, picked by its property id among the
        // targets the pass wrote. Frames in which the pass doesn't run leave map as the empty
        // image set by Rendered().
        Engine::RenderPipeline::PassHook() = [this](const Engine::PassHookInfo& info) {
            if (info.pass == nullptr || info.pass->Name() != "ZMainLightShadowCasterPass") return;
            static const int32_t id = Engine::PropertyId::Of("_MainLightShadowmapTexture");
            for (const auto& [name, texture] : *info.writtenTargets)
                if (name == id) map = texture->Image();
        };
    }
    // Takes the global pipeline asset away again, so the next test doesn't start with this one's
    // settings.
    void TearDown() override { Engine::RenderPipeline::SetAsset({}); }
    // Needs the camera's renderer to be a ZForwardRenderer, which holds while SetUp's
    // ZForwardRendererData is the asset's renderer data.
    ZMainLightShadowCasterPass& Pass() {
        return dynamic_cast<ZForwardRenderer*>(Engine::RenderPipeline::GetRenderer(camera.Get()))
            ->mainLightShadowCasterPass();
    }
    // Steps one frame and tells from the device trace whether the shadow pass began. The map and
    // the trace are emptied first; otherwise a pass from an earlier frame would still be found and
    // the answer would stay true.
    bool Rendered() {
        map = Engine::PixelImage();
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        return Engine::RenderDevice::Trace().Text().find("BeginPass ZMainLightShadowCasterPass") != std::string::npos;
    }

    // Declared first, so it is constructed before the references below and destroyed after them.
    Testing::TestPlayer player;
    Engine::Ref<ZForwardRendererData> data;
    Engine::Ref<Engine::RenderPipelineAsset> asset;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::AdditionalCameraData> extra;
    Engine::Ref<Engine::Light> light;
    Engine::Ref<Engine::Transform> locator;
    Engine::PixelImage map;
};

TEST_F(ZMainLightShadowTest, CustomBoxDrawsTheCasterAtItsScale) {
    // This is the one test that reads texels; the others look only at the trace, the log, the
    // keywords and the pass's state.
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    extra->m_UseCustomShadowMap = true;
    extra->m_CustomShadowMapLocator = locator;
    // With radius 2 and both planes at 1 the eye sits 2 + 1 = 3 above the locator, and the box is
    // 2 * 2 + 1 + 1 = 6 deep.
    extra->m_CustomShadowMapRadius = 2;
    extra->m_CustomShadowMapNearPlane = 1;
    extra->m_CustomShadowMapFarPlane = 1;
    ASSERT_TRUE(Rendered());
    EXPECT_TRUE(Pass().IsCustomMode());
    ASSERT_EQ(map.Width(), 256);
    ASSERT_EQ(map.Height(), 256);
    // A unit cube in a box of side 4 over 256 texels: a 64-texel square; its top, 3 - 0.5 below the eye, at
    // depth 2.5 / (2r + n + f).
    int32_t minX = 256, maxX = -1, minY = 256, maxY = -1;
    // Starts at the far depth 1. Texels that still hold 1 were not covered by the cube and are
    // skipped below, so the bounds enclose only drawn texels.
    float nearest = 1;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const float d = map.Read(x, y).r;
            if (d >= 1) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            nearest = std::min(nearest, d);
        }
    // Both bounds are inclusive, hence the + 1: texels 96 to 159 are 64 wide. One texel of
    // tolerance allows for how the edges are rasterised.
    EXPECT_NEAR(maxX - minX + 1, 64, 1);
    EXPECT_NEAR(maxY - minY + 1, 64, 1);
    // The middle in texel edges, not texel indices: (96 + 159 + 1) / 2 = 128, half of 256.
    EXPECT_NEAR((minX + maxX + 1) / 2.0, 128, 1) << "centred on the locator";
    EXPECT_NEAR((minY + maxY + 1) / 2.0, 128, 1);
    EXPECT_NEAR(nearest, 2.5f / 6, 1e-3);
    // The receivers' constants and keywords.
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled(ZMainLightShadowCasterPass::kFormatKeyword));
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
    // The custom box is a single slice, so receivers get the plain keyword and not the cascade
    // one.
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled("_MAIN_LIGHT_SHADOWS_CASCADE"));
    const Engine::Vector4 size =
        Engine::RenderDevice::Globals().GetVector(Engine::PropertyId::Of("_MainLightShadowmapSize"));
    // Here z is the map's side in texels and x its reciprocal, the size of one texel in texture
    // coordinates.
    EXPECT_FLOAT_EQ(size.z, 256);
    EXPECT_FLOAT_EQ(size.x, 1.0f / 256);
    const Engine::Vector4 sphere =
        Engine::RenderDevice::Globals().GetVector(Engine::PropertyId::Of("_CascadeShadowSplitSpheres0"));
    // In custom mode sphere 0 is the locator's position with the radius in w, as ZShadowUtils
    // writes it to splitSphere.
    EXPECT_FLOAT_EQ(sphere.x, 3);
    EXPECT_FLOAT_EQ(sphere.w, 2);
    // The world-to-shadow matrix puts the locator in the middle of the map, at its depth.
    const Engine::Vector3 uvz = Pass().Slice(0).shadowTransform.MultiplyPoint({3, 0, 0});
    EXPECT_NEAR(uvz.x, 0.5f, 1e-5);
    EXPECT_NEAR(uvz.y, 0.5f, 1e-5);
    // The locator lies 3 deep in a box of 6. A reversed depth would also give 0.5 here; the
    // nearest depth of 2.5 / 6 above is what tells the directions apart.
    EXPECT_NEAR(uvz.z, 3.0f / 6, 1e-5);
}

// Walks one camera through a missing locator, a refused volume, a usable volume and plain
// cascades. The steps build on each other, because the settings and the log carry over from frame
// to frame.
TEST_F(ZMainLightShadowTest, FallsBackToCascadesAndWarnsOncePerCamera) {
    extra->m_UseCustomShadowMap = true;
    ASSERT_TRUE(Rendered()) << "no locator: cascades";
    EXPECT_FALSE(Pass().IsCustomMode());
    EXPECT_EQ(Pass().CascadeCount(), 1);
    EXPECT_GT(Pass().Slice(0).splitSphere.w, 2);

    extra->m_CustomShadowMapLocator = locator;
    // The depth extent is 2 * 0 + 0 + 3 = 3 and would pass, so the radius alone causes the
    // refusal.
    extra->m_CustomShadowMapRadius = 0;
    extra->m_CustomShadowMapFarPlane = 3;
    ASSERT_TRUE(Rendered());
    EXPECT_FALSE(Pass().IsCustomMode());
    ASSERT_TRUE(Rendered());
    const auto warnings = player.Log().Messages(Engine::LogType::Warning);
    // Counts over all three frames so far: the one without a locator and the two with the refused
    // volume leave one warning between them.
    ASSERT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& m) { return m.find("custom shadow map") != std::string::npos; }),
              1);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "camera 'Main'"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "radius 0, near plane 0, far plane 3"));
    // Extent 2 * 1.5 + 0 + 3 = 6. An earlier refusal must not keep the camera out of custom mode
    // once its volume is usable.
    extra->m_CustomShadowMapRadius = 1.5f;
    ASSERT_TRUE(Rendered());
    EXPECT_TRUE(Pass().IsCustomMode());

    // Two cascades: the atlas is half as high.
    asset->SetShadowCascadeCount(2);
    // The volume is still usable at this point, so custom mode has to be switched off for the
    // cascades to be seen.
    extra->m_UseCustomShadowMap = false;
    ASSERT_TRUE(Rendered());
    EXPECT_EQ(Pass().CascadeCount(), 2);
    EXPECT_EQ(Pass().ShadowmapHeight(), 128);
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled("_MAIN_LIGHT_SHADOWS_CASCADE"));
}

TEST_F(ZMainLightShadowTest, NoMapNoKeyword) {
    // A frame with a map comes first, so that the keyword is known to be on and finding it off
    // later means it was turned off.
    ASSERT_TRUE(Rendered());
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled(ZMainLightShadowCasterPass::kFormatKeyword));
    struct Case {
        const char* what;
        // Each pair is run around one frame, and undo must restore exactly what apply changed, or
        // the next case would fail for the wrong reason.
        std::function<void()> apply, undo;
    };
    const Case cases[] = {
        {"light without shadows", [&] { light->shadows = Engine::LightShadows::None; },
         [&] { light->shadows = Engine::LightShadows::Hard; }},
        {"pipeline without shadows", [&] { asset->supportsMainLightShadows = false; },
         [&] { asset->supportsMainLightShadows = true; }},
        {"camera without shadows", [&] { extra->renderShadows = false; }, [&] { extra->renderShadows = true; }},
        {"no light", [&] { light->SetEnabled(false); }, [&] { light->SetEnabled(true); }},
        {"pass disabled", [&] { Pass().m_IsDisabled = true; }, [&] { Pass().m_IsDisabled = false; }},
    };
    // The frame after undo does two jobs: it shows that this one setting held the map back, and it
    // turns the keywords on again for the next case. The checks are EXPECT, not ASSERT, so undo
    // runs even when a case fails.
    for (const Case& c : cases) {
        c.apply();
        EXPECT_FALSE(Rendered()) << c.what;
        EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled(ZMainLightShadowCasterPass::kFormatKeyword)) << c.what;
        EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled("_MAIN_LIGHT_SHADOWS")) << c.what;
        c.undo();
        EXPECT_TRUE(Rendered()) << c.what;
    }
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
