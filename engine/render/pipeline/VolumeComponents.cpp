/*
 * Registers the post-processing components during static initialisation, so a stack built
 * afterwards starts with one of each.
 */
#include "engine/render/pipeline/VolumeComponents.h"

namespace Engine {

namespace {
// The standard components join every stack; their menu paths are what the volume editor lists.
const bool kRegistered = [] {
    // The first string is the registry key and matches the name the class returns from TypeName.
    // Registering another type under the same key would replace this entry, so keys must stay
    // distinct.
    VolumeComponentRegistry::Register<Tonemapping>("Tonemapping", "Post-processing/Tonemapping");
    VolumeComponentRegistry::Register<Bloom>("Bloom", "Post-processing/Bloom");
    VolumeComponentRegistry::Register<DepthOfField>("DepthOfField", "Post-processing/Depth Of Field");
    VolumeComponentRegistry::Register<MotionBlur>("MotionBlur", "Post-processing/Motion Blur");
    VolumeComponentRegistry::Register<PaniniProjection>("PaniniProjection", "Post-processing/Panini Projection");
    VolumeComponentRegistry::Register<LensDistortion>("LensDistortion", "Post-processing/Lens Distortion");
    VolumeComponentRegistry::Register<ChromaticAberration>("ChromaticAberration",
                                                           "Post-processing/Chromatic Aberration");
    VolumeComponentRegistry::Register<Vignette>("Vignette", "Post-processing/Vignette");
    VolumeComponentRegistry::Register<FilmGrain>("FilmGrain", "Post-processing/FilmGrain");
    VolumeComponentRegistry::Register<ColorLookup>("ColorLookup", "Post-processing/Color Lookup");
    VolumeComponentRegistry::Register<ColorAdjustments>("ColorAdjustments", "Post-processing/Color Adjustments");
    // The value carries no information; initialising the constant is what makes the registrations
    // run.
    return true;
}();
}  // namespace

}  // namespace Engine
