/*
 * Checks the kernel builder against properties and against an independent calculation in double
 * precision. The properties are unit sum, finite weights and quadratic offsets over several
 * strengths and falloffs. The calculation repeats areas, profile and normalisation from scratch
 * and then maps the result to the reordered entries. Bad sample counts and negative falloffs are
 * covered at the end.
 */
#include "render/features/subsurface/SeparableKernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Exceptions.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Vector3;
using Engine::Vector4;

// The skin profile written out again, one channel at a time.
double OwnProfile(double r, double falloff) {
    // The constant 2 * 3.14 cancels once the weights are normalised, so the comparison below
    // depends only on the shape of the profile.
    const double v[5] = {0.0484, 0.187, 0.567, 1.99, 7.41}, w[5] = {0.100, 0.118, 0.113, 0.358, 0.078};
    double s = 0;
    for (int i = 0; i < 5; ++i) {
        const double rr = r / (0.001 + falloff);
        s += w[i] * std::exp(-rr * rr / (2 * v[i])) / (2 * 3.14 * v[i]);
    }
    return s;
}

TEST(SeparableKernelTest, WeightsSumToOneAndOffsetsFollowTheSquareLaw) {
    std::vector<Vector4> kernel;
    // The same vector is reused for all nine combinations, so the size check also shows that each
    // build replaces the previous entries. The zero falloff leaves only the 0.001 term in the
    // divisor.
    for (float s : {0.0f, 0.5f, 1.0f})
        for (Vector3 f : {Vector3(1, 0.37f, 0.3f), Vector3(0.2f, 0.5f, 2), Vector3(0, 0, 0)}) {
            SeparableKernel::CalculateKernel(kernel, 11, Vector3(s, s, s), f);
            ASSERT_EQ(kernel.size(), 11u);
            double sum[3] = {0, 0, 0};
            for (const auto& k : kernel) {
                sum[0] += k.x, sum[1] += k.y, sum[2] += k.z;
                EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z));
            }
            for (double v : sum) EXPECT_NEAR(v, 1, 1e-5) << s;
            EXPECT_EQ(kernel[0].w, 0);
            // Entries 1..5 were the negative side, 6..10 the positive one.
            for (int k = 1; k <= 5; ++k) {
                // Entry k holds sample k - 1, whose position is -0.4 * (6 - k). Entry 1 is
                // therefore at -2 and entry 5 at -0.08.
                EXPECT_NEAR(kernel[static_cast<size_t>(k)].w, -2 * std::pow((6 - k) / 5.0, 2), 1e-6) << k;
                EXPECT_NEAR(kernel[static_cast<size_t>(k + 5)].w, 2 * std::pow(k / 5.0, 2), 1e-6) << k;
            }
        }
}

TEST(SeparableKernelTest, StrengthZeroIsTheIdentityAndOneTheNormalisedProfile) {
    std::vector<Vector4> kernel;
    SeparableKernel::CalculateKernel(kernel, 11, Vector3::zero, Vector3(1, 0.5f, 0.25f));
    EXPECT_EQ(kernel[0].x, 1);
    EXPECT_EQ(kernel[0].z, 1);
    // Exact comparison is fine here, because each of these weights is multiplied by a strength of
    // 0.
    for (size_t i = 1; i < 11; ++i) EXPECT_EQ(kernel[i].x + kernel[i].y + kernel[i].z, 0);

    const Vector3 f(1, 0.5f, 0.25f);
    SeparableKernel::CalculateKernel(kernel, 11, Vector3::one, f);
    // The test's own sum: area of each tap times the profile, normalised.
    double w[11], raw[11][3], sum[3] = {0, 0, 0};
    for (int i = 0; i < 11; ++i) {
        const double o = -2 + i * 0.4;
        // This is range * o^2 / range^2 with range 2, since 11 samples stay below the limit for
        // the wider range.
        w[i] = (o < 0 ? -1 : 1) * o * o / 2;
    }
    for (int i = 0; i < 11; ++i) {
        // The areas must use the offsets in sorted order, before the centre is moved.
        const double area = ((i > 0 ? std::abs(w[i] - w[i - 1]) : 0) + (i < 10 ? std::abs(w[i] - w[i + 1]) : 0)) / 2;
        for (int c = 0; c < 3; ++c) {
            raw[i][c] = area * OwnProfile(w[i], f[c]);
            sum[c] += raw[i][c];
        }
    }
    // Maps a kernel entry to its sample: the centre, sample 5, comes first and samples 0..4 follow
    // shifted by one.
    const int order[11] = {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
    for (int k = 0; k < 11; ++k)
        for (int c = 0; c < 3; ++c) {
            const float got = c == 0 ? kernel[static_cast<size_t>(k)].x
                                     : (c == 1 ? kernel[static_cast<size_t>(k)].y : kernel[static_cast<size_t>(k)].z);
            EXPECT_NEAR(got, raw[order[k]][c] / sum[c], 1e-5) << k << "," << c;
        }
}

TEST(SeparableKernelTest, FaultyArgumentsAreRefusedOrNeutralised) {
    // A recognisable entry that must survive both refused calls.
    std::vector<Vector4> kernel{{1, 2, 3, 4}};
    EXPECT_THROW(SeparableKernel::CalculateKernel(kernel, 1, Vector3::one, Vector3::one),
                 Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(SeparableKernel::CalculateKernel(kernel, 0, Vector3::one, Vector3::one),
                 Engine::ArgumentOutOfRangeException);
    ASSERT_EQ(kernel.size(), 1u);
    EXPECT_EQ(kernel[0].w, 4);
    // A falloff of exactly -0.001 would divide by zero; negatives count as 0.
    const Vector3 g = SeparableKernel::gaussian(1, 0.5f, Vector3(-0.001f, 0, -5));
    const Vector3 zero = SeparableKernel::gaussian(1, 0.5f, Vector3::zero);
    EXPECT_TRUE(std::isfinite(g.x));
    EXPECT_EQ(g.x, zero.x);
    EXPECT_EQ(g.z, zero.z);
    // Two is the smallest accepted count, where each tap has a single neighbour.
    SeparableKernel::CalculateKernel(kernel, 2, Vector3::one, Vector3::one);
    EXPECT_EQ(kernel.size(), 2u);
    EXPECT_NEAR(kernel[0].x + kernel[1].x, 1, 1e-6);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
