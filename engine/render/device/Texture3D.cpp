/*
 * Copies colours between flat CPU arrays and a volume or six-faced image, and maps a direction to
 * a cube face and its coordinates. Both types keep their texels in the base's m_Image. A cube is
 * stored there as six depth slices, so the CubemapFace value is the slice index in reads, writes
 * and sampling. SampleDirection runs FaceOf first, then samples that one slice with the texture's
 * own sampler.
 */
#include "engine/render/device/Texture3D.h"

#include <cmath>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace {
// Returns the checked side so that the check can run inside the base initialiser, before the base
// is built. C++ does not order argument evaluation, so with two bad sides either may be the one
// named.
int32_t Side(int32_t v, const char* name) {
    CheckTextureSide(v, name);
    return v;
}
}  // namespace

Texture3D::Texture3D(int32_t width, int32_t height, int32_t depth, GraphicsFormat format, std::string name)
    : DeviceTexture(std::move(name), Side(width, "width"), Side(height, "height"), Side(depth, "depth"), format) {}

void Texture3D::SetPixels(std::span<const Color> colors) {
    if (colors.size() != m_Image.TexelCount())
        throw ArgumentNamedException("The colour count does not match the texture size.", "colors");
    // This loop order is the array layout: in a 2 x 2 x 2 texture, colors[5] lands at x 1, y 0, z
    // 1. GetPixels must walk the same way for a round trip.
    size_t i = 0;
    for (int32_t z = 0; z < Depth(); ++z)
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                m_Image.Write(x, y, z, colors[i++]);
}

std::vector<Color> Texture3D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(m_Image.TexelCount());
    for (int32_t z = 0; z < Depth(); ++z)
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                out.push_back(m_Image.Read(x, y, z));
    return out;
}

Cubemap::Cubemap(int32_t size, GraphicsFormat format, std::string name)
    : DeviceTexture(std::move(name), Side(size, "width"), size, 6, format) {}

void Cubemap::SetPixels(std::span<const Color> colors, CubemapFace face) {
    if (colors.size() != static_cast<size_t>(Width()) * static_cast<size_t>(Height()))
        throw ArgumentNamedException("The colour count does not match the face size.", "colors");
    size_t i = 0;
    for (int32_t y = 0; y < Height(); ++y)
        for (int32_t x = 0; x < Width(); ++x)
            m_Image.Write(x, y, static_cast<int32_t>(face), colors[i++]);
}

std::vector<Color> Cubemap::GetPixels(CubemapFace face) const {
    std::vector<Color> out;
    for (int32_t y = 0; y < Height(); ++y)
        for (int32_t x = 0; x < Width(); ++x)
            out.push_back(m_Image.Read(x, y, static_cast<int32_t>(face)));
    return out;
}

// The axis with the largest magnitude picks the face; ties go to x, then y. The other two
// components, divided by that magnitude, run -1..1 and are moved to 0..1. For (2, 1, -1): face +x,
// ma 2, sc 1, tc 1, so uv is (0.75, 0.75).
CubemapFace Cubemap::FaceOf(Vector3 d, Vector2& uv) noexcept {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    CubemapFace face;
    float sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = d.x >= 0 ? CubemapFace::PositiveX : CubemapFace::NegativeX;
        ma = ax;
        sc = d.x >= 0 ? -d.z : d.z;
        tc = d.y;
    } else if (ay >= az) {
        face = d.y >= 0 ? CubemapFace::PositiveY : CubemapFace::NegativeY;
        ma = ay;
        sc = d.x;
        tc = d.y >= 0 ? -d.z : d.z;
    } else {
        face = d.z >= 0 ? CubemapFace::PositiveZ : CubemapFace::NegativeZ;
        ma = az;
        sc = d.z >= 0 ? d.x : -d.x;
        tc = d.y;
    }
    // Written as a negation so that a NaN magnitude lands here as well as the zero vector. Both
    // give the centre of +z instead of a division by zero.
    if (!(ma > 0)) {
        uv = {0.5f, 0.5f};
        return CubemapFace::PositiveZ;
    }
    uv = {0.5f * (sc / ma + 1.0f), 0.5f * (tc / ma + 1.0f)};
    return face;
}

Color Cubemap::SampleDirection(Vector3 direction) const noexcept {
    Vector2 uv;
    const CubemapFace f = FaceOf(direction, uv);
    return m_Image.Sample(uv, static_cast<int32_t>(f), m_Sampler);
}

}  // namespace Engine
