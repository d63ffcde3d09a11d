/*
 * Computes the sky's lookup tables on the CPU as compute kernels: one for transmittance to the top
 * of the atmosphere, one for single scattering split into Rayleigh and Mie. The scattering kernel
 * reads the transmittance table, so that table has to be filled first. Single scattering is done
 * in two stages: a march along the view ray that doesn't depend on the sun, and a lighting sum
 * that reuses the march for many sun directions. Registration happens once, on the first Create or
 * Register.
 */
#include "render/features/sky/SkyAtmosphereKernels.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace Travok::Zell::Runtime {

namespace {

// Lets AtmosphereParameters::Read pull its values from a kernel context. It holds a reference, so
// it must not outlive that context.
struct KernelSource {
    const Engine::KernelContext& k;
    float scalar(int32_t id) const { return k.GetFloat(id); }
    Engine::Vector4 vector(int32_t id) const { return k.GetVector(id); }
    bool keyword(const char* name) const { return k.IsKeywordEnabled(name); }
};

// The kernels guard themselves too: a count outside 1..1024 never reaches a loop.
int32_t SampleCountOf(float v) {
    // Written as a negation so that NaN also ends up as 1. The upper limit is applied before the
    // cast, since converting a float too large for the integer is undefined: 5000 gives 1024, 40.9
    // gives 40.
    if (!(v >= 1)) return 1;
    return static_cast<int32_t>(std::fmin(v, 1024.0f));
}

void TransmittanceKernel(const Engine::KernelContext& k) {
    Engine::PixelImage* out = k.WriteTexture(SkyIds::TransmittanceLutUAV());
    if (!out) return;
    const AtmosphereParameters p = SkyAtmosphereKernels::Read(k);
    const int32_t n = SampleCountOf(k.GetFloat(SkyIds::TransmittanceSampleCount()));
    const int32_t w = out->Width(), h = out->Height();
    for (int32_t ty = 0; ty < k.groupSize.y; ++ty)
        for (int32_t tx = 0; tx < k.groupSize.x; ++tx) {
            const int32_t x = k.groupId.x * k.groupSize.x + tx, y = k.groupId.y * k.groupSize.y + ty;
            // Groups can reach past the edge: with a width of 10 and groups of 8, the second group
            // covers 8 to 15 and skips 10 to 15.
            if (x >= w || y >= h) continue;
            float r = 0, mu = 0;
            // Dividing by w - 1 puts the first texel at exactly 0 and the last at exactly 1. The
            // max avoids 0 / 0 for a table one texel wide.
            TransmittanceParamsToRMu(p, static_cast<float>(x) / static_cast<float>(std::max(w - 1, 1)),
                                     static_cast<float>(y) / static_cast<float>(std::max(h - 1, 1)), r, mu);
            const Spectrum t = SkyAtmosphereKernels::Transmittance(p, r, mu, n);
            out->Write(x, y, 0, Engine::Color(t.r, t.g, t.b, 1));
        }
}

void ScatteringKernel(const Engine::KernelContext& k) {
    Engine::PixelImage* rayleighOut = k.WriteTexture(SkyIds::ScatteringLuminanceRayleighLutUAV());
    Engine::PixelImage* mieOut = k.WriteTexture(SkyIds::ScatteringLuminanceMieLutUAV());
    const Engine::PixelImage* transmittance = k.ReadTexture(SkyIds::TransmittanceLutSRV());
    // If a texture isn't bound, the kernel leaves both outputs untouched.
    if (!rayleighOut || !mieOut || !transmittance) return;
    const AtmosphereParameters p = SkyAtmosphereKernels::Read(k);
    const int32_t n = SampleCountOf(k.GetFloat(SkyIds::ScatteringLuminanceSampleCount()));
    // The group's threads along x share (r, mu), so they share one march along the view ray.
    thread_local std::vector<SkyAtmosphereKernels::ViewSample> march;
    for (int32_t tz = 0; tz < k.groupSize.z; ++tz)
        for (int32_t ty = 0; ty < k.groupSize.y; ++ty) {
            const int32_t y = k.groupId.y * k.groupSize.y + ty, z = k.groupId.z * k.groupSize.z + tz;
            if (y >= kScatteringMu || z >= kScatteringR) continue;
            const int32_t x0 = k.groupId.x * k.groupSize.x;
            // MarchView uses just the radius, the view angle and the ground flag of this cell, so
            // the row's first texel stands for the whole row. The min keeps x inside the table for
            // a group that starts past its edge.
            const ScatteringCell first = ScatteringTexelToParams(p, std::min(x0, kScatteringWidth - 1), y, z);
            float dt = 0;
            SkyAtmosphereKernels::MarchView(p, *transmittance, first, n, march, dt);
            for (int32_t tx = 0; tx < k.groupSize.x; ++tx) {
                const int32_t x = x0 + tx;
                if (x >= kScatteringWidth) continue;
                Spectrum rayleigh, mie;
                // Here the texel's own x matters, as it brings in the sun angles.
                SkyAtmosphereKernels::LightView(p, *transmittance, ScatteringTexelToParams(p, x, y, z), march, dt,
                                                rayleigh, mie);
                rayleighOut->Write(x, y, z, Engine::Color(rayleigh.r, rayleigh.g, rayleigh.b, 1));
                mieOut->Write(x, y, z, Engine::Color(mie.r, mie.g, mie.b, 1));
            }
        }
}

}  // namespace

