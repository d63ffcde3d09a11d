#pragma once
// ZPostProcessShaders: the chain's programs in simple textbook forms, each the identity at neutral settings, and
// the tone curves the uber program grades with (formulas in docs/DESIGN.md, "Post-processing").
//   pipeline programs (names of Engine::PostProcessResources): stop NaN, SMAA, Gaussian and bokeh depth of
//     field, camera motion blur, Panini projection, bloom (0 prefilter, 1 down, 2 up), uber (passes 0 ... 4, one
//     per graphic level), final post (0 copy, 1 FXAA)
//   layer programs (kHeightFog ...): height fog, light shaft (0, 1), radial blur, stroke (0 ... 3), tilt-shift
//     (1, 2; pass 0 is a plain copy)
#include <memory>

#include "engine/base/MathTypes.h"
#include "engine/render/device/Shader.h"

namespace DWEX::Rendering::Zell {

class ZShaderCollections;

struct ZPostProcessShaders {
    static constexpr const char* kHeightFog = "Hidden/Zell/HeightFog";
    static constexpr const char* kLightShaft = "Hidden/Zell/LightShaft";
    static constexpr const char* kRadialBlur = "Hidden/Zell/RadialBlur";
    static constexpr const char* kStroke = "Hidden/Zell/Stroke";
    static constexpr const char* kTiltShiftBlurDOF = "Hidden/Zell/TiltShiftBlurDOF";

    // Registers every program whose name is still free.
    static void Register();
    // A shader collection holding the five layer programs.
    static std::shared_ptr<ZShaderCollections> DefaultCollections();

    // Tone curves on one channel (x >= 0).
    static float Neutral(float x);
    static float ACES(float x);
    // Hable's curve with exposure bias g, normalised by its value at the white point k.
    static float Filmic(float x, float a, float b, float c, float g, float d, float e, float f, float k);
};

}  // namespace DWEX::Rendering::Zell
