// The easing table against the published formulas, evaluated independently in double precision.
#include "ui/kr/animation/EaseTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using DT = EaseTools::DTTween;
using M = DT::EasingMethod;
using Progress = float (*)(float, float, float);
using Timed = float (*)(float, float, float, float);

// Reference shapes over p in [0, 1] with b = 0, c = 1 (scaled below).
double RefShape(int family, int shape, double p) {
    // Ease-in shapes, from 0 at x = 0 to 1 at x = 1. In-out and out-in are assembled from this
    // lambda and out, apart from the sine in-out.
    auto in = [&](double x) -> double {
        switch (family) {
            // Exactly 0 gives 0, but the power just above it is already about 2^-10 = 0.00098, so
            // the curve jumps at its start.
            case 1: return x == 0 ? 0 : std::pow(2.0, 10 * (x - 1));
            case 2: return -(std::sqrt(1 - x * x) - 1);
            case 3: return x * x;
            case 4: return 1 - std::cos(x * M_PI / 2);
            case 5: return x * x * x;
            case 6: return x * x * x * x;
            case 7: return x * x * x * x * x;
        }
        return x;
    };
    // The mirror of in: out(x) = 1 - in(1 - x). For the cubic at 0.5 that is 1 - 0.125 = 0.875.
    auto out = [&](double x) -> double {
        switch (family) {
            case 1: return x == 1 ? 1 : 1 - std::pow(2.0, -10 * x);
            case 2: return std::sqrt(1 - (x - 1) * (x - 1));
            case 3: return -x * (x - 2);
            case 4: return std::sin(x * M_PI / 2);
            case 5: return std::pow(x - 1, 3) + 1;
            case 6: return -(std::pow(x - 1, 4) - 1);
            case 7: return std::pow(x - 1, 5) + 1;
        }
        return x;
    };
    if (family == 0) return p;
    switch (shape) {
        case 0: return in(p);
        case 1: return out(p);
        case 2:  // in-out: each half is a scaled In / Out
            if (family == 4) return -0.5 * (std::cos(p * M_PI) - 1);
            if (family == 1 && (p == 0 || p == 1)) return p;
            // The halves meet at p = 0.5, which belongs to the second. Cubic: p = 0.25 gives
            // in(0.5) / 2 = 0.0625, p = 0.75 gives 0.5 + 0.875 / 2 = 0.9375.
            return p < 0.5 ? in(2 * p) / 2 : 0.5 + out(2 * p - 1) / 2;
        default:  // out-in
            // At p = 0.5 the second half starts with in(0) = 0, so the exponential gives exactly
            // 0.5 there and jumps just after.
            return p < 0.5 ? out(2 * p) / 2 : 0.5 + in(2 * p - 1) / 2;
    }
}

struct Curve {
    std::string name;
    M method;
    int family, shape;
    Progress progress;
    Timed timed;
};

