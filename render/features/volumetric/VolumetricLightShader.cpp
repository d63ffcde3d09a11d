/*
 * Computes the light that fog scatters along camera rays, smooths it with a depth-aware blur and
 * lays it over the target, in fragment programs whose inner loops work on four lanes at a time.
 * Get registers one shader with four passes, and each pass has a factory that builds its program
 * from the draw's ShaderContext. The constructors read properties, keywords and textures, and the
 * const shading methods afterwards only read what was stored. The horizontal blur reads
 * _VolumetricLightTexture, the vertical blur _VolumetricLightPongTexture and the blend
 * _VolumetricLightTexture again, so whoever issues the draws has to route their targets to match.
 */
#include "render/features/volumetric/VolumetricLightShader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/commands/Rasterizer.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/FloatLanes.h"
#include "engine/render/device/PropertyId.h"
#include "engine/render/device/RenderDevice.h"

namespace Travok::Zell::Runtime {

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// The long lists of ids below sit in function-local statics, so those names are looked up on first
// use and not again for later draws.
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
constexpr float kPi = 3.14159265358979f;
// Bounds the stack buffers of the horizontal blur, which therefore relies on rows being no longer
// than one tile.
constexpr int32_t kRowMax = Engine::Rasterizer::kTileSize;
const Engine::SamplerState kPoint{Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp};
const Engine::SamplerState kLinear{Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Clamp};

using namespace Engine::Lanes;

// exp of four lanes (Cephes' single-precision polynomial, within 2 ulp) for arguments in [-87, 88]; lanes
// outside, and NaN, are worked out by std::exp so the extremes behave as the library's.
inline F4 Exp4(F4 x) {
    // Splits exp(x) into 2^n times exp(r), with n the integer nearest x / ln 2, so r stays within
    // about 0.347 of zero, where the polynomial is accurate. For x = -1, t is -0.943, truncation
    // gives 0, the next line lowers it to -1, and r becomes -0.307.
    const F4 t = x * Splat(1.44269504088896341f) + Splat(0.5f);
    I4 n = __builtin_convertvector(t, I4);
    n = n + (__builtin_convertvector(n, F4) > t);  // truncation to floor: a true lane is -1
    const F4 fn = __builtin_convertvector(n, F4);
    // ln 2 is taken off in two parts. The first constant has so few significant bits that its
    // product with fn is exact, and the second restores the small remainder; a single subtraction
    // would lose low digits of r.
    F4 r = x - fn * Splat(0.693359375f);
    r = r + fn * Splat(2.12194440e-4f);
    F4 p = Splat(1.9875691500e-4f);
    p = p * r + Splat(1.3981999507e-3f);
    p = p * r + Splat(8.3334519073e-3f);
    p = p * r + Splat(4.1665795894e-2f);
    p = p * r + Splat(1.6666665459e-1f);
    p = p * r + Splat(5.0000001201e-1f);
    p = p * (r * r) + r + Splat(1.0f);
    // Builds 2^n by writing n + 127 straight into the float's exponent bits. Over [-87, 88] n runs
    // from -126 to 127, so the field stays between 1 and 254, the normal finite floats. Widening
    // the accepted range below would break this.
    const I4 scale = (n + 127) << 23;
    F4 out = p * std::bit_cast<F4>(scale);
    const I4 inRange = (x >= Splat(-87.0f)) & (x <= Splat(88.0f));
    if ((inRange[0] & inRange[1] & inRange[2] & inRange[3]) == 0)
        for (int32_t i = 0; i < 4; ++i)
            if (!inRange[i]) out[i] = std::exp(x[i]);
    return out;
}

// The camera of one draw: device depth at a screen position back to the world.
struct CameraView {
    Engine::Matrix4x4 inverse;
    Vector3 camera;

    explicit CameraView(const Engine::ShaderContext& c) : inverse((c.projection * c.view).Inverse()) {
        const Engine::Matrix4x4 toWorld = c.view.Inverse();
        // The last column of the inverse view matrix is where the view-space origin lands in the
        // world, which is the camera's position.
        camera = {toWorld.At(0, 3), toWorld.At(1, 3), toWorld.At(2, 3)};
    }
    // The engine's matrix product written out so the per-pixel loops inline it.
    Vector3 WorldAt(Vector2 uv, float depth) const {
        const Engine::Matrix4x4& a = inverse;
        // Screen coordinates go from [0, 1] to [-1, 1], while depth is used as stored. The
        // projection matrix must therefore produce depth in the same range and direction as the
        // depth texture holds it.
        const float x = uv.x * 2 - 1, y = uv.y * 2 - 1;
        const float rx = a.At(0, 0) * x + a.At(0, 1) * y + a.At(0, 2) * depth + a.At(0, 3);
        const float ry = a.At(1, 0) * x + a.At(1, 1) * y + a.At(1, 2) * depth + a.At(1, 3);
        const float rz = a.At(2, 0) * x + a.At(2, 1) * y + a.At(2, 2) * depth + a.At(2, 3);
        const float rw = a.At(3, 0) * x + a.At(3, 1) * y + a.At(3, 2) * depth + a.At(3, 3);
        // A zero w has no finite point behind it, so the undivided vector is returned rather than
        // infinities.
        if (rw == 0.0f) return {rx, ry, rz};
        return {rx / rw, ry / rw, rz / rw};
    }
};

// A texture of the draw read as the sampler reads it, clamped: point taps inside the stored image straight from
// its texels, elsewhere through the sampler.
struct TextureReader {
    const Engine::PixelImage* image = nullptr;
    const float* texels = nullptr;
    int32_t width = 0;
    float fw = 0, fh = 0;
    // Kept apart from image because the depth readers substitute 1, the far plane, when nothing is
    // bound, while a null image reads as zero in Point and Bilinear.
    bool bound = false;

