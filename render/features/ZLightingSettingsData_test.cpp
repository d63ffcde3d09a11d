/*
 * Tests the global values written by the lighting records and the choice of main and shadow light.
 * The fixture inits the settings manager before each test, because records are registered and
 * looked up through it and it refuses them until then. Two tests are tables, one with a row per
 * shader global and one with a case per light list and record state.
 */
#include "render/features/ZLightingSettingsData.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/device/RenderDevice.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZShaderProperty.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Color;
using Engine::Vector4;

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { ZRenderSettingsManager::Get().Init(Engine::MakeObject<ZGlobalRenderSettingsData>()); }
    // The second argument is a value that no row expects, 9 in each component here and 99 for
    // floats, so a global that was never written fails the comparison instead of passing by
    // chance.
    static Vector4 G(int32_t id) { return Engine::RenderDevice::Globals().GetVector(id, {9, 9, 9, 9}); }
    static float F(int32_t id) { return Engine::RenderDevice::Globals().GetFloat(id, 99); }
    Testing::TestPlayer player;
};

void ExpectV(Vector4 got, Vector4 want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
    EXPECT_FLOAT_EQ(got.w, want.w) << what;
}

TEST_F(RecordsTest, ActiveAndInactiveSyncTable) {
    using P = ZShaderProperty;
    ZAmbientLightData amb;
    // Four different channels, some above 1, show that a colour arrives unclamped and in order.
    amb.skyColor = {1, 2, 3, 4};
    amb.equatorColor = {0.5f, 0, 0, 1};
    amb.groundColor = {0, 0.25f, 0, 1};
    ZCameraLightData cam;
    cam.color = {0.1f, 0.2f, 0.3f, 0.4f};
    // Only ambientSky is changed. The other environment rows expect the record's defaults, such as
    // the scales 3 and 1 in the SPECULAR_SCALE row.
    ZEnvironmentData env;
    env.ambientSky = {0.2f, 0.3f, 0.4f, 1};
    struct Row {
        int32_t id;
        Vector4 active, inactive;
        const char* name;
    };
    const Row rows[] = {
        {P::SKY_COLOR, {1, 2, 3, 4}, {0, 0, 0, 1}, "sky"},
        {P::EQUATOR_COLOR, {0.5f, 0, 0, 1}, {0, 0, 0, 1}, "equator"},
        {P::GROUND_COLOR, {0, 0.25f, 0, 1}, {0, 0, 0, 1}, "ground"},
        {P::CAMERA_LIGHT_COLOR, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 0, 0, 1}, "camera light"},
        {P::WIND, {0.04f, 0, -0.02f, 1}, {}, "wind"},
        {P::AMBIENT_SKY, {0.2f, 0.3f, 0.4f, 1}, {}, "ambient sky"},
        {P::AMBIENT_GROUND, {}, {}, "ambient ground"},
        {P::SPECULAR_SCALE, {3, 1, 0, 0}, {}, "reflect range"},
        {P::IBL_COLOR_FOR_LOW, {0, 0, 0, 1}, {0, 0, 0, 1}, "fake IBL"},
    };
    // Active goes first, so that the inactive round has to overwrite real values rather than find
    // globals nobody has set.
    for (bool active : {true, false}) {
        amb.Sync(active);
        cam.Sync(active);
        env.Sync(active);
        for (const Row& r : rows) ExpectV(G(r.id), active ? r.active : r.inactive, r.name);
        // Both rounds give 1, since the default scale equals the neutral one.
        EXPECT_FLOAT_EQ(F(P::GLOBAL_LIGHT_SCALE), 1);
        EXPECT_FLOAT_EQ(F(P::CLOTH_FIX_COLOR), active ? 2.f : 0.f);
        EXPECT_FLOAT_EQ(F(P::SPEC_BRDF_SCALE_FOR_LOW), active ? 5.f : 0.f);
    }
}

