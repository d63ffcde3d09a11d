/*
 * Implements the post-processing shaders as fragment programs run on the processor, together with
 * the tone curves they use. Register() enters each shader as an ordered list of passes. At draw
 * time a pass's set-up function reads keywords, values and textures from the ShaderContext and
 * returns a program, which then shades single pixels or whole rows. Callers pick a pass by index,
 * so the order inside each list matters. The uber passes all share one program, which its keywords
 * and values alone steer.
 */
#include "render/features/postprocess/ZPostProcessShaders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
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

// Interned once per call site.
#define PID(name) ([] { static const int32_t id = Engine::PropertyId::Of(name); return id; }())
const int32_t kMainTex = Engine::PropertyId::Of("_MainTex");

float Sat(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The Rec. 709 weights add up to 1, so a grey keeps its own value.
float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
// Does not clamp t and blends alpha as well, which is why callers that must keep the source alpha
// wrap the result in Rgb.
Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
Color Rgb(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Unit-circle offsets of an n-tap ring, built when the program is made.
std::vector<Vector2> Ring(int taps, float step) {
    std::vector<Vector2> ring;
    for (int k = 0; k < taps; ++k) {
        // The step is in radians, and taps times step should make a full turn: 8 taps of 0.785398
        // close the circle.
        const float a = step * static_cast<float>(k);
        ring.emplace_back(std::cos(a), std::sin(a));
    }
    return ring;
}
// Eye depth from the camera depth texture; "_DepthParams" (near, far); none bound: the far plane.
struct EyeDepth {
    Engine::TextureView depth;
    Vector4 p;
    explicit EyeDepth(const ShaderContext& ctx) : p(ctx.GetVector(PID("_DepthParams"), {0.3f, 1000, 0, 0})) {
        const int32_t depthTex = PID("_CameraDepthTexture");
        if (ctx.TextureSize(depthTex).x > 0) depth = ctx.View(depthTex);
    }
    float operator()(Vector2 uv) const {
        if (!depth.Bound()) return p.y;
        const float d = depth.Sample(uv).r;
        const float n = p.x, f = p.y;
        // Turns device depth into distance: 0 gives the near plane and 1 the far plane. With
        // planes at 0.3 and 1000, a depth of 0.5 is only about 0.6 away. The floor keeps the
        // divisor above zero.
        return n * f / std::max(1e-6f, f - d * (f - n));
    }
};

// Passes resolve their values and textures once per draw (set-up), then run the returned per-pixel body.
using Program = std::unique_ptr<Engine::FragmentProgram>;
using Setup = std::function<Program(const ShaderContext&)>;
// A full-screen draw has nothing to be hidden by and no back face, so depth and culling are off.
// Blending stays off unless a pass has to add to its target.
Engine::ShaderPass FS(const char* name, Setup setup, Engine::BlendMode blend = Engine::BlendMode::Off) {
    Engine::ShaderPass p;
    p.name = name;
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    p.blend = blend;
    p.setup = std::move(setup);
    return p;
}
template <class F>
Program Make(F f) {
    return Engine::MakeFragmentProgram(std::move(f));
}
void Add(const std::string& name, std::vector<Engine::ShaderPass> passes) {
    // The first registration of a name wins. Register() can therefore run repeatedly, but a
    // changed program is not picked up until the registry has been cleared.
    if (!Engine::Shader::Find(name)) Engine::Shader::Register(name, std::move(passes));
}
Program Copy(const ShaderContext& ctx) {
    return Make([src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        out = src.Sample(in.uv);
        return true;
    });
}

// ---- uber ----

// The filmic curve with its white point worked out once.
struct FilmicCurve {
    // white must remain the last member: it is initialised by calling Curve, which reads the
    // members declared before it.
    float a, b, c, g, d, e, f, white;
    FilmicCurve(float a_, float b_, float c_, float g_, float d_, float e_, float f_, float k)
        : a(a_), b(b_), c(c_), g(g_), d(d_), e(e_), f(f_), white(Curve(std::max(g_ * k, 1e-6f))) {}
    // At v = 0 the fraction is d * e / (d * f), which the subtracted e / f cancels, so black stays
    // black. d and f must not be 0.
    float Curve(float v) const { return (v * (a * v + c * b) + d * e) / (v * (a * v + b) + d * f) - e / f; }
    // Dividing by white maps the input k to 1. A white point of zero or less yields black instead
    // of a division by zero.
    float operator()(float x) const { return white > 0 ? Curve(g * std::max(x, 0.0f)) / white : 0.0f; }
};

// Repeatable noise between 0 and 1: the same pair gives the same value, so a pattern moves only if
// the caller changes its arguments.
float Hash(float x, float y) {
    const float h = std::sin(x * 12.9898f + y * 78.233f) * 43758.5453f;
    return h - std::floor(h);
}

// A 2D strip table (width size^2, height size): red across a slice, green up, blue by slice.
Color StripLut(const Engine::TextureView& lut, Color c, float size) {
    // Without a usable table the colour comes back untouched, values above 1 included; with one,
    // each channel is clamped to 0 to 1 first.
    if (size < 2 || !lut.Bound()) return c;
    const float last = size - 1;
    // Blue falls between two slices. With size 32 a blue of 0.5 gives b = 15.5, so slices 15 and
    // 16 are mixed half and half.
    const float b = Sat(c.b) * last, slice = std::floor(b), t = b - slice;
    auto read = [&](float s) {
        // The half texel keeps filtering inside one slice: for size 32, slice 15 and full red, u
        // is 511.5 / 1024, the centre of that slice's last texel. Limiting s to last stops the
        // slice + 1 read at full blue from leaving the strip.
        const float u = (std::min(s, last) * size + Sat(c.r) * last + 0.5f) / (size * size);
        const float v = (Sat(c.g) * last + 0.5f) / size;
        return lut.Sample({u, v});
    };
    return Rgb(Lerp(read(slice), read(slice + 1), t), c.a);
}

// Samples at one uv, keeping the taps of the last two image sizes seen.
class UvTaps {
public:
    // The cached taps hold for this uv only, so an object must not be reused after the uv changes.
    explicit UvTaps(Vector2 uv) : m_Uv(uv) {}
    ENGINE_ALWAYS_INLINE Color operator()(const Engine::TextureView& t) {
        if (!t.image) return {0, 0, 0, 0};
        const int32_t w = t.image->Width(), h = t.image->Height();
        int k = 0;
        while (k < m_Count && !(m_W[k] == w && m_H[k] == h)) ++k;
        if (k == m_Count) {
            // Slot 0 keeps the first size seen and a third size replaces slot 1. Shade samples the
            // source first, so the full-size taps stay cached while reduced sizes share the other
            // slot.
            k = m_Count < 2 ? m_Count++ : 1;
            m_W[k] = w;
            m_H[k] = h;
            m_U[k] = t.TapU(m_Uv.x);
            m_V[k] = t.TapV(m_Uv.y);
        }
        return t.Sample(m_U[k], m_V[k], m_Uv);
    }

private:
    Vector2 m_Uv;
    int m_Count = 0;
    int32_t m_W[2] = {0, 0}, m_H[2] = {0, 0};
    Engine::PixelImage::LinearTap m_U[2] = {}, m_V[2] = {};
};

// What one uber draw reads: its keywords, values and textures.
struct UberState {
    enum class Tone { None, ACES, Neutral, Filmic };
    Engine::TextureView src;
    bool glitch = false, distortion = false, chroma = false, tiltShift = false, radial = false, fog = false,
         shaft = false, stroke = false, hq = false, bloom = false, dirt = false, hdrGrading = false,
         blackScreen = false, grain = false, dithering = false, toSrgb = false;
    Vector4 glitch1, glitch2, distortion1, distortion2;
    float chromaAmount = 0;
    // smooth, and radialRange below, are divisors in Shade, so their defaults and the limits in
    // the constructor keep them above zero.
    float maskRange = 0, smooth = 1e-3f, focusDistance = 0, focusRange = 0;
    std::optional<EyeDepth> depth;
    Engine::TextureView tiltTex;
    Color tiltColor;
    float radialX = 0, radialY = 0, radialOffset = 0, radialRange = 1e-4f;
    Engine::TextureView radialTex, fogTex, shaftTex, strokeTex, bloomTex, dirtTex, internalLut, userLut;
    Color fogColor, shaftColor;
    float shaftIntensity = 0, strokeStrength = 0, dirtIntensity = 0;
    Vector4 bloomParams, vignette1, vignette2, lut, user, grainParams;
    float vignettePower = 1e-3f;
    Tone tone = Tone::None;
    FilmicCurve filmic{0, 0, 0, 0, 1, 0, 1, 0};
    Color blackColor;
    float blackPercent = 0, ditherSeed = 0;

    // Values are fetched only for effects whose keyword is on. Shade has to test the same flag
    // before using them; depth, for example, is empty unless tiltShift is set.
    explicit UberState(const ShaderContext& ctx) {
        const int32_t blitTex = PID("_BlitTex");
        // A bound _BlitTex takes precedence over _MainTex.
        src = ctx.View(ctx.TextureSize(blitTex).x > 0 ? blitTex : kMainTex);
        auto on = [&](int32_t id) { return ctx.IsKeywordEnabled(id); };
        // The assignment inside the condition is intended: it stores the flag for Shade and tests
        // it in one step. The blocks below do the same.
        if ((glitch = on(PID("_GLITCH")))) {
            glitch1 = ctx.GetVector(PID("_GlitchParams"));
            glitch2 = ctx.GetVector(PID("_GlitchParams2"));
        }
        if ((distortion = on(PID("_DISTORTION")))) {
            distortion1 = ctx.GetVector(PID("_Distortion_Params1"));
            distortion2 = ctx.GetVector(PID("_Distortion_Params2"));
        }
        if ((chroma = on(PID("_CHROMATIC_ABERRATION")))) chromaAmount = ctx.GetFloat(PID("_Chroma_Params"));
        if ((tiltShift = on(PID("_TILTSHIFTBLURDOF")))) {
            maskRange = ctx.GetFloat(PID("_MaskRange"));
            smooth = std::max(ctx.GetFloat(PID("_Smooth")), 1e-3f);
            depth.emplace(ctx);
            focusDistance = ctx.GetFloat(PID("_FocusDistance"));
            focusRange = ctx.GetFloat(PID("_FocusRange"));
            tiltTex = ctx.View(PID("_TiltShiftBlurDOFTex"));
            tiltColor = ctx.GetColor(PID("_TiltShiftBlurDOFColor"));
        }
        if ((radial = on(PID("_RADIALBLUR")))) {
            radialX = ctx.GetFloat(PID("_RadialBlurX_Uber"));
            radialY = ctx.GetFloat(PID("_RadialBlurY_Uber"));
            radialOffset = ctx.GetFloat(PID("_RadialBlurOffset_Uber"));
            radialRange = std::max(ctx.GetFloat(PID("_RadialBlurRange_Uber")), 1e-4f);
            radialTex = ctx.View(PID("_RadialBlurTex"));
        }
        if ((fog = on(PID("_HEIGHTFOG")))) {
            fogTex = ctx.View(PID("_HeightFogTex"));
            fogColor = ctx.GetColor(PID("_HeightFogColor"));
        }
        if ((shaft = on(PID("_LIGHTSHAFT")))) {
            shaftTex = ctx.View(PID("_LightShaftBlurTex"));
            shaftColor = ctx.GetColor(PID("_LightShaftCol"));
            shaftIntensity = ctx.GetFloat(PID("_LightShaftIntencity"));
        }
        if ((stroke = on(PID("_STROKE")))) {
            strokeTex = ctx.View(PID("_StrokeBlurTex"));
            strokeStrength = ctx.GetFloat(PID("_StrokeStrength"));
        }
        // High quality implies bloom, so _BLOOM need not be set beside _BLOOM_HQ. The dirt keyword
        // is then read for that same quality only.
        hq = on(PID("_BLOOM_HQ"));
        if ((bloom = hq || on(PID("_BLOOM")))) {
            bloomParams = ctx.GetVector(PID("_Bloom_Params"));
            bloomTex = ctx.View(PID("_Bloom_Texture"));
            if ((dirt = on(hq ? PID("_BLOOM_HQ_DIRT") : PID("_BLOOM_LQ_DIRT")))) {
                dirtTex = ctx.View(PID("_LensDirt_Texture"));
                dirtIntensity = ctx.GetFloat(PID("_LensDirt_Intensity"));
            }
        }
        // The vignette has no keyword; its intensity in vignette2.z decides in Shade whether it
        // runs.
        vignette1 = ctx.GetVector(PID("_Vignette_Params1"));
        vignette2 = ctx.GetVector(PID("_Vignette_Params2"));
        vignettePower = std::max(vignette2.w, 1e-3f);
        // The default matters for a material on which nothing was set: the multiplier 1 leaves
        // exposure alone, and z = 0 means a table of size 1, which is skipped. A default of all
        // zeros would turn the image black.
        lut = ctx.GetVector(PID("_Lut_Params"), {0, 0, 0, 1});
        // Only one curve can apply; if several keywords are on, ACES wins over Neutral and Neutral
        // over Filmic.
        if (on(PID("_TONEMAP_ACES"))) {
            tone = Tone::ACES;
        } else if (on(PID("_TONEMAP_NEUTRAL"))) {
            tone = Tone::Neutral;
        } else if (on(PID("_TONEMAP_Filmic"))) {
            tone = Tone::Filmic;
            // The vectors hold a, b, c, g and d, e, f, k, which is exactly the constructor's
            // order, g before d included.
            const Vector4 p = ctx.GetVector(PID("_ABFG")), q = ctx.GetVector(PID("_ABFG2"));
            filmic = FilmicCurve{p.x, p.y, p.z, p.w, q.x, q.y, q.z, q.w};
        }
        // z stores the size minus one, so this asks for a table of at least two entries per side.
        // HDR grading bypasses the internal table altogether.
        if (!(hdrGrading = on(PID("_HDR_GRADING"))) && lut.z + 1 >= 2) internalLut = ctx.View(PID("_InternalLut"));
        user = ctx.GetVector(PID("_UserLut_Params"));
        if (user.w > 0 && user.z + 1 >= 2) userLut = ctx.View(PID("_UserLut"));
        if ((blackScreen = on(PID("_BLACKSCREEN")))) {
            blackColor = ctx.GetColor(PID("_BlackScreenColor"));
            blackPercent = Sat(ctx.GetFloat(PID("_BlackScreenPercent")));
        }
        if ((grain = on(PID("_FILM_GRAIN")))) grainParams = ctx.GetVector(PID("_Grain_Params"));
        if ((dithering = on(PID("_DITHERING")))) ditherSeed = ctx.GetVector(PID("_Dithering_Params")).x;
        toSrgb = on(PID("_LINEAR_TO_SRGB_CONVERSION"));
    }

    Color ToneMap(Color c) const {
        // The curve runs on each channel separately, and alpha passes through.
        auto each = [&](auto f) { return Color(f(c.r), f(c.g), f(c.b), c.a); };
        switch (tone) {
            case Tone::ACES: return each(ZPostProcessShaders::ACES);
            case Tone::Neutral: return each(ZPostProcessShaders::Neutral);
            // The white point is the pixel's, not the channel's: one curve serves all three.
            case Tone::Filmic: return each(filmic);
            case Tone::None: break;
        }
        return c;
    }

    Color Shade(const FragmentInput& in) const {
        // The order of the steps matters. Glitch and distortion move uv before anything is
        // sampled, so all layers bend together. Fog, shafts, stroke and bloom join before exposure
        // and the tone curve, so they are graded with the scene. The tables follow the curve
        // because they clamp to 0 to 1, and the sRGB encoding comes last.
        Vector2 uv = in.uv;
        if (glitch) {
            const Vector4 g = glitch1, g2 = glitch2;
            // Cuts the screen into g2.x by g2.y cells and gives each one a random number, which
            // changes whenever g.x crosses a multiple of 0.1.
            const float block = Hash(std::floor(uv.x * g2.x), std::floor(uv.y * g2.y) + std::floor(g.x * 10));
            // A share of about g.z of the cells shifts sideways, by at most 0.05 * g.y of the
            // width. A second hash of 0.9 with g.y = 1 moves the cell by 0.04.
            if (block < g.z) uv.x += (Hash(block, g.x) - 0.5f) * 0.1f * g.y;
        }
        if (distortion) {
            const Vector4 p1 = distortion1, p2 = distortion2;
            const float dx = (uv.x - p1.x) * p2.y, dy = (uv.y - p1.y) * p2.y, r2 = dx * dx + dy * dy;
            // Distance from the centre is scaled by 1 plus strength times radius squared. With the
            // centre at 0.5, scale, x weight and y weight 1 and strength 0.2, the point (1, 0.5)
            // has r2 = 0.25 and reads from x = 1.025.
            const float k = 1 + p2.x * r2;
            uv = {p1.x + dx * (1 + (k - 1) * p1.z), p1.y + dy * (1 + (k - 1) * p1.w)};
        }
        // Textures sampled at uv share the taps of their width and height (full and reduced sizes recur).
        UvTaps at(uv);
        Color c = at(src);
        if (chroma) {
            const float a = chromaAmount;
            // The red and blue samples part in opposite directions, further the more the pixel is
            // off centre: an amount of 0.02 shifts them by 0.01 at the right edge. Green and alpha
            // stay in place.
            const Vector2 d{(uv.x - 0.5f) * a, (uv.y - 0.5f) * a};
            c.r = src.Sample({uv.x + d.x, uv.y + d.y}).r;
            c.b = src.Sample({uv.x - d.x, uv.y - d.y}).b;
        }
        if (tiltShift) {
            // The mask is 0 in a band across the middle and rises towards the top and bottom. With
            // maskRange 1.5 and smooth 0.25, uv.y = 0.8 gives (0.6 - 0.5) / 0.25 = 0.4.
            const float screen = Sat((std::fabs(uv.y - 0.5f) * 2 - maskRange / 3) / smooth);
            const float z = Sat(std::fabs((*depth)(uv) - focusDistance) * focusRange);
            const Color blurred = at(tiltTex) * tiltColor;
            // The two factors are multiplied, so a pixel at the focus distance stays sharp even at
            // the screen edge, and so does the middle band at any depth.
            c = Rgb(Lerp(c, blurred, screen * z), c.a);
        }
        if (radial) {
            const float dx = uv.x - radialX, dy = uv.y - radialY;
            // 0 inside the offset radius, rising to 1 at offset plus range, so the centre keeps
            // the sharp image.
            const float t = Sat((std::sqrt(dx * dx + dy * dy) - radialOffset) / radialRange);
            c = Rgb(Lerp(c, at(radialTex), t), c.a);
        }
        // The fog texture's red channel is the fog amount that the HeightFog program writes, not a
        // colour.
        if (fog) c = Rgb(Lerp(c, fogColor, at(fogTex).r), c.a);
        // Light is added rather than blended; the zero alpha leaves the source's alpha as it was.
        if (shaft) c = c + Rgb(at(shaftTex) * shaftColor * shaftIntensity, 0);
        if (stroke) c = c + Rgb(at(strokeTex) * strokeStrength, 0);
        if (bloom) {
            const Vector4 p = bloomParams;
            Color b = at(bloomTex);
            if (hq && bloomTex.image) {
                // The cross keeps the centre's row for its horizontal taps and its column for the vertical.
                const Engine::TextureView& t = bloomTex;
                // Adding 0 texels to the centre just spells out the same form as the neighbours'
                // coordinates below.
                const Engine::PixelImage::LinearTap u = t.TapU(uv.x + 0 * t.texel.x), v = t.TapV(uv.y + 0 * t.texel.y);
                const float l = uv.x + -1 * t.texel.x, r = uv.x + 1 * t.texel.x;
                const float d = uv.y + -1 * t.texel.y, up = uv.y + 1 * t.texel.y;
                const float cu = uv.x + 0 * t.texel.x, cv = uv.y + 0 * t.texel.y;
                // The centre counts four times and its neighbours once each, eight in all, so the
                // factor 0.125 leaves flat bloom at its brightness.
                b = (b * 4.0f + t.Sample(t.TapU(r), v, {r, cv}) + t.Sample(t.TapU(l), v, {l, cv}) +
                     t.Sample(u, t.TapV(up), {cu, up}) + t.Sample(u, t.TapV(d), {cu, d})) * 0.125f;
            } else if (hq) {
                b = Color(0, 0, 0, 0);
            }
            // x is the bloom intensity and y, z and w its tint.
            const Color tinted(b.r * p.y * p.x, b.g * p.z * p.x, b.b * p.w * p.x, 0);
            c = c + tinted;
            // Dirt is multiplied by the bloom, so it shows only where bloom light falls.
            if (dirt) c = c + Rgb(tinted * at(dirtTex) * dirtIntensity, 0);
        }
        {
            // Vignette: with intensity 0 the factor is 1.
            const Vector4 v1 = vignette1, v2 = vignette2;
            if (v2.z > 0) {
                // v1.w stretches the horizontal distance, and a value of 0 or less counts as 1.
                // Squared distance then drives the falloff: with the centre at 0.5 and intensity
                // 1, a corner gives 1 - 0.5 = 0.5, and a power of 2 makes that 0.25.
                const float dx = std::fabs(uv.x - v2.x) * v2.z * (v1.w > 0 ? v1.w : 1), dy = std::fabs(uv.y - v2.y) * v2.z;
                const float f = std::pow(Sat(1 - (dx * dx + dy * dy)), vignettePower);
                const Color tint(v1.x, v1.y, v1.z, 1);
                // A factor of 1 leaves the pixel alone, and 0 multiplies it by the vignette
                // colour.
                c = Rgb(c * Lerp(tint, Color(1, 1, 1, 1), f), c.a);
            }
        }
        c = Rgb(c * lut.w, c.a);
        c = ToneMap(c);
        if (!hdrGrading) c = StripLut(internalLut, c, lut.z + 1);
        if (user.w > 0) c = Rgb(Lerp(c, StripLut(userLut, c, user.z + 1), user.w), c.a);
        if (blackScreen) c = Rgb(Lerp(c, blackColor, blackPercent), c.a);
        if (grain) {
            const Vector4 g = grainParams;
            // Depends only on the pixel position, so the grain pattern is the same in each frame
            // unless its parameters change.
            const float n = (Hash(static_cast<float>(in.x), static_cast<float>(in.y)) - 0.5f) * g.x;
            // g.y weakens the grain in bright areas: at luma 1 and g.y = 0.8 only a fifth of it
            // remains.
            const float k = n * (1 - Sat(Luma(c)) * g.y);
            c = Rgb(c + Color(k, k, k, 0), c.a);
        }
        if (dithering) {
            // At most half an 8-bit step either way, enough to break up banding without visible
            // noise. The seed moves the pattern.
            const float n = (Hash(static_cast<float>(in.x) + ditherSeed, static_cast<float>(in.y) - ditherSeed) - 0.5f) / 255.0f;
            c = Rgb(c + Color(n, n, n, 0), c.a);
        }
        if (toSrgb) {
            auto s = [](float x) {
                // Negative values would turn into NaN in the power below.
                x = std::max(x, 0.0f);
                return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1 / 2.4f) - 0.055f;
            };
            c = Color(s(c.r), s(c.g), s(c.b), c.a);
        }
        return c;
    }
};

Program Uber(const ShaderContext& ctx) {
    // The state is resolved once and kept in the program, so shading a pixel does no keyword or
    // property lookups.
    return Make([s = UberState(ctx)](const FragmentInput& in, Color& out) {
        out = s.Shade(in);
        return true;
    });
}

// ---- the standard techniques ----

Program StopNaN(const ShaderContext& ctx) {
    return Make([src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        Color c = src.Sample(in.uv);
        // Infinities are replaced as well as NaN; either would spread to its neighbours in the
        // later blurs.
        auto fin = [](float v) { return std::isfinite(v) ? v : 0.0f; };
        out = Color(fin(c.r), fin(c.g), fin(c.b), fin(c.a));
        return true;
    });
}

// Edge-aware blend of the four neighbours where the local luma contrast is high (flat areas unchanged).
Setup EdgeBlend(float threshold) {
    return [threshold](const ShaderContext& ctx) {
        return Make([src = ctx.View(kMainTex), threshold](const FragmentInput& in, Color& out) {
            const Color c = src.Sample(in.uv), n = src.SampleOffset(in.uv, 0, 1), s = src.SampleOffset(in.uv, 0, -1),
                        e = src.SampleOffset(in.uv, 1, 0), w = src.SampleOffset(in.uv, -1, 0);
            const float l = Luma(c);
            // The largest luma difference to any single neighbour counts, so a thin line is found
            // in either direction.
            const float contrast = std::max({std::fabs(Luma(n) - l), std::fabs(Luma(s) - l), std::fabs(Luma(e) - l),
                                             std::fabs(Luma(w) - l)});
            // With a threshold of 0.1, luma 0.5 beside 0.55 is left alone, while 0.5 beside 0.7 is
            // blended. The centre weighs as much as the four neighbours together, and alpha is
            // kept.
            out = contrast < threshold ? c : Rgb((c * 4.0f + n + s + e + w) * 0.125f, c.a);
            return true;
        });
    };
}

// The pixel's uv in a full-screen row, as the rasteriser gives it.
inline Vector2 RowUv(const Engine::FragmentRow& row, int32_t x) {
    // Has to agree with the uv that the single-pixel path receives, or the two would give
    // different images. In a row 32 wide, the first pixel lies at 0.5 / 32.
    return {(static_cast<float>(x - row.originX) + 0.5f) / row.width, row.v};
}

// 5 x 5 Gaussian taps coc texels apart; the five rows of taps depend only on the row and coc, so a row keeps
// them while coc stays the same.
class GaussianDofProgram final : public Engine::FragmentProgram {
public:
    // m_P is declared before m_Span and so is ready when the span is computed from it. The lower
    // limit guards against equal start and end distances.
    explicit GaussianDofProgram(const ShaderContext& ctx)
        : m_P(ctx.GetVector(PID("_CoCParams"))), m_Span(std::max(m_P.y - m_P.x, 1e-4f)), m_Depth(ctx),
          m_Src(ctx.View(kMainTex)) {}
    // The single-pixel form shares Coc, Rows and Blur with ShadeRow, so both give the same colour.
    bool Shade(const FragmentInput& in, Color& out) const override {
        Rows rows{};
        const float coc = Coc(in.uv);
        rows.Set(m_Src, in.uv.y, coc);
        out = Blur(in.uv, coc, rows);
        return true;
    }
    void ShadeRow(const Engine::FragmentRow& row, Color* out, bool* keep) const override {
        Rows rows{};
        // Tells whether the rows have been filled. Without it, a first pixel with coc 0 would
        // match the initial last and blur with empty taps.
        bool have = false;
        float last = 0;
        for (int32_t x = row.x0; x < row.x1; ++x) {
            const Vector2 uv = RowUv(row, x);
            const float coc = Coc(uv);
            if (!have || !(coc == last)) rows.Set(m_Src, uv.y, coc);
            have = true;
            last = coc;
            const auto i = static_cast<size_t>(x - row.x0);
            out[i] = Blur(uv, coc, rows);
            keep[i] = true;
        }
    }

private:
    // The weights add up to 1, so the blur keeps overall brightness.
    static constexpr float kW[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
    struct Rows {
        float v[5];
        Engine::PixelImage::LinearTap t[5];
        void Set(const Engine::TextureView& src, float y, float coc) {
            for (int k = 0; k < 5; ++k) {
                // k - 2 runs from -2 to 2, so a coc of 1.5 puts the rows at -3, -1.5, 0, 1.5 and 3
                // texels.
                v[k] = y + static_cast<float>(k - 2) * coc * src.texel.y;
                t[k] = src.TapV(v[k]);
            }
        }
    };
    // Blur grows from 0 at m_P.x to the full m_P.z at m_P.y: with 10, 30 and 1, a distance of 20
    // gives 0.5. Without a depth texture the far plane is used.
    float Coc(Vector2 uv) const { return Sat((m_Depth(uv) - m_P.x) / m_Span) * m_P.z; }
    Color Blur(Vector2 uv, float coc, const Rows& rows) const {
        float us[5];
        Engine::PixelImage::LinearTap tu[5];
        for (int k = 0; k < 5; ++k) {
            us[k] = uv.x + static_cast<float>(k - 2) * coc * m_Src.texel.x;
            tu[k] = m_Src.TapU(us[k]);
        }
        Engine::Lanes4 sum{0, 0, 0, 0};
        // The full grid is needed because coc, and so the spacing of the taps, differs from pixel
        // to pixel.
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) sum = sum + m_Src.SampleLanes(tu[i], rows.t[j], {us[i], rows.v[j]}) * (kW[i] * kW[j]);
        return Engine::PixelImage::ToColor(sum);
    }
    Vector4 m_P;
    float m_Span;
    EyeDepth m_Depth;
    Engine::TextureView m_Src;
};
Program GaussianDof(const ShaderContext& ctx) { return std::make_unique<GaussianDofProgram>(ctx); }

Engine::ShaderPass Bokeh(const char* name, int taps) {
    // The ring is computed when the pass is registered and copied into each draw's program, so no
    // sine or cosine runs while drawing.
    std::vector<Vector2> ring;
    for (int k = 0; k < taps; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(taps);
        ring.emplace_back(std::cos(a), std::sin(a));
    }
    return FS(name, [taps, ring](const ShaderContext& ctx) {
        return Make([taps, ring, p = ctx.GetVector(PID("_CoCParams")), depth = EyeDepth(ctx),
                     src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
            // p.x is the focus distance: the radius is 0 there and is capped at 8 pixels. With p.x
            // = 10 and p.y = 0.001, a depth of 20 gives 10 / 20 * 0.001 * 1000 = 0.5 pixels.
            const float z = depth(in.uv);
            // Circle of confusion in pixels from the thin-lens coefficient.
            const float coc = std::min(8.0f, std::fabs(z - p.x) / std::max(z, 1e-4f) * p.y * 1000);
            Color sum = src.Sample(in.uv);
            for (const Vector2 d : ring) sum = sum + src.SampleOffset(in.uv, d.x * coc, d.y * coc);
            // The ring has taps samples and the centre is one more, so BokehFull divides by 17 and
            // BokehReduced by 9.
            out = sum * (1.0f / static_cast<float>(taps + 1));
            return true;
        });
    });
}

Engine::ShaderPass MotionBlurPass(const char* name, int samples) {
    return FS(name, [samples](const ShaderContext& ctx) {
        // The inverse is taken once for the whole draw, since it is the same for all pixels.
        const Engine::Matrix4x4 inverse = ctx.GetMatrix(PID("_ViewProjM")).Inverse();
        const Engine::Matrix4x4 prev = ctx.GetMatrix(PID("_PrevViewProjM"));
        const int32_t depthTex = PID("_CameraDepthTexture");
        // Keeps the raw device depth rather than using EyeDepth, because the inverse matrix
        // expects clip-space values.
        Engine::TextureView depth;
        if (ctx.TextureSize(depthTex).x > 0) depth = ctx.View(depthTex);
        const float k = ctx.GetFloat(PID("_Intensity")), lim = ctx.GetFloat(PID("_Clamp"));
        return Make([=, src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
            // Without a depth texture all pixels are taken to lie on the far plane.
            const float d = depth.Bound() ? depth.Sample(in.uv).r : 1.0f;
            // Brings uv and depth from 0 to 1 into the -1 to 1 clip range. The steps below find
            // the world point and project it with the previous frame's matrix.
            const Vector4 clip(in.uv.x * 2 - 1, in.uv.y * 2 - 1, d * 2 - 1, 1);
            Vector4 world = inverse * clip;
            // Keeps the division below finite when w is almost zero.
            if (std::fabs(world.w) < 1e-8f) world.w = 1e-8f;
            world = Vector4(world.x / world.w, world.y / world.w, world.z / world.w, 1);
            Vector4 p = prev * world;
            if (std::fabs(p.w) < 1e-8f) p.w = 1e-8f;
            // The velocity is how far the point moved in uv since the last frame, times the
            // intensity, limited per axis: a move of 0.1 with a limit of 0.05 blurs over 0.05. The
            // limit must not be negative, as std::clamp needs ordered bounds.
            const float vx = std::clamp((in.uv.x - (p.x / p.w * 0.5f + 0.5f)) * k, -lim, lim);
            const float vy = std::clamp((in.uv.y - (p.y / p.w * 0.5f + 0.5f)) * k, -lim, lim);
            Color sum(0, 0, 0, 0);
            for (int i = 0; i < samples; ++i) {
                // Spreads the samples around the pixel instead of behind it: four samples use
                // -0.5, -0.25, 0 and 0.25 of the velocity.
                const float t = static_cast<float>(i) / static_cast<float>(samples) - 0.5f;
                sum = sum + src.Sample({in.uv.x + vx * t, in.uv.y + vy * t});
            }
            out = sum * (1.0f / static_cast<float>(samples));
            return true;
        });
    });
}

Program Panini(const ShaderContext& ctx) {
    return Make([p = ctx.GetVector(PID("_Params")), src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        // Works from the screen centre, so the distortion is symmetric and the centre stays fixed.
        const float x = in.uv.x * 2 - 1, y = in.uv.y * 2 - 1;
        // Cylindrical compression growing with the distance; crop scales back towards the centre.
        const float k = p.x * (1 - 1 / std::sqrt(1 + x * x));
        // Crop 1 gives scale 1, and crop 0 at full distance gives 0.75. With distance 0 both k and
        // the shrink vanish and the image is unchanged.
        const float s = 1 - p.x * (1 - p.y) * 0.25f;
        out = src.Sample({(x * (1 - k) * s + 1) * 0.5f, (y * (1 - k * 0.5f) * s + 1) * 0.5f});
        return true;
    });
}

// The four taps half a texel around the pixel, averaged.
Color Box4(const Engine::TextureView& src, Vector2 uv) {
    // When the target is half the source size, a pixel centre falls on the corner shared by four
    // source texels, and these offsets land on their centres.
    return (src.SampleOffset(uv, -0.5f, -0.5f) + src.SampleOffset(uv, 0.5f, -0.5f) + src.SampleOffset(uv, -0.5f, 0.5f) +
            src.SampleOffset(uv, 0.5f, 0.5f)) * 0.25f;
}
Program BloomPrefilter(const ShaderContext& ctx) {
    return Make([p = ctx.GetVector(PID("_Params")), src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        Color c = Box4(src, in.uv);
        // The upper limit p.y stops one extremely bright pixel from growing into a large
        // flickering glow.
        c = Color(std::min(c.r, p.y), std::min(c.g, p.y), std::min(c.b, p.y), 1);
        const float bright = std::max({c.r, c.g, c.b});
        // Keeps the part above the threshold p.z and scales all channels alike, so the hue
        // survives: brightness 1.5 with threshold 0.9 keeps 0.6 / 1.5 = 0.4. The floor avoids
        // dividing by zero on black.
        const float keep = std::max(bright - p.z, 0.0f) / std::max(bright, 1e-4f);
        out = Color(c.r * keep, c.g * keep, c.b * keep, 1);
        return true;
    });
}
Program BloomDown(const ShaderContext& ctx) {
    return Make([src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        out = Box4(src, in.uv);
        return true;
    });
}
Program BloomUp(const ShaderContext& ctx) {
    return Make([scatter = ctx.GetVector(PID("_Params")).x, src = ctx.View(kMainTex)](const FragmentInput& in,
                                                                                        Color& out) {
        // The pass is registered with additive blending, so this goes on top of what the target
        // already holds, and alpha 0 adds nothing to its alpha.
        out = Rgb(src.Sample(in.uv) * scatter, 0);
        return true;
    });
}

// ---- the layer's programs ----

Program HeightFog(const ShaderContext& ctx) {
    const Engine::Matrix4x4 rays = ctx.GetMatrix(PID("_FrustumRay"));
    auto row = [&](int r) { return Engine::Vector3(rays.At(r, 0), rays.At(r, 1), rays.At(r, 2)); };
    const Vector4 dp = ctx.GetVector(PID("_DepthParams"), {0.3f, 1000, 0, 0});
    return Make([r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3), p2 = ctx.GetVector(PID("_FogParams2")),
                 p3 = ctx.GetVector(PID("_FogParams3")), fog = ctx.GetColor(PID("_FogColor")),
                 far = std::max(dp.y, 1e-4f), depth = EyeDepth(ctx)](const FragmentInput& in, Color& out) {
        // Rows 0 and 1 are the corner rays along uv.y = 0, and rows 2 and 3 those along uv.y = 1;
        // blending them gives the pixel's ray.
        const Engine::Vector3 bottom = r0 + (r1 - r0) * in.uv.x, top = r2 + (r3 - r2) * in.uv.x;
        const Engine::Vector3 ray = bottom + (top - bottom) * in.uv.y;
        // The scaling treats the ray as reaching the far plane: a depth of 250 with the far plane
        // at 1000 takes a quarter of it.
        const Engine::Vector3 offset = ray * (depth(in.uv) / far);
        const float dist = offset.Magnitude();
        // Beyond a positive p3.w the pixel gets no fog; a value of 0 or less switches this cut-off
        // off.
        if (p3.w > 0 && dist > p3.w) {
            out = Color(0, 0, 0, 1);
            return true;
        }
        const float k = p2.y * offset.y;
        // Averages the exponential height falloff along the ray. For a nearly level ray the
        // quotient tends to 1 but would be 0 / 0 in floats, so 1 is used directly.
        const float line = std::fabs(k) > 1e-4f ? (1 - std::exp(-k)) / k : 1.0f;
        // p2.x is the density, and the first p2.w units of distance are free of fog.
        const float amount = p2.x * std::max(dist - p2.w, 0.0f) * line;
        // The fog colour's alpha is the share of the scene that always shows through: an alpha of
        // 0.2 caps the fog at 0.8.
        const float f = std::min(1 - std::exp(-std::max(amount, 0.0f)), 1 - fog.a);
        out = Color(f, f, f, 1);
        return true;
    });
}

