#pragma once
// Texture3D: a volume texture set from the CPU. Cubemap: six square faces (+x, -x, +y, -y, +z, -z).
// SetPixels writes quantised texels at once; Apply marks the upload (kept for callers' order of calls).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/device/DeviceTexture.h"

namespace Engine {

class Texture3D : public DeviceTexture {
public:
    // ArgumentException naming the side outside 1..16384.
    Texture3D(int32_t width, int32_t height, int32_t depth, GraphicsFormat format, std::string name = "");
    // width * height * depth colours, x fastest, then y, then slice; ArgumentException for another count.
    void SetPixels(std::span<const Color> colors);
    std::vector<Color> GetPixels() const;
    void SetPixel(int32_t x, int32_t y, int32_t z, Color c) { m_Image.Write(x, y, z, c); }
    Color GetPixel(int32_t x, int32_t y, int32_t z) const { return m_Image.Read(x, y, z); }
    void Apply() { ++m_Applied; }
    int32_t AppliedCount() const noexcept { return m_Applied; }

private:
    int32_t m_Applied = 0;
};

enum class CubemapFace : int32_t {
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5
};

class Cubemap : public DeviceTexture {
public:
    Cubemap(int32_t size, GraphicsFormat format, std::string name = "");
    void SetPixels(std::span<const Color> colors, CubemapFace face);
    std::vector<Color> GetPixels(CubemapFace face) const;
    void SetPixel(CubemapFace face, int32_t x, int32_t y, Color c) {
        m_Image.Write(x, y, static_cast<int32_t>(face), c);
    }
    Color GetPixel(CubemapFace face, int32_t x, int32_t y) const {
        return m_Image.Read(x, y, static_cast<int32_t>(face));
    }
    void Apply() { ++m_Applied; }
    // The face and face coordinates a direction looks at.
    static CubemapFace FaceOf(Vector3 direction, Vector2& uv) noexcept;
    Color SampleDirection(Vector3 direction) const noexcept;

private:
    int32_t m_Applied = 0;
};

}  // namespace Engine
