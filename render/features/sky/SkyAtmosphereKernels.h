#pragma once
// SkyAtmosphereKernels: the compute program "SkyAtmospherePrecomputeLuts" with its two kernels, and the single-
// texel integrals they run (also used by the benchmark's constant-fill anchor and the tests' clamp checks).
//
//   RenderTransmittanceLutCS              8 x 8 threads: T(r, mu) to the top of the atmosphere, midpoint rule
//   RenderSingleScatteringLuminanceLutCS  4 x 4 x 4 threads: single-scattered luminance per unit sun illuminance
//                                         along the view ray to the top or the ground, Rayleigh and Mie apart,
//                                         without the phase functions (the sky program applies them)
#include <cstdint>
#include <vector>

#include "engine/render/device/ComputeShader.h"
#include "render/features/sky/SkyAtmosphereModel.h"

namespace Travok::Zell::Runtime {

class SkyAtmosphereKernels {
public:
    static constexpr const char* kProgramName = "SkyAtmospherePrecomputeLuts";

    // Registers the program (idempotent) and returns a fresh instance of it.
    static Engine::Ref<Engine::ComputeShader> Create();
    static void Register();

    // The values a kernel reads, from its context (never from the record).
    static AtmosphereParameters Read(const Engine::KernelContext& k);

    static Spectrum Transmittance(const AtmosphereParameters& p, float r, float mu, int32_t sampleCount);
    // One step of the march along a view ray: position in the ray's plane, densities, transmittance to the eye.
    struct ViewSample {
        float x = 0, y = 0, r = 0;
        TransmittanceRow row;
        float rayleighDensity = 0, mieDensity = 0;
        Spectrum view;
    };
    // The march depends on (r, mu) alone; cells that differ in mus and nu light the same march.
    static void MarchView(const AtmosphereParameters& p, const Engine::PixelImage& transmittance,
                          const ScatteringCell& cell, int32_t sampleCount, std::vector<ViewSample>& samples,
                          float& dt);
    static void LightView(const AtmosphereParameters& p, const Engine::PixelImage& transmittance,
                          const ScatteringCell& cell, const std::vector<ViewSample>& samples, float dt,
                          Spectrum& rayleigh, Spectrum& mie);
    // Rayleigh and Mie single scattering of one cell, the sun's transmittance read from the table.
    static void SingleScattering(const AtmosphereParameters& p, const Engine::PixelImage& transmittance,
                                 const ScatteringCell& cell, int32_t sampleCount, Spectrum& rayleigh, Spectrum& mie);
};

}  // namespace Travok::Zell::Runtime