AtmosphereParameters SkyAtmosphereKernels::Read(const Engine::KernelContext& k) {
    return AtmosphereParameters::Read(KernelSource{k});
}

// Sums extinction at the middle of n equal steps up to the top boundary and returns the
// exponential of minus the optical depth.
Spectrum SkyAtmosphereKernels::Transmittance(const AtmosphereParameters& p, float r, float mu, int32_t sampleCount) {
    const float d = DistanceToTop(p, r, mu);
    const int32_t n = std::max(sampleCount, 1);
    const float dt = d / static_cast<float>(n);
    Spectrum depth;
    for (int32_t i = 0; i < n; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) * dt;
        // The law of cosines gives the radius at distance t: r 10, mu 0 and t 2 give sqrt(104),
        // about 10.2. The fmax keeps rounding from putting a negative number under the root.
        const float ri = std::sqrt(std::fmax(t * t + 2 * r * mu * t + r * r, 0.0f));
        depth += ExtinctionAt(p, ri - p.bottomRadius);
    }
    return Exp(depth * -dt);
}

// Records, for every step, what doesn't depend on the sun: position, densities, table row and
// transmittance back to the eye. LightView must get the same samples and dt.
void SkyAtmosphereKernels::MarchView(const AtmosphereParameters& p, const Engine::PixelImage& transmittance,
                                     const ScatteringCell& c, int32_t sampleCount, std::vector<ViewSample>& samples,
                                     float& dt) {
    samples.clear();
    const float sinMu = SafeSqrt(1 - c.mu * c.mu);
    const float d = c.hitsGround ? DistanceToBottom(p, c.r, c.mu) : DistanceToTop(p, c.r, c.mu);
    const int32_t n = std::max(sampleCount, 1);
    dt = d / static_cast<float>(n);
    // A ray of no length, or a NaN, leaves the list empty, and LightView then returns black.
    if (!(dt > 0)) return;
    Spectrum depth;  // optical depth from the eye to the start of the current step
    const Spectrum mieExtinction = p.mieScattering + p.mieAbsorption;
    for (int32_t i = 0; i < n; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) * dt;
        ViewSample v;
        v.x = sinMu * t;
        v.y = c.r + c.mu * t;
        v.r = ClampRadius(p, std::sqrt(v.x * v.x + v.y * v.y));
        // Looked up once here and reused by LightView for each sun direction.
        v.row = TransmittanceRow(transmittance, p, v.r);
        const float h = v.r - p.bottomRadius;
        // The densities once per step: extinction and both scattering terms share them.
        v.rayleighDensity = FastExp(h * p.rayleighDensityExpScale);
        v.mieDensity = FastExp(h * p.mieDensityExpScale);
        Spectrum extinction = p.rayleighScattering * v.rayleighDensity + mieExtinction * v.mieDensity;
        // Ozone dims the light but adds none, so it enters the extinction and has no density in
        // the sample.
        if (p.ozoneOn) extinction += p.otherAbsorption * OtherAbsorptionDensity(p, h);
        // Depth to the middle of the step. With extinction 0.1 and dt 2, the first two steps use
        // exp(-0.1) and exp(-0.3); adding the whole step before this line would darken every
        // sample.
        v.view = FastExp((depth + extinction * (0.5f * dt)) * -1.0f);
        depth += extinction * dt;
        samples.push_back(v);
    }
}

