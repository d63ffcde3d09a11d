/*
 * Checks the probe components with one light probe at the origin and a test player that advances
 * frames. The component tests build objects, step the player and read values back from the
 * renderer's property block. Refresh rules are tested by swapping the probe's coefficients, which
 * triggers nothing by itself, and then moving the object, so that a changed block value reveals a
 * rebake. The first test needs no frames and compares the probe vectors with a direct evaluation.
 */
#include "render/features/lightprobe/KeltoSHL2.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "render/features/ZRenderSettingsManager.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Vector3;

int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }

class KeltoSHL2Test : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LightProbes::Clear();
        Engine::LightProbes::Positions().push_back(Vector3::zero);
        // With a single entry, a test changes the lighting by replacing Coefficients()[0].
        Engine::LightProbes::Coefficients().push_back(ProbeOf(Engine::Color(1, 1, 1)));
    }
    // The probe lists and the manager instance are not owned by the fixture, so they are reset
    // here to keep one test from affecting the next.
    void TearDown() override {
        Engine::LightProbes::Clear();
        ZRenderSettingsManager::ResetInstance();
    }
    static Engine::SphericalHarmonicsL2 ProbeOf(Engine::Color c) {
        Engine::SphericalHarmonicsL2 p;
        // Ambient light has no direction, so the light along +y alone decides the extracted
        // direction, which comes out close to (0, 1, 0).
        p.AddAmbientLight(Engine::Color(0.1f, 0.1f, 0.1f));
        p.AddDirectionalLight(Vector3(0, 1, 0), c, 1);
        return p;
    }
    static Engine::Vector4 Held(const Engine::Ref<Engine::MeshRenderer>& r, const char* name) {
        // Without a block this gives a zero vector, so a check for a value above 0 fails instead
        // of dereferencing null.
        return r->propertyBlock ? r->propertyBlock->GetVector(Id(name)) : Engine::Vector4{};
    }
    Testing::TestPlayer player;
};

TEST_F(KeltoSHL2Test, SetSHCoefficientsEvaluatesToTheProbe) {
    Engine::SphericalHarmonicsL2 p;
    // The fixed seed repeats the same values on each run. Random coefficients of both signs make a
    // swapped index or a wrong sign show up.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i) p(ch, i) = u(rng);
    Engine::PropertyBlock block;
    KeltoSHL2::SetSHCoefficients(p, block);
    const char* a[3] = {"engine_SHAr", "engine_SHAg", "engine_SHAb"};
    const char* b[3] = {"engine_SHBr", "engine_SHBg", "engine_SHBb"};
    for (int k = 0; k < 20; ++k) {
        const Vector3 n = Vector3(u(rng), u(rng), u(rng)).Normalized();
        const Engine::Color want = p.Evaluate(n);
        const Engine::Vector4 shc = block.GetVector(Id("engine_SHC"));
        for (int ch = 0; ch < 3; ++ch) {
            const Engine::Vector4 va = block.GetVector(Id(a[ch])), vb = block.GetVector(Id(b[ch]));
            // Rebuilds one channel from the vectors: a holds the linear part and the constant, b
            // the xy, yz, z^2 and xz weights, and engine_SHC the x^2 - y^2 weight.
            const float got = va.x * n.x + va.y * n.y + va.z * n.z + va.w + vb.x * n.x * n.y + vb.y * n.y * n.z +
                              vb.z * n.z * n.z + vb.w * n.x * n.z +
                              (ch == 0 ? shc.x : ch == 1 ? shc.y : shc.z) * (n.x * n.x - n.y * n.y);
            EXPECT_NEAR(got, ch == 0 ? want.r : ch == 1 ? want.g : want.b, 1e-5);
        }
        EXPECT_EQ(shc.w, 1);
    }
}

TEST_F(KeltoSHL2Test, StartBakesIntoTheBlockAndSwitchesProbesOff) {
    auto object = Engine::SceneObject::Create("Lit");
    auto renderer = object->AddComponent<Engine::MeshRenderer>();
    auto sh = object->AddComponent<KeltoSHL2>();
    sh->useDAO = true;
    sh->daoParam = 0.4f;
    player.Step();
    EXPECT_EQ(renderer->lightProbeUsage, Engine::LightProbeUsage::Off);
    const Engine::Vector4 dir = Held(renderer, "_KeltoSH_D");
    EXPECT_NEAR(dir.y, 1, 1e-3);
    EXPECT_GT(Held(renderer, "_KeltoSH_H").x, 0);
    EXPECT_NEAR(renderer->propertyBlock->GetFloat(Id("_DAOStrength")), 0.4f, 1e-6);
    // No renderer: the component turns itself off.
    auto bare = Engine::SceneObject::Create("Bare")->AddComponent<KeltoSHL2>();
    player.Step();
    EXPECT_FALSE(bare->Enabled());
}

