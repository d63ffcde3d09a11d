#include "render/features/volumes/VolumeEffectShaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/device/PropertyId.h"
#include "render/features/volumes/FrustumRays.h"
#include "render/features/volumes/PPAtmoScat.h"

namespace DWEX::Rendering::Zell {

namespace {

using Engine::Vector3;

int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }

const Engine::SamplerState kPoint{Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp};
const Engine::SamplerState kLinear{Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Clamp};

struct Inverse {
    Engine::Matrix4x4 view, projection, inverse, viewProjection;
    Vector3 camera;
    bool valid = false;
};

const Inverse& InverseFor(const Engine::ShaderContext& c) {
    thread_local Inverse cache;
    if (!cache.valid || !(cache.view == c.view) || !(cache.projection == c.projection)) {
        cache.view = c.view;
        cache.projection = c.projection;
        cache.viewProjection = c.projection * c.view;
        cache.inverse = cache.viewProjection.Inverse();
        const Engine::Matrix4x4 toWorld = c.view.Inverse();
        cache.camera = {toWorld.At(0, 3), toWorld.At(1, 3), toWorld.At(2, 3)};
        cache.valid = true;
    }
    return cache;
}

// The matrix product with the engine's arithmetic, kept here so the per-pixel loops inline it.
inline Engine::Vector4 Mul(const Engine::Matrix4x4& a, Engine::Vector4 v) {
    return {a.At(0, 0) * v.x + a.At(0, 1) * v.y + a.At(0, 2) * v.z + a.At(0, 3) * v.w,
            a.At(1, 0) * v.x + a.At(1, 1) * v.y + a.At(1, 2) * v.z + a.At(1, 3) * v.w,
            a.At(2, 0) * v.x + a.At(2, 1) * v.y + a.At(2, 2) * v.z + a.At(2, 3) * v.w,
            a.At(3, 0) * v.x + a.At(3, 1) * v.y + a.At(3, 2) * v.z + a.At(3, 3) * v.w};
}
inline Vector3 MulPoint(const Engine::Matrix4x4& a, Vector3 p) {
    const Engine::Vector4 r = Mul(a, Engine::Vector4(p.x, p.y, p.z, 1.0f));
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 WorldAt(const Inverse& m, Engine::Vector2 uv, float depth) {
    return MulPoint(m.inverse, {uv.x * 2 - 1, uv.y * 2 - 1, depth});
}

bool AtmoFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t mainTex = Id("_MainTex"), depthTex = Id("_CameraDepthTexture"), rays = Id("_AtmoFrustumRay"),
                         color = Id("_ScatterColor"), density = Id("_ScatterDensity"),
                         falloff = Id("_ScatterHeightFalloff");
    const Engine::Color src = c.Sample(mainTex, f.uv, kPoint);
    const float z = c.Sample(depthTex, f.uv, kPoint).r;
    if (c.TextureSize(depthTex).x == 0 || z >= 0.999999f) {
        out = src;
        return true;
    }
    const Inverse& m = InverseFor(c);
    const Vector3 p = WorldAt(m, f.uv, z);
    // The frustum ray's direction; its length to the point from the depth.
    const Vector3 ray = FrustumRays::At(c.GetMatrix(rays), f.uv);
    const Vector3 offset = p - m.camera;
    const float rayLength = ray.Magnitude();
    const float d = rayLength > 0 ? std::fabs(Vector3::Dot(offset, ray)) / rayLength : offset.Magnitude();
    const float tau = VolumeEffectShaders::OpticalDepth(c.GetFloat(density, 0.002f), c.GetFloat(falloff, 0.01f),
                                                        m.camera.y, p.y, d);
    const float t = std::exp(-tau);
    const Engine::Color s = c.GetColor(color, {0.6f, 0.7f, 0.8f, 1});
    out = {src.r * t + s.r * (1 - t), src.g * t + s.g * (1 - t), src.b * t + s.b * (1 - t), src.a};
    return true;
}

Vector3 Spiral(int32_t i, int32_t n) {
    // Fibonacci points on the unit hemisphere around +z.
    const float golden = 2.39996323f;
    const float zc = 1 - (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float r = std::sqrt(std::max(0.0f, 1 - zc * zc));
    const float a = golden * static_cast<float>(i);
    return {r * std::cos(a), r * std::sin(a), zc};
}

// The kernel's directions and their lengths depend only on the count, radius and area power, which stay the
// same for a whole draw: built once per thread and setting, not per pixel.
struct SpiralKernel {
    static constexpr int32_t kMax = 32;
    int32_t count = 0;
    float radius = 0, area = 0;
    Vector3 offsets[kMax];  // direction times length, in the tangent frame

    static const SpiralKernel& For(int32_t count, float radius, float area) {
        thread_local SpiralKernel k;
        // Compared bitwise-equal so a NaN setting cannot force a rebuild every pixel.
        if (k.count != count || !SameBits(k.radius, radius) || !SameBits(k.area, area)) {
            k.count = count;
            k.radius = radius;
            k.area = area;
            for (int32_t i = 0; i < count; ++i) {
                const float scale = radius * std::pow((static_cast<float>(i) + 1) / static_cast<float>(count), area);
                const Vector3 h = Spiral(i, count);
                k.offsets[i] = {h.x * scale, h.y * scale, h.z * scale};
            }
        }
        return k;
    }
    static bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

bool OcclusionFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t depthTex = Id("_CameraDepthTexture"), intensity = Id("_Intensity"), contrast = Id("_Contrast"),
                         samples = Id("_SampleCount"), radius = Id("_Radius"), area = Id("_Area"),
                         range = Id("_RangeStrength"), bias = Id("_DepthBiasValue");
    const Engine::Vector2Int size = c.TextureSize(depthTex);
    const float z = c.Sample(depthTex, f.uv, kPoint).r;
    if (size.x == 0 || z >= 0.999999f) {
        out = {1, 1, 1, 1};
        return true;
    }
    const Inverse& m = InverseFor(c);
    const Engine::Vector2 texel(1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y));
    const Vector3 p = WorldAt(m, f.uv, z);
    // The normal from the nearer neighbour on each axis, so edges do not bend it.
    const auto pointAt = [&](float du, float dv) {
        const Engine::Vector2 uv(f.uv.x + du, f.uv.y + dv);
        return WorldAt(m, uv, c.Sample(depthTex, uv, kPoint).r);
    };
    const Vector3 px1 = pointAt(texel.x, 0), px0 = pointAt(-texel.x, 0);
    const Vector3 py1 = pointAt(0, texel.y), py0 = pointAt(0, -texel.y);
    const Vector3 dx = (px1 - p).SqrMagnitude() < (p - px0).SqrMagnitude() ? px1 - p : p - px0;
    const Vector3 dy = (py1 - p).SqrMagnitude() < (p - py0).SqrMagnitude() ? py1 - p : p - py0;
    Vector3 n = Vector3::Cross(dx, dy).Normalized();
    if (Vector3::Dot(n, m.camera - p) < 0) n = n * -1.0f;
    const Vector3 helper = std::fabs(n.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 t = Vector3::Cross(helper, n).Normalized(), b = Vector3::Cross(n, t);
    const int32_t count = std::clamp(c.GetInt(samples, 16), 1, 32);
    const float rad = c.GetFloat(radius, 1), areaPower = c.GetFloat(area, 1), rangeStrength = c.GetFloat(range, 0.5f),
                depthBias = c.GetFloat(bias, 0.02f);
    const SpiralKernel& kernel = SpiralKernel::For(count, rad, areaPower);
    float occluded = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 h = kernel.offsets[i];
        const Vector3 s = p + (t * h.x + b * h.y + n * h.z);
        const Engine::Vector4 clip = Mul(m.viewProjection, Engine::Vector4(s.x, s.y, s.z, 1));
        if (!(clip.w > 0)) continue;
        const Engine::Vector2 uv(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f);
        if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) continue;
        const float stored = c.Sample(depthTex, uv, kPoint).r;
        const Vector3 q = WorldAt(m, uv, stored);
        // Distances along the view ray: the buffer's point in front of the sample occludes it.
        const float sampleDistance = (s - m.camera).Magnitude(), storedDistance = (q - m.camera).Magnitude();
        if (storedDistance + depthBias < sampleDistance) {
            const float gap = (p - q).Magnitude();
            const float check = gap > 0 ? std::clamp(rad / gap, 0.0f, 1.0f) : 1.0f;
            occluded += 1 - rangeStrength * (1 - check);
        }
    }
    float ao = 1 - c.GetFloat(intensity, 1) * occluded / static_cast<float>(count);
    ao = std::clamp((ao - 0.5f) * c.GetFloat(contrast, 1) + 0.5f, 0.0f, 1.0f);
    out = {ao, ao, ao, 1};
    return true;
}

