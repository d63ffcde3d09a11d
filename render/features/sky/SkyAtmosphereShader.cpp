/*
 * Shades one pixel of a full-screen sky pass on the CPU. The fragment function gathers tables,
 * light and settings from the shader context into a SkyInputs, rebuilds the pixel's world position
 * from depth, and branches: far-plane pixels take the sky luminance, nearer ones their copied
 * colour seen through haze. Both branches work in a planet-centred frame in kilometres and read
 * the same precomputed tables, which must be bound before the draw. The static rules keep no state
 * between calls, so they can be run without a draw; the fragment path keeps a per-thread matrix
 * cache.
 */
#include "render/features/sky/SkyAtmosphereShader.h"

#include <algorithm>
#include <cmath>

#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/Matrix4x4.h"
#include "engine/render/device/PropertyId.h"

namespace Travok::Zell::Runtime {

namespace {

using Engine::Vector3;

// Adapts a shader context to the three lookups AtmosphereParameters::Read calls. It holds a
// reference, so it must not outlive the context; the fragment function uses it as a temporary.
struct ContextSource {
    const Engine::ShaderContext& c;
    float scalar(int32_t id) const { return c.GetFloat(id); }
    Engine::Vector4 vector(int32_t id) const { return c.GetVector(id); }
    bool keyword(const char* name) const { return c.IsKeywordEnabled(name); }
};

// Gives null both when the property is unset and when it holds no texture. Callers rely on that
// null to fall back instead of sampling.
const Engine::PixelImage* ImageFrom(const Engine::ShaderContext& c, int32_t id) {
    const Engine::ShaderValue* v = c.Find(id);
    return v && v->texture ? Engine::ImageOf(v->texture.Get()) : nullptr;
}

// The tables are read without their phase functions, which are applied here from nu, the cosine
// between view ray and sun. A missing table contributes zero, and the sun's illuminance is left
// for the caller to multiply in.
Spectrum Lookup(const SkyInputs& in, float r, float mu, float mus, float nu, bool ground) {
    const AtmosphereParameters& p = in.atmosphere;
    const Spectrum rayleigh = in.rayleigh ? LookupScattering(*in.rayleigh, p, r, mu, mus, nu, ground) : Spectrum();
    const Spectrum mie = in.mie ? LookupScattering(*in.mie, p, r, mu, mus, nu, ground) : Spectrum();
    return rayleigh * RayleighPhase(nu) + mie * MiePhase(nu, p.miePhaseG);
}

// Without a table the air counts as fully clear, so Segment's ratio of two such values is 1 as
// well.
Spectrum TransmittanceTo(const SkyInputs& in, float r, float mu) {
    return in.transmittance ? LookupTransmittance(*in.transmittance, in.atmosphere, r, mu) : Spectrum(1);
}

// The guard gives 0 for a zero, tiny or NaN divisor, and the clamp stops table interpolation from
// yielding a transmittance above 1. For example 0.6 over 0.8 gives 0.75, while 0.81 over 0.8 gives
// 1.
float Ratio(float a, float b) { return b > 1e-12f ? std::clamp(a / b, 0.0f, 1.0f) : 0.0f; }

// The inverse of the draw's view-projection, kept per thread while the matrices stay the same.
struct InverseCache {
    Engine::Matrix4x4 view, projection, inverse, cameraToWorld;
    bool valid = false;
};

// The returned reference points at thread-local storage, so worker threads need no lock, but the
// next call on the same thread may overwrite its contents.
const InverseCache& InverseFor(const Engine::ShaderContext& c) {
    thread_local InverseCache cache;
    if (!cache.valid || !(cache.view == c.view) || !(cache.projection == c.projection)) {
        cache.view = c.view;
        cache.projection = c.projection;
        // Projection times view is inverted as one matrix, so a point in device coordinates goes
        // straight to world space.
        cache.inverse = (c.projection * c.view).Inverse();
        cache.cameraToWorld = c.view.Inverse();
        cache.valid = true;
    }
    return cache;
}

// Each early exit answers false, so a point counts as lit whenever the map cannot decide: no
// keyword, no map, no matrix, or a position outside the map.
bool Shadowed(const Engine::ShaderContext& c, Vector3 world) {
    static const int32_t keyword = Engine::PropertyId::Of("_SUPPORT_SHADOWMAP_FORMAT");
    static const int32_t mapId = Engine::PropertyId::Of("_MainLightShadowmapTexture");
    static const int32_t matrixId = Engine::PropertyId::Of("_MainLightWorldToShadow");
    static const int32_t spheres[4] = {
        Engine::PropertyId::Of("_CascadeShadowSplitSpheres0"), Engine::PropertyId::Of("_CascadeShadowSplitSpheres1"),
        Engine::PropertyId::Of("_CascadeShadowSplitSpheres2"), Engine::PropertyId::Of("_CascadeShadowSplitSpheres3")};
    // The keyword says a map was rendered this frame; an older one may still be bound.
    if (!c.IsKeywordEnabled(keyword)) return false;
    const Engine::PixelImage* map = ImageFrom(c, mapId);
    const Engine::ShaderValue* m = c.Find(matrixId);
    if (!map || !m) return false;
    Engine::Matrix4x4 toShadow = m->matrix;
    if (m->kind == Engine::ShaderValueKind::MatrixArray) {
        // The first cascade whose sphere holds the point; none set (one map): the first matrix.
        int32_t cascade = -1;
        bool anySphere = false;
        for (int32_t i = 0; i < 4 && cascade < 0; ++i) {
            const Engine::Vector4 s = c.GetVector(spheres[i]);
            // A cascade without a positive radius is skipped as unset and does not count towards
            // anySphere, which separates "no spheres given" from "outside all of them".
            if (!(s.w > 0)) continue;
            anySphere = true;
            const Vector3 d(world.x - s.x, world.y - s.y, world.z - s.z);
            // The w component is the radius itself, hence the squaring: with radius 10, a point 8
            // away gives 64 <= 100 and is inside. The loop then stops, so lower cascades win where
            // spheres overlap.
            if (d.SqrMagnitude() <= s.w * s.w) cascade = i;
        }
        if (!anySphere) cascade = 0;
        if (cascade < 0) return false;  // beyond every cascade
        toShadow = c.GetMatrixElement(matrixId, cascade);
    }
    const Vector3 s = toShadow.MultiplyPoint(world);
    if (!(s.x >= 0 && s.x <= 1 && s.y >= 0 && s.y <= 1 && s.z >= 0 && s.z < 1)) return false;
    const float stored = map->Sample({s.x, s.y}, 0, {Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp}).r;
    // Larger depth is farther from the light. The 0.002 margin keeps a surface from shadowing
    // itself through rounding in the stored depth: 0.501 against a stored 0.5 stays lit, 0.503
    // does not.
    return s.z > stored + 0.002f;
}

bool SkyFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t colorId = Engine::PropertyId::Of(SkyAtmosphereShader::kColorCopyName);
    static const int32_t depthId = Engine::PropertyId::Of(SkyAtmosphereShader::kDepthTextureName);
    static const int32_t heightId = Engine::PropertyId::Of(SkyAtmosphereShader::kHeightFalloffName);
    static const int32_t depthFalloffId = Engine::PropertyId::Of(SkyAtmosphereShader::kDepthFalloffName);
    static const int32_t lightPos = Engine::PropertyId::Of("_MainLightPosition");
    static const int32_t lightColor = Engine::PropertyId::Of("_MainLightColor");
    SkyInputs in;
    in.atmosphere = AtmosphereParameters::Read(ContextSource{c});
    in.transmittance = ImageFrom(c, SkyIds::TransmittanceLutSRV());
    in.rayleigh = ImageFrom(c, SkyIds::ScatteringLuminanceRayleighLutSRV());
    in.mie = ImageFrom(c, SkyIds::ScatteringLuminanceMieLutSRV());
    // With no light position set, the sun stands straight overhead, which keeps the vector
    // non-zero for the normalisation.
    const Engine::Vector4 l = c.GetVector(lightPos, {0, 1, 0, 0});
    in.sunDirection = Vector3(l.x, l.y, l.z).Normalized();
    const Engine::Color e = c.GetColor(lightColor);
    in.sunIlluminance = {e.r, e.g, e.b};
    // Both falloffs are overwritten for each pixel, so the 0.001 defaults in SkyInputs matter only
    // to callers that fill the struct themselves.
    in.heightFalloff = c.GetFloat(heightId);
    in.depthFalloff = c.GetFloat(depthFalloffId);

