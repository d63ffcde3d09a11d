#include "render/features/postprocess/ZPostProcessShaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/device/Matrix4x4.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZShaderCollections.h"

namespace DWEX::Rendering::Zell {

namespace {
using Engine::Color;
using Engine::FragmentInput;
using Engine::ShaderContext;
using Engine::Vector2;
using Engine::Vector4;

// Interned once per call site: programs run per pixel.
#define PID(name) ([] { static const int32_t id = Engine::PropertyId::Of(name); return id; }())
const int32_t kMainTex = Engine::PropertyId::Of("_MainTex");

float Sat(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
Color Rgb(Color c, float a) { return {c.r, c.g, c.b, a}; }
Vector2 Texel(const ShaderContext& ctx, int32_t tex) {
    const auto s = ctx.TextureSize(tex);
    return {s.x > 0 ? 1.0f / static_cast<float>(s.x) : 0, s.y > 0 ? 1.0f / static_cast<float>(s.y) : 0};
}
// A tap dx, dy texels of size t away; programs look the texel size up once per pixel.
Color At(const ShaderContext& ctx, int32_t tex, Vector2 uv, float dx, float dy, Vector2 t) {
    return ctx.Sample(tex, {uv.x + dx * t.x, uv.y + dy * t.y});
}
// Unit-circle offsets of an n-tap ring, built when the program is made.
std::vector<Vector2> Ring(int taps, float step) {
    std::vector<Vector2> ring;
    for (int k = 0; k < taps; ++k) {
        const float a = step * static_cast<float>(k);
        ring.emplace_back(std::cos(a), std::sin(a));
    }
    return ring;
}
// Eye depth from the camera depth texture; "_DepthParams" (near, far); none bound: the far plane.
float EyeDepth(const ShaderContext& ctx, Vector2 uv) {
    const int32_t depthTex = PID("_CameraDepthTexture"), params = PID("_DepthParams");
    const Vector4 p = ctx.GetVector(params, {0.3f, 1000, 0, 0});
    if (ctx.TextureSize(depthTex).x <= 0) return p.y;
    const float d = ctx.Sample(depthTex, uv).r;
    const float n = p.x, f = p.y;
    return n * f / std::max(1e-6f, f - d * (f - n));
}

using Fragment = std::function<bool(const FragmentInput&, const ShaderContext&, Color&)>;
Engine::ShaderPass FS(const char* name, Fragment f, Engine::BlendMode blend = Engine::BlendMode::Off) {
    Engine::ShaderPass p;
    p.name = name;
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    p.blend = blend;
    p.fragment = std::move(f);
    return p;
}
void Add(const std::string& name, std::vector<Engine::ShaderPass> passes) {
    if (!Engine::Shader::Find(name)) Engine::Shader::Register(name, std::move(passes));
}
bool Copy(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    out = ctx.Sample(kMainTex, in.uv);
    return true;
}

// ---- uber ----

// The filmic curve with its white point worked out once.
struct FilmicCurve {
    float a, b, c, g, d, e, f, white;
    FilmicCurve(float a_, float b_, float c_, float g_, float d_, float e_, float f_, float k)
        : a(a_), b(b_), c(c_), g(g_), d(d_), e(e_), f(f_), white(Curve(std::max(g_ * k, 1e-6f))) {}
    float Curve(float v) const { return (v * (a * v + c * b) + d * e) / (v * (a * v + b) + d * f) - e / f; }
    float operator()(float x) const { return white > 0 ? Curve(g * std::max(x, 0.0f)) / white : 0.0f; }
};

float Hash(float x, float y) {
    const float h = std::sin(x * 12.9898f + y * 78.233f) * 43758.5453f;
    return h - std::floor(h);
}

Color ToneMap(const ShaderContext& ctx, Color c) {
    auto each = [&](auto f) { return Color(f(c.r), f(c.g), f(c.b), c.a); };
    if (ctx.IsKeywordEnabled(PID("_TONEMAP_ACES"))) return each(ZPostProcessShaders::ACES);
    if (ctx.IsKeywordEnabled(PID("_TONEMAP_NEUTRAL"))) return each(ZPostProcessShaders::Neutral);
    if (ctx.IsKeywordEnabled(PID("_TONEMAP_Filmic"))) {
        const int32_t abfg = PID("_ABFG"), abfg2 = PID("_ABFG2");
        const Vector4 p = ctx.GetVector(abfg), q = ctx.GetVector(abfg2);
        // The white point is the pixel's, not the channel's: one curve serves all three.
        const FilmicCurve curve{p.x, p.y, p.z, p.w, q.x, q.y, q.z, q.w};
        return each(curve);
    }
    return c;
}

// A 2D strip table (width size^2, height size): red across a slice, green up, blue by slice.
Color StripLut(const ShaderContext& ctx, int32_t lut, Color c, float size) {
    if (size < 2 || ctx.TextureSize(lut).x <= 0) return c;
    const float last = size - 1;
    const float b = Sat(c.b) * last, slice = std::floor(b), t = b - slice;
    auto read = [&](float s) {
        const float u = (std::min(s, last) * size + Sat(c.r) * last + 0.5f) / (size * size);
        const float v = (Sat(c.g) * last + 0.5f) / size;
        return ctx.Sample(lut, {u, v});
    };
    return Rgb(Lerp(read(slice), read(slice + 1), t), c.a);
}

bool Uber(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const int32_t blitTex = PID("_BlitTex");
    Vector2 uv = in.uv;
    const int32_t src = ctx.TextureSize(blitTex).x > 0 ? blitTex : kMainTex;
    if (ctx.IsKeywordEnabled(PID("_GLITCH"))) {
        const Vector4 g = ctx.GetVector(PID("_GlitchParams")), g2 = ctx.GetVector(PID("_GlitchParams2"));
        const float block = Hash(std::floor(uv.x * g2.x), std::floor(uv.y * g2.y) + std::floor(g.x * 10));
        if (block < g.z) uv.x += (Hash(block, g.x) - 0.5f) * 0.1f * g.y;
    }
    if (ctx.IsKeywordEnabled(PID("_DISTORTION"))) {
        const Vector4 p1 = ctx.GetVector(PID("_Distortion_Params1")), p2 = ctx.GetVector(PID("_Distortion_Params2"));
        const float dx = (uv.x - p1.x) * p2.y, dy = (uv.y - p1.y) * p2.y, r2 = dx * dx + dy * dy;
        const float k = 1 + p2.x * r2;
        uv = {p1.x + dx * (1 + (k - 1) * p1.z), p1.y + dy * (1 + (k - 1) * p1.w)};
    }
    Color c = ctx.Sample(src, uv);
    if (ctx.IsKeywordEnabled(PID("_CHROMATIC_ABERRATION"))) {
        const float a = ctx.GetFloat(PID("_Chroma_Params"));
        const Vector2 d{(uv.x - 0.5f) * a, (uv.y - 0.5f) * a};
        c.r = ctx.Sample(src, {uv.x + d.x, uv.y + d.y}).r;
        c.b = ctx.Sample(src, {uv.x - d.x, uv.y - d.y}).b;
    }
    if (ctx.IsKeywordEnabled(PID("_TILTSHIFTBLURDOF"))) {
        const float screen = Sat((std::fabs(uv.y - 0.5f) * 2 - ctx.GetFloat(PID("_MaskRange")) / 3) /
                                 std::max(ctx.GetFloat(PID("_Smooth")), 1e-3f));
        const float depth = Sat(std::fabs(EyeDepth(ctx, uv) - ctx.GetFloat(PID("_FocusDistance"))) *
                                ctx.GetFloat(PID("_FocusRange")));
        const Color blurred = ctx.Sample(PID("_TiltShiftBlurDOFTex"), uv) * ctx.GetColor(PID("_TiltShiftBlurDOFColor"));
        c = Rgb(Lerp(c, blurred, screen * depth), c.a);
    }
    if (ctx.IsKeywordEnabled(PID("_RADIALBLUR"))) {
        const float dx = uv.x - ctx.GetFloat(PID("_RadialBlurX_Uber")), dy = uv.y - ctx.GetFloat(PID("_RadialBlurY_Uber"));
        const float t = Sat((std::sqrt(dx * dx + dy * dy) - ctx.GetFloat(PID("_RadialBlurOffset_Uber"))) /
                            std::max(ctx.GetFloat(PID("_RadialBlurRange_Uber")), 1e-4f));
        c = Rgb(Lerp(c, ctx.Sample(PID("_RadialBlurTex"), uv), t), c.a);
    }
    if (ctx.IsKeywordEnabled(PID("_HEIGHTFOG"))) {
        const float f = ctx.Sample(PID("_HeightFogTex"), uv).r;
        c = Rgb(Lerp(c, ctx.GetColor(PID("_HeightFogColor")), f), c.a);
    }
    if (ctx.IsKeywordEnabled(PID("_LIGHTSHAFT")))
        c = c + Rgb(ctx.Sample(PID("_LightShaftBlurTex"), uv) * ctx.GetColor(PID("_LightShaftCol")) *
                        ctx.GetFloat(PID("_LightShaftIntencity")), 0);
    if (ctx.IsKeywordEnabled(PID("_STROKE")))
        c = c + Rgb(ctx.Sample(PID("_StrokeBlurTex"), uv) * ctx.GetFloat(PID("_StrokeStrength")), 0);
    const bool hq = ctx.IsKeywordEnabled(PID("_BLOOM_HQ"));
    if (hq || ctx.IsKeywordEnabled(PID("_BLOOM"))) {
        const Vector4 p = ctx.GetVector(PID("_Bloom_Params"));
        Color b = ctx.Sample(PID("_Bloom_Texture"), uv);
        if (hq) {
            const int32_t bt = PID("_Bloom_Texture");
            const Vector2 t = Texel(ctx, bt);
            b = (b * 4.0f + At(ctx, bt, uv, 1, 0, t) + At(ctx, bt, uv, -1, 0, t) + At(ctx, bt, uv, 0, 1, t) +
                 At(ctx, bt, uv, 0, -1, t)) * 0.125f;
        }
        const Color tinted(b.r * p.y * p.x, b.g * p.z * p.x, b.b * p.w * p.x, 0);
        c = c + tinted;
        if (ctx.IsKeywordEnabled(hq ? PID("_BLOOM_HQ_DIRT") : PID("_BLOOM_LQ_DIRT")))
            c = c + Rgb(tinted * ctx.Sample(PID("_LensDirt_Texture"), uv) * ctx.GetFloat(PID("_LensDirt_Intensity")), 0);
    }
    {
        // Vignette: with intensity 0 the factor is 1.
        const Vector4 v1 = ctx.GetVector(PID("_Vignette_Params1")), v2 = ctx.GetVector(PID("_Vignette_Params2"));
        if (v2.z > 0) {
            const float dx = std::fabs(uv.x - v2.x) * v2.z * (v1.w > 0 ? v1.w : 1), dy = std::fabs(uv.y - v2.y) * v2.z;
            const float f = std::pow(Sat(1 - (dx * dx + dy * dy)), std::max(v2.w, 1e-3f));
            const Color tint(v1.x, v1.y, v1.z, 1);
            c = Rgb(c * Lerp(tint, Color(1, 1, 1, 1), f), c.a);
        }
    }
    {
        const Vector4 lut = ctx.GetVector(PID("_Lut_Params"), {0, 0, 0, 1});
        c = Rgb(c * lut.w, c.a);
        c = ToneMap(ctx, c);
        if (!ctx.IsKeywordEnabled(PID("_HDR_GRADING"))) c = StripLut(ctx, PID("_InternalLut"), c, lut.z + 1);
        const Vector4 user = ctx.GetVector(PID("_UserLut_Params"));
        if (user.w > 0) c = Rgb(Lerp(c, StripLut(ctx, PID("_UserLut"), c, user.z + 1), user.w), c.a);
    }
    if (ctx.IsKeywordEnabled(PID("_BLACKSCREEN")))
        c = Rgb(Lerp(c, ctx.GetColor(PID("_BlackScreenColor")), Sat(ctx.GetFloat(PID("_BlackScreenPercent")))), c.a);
    if (ctx.IsKeywordEnabled(PID("_FILM_GRAIN"))) {
        const Vector4 g = ctx.GetVector(PID("_Grain_Params"));
        const float n = (Hash(static_cast<float>(in.x), static_cast<float>(in.y)) - 0.5f) * g.x;
        const float k = n * (1 - Sat(Luma(c)) * g.y);
        c = Rgb(c + Color(k, k, k, 0), c.a);
    }
    if (ctx.IsKeywordEnabled(PID("_DITHERING"))) {
        const float s = ctx.GetVector(PID("_Dithering_Params")).x;
        const float n = (Hash(static_cast<float>(in.x) + s, static_cast<float>(in.y) - s) - 0.5f) / 255.0f;
        c = Rgb(c + Color(n, n, n, 0), c.a);
    }
    if (ctx.IsKeywordEnabled(PID("_LINEAR_TO_SRGB_CONVERSION"))) {
        auto s = [](float x) {
            x = std::max(x, 0.0f);
            return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1 / 2.4f) - 0.055f;
        };
        c = Color(s(c.r), s(c.g), s(c.b), c.a);
    }
    out = c;
    return true;
}

// ---- the standard techniques ----

bool StopNaN(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    Color c = ctx.Sample(kMainTex, in.uv);
    auto fin = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    out = Color(fin(c.r), fin(c.g), fin(c.b), fin(c.a));
    return true;
}

// Edge-aware blend of the four neighbours where the local luma contrast is high (flat areas unchanged).
bool EdgeBlend(const FragmentInput& in, const ShaderContext& ctx, Color& out, float threshold) {
    const Vector2 t = Texel(ctx, kMainTex);
    const Color c = ctx.Sample(kMainTex, in.uv), n = At(ctx, kMainTex, in.uv, 0, 1, t),
                s = At(ctx, kMainTex, in.uv, 0, -1, t), e = At(ctx, kMainTex, in.uv, 1, 0, t),
                w = At(ctx, kMainTex, in.uv, -1, 0, t);
    const float l = Luma(c);
    const float contrast = std::max({std::fabs(Luma(n) - l), std::fabs(Luma(s) - l), std::fabs(Luma(e) - l),
                                     std::fabs(Luma(w) - l)});
    out = contrast < threshold ? c : Rgb((c * 4.0f + n + s + e + w) * 0.125f, c.a);
    return true;
}

bool GaussianDof(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Vector4 p = ctx.GetVector(PID("_CoCParams"));
    const float z = EyeDepth(ctx, in.uv);
    const float coc = Sat((z - p.x) / std::max(p.y - p.x, 1e-4f)) * p.z;
    const float w[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
    const Vector2 t = Texel(ctx, kMainTex);
    Color sum(0, 0, 0, 0);
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i)
            sum = sum + At(ctx, kMainTex, in.uv, static_cast<float>(i) * coc, static_cast<float>(j) * coc, t) *
                            (w[i + 2] * w[j + 2]);
    out = sum;
    return true;
}

Engine::ShaderPass Bokeh(const char* name, int taps) {
    std::vector<Vector2> ring;
    for (int k = 0; k < taps; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(taps);
        ring.emplace_back(std::cos(a), std::sin(a));
    }
    return FS(name, [taps, ring](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
        const Vector4 p = ctx.GetVector(PID("_CoCParams"));
        const float z = EyeDepth(ctx, in.uv);
        // Circle of confusion in pixels from the thin-lens coefficient.
        const float coc = std::min(8.0f, std::fabs(z - p.x) / std::max(z, 1e-4f) * p.y * 1000);
        const Vector2 t = Texel(ctx, kMainTex);
        Color sum = ctx.Sample(kMainTex, in.uv);
        for (const Vector2 d : ring) sum = sum + At(ctx, kMainTex, in.uv, d.x * coc, d.y * coc, t);
        out = sum * (1.0f / static_cast<float>(taps + 1));
        return true;
    });
}

// The inverse of the draw's view-projection, kept per thread while the matrix stays the same.
const Engine::Matrix4x4& InverseOf(const Engine::Matrix4x4& m) {
    thread_local Engine::Matrix4x4 key, inverse;
    thread_local bool valid = false;
    if (!valid || !(key == m)) {
        key = m;
        inverse = m.Inverse();
        valid = true;
    }
    return inverse;
}

Engine::ShaderPass MotionBlurPass(const char* name, int samples) {
    return FS(name, [samples](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
        const Engine::Matrix4x4 vp = ctx.GetMatrix(PID("_ViewProjM")), prev = ctx.GetMatrix(PID("_PrevViewProjM"));
        const int32_t depthTex = PID("_CameraDepthTexture");
        const float d = ctx.TextureSize(depthTex).x > 0 ? ctx.Sample(depthTex, in.uv).r : 1.0f;
        const Vector4 clip(in.uv.x * 2 - 1, in.uv.y * 2 - 1, d * 2 - 1, 1);
        Vector4 world = InverseOf(vp) * clip;
        if (std::fabs(world.w) < 1e-8f) world.w = 1e-8f;
        world = Vector4(world.x / world.w, world.y / world.w, world.z / world.w, 1);
        Vector4 p = prev * world;
        if (std::fabs(p.w) < 1e-8f) p.w = 1e-8f;
        const float k = ctx.GetFloat(PID("_Intensity")), lim = ctx.GetFloat(PID("_Clamp"));
        const float vx = std::clamp((in.uv.x - (p.x / p.w * 0.5f + 0.5f)) * k, -lim, lim);
        const float vy = std::clamp((in.uv.y - (p.y / p.w * 0.5f + 0.5f)) * k, -lim, lim);
        Color sum(0, 0, 0, 0);
        for (int i = 0; i < samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples) - 0.5f;
            sum = sum + ctx.Sample(kMainTex, {in.uv.x + vx * t, in.uv.y + vy * t});
        }
        out = sum * (1.0f / static_cast<float>(samples));
        return true;
    });
}

bool Panini(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Vector4 p = ctx.GetVector(PID("_Params"));
    const float x = in.uv.x * 2 - 1, y = in.uv.y * 2 - 1;
    // Cylindrical compression growing with the distance; crop scales back towards the centre.
    const float k = p.x * (1 - 1 / std::sqrt(1 + x * x));
    const float s = 1 - p.x * (1 - p.y) * 0.25f;
    out = ctx.Sample(kMainTex, {(x * (1 - k) * s + 1) * 0.5f, (y * (1 - k * 0.5f) * s + 1) * 0.5f});
    return true;
}

bool BloomPrefilter(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Vector4 p = ctx.GetVector(PID("_Params"));
    const Vector2 t = Texel(ctx, kMainTex);
    Color c = (At(ctx, kMainTex, in.uv, -0.5f, -0.5f, t) + At(ctx, kMainTex, in.uv, 0.5f, -0.5f, t) +
               At(ctx, kMainTex, in.uv, -0.5f, 0.5f, t) + At(ctx, kMainTex, in.uv, 0.5f, 0.5f, t)) * 0.25f;
    c = Color(std::min(c.r, p.y), std::min(c.g, p.y), std::min(c.b, p.y), 1);
    const float bright = std::max({c.r, c.g, c.b});
    const float keep = std::max(bright - p.z, 0.0f) / std::max(bright, 1e-4f);
    out = Color(c.r * keep, c.g * keep, c.b * keep, 1);
    return true;
}
bool BloomDown(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Vector2 t = Texel(ctx, kMainTex);
    out = (At(ctx, kMainTex, in.uv, -0.5f, -0.5f, t) + At(ctx, kMainTex, in.uv, 0.5f, -0.5f, t) +
           At(ctx, kMainTex, in.uv, -0.5f, 0.5f, t) + At(ctx, kMainTex, in.uv, 0.5f, 0.5f, t)) * 0.25f;
    return true;
}
bool BloomUp(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const float scatter = ctx.GetVector(PID("_Params")).x;
    out = Rgb(ctx.Sample(kMainTex, in.uv) * scatter, 0);
    return true;
}

// ---- the layer's programs ----

bool HeightFog(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Engine::Matrix4x4 rays = ctx.GetMatrix(PID("_FrustumRay"));
    const Vector4 p2 = ctx.GetVector(PID("_FogParams2")), p3 = ctx.GetVector(PID("_FogParams3"));
    const Color fog = ctx.GetColor(PID("_FogColor"));
    auto row = [&](int r) { return Engine::Vector3(rays.At(r, 0), rays.At(r, 1), rays.At(r, 2)); };
    const Engine::Vector3 bottom = row(0) + (row(1) - row(0)) * in.uv.x, top = row(2) + (row(3) - row(2)) * in.uv.x;
    const Engine::Vector3 ray = bottom + (top - bottom) * in.uv.y;
    const Vector4 dp = ctx.GetVector(PID("_DepthParams"), {0.3f, 1000, 0, 0});
    const Engine::Vector3 offset = ray * (EyeDepth(ctx, in.uv) / std::max(dp.y, 1e-4f));
    const float dist = offset.Magnitude();
    if (p3.w > 0 && dist > p3.w) {
        out = Color(0, 0, 0, 1);
        return true;
    }
    const float k = p2.y * offset.y;
    const float line = std::fabs(k) > 1e-4f ? (1 - std::exp(-k)) / k : 1.0f;
    const float amount = p2.x * std::max(dist - p2.w, 0.0f) * line;
    const float f = std::min(1 - std::exp(-std::max(amount, 0.0f)), 1 - fog.a);
    out = Color(f, f, f, 1);
    return true;
}

bool ShaftMask(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Vector4 range = ctx.GetVector(PID("_DepthRng"));
    const float z = EyeDepth(ctx, in.uv);
    const float open = Sat((z - range.x) / std::max(range.y - range.x, 1e-4f));
    out = Rgb(ctx.Sample(kMainTex, in.uv) * ctx.GetColor(PID("_StepColor")) * open, 1);
    return true;
}
bool ShaftBlur(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Vector4 light = ctx.GetVector(PID("_LightPos")), dir = ctx.GetVector(PID("_LightDir"));
    const int n = std::max(1, static_cast<int>(ctx.GetFloat(PID("_Level"), 1)));
    const float sx = (light.x - in.uv.x) * dir.x, sy = (light.y - in.uv.y) * dir.y;
    Color sum(0, 0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum = sum + ctx.Sample(kMainTex, {in.uv.x + sx * static_cast<float>(i), in.uv.y + sy * static_cast<float>(i)});
    out = sum * (1.0f / static_cast<float>(n));
    return true;
}

bool RadialBlur(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const float cx = ctx.GetFloat(PID("_RadialBlurX")), cy = ctx.GetFloat(PID("_RadialBlurY"));
    const float offset = ctx.GetFloat(PID("_RadialBlurOffset"));
    const int n = std::max(1, static_cast<int>(ctx.GetFloat(PID("_RadialBlurCount"), 1)));
    Color sum(0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const float s = 1 - offset * 0.1f * static_cast<float>(i);
        sum = sum + ctx.Sample(kMainTex, {cx + (in.uv.x - cx) * s, cy + (in.uv.y - cy) * s});
    }
    out = sum * (1.0f / static_cast<float>(n));
    return true;
}

Engine::ShaderPass StrokeBlur(const char* name, int axis) {
    return FS(name, [axis](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
        const Vector4 o = ctx.GetVector(PID("_StrokeOffsets"));
        const float step = axis == 0 ? o.x : o.y;
        const Vector2 t = Texel(ctx, kMainTex);
        Color sum(0, 0, 0, 0);
        for (int i = -2; i <= 2; ++i) {
            const float d = static_cast<float>(i) * step / 2;
            sum = sum + At(ctx, kMainTex, in.uv, axis == 0 ? d : 0, axis == 1 ? d : 0, t);
        }
        out = sum * 0.2f;
        return true;
    });
}
bool StrokeSolid(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Color c = ctx.Sample(kMainTex, in.uv), s = ctx.GetColor(PID("_StrokeColor"));
    out = Color(s.r * c.a, s.g * c.a, s.b * c.a, 1);
    return true;
}
bool StrokeEdge(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    const Color b = ctx.Sample(PID("_StrokeBlurTex"), in.uv), s = ctx.Sample(kMainTex, in.uv);
    out = Color(std::max(b.r - s.r, 0.0f), std::max(b.g - s.g, 0.0f), std::max(b.b - s.b, 0.0f), 1);
    return true;
}

bool TiltDisc(const FragmentInput& in, const ShaderContext& ctx, Color& out) {
    static const std::vector<Vector2> ring = Ring(8, 0.785398f);
    const float r = ctx.GetFloat(PID("_BokehRadius"), 1);
    const Vector2 t = Texel(ctx, kMainTex);
    Color sum = ctx.Sample(kMainTex, in.uv);
    for (const Vector2 d : ring) sum = sum + At(ctx, kMainTex, in.uv, d.x * r, d.y * r, t);
    out = sum * (1.0f / 9.0f);
    return true;
}
}  // namespace

float ZPostProcessShaders::ACES(float x) {
    x = std::max(x, 0.0f);
    return Sat(x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f));
}

