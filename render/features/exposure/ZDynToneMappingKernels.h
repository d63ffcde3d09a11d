#pragma once
// ZDynToneMappingKernels: the exposure program "ZDynToneMapping", four kernels run on the CPU device.
//
//   SampleLum    one group per texel of "_Output" ((w / 40) x (h / 40)): the log-average luminance
//                exp(mean(ln(1e-4 + Y))) of the 40 x 40 block of "_Input" under it, Y = 0.2126 r + 0.7152 g +
//                0.0722 b ("_ComputeLumTexSize".w is the block size).
//   AddLumStart  one group: the log-average m of the "_Output" texels is written to "_AdaptedLum"[0].
//   AddLum       one group: "_AdaptedLum"[0] = p + (m - p) (1 - exp(-"_LumChangeRate" * "_DeltaTime")), p being
//                "_PreAdaptedLum"[0]: an exponential approach that never overshoots the measurement.
//   SwapOutput   one group: "_PreAdaptedLum"[0] = "_AdaptedLum"[0].
// "_LumExposure" and "_LumRange" are published for the tone-mapping shaders; the kernels do not read them.
#include "engine/render/device/ComputeShader.h"

namespace DWEX::Rendering::Zell {

class ZDynToneMappingKernels {
public:
    static constexpr const char* kProgramName = "ZDynToneMapping";
    static constexpr const char* kDeltaTime = "_DeltaTime";

    // Registers the program (idempotent) and returns a fresh instance.
    static Engine::Ref<Engine::ComputeShader> Create();
    static float Luminance(Engine::Color c) noexcept { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
    // The adaptation step of AddLum.
    static float Adapt(float previous, float measured, float rate, float dt) noexcept;
};

}  // namespace DWEX::Rendering::Zell
