/*
 * Turns a locator, a light direction and a box size into one shadow slice: view, orthographic
 * projection, world-to-shadow matrix and bounding sphere. The usability test comes before any
 * write, so a refused volume leaves the caller's slice as it was.
 */
#include "render/features/forward/ZShadowUtils.h"

#include <cmath>

namespace DWEX::Rendering::Zell {

using Engine::Matrix4x4;
using Engine::Vector3;

bool ZShadowUtils::IsUsableCustomVolume(float radius, float nearPlane, float farPlane) noexcept {
    if (!std::isfinite(radius) || !std::isfinite(nearPlane) || !std::isfinite(farPlane)) return false;
    // Finite inputs can still overflow in this sum, which is why the extent gets its own finite
    // check below.
    const float extent = 2 * radius + nearPlane + farPlane;
    return radius > 0 && std::isfinite(extent) && extent > 0;
}

bool ZShadowUtils::ExtractCustomShadowDirectionalLightMatrix(Vector3 p, Vector3 forward, Vector3 up, float r,
                                                             float n, float f, int32_t tileResolution,
                                                             Engine::ShadowSliceData& slice) {
    if (!IsUsableCustomVolume(r, n, f)) return false;
    const Vector3 eye = p - forward * (r + n);
    const Vector3 target = p + forward * f;
    // The camera convention: view space looks down -z.
    const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::LookAt(eye, target, up).Inverse();
    // Depth starts at 0 because the eye already stands r + n before the locator: for r = 2 and n =
    // f = 1 the range is 0 to 6 with the locator at 3.
    const Matrix4x4 projection = Matrix4x4::Ortho(-r, r, -r, r, 0, 2 * r + n + f);
    slice.offsetX = 0;
    slice.offsetY = 0;
    slice.resolution = tileResolution;
    slice.viewMatrix = view;
    slice.projectionMatrix = projection;
    slice.shadowTransform = Engine::ShadowUtils::GetShadowTransform(projection, view);
    slice.splitSphere = {p.x, p.y, p.z, r};
    return true;
}

}  // namespace DWEX::Rendering::Zell
