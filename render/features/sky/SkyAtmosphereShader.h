#pragma once
// SkyAtmosphereShader: the sky material's program, pass "SkyAtmosphereRenderWithShadow", and the two rules it
// applies per pixel (also used by the benchmark's sky-view picture).
//
// World metres with the ground at y = 0 and the planet's centre below the origin; the tables' kilometres are
// reached by dividing by 1000. Pixels at the far plane get the sky; geometry keeps its colour times the
// transmittance to the camera plus the in-scattering over that segment.
#include <cstdint>

#include "engine/render/device/Material.h"
#include "engine/render/device/Shader.h"
#include "render/features/sky/SkyAtmosphereModel.h"

namespace Travok::Zell::Runtime {

// What one draw of the sky program reads.
struct SkyInputs {
    AtmosphereParameters atmosphere;
    const Engine::PixelImage* transmittance = nullptr;
    const Engine::PixelImage* rayleigh = nullptr;
    const Engine::PixelImage* mie = nullptr;
    Spectrum sunIlluminance;          // the main light's colour times its intensity
    Engine::Vector3 sunDirection{0, 1, 0};  // towards the sun, normalised
    float heightFalloff = 0.001f;     // per metre of the point's height
    float depthFalloff = 0.001f;      // per metre of the distance to the camera
};

class SkyAtmosphereShader {
public:
    static constexpr const char* kShaderName = "Travok/SkyAtmosphere";
    static constexpr const char* kPassName = "SkyAtmosphereRenderWithShadow";
    static constexpr const char* kColorCopyName = "TemporyColorTextureSRV";
    static constexpr const char* kDepthTextureName = "_CameraDepthTexture";
    static constexpr const char* kHeightFalloffName = "_AerialPerspectiveScatteringLuminanceScaleHeightFalloff";
    static constexpr const char* kDepthFalloffName = "_AerialPerspectiveScatteringLuminanceScaleDepthFalloff";

    // The registered shader (registered on first use, or again after the registry was cleared).
    static Engine::Ref<Engine::Shader> Get();
    static Engine::Ref<Engine::Material> CreateMaterial();

    // Position in the model's frame (km, planet centre at the origin) of a world point in metres.
    static Engine::Vector3 ToAtmosphere(const AtmosphereParameters& p, Engine::Vector3 worldMetres);
    // Luminance of the sky seen from the camera along a direction (the far-plane rule).
    static Spectrum SkyLuminance(const SkyInputs& in, Engine::Vector3 cameraWorld, Engine::Vector3 direction);
    // Transmittance over the segment and the in-scattered luminance (before falloffs) reaching the camera.
    static void Segment(const SkyInputs& in, Engine::Vector3 cameraWorld, Engine::Vector3 direction,
                        float distanceMetres, Spectrum& transmittance, Spectrum& inScattering);
    // A geometry pixel's colour after aerial perspective; a shadowed point gets no sun term.
    static Engine::Color AerialPerspective(const SkyInputs& in, Engine::Vector3 cameraWorld, Engine::Vector3 pointWorld,
                                           Engine::Color color, bool shadowed);
};

}  // namespace Travok::Zell::Runtime
