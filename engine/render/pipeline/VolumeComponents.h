/*
 * Defines the parameter sets that volumes override and post-processing reads, with their defaults
 * and ranges. Constructors hand the base class a list of pointers to the parameters, and the
 * volume update resets and blends through that list. Copying needs care, since the base copy
 * brings over pointers into the source object; the copy constructors therefore bind again. After
 * blending, IsActive decides from the resulting values whether an effect has anything to do.
 */
#pragma once
// The standard volume components the post-processing reads.
#include <cstdint>

#include "engine/render/pipeline/Volume.h"

namespace Engine {

// Enum parameters do not interpolate: a volume with any positive weight switches the mode at once,
// while float settings fade.
enum class TonemappingMode : int32_t { None = 0, Neutral = 1, ACES = 2, Filmic = 3 };
enum class DepthOfFieldMode : int32_t { Off = 0, Gaussian = 1, Bokeh = 2 };
enum class MotionBlurMode : int32_t { CameraOnly = 0, CameraAndObjects = 1 };
enum class MotionBlurQuality : int32_t { Low = 0, Medium = 1, High = 2 };
// Numbering runs on from Thin1 = 0, so Medium1 is 2, Large01 is 8 and Custom is 10. Inserting a
// name in the middle would shift the values after it.
enum class FilmGrainLookup : int32_t {
    Thin1 = 0,
    Thin2,
    Medium1,
    Medium2,
    Medium3,
    Medium4,
    Medium5,
    Medium6,
    Large01,
    Large02,
    Custom
};

// Tone mapping with a fourth (filmic) mode and its curve.
class Tonemapping : public VolumeComponent {
public:
    // Supplies TypeName and Clone. Clone goes through the copy constructor below, so whatever that
    // constructor omits is lost in cloned profiles and stack components.
    ENGINE_VOLUME_COMPONENT(Tonemapping, "Tonemapping")
    VolumeParameter<TonemappingMode> mode{TonemappingMode::None};
    // Min sets a lower bound and no upper one: setting -1 stores 0, while large values pass
    // unchanged.
    FloatParameter A = FloatParameter::Min(0.22f, 0), B = FloatParameter::Min(0.30f, 0),
                   C = FloatParameter::Min(0.10f, 0), G = FloatParameter::Min(1.6f, 0),
                   D = FloatParameter::Min(0.20f, 0), E = FloatParameter::Min(0.01f, 0),
                   F = FloatParameter::Min(0.30f, 0), K = FloatParameter::Min(11.2f, 0);
    Tonemapping() { Bind(); }
    // VolumeComponent(o) copies the active flag and also the source's pointer list. Without Bind,
    // resetting or blending the copy would write into o. A new parameter has to be added both to
    // this initialiser list and to Bind.
    Tonemapping(const Tonemapping& o)
        : VolumeComponent(o), mode(o.mode), A(o.A), B(o.B), C(o.C), G(o.G), D(o.D), E(o.E), F(o.F), K(o.K) {
        Bind();
    }
    // Only the mode turns the effect on; the curve values alone have no say.
    bool IsActive() const override { return active && mode.value() != TonemappingMode::None; }
    bool IsTileCompatible() const override { return true; }
    static bool isEqual(const Tonemapping& a, const Tonemapping& b) { return a.mode.value() == b.mode.value(); }

private:
    // Blending and resetting reach just the parameters listed here. The order may be any, as long
    // as instances of the class share it.
    void Bind() { AddParameters({&mode, &A, &B, &C, &G, &D, &E, &F, &K}); }
};

// Off by default, since intensity starts at 0. Intensity interpolates, so a volume overriding it
// to 1 at weight 0.25 yields 0.25 and the effect is already active.
class Bloom : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(Bloom, "Bloom")
    FloatParameter threshold = FloatParameter::Min(0.9f, 0);
    FloatParameter intensity = FloatParameter::Min(0, 0);
    // The three values are default, minimum and maximum; setting 1.5 stores 1.
    FloatParameter scatter{0.7f, 0, 1};
    FloatParameter clamp = FloatParameter::Min(65472, 0);
    ColorParameter tint{Color::white};
    BoolParameter highQualityFiltering{false};
    // Textures and booleans cannot be interpolated, so the overriding volume's value is taken
    // whole at any positive weight.
    TextureParameter dirtTexture{};
    FloatParameter dirtIntensity = FloatParameter::Min(0, 0);
    Bloom() { Bind(); }
    // Members are copied one by one with their override states, defaults and ranges, then the
    // pointer list is rebuilt for this object.
    Bloom(const Bloom& o)
        : VolumeComponent(o),
          threshold(o.threshold),
          intensity(o.intensity),
          scatter(o.scatter),
          clamp(o.clamp),
          tint(o.tint),
          highQualityFiltering(o.highQualityFiltering),
          dirtTexture(o.dirtTexture),
          dirtIntensity(o.dirtIntensity) {
        Bind();
    }
    bool IsActive() const override { return active && intensity.value() > 0; }
    bool IsTileCompatible() const override { return false; }

private:
    void Bind() {
        AddParameters(
            {&threshold, &intensity, &scatter, &clamp, &tint, &highQualityFiltering, &dirtTexture, &dirtIntensity});
    }
};

