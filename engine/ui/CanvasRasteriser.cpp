/*
 * Draws indexed triangles in software into a float RGBA buffer and turns that buffer into an 8-bit
 * image at the end. DrawTriangles reduces the clip rectangle to a pixel range and passes each
 * triple of valid indices to Triangle, which finds the covered pixel centres, interpolates colour
 * and texture coordinates, and blends over what is already there. Draw order therefore matters.
 * Colours are kept with straight, not premultiplied, alpha, and rounding to bytes happens just
 * once, in ToImage.
 */
#include "engine/ui/CanvasRasteriser.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/PngCodec.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Saturate.h"

namespace Engine {

namespace {

// Bilinear reader of 8-bit RGBA texels, giving channels from 0 to 1. It borrows the pixel pointer,
// so the texture must outlive it. Without data it yields white, which leaves the vertex colour
// unchanged when multiplied.
struct Sampler {
    const uint8_t* data = nullptr;
    int32_t w = 0, h = 0;

    void Sample(float u, float v, float out[4]) const {
        if (!data) {
            out[0] = out[1] = out[2] = out[3] = 1.0f;
            return;
        }
        // Texel centres lie at half positions: with w = 4, u = 0.125 gives 0, exactly texel 0, and
        // u = 0.5 gives 1.5, halfway between texels 1 and 2.
        float fx = u * static_cast<float>(w) - 0.5f, fy = v * static_cast<float>(h) - 0.5f;
        // clamp lets NaN through, and converting NaN to an integer is undefined, so this has to
        // come first.
        if (!std::isfinite(fx)) fx = 0;
        if (!std::isfinite(fy)) fy = 0;
        fx = std::clamp(fx, 0.0f, static_cast<float>(w - 1));
        fy = std::clamp(fy, 0.0f, static_cast<float>(h - 1));
        const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
        // At the last column or row the neighbour is the texel itself, which keeps the reads
        // inside the image.
        const int32_t jx = std::min(ix + 1, w - 1), jy = std::min(iy + 1, h - 1);
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const uint8_t* p00 = data + (static_cast<size_t>(iy) * w + ix) * 4;
        const uint8_t* p10 = data + (static_cast<size_t>(iy) * w + jx) * 4;
        const uint8_t* p01 = data + (static_cast<size_t>(jy) * w + ix) * 4;
        const uint8_t* p11 = data + (static_cast<size_t>(jy) * w + jx) * 4;
        for (int k = 0; k < 4; ++k) {
            const float a = p00[k] + (p10[k] - p00[k]) * tx;
            const float b = p01[k] + (p11[k] - p01[k]) * tx;
            out[k] = (a + (b - a) * ty) * (1.0f / 255.0f);
        }
    }
};

// Twice the signed area of the triangle a, b, p: positive when p lies left of a to b with y up.
// For a = (0,0), b = (4,0), p = (0,3) it is 4 * 3 - 0 * 0 = 12.
double Edge(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Top or left edge of a counter-clockwise triangle, y up.
bool TopLeft(double ax, double ay, double bx, double by) {
    // The interior lies to the left of the edge's direction, so an edge running down is a left
    // edge and a level one running towards smaller x is a top edge.
    const double dx = bx - ax, dy = by - ay;
    return dy < 0 || (dy == 0 && dx < 0);
}

}  // namespace

CanvasRasteriser::CanvasRasteriser(int32_t width, int32_t height, Color clear) : m_Width(width), m_Height(height) {
    if (width < 1 || height < 1 || width > PngCodec::kMaxSide || height > PngCodec::kMaxSide)
        throw ArgumentException("The picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is out of range.");
    m_Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Clear(clear);
}

void CanvasRasteriser::Clear(Color c) {
    for (size_t i = 0; i < m_Pixels.size(); i += 4) {
        m_Pixels[i] = c.r;
        m_Pixels[i + 1] = c.g;
        m_Pixels[i + 2] = c.b;
        m_Pixels[i + 3] = c.a;
    }
}

void CanvasRasteriser::DrawTriangles(std::span<const UIVertex> vertices, std::span<const int32_t> indices,
                                     Color tint, const Texture2D* texture, const std::optional<Rect>& clip) {
    int32_t x0 = 0, y0 = 0, x1 = m_Width, y1 = m_Height;  // pixel range [x0, x1)
    // A clip from 1.5 to 3.5 gives the range [1, 3): centres 1.5 and 2.5 are in, 3.5 is out. Clips
    // that share a border thus share no pixel.
    if (clip) {
        // pixels whose centres lie in [min, max)
        x0 = std::max(x0, CeilToInt(clip->XMin() - 0.5));
        y0 = std::max(y0, CeilToInt(clip->YMin() - 0.5));
        x1 = std::min(x1, CeilToInt(clip->XMax() - 0.5));
        y1 = std::min(y1, CeilToInt(clip->YMax() - 0.5));
        if (x0 >= x1 || y0 >= y1) return;
    }
    if (tint.a <= 0.0f) return;
    const int32_t n = static_cast<int32_t>(vertices.size());
    // One or two indices left over at the end are ignored, and an index out of range drops its own
    // triangle only.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Triangle(vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)], vertices[static_cast<size_t>(c)],
                 tint, texture, x0, y0, x1, y1);
    }
}

