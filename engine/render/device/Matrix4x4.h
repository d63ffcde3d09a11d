#pragma once
// Matrix4x4: 4x4 float matrix acting on column vectors (p' = M * p), stored column by column.
//
// Conventions (worked example in docs/DESIGN.md): world y up, +z forward. View space looks down -z.
// Perspective/Ortho give clip z in [-1, 1]; DeviceProjection remaps it to [0, 1] for texture targets.
// LookAt(eye, target, up) is an object-to-world matrix whose +z points at the target.
#include <array>
#include <string>

#include "engine/base/MathTypes.h"

namespace Engine {

struct Matrix4x4 {
    // m[column * 4 + row]
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Matrix4x4 identity;
    static Matrix4x4 Zero();

    float& At(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    float At(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }
    Vector4 GetColumn(int c) const { return {At(0, c), At(1, c), At(2, c), At(3, c)}; }
    Vector4 GetRow(int r) const { return {At(r, 0), At(r, 1), At(r, 2), At(r, 3)}; }
    void SetColumn(int c, Vector4 v);

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Vertical field of view in degrees; near and far are positive distances.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);
    // Clip z from [-1, 1] to [0, 1], as texture targets store depth (rows bottom-up, no y flip).
    static Matrix4x4 DeviceProjection(const Matrix4x4& projection);

    // A singular matrix inverts to zero and logs once per call.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;
    bool IsIdentity() const;

    Vector4 operator*(Vector4 v) const;
    // With the perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine part only (no divide).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return a.m == b.m; }
};

inline const Matrix4x4 Matrix4x4::identity{};

std::string ToText(const Matrix4x4& m);

}  // namespace Engine
