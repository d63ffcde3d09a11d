#pragma once
// Reading pixels back and encoding them: float reads in both modes, PNG (through PngCodec) and 32-bit TGA.
//
// To 8 bits: linear formats as stored, sRGB re-encoded, HDR clamped to [0, 1], one-channel and depth formats as
// grey. A 3D texture becomes an atlas of its slices, ceil(sqrt(depth)) columns, slice 0 top-left; a cube a
// 3 x 2 strip (+x, -x, +y on top, -y, +z, -z below).
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/render/device/PixelImage.h"

namespace Engine {

class Texture;

struct EncodedPixels {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // bottom row first
};

class ImageEncoding {
public:
    // Stored (quantised) values of one slice, bottom row first; empty when the texture has no readable pixels.
    static std::vector<Color> ReadPixels(const Texture* texture, int32_t slice = 0);
    static std::vector<Color> ReadPixels(const PixelImage& image, int32_t slice = 0);
    // The 8-bit picture of a texture (atlas or strip for 3D and cube); empty when unreadable.
    static EncodedPixels ToRgba8(const PixelImage& image, bool cube);
    static EncodedPixels ToRgba8(const Texture* texture);
    // InvalidOperationException for a texture without readable pixels.
    static std::vector<uint8_t> EncodeToPNG(const Texture* texture);
    static std::vector<uint8_t> EncodeToTGA(const Texture* texture);
    static std::vector<uint8_t> EncodeToTGA(const EncodedPixels& pixels);
};

}  // namespace Engine
