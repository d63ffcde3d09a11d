/*
 * Checks the path from radiance coefficients to extracted lights and on to the vectors handed to
 * shaders. Most cases build coefficients with Scene from known lights and an ambient, run the
 * extractor or one of its public steps, and compare the result with what went in. Where the
 * extractor picks directions of its own, OwnSolve works out the least-squares colours for those
 * directions independently. The extraction cases rest on KeltoSHL2Basis::At and Reconstruct, which
 * the first two tests check by themselves.
 */
#include "render/features/lightprobe/LightExtractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/features/lightprobe/EncodeExtractLightInfo.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Vector3;
constexpr double kPi = 3.14159265358979323846;

// Radians. Rounding can push the dot product of two unit vectors just past 1, where acos gives
// NaN, so the cosine is clamped first.
double Angle(Vector3 a, Vector3 b) {
    const double c = Vector3::Dot(a.Normalized(), b.Normalized());
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

// Radiance coefficients of an ambient a plus one light of colour c from d, the fit's own model.
KeltoSHL2Data Scene(const std::vector<std::pair<Vector3, Vector3>>& lights, Vector3 ambient) {
    KeltoSHL2Data r;
    // The constant basis function is 1 / (2 sqrt(pi)), so a constant radiance a has coefficient 2
    // sqrt(pi) a, about 3.545 a. The other eight coefficients get nothing from the ambient.
    r.sh9Data[0] = ambient * static_cast<float>(2 * std::sqrt(kPi));
    for (const auto& [d, c] : lights) {
        // Directions are normalised here, so tests may pass plain ones such as (1, 0.2, 0.1).
        const auto b = KeltoSHL2Basis::At(d.Normalized());
        // 16 pi / 17 is about 2.957. Project and OwnSolve use the same factor, so a perfect fit
        // returns c itself and not a multiple of it.
        for (size_t i = 0; i < 9; ++i)
            r.sh9Data[i] = r.sh9Data[i] + c * static_cast<float>(16 * kPi / 17 * b[i]);
    }
    // Through the probe store and back, as a bake sees it.
    return KeltoSHL2Data::Reconstruct(r.ToScaled());
}

TEST(KeltoSHL2BasisTest, IsOrthonormalOverTheSphere) {
    // Midpoint quadrature in (cos theta, phi).
    double m[9][9]{};
    const int nu = 200, np = 400;
    for (int a = 0; a < nu; ++a) {
        // Equal steps in z cut the sphere into bands of equal area, so every sample weighs (2 /
        // nu)(2 pi / np) and no sine factor is needed. With nu = 200, z runs from -0.995 to 0.995
        // and misses the poles.
        const double z = -1 + (a + 0.5) * 2.0 / nu, s = std::sqrt(1 - z * z);
        for (int p = 0; p < np; ++p) {
            const double phi = (p + 0.5) * 2 * kPi / np;
            const auto b = KeltoSHL2Basis::At(Vector3(static_cast<float>(s * std::cos(phi)),
                                                      static_cast<float>(s * std::sin(phi)), static_cast<float>(z)));
            for (int i = 0; i < 9; ++i)
                for (int j = 0; j < 9; ++j)
                    m[i][j] += b[static_cast<size_t>(i)] * b[static_cast<size_t>(j)] * (2.0 / nu) * (2 * kPi / np);
        }
    }
    // The 1e-3 tolerance covers the quadrature error and the float rounding of the sampled
    // directions.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            EXPECT_NEAR(m[i][j], i == j ? 1.0 : 0.0, 1e-3) << i << "," << j;
}

TEST(KeltoSHL2DataTest, ReconstructMatchesTheEngineProbeAndGradientMatchesDifferences) {
    // A light stored by the engine's probe comes back as intensity * B_i(d).
    const Vector3 d = Vector3(0.3f, -0.5f, 0.8f).Normalized();
    Engine::SphericalHarmonicsL2 probe;
    probe.AddDirectionalLight(d, Engine::Color(1, 0.5f, 0.25f), 2);
    const auto data = KeltoSHL2Data::Reconstruct(KeltoSHL2ScaledData::WrapToKeltoData(probe));
    const auto b = KeltoSHL2Basis::At(d);
    // With intensity 2 the colour (1, 0.5, 0.25) gives red 1 * 2 = 2 and blue 0.25 * 2 = 0.5, the
    // two factors expected here.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(data.sh9Data[i].x, 2 * b[i], 1e-4) << i;
        EXPECT_NEAR(data.sh9Data[i].z, 0.5 * b[i], 1e-4) << i;
    }
    // For a single light the linear band is a multiple of the light's direction, so normalising it
    // removes colour and intensity and leaves d.
    EXPECT_LT(Angle(LightExtractor::LinearBandDirection(data.sh9Data[1].x, data.sh9Data[2].x, data.sh9Data[3].x), d),
              1e-5);
    // The analytic gradient against central differences of Evaluate.
    const float t = 1.1f, p = 0.7f, h = 1e-3f;
    // g.x is the slope along theta and g.y the slope along phi, the order in which Ascend adds
    // them. The GREEN mask has to match the .y component taken in the differences below.
    const auto g = data.GradientAt(t, p, KeltoSHL2ChanelMask::GREEN);
    const float dt = (data.Evaluate(SphericalToDirection(t + h, p)).y - data.Evaluate(SphericalToDirection(t - h, p)).y) / (2 * h);
    const float dp = (data.Evaluate(SphericalToDirection(t, p + h)).y - data.Evaluate(SphericalToDirection(t, p - h)).y) / (2 * h);
    EXPECT_NEAR(g.x, dt, 1e-3);
    EXPECT_NEAR(g.y, dp, 1e-3);
    // Taking luminance before or after the evaluation gives the same number as long as luminance
    // is a linear mix of the channels.
    const auto lum = KeltoSHL2DataLuminance::ToLuminance(data);
    EXPECT_NEAR(lum.Evaluate(d), ColorToLuminance(data.Evaluate(d)), 1e-5);
}

