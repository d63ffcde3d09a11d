/*
 * Checks the matrix functions and the camera built on them against values worked out by hand. The
 * matrix tests need no scene; the camera tests share a fixture that supplies a test player, an 800
 * x 400 screen and a helper that places a camera. Most cases use a 90 degree field of view or
 * simple sizes, because the tangent of 45 degrees is 1 and the expected corners are then round
 * numbers.
 */
#include "engine/render/pipeline/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// Compares each component within 1e-4, as the trigonometry and the inverse leave small float
// errors; the label tells which check failed.
void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

TEST(Matrix, InverseTransposeAndSingular) {
    // Uneven scale and rotation on all three axes make the inverse handle more than a pure
    // rotation or translation.
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    const Matrix4x4 back = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(back.At(r, c), r == c ? 1 : 0, 1e-5);
    EXPECT_EQ(m.Transpose().At(0, 3), m.At(3, 0));
    ExpectNear(m.MultiplyPoint({0, 0, 0}), {1, 2, 3}, "translation");
    ExpectNear(m.MultiplyVector({0, 0, 0}), {0, 0, 0}, "vectors ignore translation");
    // The capture must exist before Inverse runs, or the expected warning would not be counted. A
    // zero y scale makes the matrix singular.
    LogCapture log;
    const Matrix4x4 z = Matrix4x4::Scale({1, 0, 1}).Inverse();
    for (float v : z.m)
        EXPECT_EQ(v, 0.0f) << "a singular matrix inverts to zero, never NaN";
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST(Matrix, LookAtInverseIsTheViewAndProjectionsMapByHand) {
    // Camera at (0, 0, -10) looking at the origin: view space looks down -z, so the origin is at z = -10.
    const Matrix4x4 view =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::LookAt({0, 0, -10}, {0, 0, 0}, Vector3::up).Inverse();
    ExpectNear(view.MultiplyPoint({0, 0, 0}), {0, 0, -10}, "origin in view space");
    ExpectNear(view.MultiplyPoint({1, 2, 0}), {1, 2, -10}, "x right, y up");
    // 90 degrees vertical, aspect 2, near 1, far 101: a point at depth n maps to clip z -1, at f to +1.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 101);
    ExpectNear(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}, "near plane");
    ExpectNear(p.MultiplyPoint({0, 0, -101}), {0, 0, 1}, "far plane");
    // At depth 1 the half height is tan(45 degrees) = 1 and, with aspect 2, the half width is 2,
    // so (2, 1) is exactly the corner.
    ExpectNear(p.MultiplyPoint({2, 1, -1}), {1, 1, -1}, "top-right of the near plane");
    // The device projection for texture targets: near 0, far 1, no y flip.
    const Matrix4x4 dev = Matrix4x4::DeviceProjection(p);
    ExpectNear(dev.MultiplyPoint({0, 0, -1}), {0, 0, 0}, "device near");
    ExpectNear(dev.MultiplyPoint({0, 0, -101}), {0, 0, 1}, "device far");
    ExpectNear(dev.MultiplyPoint({2, 1, -1}), {1, 1, 0}, "device keeps y up");
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    ExpectNear(o.MultiplyPoint({4, -2, -1}), {1, -1, -1}, "ortho corner at near");
    // Depth 6 is halfway between near 1 and far 11, so clip z is 0; orthographic depth is linear.
    ExpectNear(o.MultiplyPoint({0, 0, -6}), {0, 0, 0}, "ortho middle");
}

class CameraTest : public ::testing::Test {
protected:
    // 800 x 400 gives aspect 2 for a full viewport, which the expected widths below rely on.
    void SetUp() override { Screen::SetResolution(800, 400); }
    // The position is set before LookAt, because the direction to the target depends on where the
    // camera stands.
    Ref<Camera> Make(Vector3 pos, Vector3 target) {
        auto o = SceneObject::Create("cam");
        o->GetTransform()->SetPosition(pos);
        o->GetTransform()->LookAt(target);
        return o->AddComponent<Camera>();
    }
    // As a member it is constructed before SetUp runs, so the player is there when the resolution
    // is set.
    Testing::TestPlayer player;
};

TEST_F(CameraTest, PointsThroughViewProjectionAndViewport) {
    auto cam = Make({0, 0, -10}, {0, 0, 0});
    cam->SetFieldOfView(90);
    cam->SetClipPlanes(1, 100);
    // Aspect 2: at distance 10 the view is 20 high, 40 wide.
    ExpectNear(cam->WorldToCameraMatrix().MultiplyPoint({0, 0, 0}), {0, 0, -10}, "view");
    ExpectNear(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10}, "centre");
    ExpectNear(cam->WorldToViewportPoint({20, 10, 0}), {1, 1, 10}, "top-right");
    ExpectNear(cam->WorldToViewportPoint({-20, -10, 0}), {0, 0, 10}, "bottom-left");
    ExpectNear(cam->ViewportToWorldPoint({1, 0, 10}), {20, -10, 0}, "back from the viewport");
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    // Size 5 is the half height and aspect 2 makes the half width 10, so (10, 5) is the corner.
    // The distance is 3 + 10 = 13, and it no longer affects x and y.
    ExpectNear(cam->WorldToViewportPoint({10, 5, 3}), {1, 1, 13}, "ortho corner");
}

