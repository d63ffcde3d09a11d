/*
 * Checks that the ways of reading filtered colours from a PixelImage agree: Sample against a
 * bilinear formula written here, SampleGrid against Sample, and reads of images that were never
 * written. Reference fetches texels through Read, so what the storage format does to a written
 * colour appears on both sides. The float comparisons allow no tolerance, so even reordering the
 * arithmetic in one path can fail them.
 */
#include "engine/render/device/PixelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Engine {
namespace {

// Bilinear sample written out from texel centres, for comparison with the image's own paths.
Color Reference(const PixelImage& img, Vector2 uv, TextureWrapMode wrap) {
    const auto at = [&](int32_t x, int32_t y) {
        const int32_t w = img.Width(), h = img.Height();
        if (wrap == TextureWrapMode::Clamp) {
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        } else {
            // The remainder of a negative number is negative or zero, so w is added before a
            // second remainder: x = -1 with w = 5 gives -1, then 4, the last column.
            x = ((x % w) + w) % w;
            y = ((y % h) + h) % h;
        }
        return img.Read(x, y);
    };
    const float px = uv.x * static_cast<float>(img.Width()) - 0.5f;
    const float py = uv.y * static_cast<float>(img.Height()) - 0.5f;
    // Floor, because a plain cast rounds towards zero: uv.x 0.05 at width 5 gives px -0.25, so x0
    // is -1 and tx 0.75, where a cast would give 0 and a negative weight.
    const auto x0 = static_cast<int32_t>(std::floor(px)), y0 = static_cast<int32_t>(std::floor(py));
    const float tx = px - static_cast<float>(x0), ty = py - static_cast<float>(y0);
    const auto mix = [](Color a, Color b, float t) { return a + (b - a) * t; };
    return mix(mix(at(x0, y0), at(x0 + 1, y0), tx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

TEST(PixelImageSample, BilinearAndPointMatchTheTexelFormulaInsideAndAtTheBorders) {
    PixelImage img(5, 3, 1, GraphicsFormat::RGBA16F);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            img.Write(x, y, 0, Color(0.1f * static_cast<float>(x), 0.3f * static_cast<float>(y), 0.7f,
                                     1.0f / static_cast<float>(x + y + 1)));
    // {-0.2, 1.3} lies outside on both axes: px is -1.5, so columns -2 and -1 become 3 and 4 under
    // Repeat and both 0 under Clamp. {0.1, 0.5} sits on the centre of texel (0, 1).
    const Vector2 uvs[] = {{0.5f, 0.5f}, {0.31f, 0.77f}, {0.05f, 0.5f}, {0.99f, 0.01f}, {-0.2f, 1.3f}, {0.1f, 0.5f},
                           {0.9f, 0.8333f}};
    for (TextureWrapMode wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat})
        for (Vector2 uv : uvs) {
            const Color got = img.Sample(uv, 0, {FilterMode::Bilinear, wrap});
            const Color want = Reference(img, uv, wrap);
            EXPECT_EQ(got.r, want.r) << uv.x << "," << uv.y;
            EXPECT_EQ(got.g, want.g) << uv.x << "," << uv.y;
            EXPECT_EQ(got.b, want.b) << uv.x << "," << uv.y;
            EXPECT_EQ(got.a, want.a) << uv.x << "," << uv.y;
        }
    // Point: the texel under the coordinate, wrapped or clamped outside.
    EXPECT_EQ(img.Sample({0.5f, 0.5f}, 0, {FilterMode::Point, TextureWrapMode::Clamp}).r, img.Read(2, 1).r);
    EXPECT_EQ(img.Sample({1.1f, 0.5f}, 0, {FilterMode::Point, TextureWrapMode::Clamp}).r, img.Read(4, 1).r);
    EXPECT_EQ(img.Sample({1.1f, 0.5f}, 0, {FilterMode::Point, TextureWrapMode::Repeat}).r, img.Read(0, 1).r);
}

TEST(PixelImageSample, GridSamplesEqualSampleAtEachCellCentre) {
    PixelImage img(7, 5, 2, GraphicsFormat::RGBA16F);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            img.Write(x, y, 1, Color(0.1f * static_cast<float>(x), 0.37f * static_cast<float>(y), 3.0f - 0.4f * static_cast<float>(x * y), 1.0f / static_cast<float>(x + 1)));
    img.Write(3, 2, 1, Color(std::numeric_limits<float>::infinity(), 0, 0, 1));  // inf must spread as Sample spreads it
    struct GridCase {
        int32_t w, h;
    };
    // Against the 7x5 image these are the same size, smaller, exactly double, no whole ratio, and
    // a single cell.
    const GridCase grids[] = {{7, 5}, {3, 2}, {14, 10}, {13, 9}, {1, 1}};
    for (const GridCase g : grids)
        for (FilterMode f : {FilterMode::Point, FilterMode::Bilinear})
            for (TextureWrapMode wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat}) {
                // A window inside the grid, written with a row stride wider than the window.
                const int32_t gx0 = g.w > 2 ? 1 : 0, gy0 = g.h > 2 ? 1 : 0;
                const size_t stride = static_cast<size_t>(g.w) * 4 + 8;
                // The fill lies below every finite value written, the lowest being blue at 3 - 0.4
                // * 24 = -6.6, so a cell that SampleGrid skips cannot match by chance.
                std::vector<float> out(stride * static_cast<size_t>(g.h), -7.0f);
                img.SampleGrid(g.w, g.h, gx0, gy0, g.w, g.h, 1, {f, wrap}, out.data(), stride);
                for (int32_t gy = gy0; gy < g.h; ++gy)
                    for (int32_t gx = gx0; gx < g.w; ++gx) {
                        const Vector2 uv{(static_cast<float>(gx) + 0.5f) / static_cast<float>(g.w),
                                         (static_cast<float>(gy) + 0.5f) / static_cast<float>(g.h)};
                        const Color want = img.Sample(uv, 1, {f, wrap});
                        // Output starts at the window's first cell, not the grid's: on the 7x5
                        // grid the stride is 36 floats, so cell (2, 3) begins at 2 * 36 + 1 * 4 =
                        // 76.
                        const float* got = &out[static_cast<size_t>(gy - gy0) * stride + static_cast<size_t>(gx - gx0) * 4];
                        const float w4[4] = {want.r, want.g, want.b, want.a};
                        // Bits are compared because the infinite texel can turn a blend into NaN
                        // (infinity times a weight of 0), and NaN is unequal to itself under ==.
                        for (int k = 0; k < 4; ++k)
                            ASSERT_EQ(std::memcmp(&got[k], &w4[k], 4), 0)
                                << g.w << "x" << g.h << " filter " << static_cast<int>(f) << " wrap "
                                << static_cast<int>(wrap) << " at " << gx << "," << gy << " channel " << k;
                    }
            }
    // No storage yet: the format's zero everywhere, as Sample reads it.
    const PixelImage fresh(4, 4, 1, GraphicsFormat::R8);
    float cell[4];
    fresh.SampleGrid(2, 2, 1, 1, 2, 2, 0, {}, cell, 4);
    EXPECT_EQ(Color(cell[0], cell[1], cell[2], cell[3]), fresh.Sample({0.75f, 0.75f}, 0, {}));
}

TEST(PixelImageSample, UntouchedStorageReadsWhatTheFormatHoldsForZero) {
    const PixelImage rgba(4, 4, 1, GraphicsFormat::RGBA8), single(4, 4, 1, GraphicsFormat::R8);
    for (FilterMode f : {FilterMode::Point, FilterMode::Bilinear}) {
        EXPECT_EQ(rgba.Sample({0.5f, 0.5f}, 0, {f, TextureWrapMode::Clamp}).a, 0.0f);
        // R8 stores no alpha and the absent channel reads as 1, while RGBA8 stores one, which
        // reads as 0 until written.
        EXPECT_EQ(single.Sample({0.5f, 0.5f}, 0, {f, TextureWrapMode::Clamp}).a, 1.0f);
    }
}

}  // namespace
}  // namespace Engine
