#pragma once
// The atmosphere model shared by the lookup-table kernels, the sky program and their tests. Kilometres and
// coefficients per kilometre; the planet's centre is the origin of the model's frame.
//
//   Spectrum               three channels (r, g, b)
//   AtmosphereParameters   what the kernels and the sky program read from the shader values
//   Extinction/Scattering  densities and coefficients at an altitude
//   Ray geometry           distances to the top and the ground, ground test
//   Table mappings         texel <-> (r, mu) for transmittance, (r, mu, mus, nu) for scattering
//   Lookups                bilinear transmittance and quadrilinear scattering reads of the tables
//   Phase functions        Rayleigh and Cornette-Shanks Mie
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/device/PixelImage.h"

namespace Travok::Zell::Runtime {

struct Spectrum {
    float r = 0, g = 0, b = 0;
    Spectrum() = default;
    constexpr Spectrum(float rr, float gg, float bb) : r(rr), g(gg), b(bb) {}
    explicit constexpr Spectrum(float v) : r(v), g(v), b(v) {}
    friend Spectrum operator+(Spectrum a, Spectrum c) { return {a.r + c.r, a.g + c.g, a.b + c.b}; }
    friend Spectrum operator-(Spectrum a, Spectrum c) { return {a.r - c.r, a.g - c.g, a.b - c.b}; }
    friend Spectrum operator*(Spectrum a, Spectrum c) { return {a.r * c.r, a.g * c.g, a.b * c.b}; }
    friend Spectrum operator*(Spectrum a, float s) { return {a.r * s, a.g * s, a.b * s}; }
    friend Spectrum operator*(float s, Spectrum a) { return a * s; }
    Spectrum& operator+=(Spectrum a) {
        r += a.r;
        g += a.g;
        b += a.b;
        return *this;
    }
};
inline Spectrum Exp(Spectrum s) { return {std::exp(s.r), std::exp(s.g), std::exp(s.b)}; }

// e^x for the kernels' inner loops: 2^n by the exponent bits times a degree-7 series of 2^f on [-0.5, 0.5],
// relative error below 1e-7 (far under the tables' 6-bit mantissas); NaN and very negative inputs give 0.
inline float FastExp(float x) {
    x = x > -87.0f ? (x < 88.0f ? x : 88.0f) : -87.0f;
    const float t = x * 1.44269504f;
    // Rounded by truncating a positive value: no call to floor on a baseline x86-64.
    const int32_t i = static_cast<int32_t>(t + 128.5f) - 128;
    const float f = (t - static_cast<float>(i)) * 0.693147181f;
    const float p =
        1 + f * (1 + f * (0.5f + f * (1.0f / 6 + f * (1.0f / 24 + f * (1.0f / 120 + f * (1.0f / 720 + f / 5040))))));
    const auto bits = static_cast<uint32_t>(i + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}
inline Spectrum FastExp(Spectrum s) { return {FastExp(s.r), FastExp(s.g), FastExp(s.b)}; }
// Ternaries instead of fmax: they inline, and NaN still gives 0.
inline float Positive(float v) { return v > 0 ? v : 0.0f; }
inline float SafeSqrt(float v) { return std::sqrt(Positive(v)); }
inline Spectrum Max0(Spectrum s) { return {std::fmax(s.r, 0.0f), std::fmax(s.g, 0.0f), std::fmax(s.b, 0.0f)}; }

// Table sizes (cells): transmittance width x height; scattering r, mu, mus and nu counts.
inline constexpr int32_t kTransmittanceWidth = 256, kTransmittanceHeight = 64;
inline constexpr int32_t kScatteringR = 32, kScatteringMu = 128, kScatteringMuS = 32, kScatteringNu = 8;
inline constexpr int32_t kScatteringWidth = kScatteringMuS * kScatteringNu;  // 256

struct AtmosphereParameters {
    float bottomRadius = 6360, topRadius = 6420;
    Spectrum rayleighScattering;
    float rayleighDensityExpScale = -0.125f;
    Spectrum mieScattering, mieAbsorption;
    float mieDensityExpScale = -1 / 1.2f;
    float miePhaseG = 0.8f;
    bool ozoneOn = false;
    Spectrum otherAbsorption;
    float layer0Width = 0, layer0Linear = 0, layer0Constant = 0, layer1Linear = 0, layer1Constant = 0;
    float cosMaxSunZenith = -0.5f;
    float sunAngularRadius = 0.004685f;
    Spectrum skyLuminanceScale{1, 1, 1};
    float aerialPerspectiveDistanceScale = 1;
    float aerialPerspectiveLuminanceScale = 1;

    // Reads every value from a source with float(id), vector(id) and keyword(name) members.
    template <class Source>
    static AtmosphereParameters Read(const Source& s);
};

// ---- densities ----

inline float OtherAbsorptionDensity(const AtmosphereParameters& p, float h) {
    const float d = h < p.layer0Width ? p.layer0Linear * h + p.layer0Constant : p.layer1Linear * h + p.layer1Constant;
    return Positive(d);
}
inline Spectrum RayleighScatteringAt(const AtmosphereParameters& p, float h) {
    return p.rayleighScattering * std::exp(h * p.rayleighDensityExpScale);
}
inline Spectrum MieScatteringAt(const AtmosphereParameters& p, float h) {
    return p.mieScattering * std::exp(h * p.mieDensityExpScale);
}
inline Spectrum ExtinctionAt(const AtmosphereParameters& p, float h) {
    Spectrum e = p.rayleighScattering * std::exp(h * p.rayleighDensityExpScale) +
                 (p.mieScattering + p.mieAbsorption) * std::exp(h * p.mieDensityExpScale);
    if (p.ozoneOn) e += p.otherAbsorption * OtherAbsorptionDensity(p, h);
    return e;
}

// ---- ray geometry (r: distance from the centre, mu: cosine of the ray's zenith angle) ----

inline float DistanceToTop(const AtmosphereParameters& p, float r, float mu) {
    return Positive(-r * mu + SafeSqrt(r * r * (mu * mu - 1) + p.topRadius * p.topRadius));
}
inline float DistanceToBottom(const AtmosphereParameters& p, float r, float mu) {
    return Positive(-r * mu - SafeSqrt(r * r * (mu * mu - 1) + p.bottomRadius * p.bottomRadius));
}
inline bool RayHitsGround(const AtmosphereParameters& p, float r, float mu) {
    return mu < 0 && r * r * (mu * mu - 1) + p.bottomRadius * p.bottomRadius >= 0;
}
inline float HorizonHeight(const AtmosphereParameters& p) {
    return SafeSqrt(p.topRadius * p.topRadius - p.bottomRadius * p.bottomRadius);
}
inline float ClampRadius(const AtmosphereParameters& p, float r) {
    return std::clamp(r, p.bottomRadius, p.topRadius);
}

// ---- transmittance table: x over the distance to the top between its least and largest value, y over
// rho = sqrt(r^2 - bottom^2) / H; both include their end points (texel i at i / (n - 1)). Only rays that stay
// above the ground are stored.

inline void TransmittanceParamsToRMu(const AtmosphereParameters& p, float xMu, float xR, float& r, float& mu) {
    const float H = HorizonHeight(p);
    const float rho = H * xR;
    r = std::sqrt(rho * rho + p.bottomRadius * p.bottomRadius);
    const float dMin = p.topRadius - r, dMax = rho + H;
    const float d = dMin + xMu * (dMax - dMin);
    mu = d <= 0 ? 1.0f : std::clamp((H * H - rho * rho - d * d) / (2 * r * d), -1.0f, 1.0f);
}
inline void RMuToTransmittanceParams(const AtmosphereParameters& p, float r, float mu, float& xMu, float& xR) {
    const float H = HorizonHeight(p);
    const float rho = SafeSqrt(r * r - p.bottomRadius * p.bottomRadius);
    const float d = DistanceToTop(p, r, mu);
    const float dMin = p.topRadius - r, dMax = rho + H;
    xMu = dMax > dMin ? std::clamp((d - dMin) / (dMax - dMin), 0.0f, 1.0f) : 0.0f;
    xR = H > 0 ? std::clamp(rho / H, 0.0f, 1.0f) : 0.0f;
}

// Bilinear read at continuous texel coordinates (texel centres on integers), clamped to the image.
inline Spectrum ReadBilinear(const Engine::PixelImage& img, float fx, float fy, int32_t slice = 0) {
    const float* t = img.Texels();
    if (!t) return {};
    const int32_t w = img.Width(), h = img.Height();
    fx = std::clamp(fx, 0.0f, static_cast<float>(w - 1));
    fy = std::clamp(fy, 0.0f, static_cast<float>(h - 1));
    const int32_t x0 = std::min(static_cast<int32_t>(fx), w - 1), y0 = std::min(static_cast<int32_t>(fy), h - 1);
    const int32_t x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    auto at = [&](int32_t x, int32_t y) {
        const float* q = t + img.Index(x, y, slice);
        return Spectrum(q[0], q[1], q[2]);
    };
    return (at(x0, y0) * (1 - ax) + at(x1, y0) * ax) * (1 - ay) + (at(x0, y1) * (1 - ax) + at(x1, y1) * ax) * ay;
}

// Transmittance from (r, mu) to the top of the atmosphere; rays into the ground read the horizon's value.
inline Spectrum LookupTransmittance(const Engine::PixelImage& img, const AtmosphereParameters& p, float r, float mu) {
    float xMu = 0, xR = 0;
    RMuToTransmittanceParams(p, r, mu, xMu, xR);
    return ReadBilinear(img, xMu * static_cast<float>(img.Width() - 1), xR * static_cast<float>(img.Height() - 1));
}

// The same read with what depends on r alone done once: for many directions from one point.
struct TransmittanceRow {
    float fy = 0, dMin = 0, invRange = 0;
    TransmittanceRow() = default;
    TransmittanceRow(const Engine::PixelImage& img, const AtmosphereParameters& p, float r) {
        const float H = HorizonHeight(p);
        const float rho = SafeSqrt(r * r - p.bottomRadius * p.bottomRadius);
        dMin = p.topRadius - r;
        const float range = rho + H - dMin;
        invRange = range > 0 ? 1 / range : 0.0f;
        fy = (H > 0 ? std::clamp(rho / H, 0.0f, 1.0f) : 0.0f) * static_cast<float>(img.Height() - 1);
    }
};
inline Spectrum LookupTransmittance(const Engine::PixelImage& img, const AtmosphereParameters& p,
                                    const TransmittanceRow& row, float r, float mu) {
    const float xMu = std::clamp((DistanceToTop(p, r, mu) - row.dMin) * row.invRange, 0.0f, 1.0f);
    return ReadBilinear(img, xMu * static_cast<float>(img.Width() - 1), row.fy);
}

// ---- scattering table: x = nu cell * 32 + mus cell, y = mu cell, slice = r cell. Every axis includes its end
// points: r over rho / H as above; mus linear from the cosine of the largest sun zenith angle to 1; nu linear
// from -1 to 1; mu in two halves of 64 cells, rows 0..63 for rays into the ground (from straight down to the
// horizon) and rows 64..127 for rays to the top (from the horizon to straight up), each with a square-root step
// so that cells crowd at the horizon.

struct ScatteringCell {
    float r = 0, mu = 0, mus = 0, nu = 0;
    bool hitsGround = false;
};

inline ScatteringCell ScatteringTexelToParams(const AtmosphereParameters& p, int32_t x, int32_t y, int32_t slice) {
    ScatteringCell c;
    const float H = HorizonHeight(p);
    const float rho = H * static_cast<float>(slice) / (kScatteringR - 1);
    c.r = std::sqrt(rho * rho + p.bottomRadius * p.bottomRadius);
    const float muH = -rho / c.r;
    const int32_t half = kScatteringMu / 2;
    if (y < half) {
        const float s = static_cast<float>(y) / (half - 1);
        c.mu = muH - (1 - s) * (1 - s) * (muH + 1);
        c.hitsGround = true;
    } else {
        const float s = static_cast<float>(y - half) / (half - 1);
        c.mu = muH + s * s * (1 - muH);
    }
    c.mu = std::clamp(c.mu, -1.0f, 1.0f);
    const int32_t iMus = x % kScatteringMuS, iNu = x / kScatteringMuS;
    c.mus = p.cosMaxSunZenith + (1 - p.cosMaxSunZenith) * static_cast<float>(iMus) / (kScatteringMuS - 1);
    c.nu = -1 + 2 * static_cast<float>(iNu) / (kScatteringNu - 1);
    return c;
}

// Continuous cell coordinates of (r, mu, mus, nu); the mu coordinate stays inside its half.
struct ScatteringCoords {
    float fr = 0, fmu = 0, fmus = 0, fnu = 0;
};
inline ScatteringCoords ScatteringParamsToCoords(const AtmosphereParameters& p, float r, float mu, float mus, float nu,
                                                 bool hitsGround) {
    ScatteringCoords c;
    const float H = HorizonHeight(p);
    const float rho = SafeSqrt(r * r - p.bottomRadius * p.bottomRadius);
    c.fr = H > 0 ? std::clamp(rho / H, 0.0f, 1.0f) * (kScatteringR - 1) : 0.0f;
    const float muH = r > 0 ? -rho / r : 0.0f;
    const int32_t half = kScatteringMu / 2;
    if (hitsGround) {
        const float t = std::clamp((muH - mu) / std::fmax(muH + 1, 1e-6f), 0.0f, 1.0f);
        c.fmu = (1 - std::sqrt(t)) * (half - 1);
    } else {
        const float t = std::clamp((mu - muH) / std::fmax(1 - muH, 1e-6f), 0.0f, 1.0f);
        c.fmu = half + std::sqrt(t) * (half - 1);
    }
    c.fmus = std::clamp((mus - p.cosMaxSunZenith) / (1 - p.cosMaxSunZenith), 0.0f, 1.0f) * (kScatteringMuS - 1);
    c.fnu = std::clamp((nu + 1) / 2, 0.0f, 1.0f) * (kScatteringNu - 1);
    return c;
}

// Interpolates across all four axes of the packed table (16 texels).
inline Spectrum LookupScattering(const Engine::PixelImage& img, const AtmosphereParameters& p, float r, float mu,
                                 float mus, float nu, bool hitsGround) {
    const float* t = img.Texels();
    if (!t || img.Width() != kScatteringWidth || img.Height() != kScatteringMu || img.Slices() != kScatteringR)
        return {};
    const ScatteringCoords c = ScatteringParamsToCoords(p, r, mu, mus, nu, hitsGround);
    auto split = [](float f, int32_t n, int32_t& i0, int32_t& i1, float& a) {
        i0 = std::clamp(static_cast<int32_t>(f), 0, n - 1);
        i1 = std::min(i0 + 1, n - 1);
        a = f - static_cast<float>(i0);
    };
    int32_t r0, r1, m0, m1, s0, s1, n0, n1;
    float ar, am, as, an;
    split(c.fr, kScatteringR, r0, r1, ar);
    split(c.fmu, kScatteringMu, m0, m1, am);
    split(c.fmus, kScatteringMuS, s0, s1, as);
    split(c.fnu, kScatteringNu, n0, n1, an);
    // Keep mu inside its half: the two halves meet at the horizon from opposite sides.
    const int32_t half = kScatteringMu / 2;
    if (hitsGround && m1 >= half) m1 = half - 1;
    if (!hitsGround && m0 < half) m0 = m1 = half;
    Spectrum sum;
    const int32_t rs[2] = {r0, r1}, ms[2] = {m0, m1}, ss[2] = {s0, s1}, ns[2] = {n0, n1};
    const float wr[2] = {1 - ar, ar}, wm[2] = {1 - am, am}, ws[2] = {1 - as, as}, wn[2] = {1 - an, an};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int d = 0; d < 2; ++d)
                for (int e = 0; e < 2; ++e) {
                    const float w = wr[a] * wm[b] * ws[d] * wn[e];
                    if (w == 0) continue;
                    const float* q = t + img.Index(ns[e] * kScatteringMuS + ss[d], ms[b], rs[a]);
                    sum += Spectrum(q[0], q[1], q[2]) * w;
                }
    return sum;
}

// ---- phase functions (nu: cosine of the angle between the view and the sun) ----

inline constexpr float kPi = 3.14159265358979f;
inline float RayleighPhase(float nu) { return 3.0f / (16.0f * kPi) * (1 + nu * nu); }
inline float MiePhase(float nu, float g) {
    const float k = 3.0f / (8.0f * kPi) * (1 - g * g) / (2 + g * g);
    return k * (1 + nu * nu) / std::pow(std::fmax(1 + g * g - 2 * g * nu, 1e-6f), 1.5f);
}

// ---- reading the shader values ----

namespace SkyIds {
int32_t BottomRadiusKm();
int32_t TopRadiusKm();
int32_t RayleighScatteringCoefficients();
int32_t RayleighDensityExpScale();
int32_t MieScatteringCoefficients();
int32_t MieAbsorptionCoefficients();
int32_t MieDensityExpScale();
int32_t MiePhaseFunctionG();
int32_t OtherAbsorptionCoefficients();
int32_t OtherAbsorptionDensity0LayerWidth();
int32_t OtherAbsorptionDensity0LinearTerm();
int32_t OtherAbsorptionDensity0ConstantTerm();
int32_t OtherAbsorptionDensity1LinearTerm();
int32_t OtherAbsorptionDensity1ConstantTerm();
int32_t TotalScatteringOrder();
int32_t AerialPerspectiveDistanceScale();
int32_t SkyLuminanceScale();
int32_t AerialPerspectiveScatteringLuminanceScale();
int32_t TransmittanceLutSizeAndInvSize();
int32_t ScatteringLuminanceLutSize();
int32_t ScatteringLuminanceSampleCount();
int32_t CosineOfMaxSunZenithAngle();
int32_t SunAngularRadius();
int32_t TransmittanceSampleCount();
int32_t TransmittanceLutSRV();
int32_t TransmittanceLutUAV();
int32_t ScatteringLuminanceRayleighLutSRV();
int32_t ScatteringLuminanceMieLutSRV();
int32_t ScatteringLuminanceRayleighLutUAV();
int32_t ScatteringLuminanceMieLutUAV();
}  // namespace SkyIds

template <class Source>
AtmosphereParameters AtmosphereParameters::Read(const Source& s) {
    using namespace SkyIds;
    auto rgb = [&](int32_t id) {
        const auto v = s.vector(id);
        return Spectrum(v.x, v.y, v.z);
    };
    AtmosphereParameters p;
    p.bottomRadius = s.scalar(BottomRadiusKm());
    p.topRadius = s.scalar(TopRadiusKm());
    p.rayleighScattering = rgb(RayleighScatteringCoefficients());
    p.rayleighDensityExpScale = s.scalar(RayleighDensityExpScale());
    p.mieScattering = rgb(MieScatteringCoefficients());
    p.mieAbsorption = rgb(MieAbsorptionCoefficients());
    p.mieDensityExpScale = s.scalar(MieDensityExpScale());
    p.miePhaseG = s.scalar(MiePhaseFunctionG());
    p.ozoneOn = s.keyword("OZONE_ON");
    p.otherAbsorption = rgb(OtherAbsorptionCoefficients());
    p.layer0Width = s.scalar(OtherAbsorptionDensity0LayerWidth());
    p.layer0Linear = s.scalar(OtherAbsorptionDensity0LinearTerm());
    p.layer0Constant = s.scalar(OtherAbsorptionDensity0ConstantTerm());
    p.layer1Linear = s.scalar(OtherAbsorptionDensity1LinearTerm());
    p.layer1Constant = s.scalar(OtherAbsorptionDensity1ConstantTerm());
    p.cosMaxSunZenith = s.scalar(CosineOfMaxSunZenithAngle());
    p.sunAngularRadius = s.scalar(SunAngularRadius());
    p.skyLuminanceScale = rgb(SkyLuminanceScale());
    p.aerialPerspectiveDistanceScale = s.scalar(AerialPerspectiveDistanceScale());
    p.aerialPerspectiveLuminanceScale = s.scalar(AerialPerspectiveScatteringLuminanceScale());
    // A top at or below the ground would leave no atmosphere to integrate.
    if (!(p.bottomRadius > 0) || !(p.topRadius > p.bottomRadius)) {
        p.bottomRadius = 6360;
        p.topRadius = 6420;
    }
    if (!(p.cosMaxSunZenith < 1) || !(p.cosMaxSunZenith >= -1)) p.cosMaxSunZenith = -0.5f;
    return p;
}

}  // namespace Travok::Zell::Runtime
