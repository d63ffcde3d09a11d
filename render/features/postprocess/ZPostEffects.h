/*
 * Declares the effects that the chain creates once each, filters by quality and runs in ascending
 * sort number. Each constructor hands the base an ID, which the quality lists are asked about, and
 * the sort number, which fixes the place in the frame whatever the order of declaration here. In a
 * frame the chain calls Setup on the gathered effects, draws the uber pass and then calls
 * OnFrameEnd. A texture that the uber pass samples therefore has to stay alive until OnFrameEnd.
 */
#pragma once
// The nineteen effects of the chain. Standard effects (ZStandardEffects.cpp) re-house the pipeline's techniques;
// the layer's seven (ZLayerEffects.cpp) read the settings of ZLayerEffectSettings.h.
#include <array>

#include "engine/render/pipeline/VolumeComponents.h"
#include "render/features/postprocess/ZLayerEffectSettings.h"
#include "render/features/postprocess/ZPostEffect.h"

namespace DWEX::Rendering::Zell {

// Declares the one Setup override that each class needs. Its signature must match the pure virtual
// in ZPostEffect, and override turns a mismatch into a compile error. It is undefined at the end
// of the header to keep it out of the files that include it.
#define ZELL_EFFECT_SETUP                                                                                        \
    void Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cameraData, Engine::RenderingData& renderingData, \
               Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination,             \
               bool isSceneViewCamera) override;

// Sort number 0 is the lowest, so this effect gets the image before the others have changed it.
class NaNImpl : public ZPostEffect {
public:
    NaNImpl() : ZPostEffect("_NaN", 0) {}
    ZELL_EFFECT_SETUP
};
class SMAAImpl : public ZPostEffect {
public:
    SMAAImpl() : ZPostEffect("_SMAA", 100) {}
    ZELL_EFFECT_SETUP
};
class MotionBlurImpl : public ZPostEffect {
public:
    MotionBlurImpl() : ZPostEffect("_MOTIONBLUR", 200) {}
    ZELL_EFFECT_SETUP
    Engine::MotionBlur* m_Settings = nullptr;
    Engine::Matrix4x4 m_PrevViewProj;
    // Starts false, while m_PrevViewProj holds no matrix from an earlier frame.
    bool m_HasPrev = false;
};
class PaniniProjectionImpl : public ZPostEffect {
public:
    PaniniProjectionImpl() : ZPostEffect("_PANINI", 300) {}
    ZELL_EFFECT_SETUP
    Engine::PaniniProjection* m_Settings = nullptr;
};
// BokehPassForLevel gives 0 only for level 4 and -1 only for level 1; levels 0, 2 and 3 give 1. A
// caller has to test for -1 before using the result as a pass index.
class DofImpl : public ZPostEffect {
public:
    DofImpl() : ZPostEffect("_DOF", 600) {}
    ZELL_EFFECT_SETUP
    Engine::DepthOfField* m_Settings = nullptr;
    // Bokeh by level: 0 full, 1 reduced, -1 nothing.
    static int BokehPassForLevel(int level) { return level == 4 ? 0 : (level == 1 ? -1 : 1); }
};
// Overrides OnFrameEnd, which the chain calls after its last blit, so that work on textures read
// by the uber pass can wait until then.
class BloomImp : public ZPostEffect {
public:
    BloomImp() : ZPostEffect("_BLOOM", 1100) {}
    ZELL_EFFECT_SETUP
    void OnFrameEnd(Engine::CommandBuffer& cmd) override;
    Engine::Bloom* m_Settings = nullptr;
    static constexpr int kMaxMips = 6;
    int m_Mips = 0;
};
class LensDistortionImpl : public ZPostEffect {
public:
    LensDistortionImpl() : ZPostEffect("_LENSDISTORT", 1200) {}
    ZELL_EFFECT_SETUP
    Engine::LensDistortion* m_Settings = nullptr;
};
class ChromaticAberrationImpl : public ZPostEffect {
public:
    ChromaticAberrationImpl() : ZPostEffect("_CHROMATIC_ABERRATION", 1300) {}
    ZELL_EFFECT_SETUP
    Engine::ChromaticAberration* m_Settings = nullptr;
};
class VignetteImpl : public ZPostEffect {
public:
    VignetteImpl() : ZPostEffect("_VIGNETTE", 1400) {}
    ZELL_EFFECT_SETUP
    Engine::Vignette* m_Settings = nullptr;
};
class ColorGradingImpl : public ZPostEffect {
public:
    ColorGradingImpl() : ZPostEffect("_COLORGRADING", 1500) {}
    ZELL_EFFECT_SETUP
    Engine::ColorLookup* m_Lookup = nullptr;
    Engine::ColorAdjustments* m_Adjustments = nullptr;
    Engine::Tonemapping* m_Tonemapping = nullptr;
    static constexpr int kLutSize = 32;
};
// The chain finds this class and DitheringImpl by exact type and keeps a direct pointer to each,
// so a subclass put in the roster instead would not be picked up.
class GrainImpl : public ZPostEffect {
public:
    GrainImpl() : ZPostEffect("_FILM_GRAIN", 1600) {}
    ZELL_EFFECT_SETUP
    Engine::FilmGrain* m_Settings = nullptr;
};
class DitheringImpl : public ZPostEffect {
public:
    DitheringImpl() : ZPostEffect("_DITHERING", 1700) {}
    ZELL_EFFECT_SETUP
    int m_Index = 0;
};

