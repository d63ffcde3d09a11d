/*
 * Holds the tunable settings of fog, light shaft, radial blur, stroke, tilt-shift, glitch and
 * black screen. Each class declares its parameters with defaults, mostly with limits, and Bind
 * hands their addresses to the volume base class. The matching effects fetch these objects from
 * the volume stack and read the values in Setup. A new parameter has to be added in three places:
 * the member, the copy constructor's list and Bind.
 */
#pragma once
// The volume settings of the layer's own post-processing effects (each active exactly while `active` is on).
#include "engine/render/pipeline/Volume.h"

namespace DWEX::Rendering::Zell {

// Stringising T makes the registered name follow the class name, so renaming a class also changes
// that string. IsActive looks at no parameter: an effect whose strength is 0 still counts as
// active and does its work.
#define ZELL_LAYER_COMPONENT(T)                                   \
    ENGINE_VOLUME_COMPONENT(T, #T)                                \
    bool IsActive() const override { return active; }            \
    bool IsTileCompatible() const override { return false; }

// Height, fall-off and density together set the fog at the camera: the effect scales fogDensity by
// a power of two that depends on how far the camera is above or below fogHeight. fogDensity starts
// at its upper limit of 0.05.
class ZHeightFog : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZHeightFog)
    Engine::FloatParameter fogHeight{100, -10, 400}, fogDensity{0.05f, 0, 0.05f}, fogHeightFallOff{0.2f, 0, 2},
        fogMaxOpacity{1, 0, 1}, fogStartDistance{0, 0, 500}, fogCutoffDistance{0, 0, 8000};
    // Alpha isn't free to use: while the fog is active, the effect overwrites it with 1 -
    // fogMaxOpacity.
    Engine::ColorParameter fogColor{Engine::Color::white};
    ZHeightFog() { Bind(); }
    // A parameter missing from this list would compile and silently start from its default in the
    // copy.
    ZHeightFog(const ZHeightFog& o)
        : VolumeComponent(o), fogHeight(o.fogHeight), fogDensity(o.fogDensity), fogHeightFallOff(o.fogHeightFallOff),
          fogMaxOpacity(o.fogMaxOpacity), fogStartDistance(o.fogStartDistance),
          fogCutoffDistance(o.fogCutoffDistance), fogColor(o.fogColor) {
        // The copy has to register its own members, since the addresses that o registered point
        // into o.
        Bind();
    }

private:
    void Bind() {
        AddParameters({&fogHeight, &fogDensity, &fogHeightFallOff, &fogMaxOpacity, &fogStartDistance,
                       &fogCutoffDistance, &fogColor});
    }
};

// lightShaftIntensity starts at 0, so switching the component on passes a zero intensity to the
// shader until it is raised.
class ZLightShaft : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZLightShaft)
    Engine::FloatParameter lightShaftIntensity{0, 0, 15};
    Engine::IntParameter level{10, 1, 20};
    Engine::ColorParameter lightShaftColor{Engine::Color::white}, lightShaftStepColor{Engine::Color::white};
    // Reaches the shader as the xy of _LightDir, while the range below becomes the xy of
    // _DepthRng.
    Engine::Vector2Parameter lightShaftOffset{Engine::Vector2(0.05f, 0.05f)};
    Engine::Vector2Parameter lightShaftOcculutionRng{Engine::Vector2(0, 100)};
    ZLightShaft() { Bind(); }
    ZLightShaft(const ZLightShaft& o)
        : VolumeComponent(o), lightShaftIntensity(o.lightShaftIntensity), level(o.level),
          lightShaftColor(o.lightShaftColor), lightShaftStepColor(o.lightShaftStepColor),
          lightShaftOffset(o.lightShaftOffset), lightShaftOcculutionRng(o.lightShaftOcculutionRng) {
        Bind();
    }

private:
    void Bind() {
        AddParameters({&lightShaftIntensity, &level, &lightShaftColor, &lightShaftStepColor, &lightShaftOffset,
                       &lightShaftOcculutionRng});
    }
};

