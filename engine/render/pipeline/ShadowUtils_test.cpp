/*
 * Checks the shadow maths against hand-worked tiles, real culling results and simple matrices. The
 * cascade tests run a camera and a tilted sun through the pipeline's own culling, so they also
 * depend on RenderPipeline filling the camera data and lights. The tile and transform tests need
 * no scene.
 */
#include "engine/render/pipeline/ShadowUtils.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

TEST(ShadowTiles, LargestTileForACascadeCount) {
    struct TileCase {
        int32_t w, h, cascades, tile;
    };
    // The 1024 x 512 case shows that the shorter side decides, and the 1 x 1 case that halving
    // stops at 1.
    const TileCase cases[] = {
        {2048, 2048, 1, 2048}, {2048, 2048, 2, 1024}, {2048, 2048, 4, 1024}, {1024, 512, 1, 512}, {1, 1, 4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ShadowUtils::GetMaxTileResolutionInAtlas(c.w, c.h, c.cascades), c.tile)
            << c.w << "x" << c.h << " " << c.cascades;
}

class CascadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(400, 300);
        auto co = SceneObject::Create("cam");
        camera = co->AddComponent<Camera>();
        camera->SetClipPlanes(0.3f, 100);
        auto lo = SceneObject::Create("sun");
        // The tilt keeps the sun well away from vertical, so these tests use the ordinary up
        // vector in the light's rotation.
        lo->GetTransform()->SetRotation(Quaternion::Euler(50, 30, 0));
        light = lo->AddComponent<Light>();
        light->shadows = LightShadows::Hard;
        asset = MakeObject<RenderPipelineAsset>();
    }
    // Declared first, so the player is built before the objects below and destroyed after them.
    Testing::TestPlayer player;
    Ref<Camera> camera;
    Ref<Light> light;
    Ref<RenderPipelineAsset> asset;
};

TEST_F(CascadeTest, SpheresContainTheirSlicesAndNeedCasters) {
    const CameraData cd = RenderPipeline::MakeCameraData(*camera, *asset, true);
    const auto lights = RenderPipeline::CullLights(*camera);
    ASSERT_EQ(lights.size(), 1u);
    // Run before the caster exists: the camera and light are valid, so the missing casters are
    // what makes the extraction fail.
    CullingResults empty;
    ShadowSliceData slice;
    EXPECT_FALSE(ShadowUtils::ExtractDirectionalLightMatrix(empty, cd, lights[0], 0, 4, {0.067f, 0.2f, 0.467f}, 1024,
                                                            0.2f, slice))
        << "no casters, no slice";

    auto caster = SceneObject::Create("caster");
    caster->GetTransform()->SetPosition({0, 0, 10});
    // Large enough to meet the spheres of all four cascades, the small near ones as well as the
    // last.
    caster->GetTransform()->SetLocalScale({50, 50, 50});
    caster->AddComponent<MeshRenderer>()->mesh = Mesh::Cube();
    const CullingResults culled = RenderPipeline::Cull(*camera, ~0u);
    ASSERT_EQ(culled.visibleRenderers.size(), 1u);
    const Vector3 splits{0.067f, 0.2f, 0.467f};
    // The boundaries the function should build from the ratios, with the implied 0 and 1 at the
    // ends.
    const float fractions[5] = {0, splits.x, splits.y, splits.z, 1};
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(ShadowUtils::ExtractDirectionalLightMatrix(culled, cd, lights[0], i, 4, splits, 1024, 0.2f, slice))
            << i;
        const Vector3 centre(slice.splitSphere.x, slice.splitSphere.y, slice.splitSphere.z);
        const float shadowFar = cd.maxShadowDistance;
        for (float f : {fractions[i], fractions[i + 1]}) {
            // The 0.3 must match the near plane from SetUp, and the shadow distance must stay
            // below the far plane of 100, or these distances would differ from the function's. A
            // fraction of 0.2 at distance 40 gives 8.24.
            const float d = 0.3f + (shadowFar - 0.3f) * f;
            // All eight corners must lie within the radius; the small margin absorbs float
            // rounding.
            for (const Vector3& corner : camera->PlaneCorners(d))
                EXPECT_LE(Vector3::Distance(centre, corner), slice.splitSphere.w + 1e-3f) << "cascade " << i;
        }
        EXPECT_EQ(slice.offsetX, (i % 2) * 1024);
        EXPECT_EQ(slice.offsetY, (i / 2) * 1024);
        // The sphere centre lands inside the light's box.
        const Vector3 clip = slice.projectionMatrix.MultiplyPoint(slice.viewMatrix.MultiplyPoint(centre));
        EXPECT_LE(std::fabs(clip.x), 1.0f);
        EXPECT_LE(std::fabs(clip.y), 1.0f);
        EXPECT_LE(std::fabs(clip.z), 1.0f);
    }
    Bounds b;
    EXPECT_TRUE(ShadowUtils::GetShadowCasterBounds(culled, b));
    EXPECT_FALSE(ShadowUtils::GetShadowCasterBounds(empty, b));
}

TEST_F(CascadeTest, BiasGrowsWithTheTexelAndSoftShadows) {
    // Only the light reference is filled in, since the bias reads nothing else from the record.
    VisibleLight v;
    v.light = light;
    const Matrix4x4 ortho = Matrix4x4::Ortho(-10, 10, -10, 10, 0, 40);
    const Vector4 fine = ShadowUtils::GetShadowBias(v, ortho, 2048);
    const Vector4 coarse = ShadowUtils::GetShadowBias(v, ortho, 512);
    // The box is 20 wide, so a texel is 20/2048 against 20/512, four times as large.
    EXPECT_NEAR(coarse.x, fine.x * 4, 1e-6);
    // Holds only while a new light's default shadowBias is positive.
    EXPECT_LT(fine.x, 0.0f);
    light->shadows = LightShadows::Soft;
    EXPECT_LT(ShadowUtils::GetShadowBias(v, ortho, 2048).x, fine.x);
}

TEST(ShadowTransform, MapsClipToTextureAndTheAtlasSlice) {
    ShadowSliceData s;
    s.projectionMatrix = Matrix4x4::Ortho(-1, 1, -1, 1, 0, 2);
    s.viewMatrix = Matrix4x4::identity;
    s.shadowTransform = ShadowUtils::GetShadowTransform(s.projectionMatrix, s.viewMatrix);
    s.resolution = 512;
    s.offsetX = 512;
    s.offsetY = 0;
    ShadowUtils::ApplySliceTransform(s, 1024, 1024);
    // x and y of 1 are the clip edge, which is 1 in texture space. The tile scales by 512/1024 and
    // shifts x by 0.5, so x ends at 1 * 0.5 + 0.5 = 1 and y at 1 * 0.5 + 0 = 0.5.
    const Vector3 p = s.shadowTransform.MultiplyPoint({1, 1, -1});
    EXPECT_NEAR(p.x, 1.0f, 1e-6);  // right edge of the right half
    EXPECT_NEAR(p.y, 0.5f, 1e-6);  // top of the bottom row
}

}  // namespace
}  // namespace Engine
