/*
 * Checks the sky's precomputed tables against an independent model and against physical rules such
 * as bounds, monotony, exact zeros and linearity. A test fills a settings record, Run sends it
 * through a fresh pass, and the returned pass holds the transmittance, Rayleigh and Mie tables
 * that Texel reads back. Expected values come from Reference, which takes the record directly and
 * integrates in double precision, so it shares only the table-to-ray mappings with the code under
 * test. Shader values live in the device's globals, so Model has to be called after the Run it is
 * meant to describe.
 */
#include "render/features/sky/SkyAtmosphereKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/sky/SkyAtmospherePrecomputeLutPass.h"

namespace Travok::Zell::Runtime {
namespace {

// The model again, in double precision, straight from the record: what the tables must approximate.
struct Reference {
    // hr and hm are scale heights in km, used as exp(-h / hr); AtmosphereParameters instead holds
    // a factor that multiplies h, such as -0.125 for a height of 8.
    double rb, rt, hr, hm, tip, tipAltitude, width;
    double rayleigh[3], mie[3], mieAbs[3], ozone[3];
    bool ozoneOn;

    explicit Reference(const SkyAtmosphereRenderSettingsData& d)
        : rb(d.bottomRadiusKm), rt(d.bottomRadiusKm + d.atmosphereHeight), hr(d.RayleighExponentialDistribution),
          hm(d.MieExponentialDistribution), tip(d.tipValue), tipAltitude(d.tipAltitude), width(d.tentWidth),
          ozoneOn(d.bOzoneOn) {
        const Engine::Color rc = d.RayleighScatteringCoefficients, mc = d.MieScatteringCoefficients;
        const Engine::Color ac = d.MieAbsorptionCoefficients, oc = d.otherAbsorptionCoefficients;
        const float rcs[3] = {rc.r, rc.g, rc.b}, mcs[3] = {mc.r, mc.g, mc.b}, acs[3] = {ac.r, ac.g, ac.b};
        const float ocs[3] = {oc.r, oc.g, oc.b};
        for (int c = 0; c < 3; ++c) {
            // The scale is widened before the product, so the reference does not inherit a float
            // rounding of coefficient times scale.
            rayleigh[c] = rcs[c] * static_cast<double>(d.RayleighScatteringScale);
            mie[c] = mcs[c] * static_cast<double>(d.MieScatteringScale);
            mieAbs[c] = acs[c] * static_cast<double>(d.MieAbsorptionScale);
            ozone[c] = ocs[c] * static_cast<double>(d.otherAbsorptionScale);
        }
    }
    double Tent(double h) const {
        // Without a positive width and tip there is no layer, and the early return also avoids
        // dividing by zero. Otherwise the density falls in a straight line from tip at tipAltitude
        // to 0 at width km on either side: tip 1, altitude 25 and width 15 give 1 - 7.5 / 15 = 0.5
        // at h = 32.5.
        if (!(width > 0 && tip > 0)) return 0;
        return std::fmax(0.0, tip - std::fabs(h - tipAltitude) * tip / width);
    }
    double Extinction(int c, double h) const {
        return rayleigh[c] * std::exp(-h / hr) + (mie[c] + mieAbs[c]) * std::exp(-h / hm) +
               (ozoneOn ? ozone[c] * Tent(h) : 0.0);
    }
    double ToTop(double r, double mu) const {
        // Far root of the ray's crossing with the sphere of radius rt. Straight up, mu = 1, it
        // reduces to rt - r. The fmax keeps rounding from putting a negative value under the root.
        return -r * mu + std::sqrt(std::fmax(0.0, r * r * (mu * mu - 1) + rt * rt));
    }
    // exp(-optical depth) from (r, mu) over length d, by an n-step midpoint rule.
    double Transmittance(int c, double r, double mu, double d, int n) const {
        const double dt = d / n;
        double depth = 0;
        for (int i = 0; i < n; ++i) {
            const double t = (i + 0.5) * dt;
            // The law of cosines gives the sample's distance from the planet's centre, and
            // subtracting rb turns it into an altitude. The sample sits in the middle of its step,
            // hence i + 0.5.
            depth += Extinction(c, std::sqrt(t * t + 2 * r * mu * t + r * r) - rb) * dt;
        }
        return std::exp(-depth);
    }
    double TransmittanceToTop(int c, double r, double mu, int n) const { return Transmittance(c, r, mu, ToTop(r, mu), n); }
    // Single scattering of a cell with its own transmittance everywhere (n view steps, m sun steps).
    void Scattering(const ScatteringCell& cell, int n, int m, double rayOut[3], double mieOut[3]) const {
        const double mu = cell.mu, mus = cell.mus;
        const double sinMu = std::sqrt(std::fmax(0.0, 1 - mu * mu)), sinMus = std::sqrt(std::fmax(0.0, 1 - mus * mus));
        // The table's axes are independent, so a cell can name angles that no pair of directions
        // has. Given mu and mus, nu can only lie between the cosines of the sum and the difference
        // of the two zenith angles. Cell {31, 127, 0} has mu = mus = 1 but nu = -1, and the clamp
        // turns nu into 1.
        const double nu = std::clamp(static_cast<double>(cell.nu), mu * mus - sinMu * sinMus, mu * mus + sinMu * sinMus);
        // The sun's direction within the plane of the view ray, x along the horizontal and y up,
        // solved from nu = mu * mus + sinMu * sx. For a vertical ray sinMu is near 0 and the
        // division is meaningless, but px then stays near 0 too, so sx hardly matters.
        const double sx = sinMu > 1e-6 ? (nu - mu * mus) / sinMu : sinMus, sy = mus;
        const double r = cell.r;
        const double disc = r * r * (mu * mu - 1) + rb * rb;
        // The cell's flag picks the end of the ray, not a new ground test, so a cell at the
        // horizon stays with the half of the table it belongs to. For the ground the nearer root
        // is taken, and it is 0 when the eye stands on the ground.
        const double d = cell.hitsGround ? std::fmax(0.0, -r * mu - std::sqrt(std::fmax(0.0, disc))) : ToTop(r, mu);
        for (int c = 0; c < 3; ++c) {
            rayOut[c] = mieOut[c] = 0;
            const double dt = d / n;
            double depth = 0;
            for (int i = 0; i < n; ++i) {
                const double t = (i + 0.5) * dt;
                const double px = sinMu * t, py = r + mu * t;
                // Rounding at either end of the ray could put the sample just outside the shell;
                // the clamp keeps h from going below 0 or above the top.
                const double ri = std::clamp(std::sqrt(px * px + py * py), rb, rt), h = ri - rb;
                const double e = Extinction(c, h);
                // Transmittance to the middle of this step: the full depth of earlier steps plus
                // half of this one. The order matters, since depth takes the whole step only
                // afterwards.
                const double view = std::exp(-(depth + e * dt / 2));
                depth += e * dt;
                // Cosine of the sun's zenith angle at the sample. The sun's component outside the
                // plane is perpendicular to the sample's position, so sx and sy are enough.
                const double musI = (px * sx + py * sy) / ri;
                // The planet hides the sun from this sample, so it adds no light. Its extinction
                // is already in depth, so it still dims the samples behind it.
                if (musI < 0 && ri * ri * (musI * musI - 1) + rb * rb >= 0) continue;
                const double lit = view * TransmittanceToTop(c, ri, musI, m) * dt;
                rayOut[c] += rayleigh[c] * std::exp(-h / hr) * lit;
                // Only the scattering coefficient feeds the light; mieAbs removes light through
                // Extinction but returns none. No phase function is applied, as in the tables.
                mieOut[c] += mie[c] * std::exp(-h / hm) * lit;
            }
        }
    }
};

// Relative step of the 11- and 10-bit floats (6 and 5 mantissa bits), halved for rounding.
constexpr double kQuantum = 1.0 / 64;

class SkyKernelsTest : public ::testing::Test {
protected:
    // The render device is shared static state, so it is reset before and after each test to keep
    // settings from leaking between tests.
    void SetUp() override {
        Engine::RenderDevice::Reset();
        Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    }
    void TearDown() override { Engine::RenderDevice::Reset(); }

