/*
 * Holds the tunable values of the volumetric light and the component type that carries them in a
 * scene. The render pass reads the record every frame, so an edit shows in the next frame without
 * rebuilding the pass.
 */
#pragma once
// VolumetricLightRenderSettingsData: the per-scene record of the volumetric light.
// VolumetricLightRenderSettingsComponent: the scene component that registers it.
#include <cstdint>

#include "engine/base/MathTypes.h"
#include "engine/render/device/Texture3D.h"
#include "render/features/ZSceneRenderSettingsComponent.h"

namespace Travok::Zell::Runtime {

// The numbers are identifiers, not divisors: the pass maps Half to 2 and Quarter to 4.
enum class VolumetricLightBufferResolution : int32_t { Full = 0, Half = 1, Quarter = 2 };

class VolumetricLightRenderSettingsData : public DWEX::Rendering::Zell::ZBaseRenderSettingsData {
public:
    float maxRayLength = 400;
    int32_t sampleCount = 64;
    Engine::Color albedo{1, 1, 1, 1};
    float extinctionCoefficient = 0.01f;
    float MiePhaseFunctionG = 0.8f;
    bool enableExponentialHeightDensity = true;
    // Both falloffs are divided by 1000 before they reach the shader.
    float fogHeightFalloff = 0.2f;
    float fogDepthFalloff = 0.2f;
    bool enableRandomDensity = false;
    float noiseScale = 0.015f;
    float noiseIntensity = 1;
    float noiseIntensityOffset = 0.3f;
    Engine::Vector3 noiseVelocity{3, 3, 3};
    float noiseDistance = 100;
    // Left empty, it doesn't clear a live texture the pass took earlier.
    Engine::Ref<Engine::Texture3D> noiseTexture;
    bool enableFlow = false;
    float flowTiling = 1;
    float flowAnimationSpeed = 1;
    float flowStrength = 1;
    Engine::Ref<Engine::Texture3D> velocityTexture;
    float volumetricScatteringScale = 1;
    Engine::Color volumetricLightColor{1, 1, 1, 1};
    // On by default while the pass's cached flag starts off, so the first frame enables its
    // keyword.
    bool isSubtractLight = true;
    float maxAttenuationPercent = 0.1f;
    bool enableEnergyConservativeIntegration = false;
    float bilateralFilterGaussianBlurDeviation = 1.5f;
    float bilateralFilterDepthFactor = 0.5f;

    // Ignores its argument and reports success, as there is nothing to bring up to date.
    bool Sync(bool) override { return true; }
};

class VolumetricLightRenderSettingsComponent
    : public DWEX::Rendering::Zell::ZGenericSceneRenderSettingsComponent<VolumetricLightRenderSettingsData> {};

}  // namespace Travok::Zell::Runtime