void CanvasRasteriser::Triangle(const UIVertex& va, const UIVertex& vb, const UIVertex& vc, Color tint,
                                const Texture2D* texture, int32_t cx0, int32_t cy0, int32_t cx1, int32_t cy1) {
    const UIVertex* v[3] = {&va, &vb, &vc};
    double area = Edge(va.position.x, va.position.y, vb.position.x, vb.position.y, vc.position.x, vc.position.y);
    // Written as a negated test so that NaN, for which each comparison is false, is rejected too.
    if (!(std::fabs(area) > 0)) return;  // degenerate or not finite
    // Both windings are drawn. Swapping two vertices makes the order counter-clockwise, which the
    // sign tests and TopLeft below rely on.
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    const double ax = v[0]->position.x, ay = v[0]->position.y;
    const double bx = v[1]->position.x, by = v[1]->position.y;
    const double qx = v[2]->position.x, qy = v[2]->position.y;
    const double minX = std::min({ax, bx, qx}), maxX = std::max({ax, bx, qx});
    const double minY = std::min({ay, by, qy}), maxY = std::max({ay, by, qy});
    // The box may be a pixel too wide on each side; the edge tests decide what is covered.
    const int32_t px0 = std::max(cx0, FloorToInt(minX - 0.5));
    const int32_t px1 = std::min(cx1, CeilToInt(maxX + 0.5));
    const int32_t py0 = std::max(cy0, FloorToInt(minY - 0.5));
    const int32_t py1 = std::min(cy1, CeilToInt(maxY + 0.5));
    if (px0 >= px1 || py0 >= py1) return;

    // Each flag belongs to the edge opposite the vertex of the same number, the same pairing as w0
    // to w2 below.
    const bool tl0 = TopLeft(bx, by, qx, qy), tl1 = TopLeft(qx, qy, ax, ay), tl2 = TopLeft(ax, ay, bx, by);
    Sampler sampler;
    if (texture && texture->HasPixels()) {
        sampler.data = texture->RawData().data();
        sampler.w = texture->Width();
        sampler.h = texture->Height();
    }
    float col[3][4], uv[3][2];
    for (int k = 0; k < 3; ++k) {
        const Color c = v[k]->color;
        col[k][0] = c.r * tint.r;
        col[k][1] = c.g * tint.g;
        col[k][2] = c.b * tint.b;
        col[k][3] = c.a * tint.a;
        uv[k][0] = v[k]->uv0.x;
        uv[k][1] = v[k]->uv0.y;
    }
    const double inv = 1.0 / area;
    for (int32_t y = py0; y < py1; ++y) {
        const double cy = y + 0.5;
        float* row = &m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) * 4];
        for (int32_t x = px0; x < px1; ++x) {
            const double cx = x + 0.5;
            const double w0 = Edge(bx, by, qx, qy, cx, cy);
            const double w1 = Edge(qx, qy, ax, ay, cx, cy);
            const double w2 = Edge(ax, ay, bx, by, cx, cy);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // A centre exactly on an edge shared by two triangles is drawn by one of them only,
            // since the edge runs in opposite directions in the two. Otherwise a translucent quad
            // would show its diagonal blended twice.
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            const float l0 = static_cast<float>(w0 * inv), l1 = static_cast<float>(w1 * inv);
            // Taken from the other two so that the weights add up to one.
            const float l2 = 1.0f - l0 - l1;
            float tex[4];
            sampler.Sample(l0 * uv[0][0] + l1 * uv[1][0] + l2 * uv[2][0], l0 * uv[0][1] + l1 * uv[1][1] + l2 * uv[2][1],
                           tex);
            float s[4];
            for (int k = 0; k < 4; ++k) s[k] = (l0 * col[0][k] + l1 * col[1][k] + l2 * col[2][k]) * tex[k];
            const float sa = std::clamp(s[3], 0.0f, 1.0f);
            if (sa <= 0.0f) continue;
            float* d = row + static_cast<size_t>(x) * 4;
            // Source-over with straight alpha. Red 1 at alpha 0.5 over opaque black gives da =
            // 0.5, oa = 1 and red 0.5; over an empty pixel da = 0, oa = 0.5 and red stays 1, which
            // is why the sum is divided by oa.
            const float da = d[3] * (1.0f - sa);
            const float oa = sa + da;
            for (int k = 0; k < 3; ++k) {
                const float sc = std::clamp(s[k], 0.0f, 1.0f);
                d[k] = oa > 0 ? (sc * sa + d[k] * da) / oa : 0.0f;
            }
            d[3] = oa;
        }
    }
}

Color CanvasRasteriser::PixelAt(int32_t x, int32_t y) const noexcept {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return Color::clear;
    const float* p = &m_Pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage CanvasRasteriser::ToImage() const {
    RgbaImage img;
    img.width = m_Width;
    img.height = m_Height;
    img.rgba.resize(m_Pixels.size());
    for (size_t i = 0; i < m_Pixels.size(); ++i) {
        // Clear stores its colour unclamped, so values may lie outside 0 to 1 and would not fit a
        // byte. 0.5 becomes 127.5 and rounds to 128.
        const float f = std::clamp(m_Pixels[i], 0.0f, 1.0f);
        img.rgba[i] = static_cast<uint8_t>(std::lround(f * 255.0f));
    }
    return img;
}

}  // namespace Engine
