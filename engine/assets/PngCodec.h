#pragma once
// PNG through libpng's whole-image interface. Pixels are RGBA32, rows from the bottom up (row 0 is the
// bottom of the picture), as textures keep them.
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
};

class PngCodec {
public:
    // Pictures larger than this on either side are refused before any pixel memory is taken.
    static constexpr int32_t kMaxSide = 16384;

    // Raises FormatException for bytes that are not a readable PNG or describe a picture too large.
    static DecodedImage Decode(std::span<const uint8_t> bytes);
    static bool LooksLikePng(std::span<const uint8_t> bytes) noexcept;
    // Raises ArgumentException when the sizes do not match the pixels.
    static std::vector<uint8_t> Encode(int32_t width, int32_t height, std::span<const uint8_t> rgba);
};

}  // namespace Engine
