#include "render/features/volumetric/VolumetricLightShader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/PropertyId.h"

namespace Travok::Zell::Runtime {

namespace {

using Engine::Vector3;

int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
constexpr float kPi = 3.14159265358979f;
const Engine::SamplerState kPoint{Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp};
const Engine::SamplerState kLinear{Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Clamp};

struct Inverse {
    Engine::Matrix4x4 view, projection, inverse;
    Vector3 camera;
    float nearZ = 0, farZ = 1;
    bool valid = false;
};

const Inverse& InverseFor(const Engine::ShaderContext& c) {
    thread_local Inverse k;
    if (!k.valid || !(k.view == c.view) || !(k.projection == c.projection)) {
        k.view = c.view;
        k.projection = c.projection;
        k.inverse = (c.projection * c.view).Inverse();
        const Engine::Matrix4x4 toWorld = c.view.Inverse();
        k.camera = {toWorld.At(0, 3), toWorld.At(1, 3), toWorld.At(2, 3)};
        k.valid = true;
    }
    return k;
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

// The main light's shadow map as one draw sees it; empty (all lit) without one.
struct ShadowLookup {
    const Engine::PixelImage* map = nullptr;
    Engine::Matrix4x4 toShadow;

    explicit ShadowLookup(const Engine::ShaderContext& c) {
        static const int32_t keyword = Id("_SUPPORT_SHADOWMAP_FORMAT"), mapId = Id("_MainLightShadowmapTexture"),
                             matrixId = Id("_MainLightWorldToShadow");
        if (!c.IsKeywordEnabled(keyword)) return;
        const Engine::ShaderValue* mv = c.Find(matrixId);
        const Engine::ShaderValue* tv = c.Find(mapId);
        if (!mv || !tv || !tv->texture) return;
        map = Engine::ImageOf(tv->texture.Get());
        toShadow = mv->kind == Engine::ShaderValueKind::MatrixArray ? c.GetMatrixElement(matrixId, 0) : mv->matrix;
    }
    // The march's points lie on one ray, so their shadow coordinates are linear in the distance along it:
    // the matrix is applied twice per ray instead of once per step.
    struct Ray {
        Engine::Vector4 origin, direction;
    };
    Ray Along(Vector3 origin, Vector3 direction) const {
        if (!map) return {};
        return {toShadow * Engine::Vector4(origin.x, origin.y, origin.z, 1),
                toShadow * Engine::Vector4(direction.x, direction.y, direction.z, 0)};
    }
    float Visibility(const Ray& r, float t) const {
        if (!map) return 1;
        const Engine::Vector4 h(r.origin.x + r.direction.x * t, r.origin.y + r.direction.y * t,
                                r.origin.z + r.direction.z * t, r.origin.w + r.direction.w * t);
        const float k = h.w == 0.0f ? 1.0f : 1 / h.w;
        const Vector3 s(h.x * k, h.y * k, h.z * k);
        if (!(s.x >= 0 && s.x <= 1 && s.y >= 0 && s.y <= 1 && s.z >= 0 && s.z < 1)) return 1;
        return s.z > Stored(s.x, s.y) + 0.002f ? 0.0f : 1.0f;
    }
    // The point-sampled depth at a coordinate inside [0, 1]: the texel read straight from storage (the
    // edge at 1 clamps to the last texel, as the sampler does).
    float Stored(float u, float v) const {
        const float* texels = map->Texels();
        if (!texels) return map->Sample({u, v}, 0, kPoint).r;
        const int32_t w = map->Width(), h = map->Height();
        const int32_t x = std::min(static_cast<int32_t>(u * static_cast<float>(w)), w - 1);
        const int32_t y = std::min(static_cast<int32_t>(v * static_cast<float>(h)), h - 1);
        return texels[map->Index(x, y, 0)];
    }
};

bool MarchFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t depthTex = Id("_CameraDepthTexture"), dither = Id("_DitherTexture"),
                         maxLength = Id("_MaxRayLength"), samples = Id("_SampleCount"), g = Id("_MiePhaseFunctionG"),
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
    const Inverse& m = InverseFor(c);
    const float z = c.TextureSize(depthTex).x > 0 ? c.Sample(depthTex, f.uv, kPoint).r : 1.0f;
    const Vector3 far = WorldAt(m, f.uv, std::min(z, 1.0f));
    const Vector3 offset = far - m.camera;
    const float distance = offset.Magnitude();
    if (!(distance > 0)) {
        out = {0, 0, 0, 0};
        return true;
    }
    const Vector3 v = offset * (1 / distance);
    const float length = std::min(distance, std::max(0.0f, c.GetFloat(maxLength, 400)));
    const int32_t n = std::clamp(static_cast<int32_t>(c.GetFloat(samples, 64)), 1, 1024);
    const float ds = length / static_cast<float>(n);
    const float jitter = c.Load(dither, f.x & 7, f.y & 7).r * 255 / 256;
    const Engine::Vector4 l4 = c.GetVector(mainPos, {0, 1, 0, 0});
    const Vector3 l = Vector3(l4.x, l4.y, l4.z).Normalized();
    const Engine::Color e = c.GetColor(mainColor, {1, 1, 1, 1}), lc = c.GetColor(lightColor, {1, 1, 1, 1});
    const float phase = VolumetricLightShader::HenyeyGreenstein(Vector3::Dot(v, l), c.GetFloat(g, 0.8f));
    const float s = c.GetFloat(scale, 1) * phase;
    const Vector3 li(e.r * lc.r * s, e.g * lc.g * s, e.b * lc.b * s);
    const Engine::Color a = c.GetColor(albedo, {1, 1, 1, 1});
    const float sigma = c.GetFloat(extinction, 0.01f);
    const bool heightOn = c.IsKeywordEnabled(kHeight), randomOn = c.IsKeywordEnabled(kRandom),
               flowOn = c.IsKeywordEnabled(kFlow), energyOn = c.IsKeywordEnabled(kEnergy);
    const float hs = c.GetFloat(height), fd = c.GetFloat(depthFalloff);
    const Engine::Vector4 nd = c.GetVector(noiseData), nv = c.GetVector(noiseVelocity);
    const float nDist = c.GetFloat(noiseDistance, 100), time = Engine::Time::ScaledTime();
    const ShadowLookup shadow(c);
    const ShadowLookup::Ray shadowRay = shadow.Along(m.camera, v);
    // Flow settings are the draw's, not the sample's: read once per ray.
    float tiling = 1, flowK = 0;
    if (randomOn && flowOn) {
        tiling = c.GetFloat(flowTiling, 1);
        const float phaseT = time * c.GetFloat(flowSpeed, 1);
        flowK = (phaseT - std::floor(phaseT)) * c.GetFloat(flowStrength, 1);
    }
    const float nScale = nDist > 0 ? 1 / nDist : 0;
    const Vector3 albedoLight(a.r * li.x, a.g * li.y, a.b * li.z);
    float transmittance = 1, lastSt = std::numeric_limits<float>::quiet_NaN(), decay = 1;
    Vector3 sum(0, 0, 0);
    for (int32_t i = 0; i < n; ++i) {
        const float t = (static_cast<float>(i) + jitter) * ds;
        const Vector3 x = m.camera + v * t;
        float rho = 1;
        if (heightOn) rho *= std::exp(-hs * x.y - fd * t);
        if (randomOn) {
            Vector3 uvw(x.x * nd.x + time * nv.x, x.y * nd.x + time * nv.y, x.z * nd.x + time * nv.z);
            if (flowOn) {
                const Engine::Color vel = c.Sample3D(velocity, {x.x * tiling, x.y * tiling, x.z * tiling});
                uvw = uvw + Vector3(vel.r * 2 - 1, vel.g * 2 - 1, vel.b * 2 - 1) * flowK;
            }
            const float value = c.Sample3D(noise, uvw).r;
            const float density = std::max(0.0f, value * nd.y + nd.z);
            const float fade = nDist > 0 ? std::clamp(t * nScale, 0.0f, 1.0f) : 1.0f;
            rho *= density + (1 - density) * fade;
        }
        const float st = sigma * rho;
        // One exponential serves the step's weight and the transmittance; a uniform medium repeats it.
        if (!(st == lastSt)) {
            lastSt = st;
            decay = std::exp(-st * ds);
        }
        // A sample with no density adds nothing and dims nothing: skip its shadow look-up.
        if (st != 0) {
            const float vis = shadow.Visibility(shadowRay, t);
            const float step = energyOn ? (st > 1e-12f ? (1 - decay) / st : ds) : ds;
            const float w = transmittance * st * vis * step;
            sum = sum + albedoLight * w;
        }
        transmittance *= decay;
        // Nothing behind a fully opaque stretch can add light or change the attenuation.
        if (transmittance == 0) break;
    }
    const float att = c.IsKeywordEnabled(kSubtract) ? std::min(1 - transmittance, c.GetFloat(attenuation, 0.1f)) : 0;
    out = {sum.x, sum.y, sum.z, std::clamp(att, 0.0f, 1.0f)};
    return true;
}

float EyeDepth(const Engine::ShaderContext& c, const Inverse& m, Engine::Vector2 uv, int32_t depthTex, bool hasDepth) {
    const float z = hasDepth ? c.Sample(depthTex, uv, kPoint).r : 1.0f;
    return (WorldAt(m, uv, z) - m.camera).Magnitude();
}

// The blur's Gaussian taps for one deviation; a draw keeps one deviation, so they are built once per thread.
const float* GaussianTaps(float deviation) {
    thread_local float cached = -1, taps[5];
    if (!(cached == deviation)) {
        for (int32_t i = 0; i <= 4; ++i)
            taps[i] = std::exp(-static_cast<float>(i * i) / (2 * deviation * deviation));
        cached = deviation;
    }
    return taps;
}

bool Bilateral(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out, int32_t source,
               bool horizontal) {
    static const int32_t deviation = Id("_BilateralFilterGaussianBlurDeviation"),
                         factor = Id("_BilateralFilterDepthFactor"), size = Id("_RenderSize"),
                         depthTex = Id("_CameraDepthTexture");
    const Inverse& m = InverseFor(c);
    const Engine::Vector4 rs = c.GetVector(size, {1, 1, 1, 1});
    const float sd = std::max(1e-3f, c.GetFloat(deviation, 1.5f)), k = c.GetFloat(factor, 0.5f);
    const float* taps = GaussianTaps(sd);
    const bool hasDepth = c.TextureSize(depthTex).x > 0;
    const float d0 = EyeDepth(c, m, f.uv, depthTex, hasDepth);
    float weights = 0;
    Engine::Color sum(0, 0, 0, 0);
    for (int32_t i = -4; i <= 4; ++i) {
        const Engine::Vector2 uv = horizontal ? Engine::Vector2(f.uv.x + i * rs.z, f.uv.y)
                                              : Engine::Vector2(f.uv.x, f.uv.y + i * rs.w);
        if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) continue;
        const float di = i == 0 ? d0 : EyeDepth(c, m, uv, depthTex, hasDepth);
        const float w = taps[i < 0 ? -i : i] * std::exp(-k * std::fabs(di - d0));
        const Engine::Color s = c.Sample(source, uv, kPoint);
        sum = {sum.r + s.r * w, sum.g + s.g * w, sum.b + s.b * w, sum.a + s.a * w};
        weights += w;
    }
    const float inv = weights > 0 ? 1 / weights : 0;
    out = {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
    return true;
}

bool BlurHorizontal(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t source = Id("_VolumetricLightTexture");
    return Bilateral(f, c, out, source, true);
}

bool BlurVertical(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t source = Id("_VolumetricLightPongTexture");
    return Bilateral(f, c, out, source, false);
}

bool BlendFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t source = Id("_VolumetricLightTexture");
    out = c.Sample(source, f.uv, kLinear);
    return true;
}

Engine::ShaderPass FullScreen(const char* name, Engine::FragmentFunction fn, Engine::BlendMode blend) {
    Engine::ShaderPass p;
    p.name = name;
    p.fragment = std::move(fn);
    p.blend = blend;
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    p.keywords = {"_DENSITY_EXPONENTIAL_HEIGHT", "_RANDOM_DENSITY", "_ENABLE_FLOW", "_ENERGY_CONSERVATIVE_INTEGRATION",
                  "_IS_SUBTRACT_LIGHT"};
    return p;
}

}  // namespace

float VolumetricLightShader::HenyeyGreenstein(float cosTheta, float g) {
    const float g2 = g * g;
    const float denom = std::max(1e-6f, 1 + g2 - 2 * g * cosTheta);
    return (1 - g2) / (4 * kPi * denom * std::sqrt(denom));
}

Engine::Ref<Engine::Shader> VolumetricLightShader::Get() {
    if (Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kShaderName)) return s;
    return Engine::Shader::Register(
        kShaderName, {FullScreen("VolumetricLight", MarchFragment, Engine::BlendMode::Premultiplied),
                      FullScreen("VolumetricLightBlend", BlendFragment, Engine::BlendMode::Premultiplied),
                      FullScreen("VolumetricLightBilateralBlurHorizontal", BlurHorizontal, Engine::BlendMode::Off),
                      FullScreen("VolumetricLightBilateralBlurVertical", BlurVertical, Engine::BlendMode::Off)});
}

Engine::Ref<Engine::Material> VolumetricLightShader::CreateMaterial() {
    auto m = Engine::MakeObject<Engine::Material>(Get());
    m->SetName("VolumetricLight");
    return m;
}

}  // namespace Travok::Zell::Runtime
