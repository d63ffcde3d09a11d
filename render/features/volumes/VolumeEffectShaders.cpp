/*
 * Shades full-screen passes in C++ code: a height fog, and an ambient occlusion made of occlusion,
 * blur and composite passes. The material creators register shaders whose setup functions build
 * one program per draw. A program's constructor reads textures, matrices and parameters from the
 * context once, and Shade or ShadeRow then computes pixels from those members. TextureReader and
 * Inverse supply texel reads and world positions. Fog, blur and composite run pixel by pixel
 * through PixelProgram, while the occlusion works on four pixels at once.
 */
#include "render/features/volumes/VolumeEffectShaders.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "engine/render/device/FloatLanes.h"
#include "engine/render/device/PropertyId.h"
#include "render/features/volumes/FrustumRays.h"
#include "render/features/volumes/PPAtmoScat.h"

namespace DWEX::Rendering::Zell {

namespace {

using Engine::Vector3;

int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }

// Depth is read with point sampling because a blend across an edge would give a position on
// neither surface. Linear sampling serves the blur and the enlarging of its result.
const Engine::SamplerState kPoint{Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp};
const Engine::SamplerState kLinear{Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Clamp};

using namespace Engine::Lanes;

// Row r of a matrix times (x, y, z, 1), summed in the engine's order.
inline F4 Row(const Engine::Matrix4x4& m, int32_t r, F4 x, F4 y, F4 z) {
    // Float addition depends on its order, so regrouping these terms could make the lanes differ
    // from the scalar product in the last bits.
    return Splat(m.At(r, 0)) * x + Splat(m.At(r, 1)) * y + Splat(m.At(r, 2)) * z + Splat(m.At(r, 3));
}

// The camera of one draw.
struct Inverse {
    Engine::Matrix4x4 inverse, viewProjection;
    Vector3 camera;