    TextureReader(const Engine::ShaderContext& c, int32_t id) {
        const Engine::TextureView v = c.View(id);
        bound = v.Bound();
        image = v.image;
        if (!image) return;
        texels = image->Texels();
        width = image->Width();
        fw = static_cast<float>(image->Width());
        fh = static_cast<float>(image->Height());
    }
    const float* Texel(int32_t x, int32_t y) const { return texels + (static_cast<size_t>(y) * width + x) * 4; }
    ENGINE_ALWAYS_INLINE Color Point(Vector2 uv) const {
        const float fx = uv.x * fw, fy = uv.y * fh;
        // The bounds are tested on the floats before the cast, so negative, too large and NaN
        // coordinates never become an index. A coordinate of exactly 1 gives fx == fw and falls
        // through to the sampler, which clamps it to the last texel.
        if (texels && fx >= 0 && fy >= 0 && fx < fw && fy < fh) {
            const float* t = Texel(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
            return {t[0], t[1], t[2], t[3]};
        }
        return image ? image->Sample(uv, 0, kPoint) : Color(0, 0, 0, 0);
    }
    // The image's own sampler inlines the bilinear taps inside it.
    ENGINE_ALWAYS_INLINE Color Bilinear(Vector2 uv) const {
        return image ? image->Sample(uv, 0, kLinear) : Color(0, 0, 0, 0);
    }
};

// The main light's shadow map as one draw sees it; empty (all lit) without one.
struct ShadowLookup {
    const Engine::PixelImage* map = nullptr;
    Engine::Matrix4x4 toShadow;

