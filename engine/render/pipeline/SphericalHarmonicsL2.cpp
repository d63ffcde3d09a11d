/*
 * Accumulates ambient and directional light into nine coefficients per colour channel and reads
 * them back for a surface normal. The constant factors of projection and cosine lobe are applied
 * when light is added, so Evaluate is a plain sum of coefficients times polynomials. Because that
 * sum is linear, probes can be scaled and added before evaluation, which is how LightProbes blends
 * them. Probe positions and coefficients sit in two shared lists matched by index.
 */
#include "engine/render/pipeline/SphericalHarmonicsL2.h"

#include <algorithm>
#include <cmath>

#include "engine/render/pipeline/Light.h"

namespace Engine {

namespace {
constexpr float kC0 = 0.282095f, kC1 = 0.488603f, kC2 = 1.092548f, kC3 = 0.315392f, kC4 = 0.546274f;
// Already divided by pi: the lobe's own factors are pi, 2 pi / 3 and pi / 4, so Evaluate needs no
// division.
constexpr float kA0 = 1.0f, kA1 = 2.0f / 3.0f, kA2 = 0.25f;

// Basis constants per coefficient, and the cosine-lobe factor of its band.
constexpr float kBasis[9] = {kC0, kC1, kC1, kC1, kC2, kC2, kC3, kC2, kC4};
constexpr float kLobe[9] = {kA0, kA1, kA1, kA1, kA2, kA2, kA2, kA2, kA2};

// The order here must match kBasis, kLobe and the stored coefficients. n must have unit length,
// since 3z^2 - 1 relies on it.
void Polynomials(Vector3 n, float out[9]) {
    out[0] = 1;
    out[1] = n.y;
    out[2] = n.z;
    out[3] = n.x;
    out[4] = n.x * n.y;
    out[5] = n.y * n.z;
    out[6] = 3 * n.z * n.z - 1;
    out[7] = n.x * n.z;
    out[8] = n.x * n.x - n.y * n.y;
}
}  // namespace

void SphericalHarmonicsL2::AddAmbientLight(Color color) {
    // A constant radiance L projects to L * sqrt(4 pi) on Y00 = c0: stored = c0 * A0 * L * 4pi * c0 = L (since
    // 4 pi c0^2 = 1), so only the constant term changes.
    const float v[3] = {color.r, color.g, color.b};
    for (int ch = 0; ch < 3; ++ch)
        c[static_cast<size_t>(ch)][0] += v[ch];
}

// For a white light of intensity 1, Evaluate towards the light gives 4.25 / (4 pi), about 0.338;
// the exact cosine lobe would give 1 / pi, about 0.318. The gap comes from stopping at nine terms.
void SphericalHarmonicsL2::AddDirectionalLight(Vector3 direction, Color color, float intensity) {
    const Vector3 d = direction.Normalized();
    float p[9];
    Polynomials(d, p);
    const float v[3] = {color.r * intensity, color.g * intensity, color.b * intensity};
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i) {
            // A delta light projects to L_i = intensity * Y_i(d) = intensity * c_i * p_i(d); stored adds c_i * A_l *
            // L_i.
            const float projected = v[ch] * kBasis[i] * p[i];
            c[static_cast<size_t>(ch)][static_cast<size_t>(i)] += kBasis[i] * kLobe[i] * projected;
        }
}

Color SphericalHarmonicsL2::Evaluate(Vector3 normal) const {
    float p[9];
    Polynomials(normal.Normalized(), p);
    float out[3] = {0, 0, 0};
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i)
            out[ch] += c[static_cast<size_t>(ch)][static_cast<size_t>(i)] * p[i];
    return {out[0], out[1], out[2], 1};
}

SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) {
    SphericalHarmonicsL2 r;
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t i = 0; i < 9; ++i)
            r.c[ch][i] = a.c[ch][i] + b.c[ch][i];
    return r;
}

SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& a, float s) {
    SphericalHarmonicsL2 r;
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t i = 0; i < 9; ++i)
            r.c[ch][i] = a.c[ch][i] * s;
    return r;
}

// Allocated once and never deleted, so the list stays usable while other statics are being
// destroyed.
std::vector<Vector3>& LightProbes::Positions() {
    static auto* v = new std::vector<Vector3>();
    return *v;
}
std::vector<SphericalHarmonicsL2>& LightProbes::Coefficients() {
    static auto* v = new std::vector<SphericalHarmonicsL2>();
    return *v;
}
void LightProbes::Clear() {
    Positions().clear();
    Coefficients().clear();
}

SphericalHarmonicsL2 LightProbes::GetInterpolatedProbe(Vector3 position, const MeshRenderer*) {
    const auto& pos = Positions();
    const auto& coef = Coefficients();
    // The callers fill the two lists separately; only indices present in both are used.
    const size_t n = std::min(pos.size(), coef.size());
    if (n == 0) return RenderSettings::AmbientProbe();
    struct Near {
        float d2;
        size_t index;
    };
    std::vector<Near> all;
    all.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const float d2 = (pos[i] - position).SqrMagnitude();
        // Returning here also keeps a zero distance out of the divisions below.
        if (d2 == 0) return coef[i];
        all.push_back({d2, i});
    }
    const size_t k = std::min<size_t>(4, n);
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(k), all.end(),
                      [](const Near& a, const Near& b) { return a.d2 != b.d2 ? a.d2 < b.d2 : a.index < b.index; });
    // Dividing by the total makes the weights sum to 1: squared distances 1 and 4 give 1 and 0.25,
    // total 1.25, so weights 0.8 and 0.2.
    float total = 0;
    for (size_t i = 0; i < k; ++i)
        total += 1.0f / all[i].d2;
    SphericalHarmonicsL2 out;
    for (size_t i = 0; i < k; ++i)
        out = out + coef[all[i].index] * ((1.0f / all[i].d2) / total);
    return out;
}

}  // namespace Engine