TEST_F(RecordsTest, ReflectionCubeKeptWithoutOneAndClearedWhenInactive) {
    auto cube = Engine::MakeObject<Engine::Cubemap>(4, Engine::GraphicsFormat::RGBA8);
    auto& g = Engine::RenderDevice::Globals();
    // Stands for a cube set from elsewhere. The record has none of its own, so its active Sync
    // must leave this one in place.
    g.SetTexture(ZShaderProperty::CLOTH_IBL, cube);
    ZEnvironmentData env;
    env.Sync(true);
    EXPECT_EQ(g.GetTexture(ZShaderProperty::CLOTH_IBL), cube);
    env.Sync(false);
    EXPECT_FALSE(g.GetTexture(ZShaderProperty::CLOTH_IBL));
}

TEST_F(RecordsTest, RemovingTheAmbientComponentResetsTheColours) {
    auto c = Engine::SceneObject::Create("env")->AddComponent<ZAmbientLightSettingsComponent>();
    c->data->skyColor = {1, 1, 1, 1};
    // An unforced Sync is enough, because the manager marks a newly added record for one update.
    ZRenderSettingsManager::Get().Sync(false);
    ExpectV(G(ZShaderProperty::SKY_COLOR), {1, 1, 1, 1}, "registered");
    // No further Sync of the manager follows: removing a record makes it write its neutral values
    // at once.
    Engine::Object::DestroyImmediate(c->GetSceneObject());
    ExpectV(G(ZShaderProperty::SKY_COLOR), {0, 0, 0, 1}, "removed");
}

TEST_F(RecordsTest, MainLightChoiceTable) {
    std::vector<Engine::Ref<Engine::Light>> lights;
    // The type goes both on the light and into the entry, as the choice reads the type from the
    // entry but the intensity from the light.
    auto light = [&](float intensity, Engine::LightType type = Engine::LightType::Directional) {
        auto l = Engine::SceneObject::Create("l")->AddComponent<Engine::Light>();
        l->intensity = intensity;
        l->type = type;
        lights.push_back(l);
        return Engine::VisibleLight{l, type, l->FinalColor(), {}, 0, 0};
    };
    // bright and tie share intensity 2 to pin down which of two equals wins. The point light is
    // brighter than both, yet must not be chosen.
    const auto dim = light(0.5f), bright = light(2), tie = light(2), off = light(0);
    const auto point = light(5, Engine::LightType::Point);
    auto& m = ZRenderSettingsManager::Get();
    auto rec = std::make_shared<ZSceneLightData>();
    struct Case {
        std::vector<Engine::VisibleLight> visible;
        Engine::Ref<Engine::Light> named, shadow;
        bool registered, active;
        int32_t main, mainShadow;
        const char* what;
    };
    const Engine::VisibleLight none{};
    // In the case with an empty entry, bright is named but sits at index 2, behind the gap. The
    // main light therefore falls back to dim at index 0, and the shadow light is -1.
    const Case cases[] = {
        {{dim, bright, tie}, nullptr, nullptr, false, true, 1, -1, "no record: brightest, first of a tie"},
        {{off, point}, nullptr, nullptr, false, true, -1, -1, "intensity 0 and point lights never"},
        {{dim, bright}, dim.light, dim.light, true, true, 0, 0, "named and visible"},
        {{bright, tie}, dim.light, dim.light, true, true, 0, -1, "named but not visible"},
        {{dim, bright}, dim.light, bright.light, true, false, 1, -1, "inactive record"},
        {{dim, none, bright}, bright.light, bright.light, true, true, 0, -1, "scan stops at an empty entry"},
        {{}, dim.light, dim.light, true, true, -1, -1, "no visible light"},
    };
    for (const Case& c : cases) {
        if (c.registered) {
            rec->mainLight = c.named;
            rec->mainShadowLight = c.shadow;
            rec->isActive = c.active;
            // Adding the same record again replaces its own entry, so the cases never pile up in
            // the manager.
            m.AddData(rec);
        } else {
            // The first two cases get here before the record was ever added. Removing an unknown
            // record erases nothing, so the order of the cases does not matter to them.
            m.RemoveData(rec);
        }
        EXPECT_EQ(ZSceneLightData::ChooseMainLight(c.visible), c.main) << c.what;
        EXPECT_EQ(ZSceneLightData::ChooseMainShadowLight(c.visible), c.mainShadow) << c.what;
    }
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
