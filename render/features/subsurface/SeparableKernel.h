#pragma once
// SeparableKernel: the separable subsurface-scattering kernel over a sum-of-Gaussians skin profile.
// Entries: xyz the per-channel weight, w the sample offset; after the build entry 0 is the centre tap.
#include <vector>

#include "engine/base/MathTypes.h"

namespace DWEX::Rendering::Zell {

class SeparableKernel {
public:
    // ArgumentOutOfRangeException for n < 2 (the offsets divide by n - 1), the list untouched.
    static void CalculateKernel(std::vector<Engine::Vector4>& kernel, int n, Engine::Vector3 strength,
                                Engine::Vector3 falloff);
    static Engine::Vector3 profile(float r, Engine::Vector3 falloff);
    // exp(-(r / (0.001 + falloff_c))^2 / (2 v)) / (2 * 3.14 * v) per channel; negative falloffs count as 0.
    static Engine::Vector3 gaussian(float variance, float r, Engine::Vector3 falloff);
};

}  // namespace DWEX::Rendering::Zell
