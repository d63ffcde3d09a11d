#pragma once
// PixelImage: the device-side storage of a texture: width x height x slices texels of four floats, quantised
// to its format on every write, allocated on first touch (record mode never touches pixels). Rows go from the
// bottom up. Slices are 3D depth slices or the six faces of a cube.
//
// Sampling: point, bilinear (trilinear across slices of a 3D image), clamp or repeat, texel centres at
// (i + 0.5) / n.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/render/device/GraphicsFormat.h"

#define ENGINE_ALWAYS_INLINE inline __attribute__((always_inline))

namespace Engine {

// Four float lanes (GCC and clang vector extension): element-wise arithmetic as on each lane alone.
using Lanes4 = float __attribute__((vector_size(16)));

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
    // Write(x, y, slice, c) over x0 <= x < x1, y0 <= y < y1, quantised once (out of range dropped).
    void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t slice, Color c);
    // Direct access for the rasteriser; takes storage when needed.
    float* TexelsForWrite();
    const float* Texels() const noexcept { return m_Texels.empty() ? nullptr : m_Texels.data(); }
    size_t Index(int32_t x, int32_t y, int32_t slice) const noexcept {
        return ((static_cast<size_t>(slice) * static_cast<size_t>(m_Height) + static_cast<size_t>(y)) *
                    static_cast<size_t>(m_Width) +
                static_cast<size_t>(x)) *
               4;
    }

    // One coordinate of a bilinear sample: the lower texel and the weight, as Sample works them out. Taps
    // shared by several samples (a row of a separable filter) are worked out once.
    struct LinearTap {
        int32_t i;
        float t;
    };
    LinearTap TapU(float u) const noexcept { return TapAt(u * static_cast<float>(m_Width) - 0.5f); }
    LinearTap TapV(float v) const noexcept { return TapAt(v * static_cast<float>(m_Height) - 0.5f); }

    // Inline for the common case (bilinear, all four taps inside, stored); the rest out of line, same arithmetic.
    ENGINE_ALWAYS_INLINE Color Sample(Vector2 uv, int32_t slice, SamplerState s) const noexcept {
        if (s.filter == FilterMode::Point) {
            // The texel under uv when it is inside and stored.
            const int32_t x = FloorOrSentinel(uv.x * static_cast<float>(m_Width));
            const int32_t y = FloorOrSentinel(uv.y * static_cast<float>(m_Height));
            if (x >= 0 && y >= 0 && x < m_Width && y < m_Height && slice >= 0 && slice < m_Slices && !m_Texels.empty())
                return ToColor(Load4(&m_Texels[Index(x, y, slice)]));
            return SampleAny(uv, slice, s);
        }
        return Sample(TapU(uv.x), TapV(uv.y), uv, slice, s);
    }
    // The same, with the taps of uv already worked out by TapU and TapV.
    ENGINE_ALWAYS_INLINE Color Sample(LinearTap u, LinearTap v, Vector2 uv, int32_t slice,
                                      SamplerState s) const noexcept {
        return ToColor(SampleLanes(u, v, uv, slice, s));
    }
    // The same as four lanes (r, g, b, a), so a filter can sum its taps four channels at a time with the
    // per-channel arithmetic of Color.
    ENGINE_ALWAYS_INLINE Lanes4 SampleLanes(LinearTap u, LinearTap v, Vector2 uv, int32_t slice,
                                            SamplerState s) const noexcept {
        if (s.filter != FilterMode::Point && slice >= 0 && slice < m_Slices && !m_Texels.empty()) {
            const int32_t x0 = u.i, y0 = v.i;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < m_Width && y0 + 1 < m_Height) {
                const float* r0 = &m_Texels[Index(x0, y0, slice)];
                const float* r1 = r0 + static_cast<size_t>(m_Width) * 4;
                const Lanes4 a0 = Load4(r0), b0 = Load4(r1);
                const Lanes4 a = a0 + (Load4(r0 + 4) - a0) * u.t, b = b0 + (Load4(r1 + 4) - b0) * u.t;
                return a + (b - a) * v.t;
            }
        }
        const Color c = SampleAny(uv, slice, s);
        return Lanes4{c.r, c.g, c.b, c.a};
    }
    static Lanes4 Load4(const float* p) noexcept {
        Lanes4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static Color ToColor(Lanes4 v) noexcept { return {v[0], v[1], v[2], v[3]}; }
    Color Sample3D(Vector3 uvw, SamplerState s) const noexcept;
    // Sample(uv, slice, s) at the cells gx0 <= gx < gx1, gy0 <= gy < gy1 of a gridW x gridH grid over the image,
    // uv = ((gx + 0.5) / gridW, (gy + 0.5) / gridH), bit for bit: four floats per cell into rows rowStride floats
    // apart. The taps of each column and row are worked out once, so a resampling copy costs a few operations
    // per texel.
    void SampleGrid(int32_t gridW, int32_t gridH, int32_t gx0, int32_t gy0, int32_t gx1, int32_t gy1, int32_t slice,
                    SamplerState s, float* out, size_t rowStride) const;

private:
    // floor(v) for |v| < 2^31; -1 otherwise (NaN too), which no inside tap has.
    static int32_t FloorOrSentinel(float v) noexcept {
        if (!(v > -2147483648.0f && v < 2147483648.0f)) return -1;
        const auto i = static_cast<int32_t>(v);
        return i - (static_cast<float>(i) > v ? 1 : 0);
    }
    static LinearTap TapAt(float p) noexcept {
        const int32_t i = FloorOrSentinel(p);
        return {i, p - static_cast<float>(i)};
    }
    Color SampleAny(Vector2 uv, int32_t slice, SamplerState s) const noexcept;
    Color Fetch(int32_t x, int32_t y, int32_t slice, TextureWrapMode wrap) const noexcept;
    int32_t m_Width = 0, m_Height = 0, m_Slices = 0;
    GraphicsFormat m_Format = GraphicsFormat::None;
    std::vector<float> m_Texels;
};

}  // namespace Engine