// One light is the default count, so the direction comes from the linear band and is exact up to
// rounding. Red, green and blue share that direction, so both modes must agree, which allows a
// tight relative tolerance of 1e-3.
TEST(LightExtractorTest, OneLightAndAmbientComeBackInBothModes) {
    const Vector3 d = Vector3(-0.4f, 0.7f, 0.3f).Normalized(), c(1.2f, 0.8f, 0.5f), a(0.2f, 0.3f, 0.4f);
    const auto data = Scene({{d, c}}, a);
    for (auto mode : {ExtractConfig::Mode::Luminance, ExtractConfig::Mode::Color}) {
        ExtractConfig cfg;
        cfg.mode = mode;
        ExtractLightInfo info;
        LightExtractor::ExtractLight(data, cfg, info);
        EXPECT_LT(Angle(info.light[0].direction, d), 1e-3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(info.light[0].color[k], c[k], 1e-3 * c[k]);
            EXPECT_NEAR(info.ambient[k], a[k], 1e-3 * a[k]);
        }
        EXPECT_EQ(info.light[1].direction.SqrMagnitude(), 0);
    }
}

TEST(LightExtractorTest, MoreLightsAskedFindTheLightByAscentAndFitTheRestToNothing) {
    const Vector3 d = Vector3(0.5f, 0.5f, -0.7f).Normalized(), c(1, 0.9f, 0.8f), a(0.1f, 0.1f, 0.1f);
    const auto data = Scene({{d, c}}, a);
    for (int count : {2, 3})
        for (auto mode : {ExtractConfig::Mode::Luminance, ExtractConfig::Mode::Color}) {
            ExtractConfig cfg;
            cfg.mode = mode;
            cfg.maxLightCount = count;
            ExtractLightInfo info;
            LightExtractor::ExtractLight(data, cfg, info);
            // The ascent stops once |g| < 0.1; near the peak |g| is about the curvature times the angle.
            EXPECT_LT(Angle(info.light[0].direction, d), 0.1) << count;
            // A direction up to 0.1 rad off changes the fitted colour a little, hence an absolute
            // 0.05 here and not the 1e-3 of the one-light case.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(info.light[0].color[k], c[k], 0.05);
            // A further direction may survive clustering and filtering although the scene has one
            // light. The fit must then leave it almost black.
            for (int i = 1; i < count; ++i)
                if (info.light[static_cast<size_t>(i)].direction.SqrMagnitude() > 0) {
                    EXPECT_LT(info.light[static_cast<size_t>(i)].color.Magnitude(), 0.05) << i;
                }
        }
}

