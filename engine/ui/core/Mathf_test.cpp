/*
 * Pins down the results that UI code relies on from the scalar helpers, the box type and the
 * animation curve. The maths cases mix ordinary inputs with degenerate ones, such as an empty
 * range, a zero length or a zero time step. The curve test builds on one curve: it reads the
 * sorted keys first and adds a key only at the end, so the order of its checks matters.
 */
#include "engine/ui/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/ui/core/AnimationCurve.h"

namespace Engine {
namespace {

TEST(MathfTest, InterpolationAndClampingTable) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 2), 20) << "lerp clamps t";
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 2), 30);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 40), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0) << "an empty range answers 0, not NaN";
    EXPECT_FLOAT_EQ(Mathf::Clamp(-3.0f, 0.0f, 1.0f), 0);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
    // Negative input wraps upwards: -0.5 + 3 = 2.5, where a plain fmod would return -0.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 3), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(1, 0), 0) << "a zero length cannot divide";
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10) << "never past the target";
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 4), -4);
    EXPECT_FLOAT_EQ(Mathf::Round(1.5f), 2);
    EXPECT_FLOAT_EQ(Mathf::Round(2.5f), 2) << "halves go to the even neighbour";
}

TEST(MathfTest, SmoothDampSettlesWithoutOvershoot) {
    float value = 100, velocity = 0;
    float t = 0;
    float lowest = value;
    // Thirty steps of 1/60 s make half a second. The small margin keeps a sum that rounds to just
    // under 0.5 from adding one more step.
    while (t < 0.5f - 1e-6f) {
        value = Mathf::SmoothDamp(value, 0, velocity, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
        lowest = std::min(lowest, value);
        t += 1.0f / 60.0f;
    }
    EXPECT_LT(std::fabs(value), 1.0f) << "within one unit after half a second";
    EXPECT_GE(lowest, 0.0f) << "no overshoot";

    float v2 = 5;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 0, v2, 0.1f, 100, 0), 3) << "a zero step keeps the value";
    EXPECT_FLOAT_EQ(v2, 5) << "and the velocity";

    float v3 = 0;
    const float tiny = Mathf::SmoothDamp(1, 0, v3, 0, Mathf::Infinity, 0.01f);
    EXPECT_TRUE(std::isfinite(tiny) && std::isfinite(v3)) << "a smoothing time of 0 counts as 1e-4";
    EXPECT_GE(tiny, 0.0f);

    float v4 = 0;
    // The speed limit allows 10 * 0.1 = 1 unit, so 99 is the lowest valid result; the 1e-3 absorbs
    // float rounding.
    const float limited = Mathf::SmoothDamp(100, 0, v4, 0.1f, 10, 0.1f);
    EXPECT_GE(limited, 99.0f - 1e-3f) << "maximum speed 10 for 0.1 s moves at most 1";
}

TEST(MathfTest, BoundsEncapsulateAndContain) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1})) << "faces are inside";
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // The box spans -1 to 1 on x. Only the upper face moves to reach 3, which puts the centre at
    // (-1 + 3) / 2 = 1.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_FLOAT_EQ(b.Min().x, -1);
    EXPECT_FLOAT_EQ(b.Max().x, 3);
    EXPECT_FLOAT_EQ(b.center.x, 1);
    // This box has no width or depth but spans y from 4 to 6, so y grows from -1..1 to -1..6, a
    // size of 7.
    b.Encapsulate(Bounds({0, 5, 0}, {0, 2, 0}));
    EXPECT_FLOAT_EQ(b.Max().y, 6);
    EXPECT_FLOAT_EQ(b.Size().y, 7);
}

TEST(AnimationCurveTest, EvaluatesAtBetweenAndOutsideKeys) {
    AnimationCurve empty;
    EXPECT_FLOAT_EQ(empty.Evaluate(0.5f), 0);

    // Given out of order: the curve sorts its keys.
    AnimationCurve curve({Keyframe(1, 10, 0, 0), Keyframe(0, 0, 0, 0)});
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(curve[0].time, 0);
    EXPECT_FLOAT_EQ(curve[1].time, 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5) << "flat tangents: the smooth step is halfway at the middle";
    // With flat tangents the curve follows 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 =
    // 0.15625, times the rise of 10.
    EXPECT_NEAR(curve.Evaluate(0.25f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5);
    EXPECT_FLOAT_EQ(curve.Evaluate(-5), 0) << "clamped before the first key";
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 10) << "clamped after the last key";

    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(linear.Evaluate(0.5f), 1, 1e-5);
    EXPECT_NEAR(linear.Evaluate(1.5f), 3, 1e-5);

    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve stepped({Keyframe(0, 1, 0, inf), Keyframe(1, 2, inf, 0)});
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 1) << "an infinite tangent holds the value";
    EXPECT_FLOAT_EQ(stepped.Evaluate(1), 2);

    // Must run before AddKey below: with a third key, index 2 would be valid.
    EXPECT_THROW(curve[2], IndexOutOfRangeException);
    // AddKey returns the index of the new key in time order, here 1, between the keys at 0 and 1.
    // A taken time gives -1 and adds nothing.
    EXPECT_EQ(curve.AddKey(0.5f, 3), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 4), -1) << "one key per time";
    EXPECT_EQ(curve.Length(), 3);
}

}  // namespace
}  // namespace Engine
