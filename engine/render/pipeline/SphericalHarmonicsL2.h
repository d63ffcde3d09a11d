#pragma once
// SphericalHarmonicsL2: order-2 (nine coefficient) lighting per colour channel.
//
// Stored coefficient i = c_i * A_l * L_i, where L_i is the radiance projected on the real basis proportional to
// 1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2; c = 0.282095, 0.488603 (band 1), 1.092548 (xy, yz, xz), 0.315392,
// 0.546274; A_l = 1, 2/3, 1/4 (the cosine lobe per band, over pi). So the stored form times the bare polynomials
// is irradiance / pi: Evaluate(n) gives the outgoing radiance of a white diffuse surface facing n.
//
// LightProbes: probes at positions with their coefficients; GetInterpolatedProbe blends them for a point.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"

namespace Engine {

class MeshRenderer;

struct SphericalHarmonicsL2 {
    // [channel][coefficient]
    std::array<std::array<float, 9>, 3> c{};

    float& operator()(int channel, int coefficient) {
        return c[static_cast<size_t>(channel)][static_cast<size_t>(coefficient)];
    }
    float operator()(int channel, int coefficient) const {
        return c[static_cast<size_t>(channel)][static_cast<size_t>(coefficient)];
    }
    void Clear() { c = {}; }
    void AddAmbientLight(Color color);
    // direction points from the surface towards the light.
    void AddDirectionalLight(Vector3 direction, Color color, float intensity);
    Color Evaluate(Vector3 normal) const;

    friend SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);
    friend SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& a, float s);
    friend bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) { return a.c == b.c; }
};

class LightProbes {
public:
    static std::vector<Vector3>& Positions();
    static std::vector<SphericalHarmonicsL2>& Coefficients();
    // No probes: the ambient probe. A probe at the exact position: that probe. Else the four nearest (ties by
    // index) weighted by inverse square distance.
    static SphericalHarmonicsL2 GetInterpolatedProbe(Vector3 position, const MeshRenderer* renderer = nullptr);
    static void Clear();
};

}  // namespace Engine
