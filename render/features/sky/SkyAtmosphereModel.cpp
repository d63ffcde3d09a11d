/*
 * Defines the accessors that turn the sky's shader property names into integer ids. Code that
 * reads or writes those values calls an accessor such as SkyIds::BottomRadiusKm() and uses the id
 * with the device's globals or a kernel's context; AtmosphereParameters::Read does this for the
 * model's values. Each name is looked up once, on the accessor's first call, and its id is kept
 * for the rest of the program.
 */
#include "render/features/sky/SkyAtmosphereModel.h"

#include "engine/render/device/PropertyId.h"

namespace Travok::Zell::Runtime::SkyIds {

// The id is a function-local static, so the lookup runs on first use and not during static
// initialization, where the order across source files is not fixed. The language also makes that
// first initialization safe when several threads arrive together.
#define SKY_ID(fn, text)                                \
    int32_t fn() {                                      \
        static const int32_t id = Engine::PropertyId::Of(text); \
        return id;                                      \
    }
// Each line expands to a whole function, so it takes no semicolon. A new property needs a line
// here and a matching declaration in the header's SkyIds namespace.
SKY_ID(BottomRadiusKm, "SkyAtmosphere_BottomRadiusKm")
SKY_ID(TopRadiusKm, "SkyAtmosphere_TopRadiusKm")
SKY_ID(RayleighScatteringCoefficients, "SkyAtmosphere_RayleighScatteringCoefficients")
SKY_ID(RayleighDensityExpScale, "SkyAtmosphere_RayleighDensityExpScale")
SKY_ID(MieScatteringCoefficients, "SkyAtmosphere_MieScatteringCoefficients")
SKY_ID(MieAbsorptionCoefficients, "SkyAtmosphere_MieAbsorptionCoefficients")
SKY_ID(MieDensityExpScale, "SkyAtmosphere_MieDensityExpScale")
SKY_ID(MiePhaseFunctionG, "SkyAtmosphere_MiePhaseFunctionG")
SKY_ID(OtherAbsorptionCoefficients, "SkyAtmosphere_OtherAbsorptionCoefficients")
SKY_ID(OtherAbsorptionDensity0LayerWidth, "SkyAtmosphere_OtherAbsorptionDensity0LayerWidth")
SKY_ID(OtherAbsorptionDensity0LinearTerm, "SkyAtmosphere_OtherAbsorptionDensity0LinearTerm")
SKY_ID(OtherAbsorptionDensity0ConstantTerm, "SkyAtmosphere_OtherAbsorptionDensity0ConstantTerm")
SKY_ID(OtherAbsorptionDensity1LinearTerm, "SkyAtmosphere_OtherAbsorptionDensity1LinearTerm")
SKY_ID(OtherAbsorptionDensity1ConstantTerm, "SkyAtmosphere_OtherAbsorptionDensity1ConstantTerm")
SKY_ID(TotalScatteringOrder, "SkyAtmosphere_TotalScatteringOrder")
SKY_ID(AerialPerspectiveDistanceScale, "SkyAtmosphere_AerialPerspectiveDistanceScale")
SKY_ID(SkyLuminanceScale, "SkyAtmosphere_SkyLuminanceScale")
SKY_ID(AerialPerspectiveScatteringLuminanceScale, "SkyAtmosphere_AerialPerspectiveScatteringLuminanceScale")
SKY_ID(TransmittanceLutSizeAndInvSize, "SkyAtmosphere_TransmittanceLutSizeAndInvSize")
SKY_ID(ScatteringLuminanceLutSize, "SkyAtmosphere_ScatteringLuminanceLutSize")
SKY_ID(ScatteringLuminanceSampleCount, "SkyAtmosphere_ScatteringLuminanceSampleCount")
SKY_ID(CosineOfMaxSunZenithAngle, "SkyAtmosphere_CosineOfMaxSunZenithAngle")
SKY_ID(SunAngularRadius, "SkyAtmosphere_SunAngularRadius")
SKY_ID(TransmittanceSampleCount, "SkyAtmosphere_TransmittanceSampleCount")
SKY_ID(TransmittanceLutSRV, "TransmittanceLutSRV")
SKY_ID(TransmittanceLutUAV, "TransmittanceLutUAV")
SKY_ID(ScatteringLuminanceRayleighLutSRV, "ScatteringLuminanceRayleighLutSRV")
SKY_ID(ScatteringLuminanceMieLutSRV, "ScatteringLuminanceMieLutSRV")
SKY_ID(ScatteringLuminanceRayleighLutUAV, "ScatteringLuminanceRayleighLutUAV")
SKY_ID(ScatteringLuminanceMieLutUAV, "ScatteringLuminanceMieLutUAV")
#undef SKY_ID

}  // namespace Travok::Zell::Runtime::SkyIds
