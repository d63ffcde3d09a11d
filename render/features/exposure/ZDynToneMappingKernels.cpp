/*
 * Measures the scene's brightness on the CPU and keeps a smoothed value between frames. SampleLum
 * shrinks the image into a small luminance texture, AddLumStart or AddLum reduces that texture to
 * a single float, and SwapOutput stores the float as the start of the next step. The kernels
 * communicate only through the bound textures and buffers, so the caller has to dispatch them in
 * that order.
 */
#include "render/features/exposure/ZDynToneMappingKernels.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/render/device/ComputeBuffer.h"
#include "engine/render/device/PropertyId.h"

namespace DWEX::Rendering::Zell {

namespace {

// Keeps the logarithm finite on black: ln(1e-4) is about -9.21, while a single ln(0) would pull
// the whole average down to 0.
constexpr float kEpsilon = 1e-4f;

int32_t Id(const char* name) { return Engine::PropertyId::Of(name); }

void SampleLum(const Engine::KernelContext& k) {
    static const int32_t input = Id("_Input"), output = Id("_Output"), size = Id("_ComputeLumTexSize");
    const Engine::PixelImage* in = k.ReadTexture(input);
    Engine::PixelImage* out = k.WriteTexture(output);
    if (!in || !out) return;
    const Engine::Vector4 s = k.GetVector(size);
    // The size arrives as a float; anything below 1 counts as 1, so a group still covers a texel.
    // With 40, group (1, 0) reads x from 40 to 79.
    const int32_t block = std::max(1, static_cast<int32_t>(s.w));
    const int32_t x0 = k.groupId.x * block, y0 = k.groupId.y * block;
    double sum = 0;
    int32_t n = 0;
    for (int32_t y = y0; y < std::min(y0 + block, in->Height()); ++y)
        for (int32_t x = x0; x < std::min(x0 + block, in->Width()); ++x) {
            sum += std::log(kEpsilon + std::max(0.0f, ZDynToneMappingKernels::Luminance(in->Read(x, y))));
            ++n;
        }
    // A group that lies wholly outside the input has read nothing; leaving here avoids dividing by
    // zero.
    if (n == 0 || k.groupId.x >= out->Width() || k.groupId.y >= out->Height()) return;
    // The mean of logarithms is a geometric mean: a block half 0.01 and half 1 gives about 0.1,
    // not 0.505, so a few bright texels do not dominate.
    const float v = static_cast<float>(std::exp(sum / n));
    out->Write(k.groupId.x, k.groupId.y, 0, {v, v, v, 1});
}

float Measure(const Engine::KernelContext& k) {
    static const int32_t output = Id("_Output");
    const Engine::PixelImage* img = k.ReadTexture(output);
    if (!img || img->Empty()) return 0;
    double sum = 0;
    for (int32_t y = 0; y < img->Height(); ++y)
        for (int32_t x = 0; x < img->Width(); ++x) sum += std::log(kEpsilon + std::max(0.0f, img->Read(x, y).r));
    return static_cast<float>(std::exp(sum / (static_cast<double>(img->Width()) * img->Height())));
}

void AddLumStart(const Engine::KernelContext& k) {
    static const int32_t adapted = Id("_AdaptedLum");
    if (Engine::ComputeBuffer* b = k.Buffer(adapted)) b->Set<float>(0, Measure(k));
}

void AddLum(const Engine::KernelContext& k) {
    static const int32_t adapted = Id("_AdaptedLum"), pre = Id("_PreAdaptedLum"), rate = Id("_LumChangeRate"),
                         dt = Id(ZDynToneMappingKernels::kDeltaTime);
    Engine::ComputeBuffer* current = k.Buffer(adapted);
    const Engine::ComputeBuffer* previous = k.Buffer(pre);
    if (!current || !previous) return;
    current->Set<float>(0, ZDynToneMappingKernels::Adapt(previous->Get<float>(0), Measure(k), k.GetFloat(rate),
                                                         k.GetFloat(dt)));
}

// Copies the value and leaves both bindings alone. Run before AddLum, it would carry an outdated
// value forward.
void SwapOutput(const Engine::KernelContext& k) {
    static const int32_t adapted = Id("_AdaptedLum"), pre = Id("_PreAdaptedLum");
    const Engine::ComputeBuffer* current = k.Buffer(adapted);
    Engine::ComputeBuffer* previous = k.Buffer(pre);
    if (current && previous) previous->Set<float>(0, current->Get<float>(0));
}

}  // namespace

// Negative rates and times count as 0 and leave the value unchanged. With rate 2 and dt 1/60, t is
// about 0.033, so a step from 0.125 towards 0.5 gives about 0.137.
float ZDynToneMappingKernels::Adapt(float previous, float measured, float rate, float dt) noexcept {
    const float t = 1 - std::exp(-std::max(0.0f, rate) * std::max(0.0f, dt));
    return previous + (measured - previous) * t;
}

Engine::Ref<Engine::ComputeShader> ZDynToneMappingKernels::Create() {
    static std::once_flag once;
    // Concurrent first callers wait here until the registration is complete, so Find below cannot
    // run ahead of it.
    std::call_once(once, [] {
        Engine::ComputeShader::Register(kProgramName, {Engine::ComputeKernel{"SampleLum", {1, 1, 1}, SampleLum},
                                                       Engine::ComputeKernel{"AddLumStart", {1, 1, 1}, AddLumStart},
                                                       Engine::ComputeKernel{"AddLum", {1, 1, 1}, AddLum},
                                                       Engine::ComputeKernel{"SwapOutput", {1, 1, 1}, SwapOutput}});
    });
    return Engine::ComputeShader::Find(kProgramName);
}

}  // namespace DWEX::Rendering::Zell