// Adds up the sunlight scattered towards the eye over the marched samples. No phase function is
// multiplied in.
void SkyAtmosphereKernels::LightView(const AtmosphereParameters& p, const Engine::PixelImage& transmittance,
                                     const ScatteringCell& c, const std::vector<ViewSample>& samples, float dt,
                                     Spectrum& rayleigh, Spectrum& mie) {
    rayleigh = mie = {};
    // The eye at (0, r, 0), the view in the x-y plane, the sun placed to give the cell's nu.
    const float sinMu = SafeSqrt(1 - c.mu * c.mu), sinMus = SafeSqrt(1 - c.mus * c.mus);
    // Angles between view and sun are limited by their two zenith angles. For mu 0.6 and mus 0.8
    // the range is 0 to 0.96, so a nu of 1 becomes 0.96; sunX is then 0.6, which with sunY 0.8 is
    // a unit vector.
    const float nu = std::clamp(c.nu, c.mu * c.mus - sinMu * sinMus, c.mu * c.mus + sinMu * sinMus);
    // For a vertical view the division would blow up. The samples then lie almost on the y axis,
    // so the sun's azimuth hardly matters.
    const float sunX = sinMu > 1e-6f ? (nu - c.mu * c.mus) / sinMu : sinMus;
    const float sunY = c.mus;
    Spectrum ray, mieSum;
    for (const ViewSample& v : samples) {
        // Cosine of the sun's zenith angle at the sample: the dot product of its position and the
        // sun direction, over its radius.
        const float mus = (v.x * sunX + v.y * sunY) / v.r;
        if (RayHitsGround(p, v.r, mus)) continue;  // the planet hides the sun
        // Light is dimmed on both legs, from the sun to the sample and from the sample to the eye.
        const Spectrum lit = v.view * LookupTransmittance(transmittance, p, v.row, v.r, mus);
        ray += lit * v.rayleighDensity;
        mieSum += lit * v.mieDensity;
    }
    rayleigh = p.rayleighScattering * ray * dt;
    mie = p.mieScattering * mieSum * dt;
}

// Does for one cell what the kernel does for a row, with a sample list of its own.
void SkyAtmosphereKernels::SingleScattering(const AtmosphereParameters& p, const Engine::PixelImage& transmittance,
                                            const ScatteringCell& c, int32_t sampleCount, Spectrum& rayleigh,
                                            Spectrum& mie) {
    std::vector<ViewSample> samples;
    float dt = 0;
    MarchView(p, transmittance, c, sampleCount, samples, dt);
    LightView(p, transmittance, c, samples, dt, rayleigh, mie);
}

void SkyAtmosphereKernels::Register() {
    static std::once_flag once;
    // Safe to reach from several threads at once: one registers and the others wait for it.
    std::call_once(once, [] {
        // The group sizes given here are the loop bounds the kernels read back from groupSize.
        Engine::ComputeShader::Register(
            kProgramName, {Engine::ComputeKernel{"RenderTransmittanceLutCS", {8, 8, 1}, TransmittanceKernel},
                           Engine::ComputeKernel{"RenderSingleScatteringLuminanceLutCS", {4, 4, 4}, ScatteringKernel}});
    });
}

Engine::Ref<Engine::ComputeShader> SkyAtmosphereKernels::Create() {
    Register();
    return Engine::ComputeShader::Find(kProgramName);
}

}  // namespace Travok::Zell::Runtime
