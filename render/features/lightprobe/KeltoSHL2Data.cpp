/*
 * Converts probe coefficients between their stored form and radiance coefficients, and computes
 * colour or luminance and its slope over the sphere. The sums run over the nine functions of
 * KeltoSHL2Basis, so kFactor, At and PartialsAt must agree on order and signs. A probe is wrapped,
 * reconstructed and then evaluated by direction or differentiated by angle. Sums are kept in
 * double and narrowed to float at the end.
 */
#include "render/features/lightprobe/KeltoSHL2Data.h"

#include <cmath>

namespace DWEX::Rendering::Zell {

namespace {
constexpr double kPiD = 3.14159265358979323846;
const double kC0 = 0.5 / std::sqrt(kPiD);
const double kC1 = std::sqrt(3.0 / (4.0 * kPiD));
const double kC2 = std::sqrt(15.0 / (4.0 * kPiD));
const double kC3 = std::sqrt(5.0 / (16.0 * kPiD));
const double kC4 = std::sqrt(15.0 / (16.0 * kPiD));

// The probe system's folded factors per coefficient, and the sign of the basis against its polynomials.
constexpr double kF0 = 0.2820948, kF1 = 0.325735, kF2 = 0.2731371, kF2m0 = 0.0788479;
// Each magnitude is the basis constant times a band weight of 1, 2/3 or 1/4: 0.4886025 * 2/3 =
// 0.325735 and 1.0925484 / 4 = 0.2731371. The last entry is halved because kC4 is half of kC2.
constexpr double kFactor[9] = {kF0, -kF1, kF1, -kF1, kF2, -kF2, kF2m0, -kF2, kF2 / 2};

// Radiance along the angles of a function given by its value partials.
Engine::Vector2 AngleGradient(const std::array<double, 3>& grad, float theta, float phi) {
    const double st = std::sin(theta), ct = std::cos(theta), sp = std::sin(phi), cp = std::cos(phi);
    // Chain rule: the partials are dotted with the derivatives of the direction by theta and by
    // phi. At theta 0 the phi part is 0, since turning around the pole does not move the
    // direction.
    const double dTheta = grad[0] * ct * cp + grad[1] * ct * sp - grad[2] * st;
    const double dPhi = -grad[0] * st * sp + grad[1] * st * cp;
    return {static_cast<float>(dTheta), static_cast<float>(dPhi)};
}
}  // namespace

// Expects a unit vector: 3z^2 - 1 relies on x^2 + y^2 + z^2 = 1, and the input is not normalised
// here.
std::array<double, 9> KeltoSHL2Basis::At(Engine::Vector3 d) {
    const double x = d.x, y = d.y, z = d.z;
    return {kC0,          -kC1 * y,     kC1 * z, -kC1 * x, kC2 * x * y, -kC2 * y * z, kC3 * (3 * z * z - 1),
            -kC2 * x * z, kC4 * (x * x - y * y)};
}

// x, y and z are treated as independent, so the result also has a part along d, which
// AngleGradient removes.
std::array<std::array<double, 3>, 9> KeltoSHL2Basis::PartialsAt(Engine::Vector3 d) {
    const double x = d.x, y = d.y, z = d.z;
    return {{{0, 0, 0},
             {0, -kC1, 0},
             {0, 0, kC1},
             {-kC1, 0, 0},
             {kC2 * y, kC2 * x, 0},
             {0, -kC2 * z, -kC2 * y},
             {0, 0, 6 * kC3 * z},
             {-kC2 * z, 0, -kC2 * x},
             {2 * kC4 * x, -2 * kC4 * y, 0}}};
}

Engine::Vector3 SphericalToDirection(float theta, float phi) {
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

Engine::Vector2 DirectionToSpherical(Engine::Vector3 d) {
    // Rounding can leave z just above 1, where acos gives NaN. A zero vector yields (pi/2, 0).
    const float z = d.z < -1 ? -1.0f : (d.z > 1 ? 1.0f : d.z);
    return {std::acos(z), std::atan2(d.y, d.x)};
}

// The weights add up to 1, so a grey (g, g, g) keeps the value g.
float ColorToLuminance(Engine::Vector3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

KeltoSHL2ScaledData KeltoSHL2ScaledData::WrapToKeltoData(const Engine::SphericalHarmonicsL2& probe) {
    KeltoSHL2ScaledData s;
    for (int i = 0; i < 9; ++i)
        s.scaledSHData[static_cast<size_t>(i)] = {probe(0, i), probe(1, i), probe(2, i)};
    return s;
}

KeltoSHL2Data KeltoSHL2Data::Reconstruct(const KeltoSHL2ScaledData& scaled) {
    KeltoSHL2Data r;
    for (size_t i = 0; i < 9; ++i) {
        const Engine::Vector3 s = scaled.scaledSHData[i];
        const double f = kFactor[i];
        // None of the factors is zero. A stored band 0 value of 0.2820948 becomes a coefficient of
        // about 1.
        r.sh9Data[i] = {static_cast<float>(s.x / f), static_cast<float>(s.y / f), static_cast<float>(s.z / f)};
    }
    return r;
}

KeltoSHL2ScaledData KeltoSHL2Data::ToScaled() const {
    KeltoSHL2ScaledData s;
    for (size_t i = 0; i < 9; ++i) {
        const Engine::Vector3 r = sh9Data[i];
        const double f = kFactor[i];
        s.scaledSHData[i] = {static_cast<float>(r.x * f), static_cast<float>(r.y * f), static_cast<float>(r.z * f)};
    }
    return s;
}

// The result is not clamped, so it can be negative in some directions.
Engine::Vector3 KeltoSHL2Data::Evaluate(Engine::Vector3 direction) const {
    const auto b = KeltoSHL2Basis::At(direction);
    double out[3] = {0, 0, 0};
    for (size_t i = 0; i < 9; ++i)
        for (int c = 0; c < 3; ++c)
            out[c] += sh9Data[i][c] * b[i];
    return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2])};
}

