/*
 * Checks the custom shadow volume by arithmetic alone, without a scene or a device. The first test
 * projects known points of the box through the slice's matrices and compares them with the clip
 * limits; the second runs usable and unusable sizes through both functions, which must agree.
 */
#include "render/features/forward/ZShadowUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

TEST(ZShadowUtilsTest, CustomVolumeMapsTheLocatorSquareAndDepthRange) {
    // The radius and the two planes all differ, so swapping any of them shifts a checked result.
    const Vector3 p{3, 2, -1}, forward{0, -1, 0}, up{0, 0, 1};
    const float r = 2, n = 0.5f, f = 4;
    Engine::ShadowSliceData slice;
    ASSERT_TRUE(ZShadowUtils::ExtractCustomShadowDirectionalLightMatrix(p, forward, up, r, n, f, 512, slice));
    EXPECT_EQ(slice.resolution, 512);
    EXPECT_FLOAT_EQ(slice.splitSphere.w, r);
    const Matrix4x4 clip = Matrix4x4::DeviceProjection(slice.projectionMatrix) * slice.viewMatrix;
    const Vector3 right{1, 0, 0};  // perpendicular to the light, beside up
    auto at = [&](Vector3 w) { return clip * Vector4{w.x, w.y, w.z, 1}; };
    // The square of side 2r around the locator, across the light, reaches the clip corners.
    for (float sx : {-1.f, 1.f}) {
        for (float sy : {-1.f, 1.f}) {
            // Only the magnitude is compared below, so the test doesn't depend on which way the
            // clip axes point.
            const Vector4 c = at(p + right * (sx * r) + up * (sy * r));
            EXPECT_NEAR(std::abs(c.x), 1, 1e-5f);
            EXPECT_NEAR(std::abs(c.y), 1, 1e-5f);
        }
    }
    // Depth: r + n before the locator is 0; the box is 2r + n + f deep, so r + f behind it is 1.
    EXPECT_NEAR(at(p - forward * (r + n)).z, 0, 1e-5f);
    EXPECT_NEAR(at(p + forward * (r + f)).z, 1, 1e-5f);
    // The locator itself isn't at half depth here: 2.5 / 8.5, about 0.29.
    EXPECT_NEAR(at(p).z, (r + n) / (2 * r + n + f), 1e-5f);
}

TEST(ZShadowUtilsTest, UnusableVolumesAreRefused) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float r, n, f;
        bool usable;
    };
    // The sums matter more than the signs: {1, -3, 0} gives -1 and {1, -1, -1} gives 0, both
    // refused, while {0.5, -0.5, 0} gives 0.5 and passes with a negative near plane. {-1, 5, 5}
    // has extent 8 and fails on its radius.
    for (const Case& c : {Case{1, 0, 0, true}, Case{0, 1, 1, false}, Case{-1, 5, 5, false}, Case{1, -3, 0, false},
                          Case{1, -1, -1, false}, Case{nan, 0, 0, false}, Case{1, inf, 0, false},
                          Case{1, 0, -inf, false}, Case{0.5f, -0.5f, 0, true}}) {
        EXPECT_EQ(ZShadowUtils::IsUsableCustomVolume(c.r, c.n, c.f), c.usable) << c.r << " " << c.n << " " << c.f;
        Engine::ShadowSliceData slice;
        // A marker unlike the 64 passed in, so any write to a refused slice shows.
        slice.resolution = 7;
        EXPECT_EQ(ZShadowUtils::ExtractCustomShadowDirectionalLightMatrix({}, {0, 0, 1}, {0, 1, 0}, c.r, c.n, c.f,
                                                                          64, slice),
                  c.usable);
        if (!c.usable) {
            EXPECT_EQ(slice.resolution, 7);
        }
    }
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