    explicit ShadowLookup(const Engine::ShaderContext& c) {
        static const int32_t keyword = Id("_SUPPORT_SHADOWMAP_FORMAT"), mapId = Id("_MainLightShadowmapTexture"),
                             matrixId = Id("_MainLightWorldToShadow");
        // Each early return leaves map null, which Along and Visibility4 take to mean there is
        // nothing to test against.
        if (!c.IsKeywordEnabled(keyword)) return;
        const Engine::ShaderValue* mv = c.Find(matrixId);
        const Engine::ShaderValue* tv = c.Find(mapId);
        if (!mv || !tv || !tv->texture) return;
        map = Engine::ImageOf(tv->texture.Get());
        if (map) {
            texels = map->Texels();
            width = map->Width();
            height = map->Height();
            fw = static_cast<float>(width);
            fh = static_cast<float>(height);
        }
        // Of a matrix array just element 0 is used, so the whole ray is looked up through that one
        // matrix.
        toShadow = mv->kind == Engine::ShaderValueKind::MatrixArray ? c.GetMatrixElement(matrixId, 0) : mv->matrix;
    }
    // The march's points lie on one ray, so their shadow coordinates are linear in the distance along it:
    // the matrix is applied twice per ray instead of once per step.
    struct Ray {
        Engine::Vector4 origin, direction;
    };
    Ray Along(Vector3 origin, Vector3 direction) const {
        // The origin is transformed with w = 1 and the direction with w = 0, so translation enters
        // once and origin + direction * t equals the matrix applied to the world point at distance
        // t. The division by w can't be folded in here, as it varies with t.
        if (!map) return {};
        return {toShadow * Engine::Vector4(origin.x, origin.y, origin.z, 1),
                toShadow * Engine::Vector4(direction.x, direction.y, direction.z, 0)};
    }
    // Visibility at four distances along the ray.
    ENGINE_ALWAYS_INLINE F4 Visibility4(const Ray& r, F4 t) const {
        if (!map) return Splat(1);
        const F4 hw = Splat(r.origin.w) + Splat(r.direction.w) * t;
        // Lanes with w = 0 are left undivided. The division still runs in them, but Select
        // discards its result.
        const F4 k = Select(hw == Splat(0), Splat(1), Splat(1) / hw);
        const F4 sx = (Splat(r.origin.x) + Splat(r.direction.x) * t) * k;
        const F4 sy = (Splat(r.origin.y) + Splat(r.direction.y) * t) * k;
        const F4 sz = (Splat(r.origin.z) + Splat(r.direction.z) * t) * k;
        // Points outside the map's square or depth range count as lit. The depth test is strict at
        // 1, so a point exactly on the far limit is lit too.
        const I4 inside = (sx >= Splat(0)) & (sx <= Splat(1)) & (sy >= Splat(0)) & (sy <= Splat(1)) & (sz >= Splat(0)) &
                          (sz < Splat(1));
        F4 vis = Splat(1);
        // An image without directly readable texels goes through its sampler one lane at a time.
        // The comparison and the 0.002 bias have to stay the same as in the vector path below.
        if (!texels) {
            for (int32_t i = 0; i < 4; ++i)
                if (inside[i] && sz[i] > Stored(sx[i], sy[i]) + 0.002f) vis[i] = 0;
            return vis;
        }
        // Stored() four at a time: the texel addresses in vector registers, the reads one by one.
        const I4 w1 = I4{width, width, width, width} - 1, h1 = I4{height, height, height, height} - 1;
        // Lanes outside are set to 0 before the conversion, because turning a NaN or a huge float
        // into an integer has no defined result. A lane at exactly 1 in a map 1024 wide gives
        // 1024, which the next clamp brings back to 1023.
        I4 ix = __builtin_convertvector(Select(inside, sx * Splat(fw), Splat(0)), I4);
        I4 iy = __builtin_convertvector(Select(inside, sy * Splat(fh), Splat(0)), I4);
        ix = SelectInt(ix > w1, w1, ix);
        iy = SelectInt(iy > h1, h1, iy);
        const I4 index = (iy * I4{width, width, width, width} + ix) * 4;
        F4 stored = Splat(0);
        for (int32_t i = 0; i < 4; ++i)
            if (inside[i]) stored[i] = texels[index[i]];
        // Larger values lie further from the light. The 0.002 margin keeps a surface from
        // shadowing itself through rounding and the map's coarse texels.
        return Select(inside & (sz > stored + Splat(0.002f)), Splat(0), vis);
    }
    // The point-sampled depth at a coordinate inside [0, 1]: the texel read straight from storage (the
    // edge at 1 clamps to the last texel, as the sampler does).
    float Stored(float u, float v) const {
        if (!texels) return map->Sample({u, v}, 0, kPoint).r;
        const int32_t x = std::min(static_cast<int32_t>(u * fw), width - 1);
        const int32_t y = std::min(static_cast<int32_t>(v * fh), height - 1);
        return texels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const float* texels = nullptr;
    int32_t width = 0, height = 0;
    float fw = 0, fh = 0;
};

// Full-screen pixels of a row as the rasteriser centres them.
inline Vector2 RowUv(const Engine::FragmentRow& row, int32_t x) {
    // The half puts the coordinate at the pixel's centre: in a target 100 wide, the first pixel
    // gets 0.005 and the last 0.995.
    return {(static_cast<float>(x - row.originX) + 0.5f) / row.width, row.v};
}

// The march, with every value of the draw read once by the set-up.
class MarchProgram final : public Engine::FragmentProgram {
public:
    explicit MarchProgram(const Engine::ShaderContext& c)
        : m_View(c), m_Depth(c, Id("_CameraDepthTexture")), m_Shadow(c) {
        static const int32_t dither = Id("_DitherTexture"), maxLength = Id("_MaxRayLength"),
                             samples = Id("_SampleCount"), g = Id("_MiePhaseFunctionG"),
                             height = Id("_HeightDensityScale"), depthFalloff = Id("_FogDepthFalloff"),
                             albedo = Id("_Albedo"), extinction = Id("_ExtinctionCoefficient"),
                             scale = Id("_VolumetricScatteringScale"), lightColor = Id("_VolumetricLightColor"),
                             attenuation = Id("_MaxAttenuationPercent"), noise = Id("_NoiseTexture"),
                             noiseData = Id("_NoiseData"), noiseVelocity = Id("_NoiseVelocity"),
                             noiseDistance = Id("_NoiseDistance"), velocity = Id("_VelocityTexture"),
                             flowTiling = Id("_FlowTiling"), flowSpeed = Id("_FlowAnimationSpeed"),
                             flowStrength = Id("_FlowStrength"), mainPos = Id("_MainLightPosition"),
                             mainColor = Id("_MainLightColor");
        static const int32_t kHeight = Id("_DENSITY_EXPONENTIAL_HEIGHT"), kRandom = Id("_RANDOM_DENSITY"),
                             kFlow = Id("_ENABLE_FLOW"), kEnergy = Id("_ENERGY_CONSERVATIVE_INTEGRATION"),
                             kSubtract = Id("_IS_SUBTRACT_LIGHT");
        const Engine::TextureView ditherView = c.View(dither);
        // The 8 by 8 pattern shifts the sample positions from pixel to pixel, trading visible
        // bands for fine noise that the blur can remove. The factor 255 / 256 maps a texel of 1 to
        // 0.996, so a sample stays inside its own step and never reaches the start of the next.
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                m_Jitter[y * 8 + x] = ditherView.Load(x, y).r * 255 / 256;
        m_MaxLength = std::max(0.0f, c.GetFloat(maxLength, 400));
        // At least one sample is needed because March divides the ray's length by this count; the
        // upper limit bounds the cost per pixel.
        m_Samples = std::clamp(static_cast<int32_t>(c.GetFloat(samples, 64)), 1, 1024);
        const Engine::Vector4 l4 = c.GetVector(mainPos, {0, 1, 0, 0});
        m_Light = Vector3(l4.x, l4.y, l4.z).Normalized();
        const Color e = c.GetColor(mainColor, {1, 1, 1, 1}), lc = c.GetColor(lightColor, {1, 1, 1, 1});
        m_LightColor = {e.r * lc.r, e.g * lc.g, e.b * lc.b};
        m_G = c.GetFloat(g, 0.8f);
        m_Scale = c.GetFloat(scale, 1);
        m_Albedo = c.GetColor(albedo, {1, 1, 1, 1});
        m_Sigma = c.GetFloat(extinction, 0.01f);
        m_HeightOn = c.IsKeywordEnabled(kHeight);
        m_RandomOn = c.IsKeywordEnabled(kRandom);
        m_FlowOn = c.IsKeywordEnabled(kFlow);
        m_EnergyOn = c.IsKeywordEnabled(kEnergy);
        m_HeightScale = c.GetFloat(height);
        m_DepthFalloff = c.GetFloat(depthFalloff);
        m_NoiseData = c.GetVector(noiseData);
        m_NoiseVelocity = c.GetVector(noiseVelocity);
        m_NoiseDistance = c.GetFloat(noiseDistance, 100);
        // Read once here so that the pixels of one draw see the same moment; reading it per pixel
        // could tear the moving noise.
        m_Time = Engine::Time::ScaledTime();
        // Flow merely displaces the noise lookup, so its texture and settings are read when random
        // density is on as well. NoiseDensity, the one place that uses them, is called under the
        // same condition.
        if (m_RandomOn) {
            m_Noise = c.View(noise);
            if (m_FlowOn) {
                m_Velocity = c.View(velocity);
                m_Tiling = c.GetFloat(flowTiling, 1);
                // The fractional part makes the displacement grow from 0 to the full strength and
                // then start over: a phase of 12.25 with strength 2 gives 0.5.
                const float phaseT = m_Time * c.GetFloat(flowSpeed, 1);
                m_FlowK = (phaseT - std::floor(phaseT)) * c.GetFloat(flowStrength, 1);
            }
        }
        m_Subtract = c.IsKeywordEnabled(kSubtract);
        if (m_Subtract) m_Attenuation = c.GetFloat(attenuation, 0.1f);
    }

