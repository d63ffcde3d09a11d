/*
 * Builds a one-dimensional blur kernel in stages: sample offsets, weights from the profile, the
 * centre moved to the front, normalisation, and a blend by strength. The order matters, because
 * the weights need neighbouring offsets while they are still sorted, and the blend keeps the sum
 * at one only for normalised weights.
 */
#include "render/features/subsurface/SeparableKernel.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Exceptions.h"

namespace DWEX::Rendering::Zell {

Engine::Vector3 SeparableKernel::gaussian(float variance, float r, Engine::Vector3 falloff) {
    Engine::Vector3 g;
    for (int c = 0; c < 3; ++c) {
        // A negative falloff could cancel the 0.001 and divide by zero.
        const float f = falloff[c] > 0 ? falloff[c] : 0.0f;
        // A larger falloff shrinks the scaled distance, so that channel scatters wider.
        const float rr = r / (0.001f + f);
        g[c] = std::exp(-(rr * rr) / (2.0f * variance)) / (2.0f * 3.14f * variance);
    }
    return g;
}

Engine::Vector3 SeparableKernel::profile(float r, Engine::Vector3 falloff) {
    // The five factors add up to 0.767, not 1; CalculateKernel normalises afterwards.
    return 0.100f * gaussian(0.0484f, r, falloff) + 0.118f * gaussian(0.187f, r, falloff) +
           0.113f * gaussian(0.567f, r, falloff) + 0.358f * gaussian(1.99f, r, falloff) +
           0.078f * gaussian(7.41f, r, falloff);
}

void SeparableKernel::CalculateKernel(std::vector<Engine::Vector4>& kernel, int n, Engine::Vector3 strength,
                                      Engine::Vector3 falloff) {
    if (n < 2) throw Engine::ArgumentOutOfRangeException("nSamples", "A kernel needs at least 2 samples.");
    const float range = n > 20 ? 3.0f : 2.0f;
    const float exponent = 2.0f;
    kernel.clear();
    const float step = 2.0f * range / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        const float o = -range + static_cast<float>(i) * step;
        const float sign = o < 0 ? -1.0f : 1.0f;
        // Squaring packs the taps around the centre while the sign keeps the side. For n = 11 and
        // i = 3, o = -0.8 and w = -2 * 0.64 / 4 = -0.32.
        kernel.push_back({0, 0, 0, range * sign * std::abs(std::pow(o, exponent)) / std::pow(range, exponent)});
    }
    const auto un = static_cast<size_t>(n);
    for (size_t i = 0; i < un; ++i) {
        // A tap at an end has one neighbour only.
        float area = 0;
        if (i > 0) area += std::abs(kernel[i].w - kernel[i - 1].w);
        if (i + 1 < un) area += std::abs(kernel[i].w - kernel[i + 1].w);
        area /= 2;
        const Engine::Vector3 t = area * profile(kernel[i].w, falloff);
        kernel[i].x = t.x;
        kernel[i].y = t.y;
        kernel[i].z = t.z;
    }
    const size_t mid = un / 2;
    const Engine::Vector4 centre = kernel[mid];
    // Runs downwards so that no entry is overwritten before it is copied. For n = 11, sample 5
    // goes to the front and samples 0..4 move to 1..5.
    for (size_t i = mid; i > 0; --i)
        kernel[i] = kernel[i - 1];
    kernel[0] = centre;
    double sum[3] = {0, 0, 0};
    for (const auto& k : kernel) {
        sum[0] += k.x;
        sum[1] += k.y;
        sum[2] += k.z;
    }
    for (auto& k : kernel) {
        k.x = sum[0] > 0 ? static_cast<float>(k.x / sum[0]) : 0;
        k.y = sum[1] > 0 ? static_cast<float>(k.y / sum[1]) : 0;
        k.z = sum[2] > 0 ? static_cast<float>(k.z / sum[2]) : 0;
    }
    // Blends between no blur and the full kernel. With strength 0.5 and a centre of 0.4, the
    // centre becomes 0.7 and the others shrink from 0.6 to 0.3 in total, so the sum stays 1.
    kernel[0].x = (1 - strength.x) + strength.x * kernel[0].x;
    kernel[0].y = (1 - strength.y) + strength.y * kernel[0].y;
    kernel[0].z = (1 - strength.z) + strength.z * kernel[0].z;
    for (size_t i = 1; i < un; ++i) {
        kernel[i].x *= strength.x;
        kernel[i].y *= strength.y;
        kernel[i].z *= strength.z;
    }
}

}  // namespace DWEX::Rendering::Zell