// The test's own normal equations, by Gaussian elimination, for fixed directions.
std::vector<double> OwnSolve(const KeltoSHL2Data& data, const std::vector<Vector3>& dirs, int channel) {
    // Unknown 0 is the ambient and unknown k is the colour of dirs[k - 1], so x has one entry more
    // than dirs.
    const int n = static_cast<int>(dirs.size()) + 1;
    std::vector<std::array<double, 9>> cols(static_cast<size_t>(n));
    cols[0] = {};
    cols[0][0] = 2 * std::sqrt(kPi);
    for (int k = 1; k < n; ++k) {
        cols[static_cast<size_t>(k)] = KeltoSHL2Basis::At(dirs[static_cast<size_t>(k - 1)]);
        for (auto& v : cols[static_cast<size_t>(k)]) v *= 16 * kPi / 17;
    }
    // One row per unknown; the extra last column holds the right-hand side, so the elimination
    // transforms both together.
    std::vector<std::vector<double>> m(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n) + 1));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            for (size_t q = 0; q < 9; ++q) m[i][j] += cols[i][q] * cols[j][q];
        for (size_t q = 0; q < 9; ++q) m[i][n] += cols[i][q] * data.sh9Data[q][channel];
    }
    // No pivoting: the matrix is symmetric and positive definite while its columns are
    // independent, so the pivots stay above zero. The directions passed in must therefore differ
    // from one another, since a repeated one would make a pivot vanish.
    for (int i = 0; i < n; ++i)
        for (int r = i + 1; r < n; ++r) {
            const double f = m[r][i] / m[i][i];
            for (int j = i; j <= n; ++j) m[r][j] -= f * m[i][j];
        }
    std::vector<double> x(static_cast<size_t>(n));
    // Solved from the last unknown upwards, because row i needs every x[j] with j > i.
    for (int i = n - 1; i >= 0; --i) {
        double s = m[i][n];
        for (int j = i + 1; j < n; ++j) s -= m[i][j] * x[j];
        x[i] = s / m[i][i];
    }
    return x;
}

TEST(LightExtractorTest, SeveralLightsFitTheLeastSquaresColours) {
    const auto data = Scene({{Vector3(1, 0.2f, 0.1f), Vector3(1, 0.5f, 0.2f)},
                             {Vector3(-0.2f, 1, -0.3f), Vector3(0.3f, 0.6f, 0.9f)},
                             {Vector3(0.1f, -0.3f, -1), Vector3(0.4f, 0.4f, 0.4f)}},
                            Vector3(0.05f, 0.05f, 0.05f));
    for (auto mode : {ExtractConfig::Mode::Luminance, ExtractConfig::Mode::Color}) {
        ExtractConfig cfg;
        cfg.mode = mode;
        cfg.maxLightCount = 3;
        ExtractLightInfo info;
        LightExtractor::ExtractLight(data, cfg, info);
        std::vector<Vector3> dirs;
        // Cleared entries have a zero direction and follow the lights found, so dirs[k] stays in
        // step with info.light[k].
        for (const auto& l : info.light)
            if (l.direction.SqrMagnitude() > 0) dirs.push_back(l.direction);
        // Order-2 harmonics blur the lights together: luminance may show a single peak, colour shows more.
        ASSERT_GE(dirs.size(), mode == ExtractConfig::Mode::Color ? 2u : 1u);
        for (int ch = 0; ch < 3; ++ch) {
            const auto x = OwnSolve(data, dirs, ch);
            // The extractor solves first and clamps negative results to 0 afterwards, so the
            // reference is clamped in the same way.
            EXPECT_NEAR(info.ambient[ch], std::fmax(0.0, x[0]), 1e-4);
            for (size_t k = 0; k < dirs.size(); ++k)
                EXPECT_NEAR(info.light[k].color[ch], std::fmax(0.0, x[k + 1]), 1e-4) << k;
        }
    }
}