Program ShaftMask(const ShaderContext& ctx) {
    const Vector4 range = ctx.GetVector(PID("_DepthRng"));
    return Make([x = range.x, span = std::max(range.y - range.x, 1e-4f), depth = EyeDepth(ctx),
                 step = ctx.GetColor(PID("_StepColor")), src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        // Nearer than the first distance is black and beyond the second is fully open, so close
        // objects block the light and the background lets it through.
        const float open = Sat((depth(in.uv) - x) / span);
        out = Rgb(src.Sample(in.uv) * step * open, 1);
        return true;
    });
}
// n taps along a line through the pixel whose vertical coordinates depend only on the row (towards the light,
// towards a centre), averaged; a row works its n vertical taps out once.
template <class Line>
class LineBlurProgram final : public Engine::FragmentProgram {
public:
    // n must be at least 1, because Blur divides by it; both callers enforce that.
    LineBlurProgram(const ShaderContext& ctx, Line line, int n) : m_Line(line), m_N(n), m_Src(ctx.View(kMainTex)) {}
    bool Shade(const FragmentInput& in, Color& out) const override {
        // No shared taps for a lone pixel: the null pointers make Blur work out its vertical taps
        // itself.
        out = Blur(in.uv, nullptr, nullptr);
        return true;
    }
    void ShadeRow(const Engine::FragmentRow& row, Color* out, bool* keep) const override {
        float vs[kRowTaps];
        Engine::PixelImage::LinearTap tv[kRowTaps];
        // With more than 32 taps the arrays are too small, so each pixel computes its own. tv then
        // stays unfilled, which is fine because Blur reads it only when vs is given.
        const bool shared = m_N <= kRowTaps;
        for (int i = 0; shared && i < m_N; ++i) {
            vs[i] = m_Line.V(row.v, i);
            tv[i] = m_Src.TapV(vs[i]);
        }
        for (int32_t x = row.x0; x < row.x1; ++x) {
            const auto i = static_cast<size_t>(x - row.x0);
            out[i] = Blur(RowUv(row, x), shared ? vs : nullptr, tv);
            keep[i] = true;
        }
    }

private:
    static constexpr int kRowTaps = 32;
    Color Blur(Vector2 uv, const float* vs, const Engine::PixelImage::LinearTap* tv) const {
        Engine::Lanes4 sum{0, 0, 0, 0};
        for (int i = 0; i < m_N; ++i) {
            const float u = m_Line.U(uv.x, i);
            if (vs) {
                sum = sum + m_Src.SampleLanes(m_Src.TapU(u), tv[i], {u, vs[i]});
            } else {
                const float v = m_Line.V(uv.y, i);
                sum = sum + m_Src.SampleLanes(m_Src.TapU(u), m_Src.TapV(v), {u, v});
            }
        }
        return Engine::PixelImage::ToColor(sum * (1.0f / static_cast<float>(m_N)));
    }
    Line m_Line;
    int m_N;
    Engine::TextureView m_Src;
};

