/*
 * Supplies small value types that hold nothing but their components, with short operations inline
 * and longer ones only declared. Integer types widen implicitly to their float counterparts, while
 * conversions that drop a component are explicit. The layout follows the language's needs: the
 * structs come first, then the operators that take them by value, then the static constants, which
 * can only be defined once their type is complete. Hash specialisations for the integer vectors
 * close the header, outside the Engine namespace.
 */
#pragma once
// Value types of the engine: vectors, integer vectors, colours, rotations and rectangles.
//
// Equality, the rule every caller relies on:
//   float vectors (Vector2/3/4)  operator== is approximate: equal when the squared length of the difference is
//                                below kVectorEpsilon^2 (1e-5^2 = 1e-10). Equals() is exact per component
//                                (so a NaN component is never equal).
//   Quaternion                   operator== when the dot product exceeds 1 - 1e-6 (q and -q are not equal).
//   Vector2Int/3Int, Color32,
//   Color, Rect                  exact per component.
// Approximately(a, b) is the scalar comparison: |a - b| below 1e-6 of the larger magnitude, with a floor of
// 8 times the smallest positive float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace Engine {

// Used in two ways: squared in the vector operator==, and unsquared as the shortest length that
// Normalized will scale.
inline constexpr float kVectorEpsilon = 1e-5f;

// Scalar comparison that tolerates rounding; see the header comment.
inline bool Approximately(float a, float b) {
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    // The tolerance grows with the values: near 1 it is about 1e-6, near 1e6 it is about 1, so 1e6
    // and 1e6 + 0.5 match. The floor matters around zero, where the relative part shrinks to
    // nothing. A NaN operand gives false.
    return std::fabs(b - a) < std::fmax(1e-6f * scale, tiny);
}
// NaN fails both comparisons and is returned unchanged, so callers that need a number must handle
// it, as the Color32 constructor does.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// 2-component float vector (positions, sizes, pointer coordinates).
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here, because Vector2 is incomplete inside its own body; the inline constexpr
    // definitions are near the end of the header.
    static const Vector2 zero, one, up, down, left, right;

    // Avoids the square root, which is enough for comparing lengths; operator== works on this
    // value.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const;  // zero for vectors too short to normalise
    bool Equals(const Vector2& o) const { return x == o.x && y == o.y; }
    // Index 0 is x and any other index is y; there is no range check.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Subtracts by component because operator- for vectors is declared further down and is not
    // visible here.
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);  // t clamped to [0, 1]
    // t outside 0..1 extrapolates: from 0 to 2 with t = 2 gives 4. Lerp clamps t and then calls
    // this.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    // With fmin a NaN component yields to the other operand's number.
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
};

// 3-component float vector (positions, scales, directions).
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, so Vector3(1, 2) lies in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Widening from Vector2 is implicit and sets z to 0; the way back is explicit because it loses
    // z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static const Vector3 zero, one, up, down, left, right, forward, back;

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const;  // zero for vectors too short to normalise
    bool Equals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    // Index 0 is x, 1 is y and any other index is z, without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands sets the sign: right x up is forward, and up x right is back.
    // LookRotation builds its axes on this.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
};

