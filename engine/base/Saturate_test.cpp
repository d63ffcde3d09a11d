#include "engine/base/Saturate.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace Engine;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
}  // namespace

TEST(Saturate, FloatingToInt32) {
    struct Case {
        double in;
        int32_t out;
    };
    const Case cases[] = {
        {0.0, 0},         {-0.0, 0},          {1.9, 1},          {-1.9, -1},       {kNaN, 0},
        {kInf, kMax32},   {-kInf, kMin32},    {2147483647.0, kMax32}, {2147483647.9, kMax32},
        {2147483648.0, kMax32}, {-2147483648.0, kMin32}, {-2147483648.9, kMin32}, {-2147483649.0, kMin32},
        {1e300, kMax32},  {-1e300, kMin32},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturateToInt32(c.in), c.out) << c.in;
    EXPECT_EQ(SaturateCast<int32_t>(std::numeric_limits<float>::infinity()), kMax32);
    EXPECT_EQ(SaturateCast<int32_t>(2147483520.0f), 2147483520) << "largest float below 2^31 stays exact";
    EXPECT_EQ(SaturateCast<int32_t>(2147483648.0f), kMax32);
}

TEST(Saturate, FloatingToInt64) {
    EXPECT_EQ(SaturateToInt64(kNaN), 0);
    EXPECT_EQ(SaturateToInt64(9.3e18), kMax64);
    EXPECT_EQ(SaturateToInt64(9223372036854775808.0), kMax64) << "2^63 is just outside";
    EXPECT_EQ(SaturateToInt64(-9223372036854775808.0), kMin64) << "-2^63 is the minimum itself";
    EXPECT_EQ(SaturateToInt64(-1e19), kMin64);
    EXPECT_EQ(SaturateToInt64(9007199254740993.0), 9007199254740992);
    EXPECT_EQ(SaturateCast<int64_t>(-std::numeric_limits<float>::infinity()), kMin64);
}

TEST(Saturate, IntegerNarrowingAndUnsigned) {
    EXPECT_EQ(SaturateToInt32(int64_t{5000000000}), kMax32);
    EXPECT_EQ(SaturateToInt32(int64_t{-5000000000}), kMin32);
    EXPECT_EQ(SaturateToInt32(int64_t{-7}), -7);
    EXPECT_EQ(SaturateCast<uint8_t>(-1), 0);
    EXPECT_EQ(SaturateCast<uint8_t>(300), 255);
    EXPECT_EQ(SaturateCast<uint8_t>(-0.5), 0) << "truncates toward zero before clamping";
    EXPECT_EQ(SaturateCast<uint32_t>(4294967296.0), 4294967295u);
    EXPECT_EQ(SaturateCast<int32_t>(uint64_t{0xFFFFFFFFFFFFFFFF}), kMax32);
    EXPECT_EQ(SaturateCast<uint64_t>(int64_t{-1}), 0u);
    static_assert(SaturateCast<int16_t>(1e9) == 32767);
}

TEST(Saturate, RoundingHelpers) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    EXPECT_EQ(RoundToInt(2.6), 3);
    EXPECT_EQ(RoundToInt(kNaN), 0);
    EXPECT_EQ(RoundToInt(1e20), kMax32);
    EXPECT_EQ(FloorToInt(-0.5), -1);
    EXPECT_EQ(CeilToInt(-0.5), 0);
    EXPECT_EQ(CeilToInt(0.1), 1);
}
