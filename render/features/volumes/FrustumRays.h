#pragma once
// FrustumRays: the camera's far-plane corners as world-space rays from the camera, the rows of one matrix
// (0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right; w = 0). Interpolated over the screen they give the
// ray from the camera to the far plane through each pixel.
#include "engine/render/device/Matrix4x4.h"
#include "engine/render/pipeline/Camera.h"

namespace DWEX::Rendering::Zell {

class FrustumRays {
public:
    static Engine::Matrix4x4 Compute(const Engine::Camera& camera);
    // The ray at a screen position (0..1 both ways), bilinear in the rows.
    static Engine::Vector3 At(const Engine::Matrix4x4& rays, Engine::Vector2 uv);
};

}  // namespace DWEX::Rendering::Zell
