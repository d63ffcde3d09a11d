/*
 * Builds, combines, inverts and applies 4x4 transforms for column vectors. Most builders start
 * from a default matrix, which is the identity, and write just the entries that differ;
 * Perspective and the matrix product start from Zero() instead. Entries are reached through
 * At(row, column), so the column-by-column storage order stays in one place. Translation sits in
 * column 3, which is why points are multiplied with w = 1 and directions with w = 0. Inverse
 * reports failure by a logged warning and a zero matrix, not by an exception.
 */
#include "engine/render/device/Matrix4x4.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/log/Log.h"

namespace Engine {

Matrix4x4 Matrix4x4::Zero() {
    Matrix4x4 z;
    // A default-constructed matrix is the identity, so the diagonal has to be cleared too.
    z.m.fill(0.0f);
    return z;
}

void Matrix4x4::SetColumn(int c, Vector4 v) {
    At(0, c) = v.x;
    At(1, c) = v.y;
    At(2, c) = v.z;
    At(3, c) = v.w;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const Vector3 x = q * Vector3::right, y = q * Vector3::up, z = q * Vector3::forward;
    Matrix4x4 r;
    // Each column is the image of one axis: column 0 is where +x lands after the rotation.
    r.SetColumn(0, {x.x, x.y, x.z, 0});
    r.SetColumn(1, {y.x, y.y, y.z, 0});
    r.SetColumn(2, {z.x, z.y, z.z, 0});
    return r;
}

// Gives Translate(t) * Rotate(q) * Scale(s) without the two products: scaling first means
// multiplying column c of the rotation by s[c]. With no rotation, s = (2, 1, 1) and t = (5, 0, 0),
// the point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.At(row, c) *= s[c];
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// Needs n != f and a non-zero aspect, as both are divided by. With n = 1 and f = 3 the z row is
// (-2, -3): view z = -1 gives clip z -1 over w 1, which is -1, and view z = -3 gives 3 over 3,
// which is 1.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float n, float f) {
    const float cot = 1.0f / std::tan(fovDeg * 0.5f * 3.14159265358979f / 180.0f);
    Matrix4x4 r = Zero();
    r.At(0, 0) = cot / aspect;
    r.At(1, 1) = cot;
    r.At(2, 2) = -(f + n) / (f - n);
    r.At(2, 3) = -2.0f * f * n / (f - n);
    // Clip w becomes -z, positive for points in front of a camera that looks down -z.
    r.At(3, 2) = -1.0f;
    return r;
}

// The bottom row stays that of the identity, so w remains 1 and depth is linear. With n = 1 and f
// = 3, z = -1 maps to -1 and z = -3 maps to 1.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.At(0, 0) = 2.0f / (rt - l);
    r.At(1, 1) = 2.0f / (t - b);
    r.At(2, 2) = -2.0f / (f - n);
    r.At(0, 3) = -(rt + l) / (rt - l);
    r.At(1, 3) = -(t + b) / (t - b);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 z = (target - eye).Normalized();
    // With eye equal to target there is no direction to normalise, so +z is used.
    if (z.SqrMagnitude() == 0.0f) z = Vector3::forward;
    Vector3 x = Vector3::Cross(up, z).Normalized();
    // A zero cross product means up is parallel to z; world forward stands in for it. If z lies
    // along forward as well, the next line settles on right.
    if (x.SqrMagnitude() == 0.0f) x = Vector3::Cross(Vector3::forward, z).Normalized();
    if (x.SqrMagnitude() == 0.0f) x = Vector3::right;
    // Recomputed from z and x, so the axes are perpendicular even when up is tilted towards the
    // target.
    const Vector3 y = Vector3::Cross(z, x);
    Matrix4x4 r;
    r.SetColumn(0, {x.x, x.y, x.z, 0});
    r.SetColumn(1, {y.x, y.y, y.z, 0});
    r.SetColumn(2, {z.x, z.y, z.z, 0});
    r.SetColumn(3, {eye.x, eye.y, eye.z, 1});
    return r;
}

Matrix4x4 Matrix4x4::DeviceProjection(const Matrix4x4& p) {
    // z' = 0.5 z + 0.5 w
    Matrix4x4 r = p;
    // Apply this once per projection: a second pass would squeeze [0, 1] into [0.5, 1]. Row 3 is
    // left alone, so the perspective divide is unchanged.
    for (int c = 0; c < 4; ++c)
        r.At(2, c) = 0.5f * p.At(2, c) + 0.5f * p.At(3, c);
    return r;
}

float Matrix4x4::Determinant() const {
    const auto& a = *this;
    double det = 0;
    // Cofactor expansion along row 0. For c = 1 the remaining columns are 0, 2, 3 and the sign is
    // negative.
    for (int c = 0; c < 4; ++c) {
        double minor = 0;
        int cols[3], k = 0;
        for (int j = 0; j < 4; ++j)
            if (j != c) cols[k++] = j;
        minor = static_cast<double>(a.At(1, cols[0])) *
                    (a.At(2, cols[1]) * a.At(3, cols[2]) - a.At(2, cols[2]) * a.At(3, cols[1])) -
                static_cast<double>(a.At(1, cols[1])) *
                    (a.At(2, cols[0]) * a.At(3, cols[2]) - a.At(2, cols[2]) * a.At(3, cols[0])) +
                static_cast<double>(a.At(1, cols[2])) *
                    (a.At(2, cols[0]) * a.At(3, cols[1]) - a.At(2, cols[1]) * a.At(3, cols[0]));
        det += ((c % 2) ? -1.0 : 1.0) * a.At(0, c) * minor;
    }
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Gauss-Jordan with partial pivoting in double precision.
    double a[4][8];
    // The left half holds this matrix and the right half the identity; row operations that turn
    // the left into the identity turn the right into the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? At(r, c) : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // Written as a negated comparison so that a NaN pivot is rejected as well. The threshold
        // is absolute: a largest pivot of 1e-13 counts as singular.
        if (!(std::fabs(a[pivot][col]) > 1e-12) || !std::isfinite(a[pivot][col])) {
            Log::Warning("Matrix4x4.Inverse: the matrix is singular; the result is zero.");
            return Zero();
        }
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Copied first, because the loop below overwrites a[r][col] while later columns still
            // need the factor.
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.At(r, c) = static_cast<float>(a[r][c + 4]);
    // A NaN outside the pivots, or a value too large for float, shows up only here.
    for (float v : out.m)
        if (!std::isfinite(v)) {
            Log::Warning("Matrix4x4.Inverse: the matrix is singular; the result is zero.");
            return Zero();
        }
    return out;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.At(r, c) = At(c, r);
    return t;
}

// Exact comparison with no tolerance, so a matrix that is the identity only up to rounding gives
// false.
bool Matrix4x4::IsIdentity() const { return *this == identity; }

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
            At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
    // A point with w = 0 has no finite position; its undivided coordinates are returned.
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const Vector4 r = *this * Vector4(v.x, v.y, v.z, 0.0f);
    return {r.x, r.y, r.z};
}

// The right operand acts first: Translate by 5 times Scale by 2 takes x = 1 to 7, the reverse
// order takes it to 12.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r = Matrix4x4::Zero();
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.At(row, k) * b.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

std::string ToText(const Matrix4x4& m) {
    std::string out;
    for (int r = 0; r < 4; ++r)
        out += Format("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n", m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3));
    return out;
}

}  // namespace Engine
