#pragma once
// VolumetricLightShader: the volumetric light material's program, passes "VolumetricLight",
// "VolumetricLightBlend", "VolumetricLightBilateralBlurHorizontal" and "VolumetricLightBilateralBlurVertical".
//
// The march (per pixel of "_RenderSize"): the view ray from the camera through the pixel, of length
// L = min(distance to the depth buffer's point, "_MaxRayLength"), in N = "_SampleCount" steps of ds = L / N, the
// i-th sample at (i + j) ds with j the dither texel of the pixel / 256. At a sample x at distance t:
//   density   rho = 1, times exp(-"_HeightDensityScale" x.y - "_FogDepthFalloff" t) with
//             _DENSITY_EXPONENTIAL_HEIGHT, times max(0, n "_NoiseData".y + "_NoiseData".z) faded to 1 at
//             "_NoiseDistance" with _RANDOM_DENSITY (n the noise texture at x "_NoiseData".x + time
//             "_NoiseVelocity", its coordinate pushed by the velocity texture with _ENABLE_FLOW);
//   sigma_t = "_ExtinctionCoefficient" rho, sigma_s = sigma_t "_Albedo";
//   Li = main light colour "_VolumetricLightColor" "_VolumetricScatteringScale" HG(dot(v, l), g) V(x), with
//        HG(c, g) = (1 - g^2) / (4 pi (1 + g^2 - 2 g c)^1.5), g = "_MiePhaseFunctionG", V the main light's shadow
//        map visibility (1 without a map).
// Integration, T starting at 1: S += T sigma_s Li ds (plain) or T sigma_s Li (1 - exp(-sigma_t ds)) / sigma_t
// (_ENERGY_CONSERVATIVE_INTEGRATION, exact for a constant step), then T *= exp(-sigma_t ds).
// Output (S, A) with A = min(1 - T, "_MaxAttenuationPercent") under _IS_SUBTRACT_LIGHT, else 0; the march and
// the blend compose with premultiplied blending: colour' = colour (1 - A) + S.
// The blurs: 9 taps k = -4..4 along one axis with weights exp(-k^2 / (2 s^2)) exp(-f |D_k - D_0|), s the
// deviation, f the depth factor and D the linear eye depth, normalised.
#include "engine/render/device/Material.h"
#include "engine/render/device/Shader.h"

namespace Travok::Zell::Runtime {

class VolumetricLightShader {
public:
    static constexpr const char* kShaderName = "Travok/VolumetricLight";

    static Engine::Ref<Engine::Shader> Get();
    static Engine::Ref<Engine::Material> CreateMaterial();
    static float HenyeyGreenstein(float cosTheta, float g);
};

}  // namespace Travok::Zell::Runtime
