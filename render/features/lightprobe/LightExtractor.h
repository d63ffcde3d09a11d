#pragma once
// LightExtractor: up to three dominant lights and an ambient colour out of radiance coefficients.
//
//   ExtractConfig      mode, light count, ascent step scale, cluster distance
//   ExtractLightInfo   the lights found (direction, colour) and the ambient colour
//   LightExtractor     candidates, clustering, filtering by strength and the least-squares fit
#include <array>
#include <vector>

#include "render/features/lightprobe/KeltoSHL2Data.h"

namespace DWEX::Rendering::Zell {

struct ExtractConfig {
    enum class Mode : int { Luminance = 0, Color = 1 };
    Mode mode = Mode::Luminance;
    int maxLightCount = 1;        // 1 to 3
    float GradientScale = 0.3f;   // 0.1 to 0.5
    float clusterDistance = 0.5f; // 0.2 to 1
};

struct ExtractLightInfo {
    static constexpr int MAX_LIGHT_COUNT = 3;
    struct Light {
        Engine::Vector3 direction;
        Engine::Vector3 color;
    };
    std::array<Light, MAX_LIGHT_COUNT> light{};
    Engine::Vector3 ambient;
};

class LightExtractor {
public:
    // Fills info and returns it. Entries beyond the lights found are cleared.
    static ExtractLightInfo& ExtractLight(const KeltoSHL2Data& data, const ExtractConfig& config,
                                          ExtractLightInfo& info);

    // The steps, public for tests and tools.
    static std::vector<Engine::Vector3> CandidateDirections(const KeltoSHL2Data& data, const ExtractConfig& config);
    // The normalised (-L3, -L1, L2), or zero when its length is at most 1e-5.
    static Engine::Vector3 LinearBandDirection(float l1, float l2, float l3);
    // 30 steps at most, stopping once the gradient is below 0.1.
    template <class Gradient>
    static Engine::Vector3 Ascend(float theta, float phi, float scale, const Gradient& gradient);
    static std::vector<Engine::Vector3> ExtractCluster(float clusterDistance, const std::vector<Engine::Vector3>& dirs);
    static std::vector<Engine::Vector3> FilterDirs(const KeltoSHL2Data& data, const ExtractConfig& config,
                                                   const std::vector<Engine::Vector3>& dirs);
    // Per channel least squares of R by ambient plus one term per direction; returns the directions kept (a
    // direction whose system is singular is dropped, weakest first). colors has one entry per kept direction.
    static std::vector<Engine::Vector3> Fit(const KeltoSHL2Data& data, std::vector<Engine::Vector3> dirs,
                                            std::vector<Engine::Vector3>& colors, Engine::Vector3& ambient);
    // The directional term of a unit light: (16 pi / 17) B_i(d).
    static std::array<double, 9> Project(Engine::Vector3 d);
};

template <class Gradient>
Engine::Vector3 LightExtractor::Ascend(float theta, float phi, float scale, const Gradient& gradient) {
    for (int step = 0; step < 30; ++step) {
        const Engine::Vector2 g = gradient(theta, phi);
        if (g.Magnitude() < 0.1f) break;
        theta += g.x * scale;
        phi += g.y * scale;
    }
    return SphericalToDirection(theta, phi);
}

}  // namespace DWEX::Rendering::Zell