Program ShaftBlur(const ShaderContext& ctx) {
    struct Line {
        Vector4 light, dir;
        // Tap i lies dir times i of the way from the pixel to the light: with dir 0.1 and five
        // taps, the last one is 0.4 of the way there.
        float U(float u, int i) const { return u + (light.x - u) * dir.x * static_cast<float>(i); }
        float V(float v, int i) const { return v + (light.y - v) * dir.y * static_cast<float>(i); }
    };
    const Line line{ctx.GetVector(PID("_LightPos")), ctx.GetVector(PID("_LightDir"))};
    // The float is cut to a whole number of taps, with 1 as the minimum for missing or small
    // values.
    return std::make_unique<LineBlurProgram<Line>>(ctx, line, std::max(1, static_cast<int>(ctx.GetFloat(PID("_Level"), 1))));
}

Program RadialBlur(const ShaderContext& ctx) {
    struct Line {
        float cx, cy, offset;
        // Each further tap sits closer to the centre: an offset of 0.5 gives tap 4 the scale 0.8.
        // The blur therefore grows with the distance from the centre.
        float S(int i) const { return 1 - offset * 0.1f * static_cast<float>(i); }
        float U(float u, int i) const { return cx + (u - cx) * S(i); }
        float V(float v, int i) const { return cy + (v - cy) * S(i); }
    };
    const Line line{ctx.GetFloat(PID("_RadialBlurX")), ctx.GetFloat(PID("_RadialBlurY")),
                    ctx.GetFloat(PID("_RadialBlurOffset"))};
    return std::make_unique<LineBlurProgram<Line>>(
        ctx, line, std::max(1, static_cast<int>(ctx.GetFloat(PID("_RadialBlurCount"), 1))));
}