    bool Shade(const Engine::FragmentInput& in, Color& out) const override {
        out = March(in.x, in.y, in.uv);
        return true;
    }
    // Goes through the same March as Shade, so a pixel comes out alike by either path when Shade's
    // uv is the pixel centre. No pixel is discarded.
    void ShadeRow(const Engine::FragmentRow& row, Color* out, bool* keep) const override {
        for (int32_t x = row.x0; x < row.x1; ++x) {
            const auto i = static_cast<size_t>(x - row.x0);
            out[i] = March(x, row.y, RowUv(row, x));
            keep[i] = true;
        }
    }

private:
    // Marches one pixel's ray from the camera to the surface or to m_MaxLength, whichever is
    // nearer. The result holds the gathered light in rgb, already weighted by transmittance, and
    // the share of background to remove in alpha.
    Color March(int32_t px, int32_t py, Vector2 uv) const {
        const float z = m_Depth.bound ? m_Depth.Point(uv).r : 1.0f;
        const Vector3 far = m_View.WorldAt(uv, std::min(z, 1.0f));
        const Vector3 offset = far - m_View.camera;
        const float distance = offset.Magnitude();
        // Written as a negated test so that a NaN distance is caught along with zero; both would
        // spoil the division that follows.
        if (!(distance > 0)) return {0, 0, 0, 0};
        const Vector3 v = offset * (1 / distance);
        const float length = std::min(distance, m_MaxLength);
        const int32_t n = m_Samples;
        const float ds = length / static_cast<float>(n);
        // Masking with 7 repeats the pattern every eight pixels: pixel (10, 3) reads entry 3 * 8 +
        // 2 = 26.
        const float jitter = m_Jitter[(py & 7) * 8 + (px & 7)];
        // Light and view direction are constant along the ray, so the phase function is evaluated
        // once per pixel and not per sample.
        const float s = m_Scale * VolumetricLightShader::HenyeyGreenstein(Vector3::Dot(v, m_Light), m_G);
        const Vector3 li(m_LightColor.x * s, m_LightColor.y * s, m_LightColor.z * s);
        const Vector3 albedoLight(m_Albedo.r * li.x, m_Albedo.g * li.y, m_Albedo.b * li.z);
        const ShadowLookup::Ray shadowRay = m_Shadow.Along(m_View.camera, v);
        const float nScale = m_NoiseDistance > 0 ? 1 / m_NoiseDistance : 0;
        const Vector3 cam = m_View.camera;
        // The height density is exp(a + b t) with t stepping by ds: each lane's density is the one eight samples
        // earlier times exp(8 b ds), one exponential for all the steps.
        const float heightStep = m_HeightOn ? std::exp((-m_HeightScale * v.y - m_DepthFalloff) * 8 * ds) : 1;
        // A factor out of range (extreme settings) would turn into inf or 0 times inf: each block then takes its own.
        const bool stepHeight = heightStep > 0 && heightStep < 1e30f;
        // Evaluates the height density directly for the samples i0 to i0 + 3, at the same
        // distances that Prepare computes. Both must place samples alike, or the density would
        // drift from the positions used for shadow and noise.
        const auto heightAt = [&](int32_t i0) {
            const F4 t = (F4{0, 1, 2, 3} + Splat(static_cast<float>(i0)) + Splat(jitter)) * Splat(ds);
            return Exp4(Splat(-m_HeightScale) * (Splat(cam.y) + Splat(v.y) * t) - Splat(m_DepthFalloff) * t);
        };
        F4 heightLo = Splat(1), heightHi = Splat(1);
        if (m_HeightOn) {
            heightLo = heightAt(0);
            heightHi = heightAt(4);
        }
        Samples lo, hi;
        // The fraction of light that still gets through from the current sample to the camera. It
        // starts at 1 and add multiplies it down, so blocks must be added in order of distance, lo
        // before hi.
        float transmittance = 1;
        F4 sumR = Splat(0), sumG = Splat(0), sumB = Splat(0);
        const auto add = [&](const Samples& q) {
            // Unrolls the running product over four lanes. With each decay at 0.5 and a start of
            // 1, before is {1, 0.5, 0.25, 0.125} and 0.0625 is carried into the next call. A
            // sample is weighted by what lies in front of it, not by its own decay.
            const float t1 = transmittance * q.decay[0], t2 = t1 * q.decay[1], t3 = t2 * q.decay[2];
            const F4 before{transmittance, t1, t2, t3};
            transmittance = t3 * q.decay[3];
            // A sample with no density, or behind a fully opaque stretch, adds nothing.
            const F4 w = Select(q.adds & (before != Splat(0)), before * q.weight, Splat(0));
            sumR += w * Splat(albedoLight.x);
            sumG += w * Splat(albedoLight.y);
            sumB += w * Splat(albedoLight.z);
        };
        // Eight samples at a time in two independent halves; only the transmittance runs from sample to sample.
        for (int32_t i0 = 0; i0 < n; i0 += 8) {
            Prepare(lo, i0, n, jitter, ds, heightLo, cam, v, nScale, shadowRay);
            Prepare(hi, i0 + 4, n, jitter, ds, heightHi, cam, v, nScale, shadowRay);
            // Prepare takes the height density by value, so it can be moved on to the next block
            // at this point, before the current samples are summed.
            if (m_HeightOn && stepHeight) {
                heightLo *= Splat(heightStep);
                heightHi *= Splat(heightStep);
            } else if (m_HeightOn) {
                heightLo = heightAt(i0 + 8);
                heightHi = heightAt(i0 + 12);
            }
            add(lo);
            add(hi);
            // Once nothing gets through, later samples would add exactly zero, so leaving early
            // doesn't change the result.
            if (transmittance == 0) break;
        }
        const Vector3 sum(Total(sumR), Total(sumG), Total(sumB));
        // Without subtraction alpha is 0, and premultiplied blending then purely adds light. With
        // it, the background is dimmed by the opacity of the ray, but by no more than
        // m_Attenuation: a transmittance of 0.3 with a limit of 0.1 gives 0.1.
        const float att = m_Subtract ? std::min(1 - transmittance, m_Attenuation) : 0;
        return {sum.x, sum.y, sum.z, std::clamp(att, 0.0f, 1.0f)};
    }