// Holds the settings of both blur modes side by side; mode alone decides whether the effect is
// active.
class DepthOfField : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(DepthOfField, "DepthOfField")
    VolumeParameter<DepthOfFieldMode> mode{DepthOfFieldMode::Off};
    // Start and end are bounded separately, and nothing here keeps the start below the end.
    FloatParameter gaussianStart = FloatParameter::Min(10, 0);
    FloatParameter gaussianEnd = FloatParameter::Min(30, 0);
    FloatParameter gaussianMaxRadius{1, 0.5f, 1.5f};
    BoolParameter highQualitySampling{false};
    // The lower bound of 0.1 keeps the distance above zero.
    FloatParameter focusDistance = FloatParameter::Min(10, 0.1f);
    FloatParameter aperture{5.6f, 1, 32};
    FloatParameter focalLength{50, 1, 300};
    // Integers do not interpolate: a volume overriding 5 with 9 at weight 0.1 gives 9 straight
    // away.
    IntParameter bladeCount{5, 3, 9};
    FloatParameter bladeCurvature{1, 0, 1};
    // Blends as a plain number, so halfway between -170 and 170 is 0.
    FloatParameter bladeRotation{0, -180, 180};
    DepthOfField() { Bind(); }
    DepthOfField(const DepthOfField& o)
        : VolumeComponent(o),
          mode(o.mode),
          gaussianStart(o.gaussianStart),
          gaussianEnd(o.gaussianEnd),
          gaussianMaxRadius(o.gaussianMaxRadius),
          highQualitySampling(o.highQualitySampling),
          focusDistance(o.focusDistance),
          aperture(o.aperture),
          focalLength(o.focalLength),
          bladeCount(o.bladeCount),
          bladeCurvature(o.bladeCurvature),
          bladeRotation(o.bladeRotation) {
        Bind();
    }
    bool IsActive() const override { return active && mode.value() != DepthOfFieldMode::Off; }

private:
    void Bind() {
        AddParameters({&mode, &gaussianStart, &gaussianEnd, &gaussianMaxRadius, &highQualitySampling, &focusDistance,
                       &aperture, &focalLength, &bladeCount, &bladeCurvature, &bladeRotation});
    }
};

// Intensity alone switches the effect on; mode and quality change in one step when a volume with
// positive weight overrides them.
class MotionBlur : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(MotionBlur, "MotionBlur")
    VolumeParameter<MotionBlurMode> mode{MotionBlurMode::CameraOnly};
    VolumeParameter<MotionBlurQuality> quality{MotionBlurQuality::Low};
    FloatParameter intensity{0, 0, 1};
    // Setting 0.5 stores 0.2, the upper bound.
    FloatParameter clamp{0.05f, 0, 0.2f};
    MotionBlur() { Bind(); }
    MotionBlur(const MotionBlur& o)
        : VolumeComponent(o), mode(o.mode), quality(o.quality), intensity(o.intensity), clamp(o.clamp) {
        Bind();
    }
    bool IsActive() const override { return active && intensity.value() > 0; }

private:
    void Bind() { AddParameters({&mode, &quality, &intensity, &clamp}); }
};

// Active once distance rises above 0. cropToFit starts at 1 but does not activate anything by
// itself.
class PaniniProjection : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(PaniniProjection, "PaniniProjection")
    FloatParameter distance{0, 0, 1};
    FloatParameter cropToFit{1, 0, 1};
    PaniniProjection() { Bind(); }
    PaniniProjection(const PaniniProjection& o) : VolumeComponent(o), distance(o.distance), cropToFit(o.cropToFit) {
        Bind();
    }
    bool IsActive() const override { return active && distance.value() > 0; }

private:
    void Bind() { AddParameters({&distance, &cropToFit}); }
};

// Intensity is signed, and both signs count as active.
class LensDistortion : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(LensDistortion, "LensDistortion")
    FloatParameter intensity{0, -1, 1};
    FloatParameter xMultiplier{1, 0, 1};
    FloatParameter yMultiplier{1, 0, 1};
    // Interpolated per component but not range-checked, since clamping applies to arithmetic types
    // only.
    Vector2Parameter center{Vector2(0.5f, 0.5f)};
    // The minimum of 0.01 keeps the scale from reaching zero.
    FloatParameter scale{1, 0.01f, 5};
    LensDistortion() { Bind(); }
    LensDistortion(const LensDistortion& o)
        : VolumeComponent(o),
          intensity(o.intensity),
          xMultiplier(o.xMultiplier),
          yMultiplier(o.yMultiplier),
          center(o.center),
          scale(o.scale) {
        Bind();
    }
    // Needs some intensity and at least one axis to act on: -0.3 with multipliers 0 and 1 is
    // active, while -0.3 with both at 0 is not.
    bool IsActive() const override {
        return active && std::fabs(intensity.value()) > 0 && (xMultiplier.value() > 0 || yMultiplier.value() > 0);
    }

