#pragma once
// VolumeEffectShaders: the default programs of the two volume-driven effects.
//
// "Zell/AtmoScat" pass 0: height fog along the frustum rays. With the camera at c, the pixel's point p at
// distance d (from the camera depth), density k ("_ScatterDensity") and falloff f ("_ScatterHeightFalloff"), the
// optical depth of rho(y) = k exp(-f y) along the segment is
//   tau = k d (exp(-f c.y) - exp(-f p.y)) / (f (p.y - c.y))     (k d exp(-f c.y) for a level segment)
// and out = src exp(-tau) + "_ScatterColor" (1 - exp(-tau)). Far-plane pixels are left to the skybox.
//
// "Zell/SSAO": pass 0 occlusion from "_CameraDepthTexture": the point P and its normal N (from the depth of the
// neighbouring pixels), "_SampleCount" samples in the hemisphere around N at radius "_Radius" (the i-th at
// ((i + 1) / n)^"_Area" of the radius along a fixed spiral), each occluded when the depth buffer at its screen
// position lies in front of it by more than "_DepthBiasValue"; the range check
//   w = 1 - "_RangeStrength" (1 - clamp("_Radius" / |P - Q|, 0, 1))   (Q the point the buffer holds there)
// fades far occluders; ao = 1 - "_Intensity" * sum(w) / n, then (ao - 0.5) "_Contrast" + 0.5, clamped to 0..1.
// Pass 1 blurs with a 3 x 3 tent "_BlurAmount" texels wide; pass 2 composes
// out = src ao + "_AoCol" (1 - ao) with ao read from "_BlurTex" (alpha of src kept).
#include "engine/render/device/Material.h"
#include "engine/render/device/Shader.h"

namespace DWEX::Rendering::Zell {

class VolumeEffectShaders {
public:
    static constexpr const char* kAtmoScatName = "Zell/AtmoScat";
    static constexpr const char* kSSAOName = "Zell/SSAO";

    static Engine::Ref<Engine::Material> CreateAtmoScatMaterial();
    static Engine::Ref<Engine::Material> CreateSSAOMaterial();
    // The optical depth of the fog between two heights over a distance.
    static float OpticalDepth(float density, float falloff, float cameraY, float pointY, float distance);
};

}  // namespace DWEX::Rendering::Zell
