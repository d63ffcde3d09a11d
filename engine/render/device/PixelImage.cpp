/*
 * Stores texels as floats and samples them with point or linear filtering. Writes pass through
 * TexelsForWrite, which takes the storage on first use; reads never allocate and answer with the
 * value that storage would start with. SampleAny covers the cases the inline Sample in the header
 * leaves over, and SampleGrid works out its taps once per column and row. These paths must keep
 * the same arithmetic in the same order, or results would differ with the path taken.
 */
#include "engine/render/device/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Saturate.h"

namespace Engine {

PixelImage::PixelImage(int32_t width, int32_t height, int32_t slices, GraphicsFormat format)
    : m_Width(width), m_Height(height), m_Slices(slices), m_Format(format) {}

namespace {
// What a never-written texel reads: zero in every channel the format has, alpha 1 when it has none.
Color ZeroTexel(GraphicsFormat f) { return ChannelCount(f) == 4 ? Color(0, 0, 0, 0) : Color(0, 0, 0, 1); }

// Needs n of at least 1, so callers deal with an empty image first. In Repeat mode with n = 4,
// index 5 becomes 1, and -1, whose C++ remainder is -1, becomes 3.
int32_t Wrap(int32_t i, int32_t n, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, n - 1);
    const int32_t r = i % n;
    return r < 0 ? r + n : r;
}

// Keep this form in step with Mix4 and the lane version in the header: a * (1 - t) + b * t would
// round differently.
Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }

// The two taps and the weight Sample works out for one coordinate; point filtering reads i0 alone.
struct Tap {
    // Both are already wrapped or clamped, so they can index texels directly.
    int32_t i0, i1;
    // The share of i1, from 0 up to 1.
    float t;
};
Tap TapOf(float coord, int32_t n, SamplerState s) {
    const float f = coord * static_cast<float>(n);
    if (s.filter == FilterMode::Point) {
        const int32_t i = Wrap(FloorToInt(f), n, s.wrap);
        return {i, i, 0};
    }
    // Texel centres lie at half-integers, so the shift makes whole numbers fall on them. With n =
    // 4, coord 0.5 gives p = 1.5: texels 1 and 2, half each. Coord 0 gives p = -0.5: texel 0 twice
    // under Clamp, texels 3 and 0 under Repeat.
    const float p = f - 0.5f;
    const int32_t i = FloorToInt(p);
    return {Wrap(i, n, s.wrap), Wrap(i + 1, n, s.wrap), p - static_cast<float>(i)};
}
inline void Mix4(const float* a, const float* b, float t, float* out) noexcept {
    for (int k = 0; k < 4; ++k)
        out[k] = a[k] + (b[k] - a[k]) * t;
}
}  // namespace

float* PixelImage::TexelsForWrite() {
    if (m_Texels.empty() && m_Width > 0) {
        const Color z = ZeroTexel(m_Format);
        m_Texels.resize(TexelCount() * 4);
        // Resizing zeroes all four floats, but a format without four channels must start with
        // alpha 1.
        for (size_t i = 0; i < m_Texels.size(); i += 4) {
            m_Texels[i] = z.r;
            m_Texels[i + 1] = z.g;
            m_Texels[i + 2] = z.b;
            m_Texels[i + 3] = z.a;
        }
    }
    return m_Texels.data();
}

Color PixelImage::Read(int32_t x, int32_t y, int32_t slice) const noexcept {
    if (x < 0 || y < 0 || slice < 0 || x >= m_Width || y >= m_Height || slice >= m_Slices) return {0, 0, 0, 0};
    // Matches what TexelsForWrite fills in, so taking storage does not change what is read.
    if (m_Texels.empty()) return ZeroTexel(m_Format);
    const float* t = &m_Texels[Index(x, y, slice)];
    return {t[0], t[1], t[2], t[3]};
}

void PixelImage::Write(int32_t x, int32_t y, int32_t slice, Color c) {
    // Tested before storage is requested, so a dropped write does not allocate.
    if (x < 0 || y < 0 || slice < 0 || x >= m_Width || y >= m_Height || slice >= m_Slices) return;
    float* t = TexelsForWrite() + Index(x, y, slice);
    const Color q = QuantiseColor(m_Format, c);
    t[0] = q.r;
    t[1] = q.g;
    t[2] = q.b;
    t[3] = q.a;
}

