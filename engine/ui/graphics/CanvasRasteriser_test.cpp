/*
 * Paints small pictures and compares exact bytes, covering pixel coverage, interpolation, texture
 * sampling, clipping and input that is not finite. The last test paints one larger scene with
 * different thread counts and expects identical bytes.
 */
#include "engine/ui/graphics/CanvasRasteriser.h"

#include <gtest/gtest.h>

#include <limits>

namespace Engine {
namespace {

UIVertex V(float x, float y, Color32 c = {255, 255, 255, 255}, Vector2 uv = {}) {
    UIVertex v;
    v.position = {x, y, 0};
    v.color = c;
    v.uv0 = uv;
    return v;
}

TEST(CanvasRasteriser, CoversPixelCentresOnlyAndInterpolatesColours) {
    CanvasRasteriser r(10, 10, Color::black);
    const UIVertex quad[4] = {V(2, 2, {255, 0, 0, 255}), V(2, 6, {255, 0, 0, 255}), V(6, 6, {0, 0, 255, 255}),
                              V(6, 2, {0, 0, 255, 255})};
    // Both triangles share the diagonal from (2, 2) to (6, 6), which passes through pixel centres
    // such as (2.5, 2.5). The second triangle walks it downwards, so it owns those pixels.
    const int32_t idx[6] = {0, 1, 2, 2, 3, 0};
    r.DrawTriangles(quad, idx, Color::white, nullptr, std::nullopt);
    const RgbaImage img = r.ToImage();
    EXPECT_EQ(img.GetPixel(1, 3), Color32(0, 0, 0, 255));
    EXPECT_EQ(img.GetPixel(6, 3), Color32(0, 0, 0, 255));
    // centre x = 2.5 is 1/8 of the way from red to blue
    EXPECT_EQ(img.GetPixel(2, 3), Color32(223, 0, 32, 255));
    // Centre x = 5.5 is 7/8 of the way: 0.125 * 255 = 31.875 rounds to 32 and 0.875 * 255 =
    // 223.125 to 223.
    EXPECT_EQ(img.GetPixel(5, 5), Color32(32, 0, 223, 255));
}

TEST(CanvasRasteriser, SamplesBilinearlyWithClampedEdgesAndClips) {
    // a 2 x 1 texture: black on the left, white on the right
    Ref<Texture2D> t = MakeObject<Texture2D>("t", 2, 1);
    t->SetPixel32(0, 0, {0, 0, 0, 255});
    t->SetPixel32(1, 0, {255, 255, 255, 255});
    CanvasRasteriser r(8, 1, Color::clear);
    const UIVertex quad[4] = {V(0, 0, {255, 255, 255, 255}, {0, 0}), V(0, 1, {255, 255, 255, 255}, {0, 1}),
                              V(8, 1, {255, 255, 255, 255}, {1, 1}), V(8, 0, {255, 255, 255, 255}, {1, 0})};
    const int32_t idx[6] = {0, 1, 2, 2, 3, 0};
    // The clip runs from x = 1 to x = 7, so columns 0 and 7 stay clear.
    r.DrawTriangles(quad, idx, Color::white, t.Get(), Rect(1, 0, 6, 1));
    const RgbaImage img = r.ToImage();
    EXPECT_EQ(img.GetPixel(0, 0).a, 0);  // clipped
    EXPECT_EQ(img.GetPixel(7, 0).a, 0);
    EXPECT_EQ(img.GetPixel(1, 0), Color32(0, 0, 0, 255));       // u = 0.1875: clamped to the left texel
    EXPECT_EQ(img.GetPixel(3, 0), Color32(96, 96, 96, 255));    // u = 0.4375: 3/8 of the way
    // u = 0.8125 lands at 1.125 in texels and is clamped to 1, the right texel.
    EXPECT_EQ(img.GetPixel(6, 0), Color32(255, 255, 255, 255));
}

TEST(CanvasRasteriser, TrianglesAndTintsThatAreNotFiniteDrawNothing) {
    CanvasRasteriser r(4, 4, Color::white);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const UIVertex bad[3] = {V(0, 0), V(inf, 4), V(4, nan)};
    const UIVertex good[3] = {V(0, 0), V(0, 4), V(4, 0)};
    const int32_t idx[3] = {0, 1, 2};
    // This draw is recorded and then dropped in Triangle, as its area is NaN. The next one has
    // good corners, but its tint is refused before recording.
    r.DrawTriangles(bad, idx, Color::red, nullptr, std::nullopt);
    r.DrawTriangles(good, idx, Color(nan, 0, 0, 1), nullptr, std::nullopt);
    const RgbaImage img = r.ToImage();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(img.GetPixel(x, y), Color32(255, 255, 255, 255));
}

TEST(CanvasRasteriser, TheResultDoesNotDependOnTheThreadCount) {
    auto draw = [](int32_t threads) {
        CanvasRasteriser r(640, 480, Color::white);
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>(i * 13 % 600), y = static_cast<float>(i * 29 % 440);
            // Translucent colours make the blending order visible in the result.
            const Color32 c(static_cast<uint8_t>(i * 6), 100, static_cast<uint8_t>(255 - i * 6), 160);
            const UIVertex tri[3] = {V(x, y, c), V(x + 40.5f, y + 300.25f, c), V(x + 200, y + 10, c)};
            const int32_t idx[3] = {0, 1, 2};
            r.DrawTriangles(tri, idx, Color(1, 1, 1, 0.9f), nullptr, std::nullopt);
        }
        // Must come before ToImage, whose own Flush would choose the thread count; it then finds
        // nothing left to paint.
        r.Flush(threads);
        return r.ToImage().rgba;
    };
    const auto one = draw(1);
    EXPECT_EQ(one, draw(3));
    EXPECT_EQ(one, draw(7));
}

}  // namespace
}  // namespace Engine
