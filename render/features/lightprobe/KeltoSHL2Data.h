#pragma once
// Spherical-harmonics containers of the light extraction (nine entries each, bands 0, 1, 2).
//
//   KeltoSHL2ScaledData      the probe's coefficients as the light-probe system stores them
//   KeltoSHL2Data            radiance coefficients (RGB): Reconstruct, Evaluate, GradientAt
//   KeltoSHL2DataLuminance   the luminance of each radiance coefficient
//   KeltoSHL2Basis           the real basis B_i the radiance coefficients are projections on
//
// Basis (the sign convention that makes Reconstruct exact and (-R3, -R1, R2) point to the brightest direction):
//   B0 = c0, B1 = -c1 y, B2 = c1 z, B3 = -c1 x, B4 = c2 xy, B5 = -c2 yz, B6 = c3 (3z^2 - 1), B7 = -c2 xz,
//   B8 = c4 (x^2 - y^2), with c0 = 1/(2 sqrt(pi)), c1 = sqrt(3/(4 pi)), c2 = sqrt(15/(4 pi)), c3 = sqrt(5/(16 pi)),
//   c4 = sqrt(15/(16 pi)).
#include <array>

#include "engine/base/MathTypes.h"
#include "engine/render/pipeline/SphericalHarmonicsL2.h"

namespace DWEX::Rendering::Zell {

enum class KeltoSHL2ChanelMask : int { RED = 0, GREEN = 1, BLUE = 2 };

struct KeltoSHL2Basis {
    static std::array<double, 9> At(Engine::Vector3 d);
    // Derivatives of each B_i along x, y and z (the polynomial's partials).
    static std::array<std::array<double, 3>, 9> PartialsAt(Engine::Vector3 d);
};

// (sin t cos p, sin t sin p, cos t) and back (t = acos z, p = atan2(y, x)).
Engine::Vector3 SphericalToDirection(float theta, float phi);
Engine::Vector2 DirectionToSpherical(Engine::Vector3 d);
float ColorToLuminance(Engine::Vector3 c);

struct KeltoSHL2ScaledData {
    std::array<Engine::Vector3, 9> scaledSHData{};
    static KeltoSHL2ScaledData WrapToKeltoData(const Engine::SphericalHarmonicsL2& probe);
};

struct KeltoSHL2Data {
    std::array<Engine::Vector3, 9> sh9Data{};
    static KeltoSHL2Data Reconstruct(const KeltoSHL2ScaledData& scaled);
    // The inverse of Reconstruct: what the probe system would store for these radiance coefficients.
    KeltoSHL2ScaledData ToScaled() const;
    Engine::Vector3 Evaluate(Engine::Vector3 direction) const;
    // d(radiance of one channel) / d(theta, phi).
    Engine::Vector2 GradientAt(float theta, float phi, KeltoSHL2ChanelMask channel) const;
};

struct KeltoSHL2DataLuminance {
    std::array<float, 9> sh9Data{};
    static KeltoSHL2DataLuminance ToLuminance(const KeltoSHL2Data& data);
    float Evaluate(Engine::Vector3 direction) const;
    Engine::Vector2 GradientAt(float theta, float phi) const;
};

}  // namespace DWEX::Rendering::Zell