    explicit Inverse(const Engine::ShaderContext& c)
        : inverse((c.projection * c.view).Inverse()), viewProjection(c.projection * c.view) {
        // The translation column of the inverse view matrix is the camera's world position.
        const Engine::Matrix4x4 toWorld = c.view.Inverse();
        camera = {toWorld.At(0, 3), toWorld.At(1, 3), toWorld.At(2, 3)};
    }
    // The engine's matrix product written out so the per-pixel loops inline it.
    Vector3 WorldAt(Engine::Vector2 uv, float depth) const {
        const Engine::Matrix4x4& a = inverse;
        // Maps uv from 0..1 to clip -1..1, so 0.25 becomes -0.5. Depth enters unscaled, with 1 at
        // the far plane.
        const float x = uv.x * 2 - 1, y = uv.y * 2 - 1;
        const float rx = a.At(0, 0) * x + a.At(0, 1) * y + a.At(0, 2) * depth + a.At(0, 3);
        const float ry = a.At(1, 0) * x + a.At(1, 1) * y + a.At(1, 2) * depth + a.At(1, 3);
        const float rz = a.At(2, 0) * x + a.At(2, 1) * y + a.At(2, 2) * depth + a.At(2, 3);
        const float rw = a.At(3, 0) * x + a.At(3, 1) * y + a.At(3, 2) * depth + a.At(3, 3);
        if (rw == 0.0f) return {rx, ry, rz};
        return {rx / rw, ry / rw, rz / rw};
    }
    // WorldAt of four positions, lane by lane the same arithmetic.
    void WorldAt4(F4 u, F4 v, F4 depth, F4& x, F4& y, F4& z) const {
        const F4 nx = u * Splat(2) - Splat(1), ny = v * Splat(2) - Splat(1);
        F4 w = Row(inverse, 3, nx, ny, depth);
        // A zero w becomes 1, so the division leaves that lane unchanged, just as WorldAt skips
        // it. The other lanes keep their own w.
        w = Select(w == Splat(0), Splat(1), w);
        x = Row(inverse, 0, nx, ny, depth) / w;
        y = Row(inverse, 1, nx, ny, depth) / w;
        z = Row(inverse, 2, nx, ny, depth) / w;
    }
};

Vector3 Spiral(int32_t i, int32_t n) {
    // Fibonacci points on the unit hemisphere around +z.
    const float golden = 2.39996323f;
    // Heights sit in the middle of n equal slices, so none reaches 0 or 1: with n = 16 the first
    // is 0.96875 and the last 0.03125. No sample therefore lies in the surface plane.
    const float zc = 1 - (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float r = std::sqrt(std::max(0.0f, 1 - zc * zc));
    const float a = golden * static_cast<float>(i);
    return {r * std::cos(a), r * std::sin(a), zc};
}

// A texture of the draw read as the sampler reads it, clamped: point taps inside the stored image straight from
// its texels, elsewhere through the sampler.
struct TextureReader {
    // Plain pointers into an image the reader does not own, so a program must not outlive the
    // textures of its draw.
    const Engine::PixelImage* image = nullptr;
    const float* texels = nullptr;
    int32_t width = 0;
    float fw = 0, fh = 0;
    Engine::Vector2Int size;

    TextureReader(const Engine::ShaderContext& c, int32_t id) {
        const Engine::TextureView v = c.View(id);
        size = v.size;
        image = v.image;
        // Without an image, texels stays null and the extents stay 0. The direct reads are then
        // skipped and every tap returns 0, though size may still be set.
        if (!image) return;
        texels = image->Texels();
        width = image->Width();
        fw = static_cast<float>(image->Width());
        fh = static_cast<float>(image->Height());
    }
    // Goes by the view's size and not by the image pointer, so a bound texture can still lack
    // readable texels.
    bool Bound() const { return size.x > 0; }
    // Four floats per texel, row after row: with a width of 64, texel (3, 2) starts at (2 * 64 +
    // 3) * 4 = 524.
    const float* Texel(int32_t x, int32_t y) const { return texels + (static_cast<size_t>(y) * width + x) * 4; }
    ENGINE_ALWAYS_INLINE float PointR(Engine::Vector2 uv) const {
        const float fx = uv.x * fw, fy = uv.y * fh;
        // The bounds are tested before the cast, so truncation equals rounding down and the index
        // stays inside. A uv of exactly 1 gives fx == fw and goes to the sampler, which clamps it.
        if (texels && fx >= 0 && fy >= 0 && fx < fw && fy < fh) {
            return *Texel(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
        }
        return image ? image->Sample(uv, 0, kPoint).r : 0.0f;
    }
    ENGINE_ALWAYS_INLINE Engine::Color Point(Engine::Vector2 uv) const {
        const float fx = uv.x * fw, fy = uv.y * fh;
        if (texels && fx >= 0 && fy >= 0 && fx < fw && fy < fh) {
            const float* t = Texel(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
            return {t[0], t[1], t[2], t[3]};
        }
        return image ? image->Sample(uv, 0, kPoint) : Engine::Color(0, 0, 0, 0);
    }
    // The red channel alone of a bilinear sample, the sampler's arithmetic.
    ENGINE_ALWAYS_INLINE float BilinearR(Engine::Vector2 uv) const {
        // The half-texel shift puts whole numbers at texel centres: with a width of 4, uv 0.5
        // gives px = 1.5, an even mix of texels 1 and 2.
        const float px = uv.x * fw - 0.5f, py = uv.y * fh - 0.5f;
        // The limit is one less than the extent because the texel to the right and the row below
        // are read too. Border positions go to the clamping sampler.
        if (texels && px >= 0 && py >= 0 && px < fw - 1 && py < fh - 1) {
            const int32_t x0 = static_cast<int32_t>(px), y0 = static_cast<int32_t>(py);
            const float tx = px - static_cast<float>(x0), ty = py - static_cast<float>(y0);
            const float* r0 = Texel(x0, y0);
            const float* r1 = r0 + static_cast<size_t>(width) * 4;
            const float a = r0[0] + (r0[4] - r0[0]) * tx, b = r1[0] + (r1[4] - r1[0]) * tx;
            return a + (b - a) * ty;
        }
        return image ? image->Sample(uv, 0, kLinear).r : 0.0f;
    }
};

// Full-screen pixels of a row as the rasteriser centres them.
inline Engine::Vector2 RowUv(const Engine::FragmentRow& row, int32_t x) {
    return {(static_cast<float>(x - row.originX) + 0.5f) / row.width, row.v};
}

// A program whose rows are its pixels one by one, inlined.
template <class Program>
class PixelProgram : public Engine::FragmentProgram {
public:
    bool Shade(const Engine::FragmentInput& in, Engine::Color& out) const final {
        // The cast reaches the derived class's At without a virtual call, so it can be inlined in
        // the row loop. A derived program has to pass itself as Program and offer a const At.
        out = static_cast<const Program*>(this)->At(in.uv);
        return true;
    }
    void ShadeRow(const Engine::FragmentRow& row, Engine::Color* out, bool* keep) const final {
        for (int32_t x = row.x0; x < row.x1; ++x) {
            // out and keep are indexed from the start of the span, not from the left edge of the
            // target.
            const auto i = static_cast<size_t>(x - row.x0);
            out[i] = static_cast<const Program*>(this)->At(RowUv(row, x));
            keep[i] = true;
        }
    }
};

// Height fog over the colour along the view rays.
class AtmoProgram final : public PixelProgram<AtmoProgram> {
public:
    explicit AtmoProgram(const Engine::ShaderContext& c)
        : m_Source(c, Id("_MainTex")), m_Depth(c, Id("_CameraDepthTexture")), m_View(c) {
        // The statics look each property name up once, not on every draw.
        static const int32_t rays = Id("_AtmoFrustumRay"), color = Id("_ScatterColor"), density = Id("_ScatterDensity"),
                             falloff = Id("_ScatterHeightFalloff");
        m_Rays = c.GetMatrix(rays);
        m_Density = c.GetFloat(density, 0.002f);
        m_Falloff = c.GetFloat(falloff, 0.01f);
        m_Color = c.GetColor(color, {0.6f, 0.7f, 0.8f, 1});
    }
    ENGINE_ALWAYS_INLINE Engine::Color At(Engine::Vector2 uv) const {
        const Engine::Color src = m_Source.Point(uv);
        const float z = m_Depth.PointR(uv);
        // Far-plane pixels have no surface to measure to, and without a depth texture there is no
        // distance, so both keep the source colour.
        if (!m_Depth.Bound() || z >= 0.999999f) return src;
        const Vector3 p = m_View.WorldAt(uv, z);
        // The frustum ray's direction; its length to the point from the depth.
        const Vector3 ray = FrustumRays::At(m_Rays, uv);
        const Vector3 offset = p - m_View.camera;
        const float rayLength = ray.Magnitude();
        // Projects the offset onto the ray: an offset of (0, 0, 5) and a ray of (0, 0, 200) give
        // 1000 / 200 = 5. A zero ray, as from an empty matrix, falls back to the straight
        // distance.
        const float d = rayLength > 0 ? std::fabs(Vector3::Dot(offset, ray)) / rayLength : offset.Magnitude();
        const float tau = VolumeEffectShaders::OpticalDepth(m_Density, m_Falloff, m_View.camera.y, p.y, d);
        // t is the share of the source that gets through; the rest is fog colour. With no optical
        // depth t is 1 and the source is unchanged. Alpha is kept.
        const float t = std::exp(-tau);
        const Engine::Color& s = m_Color;
        return {src.r * t + s.r * (1 - t), src.g * t + s.g * (1 - t), src.b * t + s.b * (1 - t), src.a};
    }

private:
    TextureReader m_Source, m_Depth;
    Inverse m_View;
    Engine::Matrix4x4 m_Rays;
    float m_Density = 0.002f, m_Falloff = 0.01f;
    Engine::Color m_Color;
};

// The occlusion with the draw's values, its camera and its sample kernel worked out once.
class OcclusionProgram final : public Engine::FragmentProgram {
public:
    static constexpr int32_t kMaxSamples = 32;

    explicit OcclusionProgram(const Engine::ShaderContext& c)
        : m_Depth(c, Id("_CameraDepthTexture")), m_View(c), m_Camera(m_View.camera) {
        static const int32_t intensity = Id("_Intensity"), contrast = Id("_Contrast"), samples = Id("_SampleCount"),
                             radius = Id("_Radius"), area = Id("_Area"), range = Id("_RangeStrength"),
                             bias = Id("_DepthBiasValue");
        m_Texel = m_Depth.Bound() ? Engine::Vector2(1.0f / static_cast<float>(m_Depth.size.x),
                                                    1.0f / static_cast<float>(m_Depth.size.y))
                                  : Engine::Vector2(0, 0);
        // The clamp protects both ends: 1 keeps the divisions by the count valid, and kMaxSamples
        // keeps the loop below inside the offset arrays.
        m_Count = std::clamp(c.GetInt(samples, 16), 1, kMaxSamples);
        m_Radius = c.GetFloat(radius, 1);
        const float areaPower = c.GetFloat(area, 1);
        m_RangeStrength = c.GetFloat(range, 0.5f);
        m_DepthBias = c.GetFloat(bias, 0.02f);
        m_Intensity = c.GetFloat(intensity, 1);
        m_Contrast = c.GetFloat(contrast, 1);
        // Sample lengths grow to the full radius at the last index. With 16 samples, index 7 lies
        // at half the radius for an area of 1 and at a quarter for 2, so a larger area crowds
        // samples near the surface.
        for (int32_t i = 0; i < m_Count; ++i) {
            const float scale =
                m_Radius * std::pow((static_cast<float>(i) + 1) / static_cast<float>(m_Count), areaPower);
            const Vector3 h = Spiral(i, m_Count);
            m_OffsetX[i] = h.x * scale;
            m_OffsetY[i] = h.y * scale;
            m_OffsetZ[i] = h.z * scale;
        }
    }

    bool Shade(const Engine::FragmentInput& in, Engine::Color& out) const override {
        const float ao = Occlusion(Splat(in.uv.x), in.uv.y, 1)[0];
        out = {ao, ao, ao, 1};
        return true;
    }
    void ShadeRow(const Engine::FragmentRow& row, Engine::Color* out, bool* keep) const override {
        for (int32_t x = row.x0; x < row.x1; x += 4) {
            const int32_t lanes = std::min(4, row.x1 - x);
            F4 u;
            // Lanes past the end repeat the last real pixel, so they hold a valid u. A row of 13
            // runs as 4, 4, 4 and 1, and only the real lanes are written out.
            for (int32_t k = 0; k < 4; ++k)
                u[k] = RowUv(row, x + std::min(k, lanes - 1)).x;
            const F4 ao = Occlusion(u, row.v, lanes);
            for (int32_t k = 0; k < lanes; ++k) {
                const auto i = static_cast<size_t>(x - row.x0 + k);
                out[i] = {ao[k], ao[k], ao[k], 1};
                keep[i] = true;
            }
        }
    }

private:
    // Three coordinates of four points.
    struct P4 {
        F4 x, y, z;
        P4 operator-(const P4& o) const { return {x - o.x, y - o.y, z - o.z}; }
        F4 SqrMagnitude() const { return x * x + y * y + z * z; }
        static P4 Cross(const P4& a, const P4& b) {
            return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        }
        // Vector3::Normalized lane by lane: zero below the engine's epsilon.
        P4 Normalized() const {
            const F4 m = Sqrt(SqrMagnitude());
            const I4 keep = m > Splat(Engine::kVectorEpsilon);
            // Both sides of a Select are computed, so a zero length may divide to infinity or NaN
            // there; the mask replaces that lane with 0.
            return {Select(keep, x / m, Splat(0)), Select(keep, y / m, Splat(0)), Select(keep, z / m, Splat(0))};
        }
        static P4 Pick(I4 mask, const P4& a, const P4& b) {
            return {Select(mask, a.x, b.x), Select(mask, a.y, b.y), Select(mask, a.z, b.z)};
        }
    };
    P4 WorldAt(F4 u, F4 v, F4 depth) const {
        P4 p;
        m_View.WorldAt4(u, v, depth, p.x, p.y, p.z);
        return p;
    }
    // Point reads of four positions: the texel addresses worked out four at a time, the taps outside the stored
    // image through the sampler; lanes off the mask read 0.
    ENGINE_ALWAYS_INLINE F4 DepthAt(F4 u, F4 v, I4 mask = I4{-1, -1, -1, -1}) const {
        F4 out = Splat(0);
        if (!m_Depth.texels) {
            for (int32_t k = 0; k < 4; ++k)
                if (mask[k]) out[k] = m_Depth.PointR({u[k], v[k]});
            return out;
        }
        const F4 fx = u * Splat(m_Depth.fw), fy = v * Splat(m_Depth.fh);
        const I4 inside = (fx >= Splat(0)) & (fy >= Splat(0)) & (fx < Splat(m_Depth.fw)) & (fy < Splat(m_Depth.fh));
        // Outside lanes are set to 0 before the conversion, since converting a float beyond the
        // integer range is undefined. Their index goes unused below.
        const I4 ix = __builtin_convertvector(Select(inside, fx, Splat(0)), I4);
        const I4 iy = __builtin_convertvector(Select(inside, fy, Splat(0)), I4);
        const I4 index = (iy * I4{m_Depth.width, m_Depth.width, m_Depth.width, m_Depth.width} + ix) * 4;
        for (int32_t k = 0; k < 4; ++k) {
            if (!mask[k]) continue;
            out[k] = inside[k] ? m_Depth.texels[index[k]] : m_Depth.PointR({u[k], v[k]});
        }
        return out;
    }

    // The occlusion of four pixels of a row, lane by lane the arithmetic of one pixel.
    F4 Occlusion(F4 u, float v, int32_t lanes) const {
        const F4 vv = Splat(v);
        const F4 z = DepthAt(u, vv);
        const I4 sky = z >= Splat(0.999999f);
        bool any = false;
        for (int32_t k = 0; k < lanes; ++k)
            any = any || !sky[k];
        // Leaves early when all requested lanes are sky. Groups that mix sky and surface go on,
        // and their sky lanes are set to 1 at the end.
        if (!m_Depth.Bound() || !any) return Splat(1);
        const P4 p = WorldAt(u, vv, z);
        // The normal from the nearer neighbour on each axis, so edges do not bend it.
        const F4 ux1 = u + Splat(m_Texel.x), ux0 = u + Splat(-m_Texel.x);
        const F4 vy1 = vv + Splat(m_Texel.y), vy0 = vv + Splat(-m_Texel.y);
        const P4 px1 = WorldAt(ux1, vv, DepthAt(ux1, vv)), px0 = WorldAt(ux0, vv, DepthAt(ux0, vv));
        const P4 py1 = WorldAt(u, vy1, DepthAt(u, vy1)), py0 = WorldAt(u, vy0, DepthAt(u, vy0));
        // Both candidates point towards increasing u, one from p to its right neighbour and the
        // other from the left neighbour to p. Either choice therefore keeps the orientation of the
        // cross product.
        const P4 dx = P4::Pick((px1 - p).SqrMagnitude() < (p - px0).SqrMagnitude(), px1 - p, p - px0);
        const P4 dy = P4::Pick((py1 - p).SqrMagnitude() < (p - py0).SqrMagnitude(), py1 - p, p - py0);
        P4 n = P4::Cross(dx, dy).Normalized();
        const Vector3 c = m_Camera;
        const F4 facing = n.x * (Splat(c.x) - p.x) + n.y * (Splat(c.y) - p.y) + n.z * (Splat(c.z) - p.z);
        // Turns the normal towards the camera, so the sample hemisphere opens into the visible
        // space and not into the surface.
        n = P4::Pick(facing < Splat(0), P4{n.x * Splat(-1), n.y * Splat(-1), n.z * Splat(-1)}, n);
        // The helper axis must not be parallel to the normal, or the cross product vanishes. A
        // floor's normal (0, 1, 0) takes x as helper; flatter normals take y.
        const I4 upright = Abs(n.y) < Splat(0.99f);
        const P4 helper{Select(upright, Splat(0), Splat(1)), Select(upright, Splat(1), Splat(0)), Splat(0)};
        const P4 t = P4::Cross(helper, n).Normalized(), b = P4::Cross(n, t);
        const Engine::Matrix4x4& vp = m_View.viewProjection;
        I4 live = ~sky;
        for (int32_t k = lanes; k < 4; ++k)
            live[k] = 0;
        F4 occluded = Splat(0);
        for (int32_t i = 0; i < m_Count; ++i) {
            const F4 hx = Splat(m_OffsetX[i]), hy = Splat(m_OffsetY[i]), hz = Splat(m_OffsetZ[i]);
            const F4 sx = p.x + (t.x * hx + b.x * hy + n.x * hz);
            const F4 sy = p.y + (t.y * hx + b.y * hy + n.y * hz);
            const F4 sz = p.z + (t.z * hx + b.z * hy + n.z * hz);
            const F4 cw = Row(vp, 3, sx, sy, sz);
            const F4 su = Row(vp, 0, sx, sy, sz) / cw * Splat(0.5f) + Splat(0.5f);
            const F4 sv = Row(vp, 1, sx, sy, sz) / cw * Splat(0.5f) + Splat(0.5f);
            const I4 outside = (su < Splat(0)) | (su > Splat(1)) | (sv < Splat(0)) | (sv > Splat(1));
            // The division by cw above runs for every lane, even at or behind the camera plane.
            // This mask discards those results before they count.
            const I4 valid = live & (cw > Splat(0)) & ~outside;
            const F4 stored = DepthAt(su, sv, valid);
            // The stored point shares the sample's screen position and so its view ray, which
            // makes their distances from the camera comparable.
            const P4 q = WorldAt(su, sv, stored);
            // Distances along the view ray: the buffer's point in front of the sample occludes it.
            const F4 sampleDistance = Length(sx - Splat(c.x), sy - Splat(c.y), sz - Splat(c.z));
            const F4 storedDistance = Length(q.x - Splat(c.x), q.y - Splat(c.y), q.z - Splat(c.z));
            // The bias keeps a surface from occluding itself: with 0.02, a stored distance of 5.00
            // hides a sample at 5.10, but 5.09 does not.
            const I4 hit = valid & (storedDistance + Splat(m_DepthBias) < sampleDistance);
            if (!Any(hit)) continue;
            const F4 gap = Length(p.x - q.x, p.y - q.y, p.z - q.z);
            // Weakens hits from surfaces far from the pixel: radius 1 and gap 4 give a check of
            // 0.25, which at a range strength of 0.5 counts as 1 - 0.5 * 0.75 = 0.625. A zero gap
            // counts in full.
            const F4 ratio = Splat(m_Radius) / gap;
            const F4 clamped = Select(ratio < Splat(0), Splat(0), Select(Splat(1) < ratio, Splat(1), ratio));
            const F4 check = Select(gap > Splat(0), clamped, Splat(1));
            // Adding zero where nothing is hit leaves the sum as skipping the sample would.
            occluded += Select(hit, Splat(1) - Splat(m_RangeStrength) * (Splat(1) - check), Splat(0));
        }
        // Four full hits of 16 at intensity 1 give 0.75. Contrast then stretches around 0.5, so a
        // contrast of 2 lifts that to 1, and 0 would make every surface pixel 0.5.
        F4 ao = Splat(1) - Splat(m_Intensity) * occluded / Splat(static_cast<float>(m_Count));
        ao = (ao - Splat(0.5f)) * Splat(m_Contrast) + Splat(0.5f);
        ao = Select(ao < Splat(0), Splat(0), Select(Splat(1) < ao, Splat(1), ao));
        return Select(sky, Splat(1), ao);
    }

    TextureReader m_Depth;
    // Has to stay declared before m_Camera, which is initialised from it; members are built in
    // declaration order.
    Inverse m_View;
    Vector3 m_Camera;
    Engine::Vector2 m_Texel;
    int32_t m_Count = 16;
    float m_Radius = 1, m_RangeStrength = 0.5f, m_DepthBias = 0.02f, m_Intensity = 1, m_Contrast = 1;
    // Direction times length in the tangent frame, zero past the count.
    float m_OffsetX[kMaxSamples] = {}, m_OffsetY[kMaxSamples] = {}, m_OffsetZ[kMaxSamples] = {};
};

// The 3 x 3 tent, "_BlurAmount" texels of the source apart.
class BlurProgram final : public PixelProgram<BlurProgram> {
public:
    explicit BlurProgram(const Engine::ShaderContext& c) : m_Source(c, Id("_MainTex")) {
        static const int32_t amount = Id("_BlurAmount");
        const float a = c.GetFloat(amount, 1);
        const Engine::Vector2Int size = m_Source.size;
        m_Dx = size.x > 0 ? a / static_cast<float>(size.x) : 0;
        m_Dy = size.y > 0 ? a / static_cast<float>(size.y) : 0;
    }
    ENGINE_ALWAYS_INLINE Engine::Color At(Engine::Vector2 uv) const {
        // The products of these weights sum to 16: 4 for the centre, 2 for each side and 1 for
        // each corner. Dividing by 16 keeps an even area unchanged.
        static constexpr float kW[3] = {1, 2, 1};
        float sum = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                sum += m_Source.BilinearR({uv.x + i * m_Dx, uv.y + j * m_Dy}) * kW[i + 1] * kW[j + 1] / 16;
        return {sum, sum, sum, 1};
    }

private:
    TextureReader m_Source;
    float m_Dx = 0, m_Dy = 0;
};

// out = src ao + "_AoCol" (1 - ao), ao from the blurred occlusion.
class CompositeProgram final : public PixelProgram<CompositeProgram> {
public:
    explicit CompositeProgram(const Engine::ShaderContext& c) : m_Source(c, Id("_MainTex")), m_Blur(c, Id("_BlurTex")) {
        static const int32_t aoCol = Id("_AoCol");
        m_AoCol = c.GetColor(aoCol, {0, 0, 0, 1});
    }
    ENGINE_ALWAYS_INLINE Engine::Color At(Engine::Vector2 uv) const {
        const Engine::Color src = m_Source.Point(uv);
        // Read bilinearly because the blurred buffer may be smaller than the target. Without it ao
        // is 1 and the source colour passes through.
        const float ao = m_Blur.Bound() ? m_Blur.BilinearR(uv) : 1.0f;
        const Engine::Color& k = m_AoCol;
        return {src.r * ao + k.r * (1 - ao), src.g * ao + k.g * (1 - ao), src.b * ao + k.b * (1 - ao), src.a};
    }

private:
    TextureReader m_Source, m_Blur;
    Engine::Color m_AoCol;
};

template <class Program>
std::unique_ptr<Engine::FragmentProgram> Make(const Engine::ShaderContext& c) {
    return std::make_unique<Program>(c);
}

Engine::ShaderPass FullScreen(const char* name, Engine::FragmentSetup setup) {
    Engine::ShaderPass p;
    p.name = name;
    p.setup = std::move(setup);
    // The passes cover the whole target, so stored depth must neither reject their pixels nor be
    // overwritten.
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    return p;
}

}  // namespace

float VolumeEffectShaders::OpticalDepth(float density, float falloff, float cy, float py, float d) {
    const float dy = py - cy;
    // A level ray or a zero falloff would divide by nearly zero, so the density at camera height
    // is used along the whole length. For density 0.002 and falloff 0.01 from height 0, a length
    // of 200 gives 0.4 when level and about 0.253 when climbing to 100.
    if (std::fabs(falloff * dy) < 1e-4f) return density * d * std::exp(-falloff * cy);
    return density * d * (std::exp(-falloff * cy) - std::exp(-falloff * py)) / (falloff * dy);
}

Engine::Ref<Engine::Material> VolumeEffectShaders::CreateAtmoScatMaterial() {
    // The shader is registered once and found by name afterwards, while each call returns its own
    // material, so parameters set on one do not reach another.
    Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kAtmoScatName);
    if (!s) s = Engine::Shader::Register(kAtmoScatName, {FullScreen("AtmoScat", Make<AtmoProgram>)});
    auto m = Engine::MakeObject<Engine::Material>(s);
    m->SetName("AtmoScat");
    return m;
}

Engine::Ref<Engine::Material> VolumeEffectShaders::CreateSSAOMaterial() {
    Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kSSAOName);
    // The list order fixes the pass indices that the blits use: 0 occlusion, 1 blur, 2 composite.
    if (!s)
        s = Engine::Shader::Register(
            kSSAOName, {FullScreen("Occlusion", Make<OcclusionProgram>), FullScreen("Blur", Make<BlurProgram>),
                        FullScreen("Composite", Make<CompositeProgram>)});
    auto m = Engine::MakeObject<Engine::Material>(s);
    m->SetName("SSAO");
    return m;
}

void RegisterZellVolumeComponents() {
    // The initialiser of a local static runs once, even with concurrent callers, so repeated calls
    // do not register the components twice.
    static const bool once = [] {
        Engine::VolumeComponentRegistry::Register<PPAtmoScat>("PPAtmoScat", "Post-processing/Zell/AtmoScat");
        Engine::VolumeComponentRegistry::Register<SSAO>("SSAO", "Post-processing/Zell/SSAO");
        return true;
    }();
    (void)once;
}

}  // namespace DWEX::Rendering::Zell
