/*
 * Pins down the numeric contract of the math types: which comparisons are tolerant, how
 * conversions round and clamp, which way rotations turn and how values print. Expected vectors and
 * rotations are mostly compared with the types' own operator==, so those checks inherit its
 * tolerance. The first tests establish that tolerance, and angles read back from rotations use an
 * explicit one of 1e-3.
 */
#include "engine/base/MathTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <unordered_set>

using namespace Engine;

namespace Engine {
// Readable failure output.
void PrintTo(const Vector2& v, std::ostream* os) { *os << ToText(v); }
// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they print.
void PrintTo(const Vector3& v, std::ostream* os) { *os << ToText(v); }
void PrintTo(const Vector2Int& v, std::ostream* os) { *os << ToText(v); }
void PrintTo(const Vector3Int& v, std::ostream* os) { *os << ToText(v); }
void PrintTo(const Color& v, std::ostream* os) { *os << ToText(v); }
void PrintTo(const Color32& v, std::ostream* os) { *os << ToText(v); }
void PrintTo(const Quaternion& v, std::ostream* os) { *os << ToText(v); }
void PrintTo(const Rect& v, std::ostream* os) { *os << ToText(v); }
}  // namespace Engine

TEST(MathTypes, FloatVectorEqualityToleratesRoundingButEqualsIsExact) {
    // The approximate rule: squared length of the difference below 1e-10.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 5e-6f, 2, 3));
    // The squared difference is about 4e-10, above the limit of 1e-10; the 5e-6 step in the check
    // before gives 2.5e-11.
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1 + 2e-5f, 2, 3));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(Vector3(1 + 5e-6f, 2, 3)));
    EXPECT_TRUE(Vector2(0.1f, 0.2f) == Vector2(0.1f + 1e-6f, 0.2f));
    EXPECT_TRUE(Vector4(1, 1, 1, 1) == Vector4::one);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vector2(nan, 0) == Vector2(nan, 0));
    EXPECT_FALSE(Vector2(nan, 0).Equals(Vector2(nan, 0))) << "a NaN component is never equal";
}

TEST(MathTypes, IntVectorsAndColoursCompareExactly) {
    EXPECT_EQ(Vector2Int(1, 2) + Vector2Int::one, Vector2Int(2, 3));
    EXPECT_NE(Vector3Int(1, 2, 3), Vector3Int(1, 2, 4));
    EXPECT_FALSE(Color(1, 0, 0, 1) == Color(1, 0, 1e-7f, 1)) << "colours compare exactly, no tolerance";
    EXPECT_EQ(Color(1, 0, 0, 1), Color::red);
    // 128 / 255 times 255 may miss 128 by a rounding error, which the conversion rounds away.
    EXPECT_EQ(Color32(255, 0, 128, 255), Color32(Color(1, 0, 128 / 255.0f, 1)));
    EXPECT_EQ(Vector2Int(std::numeric_limits<int32_t>::max(), 0) + Vector2Int(1, 0),
              Vector2Int(std::numeric_limits<int32_t>::min(), 0))
        << "integer vectors wrap instead of overflowing";
    // Three entries with one duplicate leave two cells; (1, 2) and (2, 1) must stay apart.
    std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
    EXPECT_EQ(cells.size(), 2u);
}

TEST(MathTypes, Color32ConversionRoundsAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Color32 c(Color(2.0f, -1.0f, 0.5f, nan));
    // By component: 2 clamps to 255, -1 clamps to 0, 0.5 rounds from 127.5 up to 128, and NaN
    // becomes 0.
    EXPECT_EQ(c, Color32(255, 0, 128, 0));
    Color back = Color32(255, 0, 51, 255);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
}

TEST(MathTypes, ApproximatelyUsesRelativeToleranceWithTinyFloor) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    // The allowed difference here is about 1e6 * 1e-6 = 1, so 0.5 passes.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Approximately(0.0f, std::numeric_limits<float>::denorm_min() * 7));
    // Against zero the tolerance is a millionth of 1e-30, so the difference itself is far too
    // large; only denormal-sized values reach the floor.
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

TEST(MathTypes, VectorOperations) {
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Magnitude(), 5.0f);
    EXPECT_EQ(Vector3(0, 0, 10).Normalized(), Vector3::forward);
    // A length of 1e-7 is below the 1e-5 cutoff.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::zero);
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector2::Lerp(Vector2::zero, Vector2(2, 4), 2.0f), Vector2(2, 4)) << "Lerp clamps t";
    // The omitted z is 0, so the sum is (2, 4, 0) - (1, 1, 1).
    EXPECT_EQ(Vector3(1, 2) * 2.0f - Vector3::one, Vector3(1, 3, -1));
    EXPECT_FLOAT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
}

TEST(MathTypes, QuaternionRotations) {
    // Fixes the turning direction: a positive angle about up takes forward to right.
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right);
    EXPECT_EQ(Quaternion::Euler(0, 90, 0), Quaternion::AngleAxis(90, Vector3::up));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right) * Vector3::forward, Vector3::right);
    EXPECT_EQ(Quaternion::LookRotation(Vector3(0, 0, 5)), Quaternion::identity);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    Quaternion up = Quaternion::LookRotation(Vector3::up);  // forward parallel to the up hint
    // Only the looking direction is checked, since the roll is a free choice when forward and up
    // are parallel.
    EXPECT_EQ(up * Vector3::forward, Vector3::up);

    // With x inside -90..90 and every angle in 0..360, EulerAngles should return the very angles
    // that went in.
    Quaternion q = Quaternion::Euler(30, 60, 10);
    Vector3 e = q.EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 60, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    EXPECT_NEAR(Quaternion::Euler(0, -90, 0).EulerAngles().y, 270, 1e-3);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0, 45)), 45, 1e-3);
    // The dot-product rule does not fold the opposite sign: -q is a different value.
    EXPECT_NE(Quaternion(0, 0, 0, -1), Quaternion::identity);
}

TEST(MathTypes, RectEdges) {
    Rect r(10, 20, 30, 40);
    // Small whole numbers are exact in float, so exact comparison is fine here.
    EXPECT_EQ(r.XMax(), 40);
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    EXPECT_TRUE(r.Contains({10, 20})) << "min edges are inside";
    EXPECT_FALSE(r.Contains({40, 30})) << "max edges are outside";
    // The range would need x >= 0 and x < -5 at once, which no point satisfies.
    EXPECT_FALSE(Rect(0, 0, -5, -5).Contains({-1, -1}));
    // r ends at (40, 60), so the two share the one-unit square from (39, 59).
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(MathTypes, TextForms) {
    EXPECT_EQ(ToText(Vector2(1, 2.5f)), "(1.00, 2.50)");
    // -0.004 rounds to zero at two decimals but keeps its minus sign.
    EXPECT_EQ(ToText(Vector3(-0.004f, 1, 1234.5f)), "(-0.00, 1.00, 1234.50)");
    EXPECT_EQ(ToText(Vector3Int(1, -2, 3)), "(1, -2, 3)");
    EXPECT_EQ(ToText(Color::red), "RGBA(1.000, 0.000, 0.000, 1.000)");
    // Color32 prints its raw bytes without decimals, although it shares the RGBA prefix with
    // Color.
    EXPECT_EQ(ToText(Color32(1, 2, 3, 4)), "RGBA(1, 2, 3, 4)");
    EXPECT_EQ(ToText(Quaternion::identity), "(0.00000, 0.00000, 0.00000, 1.00000)");
    EXPECT_EQ(ToText(Rect(0, 0, 1, 2)), "(x:0.00, y:0.00, width:1.00, height:2.00)");
}