void PixelImage::Fill(Color c) {
    // Quantised like Write, so a filled texel equals one written singly with the same colour.
    const Color q = QuantiseColor(m_Format, c);
    float* t = TexelsForWrite();
    for (size_t i = 0, n = TexelCount() * 4; i < n; i += 4) {
        t[i] = q.r;
        t[i + 1] = q.g;
        t[i + 2] = q.b;
        t[i + 3] = q.a;
    }
}

void PixelImage::FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t slice, Color c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_Width);
    y1 = std::min(y1, m_Height);
    // An empty or fully clipped rectangle leaves before any storage is taken. On a width of 8, x
    // from -2 to 3 has been clipped to 0 to 3.
    if (x0 >= x1 || y0 >= y1 || slice < 0 || slice >= m_Slices) return;
    const Color q = QuantiseColor(m_Format, c);
    float* texels = TexelsForWrite();
    for (int32_t y = y0; y < y1; ++y) {
        // Texels of a row are adjacent, so one index per row is enough and t then advances by four
        // floats.
        float* t = texels + Index(x0, y, slice);
        for (int32_t x = x0; x < x1; ++x, t += 4) {
            t[0] = q.r;
            t[1] = q.g;
            t[2] = q.b;
            t[3] = q.a;
        }
    }
}

Color PixelImage::Fetch(int32_t x, int32_t y, int32_t slice, TextureWrapMode wrap) const noexcept {
    return Read(Wrap(x, m_Width, wrap), Wrap(y, m_Height, wrap), Wrap(slice, m_Slices, wrap));
}

Color PixelImage::SampleAny(Vector2 uv, int32_t slice, SamplerState s) const noexcept {
    // Must come first: wrapping with a size of 0 would divide by zero.
    if (m_Width == 0) return {0, 0, 0, 0};
    // NaN and infinity have no texel index; such coordinates sample at (0, 0).
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) uv = {0, 0};
    const float fx = uv.x * static_cast<float>(m_Width), fy = uv.y * static_cast<float>(m_Height);
    // Slices are clamped whatever the wrap mode, which applies to x and y here. Sample3D wraps its
    // slices before calling.
    slice = std::clamp(slice, 0, m_Slices - 1);
    const bool stored = !m_Texels.empty();
    if (s.filter == FilterMode::Point) {
        const int32_t x = FloorToInt(fx), y = FloorToInt(fy);
        if (stored && x >= 0 && y >= 0 && x < m_Width && y < m_Height) {
            const float* t = &m_Texels[Index(x, y, slice)];
            return {t[0], t[1], t[2], t[3]};
        }
        return Fetch(x, y, slice, s.wrap);
    }
    const float px = fx - 0.5f, py = fy - 0.5f;
    const int32_t x0 = FloorToInt(px), y0 = FloorToInt(py);
    const float tx = px - static_cast<float>(x0), ty = py - static_cast<float>(y0);
    // The + 1 keeps the right and upper taps inside too, so an image one texel wide or high always
    // takes the general path.
    if (stored && x0 >= 0 && y0 >= 0 && x0 + 1 < m_Width && y0 + 1 < m_Height) {
        // All four taps inside: neither wrap mode changes them. Same arithmetic as the general path below.
        const float* r0 = &m_Texels[Index(x0, y0, slice)];
        const float* r1 = r0 + static_cast<size_t>(m_Width) * 4;
        const Color a = Mix({r0[0], r0[1], r0[2], r0[3]}, {r0[4], r0[5], r0[6], r0[7]}, tx);
        const Color b = Mix({r1[0], r1[1], r1[2], r1[3]}, {r1[4], r1[5], r1[6], r1[7]}, tx);
        return Mix(a, b, ty);
    }
    // Also serves images without storage, since Fetch ends in Read.
    const Color a = Mix(Fetch(x0, y0, slice, s.wrap), Fetch(x0 + 1, y0, slice, s.wrap), tx);
    const Color b = Mix(Fetch(x0, y0 + 1, slice, s.wrap), Fetch(x0 + 1, y0 + 1, slice, s.wrap), tx);
    return Mix(a, b, ty);
}