TEST_F(CameraTest, FarPlaneCornersComeBottomLeftTopLeftTopRightBottomRight) {
    auto cam = Make({0, 0, 0}, {0, 0, 1});
    cam->SetFieldOfView(90);
    cam->SetClipPlanes(0.5f, 10);
    // At far distance 10 the half height is 10 and the half width 20. The camera sits at the
    // origin facing +z, so the world corners need no offset.
    const auto c = cam->FarPlaneCorners();
    ExpectNear(c[0], {-20, -10, 10}, "bottom-left");
    ExpectNear(c[1], {-20, 10, 10}, "top-left");
    ExpectNear(c[2], {20, 10, 10}, "top-right");
    ExpectNear(c[3], {20, -10, 10}, "bottom-right");
}

TEST_F(CameraTest, PixelRectsAndScaledSizes) {
    auto cam = Make({0, 0, 0}, {0, 0, 1});
    // The right half and bottom half of 800 x 400: x starts at 400, and the size is 400 x 200.
    cam->SetViewportRect({0.5f, 0, 0.5f, 0.5f});
    EXPECT_EQ(cam->PixelRect(), Rect(400, 0, 400, 200));
    struct ScaleCase {
        float scale;
        Vector2Int size;
    };
    // 0.333 shows truncation, not rounding: 200 * 0.333 = 66.6 becomes 66. 0.0001 would give 0 and
    // is raised to 1.
    const ScaleCase cases[] = {
        {1, {400, 200}}, {0.5f, {200, 100}}, {0.333f, {133, 66}}, {0.0001f, {1, 1}}, {2, {800, 400}}};
    for (const auto& c : cases)
        EXPECT_EQ(cam->ScaledPixelSize(c.scale), c.size) << c.scale;
    // Setting a target texture replaces the screen size at once, with the same normalised
    // rectangle: half of 64 x 32.
    cam->targetTexture = MakeObject<RenderTexture>(RenderTextureDesc(64, 32), "target");
    EXPECT_EQ(cam->PixelRect(), Rect(32, 0, 32, 16));
}

TEST_F(CameraTest, SettersRefuseBadValues) {
    auto cam = Make({0, 0, 0}, {0, 0, 1});
    // Equal planes, swapped planes and a zero near plane are refused separately. The defaults read
    // at the end prove that no failed call stored one of its two values.
    EXPECT_THROW(cam->SetClipPlanes(10, 10), ArgumentException);
    EXPECT_THROW(cam->SetClipPlanes(5, 1), ArgumentException);
    EXPECT_THROW(cam->SetClipPlanes(0, 1), ArgumentException);
    EXPECT_THROW(cam->SetOrthographicSize(0), ArgumentException);
    EXPECT_THROW(cam->SetViewportRect({0, 0, 0, 1}), ArgumentException);
    EXPECT_EQ(cam->NearClipPlane(), 0.3f) << "nothing changed";
    EXPECT_EQ(cam->FarClipPlane(), 1000.0f);
}

TEST_F(CameraTest, CamerasSortByDepthThenInstanceId) {
    auto a = Make({0, 0, 0}, {0, 0, 1});
    auto b = Make({0, 0, 0}, {0, 0, 1});
    auto c = Make({0, 0, 0}, {0, 0, 1});
    // a and c tie at depth 1, so the id decides, and a, made first, is expected first. Only c is
    // marked, so Main must pass over b and a although they sort earlier.
    a->depth = 1;
    b->depth = -1;
    c->depth = 1;
    c->isMainCamera = true;
    const auto all = Camera::AllSorted();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Get(), b.Get());
    EXPECT_EQ(all[1].Get(), a.Get());
    EXPECT_EQ(all[2].Get(), c.Get());
    EXPECT_EQ(Camera::Main().Get(), c.Get());
}

TEST_F(CameraTest, AdditionalDataDefaults) {
    // Built directly, without a scene object, since only the member initialisers are under test.
    AdditionalCameraData d;
    EXPECT_EQ(d.rendererIndex, -1);
    EXPECT_EQ(d.copyDepthPriority, 300);
    EXPECT_EQ(d.copyColorPriority, 300);
    EXPECT_EQ(d.renderScale, 1.0f);
    EXPECT_FALSE(d.m_UseCustomShadowMap);
    EXPECT_EQ(d.m_CustomShadowMapRadius, 1.0f);
    EXPECT_EQ(d.shadowDistance, 40.0f);
    EXPECT_EQ(d.shadowDepthBias, 0.06f);
    EXPECT_EQ(d.shadowResolution, 1024);
    EXPECT_TRUE(d.captureActions.empty());
    EXPECT_FALSE(d.isUICamera);
}

}  // namespace
}  // namespace Engine