// Five taps step / 2 texels apart along one axis. The tap across the axis is shared by the five; along y the
// five rows are the same for a whole row of pixels.
template <int kAxis>
class StrokeBlurProgram final : public Engine::FragmentProgram {
public:
    explicit StrokeBlurProgram(const ShaderContext& ctx) : m_Src(ctx.View(kMainTex)) {
        const Vector4 o = ctx.GetVector(PID("_StrokeOffsets"));
        const float step = kAxis == 0 ? o.x : o.y;
        // A step of 2 puts the taps at -2, -1, 0, 1 and 2 texels.
        for (int i = 0; i < 5; ++i) m_D[i] = static_cast<float>(i - 2) * step / 2;
    }
    bool Shade(const FragmentInput& in, Color& out) const override {
        Taps along{};
        // Only the vertical blur reads these taps; the horizontal one leaves them empty and finds
        // its single row inside Blur.
        if constexpr (kAxis == 1) along.Set(m_Src, m_D, in.uv.y);
        out = Blur(in.uv, along);
        return true;
    }
    void ShadeRow(const Engine::FragmentRow& row, Color* out, bool* keep) const override {
        Taps along{};
        if constexpr (kAxis == 1) along.Set(m_Src, m_D, row.v);
        for (int32_t x = row.x0; x < row.x1; ++x) {
            const auto i = static_cast<size_t>(x - row.x0);
            out[i] = Blur(RowUv(row, x), along);
            keep[i] = true;
        }
    }

private:
    struct Taps {
        float v[5];
        Engine::PixelImage::LinearTap t[5];
        void Set(const Engine::TextureView& src, const float* d, float y) {
            for (int k = 0; k < 5; ++k) {
                v[k] = y + d[k] * src.texel.y;
                t[k] = src.TapV(v[k]);
            }
        }
    };
    Color Blur(Vector2 uv, const Taps& along) const {
        Engine::Lanes4 sum{0, 0, 0, 0};
        if constexpr (kAxis == 0) {
            const float v = uv.y + 0 * m_Src.texel.y;
            const Engine::PixelImage::LinearTap fixed = m_Src.TapV(v);
            for (int k = 0; k < 5; ++k) {
                const float u = uv.x + m_D[k] * m_Src.texel.x;
                sum = sum + m_Src.SampleLanes(m_Src.TapU(u), fixed, {u, v});
            }
        } else {
            const float u = uv.x + 0 * m_Src.texel.x;
            const Engine::PixelImage::LinearTap fixed = m_Src.TapU(u);
            for (int k = 0; k < 5; ++k) sum = sum + m_Src.SampleLanes(fixed, along.t[k], {u, along.v[k]});
        }
        // Five equal weights, so the result is a plain average.
        return Engine::PixelImage::ToColor(sum * 0.2f);
    }
    Engine::TextureView m_Src;
    float m_D[5];
};
Engine::ShaderPass StrokeBlur(const char* name, int axis) {
    if (axis == 0)
        return FS(name, [](const ShaderContext& ctx) -> Program { return std::make_unique<StrokeBlurProgram<0>>(ctx); });
    return FS(name, [](const ShaderContext& ctx) -> Program { return std::make_unique<StrokeBlurProgram<1>>(ctx); });
}
Program StrokeSolid(const ShaderContext& ctx) {
    return Make([s = ctx.GetColor(PID("_StrokeColor")), src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        const Color c = src.Sample(in.uv);
        // Source alpha acts as the shape: the stroke colour appears where something was drawn and
        // black elsewhere.
        out = Color(s.r * c.a, s.g * c.a, s.b * c.a, 1);
        return true;
    });
}
Program StrokeEdge(const ShaderContext& ctx) {
    return Make([blur = ctx.View(PID("_StrokeBlurTex")), src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        const Color b = blur.Sample(in.uv), s = src.Sample(in.uv);
        // Subtracting the source from the blur leaves only the rim. Inside the shape the blur is
        // no brighter than the source and gives 0; just outside the source is 0 and the blur
        // remains.
        out = Color(std::max(b.r - s.r, 0.0f), std::max(b.g - s.g, 0.0f), std::max(b.b - s.b, 0.0f), 1);
        return true;
    });
}