    // Four samples' step factors, all independent of the transmittance before them.
    struct Samples {
        F4 decay, weight;  // exp(-sigma_t ds); sigma_t V times the step's length
        I4 adds;
    };
    // Fills q for the samples i0 to i0 + 3 without looking at transmittance, which is what lets
    // the two halves of a block be computed independently.
    ENGINE_ALWAYS_INLINE void Prepare(Samples& q, int32_t i0, int32_t n, float jitter, float ds, F4 height, Vector3 cam,
                                      Vector3 v, float nScale, const ShadowLookup::Ray& shadowRay) const {
        const F4 index = F4{0, 1, 2, 3} + Splat(static_cast<float>(i0));
        const F4 t = (index + Splat(jitter)) * Splat(ds);
        // Lanes at or past the sample count get a decay of 1 and a cleared adds flag below, so
        // they neither dim nor brighten the ray.
        const I4 valid = index < Splat(static_cast<float>(n));
        F4 rho = height;
        if (m_RandomOn) {
            for (int32_t k = 0; k < 4; ++k) {
                const Vector3 x = cam + v * t[k];
                rho[k] *= NoiseDensity(x, t[k], nScale);
            }
        }
        const F4 st = Splat(m_Sigma) * rho;
        q.decay = Select(valid, Exp4(-st * Splat(ds)), Splat(1));
        // The energy-conserving form integrates the decay across the step instead of assuming full
        // light over its whole length. With st = 0.5 and ds = 2 the decay is 0.368 and the
        // effective length 1.264 rather than 2. For st near zero the quotient tends to ds, which
        // is used directly to avoid dividing by zero.
        const F4 step = m_EnergyOn ? Select(st > Splat(1e-12f), (Splat(1) - q.decay) / st, Splat(ds)) : Splat(ds);
        // Shadow scales the light a sample adds but not its decay, so fog in shadow still dims
        // what lies behind it.
        q.weight = st * m_Shadow.Visibility4(shadowRay, t) * step;
        q.adds = valid & (st != Splat(0));
    }

    // Density factor at world position x, reached after distance t. The noise is scaled by nd.x
    // and scrolled by time, then remapped by nd.y and nd.z and kept from going negative.
    float NoiseDensity(Vector3 x, float t, float nScale) const {
        const Engine::Vector4& nd = m_NoiseData;
        const Engine::Vector4& nv = m_NoiseVelocity;
        Vector3 uvw(x.x * nd.x + m_Time * nv.x, x.y * nd.x + m_Time * nv.y, x.z * nd.x + m_Time * nv.z);
        if (m_FlowOn) {
            const Color vel = Sample3D(m_Velocity, {x.x * m_Tiling, x.y * m_Tiling, x.z * m_Tiling});
            // Velocity is stored in [0, 1] and expanded to [-1, 1] per axis, so 0.5 means no
            // displacement.
            uvw = uvw + Vector3(vel.r * 2 - 1, vel.g * 2 - 1, vel.b * 2 - 1) * m_FlowK;
        }
        const float value = Sample3D(m_Noise, uvw).r;
        const float density = std::max(0.0f, value * nd.y + nd.z);
        // Noise gives way to a uniform density of 1 with distance. At t = 50 with a noise distance
        // of 100, a density of 0.4 becomes 0.4 + 0.6 * 0.5 = 0.7. A noise distance of zero or less
        // leaves no noise at all.
        const float fade = m_NoiseDistance > 0 ? std::clamp(t * nScale, 0.0f, 1.0f) : 1.0f;
        return density + (1 - density) * fade;
    }
    static Color Sample3D(const Engine::TextureView& v, Vector3 uvw) {
        return v.image ? v.image->Sample3D(uvw, v.sampler) : Color(0, 0, 0, 0);
    }