    // Point filtering matters for depth: blending a near and a far texel would give a position on
    // neither surface.
    const Engine::SamplerState point{Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp};
    const Engine::Color source = c.Sample(colorId, f.uv, point);
    const float depth = c.Sample(depthId, f.uv, point).r;
    const InverseCache& m = InverseFor(c);
    const Vector3 camera(m.cameraToWorld.At(0, 3), m.cameraToWorld.At(1, 3), m.cameraToWorld.At(2, 3));
    const float ndcX = f.uv.x * 2 - 1, ndcY = f.uv.y * 2 - 1;
    // Depth 1 is the far plane, and the small tolerance absorbs rounding. This branch needs no
    // shadow test, and it replaces the source colour but keeps its alpha.
    if (depth >= 0.999999f) {
        const Vector3 far = m.inverse.MultiplyPoint({ndcX, ndcY, 1});
        const Spectrum sky = SkyAtmosphereShader::SkyLuminance(in, camera, (far - camera).Normalized());
        out = {sky.r, sky.g, sky.b, source.a};
        return true;
    }
    const Vector3 point3 = m.inverse.MultiplyPoint({ndcX, ndcY, depth});
    out = SkyAtmosphereShader::AerialPerspective(in, camera, point3, source, Shadowed(c, point3));
    return true;
}

}  // namespace

