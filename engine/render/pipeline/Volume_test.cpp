/*
 * Checks how volumes blend into a stack at a position and how spherical harmonics lighting
 * evaluates. The blending tests add volumes, refresh the fixture's stack with
 * VolumeManager::Update and read the components back from it, so each reading follows an update.
 * Expected values are small hand-worked blends that start from the component defaults, such as a
 * Bloom intensity of 0. The lighting tests need no fixture: they compare Evaluate with closed
 * formulas, and the probe test fills static probe and ambient settings.
 */
#include "engine/render/pipeline/Volume.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/SphericalHarmonicsL2.h"
#include "engine/render/pipeline/VolumeComponents.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

class VolumeTest : public ::testing::Test {
protected:
    // Each volume gets a profile of its own, so a test that edits one through sharedProfile leaves
    // the others alone. Override also turns on the parameter's override state, without which the
    // value takes no part in the blend.
    Ref<Volume> Add(float bloom, float priority = 0, bool global = true, float weight = 1) {
        auto o = SceneObject::Create("volume");
        auto v = o->AddComponent<Volume>();
        v->isGlobal = global;
        v->priority = priority;
        v->weight = weight;
        v->sharedProfile = MakeObject<VolumeProfile>();
        v->sharedProfile->Add<Bloom>().intensity.Override(bloom);
        return v;
    }
    // Updates before it reads, so volumes added or edited since the last call count.
    float BloomAt(Vector3 p) {
        VolumeManager::Update(stack, p);
        return stack.Get<Bloom>()->intensity.value();
    }
    Testing::TestPlayer player;
    VolumeStack stack;
};

TEST_F(VolumeTest, NoVolumeGivesDefaultsAndGetIsNeverNull) {
    EXPECT_EQ(BloomAt({}), 0.0f);
    EXPECT_FALSE(stack.Get<Bloom>()->IsActive());
    EXPECT_NE(stack.Get<Tonemapping>(), nullptr);
    EXPECT_EQ(stack.Get<Tonemapping>()->mode.value(), TonemappingMode::None);
}

// Bloom starts at 0, so half weight gives 0 + (4 - 0) * 0.5 = 2.
TEST_F(VolumeTest, GlobalWeightInterpolatesFromTheDefault) {
    Add(4, 0, true, 0.5f);
    EXPECT_FLOAT_EQ(BloomAt({}), 2.0f);
    EXPECT_TRUE(stack.Get<Bloom>()->intensity.overrideState());
}

TEST_F(VolumeTest, HigherPriorityBlendsLastAndTiesKeepRegistrationOrder) {
    Add(8, 1);
    // Added after the 8 but blended before it, since priority 0 is below 1. At full weight the
    // last blend replaces what came before, so 8 remains.
    Add(2, 0);
    EXPECT_FLOAT_EQ(BloomAt({}), 8.0f);
    Add(5, 1);
    EXPECT_FLOAT_EQ(BloomAt({}), 5.0f) << "equal priority: the later registration wins";
}

TEST_F(VolumeTest, ParametersWithoutOverrideAreLeftAlone) {
    auto v = Add(3);
    // The 3 stays in the profile, but with its override off the stack keeps the default.
    v->sharedProfile->TryGet<Bloom>()->intensity.SetOverrideState(false);
    EXPECT_EQ(BloomAt({}), 0.0f);
}

TEST_F(VolumeTest, LocalVolumesFadeOverTheirBlendDistance) {
    auto v = Add(4, 0, false);
    v->blendDistance = 2;
    // The point x = 2 lies 1 outside the face, half of the blend distance of 2, so the weight is
    // 0.5 and 4 * 0.5 = 2. The point x = 3.5 lies 2.5 outside and gets nothing.
    v->box = Bounds({0, 0, 0}, {2, 2, 2});  // faces at +-1
    EXPECT_FLOAT_EQ(BloomAt({0, 0, 0}), 4.0f) << "inside";
    EXPECT_FLOAT_EQ(BloomAt({2, 0, 0}), 2.0f) << "halfway through the blend distance";
    EXPECT_FLOAT_EQ(BloomAt({3.5f, 0, 0}), 0.0f) << "beyond it";
}

TEST_F(VolumeTest, NonInterpolatingKindsSwitchAtAnyWeight) {
    auto o = SceneObject::Create("v");
    auto v = o->AddComponent<Volume>();
    // An enum has no value in between, so even a weight of 0.1 takes the mode whole.
    v->weight = 0.1f;
    v->sharedProfile = MakeObject<VolumeProfile>();
    v->sharedProfile->Add<Tonemapping>().mode.Override(TonemappingMode::Filmic);
    VolumeManager::Update(stack, {});
    EXPECT_EQ(stack.Get<Tonemapping>()->mode.value(), TonemappingMode::Filmic);
    EXPECT_TRUE(stack.Get<Tonemapping>()->IsActive());
    // Zero weight contributes nothing, and the Filmic of the earlier update does not linger in the
    // stack.
    v->weight = 0;
    VolumeManager::Update(stack, {});
    EXPECT_EQ(stack.Get<Tonemapping>()->mode.value(), TonemappingMode::None);
}