    CameraView m_View;
    TextureReader m_Depth;
    ShadowLookup m_Shadow;
    float m_Jitter[64] = {};
    float m_MaxLength = 400, m_G = 0.8f, m_Scale = 1, m_Sigma = 0.01f, m_HeightScale = 0, m_DepthFalloff = 0;
    int32_t m_Samples = 64;
    Vector3 m_Light, m_LightColor;
    Color m_Albedo;
    bool m_HeightOn = false, m_RandomOn = false, m_FlowOn = false, m_EnergyOn = false, m_Subtract = false;
    Engine::Vector4 m_NoiseData, m_NoiseVelocity;
    float m_NoiseDistance = 100, m_Time = 0, m_Tiling = 1, m_FlowK = 0, m_Attenuation = 0.1f;
    Engine::TextureView m_Noise, m_Velocity;
};

// The separable depth-aware blur along one axis.
class BilateralProgram final : public Engine::FragmentProgram {
public:
    // source names the texture to blur; weights and, for the vertical pass, the table of distances
    // are prepared here. m_View and m_Depth are set in the initialiser list, so EyeDepth can
    // already be called in the body.
    BilateralProgram(const Engine::ShaderContext& c, int32_t source, bool horizontal)
        : m_View(c), m_Depth(c, Id("_CameraDepthTexture")), m_Source(c, source), m_Horizontal(horizontal) {
        static const int32_t deviation = Id("_BilateralFilterGaussianBlurDeviation"),
                             factor = Id("_BilateralFilterDepthFactor"), size = Id("_RenderSize");
        m_RenderSize = c.GetVector(size, {1, 1, 1, 1});
        // The floor keeps the division below finite. At that floor the neighbours' weights vanish
        // and just the centre tap remains; at 1.5 they fall from 1 at the centre to about 0.8 at
        // one pixel and 0.029 at four.
        const float sd = std::max(1e-3f, c.GetFloat(deviation, 1.5f));
        m_Factor = c.GetFloat(factor, 0.5f);
        for (int32_t i = 0; i <= 4; ++i)
            m_Taps[i] = std::exp(-static_cast<float>(i * i) / (2 * sd * sd));
        // Down a column each distance serves nine pixels of other rows: worked out once per pixel of the target.
        if (!horizontal && c.targetSize.x > 0 && c.targetSize.y > 0) {
            m_EyeW = c.targetSize.x;
            m_EyeH = c.targetSize.y;
            m_Eye.resize(static_cast<size_t>(m_EyeW) * static_cast<size_t>(m_EyeH));
            const float fw = static_cast<float>(m_EyeW), fh = static_cast<float>(m_EyeH);
            // Each call writes its own row of m_Eye, so rows can be filled in parallel without
            // locking. The lambda refers to locals of this constructor, so it relies on
            // ParallelFor returning after the last row is done.
            Engine::RenderDevice::ParallelFor(m_EyeH, [&](int32_t y) {
                float* row = m_Eye.data() + static_cast<size_t>(y) * static_cast<size_t>(m_EyeW);
                const float v = (static_cast<float>(y) + 0.5f) / fh;
                for (int32_t x = 0; x < m_EyeW; ++x)
                    row[x] = EyeDepth({(static_cast<float>(x) + 0.5f) / fw, v});
            });
        }
    }

    // Single-pixel path, spacing its taps by m_RenderSize.z or w. ShadeRow spaces them by the
    // row's own pixels, so the two agree when those components are one over the target's width and
    // height.
    bool Shade(const Engine::FragmentInput& in, Color& out) const override {
        float depths[9];
        Color colors[9];
        bool inside[9];
        for (int32_t i = -4; i <= 4; ++i) {
            const Vector2 uv = Tap(in.uv, static_cast<float>(i));
            inside[i + 4] = uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1;
            if (!inside[i + 4]) continue;
            depths[i + 4] = EyeDepth(uv);
            colors[i + 4] = m_Source.Point(uv);
        }
        out = Combine(depths, colors, inside);
        return true;
    }