bool BlurFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t mainTex = Id("_MainTex"), amount = Id("_BlurAmount");
    const Engine::Vector2Int size = c.TextureSize(mainTex);
    const float a = c.GetFloat(amount, 1);
    const float dx = size.x > 0 ? a / static_cast<float>(size.x) : 0, dy = size.y > 0 ? a / static_cast<float>(size.y) : 0;
    static constexpr float kW[3] = {1, 2, 1};
    float sum = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            sum += c.Sample(mainTex, {f.uv.x + i * dx, f.uv.y + j * dy}, kLinear).r * kW[i + 1] * kW[j + 1] / 16;
    out = {sum, sum, sum, 1};
    return true;
}

bool CompositeFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t mainTex = Id("_MainTex"), blurTex = Id("_BlurTex"), aoCol = Id("_AoCol");
    const Engine::Color src = c.Sample(mainTex, f.uv, kPoint);
    const float ao = c.TextureSize(blurTex).x > 0 ? c.Sample(blurTex, f.uv, kLinear).r : 1.0f;
    const Engine::Color k = c.GetColor(aoCol, {0, 0, 0, 1});
    out = {src.r * ao + k.r * (1 - ao), src.g * ao + k.g * (1 - ao), src.b * ao + k.b * (1 - ao), src.a};
    return true;
}