TEST(LightExtractorTest, EdgeCases) {
    // Constant only: no light, the ambient from R0 alone, in every mode and count.
    KeltoSHL2Data flat;
    flat.sh9Data[0] = {1, 2, 3};
    for (int count : {1, 2})
        for (auto mode : {ExtractConfig::Mode::Luminance, ExtractConfig::Mode::Color}) {
            ExtractConfig cfg;
            cfg.mode = mode;
            cfg.maxLightCount = count;
            ExtractLightInfo info;
            LightExtractor::ExtractLight(flat, cfg, info);
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(std::isfinite(info.ambient[k]));
                // The inverse of the factor in Scene: R0 = (1, 2, 3) divided by 2 sqrt(pi) gives
                // about (0.282, 0.564, 0.846).
                EXPECT_NEAR(info.ambient[k], (k + 1) / (2 * std::sqrt(kPi)), 1e-5);
            }
            // One light asked: the linear band is zero, so no direction; more: the ascents' start points stay
            // put, with no colour fitted to them.
            for (const auto& l : info.light) {
                if (count == 1) {
                    EXPECT_EQ(l.direction.SqrMagnitude(), 0);
                }
                EXPECT_NEAR(l.color.Magnitude(), 0, 1e-5);
            }
        }
    // Colour mode, one light: the channel of the longest colour wins.
    {
        // Each light has a colour channel to itself, so no channel blends the two directions.
        // Blue, 0.9 along +y, beats red, 0.2 along +x.
        const auto data = Scene({{Vector3(1, 0, 0), Vector3(0.2f, 0, 0)}, {Vector3(0, 1, 0), Vector3(0, 0, 0.9f)}}, {});
        ExtractConfig cfg;
        cfg.mode = ExtractConfig::Mode::Color;
        ExtractLightInfo info;
        LightExtractor::ExtractLight(data, cfg, info);
        EXPECT_LT(Angle(info.light[0].direction, Vector3(0, 1, 0)), 1e-3);
    }
    // Clustering keeps the first of two near directions.
    const auto kept = LightExtractor::ExtractCluster(
        0.5f, {Vector3(1, 0, 0), Vector3(0.95f, 0.3122f, 0).Normalized(), Vector3(0, 1, 0)});
    // The second direction is about 0.32 from the first, whether by chord or by angle in radians,
    // which is under 0.5. The third is at a right angle and stays.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].x, 1);
    EXPECT_EQ(kept[1].y, 1);
    // Equal strengths: both stay, the later one first.
    ExtractConfig two;
    two.maxLightCount = 2;
    // Flat coefficients have the same radiance in every direction, which forces the tie.
    const auto ranked = LightExtractor::FilterDirs(flat, two, {Vector3(1, 0, 0), Vector3(0, 0, 1)});
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].z, 1);
    EXPECT_EQ(ranked[1].x, 1);
    // Negative colour and ambient clamp to 0.
    {
        std::vector<Vector3> colors;
        Vector3 ambient;
        // Channels are solved separately, so the negative red leaves green untouched: 0.5 and 0.2
        // come back as they went in.
        const auto neg = Scene({{Vector3(0, 0, 1), Vector3(-1, 0.5f, -0.2f)}}, Vector3(-0.3f, 0.2f, 0.1f));
        LightExtractor::Fit(neg, {Vector3(0, 0, 1)}, colors, ambient);
        EXPECT_EQ(colors[0].x, 0);
        EXPECT_NEAR(colors[0].y, 0.5f, 1e-4);
        EXPECT_EQ(colors[0].z, 0);
        EXPECT_EQ(ambient.x, 0);
        EXPECT_NEAR(ambient.y, 0.2f, 1e-4);
    }
}

TEST(LightExtractorTest, ASingularSystemDropsTheWeakestDirection) {
    const Vector3 d(0, 0, 1), c(0.7f, 0.6f, 0.5f), a(0.1f, 0.2f, 0.3f);
    const auto data = Scene({{d, c}}, a);
    std::vector<Vector3> colors;
    Vector3 ambient;
    // Two equal directions give two equal columns, and c could be split between them in endless
    // ways. After one is dropped, the remaining model is the scene's own, so colour and ambient
    // return in full.
    const auto kept = LightExtractor::Fit(data, {d, d}, colors, ambient);
    ASSERT_EQ(kept.size(), 1u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(colors[0][k], c[k], 1e-4);
        EXPECT_NEAR(ambient[k], a[k], 1e-4);
    }
}