Engine::Vector2 KeltoSHL2Data::GradientAt(float theta, float phi, KeltoSHL2ChanelMask channel) const {
    const auto p = KeltoSHL2Basis::PartialsAt(SphericalToDirection(theta, phi));
    const int c = static_cast<int>(channel);
    std::array<double, 3> g{0, 0, 0};
    for (size_t i = 0; i < 9; ++i)
        for (size_t k = 0; k < 3; ++k)
            g[k] += sh9Data[i][c] * p[i][k];
    return AngleGradient(g, theta, phi);
}

KeltoSHL2DataLuminance KeltoSHL2DataLuminance::ToLuminance(const KeltoSHL2Data& data) {
    KeltoSHL2DataLuminance l;
    // Luminance is a linear sum, so weighting the coefficients first gives the same result, up to
    // rounding, as weighting the evaluated colour.
    for (size_t i = 0; i < 9; ++i)
        l.sh9Data[i] = ColorToLuminance(data.sh9Data[i]);
    return l;
}

float KeltoSHL2DataLuminance::Evaluate(Engine::Vector3 direction) const {
    const auto b = KeltoSHL2Basis::At(direction);
    double out = 0;
    for (size_t i = 0; i < 9; ++i)
        out += sh9Data[i] * b[i];
    return static_cast<float>(out);
}

Engine::Vector2 KeltoSHL2DataLuminance::GradientAt(float theta, float phi) const {
    const auto p = KeltoSHL2Basis::PartialsAt(SphericalToDirection(theta, phi));
    std::array<double, 3> g{0, 0, 0};
    for (size_t i = 0; i < 9; ++i)
        for (size_t k = 0; k < 3; ++k)
            g[k] += sh9Data[i] * p[i][k];
    return AngleGradient(g, theta, phi);
}

}  // namespace DWEX::Rendering::Zell