TEST_F(VolumeTest, ValuesAreClampedOnEverySetAndWeightsToTheUnitRange) {
    Bloom b;
    b.scatter.SetValue(3);
    EXPECT_EQ(b.scatter.value(), 1.0f);
    b.intensity.SetValue(-2);
    EXPECT_EQ(b.intensity.value(), 0.0f);
    Tonemapping t;
    t.K.SetValue(-1);
    EXPECT_EQ(t.K.value(), 0.0f);
    EXPECT_EQ(t.A.value(), 0.22f);
    // Taken unclamped, the weight would give 4 * 7 = 28.
    Add(4, 0, true, 7);
    EXPECT_FLOAT_EQ(BloomAt({}), 4.0f) << "a weight of 7 counts as 1";
}

TEST_F(VolumeTest, ToneMappingEqualityIsByModeOnly) {
    Tonemapping a, b;
    // A is now 1 against b's default of 0.22, yet the two still compare equal.
    a.A.SetValue(1);
    EXPECT_TRUE(Tonemapping::isEqual(a, b));
    b.mode.SetValue(TonemappingMode::ACES);
    EXPECT_FALSE(Tonemapping::isEqual(a, b));
    ASSERT_NE(VolumeComponentRegistry::Find("Tonemapping"), nullptr);
    EXPECT_EQ(VolumeComponentRegistry::Find("Bloom")->menuPath, "Post-processing/Bloom");
}

// ---- spherical harmonics ----

TEST(SphericalHarmonics, AmbientIsItsColourEverywhere) {
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight({0.2f, 0.4f, 0.6f, 1});
    // The last direction is not of unit length; the colour must hold there too, as ambient light
    // does not depend on direction.
    for (Vector3 n : {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(1, 1, 1)}) {
        const Color c = sh.Evaluate(n);
        EXPECT_NEAR(c.r, 0.2f, 1e-5);
        EXPECT_NEAR(c.g, 0.4f, 1e-5);
        EXPECT_NEAR(c.b, 0.6f, 1e-5);
    }
}

TEST(SphericalHarmonics, DirectionalLightMatchesTheOrderTwoCosineLobe) {
    // By the addition theorem the order-2 irradiance over pi of a unit light, at angle theta to the normal, is
    // (1 + 2 cos + 1.25 P2(cos)) / (4 pi) with P2(x) = (3x^2 - 1) / 2.
    SphericalHarmonicsL2 sh;
    const Vector3 d = Vector3(0.3f, 0.8f, -0.5f).Normalized();
    sh.AddDirectionalLight(d, Color::white, 1);
    // Gives 4.25 / (4 pi), about 0.338, facing the light, 0.375 / (4 pi), about 0.030, side on,
    // and 0.25 / (4 pi), about 0.020, facing away.
    auto expected = [](float cosine) {
        return (1 + 2 * cosine + 1.25f * (3 * cosine * cosine - 1) / 2) / (4 * 3.14159265f);
    };
    EXPECT_NEAR(sh.Evaluate(d).r, expected(1), 1e-5);
    EXPECT_NEAR(sh.Evaluate(-d).r, expected(-1), 1e-5);
    // Perpendicular to d, so the cosine is 0. d is not parallel to forward, so the cross product
    // has a length to normalise.
    const Vector3 side = Vector3::Cross(d, Vector3::forward).Normalized();
    EXPECT_NEAR(sh.Evaluate(side).g, expected(0), 1e-5);
    SphericalHarmonicsL2 twice = sh + sh;
    EXPECT_NEAR(twice.Evaluate(d).b, 2 * expected(1), 1e-5);
    EXPECT_NEAR((sh * 0.5f).Evaluate(d).b, 0.5f * expected(1), 1e-5);
}

TEST(SphericalHarmonics, ProbeWeights) {
    RenderSettings::Reset();
    RenderSettings::AmbientProbe().AddAmbientLight({1, 0, 0, 1});
    EXPECT_EQ(LightProbes::GetInterpolatedProbe({1, 2, 3}), RenderSettings::AmbientProbe()) << "no probes: the ambient";
    auto probe = [](float v) {
        SphericalHarmonicsL2 s;
        s.AddAmbientLight({v, v, v, 1});
        return s;
    };
    LightProbes::Positions() = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {10, 0, 0}, {0, 0, 20}};
    LightProbes::Coefficients() = {probe(1), probe(2), probe(3), probe(4), probe(5)};
    // An inverse squared distance has no value at distance 0, so the stored probe itself must come
    // back, hence the exact comparison.
    EXPECT_EQ(LightProbes::GetInterpolatedProbe({2, 0, 0}), probe(2)) << "exact position";
    // At (1, 0, 0): squared distances 1, 1, 17, 81 (the fifth, 401, is not among the four nearest).
    const float w[4] = {1, 1, 1 / 17.0f, 1 / 81.0f};
    const float total = w[0] + w[1] + w[2] + w[3];
    // About 3.2259 / 2.0712 = 1.5575. Letting the fifth probe in would give about 1.5616, well
    // outside the tolerance, so this also checks the limit of four.
    const float want = (1 * w[0] + 2 * w[1] + 3 * w[2] + 4 * w[3]) / total;
    EXPECT_NEAR(LightProbes::GetInterpolatedProbe({1, 0, 0}).Evaluate(Vector3::up).r, want, 1e-5);
    RenderSettings::Reset();
}

}  // namespace
}  // namespace Engine
