/*
 * Builds the four far-plane corners in camera space from the projection settings, rotates them
 * into world space and stores one per row; At blends those rows.
 */
#include "render/features/volumes/FrustumRays.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace DWEX::Rendering::Zell {

Engine::Matrix4x4 FrustumRays::Compute(const Engine::Camera& camera) {
    const float far = camera.FarClipPlane();
    float halfH = 0, halfW = 0;
    if (camera.Orthographic()) {
        // The orthographic size is half the view height, so it does not depend on the far
        // distance.
        halfH = camera.OrthographicSize();
        halfW = halfH * camera.Aspect();
    } else {
        // The field of view is vertical and in degrees. With 60 degrees and far 100, halfH is
        // about 57.7.
        halfH = far * std::tan(camera.FieldOfView() * 0.5f * 3.14159265358979f / 180);
        halfW = halfH * camera.Aspect();
    }
    const Engine::Vector3 local[4] = {{-halfW, -halfH, far}, {halfW, -halfH, far}, {-halfW, halfH, far},
                                      {halfW, halfH, far}};
    Engine::Matrix4x4 m = Engine::Matrix4x4::Zero();
    const Engine::Transform* t = camera.GetTransform().Get();
    for (int row = 0; row < 4; ++row) {
        // Transforms a direction, so the camera position is not added. Without a transform, the
        // camera-space corners are used.
        const Engine::Vector3 w = t ? t->TransformVector(local[row]) : local[row];
        m.At(row, 0) = w.x;
        m.At(row, 1) = w.y;
        m.At(row, 2) = w.z;
        m.At(row, 3) = 0;
    }
    return m;
}

Engine::Vector3 FrustumRays::At(const Engine::Matrix4x4& m, Engine::Vector2 uv) {
    const auto row = [&](int r) { return Engine::Vector3(m.At(r, 0), m.At(r, 1), m.At(r, 2)); };
    const Engine::Vector3 bottom = row(0) + (row(1) - row(0)) * uv.x;
    const Engine::Vector3 top = row(2) + (row(3) - row(2)) * uv.x;
    // At uv (0.5, 0.5) this gives the average of the four corners.
    return bottom + (top - bottom) * uv.y;
}

}  // namespace DWEX::Rendering::Zell
