#pragma once
// Texture and Texture2D: pictures as assets. A Texture2D keeps RGBA32 pixels, rows from the bottom up
// (pixel (0, 0) is the bottom-left corner). Its name is the picture's file name without extension.
// A Texture2D made with a float format instead keeps four floats per pixel; the render device quantises them
// to the format when it takes the pixels (on first use and after each Apply).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

class Texture : public Object {
public:
    int32_t Width() const noexcept { return m_Width; }
    int32_t Height() const noexcept { return m_Height; }

protected:
    Texture() = default;
    Texture(std::string name, int32_t width, int32_t height)
        : Object(std::move(name)), m_Width(width), m_Height(height) {}
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

class Texture2D : public Texture {
public:
    // The engine's built-in plain white texture is known by this name.
    static constexpr const char* kWhiteTextureName = "WhiteTexture";

    Texture2D() = default;
    // Transparent black pixels. Raises ArgumentException for sizes below 1 or above PngCodec::kMaxSide.
    Texture2D(std::string name, int32_t width, int32_t height);
    // Takes the pixels (width * height * 4 bytes, bottom row first).
    Texture2D(std::string name, int32_t width, int32_t height, std::vector<uint8_t> rgba);

    // Float pixels (transparent black) of a device format, given by its code (engine/render's GraphicsFormat;
    // the byte form is RGBA8_SRGB, 3). Raises ArgumentException for a bad size or the byte form's code.
    Texture2D(std::string name, int32_t width, int32_t height, int32_t formatCode);
    static constexpr int32_t kRgba32FormatCode = 3;
    // The device format code: kRgba32FormatCode for byte pixels.
    int32_t FormatCode() const noexcept { return m_FormatCode; }
    bool HasFloatPixels() const noexcept { return !m_Floats.empty(); }
    // width * height colours, bottom row first; ArgumentException for another count. Byte textures store the
    // values as 8-bit codes (as they are, not re-encoded), float textures as given until the device takes them.
    void SetPixels(std::span<const Color> colors);
    std::vector<Color> GetPixels() const;
    std::span<const float> RawFloats() const noexcept { return m_Floats; }
    // Hands the pixels to the device again (counted, so the device knows to re-upload).
    void Apply() noexcept { ++m_UpdateCount; }
    uint32_t UpdateCount() const noexcept { return m_UpdateCount; }

    // A 4x4 white texture shared by the engine.
    static Ref<Texture2D> WhiteTexture();

    // Empty after ReleaseData.
    std::span<const uint8_t> RawData() const noexcept { return m_Pixels; }
    bool HasPixels() const noexcept { return !m_Pixels.empty(); }
    // Out-of-range coordinates are clamped; transparent black once the pixels are released.
    Color32 GetPixel32(int32_t x, int32_t y) const noexcept;
    void SetPixel32(int32_t x, int32_t y, Color32 color);

    // Replaces size and pixels from PNG bytes; false (nothing changed) when they are not a readable PNG.
    bool LoadImage(std::span<const uint8_t> png);
    std::vector<uint8_t> EncodeToPNG() const;

    // Drops the pixels (an asset unloaded from memory); the size stays readable.
    void ReleaseData() noexcept { std::vector<uint8_t>().swap(m_Pixels); }

private:
    std::vector<uint8_t> m_Pixels;
    std::vector<float> m_Floats;
    int32_t m_FormatCode = kRgba32FormatCode;
    uint32_t m_UpdateCount = 0;
};

}  // namespace Engine