std::vector<Curve> AllCurves() {
    std::vector<Curve> v{{"Linear", M::Linear, 0, 0, &DT::Linear, &DT::Linear}};
// Word spells the enumerators and Name the functions, which differ in some families: Exponential
// and Expo put M::ExponentialIn beside DT::ExpoIn. The two &DT:: entries of a row look alike, but
// the field types Progress and Timed pick the three- or four-argument overload.
#define CURVE_FAMILY(Word, Name, f)                                                                   \
    v.push_back({#Name "In", M::Word##In, f, 0, &DT::Name##In, &DT::Name##In});                      \
    v.push_back({#Name "Out", M::Word##Out, f, 1, &DT::Name##Out, &DT::Name##Out});                  \
    v.push_back({#Name "InOut", M::Word##InOut, f, 2, &DT::Name##InOut, &DT::Name##InOut});          \
    v.push_back({#Name "OutIn", M::Word##OutIn, f, 3, &DT::Name##OutIn, &DT::Name##OutIn});
    CURVE_FAMILY(Exponential, Expo, 1)
    CURVE_FAMILY(Circular, Circ, 2)
    CURVE_FAMILY(Quadratic, Quad, 3)
    CURVE_FAMILY(Sinus, Sine, 4)
    CURVE_FAMILY(Cubic, Cubic, 5)
    CURVE_FAMILY(Quartic, Quart, 6)
    CURVE_FAMILY(Quintic, Quint, 7)
#undef CURVE_FAMILY
    return v;
}

TEST(EaseToolsTest, EveryCurveFollowsItsFormulaInBothConventionsAndTheDispatchers) {
    const auto curves = AllCurves();
    ASSERT_EQ(curves.size(), 29u);
    // A negative change with a nonzero start makes the range fall from 3 to -5, so a lost offset
    // or sign shows up.
    const float b = 3.0f, c = -8.0f, d = 2.0f;
    for (const Curve& k : curves) {
        // These fractions are exact in binary, so t * d brings no rounding error into the timed
        // call; 0.5 tests the seam of the two halves.
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(k.name + " t=" + std::to_string(t));
            // The Expo In half of OutIn reads 2^-10 at its start: the reference has the same jump.
            const double want = b + c * RefShape(k.family, k.shape, t);
            EXPECT_NEAR(k.progress(t, b, c), want, 1e-5);
            EXPECT_NEAR(k.timed(t * d, b, c, d), want, 1e-5);
            // The dispatcher must give the very float of the direct call; the double reference
            // above needs a tolerance.
            EXPECT_EQ(DT::Ease(k.method, t, b, c), k.progress(t, b, c));
            EXPECT_EQ(DT::Ease(k.method, t * d, b, c, d), k.timed(t * d, b, c, d));
        }
        // The progress convention clamps; the ends are the values at 0 and 1.
        EXPECT_EQ(k.progress(-0.5f, b, c), k.progress(0.0f, b, c)) << k.name;
        EXPECT_EQ(k.progress(1.7f, b, c), k.progress(1.0f, b, c)) << k.name;
    }
}

TEST(EaseToolsTest, PublishedValuesAndExactEnds) {
    EXPECT_EQ(DT::ExpoIn(0.0f, 2.0f, 5.0f), 2.0f);
    EXPECT_NEAR(DT::ExpoIn(1e-6f, 0.0f, 1024.0f), 1.0f, 1e-3);
    EXPECT_EQ(DT::ExpoOut(1.0f, 2.0f, 5.0f), 7.0f);
    EXPECT_EQ(DT::ExpoInOut(0.0f, 2.0f, 5.0f), 2.0f);
    EXPECT_EQ(DT::ExpoInOut(1.0f, 2.0f, 5.0f), 7.0f);
    EXPECT_EQ(DT::ExpoOutIn(0.5f, 2.0f, 5.0f), 4.5f);  // exactly b + c/2
    EXPECT_EQ(DT::ExpoOutIn(1.0f, 2.0f, 5.0f, 2.0f), 4.5f);  // the middle of a timed ease
    EXPECT_EQ(DT::ExpoInOut(0.0f, 2.0f, 5.0f, 4.0f), 2.0f);
    EXPECT_EQ(DT::ExpoInOut(4.0f, 2.0f, 5.0f, 4.0f), 7.0f);
    EXPECT_FLOAT_EQ(DT::QuadInOut(0.25f, 0.0f, 1.0f), 0.125f);
    EXPECT_FLOAT_EQ(DT::QuadInOut(0.75f, 0.0f, 1.0f), 0.875f);
    EXPECT_NEAR(DT::SineInOut(0.25f, 0.0f, 1.0f), 0.1464f, 1e-4);
    EXPECT_NEAR(DT::SineOutIn(0.25f, 0.0f, 1.0f), 0.3536f, 1e-4);
}

// The timed forms do not clamp: 4 s of a 2 s ease is p = 2, so QuadIn gives 1 + 4 * 2 = 9 and
// CubicIn 2^3 = 8.
TEST(EaseToolsTest, TimedCurvesExtrapolatePastTheDuration) {
    EXPECT_FLOAT_EQ(DT::QuadIn(4.0f, 1.0f, 2.0f, 2.0f), 1.0f + 4.0f * 2.0f);
    EXPECT_FLOAT_EQ(DT::Linear(4.0f, 1.0f, 2.0f, 2.0f), 5.0f);
    EXPECT_FLOAT_EQ(DT::CubicIn(4.0f, 0.0f, 1.0f, 2.0f), 8.0f);
}

TEST(EaseToolsTest, TimedCurvesWithoutADurationAreAtTheirEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Curve& k : AllCurves()) {
        // A duration that is zero, negative or NaN counts as already over, so the result is b + c
        // = 1 + 2 = 3.
        for (float d : {0.0f, -1.0f, nan}) {
            EXPECT_EQ(k.timed(0.5f, 1.0f, 2.0f, d), 3.0f) << k.name << " d=" << d;
            EXPECT_EQ(DT::Ease(k.method, 0.5f, 1.0f, 2.0f, d), 3.0f) << k.name;
        }
    }
}

TEST(EaseToolsTest, OriginAndUnknownMethodsAreLinear) {
    // Each number listed, cast to the enum, has to give the linear value: 1 + 0.3 * 2 = 1.6, and
    // the same for 0.6 s of 2 s.
    for (int v : {0, 29, 57, -3}) {
        const M m = static_cast<M>(v);
        EXPECT_EQ(DT::Ease(m, 0.3f, 1.0f, 2.0f), DT::Linear(0.3f, 1.0f, 2.0f)) << v;
        EXPECT_EQ(DT::Ease(m, 0.6f, 1.0f, 2.0f, 2.0f), DT::Linear(0.6f, 1.0f, 2.0f, 2.0f)) << v;
    }
}

TEST(EaseToolsTest, ColourEaseRunsEveryChannelAlongTheCurve) {
    const Engine::Color black(0, 0, 0, 0), white(1, 1, 1, 1);
    const Engine::Color up = EaseTools::Ease(M::CubicIn, 0.5f, black, white);
    // Ease takes the end colour, not the change, so the falling blend gives 1 - 0.125 = 0.875.
    const Engine::Color down = EaseTools::Ease(M::CubicIn, 0.5f, white, black);
    for (float ch : {up.r, up.g, up.b, up.a}) EXPECT_FLOAT_EQ(ch, 0.125f);
    for (float ch : {down.r, down.g, down.b, down.a}) EXPECT_FLOAT_EQ(ch, 0.875f);

    const Engine::Color from(0.25f, 0.5f, 0.75f, 1.0f), to(1.0f, 0.0f, 0.125f, 0.0f);
    EXPECT_EQ(EaseTools::Ease(M::Linear, 0.25f, from, to), EaseTools::Ease(M::Origin, 0.25f, from, to));
    EXPECT_EQ(EaseTools::Ease(M::Origin, 3.0f, from, to), to);  // origin clamps
}

}  // namespace