// ---- the layer's own ----

class HightFogImpl : public ZPostEffect {
public:
    // Temporaries taken by this frame\'s Setup, given back at OnFrameEnd.
    bool m_Held = false;
    // The ID is also the name of the uber keyword this effect switches on, so renaming it touches
    // both the quality lists and the shader.
    HightFogImpl() : ZPostEffect("_HEIGHTFOG", 1000) {}
    void Init(ZPostProcessChain* pass) override;
    ZELL_EFFECT_SETUP
    void OnFrameEnd(Engine::CommandBuffer& cmd) override;
    // 2^(0.1 e), e = -falloff (camera y - fog height) clamped to -125 ... 126.
    static float HeightTerm(float cameraY, float fogHeight, float fallOff);
    ZHeightFog* m_HeightFog = nullptr;
    // Stays empty when the settings have no shader collection; the effect then draws nothing and
    // leaves its keyword off.
    Engine::Ref<Engine::Material> m_HeightFogMaterial;
    std::array<Engine::Vector3, 4> frustumCorners{};
};
class LightShaftImpl : public ZPostEffect {
public:
    // Temporaries taken by this frame\'s Setup, given back at OnFrameEnd.
    bool m_Held = false;
    LightShaftImpl() : ZPostEffect("_LIGHTSHAFT", 800) {}
    void Init(ZPostProcessChain* pass) override;
    ZELL_EFFECT_SETUP
    void OnFrameEnd(Engine::CommandBuffer& cmd) override;
    ZLightShaft* m_LightShaft = nullptr;
    Engine::Ref<Engine::Material> m_LightShaftMaterial;
};
class RadialBlurImpl : public ZPostEffect {
public:
    // Temporaries taken by this frame\'s Setup, given back at OnFrameEnd.
    bool m_Held = false;
    RadialBlurImpl() : ZPostEffect("_RADIALBLUR", 400) {}
    void Init(ZPostProcessChain* pass) override;
    ZELL_EFFECT_SETUP
    void OnFrameEnd(Engine::CommandBuffer& cmd) override;
    ZRadialBlur* m_RadialBlur = nullptr;
    Engine::Ref<Engine::Material> m_RadialBlurMaterial;
};
// Unlike the layer's effects with m_Held, this one overrides neither OnFrameEnd nor Release, so a
// temporary it takes can be given back only within Setup.
class StrokeImpl : public ZPostEffect {
public:
    StrokeImpl() : ZPostEffect("_STROKE", 500) {}
    void Init(ZPostProcessChain* pass) override;
    ZELL_EFFECT_SETUP
    // Pass-1 and pass-2 pairs in all: 1 for n <= 1, else min(n, 3).
    static int BlurIterations(int n) { return n > 1 ? (n < 3 ? n : 3) : 1; }
    ZStroke* m_Stroke = nullptr;
    Engine::Ref<Engine::Material> m_StrokeMaterial;
    // Shared by all instances, and as a static that is not inline it needs its definition in one
    // source file.
    static std::array<int32_t, 4> m_TempStrokeBufferNameIDs;
};
// Sort number 700 places it straight after DofImpl at 600, so it works on an image that already
// has that blur.
class TiltShiftBlurDofImpl : public ZPostEffect {
public:
    // Temporaries taken by this frame\'s Setup, given back at OnFrameEnd.
    bool m_Held = false;
    TiltShiftBlurDofImpl() : ZPostEffect("_TILTSHIFTBLURDOF", 700) {}
    void Init(ZPostProcessChain* pass) override;
    ZELL_EFFECT_SETUP
    void OnFrameEnd(Engine::CommandBuffer& cmd) override;
    ZTiltShiftBlurDOF* m_TiltShiftBlurDOF = nullptr;
    Engine::Ref<Engine::Material> m_TiltShiftBlurDOFtMaterial;
};
// WrappedTime repeats every 1000 seconds: 999.9 gives 99.99 and 1000 gives 0. It takes a double
// because a float has no fractional part left from 8388608 seconds on, which would make the time
// move in whole steps.
class GlitchImpl : public ZPostEffect {
public:
    GlitchImpl() : ZPostEffect("_GLITCH", 900) {}
    ZELL_EFFECT_SETUP
    // Real seconds to the wrapped glitch time: s = t / 10 modulo 100, clamped to 0 ... 100.
    static float WrappedTime(double realtimeSinceStartup);
    ZGlitch* m_Glitch = nullptr;
};
// The highest sort number, so its Setup runs last. For effects that only set uber keywords and
// values, the number orders the Setup calls and not the terms inside the uber program, which is
// one draw.
class BlackScreenImpl : public ZPostEffect {
public:
    BlackScreenImpl() : ZPostEffect("_BLACKSCREEN", 1800) {}
    ZELL_EFFECT_SETUP
    ZBlackScreen* m_BlackScreen = nullptr;
};

#undef ZELL_EFFECT_SETUP

}  // namespace DWEX::Rendering::Zell