private:
    void Bind() { AddParameters({&intensity, &xMultiplier, &yMultiplier, &center, &scale}); }
};

// Its single parameter is both strength and switch: 0 means off.
class ChromaticAberration : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(ChromaticAberration, "ChromaticAberration")
    FloatParameter intensity{0, 0, 1};
    ChromaticAberration() { Bind(); }
    ChromaticAberration(const ChromaticAberration& o) : VolumeComponent(o), intensity(o.intensity) { Bind(); }
    bool IsActive() const override { return active && intensity.value() > 0; }
    bool IsTileCompatible() const override { return false; }

private:
    void Bind() { AddParameters({&intensity}); }
};

// Colour, centre and intensity fade with volume weight, while rounded flips at once.
class Vignette : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(Vignette, "Vignette")
    ColorParameter color{Color::black};
    Vector2Parameter center{Vector2(0.5f, 0.5f)};
    FloatParameter intensity{0, 0, 1};
    // Bounded below by 0.01, so it never gets to zero through a set or a blend.
    FloatParameter smoothness{0.2f, 0.01f, 1};
    BoolParameter rounded{false};
    Vignette() { Bind(); }
    Vignette(const Vignette& o)
        : VolumeComponent(o),
          color(o.color),
          center(o.center),
          intensity(o.intensity),
          smoothness(o.smoothness),
          rounded(o.rounded) {
        Bind();
    }
    bool IsActive() const override { return active && intensity.value() > 0; }
    bool IsTileCompatible() const override { return true; }

private:
    void Bind() { AddParameters({&color, &center, &intensity, &smoothness, &rounded}); }
};

// Intensity decides whether grain is active. The lookup type and texture are replaced whole when
// overridden, while intensity and response fade.
class FilmGrain : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(FilmGrain, "FilmGrain")
    VolumeParameter<FilmGrainLookup> type{FilmGrainLookup::Thin1};
    FloatParameter intensity{0, 0, 1};
    FloatParameter response{0.8f, 0, 1};
    TextureParameter texture{};
    FilmGrain() { Bind(); }
    FilmGrain(const FilmGrain& o)
        : VolumeComponent(o), type(o.type), intensity(o.intensity), response(o.response), texture(o.texture) {
        Bind();
    }
    bool IsActive() const override { return active && intensity.value() > 0; }
    bool IsTileCompatible() const override { return true; }

private:
    void Bind() { AddParameters({&type, &intensity, &response, &texture}); }
};

// Contribution defaults to 1, so assigning a texture is enough to turn the effect on.
class ColorLookup : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(ColorLookup, "ColorLookup")
    TextureParameter texture{};
    FloatParameter contribution{1, 0, 1};
    ColorLookup() { Bind(); }
    ColorLookup(const ColorLookup& o) : VolumeComponent(o), texture(o.texture), contribution(o.contribution) { Bind(); }
    // Both conditions matter: a texture with contribution 0 has no effect, and a contribution
    // without a texture has nothing to look up.
    bool IsActive() const override { return active && contribution.value() > 0 && static_cast<bool>(texture.value()); }
    bool IsTileCompatible() const override { return true; }

private:
    void Bind() { AddParameters({&texture, &contribution}); }
};

// The defaults are neutral, and moving one parameter away from its neutral value activates the
// effect.
class ColorAdjustments : public VolumeComponent {
public:
    ENGINE_VOLUME_COMPONENT(ColorAdjustments, "ColorAdjustments")
    FloatParameter postExposure{0};
    FloatParameter contrast{0, -100, 100};
    ColorParameter colorFilter{Color::white};
    FloatParameter hueShift{0, -180, 180};
    FloatParameter saturation{0, -100, 100};
    ColorAdjustments() { Bind(); }
    ColorAdjustments(const ColorAdjustments& o)
        : VolumeComponent(o),
          postExposure(o.postExposure),
          contrast(o.contrast),
          colorFilter(o.colorFilter),
          hueShift(o.hueShift),
          saturation(o.saturation) {
        Bind();
    }
    // Compares exactly with the neutral values, so even a contrast of 0.001 left by a faint blend
    // counts as active.
    bool IsActive() const override {
        return active && (postExposure.value() != 0 || contrast.value() != 0 ||
                          !(colorFilter.value() == Color::white) || hueShift.value() != 0 || saturation.value() != 0);
    }
    bool IsTileCompatible() const override { return true; }

private:
    void Bind() { AddParameters({&postExposure, &contrast, &colorFilter, &hueShift, &saturation}); }
};

}  // namespace Engine
