/*
 * Rounds float colours to the values each texture format can hold, so float storage shows the
 * precision and range of the real format. QuantiseColor picks a rounding rule per channel, and
 * QuantiseTexels applies the same rules in place to a whole buffer. Results stay in linear space,
 * for sRGB formats too.
 */
#include "engine/render/GraphicsFormat.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {
// Indexed by the enum's number, so the order here must follow the order of GraphicsFormat.
constexpr const char* kNames[kGraphicsFormatCount] = {"None",    "R8",         "RGBA8",   "RGBA8_SRGB", "R16F",
                                                     "RGBA16F", "R11G11B10F", "Depth16", "Depth24"};

inline float UnormN(float v, double steps) noexcept {
    if (!(v > 0.0f)) return 0.0f;  // also NaN
    if (v >= 1.0f) return 1.0f;
    // With 255 steps, 0.5 becomes 127.5, which rounds to the even 128 in the default rounding mode
    // and returns as about 0.50196.
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * steps) / steps);
}
}  // namespace

const char* GraphicsFormatName(GraphicsFormat format) noexcept {
    const auto i = static_cast<int32_t>(format);
    return i >= 0 && i < kGraphicsFormatCount ? kNames[i] : "Unknown";
}

int ChannelCount(GraphicsFormat format) noexcept {
    switch (format) {
        case GraphicsFormat::R8:
        case GraphicsFormat::R16F:
        case GraphicsFormat::Depth16:
        case GraphicsFormat::Depth24: return 1;
        case GraphicsFormat::R11G11B10F: return 3;
        case GraphicsFormat::None: return 0;
        default: return 4;
    }
}

bool IsDepthFormat(GraphicsFormat f) noexcept { return f == GraphicsFormat::Depth16 || f == GraphicsFormat::Depth24; }
bool IsSrgbFormat(GraphicsFormat f) noexcept { return f == GraphicsFormat::RGBA8_SRGB; }
bool IsHdrFormat(GraphicsFormat f) noexcept {
    return f == GraphicsFormat::R16F || f == GraphicsFormat::RGBA16F || f == GraphicsFormat::R11G11B10F;
}

namespace Quantise {
float Unorm8(float v) noexcept { return UnormN(v, 255.0); }
float Unorm16(float v) noexcept { return UnormN(v, 65535.0); }
float Unorm24(float v) noexcept { return UnormN(v, 16777215.0); }

float Half(float v) noexcept {
    if (std::isnan(v)) return v;
    if (std::isinf(v) || v == 0.0f) return v;
    const double a = std::fabs(static_cast<double>(v));
    int e = std::ilogb(a);
    if (e < -14) e = -14;  // subnormal halves share the smallest exponent's step
    // A half has 10 mantissa bits, so between 1 and 2 the step is 1/1024, and it doubles with each
    // power of two.
    const double step = std::ldexp(1.0, e - 10);
    const double q = std::nearbyint(a / step) * step;
    // 65504 is the largest finite half. Near it the step is 32, so 65519 rounds down to 65504,
    // while 65520 rounds up to 65536 and becomes infinity.
    const float r = q > 65504.0 ? std::numeric_limits<float>::infinity() : static_cast<float>(q);
    return v < 0.0f ? -r : r;
}

// Unsigned small floats with no sign bit, so negatives become 0. Unlike Half, overflow and
// infinity are held at the largest finite value: 65024 with 6 mantissa bits, 64512 with 5.
float UFloat(float v, int mantissaBits) noexcept {
    const double maxFinite = std::ldexp(2.0 - std::ldexp(1.0, -mantissaBits), 15);
    if (!(v > 0.0f)) return 0.0f;  // negative, zero and NaN
    if (std::isinf(v)) return static_cast<float>(maxFinite);
    const double a = static_cast<double>(v);
    int e = std::ilogb(a);
    if (e < -14) e = -14;
    const double step = std::ldexp(1.0, e - mantissaBits);
    const double q = std::nearbyint(a / step) * step;
    return static_cast<float>(q > maxFinite ? maxFinite : q);
}

// Rounds in encoded space, where the 8-bit steps lie, then decodes, so dark colours keep finer
// steps than plain Unorm8 would give them.
float Srgb8(float linear) noexcept { return SrgbToLinear(Unorm8(LinearToSrgb(linear))); }
}  // namespace Quantise

// Clamps to 0 to 1, with NaN giving 0. Linear 0.5 encodes to about 0.735, and SrgbToLinear
// reverses it.
float LinearToSrgb(float v) noexcept {
    if (!(v > 0.0f)) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

float SrgbToLinear(float v) noexcept {
    if (!(v > 0.0f)) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Channels the format lacks read back as 0, and a missing alpha as 1.
Color QuantiseColor(GraphicsFormat format, Color c) noexcept {
    using namespace Quantise;
    switch (format) {
        case GraphicsFormat::R8: return {Unorm8(c.r), 0, 0, 1};
        case GraphicsFormat::RGBA8: return {Unorm8(c.r), Unorm8(c.g), Unorm8(c.b), Unorm8(c.a)};
        case GraphicsFormat::RGBA8_SRGB: return {Srgb8(c.r), Srgb8(c.g), Srgb8(c.b), Unorm8(c.a)};
        case GraphicsFormat::R16F: return {Half(c.r), 0, 0, 1};
        case GraphicsFormat::RGBA16F: return {Half(c.r), Half(c.g), Half(c.b), Half(c.a)};
        case GraphicsFormat::R11G11B10F: return {UFloat(c.r, 6), UFloat(c.g, 6), UFloat(c.b, 5), 1};
        case GraphicsFormat::Depth16: return {Unorm16(c.r), 0, 0, 1};
        case GraphicsFormat::Depth24: return {Unorm24(c.r), 0, 0, 1};
        case GraphicsFormat::None: return {0, 0, 0, 1};
    }
    return {0, 0, 0, 1};
}

// The buffer holds four floats per texel whatever the format, so count is in texels and t must
// have room for count * 4 floats.
void QuantiseTexels(GraphicsFormat format, float* t, size_t count) noexcept {
    using namespace Quantise;
    switch (format) {
        case GraphicsFormat::RGBA8:
            // The common case kept branch-light: four clamps and rounds per texel.
            for (size_t i = 0, n = count * 4; i < n; ++i) t[i] = Unorm8(t[i]);
            return;
        case GraphicsFormat::RGBA16F:
            for (size_t i = 0, n = count * 4; i < n; ++i) t[i] = Half(t[i]);
            return;
        default:
            for (size_t i = 0; i < count; ++i, t += 4) {
                const Color c = QuantiseColor(format, {t[0], t[1], t[2], t[3]});
                t[0] = c.r;
                t[1] = c.g;
                t[2] = c.b;
                t[3] = c.a;
            }
    }
}

}  // namespace Engine
