#pragma once
// PixelImage: the device-side storage of a texture: width x height x slices texels of four floats, quantised
// to its format on every write, allocated on first touch (record mode never touches pixels). Rows go from the
// bottom up. Slices are 3D depth slices or the six faces of a cube.
//
// Sampling: point, bilinear (trilinear across slices of a 3D image), clamp or repeat, texel centres at
// (i + 0.5) / n.
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/render/device/GraphicsFormat.h"

namespace Engine {

enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1 };

struct SamplerState {
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
};

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int32_t width, int32_t height, int32_t slices, GraphicsFormat format);

    int32_t Width() const noexcept { return m_Width; }
    int32_t Height() const noexcept { return m_Height; }
    int32_t Slices() const noexcept { return m_Slices; }
    GraphicsFormat Format() const noexcept { return m_Format; }
    bool Empty() const noexcept { return m_Width == 0; }
    size_t TexelCount() const noexcept {
        return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * static_cast<size_t>(m_Slices);
    }
    // Whether storage has been taken (it is zero, transparent black, when first taken).
    bool HasStorage() const noexcept { return !m_Texels.empty(); }
    void DropStorage() noexcept { std::vector<float>().swap(m_Texels); }

    // Outside the image reads transparent black; untouched storage reads what the format holds for zero.
    Color Read(int32_t x, int32_t y, int32_t slice = 0) const noexcept;
    // Quantised; out-of-range writes are dropped.
    void Write(int32_t x, int32_t y, int32_t slice, Color c);
    void Fill(Color c);
    // Direct access for the rasteriser; takes storage when needed.
    float* TexelsForWrite();
    const float* Texels() const noexcept { return m_Texels.empty() ? nullptr : m_Texels.data(); }
    size_t Index(int32_t x, int32_t y, int32_t slice) const noexcept {
        return ((static_cast<size_t>(slice) * static_cast<size_t>(m_Height) + static_cast<size_t>(y)) *
                    static_cast<size_t>(m_Width) +
                static_cast<size_t>(x)) *
               4;
    }

    Color Sample(Vector2 uv, int32_t slice, SamplerState s) const noexcept;
    Color Sample3D(Vector3 uvw, SamplerState s) const noexcept;
    // Sample(uv, slice, s) at the cells gx0 <= gx < gx1, gy0 <= gy < gy1 of a gridW x gridH grid over the image,
    // uv = ((gx + 0.5) / gridW, (gy + 0.5) / gridH), bit for bit: four floats per cell into rows rowStride floats
    // apart. The taps of each column and row are worked out once, so a resampling copy costs a few operations
    // per texel.
    void SampleGrid(int32_t gridW, int32_t gridH, int32_t gx0, int32_t gy0, int32_t gx1, int32_t gy1, int32_t slice,
                    SamplerState s, float* out, size_t rowStride) const;

private:
    Color Fetch(int32_t x, int32_t y, int32_t slice, TextureWrapMode wrap) const noexcept;
    int32_t m_Width = 0, m_Height = 0, m_Slices = 0;
    GraphicsFormat m_Format = GraphicsFormat::None;
    std::vector<float> m_Texels;
};

}  // namespace Engine
