/*
 * Holds the tunable sky values with working defaults; the feature looks up the registered record
 * and passes it to the Setup of both sky passes.
 */
#pragma once
// SkyAtmosphereRenderSettingsData: the per-scene sky atmosphere record (kilometres, coefficients per kilometre,
// linear colours). SkyAtmosphereRenderSettingsComponent: the scene component that registers it.
#include <cstdint>

#include "engine/base/MathTypes.h"
#include "render/features/ZSceneRenderSettingsComponent.h"

namespace Travok::Zell::Runtime {

class SkyAtmosphereRenderSettingsData : public DWEX::Rendering::Zell::ZBaseRenderSettingsData {
public:
    float bottomRadiusKm = 6360;
    float atmosphereHeight = 60;
    // Multiplied by the colour below: green becomes 0.0331 * 0.40960723 = 0.013558 per kilometre.
    float RayleighScatteringScale = 0.0331f;
    Engine::Color RayleighScatteringCoefficients{0.175287f, 0.40960723f, 1, 1};
    // A height in kilometres over which density falls off; the table pass turns 8 into a density
    // scale of -1 / 8 = -0.125.
    float RayleighExponentialDistribution = 8;
    float MieScatteringScale = 0.003996f;
    Engine::Color MieScatteringCoefficients{1, 1, 1, 1};
    float MieAbsorptionScale = 0.000444f;
    Engine::Color MieAbsorptionCoefficients{1, 1, 1, 1};
    float MieExponentialDistribution = 1.2f;
    float MiePhaseFunctionG = 0.8f;
    bool bOzoneOn = true;
    float otherAbsorptionScale = 0.001881f;
    Engine::Color otherAbsorptionCoefficients{0.34556085f, 1, 0.045188725f, 1};
    float tipAltitude = 25;
    float tipValue = 1;
    // Distance from the tip to either foot, not the full span: with the tip at 25 and a width of
    // 15, density reaches zero at 10 and at 40.
    float tentWidth = 15;
    uint32_t transmittanceSampleCount = 10;
    uint32_t scatteringLuminanceSampleCount = 50;
    // Stored with the record; nothing reads it.
    uint32_t sourceTermNThScatteringLuminanceSampleCount = 16;
    int32_t totalScatteringOrder = 4;
    float aerialPespectiveDistanceScale = 10;
    Engine::Color skyLuminanceScale{1.474f, 1.8504f, 1.91198f, 1};
    float aerialPerspectiveScatteringLuminanceScale = 1;
    float aerialPerspectiveScatteringLuminanceScaleHeightFalloff = 1;
    float aerialPerspectiveScatteringLuminanceScaleDepthFalloff = 1;

    // The record takes effect only through the feature.
    bool Sync(bool) override { return true; }
};

class SkyAtmosphereRenderSettingsComponent
    : public DWEX::Rendering::Zell::ZGenericSceneRenderSettingsComponent<SkyAtmosphereRenderSettingsData> {};

}  // namespace Travok::Zell::Runtime
