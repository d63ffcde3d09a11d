#pragma once
// SSSS: the volume settings of the separable subsurface scattering (active while its power is above 0).
#include "engine/render/pipeline/Volume.h"

namespace DWEX::Rendering::Zell {

class SSSS : public Engine::VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(SSSS, "SSSS")
    Engine::FloatParameter SSSSPower{0};
    Engine::ColorParameter SubsurfaceColor{Engine::Color(0, 0, 0, 1)};
    Engine::ColorParameter FalloffColor{Engine::Color(0, 0, 0, 1)};
    SSSS() { Bind(); }
    SSSS(const SSSS& o)
        : VolumeComponent(o), SSSSPower(o.SSSSPower), SubsurfaceColor(o.SubsurfaceColor), FalloffColor(o.FalloffColor) {
        Bind();
    }
    bool IsActive() const override { return SSSSPower.value() > 0; }
    bool IsTileCompatible() const override { return false; }

private:
    void Bind() { AddParameters({&SSSSPower, &SubsurfaceColor, &FalloffColor}); }
};

}  // namespace DWEX::Rendering::Zell