Program TiltDisc(const ShaderContext& ctx) {
    // Static, so the ring is computed on first use and shared by all later draws.
    static const std::vector<Vector2> ring = Ring(8, 0.785398f);
    return Make([r = ctx.GetFloat(PID("_BokehRadius"), 1), src = ctx.View(kMainTex)](const FragmentInput& in, Color& out) {
        Color sum = src.Sample(in.uv);
        for (const Vector2 d : ring) sum = sum + src.SampleOffset(in.uv, d.x * r, d.y * r);
        // Eight ring samples and the centre make nine.
        out = sum * (1.0f / 9.0f);
        return true;
    });
}
}  // namespace

float ZPostProcessShaders::ACES(float x) {
    x = std::max(x, 0.0f);
    // A common fit to the ACES curve. An input of 1 gives 2.54 / 3.16, about 0.80; large inputs
    // are clamped to 1.
    return Sat(x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f));
}

float ZPostProcessShaders::Neutral(float x) {
    auto f = [](float v) {
        const float a = 0.2f, b = 0.29f, c = 0.24f, d = 0.272f, e = 0.02f, g = 0.3f;
        return (v * (a * v + c * b) + d * e) / (v * (a * v + b) + d * g) - e / g;
    };
    // The input that maps to 1. Anything brighter is clamped, and being static the value is
    // computed once.
    static const float white = f(5.3f);
    return Sat(f(std::max(x, 0.0f)) / white);
}

