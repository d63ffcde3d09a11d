/*
 * Checks the quantisers against values worked by hand, then sends filled textures through the PNG
 * and TGA encoders and checks the resulting bytes. The Quantise tests call pure functions and need
 * no setup, while the ImageRoundTrip tests start from a reset RenderDevice. Pictures are held
 * bottom row first, which matters wherever a test indexes into pixels.
 */
#include "engine/render/device/GraphicsFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/PngCodec.h"
#include "engine/render/device/ImageEncoding.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/RenderTexture.h"
#include "engine/render/device/Texture3D.h"

namespace Engine {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct Case {
    float in;
    float out;
};

// Values worked by hand: unorm 8 steps are k/255; half keeps 11 significant bits; the 11-bit float 7, the
// 10-bit float 6.
TEST(Quantise, Unorm8EdgesAndRounding) {
    // The last three rows sit just beside the rounding points: 0.51 and 1.49 steps both go to step
    // 1, and 1.51 goes to step 2. The input 0.5 is 127.5 steps, a tie that goes to the even 128.
    // The comparison allows a few units in the last place because the code multiplies by 1/255
    // instead of dividing.
    const Case cases[] = {{0, 0},
                          {1, 1},
                          {0.5f, 128 / 255.0f},
                          {-1, 0},
                          {2, 1},
                          {kNaN, 0},
                          {0.51f / 255, 1 / 255.0f},
                          {1.49f / 255, 1 / 255.0f},
                          {1.51f / 255, 2 / 255.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Quantise::Unorm8(c.in), c.out) << "input " << c.in;
}

TEST(Quantise, HalfRoundsToNearestEvenAndOverflowsToInfinity) {
    // Half values are exact as floats, so these rows compare with plain equality, which also works
    // for infinities. Near 1 the half step is 1/1024, which makes 1/2048 a tie; 2^-26 is a quarter
    // of the smallest subnormal and goes to 0.
    const Case cases[] = {{0, 0},
                          {1, 1},
                          {0.5f, 0.5f},
                          {65504, 65504},
                          {65519, 65504},  // below the midpoint to 65536
                          {65520, kInf},   // the midpoint rounds to even: 2^16, which overflows
                          {70000, kInf},
                          {-70000, -kInf},
                          {-1, -1},
                          {1.0f + 1.0f / 2048, 1},                         // a tie rounds to the even mantissa
                          {1.0f + 3.0f / 2048, 1.0f + 2.0f / 1024},        // a tie rounds up to even
                          {std::ldexp(1.0f, -24), std::ldexp(1.0f, -24)},  // smallest subnormal half
                          {std::ldexp(1.0f, -26), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Quantise::Half(c.in), c.out) << "input " << c.in;
    // NaN is not equal to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(Quantise::Half(kNaN)));
}

TEST(Quantise, SmallUnsignedFloatsClampInsteadOfOverflowing) {
    // With 6 mantissa bits the step just below 65536 is 512. 65504 is therefore nearer to 65536
    // than to 65024, rounds up, and is brought back by the clamp. The smallest step is 2^-20, so
    // 2^-22 is a quarter of it and goes to 0.
    const Case eleven[] = {{0, 0},
                           {1, 1},
                           {0.5f, 0.5f},
                           {-1, 0},
                           {kNaN, 0},
                           {65024, 65024},
                           {70000, 65024},
                           {kInf, 65024},
                           {65504, 65024},
                           {std::ldexp(1.0f, -20), std::ldexp(1.0f, -20)},  // smallest 11-bit subnormal
                           {std::ldexp(1.0f, -22), 0},
                           {1.0f + 1.0f / 128, 1}};  // a tie to even
    for (const Case& c : eleven)
        EXPECT_EQ(Quantise::UFloat(c.in, 6), c.out) << "11-bit input " << c.in;
    // With 5 mantissa bits the step near 1 is 1/32, so 1 + 1/64 is a tie that goes to 1, and the
    // smallest subnormal is 2^-19.
    const Case ten[] = {
        {65504, 64512}, {70000, 64512}, {1.0f + 1.0f / 64, 1}, {std::ldexp(1.0f, -19), std::ldexp(1.0f, -19)}};
    for (const Case& c : ten)
        EXPECT_EQ(Quantise::UFloat(c.in, 5), c.out) << "10-bit input " << c.in;
}

TEST(Quantise, ColoursPerFormat) {
    struct FormatCase {
        GraphicsFormat format;
        Color in, out;
    };
    // The 2.0 in blue shows the difference between formats: RGBA8 clamps it to 1 and RGBA16F keeps
    // it. For the others, 0.25 * 255 = 63.75 goes to 64 and 0.75 * 255 = 191.25 goes to 191.
    const Color q{0.25f, 0.5f, 2.0f, 0.75f};
    const FormatCase cases[] = {
        {GraphicsFormat::R8, q, {64 / 255.0f, 0, 0, 1}},
        {GraphicsFormat::RGBA8, q, {64 / 255.0f, 128 / 255.0f, 1, 191 / 255.0f}},
        {GraphicsFormat::R16F, q, {0.25f, 0, 0, 1}},
        {GraphicsFormat::RGBA16F, q, {0.25f, 0.5f, 2.0f, 0.75f}},
        {GraphicsFormat::R11G11B10F, {-1, 70000, 0.5f, 0.3f}, {0, 65024, 0.5f, 1}},
        {GraphicsFormat::Depth16, {0.5f, 0, 0, 0}, {32768 / 65535.0f, 0, 0, 1}},
        {GraphicsFormat::Depth24, {0.5f, 0, 0, 0}, {static_cast<float>(8388608 / 16777215.0), 0, 0, 1}},
    };
    for (const FormatCase& c : cases) {
        const Color got = QuantiseColor(c.format, c.in);
        EXPECT_FLOAT_EQ(got.r, c.out.r) << GraphicsFormatName(c.format);
        EXPECT_FLOAT_EQ(got.g, c.out.g) << GraphicsFormatName(c.format);
        EXPECT_FLOAT_EQ(got.b, c.out.b) << GraphicsFormatName(c.format);
        EXPECT_FLOAT_EQ(got.a, c.out.a) << GraphicsFormatName(c.format);
    }
}

TEST(Quantise, SrgbKeepsTheDecodedValueOfTheQuantisedEncoding) {
    // 0.5 linear encodes to 0.7354; the nearest step is 188/255, which decodes to 0.50289.
    const Color got = QuantiseColor(GraphicsFormat::RGBA8_SRGB, {0.5f, 0, 1, 0.5f});
    EXPECT_NEAR(got.r, SrgbToLinear(188 / 255.0f), 1e-6);
    // The check above moves along with SrgbToLinear, so this one pins the result to a fixed
    // number.
    EXPECT_NEAR(got.r, 0.50289f, 1e-4);
    // Exact comparison works here because the ends of the range map to exactly 0 and 1.
    EXPECT_EQ(got.g, 0);
    EXPECT_EQ(got.b, 1);
    EXPECT_FLOAT_EQ(got.a, 128 / 255.0f);  // alpha stays linear
}

class ImageRoundTrip : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test does not depend on what an earlier one left
    // in the device.
    void SetUp() override { RenderDevice::Reset(); }
};

// Every format survives a PNG round trip as its 8-bit picture: what is stored, encoded as the format says.
TEST_F(ImageRoundTrip, PngPerFormat) {
    struct FormatCase {
        GraphicsFormat format;
        Color in;
        uint8_t expect[4];
    };
    // One-channel formats come back as grey with alpha 255, so the other inputs in those rows must
    // vanish. The float formats clamp only when encoded: 4.0 gives 255 and -1 gives 0. In the sRGB
    // row the stored linear value is encoded again and returns to 188.
    const FormatCase cases[] = {
        {GraphicsFormat::R8, {0.5f, 0.9f, 0.9f, 0.2f}, {128, 128, 128, 255}},
        {GraphicsFormat::RGBA8, {0.5f, 0.25f, 1, 0.5f}, {128, 64, 255, 128}},
        {GraphicsFormat::RGBA8_SRGB, {0.5f, 0, 1, 1}, {188, 0, 255, 255}},
        {GraphicsFormat::R16F, {0.5f, 0, 0, 0}, {128, 128, 128, 255}},
        {GraphicsFormat::RGBA16F, {4.0f, 0.5f, -1, 1}, {255, 128, 0, 255}},
        {GraphicsFormat::R11G11B10F, {2.0f, 0.5f, 0.25f, 0}, {255, 128, 64, 255}},
        {GraphicsFormat::Depth24, {0.25f, 0, 0, 0}, {64, 64, 64, 255}},
    };
    for (const FormatCase& c : cases) {
        // Width and height differ so that swapping them would show in the size checks.
        auto rt = MakeObject<RenderTexture>(RenderTextureDesc(3, 2, c.format), "rt");
        // An assertion that stops the test, since the lines below write to the image this creates.
        ASSERT_TRUE(rt->Create());
        rt->Image().Fill(c.in);
        const auto png = ImageEncoding::EncodeToPNG(rt.Get());
        const DecodedImage back = PngCodec::Decode(png);
        ASSERT_EQ(back.width, 3);
        ASSERT_EQ(back.height, 2);
        // The fill makes the pixels alike, so the four bytes of the first one are enough.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(back.rgba[static_cast<size_t>(k)], c.expect[k])
                << GraphicsFormatName(c.format) << " channel " << k;
    }
}

TEST_F(ImageRoundTrip, VolumeBecomesASliceAtlas) {
    // Five slices: ceil(sqrt(5)) = 3 columns, 2 rows; slice s is grey s * 50, the sixth cell stays empty.
    Texture3D volume(2, 2, 5, GraphicsFormat::RGBA8, "volume");
    for (int32_t z = 0; z < 5; ++z)
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                volume.SetPixel(x, y, z, {z * 50 / 255.0f, 0, 0, 1});
    // Cells are 2 x 2 pixels, so 3 columns and 2 rows give a picture 6 wide and 4 high.
    const DecodedImage atlas = PngCodec::Decode(ImageEncoding::EncodeToPNG(&volume));
    ASSERT_EQ(atlas.width, 6);
    ASSERT_EQ(atlas.height, 4);
    auto redAt = [&](int x, int yFromTop) {
        // Flips the row: yFromTop 0 becomes row 3, the last one stored.
        const int y = atlas.height - 1 - yFromTop;
        return atlas.rgba[(static_cast<size_t>(y) * 6 + static_cast<size_t>(x)) * 4];
    };
    // Across, x values 0, 2 and 4 start the three columns; down, rows 0 and 1 belong to the upper
    // cells and rows 2 and 3 to the lower ones.
    EXPECT_EQ(redAt(0, 0), 0);                      // slice 0 top-left
    EXPECT_EQ(redAt(2, 0), 50);                     // slice 1
    EXPECT_EQ(redAt(4, 1), 100);                    // slice 2
    EXPECT_EQ(redAt(0, 2), 150);                    // slice 3, second row
    EXPECT_EQ(redAt(2, 3), 200);                    // slice 4
    // Indexes the stored rows directly: row 0 is the bottom of the picture and x = 4 is in the
    // third column, where a sixth slice would be.
    EXPECT_EQ(atlas.rgba[(0 * 6 + 4) * 4 + 3], 0);  // the unused cell is transparent
}

TEST_F(ImageRoundTrip, TgaIs32BitBgraBottomUp) {
    auto rt = MakeObject<RenderTexture>(RenderTextureDesc(1, 1, GraphicsFormat::RGBA8), "one");
    rt->Create();
    rt->Image().Fill({1, 0.5f, 0, 1});
    const auto tga = ImageEncoding::EncodeToTGA(rt.Get());
    // An 18-byte header and one pixel of four bytes, with no footer.
    ASSERT_EQ(tga.size(), 18u + 4u);
    // Type 2 is uncompressed true colour, and byte 16 holds the bits per pixel.
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[16], 32);
    EXPECT_EQ(tga[18], 0);    // blue
    EXPECT_EQ(tga[19], 128);  // green
    EXPECT_EQ(tga[20], 255);  // red
    EXPECT_EQ(tga[21], 255);
}

}  // namespace
}  // namespace Engine