// 4-component float vector (shader parameters, stored 4-vectors).
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
    // w becomes 0, not 1, so code that needs a point with w = 1 has to set it itself.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0) {}
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    static const Vector4 zero, one;

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    bool Equals(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

// 2-component integer vector (grid cells, pixel sizes).
struct Vector2Int {
    int32_t x = 0, y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    // Implicit, so grid cells can be used where float vectors are expected. A float holds integers
    // exactly only up to 16777216; 16777217 becomes 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    static const Vector2Int zero, one, up, down, left, right;
    bool Equals(const Vector2Int& o) const { return x == o.x && y == o.y; }
    // This exact overload keeps integer vectors from converting to Vector2 and being compared with
    // its tolerance, which would make x = 16777216 and x = 16777217 equal.
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
};

// 3-component integer vector.
struct Vector3Int {
    int32_t x = 0, y = 0, z = 0;
    constexpr Vector3Int() = default;
    // As with Vector3, z may be left out and is then 0.
    constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_ = 0) : x(x_), y(y_), z(z_) {}
    // Rounds large components in the same way as the Vector2Int conversion.
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    static const Vector3Int zero, one, up, down, left, right, forward, back;
    bool Equals(const Vector3Int& o) const { return x == o.x && y == o.y && z == o.z; }
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Linear-range RGBA colour with float components (normally 0..1).
struct Color {
    // A default colour has alpha 0 and equals clear, whereas the constructor below fills in alpha
    // 1 when it is left out. Color() and Color(0, 0, 0) therefore differ.
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    bool Equals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // No tolerance, unlike the float vectors: a difference of 1e-7 in blue makes two colours
    // unequal.
    friend bool operator==(const Color& p, const Color& q) { return p.Equals(q); }
    static Color Lerp(Color p, Color q, float t);  // t clamped to [0, 1]
    // Maps r, g, b, a to x, y, z, w in that order, without clamping.
    explicit operator Vector4() const { return {r, g, b, a}; }
};

// RGBA colour with byte components; converts to and from Color by /255 and rounded *255 (clamped).
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Implicit, though it loses precision and range: values are clamped to 0..1 and rounded to the
    // nearest byte, and NaN becomes 0.
    Color32(const Color& c);
    // 51 becomes 0.2. A byte converted to float and back gives the same byte, because the rounding
    // absorbs the error of the division.
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(Color32 p, Color32 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

// Unit quaternion rotation.
struct Quaternion {
    // w starts at 1, so a default quaternion is the identity rotation and not an all-zero value.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    // Stores the components as given; call Normalized if they may not have unit length, since
    // Inverse and the rotation operator rely on it.
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static const Quaternion identity;

    // Rotation by z degrees around z, then x around x, then y around y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // The axis may have any length, as it is normalised first; one too short to normalise gives
    // the identity.
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Looks along forward with up as close to upwards as possible; identity for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // For unit quaternions this is the cosine of half the angle between the rotations, negative
    // when the two have opposite signs. Both Angle and operator== are built on it.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Negating x, y and z gives the inverse only for unit length; nothing here divides by the
    // squared length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // The result lies in 0..180, because q and -q are treated as the same rotation.
    static float Angle(Quaternion a, Quaternion b);  // degrees between two rotations
    // A quaternion with almost no length becomes the identity, so there is no division by zero.
    Quaternion Normalized() const;
    // The angles may differ from those given to Euler while describing the same rotation: x comes
    // from an arcsine, so it lies within 90 degrees of zero before wrapping. A y of -90 comes back
    // as 270.
    Vector3 EulerAngles() const;  // degrees in [0, 360)
    bool Equals(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// Axis-aligned rectangle: position (x-min, y-min) and size.
struct Rect {
    // The size is stored as given and may be negative; the max edges then lie below the min edges.
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    // Stores a size and not the max corner, so XMax() is recomputed as xmin + (xmax - xmin) and
    // may differ from xmax by rounding. For (1, 2, 4, 6) the size is (3, 4).
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static const Rect zero;

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    // For Rect(10, 20, 30, 40) this is (25, 40).
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    // Min edges inclusive, max edges exclusive; a rectangle of negative size contains nothing.
    bool Contains(Vector2 p) const;
    // Touching edges do not count: a rectangle starting at x = 40 does not overlap one that ends
    // there.
    bool Overlaps(const Rect& o) const;
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// ---- arithmetic ----
#define ENGINE_VECTOR_OPS(V, APPLY)                                                                  \
    inline V operator+(V a, V b) { return APPLY(a, b, +); }                                          \
    inline V operator-(V a, V b) { return APPLY(a, b, -); }                                          \
    inline V operator-(V a) { return APPLY(V(), a, -); }                                             \
    inline V& operator+=(V& a, V b) { return a = a + b; }                                            \
    inline V& operator-=(V& a, V b) { return a = a - b; }

// The operator itself is passed in as op, and the result is a braced list that the function
// returns as its vector type. For + on Vector2 this gives {a.x + b.x, a.y + b.y}. Unary minus
// passes V() as a, so it computes zero minus the vector.
#define ENGINE_APPLY2(a, b, op) {a.x op b.x, a.y op b.y}
#define ENGINE_APPLY3(a, b, op) {a.x op b.x, a.y op b.y, a.z op b.z}
#define ENGINE_APPLY4(a, b, op) {a.x op b.x, a.y op b.y, a.z op b.z, a.w op b.w}
// The macros are undefined again after these uses, so files that include the header do not see
// them.
ENGINE_VECTOR_OPS(Vector2, ENGINE_APPLY2)
ENGINE_VECTOR_OPS(Vector3, ENGINE_APPLY3)
ENGINE_VECTOR_OPS(Vector4, ENGINE_APPLY4)
#undef ENGINE_APPLY2
#undef ENGINE_APPLY3
#undef ENGINE_APPLY4
#undef ENGINE_VECTOR_OPS

inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return a * s; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// A product by component, not a dot product: (1, 2) * (3, 4) is (3, 8).
inline Vector2 operator*(Vector2 a, Vector2 b) { return Vector2::Scale(a, b); }
// Zero components are not checked; they give infinity or NaN under the usual float rules.
inline Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return a * s; }
inline Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vector4 operator*(float s, Vector4 a) { return a * s; }
inline Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// Integer vectors wrap on overflow, as unchecked 32-bit arithmetic does.
namespace MathDetail {
// Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^32, so the sum is
// formed unsigned and cast back. The largest int32_t plus 1 becomes the smallest.
constexpr int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// The low 32 bits of a product are the same for signed and unsigned operands, so negative factors
// work too: -2 times 3 is -6.
constexpr int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
}  // namespace MathDetail
inline Vector2Int operator+(Vector2Int a, Vector2Int b) { return {MathDetail::Add(a.x, b.x), MathDetail::Add(a.y, b.y)}; }
inline Vector2Int operator-(Vector2Int a, Vector2Int b) { return {MathDetail::Sub(a.x, b.x), MathDetail::Sub(a.y, b.y)}; }
// Subtracting from zero through Sub keeps the wrapping rule: the smallest int32_t negates to
// itself instead of overflowing.
inline Vector2Int operator-(Vector2Int a) { return Vector2Int() - a; }
inline Vector2Int operator*(Vector2Int a, int32_t s) { return {MathDetail::Mul(a.x, s), MathDetail::Mul(a.y, s)}; }
inline Vector2Int& operator+=(Vector2Int& a, Vector2Int b) { return a = a + b; }
inline Vector2Int& operator-=(Vector2Int& a, Vector2Int b) { return a = a - b; }
inline Vector3Int operator+(Vector3Int a, Vector3Int b) {
    return {MathDetail::Add(a.x, b.x), MathDetail::Add(a.y, b.y), MathDetail::Add(a.z, b.z)};
}
inline Vector3Int operator-(Vector3Int a, Vector3Int b) {
    return {MathDetail::Sub(a.x, b.x), MathDetail::Sub(a.y, b.y), MathDetail::Sub(a.z, b.z)};
}
inline Vector3Int operator-(Vector3Int a) { return Vector3Int() - a; }
inline Vector3Int operator*(Vector3Int a, int32_t s) { return {MathDetail::Mul(a.x, s), MathDetail::Mul(a.y, s), MathDetail::Mul(a.z, s)}; }
inline Vector3Int& operator+=(Vector3Int& a, Vector3Int b) { return a = a + b; }
inline Vector3Int& operator-=(Vector3Int& a, Vector3Int b) { return a = a - b; }

// Colour arithmetic includes alpha and does not clamp: red + green has alpha 2. Clamping happens
// on conversion to Color32.
inline Color operator+(Color p, Color q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
inline Color operator-(Color p, Color q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
// Multiplies by component, alpha included, so white leaves the other colour unchanged.
inline Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
inline Color operator*(Color p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
inline Color operator*(float s, Color p) { return p * s; }
inline Color operator/(Color p, float s) { return {p.r / s, p.g / s, p.b / s, p.a / s}; }

// Composition: (a * b) rotates by b first, then by a.
Quaternion operator*(Quaternion a, Quaternion b);
// Rotates v about the origin; q must have unit length.
Vector3 operator*(Quaternion q, Vector3 v);

// ---- equality (see the header comment) ----
inline bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon; }
// The tolerance makes equality non-transitive: with steps of 6e-6 along x, neighbours are equal
// but values two steps apart are not. NaN compares unequal even to itself. No operator!= is
// written out; under C++20 it follows from ==.
inline bool operator==(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon; }
inline bool operator==(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon; }
// For unit quaternions the limit accepts rotations less than roughly 0.16 degrees apart. Unlike
// Angle it takes no absolute value, so the sign matters.
inline bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }

// Default text forms, as logs show them: "(1.00, 2.00)", "(1, 2)", "RGBA(1.000, 0.000, 0.000, 1.000)",
// "(0.00000, 0.00000, 0.00000, 1.00000)", "(x:0.00, y:0.00, width:1.00, height:1.00)".
std::string ToText(const Vector2& v);
// Float vectors print two decimals, so values that differ further down look alike; compare values,
// not texts.
std::string ToText(const Vector3& v);
std::string ToText(const Vector4& v);
std::string ToText(const Vector2Int& v);
std::string ToText(const Vector3Int& v);
std::string ToText(const Color& c);
std::string ToText(const Color32& c);
std::string ToText(const Quaternion& q);
std::string ToText(const Rect& r);

// ---- constants ----
inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};
inline constexpr Vector3 Vector3::zero{0, 0, 0};
inline constexpr Vector3 Vector3::one{1, 1, 1};
// The axes are x to the right, y up and z forward, and Euler and LookRotation use these constants
// as their reference directions.
inline constexpr Vector3 Vector3::up{0, 1, 0};
inline constexpr Vector3 Vector3::down{0, -1, 0};
inline constexpr Vector3 Vector3::left{-1, 0, 0};
inline constexpr Vector3 Vector3::right{1, 0, 0};
inline constexpr Vector3 Vector3::forward{0, 0, 1};
inline constexpr Vector3 Vector3::back{0, 0, -1};
inline constexpr Vector4 Vector4::zero{0, 0, 0, 0};
inline constexpr Vector4 Vector4::one{1, 1, 1, 1};
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};
inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// Not the plain (1, 1, 0), so comparing a colour built that way with yellow gives false.
inline constexpr Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
// A second spelling with the same value as gray.
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};
inline constexpr Rect Rect::zero{0, 0, 0, 0};

}  // namespace Engine

// Integer vectors serve as dictionary keys.
template <>
struct std::hash<Engine::Vector2Int> {
    // Equal keys must hash alike, which holds because operator== is exact on this type; the
    // tolerant float vectors could not promise that.
    std::size_t operator()(const Engine::Vector2Int& v) const noexcept {
        // x fills the upper 32 bits and y the lower, so (1, 2) and (2, 1) make different keys. The
        // casts through uint32_t stop a negative y from spreading its sign bits over x: y = -1
        // sets just the low half.
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) ^
                                     static_cast<uint32_t>(v.y));
    }
};
template <>
struct std::hash<Engine::Vector3Int> {
    std::size_t operator()(const Engine::Vector3Int& v) const noexcept {
        std::size_t h = std::hash<Engine::Vector2Int>()({v.x, v.y});
        // Mixes z into the hash of the (x, y) pair. Different vectors may still collide, which the
        // container settles with operator==.
        return h ^ (std::hash<int32_t>()(v.z) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};
