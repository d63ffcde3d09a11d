/*
 * Holds the longer vector, colour, rotation, rectangle and text operations. Interpolation clamps
 * its factor, and the Normalized methods turn degenerate input into a fixed value that AngleAxis
 * and LookRotation then test for. Euler is composed from three AngleAxis rotations, and
 * EulerAngles undoes it through the matrix terms of the same order. The text forms go through one
 * fixed-point helper, so number formatting is settled in one place.
 */
#include "engine/base/MathTypes.h"

#include <algorithm>

#include "engine/base/Format.h"

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// Fixed-point text as "{0:F<decimals>}" writes it.
void AppendFixed(std::string& out, float v, int decimals) {
    // decimals indexes this table directly, so it must lie in 0..5; the callers here pass 2, 3 or
    // 5.
    static const char* const kSpecs[] = {"F0", "F1", "F2", "F3", "F4", "F5"};
    FormatArg(v).Append(out, kSpecs[decimals]);
}

// N is deduced from the braced list, so {v.x, v.y} gives a two-element tuple and no count has to
// be passed.
template <std::size_t N>
std::string Tuple(const char* prefix, const float (&values)[N], int decimals) {
    std::string out(prefix);
    out += '(';
    for (std::size_t i = 0; i < N; ++i) {
        if (i) out += ", ";
        AppendFixed(out, values[i], decimals);
    }
    out += ')';
    return out;
}

}  // namespace

Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    // The cutoff is on the length itself: (1e-7, 0) gives zero instead of a direction made mostly
    // of rounding. A NaN length fails the test and also gives zero.
    return m > kVectorEpsilon ? Vector2(x / m, y / m) : Vector2::zero;
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > kVectorEpsilon ? Vector3(x / m, y / m, z / m) : Vector3::zero;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Color Color::Lerp(Color p, Color q, float t) {
    t = Clamp01(t);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Color32::Color32(const Color& c) {
    // Clamp01 maps NaN to itself; treat it as 0 so the cast stays defined.
    auto byte = [](float v) {
        // Rounding comes before the cast, which would otherwise truncate: 0.5 becomes 127.5 and
        // then 128.
        float k = std::round(Clamp01(v) * 255.0f);
        return static_cast<uint8_t>(k >= 0.0f && k <= 255.0f ? k : 0.0f);
    };
    r = byte(c.r);
    g = byte(c.g);
    b = byte(c.b);
    a = byte(c.a);
}

// The product is not commutative: swapping the operands flips the cross-product terms and so the
// order of the two rotations.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives the same result as q * v * inverse(q) for a unit q, using two cross products. The shortcut
// relies on unit length; another length does not give a pure rotation.
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u(q.x, q.y, q.z);
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // Comparing with exactly zero works because Normalized returns either the zero constant or a
    // vector of length about 1.
    if (n.SqrMagnitude() == 0.0f) return identity;
    // A quaternion stores half the angle: 90 degrees gives h = pi/4, so s and w are both about
    // 0.7071.
    float h = deg * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first, so z is applied, then x, then y. EulerAngles depends on
    // this order.
    return AngleAxis(yDeg, Vector3::up) * AngleAxis(xDeg, Vector3::right) * AngleAxis(zDeg, Vector3::forward);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // A zero up vector also ends here, since its cross product is zero.
    if (r.SqrMagnitude() == 0.0f) {
        // up is parallel to forward: any right axis perpendicular to forward will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right : Vector3::up, f).Normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root of a component that is large enough to divide by; s is four times
    // that component. For the identity matrix the trace is 3, s is 4 and w is 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as the same rotation, and the cap keeps rounding
    // from pushing acos out of its domain.
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    return m < 1e-10f ? identity : Quaternion(x / m, y / m, z / m, w / m);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): the matrix is Ry * Rx * Rz.
    float m12 = 2.0f * (y * z - w * x);
    float ex, ey, ez;
    // m12 is minus the sine of the x angle. Near 90 degrees either way, y and z turn about the
    // same axis and cannot be told apart, so the other branch sets z to 0 and gives the whole turn
    // to y.
    if (std::fabs(m12) < 0.9999995f) {
        ex = std::asin(-m12);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ex = m12 < 0 ? kPi / 2 : -kPi / 2;
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = std::fmod(rad * kRadToDeg, 360.0f);
        // A tiny negative angle plus 360 can round to exactly 360, which the next line folds to 0
        // to keep the range half-open.
        if (d < 0.0f) d += 360.0f;
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

bool Rect::Contains(Vector2 p) const { return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax(); }

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Rect::Overlaps(const Rect& o) const {
    return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
}

std::string ToText(const Vector2& v) { return Tuple("", {v.x, v.y}, 2); }
std::string ToText(const Vector3& v) { return Tuple("", {v.x, v.y, v.z}, 2); }
std::string ToText(const Vector4& v) { return Tuple("", {v.x, v.y, v.z, v.w}, 2); }
std::string ToText(const Vector2Int& v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
std::string ToText(const Vector3Int& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
std::string ToText(const Color& c) { return Tuple("RGBA", {c.r, c.g, c.b, c.a}, 3); }
std::string ToText(const Color32& c) {
    // The bytes print as integers 0..255, as std::to_string promotes them to int.
    return "RGBA(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}
std::string ToText(const Quaternion& q) { return Tuple("", {q.x, q.y, q.z, q.w}, 5); }
std::string ToText(const Rect& r) {
    std::string out = "(x:";
    AppendFixed(out, r.x, 2);
    out += ", y:";
    AppendFixed(out, r.y, 2);
    out += ", width:";
    AppendFixed(out, r.width, 2);
    out += ", height:";
    AppendFixed(out, r.height, 2);
    out += ')';
    return out;
}

}  // namespace Engine
