#pragma once
// Texel formats and the quantisation every write goes through.
//
// Storage is always four floats per texel; a write stores what the format could hold:
//   R8, RGBA8      unorm 8: clamp to [0, 1], nearest of 255 steps, NaN -> 0
//   RGBA8_SRGB     the sRGB-encoded value is quantised as unorm 8; its decoded (linear) value is stored
//   R16F, RGBA16F  half: nearest even, overflow -> infinity
//   R11G11B10F     unsigned 11/11/10-bit floats: negative and NaN -> 0, overflow -> 65024 / 64512
//   Depth16/24     unorm 16 / 24 in the first channel
// Channels a format lacks read 0 (alpha 1).
#include <cstddef>
#include <cstdint>

#include "engine/base/MathTypes.h"

namespace Engine {

enum class GraphicsFormat : int32_t {
    None = 0,
    R8 = 1,
    RGBA8 = 2,
    RGBA8_SRGB = 3,
    R16F = 4,
    RGBA16F = 5,
    R11G11B10F = 6,
    Depth16 = 7,
    Depth24 = 8,
};
inline constexpr int kGraphicsFormatCount = 9;

const char* GraphicsFormatName(GraphicsFormat format) noexcept;
int ChannelCount(GraphicsFormat format) noexcept;
bool IsDepthFormat(GraphicsFormat format) noexcept;
bool IsSrgbFormat(GraphicsFormat format) noexcept;
// Formats whose stored values may leave [0, 1].
bool IsHdrFormat(GraphicsFormat format) noexcept;

namespace Quantise {
float Unorm8(float v) noexcept;
float Unorm16(float v) noexcept;
float Unorm24(float v) noexcept;
float Half(float v) noexcept;
// Unsigned small float with 5 exponent bits and the given mantissa bits (6 or 5).
float UFloat(float v, int mantissaBits) noexcept;
float Srgb8(float linear) noexcept;
}  // namespace Quantise

float LinearToSrgb(float v) noexcept;
float SrgbToLinear(float v) noexcept;

// The value a texel of the format stores for the colour written to it.
Color QuantiseColor(GraphicsFormat format, Color c) noexcept;
// count texels of four floats, in place.
void QuantiseTexels(GraphicsFormat format, float* texels, size_t count) noexcept;

}  // namespace Engine
