/*
 * Approximates a probe's radiance by an ambient colour and a few directional lights. ExtractLight
 * runs the stages in order: CandidateDirections proposes directions, ExtractCluster drops
 * near-duplicates, FilterDirs ranks the rest by strength and cuts the list, and Fit solves for the
 * colours by least squares. Clustering comes before the cut so that near-duplicates do not use up
 * the allowed count. Fit relies on the strongest-first order, since it discards from the end.
 */
#include "render/features/lightprobe/LightExtractor.h"

#include <Eigen/Dense>
#include <cmath>
#include <limits>
#include <map>

namespace DWEX::Rendering::Zell {

namespace {
constexpr double kPiD = 3.14159265358979323846;
constexpr float kPiF = 3.14159265f;
// Makes a light of colour 1 evaluate to 1 along its own direction in the probe's stored form. The
// band weights 1, 2/3 and 1/4 give (1 + 2 + 5/4) / (4 pi) = 17 / (16 pi) there, and this is the
// inverse.
const double kDirScale = 16.0 * kPiD / 17.0;
const double kAmbient0 = 2.0 * std::sqrt(kPiD);  // the ambient term's only coefficient

// Pairs of theta and phi that point along +z, -z, +x, -x, +y and -y.
constexpr float kStarts[6][2] = {{0, kPiF},          {kPiF, kPiF},     {kPiF / 2, 0},
                                 {kPiF / 2, kPiF},   {kPiF / 2, kPiF / 2}, {kPiF / 2, 3 * kPiF / 2}};

float Strength(const KeltoSHL2Data& data, ExtractConfig::Mode mode, Engine::Vector3 d) {
    const Engine::Vector3 c = data.Evaluate(d);
    return mode == ExtractConfig::Mode::Luminance ? ColorToLuminance(c) : c.Magnitude();
}
}  // namespace

std::array<double, 9> LightExtractor::Project(Engine::Vector3 d) {
    auto b = KeltoSHL2Basis::At(d);
    for (auto& v : b)
        v *= kDirScale;
    return b;
}

Engine::Vector3 LightExtractor::LinearBandDirection(float l1, float l2, float l3) {
    // The linear band is c1 * (-l3 x - l1 y + l2 z), which is largest along this vector. With l1 =
    // -2 and the others 0 the result is (0, 1, 0).
    const Engine::Vector3 v(-l3, -l1, l2);
    const float len = v.Magnitude();
    // The negated test also catches NaN. Zero means no direction, and ExtractLight removes it.
    if (!(len > 1e-5f)) return Engine::Vector3::zero;
    return {v.x / len, v.y / len, v.z / len};
}

std::vector<Engine::Vector3> LightExtractor::CandidateDirections(const KeltoSHL2Data& data,
                                                                 const ExtractConfig& config) {
    std::vector<Engine::Vector3> out;
    const auto& r = data.sh9Data;
    // Luminance mode gives 1 or 6 candidates; searching each colour channel by itself gives 3 or
    // 18.
    if (config.mode == ExtractConfig::Mode::Luminance) {
        const auto lum = KeltoSHL2DataLuminance::ToLuminance(data);
        if (config.maxLightCount <= 1) {
            out.push_back(LinearBandDirection(lum.sh9Data[1], lum.sh9Data[2], lum.sh9Data[3]));
        } else {
            for (const auto& s : kStarts)
                out.push_back(Ascend(s[0], s[1], config.GradientScale,
                                     [&](float t, float p) { return lum.GradientAt(t, p); }));
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            if (config.maxLightCount <= 1) {
                out.push_back(LinearBandDirection(r[1][c], r[2][c], r[3][c]));
            } else {
                const auto channel = static_cast<KeltoSHL2ChanelMask>(c);
                for (const auto& s : kStarts)
                    out.push_back(Ascend(s[0], s[1], config.GradientScale,
                                         [&](float t, float p) { return data.GradientAt(t, p, channel); }));
            }
        }
    }
    return out;
}

std::vector<Engine::Vector3> LightExtractor::ExtractCluster(float clusterDistance,
                                                            const std::vector<Engine::Vector3>& dirs) {
    std::vector<Engine::Vector3> kept;
    // The first direction of a cluster wins, so input order matters. With a distance of 0.5 and
    // three directions in a row 0.4 apart, the second is dropped but the third stays, because it
    // is compared only with the first, about 0.8 away.
    for (const auto& d : dirs) {
        bool near = false;
        for (const auto& k : kept)
            if (Engine::Vector3::Distance(d, k) < clusterDistance) {
                near = true;
                break;
            }
        if (!near) kept.push_back(d);
    }
    return kept;
}

std::vector<Engine::Vector3> LightExtractor::FilterDirs(const KeltoSHL2Data& data, const ExtractConfig& config,
                                                        const std::vector<Engine::Vector3>& dirs) {
    // Equal strengths are nudged up to the next float, so a later direction of the same strength ranks first.
    std::map<float, Engine::Vector3> byStrength;
    for (const auto& d : dirs) {
        float s = Strength(data, config.mode, d);
        // NaN would break the ordering of the map, so such a direction is dropped.
        if (s != s) continue;
        while (byStrength.count(s) != 0)
            s = std::nextafter(s, std::numeric_limits<float>::infinity());
        byStrength.emplace(s, d);
    }
    std::vector<Engine::Vector3> out;
    // At least one direction is allowed whatever the setting. Strengths 0.2, 0.9 and 0.5 with a
    // limit of 2 give 0.9, then 0.5.
    const int limit = config.maxLightCount < 1 ? 1 : config.maxLightCount;
    for (auto it = byStrength.rbegin(); it != byStrength.rend() && static_cast<int>(out.size()) < limit; ++it)
        out.push_back(it->second);
    return out;
}

std::vector<Engine::Vector3> LightExtractor::Fit(const KeltoSHL2Data& data, std::vector<Engine::Vector3> dirs,
                                                 std::vector<Engine::Vector3>& colors, Engine::Vector3& ambient) {
    // Each retry removes one direction and an empty list returns at once, so the loop ends. On
    // return colors has one entry per returned direction.
    for (;;) {
        const int n = static_cast<int>(dirs.size());
        colors.assign(static_cast<size_t>(n), Engine::Vector3::zero);
        if (n == 0) {
            for (int c = 0; c < 3; ++c)
                ambient[c] = static_cast<float>(std::fmax(0.0, data.sh9Data[0][c] / kAmbient0));
            return dirs;
        }
        // Columns: the ambient term, then one directional term per direction.
        Eigen::Matrix<double, 9, Eigen::Dynamic> basis(9, n + 1);
        basis.col(0).setZero();
        basis(0, 0) = kAmbient0;
        for (int k = 0; k < n; ++k) {
            const auto p = Project(dirs[static_cast<size_t>(k)]);
            for (int i = 0; i < 9; ++i)
                basis(i, k + 1) = p[static_cast<size_t>(i)];
        }
        const Eigen::MatrixXd normal = basis.transpose() * basis;
        Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(normal);
        qr.setThreshold(1e-6);
        // Nearly equal directions give nearly equal columns and a rank below n + 1, which leaves
        // their separate colours undetermined. The last direction is then dropped and the fit
        // repeated.
        if (qr.rank() < n + 1) {
            dirs.pop_back();  // the weakest
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            Eigen::Matrix<double, 9, 1> r;
            for (int i = 0; i < 9; ++i)
                r(i) = data.sh9Data[static_cast<size_t>(i)][c];
            // One factorisation serves all three channels, as only the right-hand side differs.
            // Negative results are set to 0 afterwards, without solving again for the other terms.
            const Eigen::VectorXd x = qr.solve(basis.transpose() * r);
            ambient[c] = static_cast<float>(std::fmax(0.0, x(0)));
            for (int k = 0; k < n; ++k)
                colors[static_cast<size_t>(k)][c] = static_cast<float>(std::fmax(0.0, x(k + 1)));
        }
        return dirs;
    }
}

ExtractLightInfo& LightExtractor::ExtractLight(const KeltoSHL2Data& data, const ExtractConfig& config,
                                               ExtractLightInfo& info) {
    std::vector<Engine::Vector3> candidates = CandidateDirections(data, config);
    // A zero candidate (no linear band) would make the fit singular.
    std::erase_if(candidates, [](const Engine::Vector3& d) { return !(d.SqrMagnitude() > 0.5f); });
    const auto clustered = ExtractCluster(config.clusterDistance, candidates);
    const auto taken = FilterDirs(data, config, clustered);
    std::vector<Engine::Vector3> colors;
    const auto kept = Fit(data, taken, colors, info.ambient);
    for (size_t i = 0; i < info.light.size(); ++i) {
        if (i < kept.size()) {
            info.light[i].direction = kept[i];
            info.light[i].color = colors[i];
        } else {
            // The caller may pass the same info for each bake, so slots without a light are reset
            // to clear earlier values.
            info.light[i] = {};
        }
    }
    return info;
}

}  // namespace DWEX::Rendering::Zell
