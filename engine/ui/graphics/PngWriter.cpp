#include "engine/ui/graphics/PngWriter.h"

#include "engine/assets/PngCodec.h"
#include "engine/base/Exceptions.h"
#include "engine/io/File.h"

namespace Engine {

RgbaImage::RgbaImage(int32_t w, int32_t h, Color32 fill) : width(w), height(h) {
    if (w < 1 || h < 1 || w > PngCodec::kMaxSide || h > PngCodec::kMaxSide)
        throw ArgumentException("The picture size " + std::to_string(w) + " x " + std::to_string(h) +
                                " is out of range.");
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r;
        rgba[i + 1] = fill.g;
        rgba[i + 2] = fill.b;
        rgba[i + 3] = fill.a;
    }
}

Color32 RgbaImage::GetPixel(int32_t x, int32_t y) const noexcept {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void RgbaImage::SetPixel(int32_t x, int32_t y, Color32 c) noexcept {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
}

void PngWriter::Write(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba) {
    const std::vector<uint8_t> png = PngCodec::Encode(width, height, rgba);
    File::WriteAllBytesAtomic(path, png);
}

void PngWriter::Write(const std::string& path, const RgbaImage& image) {
    Write(path, image.width, image.height, image.rgba);
}

RgbaImage PngWriter::Read(const std::string& path) {
    DecodedImage d = PngCodec::Decode(File::ReadAllBytes(path));
    RgbaImage img;
    img.width = d.width;
    img.height = d.height;
    img.rgba = std::move(d.rgba);
    return img;
}

}  // namespace Engine