float ZPostProcessShaders::Neutral(float x) {
    auto f = [](float v) {
        const float a = 0.2f, b = 0.29f, c = 0.24f, d = 0.272f, e = 0.02f, g = 0.3f;
        return (v * (a * v + c * b) + d * e) / (v * (a * v + b) + d * g) - e / g;
    };
    static const float white = f(5.3f);
    return Sat(f(std::max(x, 0.0f)) / white);
}

float ZPostProcessShaders::Filmic(float x, float a, float b, float c, float g, float d, float e, float f, float k) {
    const FilmicCurve curve{a, b, c, g, d, e, f, k};
    return curve(x);
}

void ZPostProcessShaders::Register() {
    const Engine::PostProcessResources r;
    Add(r.stopNanPS, {FS("StopNaN", StopNaN)});
    Add(r.subpixelMorphologicalAntialiasingPS,
        {FS("SMAA", [](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
            return EdgeBlend(in, ctx, out, 0.1f);
        })});
    Add(r.gaussianDepthOfFieldPS, {FS("Gaussian", GaussianDof)});
    Add(r.bokehDepthOfFieldPS, {Bokeh("BokehFull", 16), Bokeh("BokehReduced", 8)});
    Add(r.cameraMotionBlurPS, {MotionBlurPass("Low", 4), MotionBlurPass("Medium", 8), MotionBlurPass("High", 12)});
    Add(r.paniniProjectionPS, {FS("Panini", Panini)});
    Add(r.bloomPS, {FS("Prefilter", BloomPrefilter), FS("Down", BloomDown),
                    FS("Up", BloomUp, Engine::BlendMode::Additive)});
    Add(r.uberPostPS, {FS("Uber0", Uber), FS("Uber1", Uber), FS("Uber2", Uber), FS("Uber3", Uber), FS("Uber4", Uber)});
    Add(r.finalPostPassPS, {FS("Copy", Copy), FS("FXAA", [](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
                                return EdgeBlend(in, ctx, out, 0.0625f);
                            })});
    Add(kHeightFog, {FS("HeightFog", HeightFog)});
    Add(kLightShaft, {FS("Mask", ShaftMask), FS("Blur", ShaftBlur)});
    Add(kRadialBlur, {FS("RadialBlur", RadialBlur)});
    Add(kStroke, {FS("Solid", StrokeSolid), StrokeBlur("BlurX", 0), StrokeBlur("BlurY", 1), FS("Edge", StrokeEdge)});
    Add(kTiltShiftBlurDOF, {FS("Copy", Copy), FS("Disc", TiltDisc), FS("Smooth", BloomDown)});
}

std::shared_ptr<ZShaderCollections> ZPostProcessShaders::DefaultCollections() {
    Register();
    auto c = std::make_shared<ZShaderCollections>();
    c->heightFog = Engine::Shader::Find(kHeightFog);
    c->lightShaft = Engine::Shader::Find(kLightShaft);
    c->radialBlur = Engine::Shader::Find(kRadialBlur);
    c->stroke = Engine::Shader::Find(kStroke);
    c->tiltShiftBlurDOF = Engine::Shader::Find(kTiltShiftBlurDOF);
    return c;
}

}  // namespace DWEX::Rendering::Zell