Color PixelImage::Sample3D(Vector3 uvw, SamplerState s) const noexcept {
    if (m_Width == 0) return {0, 0, 0, 0};
    // Only z is checked here; a non-finite x or y is handled in SampleAny.
    if (!std::isfinite(uvw.z)) uvw.z = 0;
    const float fz = uvw.z * static_cast<float>(m_Slices);
    if (s.filter == FilterMode::Point) return Sample({uvw.x, uvw.y}, Wrap(FloorToInt(fz), m_Slices, s.wrap), s);
    const float pz = fz - 0.5f;
    // Any filter but Point blends two neighbouring slices, Bilinear as well as Trilinear. With 4
    // slices, z = 0.5 mixes slices 1 and 2 equally.
    const int32_t z0 = FloorToInt(pz);
    const float tz = pz - static_cast<float>(z0);
    return Mix(Sample({uvw.x, uvw.y}, Wrap(z0, m_Slices, s.wrap), s),
               Sample({uvw.x, uvw.y}, Wrap(z0 + 1, m_Slices, s.wrap), s), tz);
}

void PixelImage::SampleGrid(int32_t gridW, int32_t gridH, int32_t gx0, int32_t gy0, int32_t gx1, int32_t gy1,
                            int32_t slice, SamplerState s, float* out, size_t rowStride) const {
    if (gx1 <= gx0 || gy1 <= gy0 || gridW <= 0 || gridH <= 0) return;
    const auto cols = static_cast<size_t>(gx1 - gx0);
    // Handled apart because the main loop takes addresses inside m_Texels, which is empty here.
    if (m_Width == 0 || m_Texels.empty()) {
        // Sample reads the same constant everywhere.
        const Color c = m_Width == 0 ? Color(0, 0, 0, 0) : ZeroTexel(m_Format);
        for (int32_t gy = gy0; gy < gy1; ++gy) {
            float* o = out + static_cast<size_t>(gy - gy0) * rowStride;
            for (size_t i = 0; i < cols; ++i) {
                o[i * 4] = c.r;
                o[i * 4 + 1] = c.g;
                o[i * 4 + 2] = c.b;
                o[i * 4 + 3] = c.a;
            }
        }
        return;
    }
    slice = std::clamp(slice, 0, m_Slices - 1);
    const float gw = static_cast<float>(gridW), gh = static_cast<float>(gridH);
    // Each thread has its own scratch list, and its capacity carries over to later calls. The taps
    // depend only on the column, so all rows share them.
    thread_local std::vector<Tap> columns;
    columns.resize(cols);
    for (size_t i = 0; i < cols; ++i)
        columns[i] = TapOf((static_cast<float>(gx0 + static_cast<int32_t>(i)) + 0.5f) / gw, m_Width, s);
    const bool point = s.filter == FilterMode::Point;
    for (int32_t gy = gy0; gy < gy1; ++gy) {
        // A grid of 2 over 4 texels puts the first cell at p = 0.5, an even mix of texels 0 and 1.
        const Tap row = TapOf((static_cast<float>(gy) + 0.5f) / gh, m_Height, s);
        const float* r0 = &m_Texels[Index(0, row.i0, slice)];
        // Looked up separately, not as the row after r0: at an edge it can be the same row under
        // Clamp or the first row under Repeat.
        const float* r1 = &m_Texels[Index(0, row.i1, slice)];
        float* o = out + static_cast<size_t>(gy - gy0) * rowStride;
        if (point) {
            // With point filtering i0 equals i1 and the weight is 0, so the texel is copied
            // unblended.
            for (size_t i = 0; i < cols; ++i)
                std::copy(r0 + static_cast<size_t>(columns[i].i0) * 4, r0 + static_cast<size_t>(columns[i].i0) * 4 + 4,
                          o + i * 4);
            continue;
        }
        for (size_t i = 0; i < cols; ++i) {
            const Tap& c = columns[i];
            const size_t a = static_cast<size_t>(c.i0) * 4, b = static_cast<size_t>(c.i1) * 4;
            float top[4], bottom[4];
            // Blends along x first and then along y, the same order as Sample; swapping them could
            // change the last bits.
            Mix4(r0 + a, r0 + b, c.t, top);
            Mix4(r1 + a, r1 + b, c.t, bottom);
            Mix4(top, bottom, row.t, o + i * 4);
        }
    }
}

}  // namespace Engine