float ZPostProcessShaders::Filmic(float x, float a, float b, float c, float g, float d, float e, float f, float k) {
    // Builds the curve, white point included, on each call; the uber program keeps one curve for
    // the whole draw instead.
    const FilmicCurve curve{a, b, c, g, d, e, f, k};
    return curve(x);
}

void ZPostProcessShaders::Register() {
    // Default resources supply the shader names, so programs are found under the names the
    // materials ask for.
    const Engine::PostProcessResources r;
    Add(r.stopNanPS, {FS("StopNaN", StopNaN)});
    Add(r.subpixelMorphologicalAntialiasingPS, {FS("SMAA", EdgeBlend(0.1f))});
    Add(r.gaussianDepthOfFieldPS, {FS("Gaussian", GaussianDof)});
    Add(r.bokehDepthOfFieldPS, {Bokeh("BokehFull", 16), Bokeh("BokehReduced", 8)});
    // The index sets the sample count: pass 0 takes 4 samples, pass 1 takes 8 and pass 2 takes 12.
    Add(r.cameraMotionBlurPS, {MotionBlurPass("Low", 4), MotionBlurPass("Medium", 8), MotionBlurPass("High", 12)});
    Add(r.paniniProjectionPS, {FS("Panini", Panini)});
    // Up adds to its target instead of replacing it.
    Add(r.bloomPS, {FS("Prefilter", BloomPrefilter), FS("Down", BloomDown),
                    FS("Up", BloomUp, Engine::BlendMode::Additive)});
    // The chain selects the pass by post-processing level, so all of 0 to 4 must exist although
    // they run the same program.
    Add(r.uberPostPS, {FS("Uber0", Uber), FS("Uber1", Uber), FS("Uber2", Uber), FS("Uber3", Uber), FS("Uber4", Uber)});
    // The final copy chooses pass 1 for FXAA, with a lower contrast threshold than the SMAA pass,
    // so it also softens weaker edges.
    Add(r.finalPostPassPS, {FS("Copy", Copy), FS("FXAA", EdgeBlend(0.0625f))});
    Add(kHeightFog, {FS("HeightFog", HeightFog)});
    Add(kLightShaft, {FS("Mask", ShaftMask), FS("Blur", ShaftBlur)});
    Add(kRadialBlur, {FS("RadialBlur", RadialBlur)});
    Add(kStroke, {FS("Solid", StrokeSolid), StrokeBlur("BlurX", 0), StrokeBlur("BlurY", 1), FS("Edge", StrokeEdge)});
    // Smooth reuses the bloom downsample, a plain average of four taps.
    Add(kTiltShiftBlurDOF, {FS("Copy", Copy), FS("Disc", TiltDisc), FS("Smooth", BloomDown)});
}

std::shared_ptr<ZShaderCollections> ZPostProcessShaders::DefaultCollections() {
    // Must come before the lookups below, which otherwise would not find the shaders in an empty
    // registry.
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