Engine::ShaderPass FullScreen(const char* name, Engine::FragmentFunction fn) {
    Engine::ShaderPass p;
    p.name = name;
    p.fragment = std::move(fn);
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    return p;
}

}  // namespace

float VolumeEffectShaders::OpticalDepth(float density, float falloff, float cy, float py, float d) {
    const float dy = py - cy;
    if (std::fabs(falloff * dy) < 1e-4f) return density * d * std::exp(-falloff * cy);
    return density * d * (std::exp(-falloff * cy) - std::exp(-falloff * py)) / (falloff * dy);
}

Engine::Ref<Engine::Material> VolumeEffectShaders::CreateAtmoScatMaterial() {
    Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kAtmoScatName);
    if (!s) s = Engine::Shader::Register(kAtmoScatName, {FullScreen("AtmoScat", AtmoFragment)});
    auto m = Engine::MakeObject<Engine::Material>(s);
    m->SetName("AtmoScat");
    return m;
}

Engine::Ref<Engine::Material> VolumeEffectShaders::CreateSSAOMaterial() {
    Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kSSAOName);
    if (!s)
        s = Engine::Shader::Register(kSSAOName, {FullScreen("Occlusion", OcclusionFragment),
                                                 FullScreen("Blur", BlurFragment),
                                                 FullScreen("Composite", CompositeFragment)});
    auto m = Engine::MakeObject<Engine::Material>(s);
    m->SetName("SSAO");
    return m;
}

void RegisterZellVolumeComponents() {
    static const bool once = [] {
        Engine::VolumeComponentRegistry::Register<PPAtmoScat>("PPAtmoScat", "Post-processing/Zell/AtmoScat");
        Engine::VolumeComponentRegistry::Register<SSAO>("SSAO", "Post-processing/Zell/SSAO");
        return true;
    }();
    (void)once;
}

}  // namespace DWEX::Rendering::Zell
