/*
 * Two sets of volume parameters whose constructors pass the addresses of their own fields to the
 * base class through Bind. Both count as active by the inherited active flag alone, whatever their
 * parameter values are.
 */
#pragma once
// PPAtmoScat: the volume component switching atmospheric scattering ("Post-processing/Zell/AtmoScat").
// SSAO: the volume component of the screen-space ambient occlusion ("Post-processing/Zell/SSAO").
#include "engine/render/pipeline/Volume.h"

namespace DWEX::Rendering::Zell {

class PPAtmoScat : public Engine::VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(PPAtmoScat, "PPAtmoScat")
    // Kept with the profile; the feature does not read it.
    Engine::BoolParameter Flag{true};

    PPAtmoScat() { Bind(); }
    // Bind runs for a copy too, because the registered addresses must be those of this object's
    // parameters, not of the source's.
    PPAtmoScat(const PPAtmoScat& o) : VolumeComponent(o), Flag(o.Flag) { Bind(); }
    bool IsActive() const override { return active; }
    bool IsTileCompatible() const override { return false; }

private:
    void Bind() { AddParameters({&Flag}); }
};

class SSAO : public Engine::VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(SSAO, "SSAO")
    Engine::FloatParameter Intensity{1.0f, 0.0f, 10.0f};
    Engine::FloatParameter Contrast{1.0f, 0.0f, 2.0f};
    // The minimum of 1 keeps divisions by the count valid, and 32 equals OcclusionProgram's
    // kMaxSamples.
    Engine::IntParameter SampleCount{16, 1, 32};
    Engine::FloatParameter Radius{1.0f, 0.0f, 5.0f};
    Engine::FloatParameter Area{1.0f, 0.0f, 4.0f};
    Engine::FloatParameter RangeStrength{0.5f, 0.0f, 0.99f};
    Engine::FloatParameter DepthBiasValue{0.02f, 0.0f, 1.0f};
    Engine::FloatParameter BlurAmount{1.0f, 0.0f, 3.0f};
    Engine::ColorParameter AoCol{Engine::Color(0, 0, 0, 1)};

    SSAO() { Bind(); }
    // A new parameter has to be added here as well as in Bind: left out here, the copy would start
    // from the default instead of the source's value.
    SSAO(const SSAO& o)
        : VolumeComponent(o),
          Intensity(o.Intensity),
          Contrast(o.Contrast),
          SampleCount(o.SampleCount),
          Radius(o.Radius),
          Area(o.Area),
          RangeStrength(o.RangeStrength),
          DepthBiasValue(o.DepthBiasValue),
          BlurAmount(o.BlurAmount),
          AoCol(o.AoCol) {
        Bind();
    }
    bool IsActive() const override { return active; }
    bool IsTileCompatible() const override { return false; }

private:
    void Bind() {
        AddParameters(
            {&Intensity, &Contrast, &SampleCount, &Radius, &Area, &RangeStrength, &DepthBiasValue, &BlurAmount, &AoCol});
    }
};

// Registers both with the volume editor's menu (idempotent).
void RegisterZellVolumeComponents();

}  // namespace DWEX::Rendering::Zell
