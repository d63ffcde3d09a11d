#pragma once
// RgbaImage and PngWriter: the engine's one way of writing a picture to a PNG file.
//
// Pixels are straight-alpha RGBA8, rows from the bottom up (row 0 is the bottom of the picture), as textures
// and the screen keep them. A file is written to a temporary beside it and renamed over the target, so a
// reader sees the old picture or the new one, never a part.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"

namespace Engine {

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, bottom row first

    RgbaImage() = default;
    // Filled with one colour. Raises ArgumentException for a side below 1 or above PngCodec::kMaxSide.
    RgbaImage(int32_t w, int32_t h, Color32 fill = {0, 0, 0, 0});
    // Transparent black outside the picture.
    Color32 GetPixel(int32_t x, int32_t y) const noexcept;
    void SetPixel(int32_t x, int32_t y, Color32 c) noexcept;
};

class PngWriter {
public:
    // Raises ArgumentException when the pixels do not match the size, IOException when the file cannot be
    // written.
    static void Write(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba);
    static void Write(const std::string& path, const RgbaImage& image);
    static RgbaImage Read(const std::string& path);
};

}  // namespace Engine