    // One Execute of a fresh pass over the record; the pass keeps the tables.
    std::unique_ptr<SkyAtmospherePrecomputeLutPass> Run(const SkyAtmosphereRenderSettingsData& d) {
        auto pass = std::make_unique<SkyAtmospherePrecomputeLutPass>(SkyAtmosphereKernels::Create());
        // Setup hands over the record before Execute uses it. Callers compare several runs by
        // holding on to the returned passes, each with its own tables.
        pass->Setup(d);
        Engine::RenderContext context;
        Engine::RenderingData data;
        pass->Execute(context, data);
        return pass;
    }
    static AtmosphereParameters Model(const SkyAtmospherePrecomputeLutPass& pass) {
        // Adapter with the scalar, vector and keyword members that AtmosphereParameters::Read asks
        // of its source. The numbers come from the device's globals and only the keyword from the
        // given pass, so a later Run with another record changes what this returns.
        struct Globals {
            const SkyAtmospherePrecomputeLutPass& pass;
            float scalar(int32_t id) const { return Engine::RenderDevice::Globals().GetFloat(id); }
            Engine::Vector4 vector(int32_t id) const { return Engine::RenderDevice::Globals().GetVector(id); }
            bool keyword(const char* n) const { return pass.computeShader()->IsKeywordEnabled(n); }
        };
        return AtmosphereParameters::Read(Globals{pass});
    }
    static Spectrum Texel(const Engine::RenderTexture& t, int32_t x, int32_t y, int32_t z = 0) {
        const Engine::Color c = t.Image().Read(x, y, z);
        return {c.r, c.g, c.b};
    }
    static double Channel(Spectrum s, int c) { return c == 0 ? s.r : (c == 1 ? s.g : s.b); }
    // Every texel of both scattering tables, read through f.
    static void ForEachScatteringTexel(const SkyAtmospherePrecomputeLutPass& pass,
                                       const std::function<void(int32_t, int32_t, int32_t, Spectrum, Spectrum)>& f) {
        // Visits 256 x 128 x 32 = 1048576 cells, so callbacks collect a flag or a count where they
        // can.
        for (int32_t z = 0; z < kScatteringR; ++z)
            for (int32_t y = 0; y < kScatteringMu; ++y)
                for (int32_t x = 0; x < kScatteringWidth; ++x)
                    f(x, y, z, Texel(*pass.rayleighLut(), x, y, z), Texel(*pass.mieLut(), x, y, z));
    }
};

TEST_F(SkyKernelsTest, TransmittanceIsBoundedMonotoneAndBlueDarkest) {
    SkyAtmosphereRenderSettingsData d;
    d.scatteringLuminanceSampleCount = 1;  // only the transmittance table is looked at
    auto pass = Run(d);
    const Engine::RenderTexture& t = *pass->transmittanceLut();
    // The top of the atmosphere looking up sees no air at all.
    const Spectrum top = Texel(t, 0, kTransmittanceHeight - 1);
    // At x = 0 and the last row, r is the top radius and the remaining distance is zero, so the
    // optical depth vanishes and exp(0) is exactly 1; no tolerance is needed.
    EXPECT_EQ(top.r, 1.0f);
    EXPECT_EQ(top.g, 1.0f);
    EXPECT_EQ(top.b, 1.0f);
    for (int32_t y = 0; y < kTransmittanceHeight; ++y)
        for (int32_t x = 0; x < kTransmittanceWidth; ++x) {
            const Spectrum s = Texel(t, x, y);
            for (int c = 0; c < 3; ++c) {
                ASSERT_TRUE(std::isfinite(Channel(s, c)));
                ASSERT_LE(Channel(s, c), 1.0);
                ASSERT_GE(Channel(s, c), 0.0);
            }
            // Further along x the ray is longer (lower mu at the same r).
            if (x > 0) {
                const Spectrum before = Texel(t, x - 1, y);
                // Equality is allowed because neighbouring texels can round to the same stored
                // value.
                ASSERT_LE(s.r, before.r) << x << "," << y;
                ASSERT_LE(s.b, before.b) << x << "," << y;
            }
        }
    // Lower r at the same mu: more air above.
    const AtmosphereParameters p = Model(*pass);
    for (const float mu : {1.0f, 0.5f, 0.1f}) {
        // Starts at 1, the largest possible transmittance, so the first height has a valid bound.
        // Heights then run downwards, each compared with the one above it.
        Spectrum above(1);
        for (float h = 59; h >= 0; h -= 1) {
            const Spectrum s = LookupTransmittance(t.Image(), p, p.bottomRadius + h, mu);
            EXPECT_LE(s.g, above.g + 1e-6f) << mu << " at " << h;
            above = s;
        }
    }
    // Texel (0, 0) is the vertical ray from the ground: rho is 0 and d is top minus bottom, for
    // which the mapping gives mu = 1.
    const Spectrum zenith = Texel(t, 0, 0);
    EXPECT_LT(zenith.b, zenith.g);
    EXPECT_LT(zenith.g, zenith.r);
}

TEST_F(SkyKernelsTest, TransmittanceMatchesTheClosedFormAndTheQuadrature) {
    SkyAtmosphereRenderSettingsData d;
    d.transmittanceSampleCount = 1024;
    d.scatteringLuminanceSampleCount = 1;
    auto pass = Run(d);
    const Engine::RenderTexture& t = *pass->transmittanceLut();
    const Reference ref(d);
    // Zenith from the ground: each exponential layer integrates to coefficient * H * (1 - e^(-height / H)); the
    // tent, whole below 60 km, to tip * width.
    const Spectrum zenith = Texel(t, 0, 0);
    const double height = d.atmosphereHeight;
    for (int c = 0; c < 3; ++c) {
        // The closed form holds only for the vertical ray, where altitude equals distance
        // travelled. The ozone term is added without testing ozoneOn, so the record must have
        // ozone on. The tent is a triangle of base 2 * width and height tip, hence the area tip *
        // width.
        const double depth = ref.rayleigh[c] * ref.hr * (1 - std::exp(-height / ref.hr)) +
                             (ref.mie[c] + ref.mieAbs[c]) * ref.hm * (1 - std::exp(-height / ref.hm)) +
                             ref.ozone[c] * ref.tip * ref.width;
        EXPECT_NEAR(Channel(zenith, c), std::exp(-depth), std::exp(-depth) * kQuantum) << c;
    }
    // Slanted rays at a few texels: the reference's own dense quadrature; the error of 1024 midpoint steps is far
    // below the format's step.
    const AtmosphereParameters p = Model(*pass);
    // The corners are the extreme rays. {255, 0} has rho = 0 and d = H, so mu is 0: a level ray
    // from the ground. {255, 63} has rho = H and d = 2H, so mu is -H / r: a ray from the top that
    // grazes the ground and crosses the whole shell.
    for (const auto& [x, y] : {std::pair{10, 0}, {128, 5}, {200, 20}, {255, 0}, {255, 63}, {64, 40}}) {
        float r = 0, mu = 0;
        TransmittanceParamsToRMu(p, x / 255.0f, y / 63.0f, r, mu);
        for (int c = 0; c < 3; ++c) {
            const double want = ref.TransmittanceToTop(c, r, mu, 20000);
            // The relative part covers rounding in the stored format; the small absolute part
            // matters where long rays leave almost no light.
            EXPECT_NEAR(Channel(Texel(t, x, y), c), want, want * kQuantum + 1e-6) << x << "," << y << " ch " << c;
        }
    }
}

TEST_F(SkyKernelsTest, OzoneOffIsNeverDarker) {
    SkyAtmosphereRenderSettingsData d;
    d.scatteringLuminanceSampleCount = 2;
    auto on = Run(d);
    d.bOzoneOn = false;
    auto off = Run(d);
    const Engine::RenderTexture& a = *on->transmittanceLut();
    const Engine::RenderTexture& b = *off->transmittanceLut();
    int darker = 0, lighter = 0;
    for (int32_t y = 0; y < kTransmittanceHeight; ++y)
        for (int32_t x = 0; x < kTransmittanceWidth; ++x) {
            const Spectrum s = Texel(a, x, y), q = Texel(b, x, y);
            // No slack for rounding is needed: less extinction cannot lower the exact value, and
            // rounding to the format keeps the order of two values.
            darker += (q.r < s.r) + (q.g < s.g) + (q.b < s.b);
            lighter += (q.g > s.g);
        }
    EXPECT_EQ(darker, 0);
    // Guards against a switch that does nothing: identical tables would pass the check for darker
    // texels. More than 1000 of the 256 x 64 = 16384 texels must gain green.
    EXPECT_GT(lighter, 1000);
}

TEST_F(SkyKernelsTest, ScatteringCellsMatchADoubleQuadrature) {
    SkyAtmosphereRenderSettingsData d;
    d.transmittanceSampleCount = 256;
    auto pass = Run(d);
    const Reference ref(d);
    const AtmosphereParameters p = Model(*pass);
    const int n = static_cast<int>(d.scatteringLuminanceSampleCount);
    // x packs two axes as nu cell * 32 + mus cell: 20 + 7 * 32 = 244 unpacks to mus cell 20 and nu
    // cell 7, where nu is 1. Values of y below 64 are rays into the ground.
    struct Cell {
        int32_t x, y, z;
    };
    // Across r, mu (both halves), mus and nu.
    for (const Cell c : {Cell{31, 127, 0}, Cell{20 + 7 * 32, 100, 0}, Cell{25 + 3 * 32, 70, 10}, Cell{31 + 5 * 32, 30, 5},
                         Cell{12 + 1 * 32, 64, 31}, Cell{28 + 6 * 32, 90, 20}, Cell{31, 10, 16}}) {
        const ScatteringCell cell = ScatteringTexelToParams(p, c.x, c.y, c.z);
        double rayDense[3], mieDense[3], rayN[3], mieN[3];
        ref.Scattering(cell, 2000, 400, rayDense, mieDense);
        // Repeats the integral with the kernel's own number of view steps. Its distance from the
        // dense result measures the error that step count alone causes, and twice that distance
        // goes into the tolerance.
        ref.Scattering(cell, n, 400, rayN, mieN);
        const Spectrum ray = Texel(*pass->rayleighLut(), c.x, c.y, c.z), mie = Texel(*pass->mieLut(), c.x, c.y, c.z);
        for (int ch = 0; ch < 3; ++ch) {
            // The format's step, the error of the kernel's step count, and the bilinear sun transmittance.
            const double tolR = rayDense[ch] * (kQuantum + 0.01) + 2 * std::fabs(rayDense[ch] - rayN[ch]) + 1e-7;
            const double tolM = mieDense[ch] * (kQuantum + 0.01) + 2 * std::fabs(mieDense[ch] - mieN[ch]) + 1e-7;
            EXPECT_NEAR(Channel(ray, ch), rayDense[ch], tolR) << c.x << "," << c.y << "," << c.z << " ch " << ch;
            EXPECT_NEAR(Channel(mie, ch), mieDense[ch], tolM) << c.x << "," << c.y << "," << c.z << " ch " << ch;
        }
        // A cell that should be lit must not pass as black just because its expected value is
        // small.
        EXPECT_GT(ray.b, 0) << c.x << "," << c.y << "," << c.z;
    }
}

TEST_F(SkyKernelsTest, ScatteringZerosAndLinearity) {
    SkyAtmosphereRenderSettingsData d;
    d.scatteringLuminanceSampleCount = 8;
    {
        // The ground at the lowest sun: the planet hides the sun from the whole ray.
        auto pass = Run(d);
        int lit = 0;
        ForEachScatteringTexel(*pass, [&](int32_t x, int32_t, int32_t z, Spectrum r, Spectrum m) {
            // The first mus cell is the lowest sun. With a cosine of -0.5 it stands 30 degrees
            // below the horizon at the ground, while a level ray leaves a 60 km shell within about
            // 8 degrees of arc, so no sample sees it and the sums stay exactly 0.
            if (z == 0 && x % kScatteringMuS == 0) {
                EXPECT_EQ(r.r + r.g + r.b + m.r + m.g + m.b, 0.0f);
            }
            lit += r.b > 0;
        });
        // Keeps the zero check honest: about a tenth of the 1048576 cells at least must hold blue
        // light, so an empty table fails.
        EXPECT_GT(lit, 100000);
    }
    {
        SkyAtmosphereRenderSettingsData noMie = d;
        // Mie absorption stays on, so only the scattering factor is zero; it multiplies every Mie
        // term, which makes exact zero the right expectation.
        noMie.MieScatteringScale = 0;
        auto pass = Run(noMie);
        float most = 0;
        ForEachScatteringTexel(*pass, [&](int32_t, int32_t, int32_t, Spectrum, Spectrum m) {
            most = std::fmax(most, std::fmax(m.r, std::fmax(m.g, m.b)));
        });
        EXPECT_EQ(most, 0.0f);
    }
    {
        // A thin atmosphere (optical depths below 0.01 on these upward rays): doubling the Rayleigh scale doubles its
        // in-scattering, within the rounding of both reads (red 6 mantissa bits, blue 5).
        SkyAtmosphereRenderSettingsData thin = d;
        thin.RayleighScatteringScale = 5e-4f;
        // With Mie and ozone gone, Rayleigh is the only source of both light and extinction, so
        // the ratio of the two runs depends on its scale alone.
        thin.MieScatteringScale = thin.MieAbsorptionScale = 0;
        thin.bOzoneOn = false;
        auto one = Run(thin);
        thin.RayleighScatteringScale = 1e-3f;
        auto two = Run(thin);
        for (const auto& [x, y, z] : {std::tuple{31, 127, 0}, {31, 120, 12}, {31 + 7 * 32, 127, 8}, {26, 110, 5}}) {
            const Spectrum a = Texel(*one->rayleighLut(), x, y, z), b = Texel(*two->rayleighLut(), x, y, z);
            // Denormals carry fewer significant bits, so the relative rounding error assumed below
            // would not hold for them.
            ASSERT_GT(a.r, 1e-4f) << "a normal float, not a denormal, at " << x << "," << y << "," << z;
            // Two rounded reads enter the ratio, and blue has one mantissa bit less than red,
            // hence the extra factor of 2: the slack is 0.0625 + 0.02 for blue and 0.03125 + 0.02
            // for red. The 0.02 leaves room for the light that the denser air itself removes.
            EXPECT_NEAR(b.b / a.b, 2.0, 2 * 2 * kQuantum + 0.02) << x << "," << y << "," << z;
            EXPECT_NEAR(b.r / a.r, 2.0, 2 * kQuantum + 0.02) << x << "," << y << "," << z;
        }
    }
}

TEST_F(SkyKernelsTest, OneAndEightThreadsGiveTheSameBytes) {
    SkyAtmosphereRenderSettingsData d;
    d.scatteringLuminanceSampleCount = 4;
    Engine::RenderDevice::SetThreadCount(1);
    auto one = Run(d);
    Engine::RenderDevice::SetThreadCount(8);
    auto eight = Run(d);
    const auto same = [](const Engine::RenderTexture& a, const Engine::RenderTexture& b) {
        // Sizes and pointers are checked first, because memcmp may only run on two valid buffers
        // of the same length. Comparing bytes is stricter than comparing floats: 0 and -0 would
        // count as different.
        return a.Image().TexelCount() == b.Image().TexelCount() && a.Image().Texels() && b.Image().Texels() &&
               std::memcmp(a.Image().Texels(), b.Image().Texels(), a.Image().TexelCount() * 4 * sizeof(float)) == 0;
    };
    EXPECT_TRUE(same(*one->transmittanceLut(), *eight->transmittanceLut()));
    EXPECT_TRUE(same(*one->rayleighLut(), *eight->rayleighLut()));
    EXPECT_TRUE(same(*one->mieLut(), *eight->mieLut()));
}

TEST_F(SkyKernelsTest, ClampedRecordsGiveFiniteTables) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        void (*change)(SkyAtmosphereRenderSettingsData&);
        // Expected total for the run, including the one caused by the scattering count of 0 that
        // every case sets.
        int warnings;  // the scattering count's own warning shares its line with a transmittance count
    };
    for (const Case& c : {
             Case{[](SkyAtmosphereRenderSettingsData& d) { d.RayleighExponentialDistribution = 0; }, 2},
             Case{[](SkyAtmosphereRenderSettingsData& d) { d.MieExponentialDistribution = -1; }, 2},
             Case{[](SkyAtmosphereRenderSettingsData& d) { d.transmittanceSampleCount = 0; }, 1},
             Case{[](SkyAtmosphereRenderSettingsData& d) { d.MiePhaseFunctionG = 1; }, 2},
             Case{[](SkyAtmosphereRenderSettingsData& d) { d.bottomRadiusKm = 0; }, 1},
         }) {
        // The capture has to exist before Run, and a new one per case keeps the counts apart.
        Engine::LogCapture log;
        SkyAtmosphereRenderSettingsData d;
        d.scatteringLuminanceSampleCount = 0;  // clamped to 1 as well
        // Applied after the scattering count is set, so a case changes one more field on top of
        // it. For a bottom radius of 0, AtmosphereParameters::Read falls back to 6360 and 6420 km.
        c.change(d);
        auto pass = Run(d);
        EXPECT_EQ(log.Count(Engine::LogType::Warning), c.warnings);
        bool finite = true;
        for (int32_t y = 0; y < kTransmittanceHeight; ++y)
            for (int32_t x = 0; x < kTransmittanceWidth; ++x) {
                const Spectrum s = Texel(*pass->transmittanceLut(), x, y);
                finite = finite && std::isfinite(s.r) && std::isfinite(s.g) && std::isfinite(s.b);
            }
        ForEachScatteringTexel(*pass, [&](int32_t, int32_t, int32_t, Spectrum r, Spectrum m) {
            // A NaN or an infinity in any channel carries into the sum, so one test covers all
            // three.
            finite = finite && std::isfinite(r.r + r.g + r.b) && std::isfinite(m.r + m.g + m.b) && r.b < inf;
        });
        EXPECT_TRUE(finite);
    }
}

}  // namespace
}  // namespace Travok::Zell::Runtime