// Looking the name up first makes repeated calls share one registration. Blending is off because
// the fragment already combines the copied colour with the haze, and depth is neither tested nor
// written since it is read as a texture.
Engine::Ref<Engine::Shader> SkyAtmosphereShader::Get() {
    if (Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kShaderName)) return s;
    Engine::ShaderPass pass;
    pass.name = kPassName;
    pass.fragment = SkyFragment;
    pass.blend = Engine::BlendMode::Off;
    pass.depthTest = false;
    pass.depthWrite = false;
    pass.cull = Engine::CullMode::Off;
    return Engine::Shader::Register(kShaderName, {pass});
}

Engine::Ref<Engine::Material> SkyAtmosphereShader::CreateMaterial() {
    return Engine::MakeObject<Engine::Material>(Get());
}

// With a bottom radius of 6360, a point 2000 m up on the y axis lands at y = 6362.
Vector3 SkyAtmosphereShader::ToAtmosphere(const AtmosphereParameters& p, Vector3 w) {
    return {w.x / 1000, w.y / 1000 + p.bottomRadius, w.z / 1000};
}

Spectrum SkyAtmosphereShader::SkyLuminance(const SkyInputs& in, Vector3 cameraWorld, Vector3 v) {
    const AtmosphereParameters& p = in.atmosphere;
    const Vector3 x = ToAtmosphere(p, cameraWorld);
    // The radius is clamped to the range the tables cover, while the up direction still comes from
    // the unclamped position.
    const float r = ClampRadius(p, x.Magnitude());
    const Vector3 up = x.Normalized();
    const float mu = Vector3::Dot(up, v), mus = Vector3::Dot(up, in.sunDirection);
    const float nu = Vector3::Dot(v, in.sunDirection);
    const bool ground = RayHitsGround(p, r, mu);
    Spectrum l = Lookup(in, r, mu, mus, nu, ground) * in.sunIlluminance * p.skyLuminanceScale;
    // The disc is added only where the ray misses the ground and lies within the sun's angular
    // radius. Cosines fall as angles grow, so "inside" is the greater-than side.
    if (!ground && nu > std::cos(p.sunAngularRadius)) {
        // The disc's radiance: its illuminance spread over its solid angle.
        const float solidAngle = kPi * p.sunAngularRadius * p.sunAngularRadius;
        // A radius of 0.005 gives a solid angle of about 7.85e-5, so the illuminance is multiplied
        // by roughly 12700. The lower bound avoids dividing by zero for a radius of 0. The sky
        // luminance scale is not applied to this term.
        l += in.sunIlluminance * TransmittanceTo(in, r, mu) * (1 / std::fmax(solidAngle, 1e-12f));
    }
    return l;
}