    void ShadeRow(const Engine::FragmentRow& row, Color* out, bool* keep) const override {
        const int32_t n = row.x1 - row.x0;
        if (m_Horizontal) {
            // Neighbours along the row are shared by nine pixels: each is read and turned into a distance once.
            float depths[kRowMax + 8];
            Color colors[kRowMax + 8];
            bool inside[kRowMax + 8];
            // Reads the row with four extra pixels on either side. Index k is j + 4, so the pixel
            // at offset i has its nine taps at i to i + 8.
            for (int32_t j = -4; j < n + 4; ++j) {
                const int32_t x = row.x0 + j;
                const float u = (static_cast<float>(x - row.originX) + 0.5f) / row.width;
                const auto k = static_cast<size_t>(j + 4);
                inside[k] =
                    x >= row.originX && static_cast<float>(x - row.originX) < row.width && row.v >= 0 && row.v <= 1;
                if (!inside[k]) continue;
                depths[k] = EyeDepth({u, row.v});
                colors[k] = m_Source.Point({u, row.v});
            }
            for (int32_t i = 0; i < n; i += 4) {
                const int32_t lanes = std::min(4, n - i);
                Combine4(
                    [&](int32_t j, int32_t k, float& d, Color& c) {
                        // In a last group of fewer than four, the spare lanes repeat the final
                        // pixel so the index stays within the buffer. With n = 10 the last group
                        // starts at 8, and lanes 2 and 3 repeat pixel 9; Combine4 doesn't write
                        // them out.
                        const int32_t at = i + std::min(k, lanes - 1) + j;
                        d = depths[at];
                        c = colors[at];
                        return inside[at];
                    },
                    out + i, lanes);
                for (int32_t k = 0; k < lanes; ++k)
                    keep[i + k] = true;
            }
            return;
        }
        // The table applies when the row spans the same width it was built for; otherwise its
        // entries would belong to other pixels, and the per-pixel path at the end is taken.
        if (!m_Eye.empty() && row.width == static_cast<float>(m_EyeW) && row.originX >= 0 &&
            row.x1 - row.originX <= m_EyeW) {
            // Recovers the row number from its centre coordinate: with 200 rows, v = 10.5 / 200
            // gives 10.5, truncated to 10.
            const int32_t r = std::clamp(static_cast<int32_t>(row.v * static_cast<float>(m_EyeH)), 0, m_EyeH - 1);
            const float fh = static_cast<float>(m_EyeH);
            for (int32_t x = row.x0; x < row.x1; x += 4) {
                const int32_t lanes = std::min(4, row.x1 - x);
                Combine4(
                    [&](int32_t j, int32_t k, float& d, Color& c) {
                        const int32_t px = x + std::min(k, lanes - 1), tapRow = r + j - 4;
                        // Taps above the first or below the last row are left out, not clamped, so
                        // edge pixels don't count twice.
                        if (tapRow < 0 || tapRow >= m_EyeH) return false;
                        d = m_Eye[static_cast<size_t>(tapRow) * static_cast<size_t>(m_EyeW) +
                                  static_cast<size_t>(px - row.originX)];
                        c = m_Source.Point({RowUv(row, px).x, (static_cast<float>(tapRow) + 0.5f) / fh});
                        return true;
                    },
                    out + (x - row.x0), lanes);
                for (int32_t k = 0; k < lanes; ++k)
                    keep[x - row.x0 + k] = true;
            }
            return;
        }
        for (int32_t x = row.x0; x < row.x1; ++x) {
            Engine::FragmentInput in;
            in.x = x;
            in.y = row.y;
            in.uv = RowUv(row, x);
            const auto i = static_cast<size_t>(x - row.x0);
            keep[i] = Shade(in, out[i]);
        }
    }

private:
    Vector2 Tap(Vector2 uv, float i) const {
        return m_Horizontal ? Vector2(uv.x + i * m_RenderSize.z, uv.y) : Vector2(uv.x, uv.y + i * m_RenderSize.w);
    }
    // Straight-line distance from the camera to the surface, not depth along the view axis. Being
    // in world units, it makes m_Factor act the same near and far.
    float EyeDepth(Vector2 uv) const {
        const float z = m_Depth.bound ? m_Depth.Point(uv).r : 1.0f;
        return (m_View.WorldAt(uv, z) - m_View.camera).Magnitude();
    }
    // Combine for four pixels at once, lane by lane the same arithmetic; tap(j, k, depth, colour) gives tap j of
    // pixel k and whether it lies inside.
    template <class TapOf>
    ENGINE_ALWAYS_INLINE void Combine4(const TapOf& tap, Color* out, int32_t lanes) const {
        F4 d[9], r[9], g[9], b[9], a[9];
        I4 in[9];
        // Turns nine taps of four pixels into vectors of one tap each. Lanes outside are filled
        // with zeros and a zero mask, so the arithmetic below never sees unset values.
        for (int32_t j = 0; j < 9; ++j)
            for (int32_t k = 0; k < 4; ++k) {
                float depth = 0;
                Color c(0, 0, 0, 0);
                const bool inside = tap(j, k, depth, c);
                in[j][k] = inside ? -1 : 0;
                d[j][k] = inside ? depth : 0;
                r[j][k] = inside ? c.r : 0;
                g[j][k] = inside ? c.g : 0;
                b[j][k] = inside ? c.b : 0;
                a[j][k] = inside ? c.a : 0;
            }
        const F4 d0 = d[4];
        F4 weights = Splat(0), sr = Splat(0), sg = Splat(0), sb = Splat(0), sa = Splat(0);
        for (int32_t j = 0; j < 9; ++j) {
            // Outside lanes get an argument of 0 to keep them in Exp4's fast range; their weight
            // is cleared on the next line.
            const F4 e = Exp4(Select(in[j], Splat(-m_Factor) * Abs(d[j] - d0), Splat(0)));
            const F4 w = Select(in[j], Splat(m_Taps[j < 4 ? 4 - j : j - 4]) * e, Splat(0));
            sr += Select(in[j], r[j] * w, Splat(0));
            sg += Select(in[j], g[j] * w, Splat(0));
            sb += Select(in[j], b[j] * w, Splat(0));
            sa += Select(in[j], a[j] * w, Splat(0));
            weights += w;
        }
        // Dividing by the weights actually used keeps brightness steady where taps fall off the
        // edge. If no tap counted, the result is zero rather than NaN.
        const F4 inv = Select(weights > Splat(0), Splat(1) / weights, Splat(0));
        for (int32_t k = 0; k < lanes; ++k)
            out[k] = {sr[k] * inv[k], sg[k] * inv[k], sb[k] * inv[k], sa[k] * inv[k]};
    }
    // Nine taps centred on element 4: Gaussian times the depth similarity, normalised.
    Color Combine(const float* depths, const Color* colors, const bool* inside) const {
        const float d0 = depths[4];
        F4 arg[3];
        for (int32_t i = 0; i < 9; ++i)
            arg[i / 4][i % 4] = inside[i] ? -m_Factor * std::fabs(depths[i] - d0) : 0.0f;
        // Nine arguments fill two vectors and one lane of the third. The spare lanes are set to 0
        // so that they are initialised and don't trigger Exp4's slow path.
        arg[2][1] = arg[2][2] = arg[2][3] = 0;
        const F4 e[3] = {Exp4(arg[0]), Exp4(arg[1]), Exp4(arg[2])};
        float weights = 0;
        Color sum(0, 0, 0, 0);
        for (int32_t i = 0; i < 9; ++i) {
            if (!inside[i]) continue;
            const float w = m_Taps[i < 4 ? 4 - i : i - 4] * e[i / 4][i % 4];
            const Color& s = colors[i];
            sum = {sum.r + s.r * w, sum.g + s.g * w, sum.b + s.b * w, sum.a + s.a * w};
            weights += w;
        }
        const float inv = weights > 0 ? 1 / weights : 0;
        return {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
    }

    CameraView m_View;
    TextureReader m_Depth, m_Source;
    bool m_Horizontal;
    Engine::Vector4 m_RenderSize;
    float m_Factor = 0.5f;
    float m_Taps[5] = {};
    std::vector<float> m_Eye;  // eye distances of the target's pixels (vertical pass)
    int32_t m_EyeW = 0, m_EyeH = 0;
};

// Copies the light texture to the target with bilinear filtering, so the texture may differ from
// the target in size. Alpha is passed on untouched, and the pass's blend mode does the actual
// mixing.
class BlendProgram final : public Engine::FragmentProgram {
public:
    explicit BlendProgram(const Engine::ShaderContext& c) : m_Light(c, Id("_VolumetricLightTexture")) {}
    bool Shade(const Engine::FragmentInput& in, Color& out) const override {
        out = m_Light.Bilinear(in.uv);
        return true;
    }
    void ShadeRow(const Engine::FragmentRow& row, Color* out, bool* keep) const override {
        for (int32_t x = row.x0; x < row.x1; ++x) {
            const auto i = static_cast<size_t>(x - row.x0);
            out[i] = m_Light.Bilinear(RowUv(row, x));
            keep[i] = true;
        }
    }

private:
    TextureReader m_Light;
};

// Shared state of the four passes. Depth test, depth write and culling are off so the full-screen
// geometry covers each pixel whatever is in the depth buffer and leaves that buffer unchanged.
Engine::ShaderPass FullScreen(const char* name, Engine::FragmentSetup setup, Engine::BlendMode blend) {
    Engine::ShaderPass p;
    p.name = name;
    p.setup = std::move(setup);
    p.blend = blend;
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    p.keywords = {"_DENSITY_EXPONENTIAL_HEIGHT", "_RANDOM_DENSITY", "_ENABLE_FLOW", "_ENERGY_CONSERVATIVE_INTEGRATION",
                  "_IS_SUBTRACT_LIGHT"};
    return p;
}

std::unique_ptr<Engine::FragmentProgram> MakeMarch(const Engine::ShaderContext& c) {
    return std::make_unique<MarchProgram>(c);
}
std::unique_ptr<Engine::FragmentProgram> MakeBlurHorizontal(const Engine::ShaderContext& c) {
    static const int32_t source = Id("_VolumetricLightTexture");
    return std::make_unique<BilateralProgram>(c, source, true);
}
std::unique_ptr<Engine::FragmentProgram> MakeBlurVertical(const Engine::ShaderContext& c) {
    static const int32_t source = Id("_VolumetricLightPongTexture");
    return std::make_unique<BilateralProgram>(c, source, false);
}
std::unique_ptr<Engine::FragmentProgram> MakeBlend(const Engine::ShaderContext& c) {
    return std::make_unique<BlendProgram>(c);
}

}  // namespace

// Henyey-Greenstein phase function: the share of light scattered per unit solid angle at the given
// cosine. A g of 0 scatters evenly at 0.0796, while 0.8 gives about 3.58 along the light direction
// and 0.005 against it. The floor on denom avoids dividing by zero where g and the cosine both
// reach 1.
float VolumetricLightShader::HenyeyGreenstein(float cosTheta, float g) {
    const float g2 = g * g;
    const float denom = std::max(1e-6f, 1 + g2 - 2 * g * cosTheta);
    return (1 - g2) / (4 * kPi * denom * std::sqrt(denom));
}

// Looks the shader up by name first and registers it when that finds nothing, so later calls share
// one shader. The list order fixes the positions of the passes: march 0, blend 1, horizontal blur
// 2, vertical blur 3. Code that picks passes by index depends on it.
Engine::Ref<Engine::Shader> VolumetricLightShader::Get() {
    if (Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kShaderName)) return s;
    // March and blend add onto the target through premultiplied blending, whereas the blurs
    // replace it, since their output is already a complete normalised colour.
    return Engine::Shader::Register(
        kShaderName, {FullScreen("VolumetricLight", MakeMarch, Engine::BlendMode::Premultiplied),
                      FullScreen("VolumetricLightBlend", MakeBlend, Engine::BlendMode::Premultiplied),
                      FullScreen("VolumetricLightBilateralBlurHorizontal", MakeBlurHorizontal, Engine::BlendMode::Off),
                      FullScreen("VolumetricLightBilateralBlurVertical", MakeBlurVertical, Engine::BlendMode::Off)});
}

// Makes a new material on each call, so callers can set properties without affecting one another;
// just the shader behind it is shared.
Engine::Ref<Engine::Material> VolumetricLightShader::CreateMaterial() {
    auto m = Engine::MakeObject<Engine::Material>(Get());
    m->SetName("VolumetricLight");
    return m;
}

}  // namespace Travok::Zell::Runtime