TEST(LightExtractorTest, EntriesBeyondTheLightsFoundAreCleared) {
    ExtractLightInfo info;
    // Stale values in all three entries, as when a caller reuses the struct; without the clearing,
    // entries 1 and 2 would keep them.
    for (auto& l : info.light) l = {Vector3(0, 1, 0), Vector3(5, 5, 5)};
    LightExtractor::ExtractLight(Scene({{Vector3(1, 0, 0), Vector3(1, 1, 1)}}, {}), ExtractConfig{}, info);
    EXPECT_NEAR(info.light[0].direction.x, 1, 1e-4);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(info.light[i].direction.SqrMagnitude(), 0);
        EXPECT_EQ(info.light[i].color.SqrMagnitude(), 0);
    }
    EncodeExtractLightInfo enc(EncodeMode::Fast);
    enc.Encode(info, EncodeMode::Fast);
    // This w is 1 when the third light has a direction, as the packing test below shows, and 0 for
    // a cleared entry.
    EXPECT_EQ(enc.mEncodeLightInfo[4].w, 0);
}

TEST(EncodeExtractLightInfoTest, ModesPackAndWriteTheirVectors) {
    ExtractLightInfo info;
    info.light[0] = {Vector3(0, 0, 1), Vector3(1, 2, 3)};
    info.light[1] = {Vector3(1, 0, 0), Vector3(4, 5, 6)};
    info.light[2] = {Vector3(0, 1, 0), Vector3(1, 1, 1)};
    info.ambient = {0.1f, 0.2f, 0.3f};
    EncodeExtractLightInfo enc;
    EXPECT_EQ(enc.mEncodeLightInfo.size(), 3u);
    // Simple carries the first light alone: colour, direction and ambient, each with w = 1.
    enc.Encode(info, EncodeMode::Simple);
    Engine::PropertyBlock block;
    enc.WriteToMaterialBlock(block);
    EXPECT_EQ(block.GetVector(Engine::PropertyId::Of("_KeltoSH_H")), Engine::Vector4(1, 2, 3, 1));
    EXPECT_EQ(block.GetVector(Engine::PropertyId::Of("_KeltoSH_D")), Engine::Vector4(0, 0, 1, 1));
    EXPECT_EQ(block.GetVector(Engine::PropertyId::Of("_KeltoSH_A")), Engine::Vector4(0.1f, 0.2f, 0.3f, 1));
    // The same object changes mode, so the number of vectors follows the latest Encode and not the
    // constructor. The ambient now travels in spare w components, for example x in vector 0 and z
    // in vector 2.
    enc.Encode(info, EncodeMode::Fast);
    ASSERT_EQ(enc.mEncodeLightInfo.size(), 5u);
    EXPECT_EQ(enc.mEncodeLightInfo[0], Engine::Vector4(1, 2, 3, 0.1f));
    EXPECT_EQ(enc.mEncodeLightInfo[2], Engine::Vector4(0, 0, 1, 0.3f));
    EXPECT_EQ(enc.mEncodeLightInfo[3], Engine::Vector4(1, 0, 0, 1));
    EXPECT_NEAR(enc.mEncodeLightInfo[4].y, 1, 1e-6);
    EXPECT_NEAR(enc.mEncodeLightInfo[4].w, 1, 1e-6);
    enc.WriteToMaterialBlock(block);
    // Slot names count from 1, so _Slot5 is vector 4.
    EXPECT_EQ(block.GetVector(Engine::PropertyId::Of("_Slot5")), enc.mEncodeLightInfo[4]);
    // Compact saves a vector by storing directions as angles: the second light, +x, becomes theta
    // = pi / 2 and phi = 0 in z and w.
    enc.Encode(info, EncodeMode::Compact);
    ASSERT_EQ(enc.mEncodeLightInfo.size(), 4u);
    EXPECT_NEAR(enc.mEncodeLightInfo[3].x, 0, 1e-6);  // theta of +z
    EXPECT_NEAR(enc.mEncodeLightInfo[3].z, kPi / 2, 1e-6);
    EXPECT_NEAR(enc.mEncodeLightInfo[3].w, 0, 1e-6);  // phi of +x
    EXPECT_EQ(enc.mEncodeLightInfo[1], Engine::Vector4(4, 5, 6, 0.2f));
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