void SkyAtmosphereShader::Segment(const SkyInputs& in, Vector3 cameraWorld, Vector3 v, float distanceMetres,
                                  Spectrum& transmittance, Spectrum& inScattering) {
    const AtmosphereParameters& p = in.atmosphere;
    const Vector3 x = ToAtmosphere(p, cameraWorld);
    const float r = ClampRadius(p, x.Magnitude());
    const Vector3 up = x.Normalized();
    // A ray pointing down is reflected about the camera's horizontal: the scaled segment of a near-ground camera
    // would otherwise end below the ground, where the tables say nothing.
    const float down = Vector3::Dot(up, v);
    // Removing the vertical part twice flips its sign: a slope of -0.3 becomes +0.3 and the length
    // is kept. mu and nu must be computed after this line so that they describe the reflected ray.
    if (down < 0) v = v - up * (2 * down);
    const float mu = Vector3::Dot(up, v), mus = Vector3::Dot(up, in.sunDirection);
    const float nu = Vector3::Dot(v, in.sunDirection);
    const float d = std::fmax(distanceMetres, 0.0f) / 1000 * p.aerialPerspectiveDistanceScale;
    // Written as a negation so that a NaN also takes this exit. A zero-length segment leaves the
    // colour untouched: transmittance 1 and no added light.
    if (!(d > 0)) {
        transmittance = Spectrum(1);
        inScattering = {};
        return;
    }
    // The end point on the same line, kept inside the atmosphere.
    const Vector3 y = up * r + v * d;
    const float rp = ClampRadius(p, y.Magnitude());
    const Vector3 upP = y.Normalized();
    const float muP = Vector3::Dot(upP, v), musP = Vector3::Dot(upP, in.sunDirection);
    // Both values run from their point to the edge of the atmosphere along the same ray. The
    // camera's is the product of the segment's and the end point's, so dividing them leaves the
    // segment alone.
    const Spectrum a = TransmittanceTo(in, r, mu), b = TransmittanceTo(in, rp, muP);
    transmittance = {Ratio(a.r, b.r), Ratio(a.g, b.g), Ratio(a.b, b.b)};
    const Spectrum near = Lookup(in, r, mu, mus, nu, false), far = Lookup(in, rp, muP, musP, nu, false);
    // Light gathered beyond the end point is removed by subtracting its scattering, dimmed by the
    // segment it would have crossed. nu is shared by both lookups because view and sun directions
    // do not change along the ray.
    inScattering = Max0(near - transmittance * far) * in.sunIlluminance * p.skyLuminanceScale *
                   p.aerialPerspectiveLuminanceScale;
}

Engine::Color SkyAtmosphereShader::AerialPerspective(const SkyInputs& in, Vector3 cameraWorld, Vector3 pointWorld,
                                                     Engine::Color color, bool shadowed) {
    const Vector3 offset = pointWorld - cameraWorld;
    const float distance = offset.Magnitude();
    Spectrum t, s;
    Segment(in, cameraWorld, offset.Normalized(), distance, t, s);
    // Haze builds up with the distance and thins over high points.
    const float depthWeight = 1 - std::exp(-std::fmax(in.depthFalloff, 0.0f) * distance);
    // With both falloffs at 0.001, a point 3000 m away has a depth weight of about 0.95, and at
    // 1000 m height a height weight of about 0.37. Points below y = 0 count as height 0, so this
    // weight never exceeds 1.
    const float heightWeight = std::exp(-std::fmax(in.heightFalloff, 0.0f) * std::fmax(pointWorld.y, 0.0f));
    // Shadow removes just the added light; the transmittance still dims the surface colour.
    const float sun = shadowed ? 0.0f : depthWeight * heightWeight;
    return {color.r * t.r + s.r * sun, color.g * t.g + s.g * sun, color.b * t.b + s.b * sun, color.a};
}

}  // namespace Travok::Zell::Runtime