class ZRadialBlur : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZRadialBlur)
    Engine::FloatParameter radialBlurX{0.5f, 0, 1}, radialBlurY{0.5f, 0, 1}, radialBlurOffset{0, 0, 1},
        radialBlurRange{1, 0, 1};
    // radialBlurDownSample is a shift and not a divisor: 1 halves the width and height, 2 quarters
    // them.
    Engine::IntParameter radialBlurCount{6, 1, 8}, radialBlurDownSample{1, 1, 2};
    ZRadialBlur() { Bind(); }
    ZRadialBlur(const ZRadialBlur& o)
        : VolumeComponent(o), radialBlurX(o.radialBlurX), radialBlurY(o.radialBlurY),
          radialBlurOffset(o.radialBlurOffset), radialBlurRange(o.radialBlurRange), radialBlurCount(o.radialBlurCount),
          radialBlurDownSample(o.radialBlurDownSample) {
        Bind();
    }

private:
    void Bind() {
        AddParameters(
            {&radialBlurX, &radialBlurY, &radialBlurOffset, &radialBlurRange, &radialBlurCount, &radialBlurDownSample});
    }
};

// The iteration count and the strength carry no limits here. The count goes through BlurIterations
// before use, and the effect runs one blur pair even at the default 0.
class ZStroke : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZStroke)
    Engine::IntParameter strokeBlurIteratorCount{0};
    Engine::Vector2Parameter strokeOffset{Engine::Vector2(3, 3)};
    Engine::FloatParameter strokeStrength{0};
    Engine::ColorParameter strokeColor{Engine::Color::white};
    ZStroke() { Bind(); }
    ZStroke(const ZStroke& o)
        : VolumeComponent(o), strokeBlurIteratorCount(o.strokeBlurIteratorCount), strokeOffset(o.strokeOffset),
          strokeStrength(o.strokeStrength), strokeColor(o.strokeColor) {
        Bind();
    }

private:
    void Bind() { AddParameters({&strokeBlurIteratorCount, &strokeOffset, &strokeStrength, &strokeColor}); }
};

class ZTiltShiftBlurDOF : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZTiltShiftBlurDOF)
    Engine::FloatParameter focusDistance = Engine::FloatParameter::Min(0, 0);
    // Default 10 with a lower limit of 1. The effect divides by this value, so the limit has to
    // stay above zero.
    Engine::FloatParameter focusRange = Engine::FloatParameter::Min(10, 1);
    Engine::FloatParameter bokehRadius{4, 1, 10}, smooth{0.2f, 0.1f, 0.5f}, maskRange{0, 0, 3};
    Engine::ColorParameter addColor{Engine::Color::white};
    ZTiltShiftBlurDOF() { Bind(); }
    ZTiltShiftBlurDOF(const ZTiltShiftBlurDOF& o)
        : VolumeComponent(o), focusDistance(o.focusDistance), focusRange(o.focusRange), bokehRadius(o.bokehRadius),
          smooth(o.smooth), maskRange(o.maskRange), addColor(o.addColor) {
        Bind();
    }

private:
    void Bind() { AddParameters({&focusDistance, &focusRange, &bokehRadius, &smooth, &maskRange, &addColor}); }
};

// Speed multiplies a wrapped clock, so it scales how fast the pattern moves and also the size of
// the jump when the clock wraps. These parameters have defaults but no limits.
class ZGlitch : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZGlitch)
    Engine::FloatParameter GlitchEffectIntensity{0}, Speed{0.5f}, Amount{1}, BlockScaleX{2}, BlockScaleY{16};
    ZGlitch() { Bind(); }
    ZGlitch(const ZGlitch& o)
        : VolumeComponent(o), GlitchEffectIntensity(o.GlitchEffectIntensity), Speed(o.Speed), Amount(o.Amount),
          BlockScaleX(o.BlockScaleX), BlockScaleY(o.BlockScaleY) {
        Bind();
    }

private:
    void Bind() { AddParameters({&GlitchEffectIntensity, &Speed, &Amount, &BlockScaleX, &BlockScaleY}); }
};

// Both values go straight to the uber material, and no texture is rendered for them.
class ZBlackScreen : public Engine::VolumeComponent {
public:
    ZELL_LAYER_COMPONENT(ZBlackScreen)
    Engine::FloatParameter m_BlackScreenPercent{0};
    Engine::ColorParameter m_BlackScreenColor{Engine::Color(0, 0, 0, 1)};
    ZBlackScreen() { Bind(); }
    ZBlackScreen(const ZBlackScreen& o)
        : VolumeComponent(o), m_BlackScreenPercent(o.m_BlackScreenPercent), m_BlackScreenColor(o.m_BlackScreenColor) {
        Bind();
    }

private:
    void Bind() { AddParameters({&m_BlackScreenPercent, &m_BlackScreenColor}); }
};

#undef ZELL_LAYER_COMPONENT

}  // namespace DWEX::Rendering::Zell