TEST_F(KeltoSHL2Test, CharacterRefreshesOnlyAfterThirtyFramesAndAMove) {
    auto root = Engine::SceneObject::Create("Hero");
    auto child = Engine::SceneObject::Create("Body");
    child->SetParent(root);
    auto renderer = child->AddComponent<Engine::MeshRenderer>();
    auto sh = root->AddComponent<KeltoSHL2Character>();
    player.Step();
    const float first = Held(renderer, "_KeltoSH_H").x;
    EXPECT_GT(first, 0);
    EXPECT_FALSE(sh->mNeedUpdateParam);
    // The renderer sits on a child object, so this also shows that the search reaches below the
    // root.
    ASSERT_EQ(sh->mRenderGroup.size(), 1u);

    // Brighter probe; a small move (below the threshold) never rebakes.
    Engine::LightProbes::Coefficients()[0] = ProbeOf(Engine::Color(3, 3, 3));
    child->GetTransform()->SetPosition(Vector3(0.5f, 0, 0));
    // Forty frames include a thirty-frame check, so the unchanged value is due to the distance,
    // 0.5 squared = 0.25, and not to the timer.
    player.Steps(40);
    EXPECT_EQ(Held(renderer, "_KeltoSH_H").x, first);
    // A real move is picked up at the next thirtieth frame, not before.
    child->GetTransform()->SetPosition(Vector3(2, 0, 0));
    int frames = 0;
    // With one Update per step the timer stands at 10 after the 40 steps, so the move is seen 20
    // frames later. The cap of 40 ends the loop if no refresh comes.
    while (Held(renderer, "_KeltoSH_H").x == first && frames < 40) {
        player.Step();
        ++frames;
    }
    EXPECT_GT(Held(renderer, "_KeltoSH_H").x, first);
    EXPECT_LE(frames, 30);
    EXPECT_GT(frames, 1);
    // No probe vectors below character level 4.
    EXPECT_FALSE(renderer->propertyBlock->Has(Id("engine_SHAr")));
}

TEST_F(KeltoSHL2Test, CharacterProbeScaleAndNonLocalPlayers) {
    auto root = Engine::SceneObject::Create("Other");
    auto renderer = root->AddComponent<Engine::MeshRenderer>();
    auto sh = root->AddComponent<KeltoSHL2Character>();
    player.Step();
    // With the last argument false, the group gathered during the first step is reused.
    sh->UpdateLightProbeScale(0.6f, true, false);
    EXPECT_NEAR(renderer->propertyBlock->GetFloat(Id("_SHLightScale")), 0.6f, 1e-6);
    EXPECT_TRUE(sh->Enabled());
    EXPECT_TRUE(sh->mHadInitLightProbeScale);
    sh->UpdateLightProbeScale(0.5f, false, true);
    EXPECT_NEAR(renderer->propertyBlock->GetFloat(Id("_SHLightScale")), 0.5f, 1e-6);
    EXPECT_FALSE(sh->Enabled());
    EXPECT_TRUE(sh->mNeedUpdateParam);
    EXPECT_TRUE(sh->mRenderGroup.empty());
    EXPECT_FALSE(sh->shRenderer);
    // The non-local call emptied the group, and OnDispose writes only to gathered renderers, so
    // the group is rebuilt first.
    sh->GatherRenderGroup();
    sh->OnDispose();
    EXPECT_EQ(renderer->propertyBlock->GetFloat(Id("_SHLightScale")), 0);
}

TEST_F(KeltoSHL2Test, DynamicRefreshesOnEveryMove) {
    auto object = Engine::SceneObject::Create("Cart");
    auto renderer = object->AddComponent<Engine::MeshRenderer>();
    object->AddComponent<KeltoSHL2Dynamic>();
    player.Step();
    const float first = Held(renderer, "_KeltoSH_H").x;
    Engine::LightProbes::Coefficients()[0] = ProbeOf(Engine::Color(2, 2, 2));
    player.Step();
    // The brighter probe alone goes unnoticed, because the renderer's id and position are the
    // same.
    EXPECT_EQ(Held(renderer, "_KeltoSH_H").x, first);
    // 1.5 squared is 2.25, above the threshold of 1, and no frame counter applies here, so one
    // step is enough.
    object->GetTransform()->SetPosition(Vector3(0, 0, 1.5f));
    player.Step();
    EXPECT_GT(Held(renderer, "_KeltoSH_H").x, first);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
