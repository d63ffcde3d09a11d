#pragma once
// ZAreaBlurShader: the area-blur material's program (pass 0) and its per-pixel rule.
//
// For a pixel at uv, p = uv - centre turned by -angle (degrees). With the clear half extents c and the blur half
// extents b, dc = |p / c| and db = |p / b| (elliptic distances): inside the clear ellipse (dc <= 1) the source is
// kept; outside the blur ellipse (db >= 1) the pixel is the blurred source times the tint; between them the two
// mix with t = (dc - 1) / ((dc - 1) + (1 - db)), which runs from 0 on the clear ellipse to 1 on the blur one.
// The blur is a 3 x 3 tent, weights (1, 2, 1) x (1, 2, 1) / 16, taps `blurRadius` texels apart, clamped at the
// borders.
#include "engine/base/MathTypes.h"
#include "engine/render/device/Material.h"
#include "engine/render/device/Shader.h"

namespace DWEX::Rendering::Zell {

class ZAreaBlurShader {
public:
    static constexpr const char* kShaderName = "Zell/AreaBlur";

    static Engine::Ref<Engine::Shader> Get();
    static Engine::Ref<Engine::Material> CreateMaterial();
    // The blurred share of a pixel (0: source, 1: blurred and tinted).
    static float BlurWeight(Engine::Vector2 uv, Engine::Vector4 centerPos, Engine::Vector4 rangeClearAndBlur);
};

}  // namespace DWEX::Rendering::Zell
