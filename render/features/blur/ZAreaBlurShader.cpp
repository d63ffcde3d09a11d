/*
 * Implements the area-blur shader as a C++ fragment function and hands it out as a shader and a
 * material. For each pixel BlurWeight tells how far it lies between the clear and the blur
 * ellipse; the fragment returns the source at weight 0 and otherwise mixes in a tinted 3x3 blur.
 * The values it reads are the ones ZAreaBlurPass sets.
 */
#include "render/features/blur/ZAreaBlurShader.h"

#include <algorithm>
#include <cmath>

#include "engine/render/device/PropertyId.h"

namespace DWEX::Rendering::Zell {

namespace {

float Elliptic(float x, float y, float rx, float ry) {
    // The floor prevents division by zero: with a zero radius, practically every offset from the
    // centre counts as far outside.
    const float ex = x / std::max(rx, 1e-6f), ey = y / std::max(ry, 1e-6f);
    return std::sqrt(ex * ex + ey * ey);
}

bool AreaBlurFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t mainTex = Engine::PropertyId::Of("_MainTex");
    static const int32_t radiusId = Engine::PropertyId::Of("_BlurRadius");
    static const int32_t centerId = Engine::PropertyId::Of("_CenterPos");
    static const int32_t colorId = Engine::PropertyId::Of("_Color");
    static const int32_t rangeId = Engine::PropertyId::Of("_RangeClearAndBlur");
    const Engine::SamplerState sampler{Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Clamp};
    const Engine::Color source = c.Sample(mainTex, f.uv, sampler);
    const float t = ZAreaBlurShader::BlurWeight(f.uv, c.GetVector(centerId), c.GetVector(rangeId));
    if (t <= 0) {
        out = source;
        return true;
    }
    const Engine::Vector2Int size = c.TextureSize(mainTex);
    const float r = c.GetFloat(radiusId);
    // The radius is in texels, so dividing by the texture size gives a uv step; an empty size
    // gives no offset.
    const float dx = size.x > 0 ? r / static_cast<float>(size.x) : 0;
    const float dy = size.y > 0 ? r / static_cast<float>(size.y) : 0;
    static constexpr float kWeights[3] = {1, 2, 1};
    Engine::Color blurred(0, 0, 0, 0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // The nine products add up to 16, so the division keeps brightness: the middle tap
            // weighs 4/16, a corner 1/16.
            const float w = kWeights[i + 1] * kWeights[j + 1] / 16;
            const Engine::Color s = c.Sample(mainTex, {f.uv.x + i * dx, f.uv.y + j * dy}, sampler);
            blurred = {blurred.r + s.r * w, blurred.g + s.g * w, blurred.b + s.b * w, blurred.a + s.a * w};
        }
    const Engine::Color tint = c.GetColor(colorId, {1, 1, 1, 1});
    blurred = {blurred.r * tint.r, blurred.g * tint.g, blurred.b * tint.b, blurred.a * tint.a};
    out = {source.r + (blurred.r - source.r) * t, source.g + (blurred.g - source.g) * t,
           source.b + (blurred.b - source.b) * t, source.a + (blurred.a - source.a) * t};
    return true;
}

}  // namespace

float ZAreaBlurShader::BlurWeight(Engine::Vector2 uv, Engine::Vector4 centerPos, Engine::Vector4 range) {
    // Rotating the point by the negative angle has the same effect as turning the ellipses by the
    // positive one.
    const float a = -centerPos.z * 3.14159265f / 180;
    const float px = uv.x - centerPos.x, py = uv.y - centerPos.y;
    const float x = px * std::cos(a) - py * std::sin(a), y = px * std::sin(a) + py * std::cos(a);
    const float dc = Elliptic(x, y, range.x, range.y), db = Elliptic(x, y, range.z, range.w);
    if (dc <= 1) return 0;
    if (db >= 1) return 1;
    // With x radii 0.2 and 0.3, an offset of 0.25 gives dc 1.25 and db 0.833, so 0.25 / (0.25 +
    // 0.167) = 0.6.
    const float in = dc - 1, outside = 1 - db;
    return std::clamp(in / std::max(in + outside, 1e-6f), 0.0f, 1.0f);
}

Engine::Ref<Engine::Shader> ZAreaBlurShader::Get() {
    // Reuses the shader once it is registered, so repeated calls do not register the name again.
    if (Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kShaderName)) return s;
    Engine::ShaderPass pass;
    pass.name = "AreaBlur";
    pass.fragment = AreaBlurFragment;
    pass.depthTest = false;
    pass.depthWrite = false;
    pass.cull = Engine::CullMode::Off;
    return Engine::Shader::Register(kShaderName, {pass});
}

Engine::Ref<Engine::Material> ZAreaBlurShader::CreateMaterial() {
    auto m = Engine::MakeObject<Engine::Material>(Get());
    m->SetName("AreaBlur");
    return m;
}

}  // namespace DWEX::Rendering::Zell
