/*
 * Draws are first recorded and later painted. DrawTriangles narrows the clip to a pixel range and
 * stores copies of its input in m_Commands; Flush cuts the picture into horizontal bands and runs
 * Execute for each one, which looks up the corners and calls Triangle to blend into m_Pixels.
 * Bands share the command list but write separate rows, so no lock is needed. PixelAt and ToImage
 * call Flush before they read, while Clear throws away what is still pending.
 */
#include "engine/ui/graphics/CanvasRasteriser.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/assets/PngCodec.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Saturate.h"

namespace Engine {

namespace {

// Borrows RGBA bytes without owning them. Null data stands for "no texture", and Triangle then
// skips sampling.
struct Sampler {
    const uint8_t* data = nullptr;
    int32_t w = 0, h = 0;

    // u, v in texture coordinates; texel centres at (i + 0.5) / n, edges clamped.
    void Sample(float u, float v, float out[4]) const {
        // The half texel shift puts whole numbers on texel centres: with w = 2, u = 0.4375 gives
        // 0.375, so the result is 5/8 of texel 0 and 3/8 of texel 1.
        float fx = u * static_cast<float>(w) - 0.5f, fy = v * static_cast<float>(h) - 0.5f;
        // A NaN fails the first comparison and becomes 0, so the integer casts below get a value
        // from 0 to the last texel.
        fx = fx > 0.0f ? (fx < static_cast<float>(w - 1) ? fx : static_cast<float>(w - 1)) : 0.0f;
        fy = fy > 0.0f ? (fy < static_cast<float>(h - 1) ? fy : static_cast<float>(h - 1)) : 0.0f;
        const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
        // On the last column or row the neighbour is the texel itself, which keeps the reads
        // inside the image.
        const int32_t jx = ix + 1 < w ? ix + 1 : ix, jy = iy + 1 < h ? iy + 1 : iy;
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const uint8_t* p00 = data + (static_cast<size_t>(iy) * w + ix) * 4;
        const uint8_t* p10 = data + (static_cast<size_t>(iy) * w + jx) * 4;
        const uint8_t* p01 = data + (static_cast<size_t>(jy) * w + ix) * 4;
        const uint8_t* p11 = data + (static_cast<size_t>(jy) * w + jx) * 4;
        // The weights carry the 1/255 factor, so bytes become 0..1 in the same multiplication.
        const float w00 = (1 - tx) * (1 - ty) * (1.0f / 255.0f), w10 = tx * (1 - ty) * (1.0f / 255.0f);
        const float w01 = (1 - tx) * ty * (1.0f / 255.0f), w11 = tx * ty * (1.0f / 255.0f);
        for (int k = 0; k < 4; ++k) out[k] = p00[k] * w00 + p10[k] * w10 + p01[k] * w01 + p11[k] * w11;
    }
};

// Twice the signed area of a, b, p: positive when p lies left of the line from a to b with y up,
// and zero on the line.
double Edge(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Top or left edge of a counter-clockwise triangle, y up.
bool TopLeft(double ax, double ay, double bx, double by) {
    // Walking counter-clockwise, a left edge runs downwards and a top edge runs from right to
    // left.
    const double dx = bx - ax, dy = by - ay;
    return dy < 0 || (dy == 0 && dx < 0);
}

}  // namespace

CanvasRasteriser::CanvasRasteriser(int32_t width, int32_t height, Color clear) : m_Width(width), m_Height(height) {
    // Tested before the resize, as a negative side would turn into a huge size_t there.
    if (width < 1 || height < 1 || width > PngCodec::kMaxSide || height > PngCodec::kMaxSide)
        throw ArgumentException("The picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is out of range.");
    m_Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Clear(clear);
}

void CanvasRasteriser::Clear(Color c) {
    // Pending draws belong to the old picture; if they stayed, the next Flush would paint them
    // over the new fill.
    m_Commands.clear();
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
    // A centre sits half a pixel past its index, hence the 0.5: a clip from x = 1 to x = 7 gives
    // ceil(0.5) = 1 and ceil(6.5) = 7, which keeps columns 1 to 6.
    if (clip) {
        // pixels whose centres lie in [min, max)
        x0 = std::max(x0, CeilToInt(clip->XMin() - 0.5));
        y0 = std::max(y0, CeilToInt(clip->YMin() - 0.5));
        x1 = std::min(x1, CeilToInt(clip->XMax() - 0.5));
        y1 = std::min(y1, CeilToInt(clip->YMax() - 0.5));
        if (x0 >= x1 || y0 >= y1) return;
    }
    // The negated comparison refuses a NaN alpha as well as zero and negative ones.
    if (!(tint.a > 0.0f) || !std::isfinite(tint.r) || !std::isfinite(tint.g) || !std::isfinite(tint.b) ||
        !std::isfinite(tint.a))
        return;
    Command c;
    // Copied because painting happens after this call returns, when the caller's spans may be
    // gone.
    c.vertices.assign(vertices.begin(), vertices.end());
    c.indices.assign(indices.begin(), indices.end());
    c.tint = tint;
    // The texels are not read until Flush, so a change made to the texture before then shows up in
    // this draw.
    if (texture) c.texture = Ref<Texture2D>(const_cast<Texture2D*>(texture));
    c.x0 = x0;
    c.y0 = y0;
    c.x1 = x1;
    c.y1 = y1;
    m_Commands.push_back(std::move(c));
}

void CanvasRasteriser::Execute(const Command& c, int32_t bandY0, int32_t bandY1) {
    const int32_t y0 = std::max(c.y0, bandY0), y1 = std::min(c.y1, bandY1);
    if (y0 >= y1) return;
    const int32_t n = static_cast<int32_t>(c.vertices.size());
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
        const int32_t a = c.indices[i], b = c.indices[i + 1], q = c.indices[i + 2];
        if (a < 0 || b < 0 || q < 0 || a >= n || b >= n || q >= n) continue;
        Triangle(c.vertices[static_cast<size_t>(a)], c.vertices[static_cast<size_t>(b)],
                 c.vertices[static_cast<size_t>(q)], c.tint, c.texture.Get(), c.x0, y0, c.x1, y1);
    }
}

void CanvasRasteriser::Flush(int32_t threads) {
    if (m_Commands.empty()) return;
    if (threads <= 0) {
        const int64_t pixels = static_cast<int64_t>(m_Width) * m_Height;
        // hardware_concurrency may report 0. Pictures below 200000 pixels stay on one thread; 640
        // x 480 is 307200 and may use up to four.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        threads = pixels < 200000 ? 1 : static_cast<int32_t>(std::min(4u, cores));
    }
    // No more threads than rows, so each band has at least one row.
    threads = std::clamp(threads, 1, std::max(1, m_Height));
    auto band = [this, threads](int32_t k) {
        // Neighbouring bands use the same formula for their common border, so no row is missed or
        // painted twice: 480 rows on 7 threads start with 0 to 68, then 68 to 137. The product is
        // 64-bit to avoid overflow.
        const int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(m_Height) * k / threads);
        const int32_t y1 = static_cast<int32_t>(static_cast<int64_t>(m_Height) * (k + 1) / threads);
        for (const Command& c : m_Commands) Execute(c, y0, y1);
    };
    if (threads == 1) {
        band(0);
    } else {
        std::vector<std::thread> pool;
        // The calling thread takes band 0 itself, and the workers are joined before the commands
        // they read are cleared.
        for (int32_t k = 1; k < threads; ++k) pool.emplace_back(band, k);
        band(0);
        for (std::thread& t : pool) t.join();
    }
    m_Commands.clear();
}

void CanvasRasteriser::Triangle(const UIVertex& va, const UIVertex& vb, const UIVertex& vc, Color tint,
                                const Texture2D* texture, int32_t cx0, int32_t cy0, int32_t cx1, int32_t cy1) {
    const UIVertex* v[3] = {&va, &vb, &vc};
    double area = Edge(va.position.x, va.position.y, vb.position.x, vb.position.y, vc.position.x, vc.position.y);
    // Also catches NaN and infinite positions, which must not reach the integer bounds below.
    if (!(std::fabs(area) > 0) || !std::isfinite(area)) return;  // degenerate or not finite
    // Swapping two corners reverses the winding, so either input order ends up counter-clockwise
    // and inside means that no edge value is negative.
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    const double ax = v[0]->position.x, ay = v[0]->position.y;
    const double bx = v[1]->position.x, by = v[1]->position.y;
    const double qx = v[2]->position.x, qy = v[2]->position.y;
    const double minX = std::min({ax, bx, qx}), maxX = std::max({ax, bx, qx});
    const double minY = std::min({ay, by, qy}), maxY = std::max({ay, by, qy});
    // A generous box, as coverage is decided per pixel: corners from x = 2 to x = 6 give columns 1
    // to 6, though just 2 to 5 have centres inside.
    const int32_t px0 = std::max(cx0, FloorToInt(minX - 0.5));
    const int32_t px1 = std::min(cx1, CeilToInt(maxX + 0.5));
    const int32_t py0 = std::max(cy0, FloorToInt(minY - 0.5));
    const int32_t py1 = std::min(cy1, CeilToInt(maxY + 0.5));
    if (px0 >= px1 || py0 >= py1) return;

    // Edge k lies opposite corner k, so its value divided by the area is the weight of that
    // corner.
    const bool tl0 = TopLeft(bx, by, qx, qy), tl1 = TopLeft(qx, qy, ax, ay), tl2 = TopLeft(ax, ay, bx, by);
    Sampler sampler;
    // The engine's white texture multiplies by one: no sampling needed.
    if (texture && texture->HasPixels() && texture != Texture2D::WhiteTexture().Get()) {
        sampler.data = texture->RawData().data();
        sampler.w = texture->Width();
        sampler.h = texture->Height();
    }
    // Attributes as a + l0 * d0 + l1 * d1 with the barycentric weights of the first two corners.
    float base[6], d0[6], d1[6];
    auto attrs = [&](const UIVertex& vx, float out[6]) {
        const Color c = vx.color;
        out[0] = c.r * tint.r;
        out[1] = c.g * tint.g;
        out[2] = c.b * tint.b;
        out[3] = c.a * tint.a;
        out[4] = vx.uv0.x;
        out[5] = vx.uv0.y;
    };
    float a0[6], a1[6];
    attrs(*v[0], a0);
    attrs(*v[1], a1);
    attrs(*v[2], base);
    // The three weights add up to 1, so the third corner serves as the base and two differences
    // are enough.
    for (int k = 0; k < 6; ++k) {
        d0[k] = a0[k] - base[k];
        d1[k] = a1[k] - base[k];
    }
    // A texture coordinate that is not finite becomes 0 across the triangle, which is still drawn.
    for (int k = 4; k < 6; ++k)
        if (!std::isfinite(base[k]) || !std::isfinite(d0[k]) || !std::isfinite(d1[k])) base[k] = d0[k] = d1[k] = 0;
    const double inv = 1.0 / area;
    // Edge functions E(p) = A x + B y + C, stepped along a row.
    const double A0 = -(qy - by), B0 = qx - bx, C0 = (qy - by) * bx - (qx - bx) * by;
    const double A1 = -(ay - qy), B1 = ax - qx, C1 = (ay - qy) * qx - (ax - qx) * qy;
    const double A2 = -(by - ay), B2 = bx - ax, C2 = (by - ay) * ax - (bx - ax) * ay;
    for (int32_t y = py0; y < py1; ++y) {
        const double cy = y + 0.5, cx0 = px0 + 0.5;
        // Computed afresh from the row number instead of carried down from the row above, so
        // rounding is the same whichever band the row falls in.
        const double e0 = A0 * cx0 + B0 * cy + C0, e1 = A1 * cx0 + B1 * cy + C1, e2 = A2 * cx0 + B2 * cy + C2;
        // The covered span of the row, widened by a pixel; the exact tests below decide each pixel.
        double lo = 0, hi = px1 - px0 - 1;
        bool empty = false;
        // Solves e + a * i >= 0 for the column offset i. With a = 0 the edge is parallel to the
        // row, and a negative e rules out the whole row.
        auto bound = [&](double e, double a) {
            if (a > 0) lo = std::max(lo, std::floor(-e / a) - 1);
            else if (a < 0) hi = std::min(hi, std::ceil(e / -a) + 1);
            else if (e < 0) empty = true;
        };
        bound(e0, A0);
        bound(e1, A1);
        bound(e2, A2);
        if (empty || lo > hi) continue;
        // Here 0 <= lo <= hi < px1 - px0 holds, so both casts are in range.
        const int32_t xs = px0 + static_cast<int32_t>(lo), xe = px0 + static_cast<int32_t>(hi) + 1;
        const double off = xs - px0;
        double w0 = e0 + A0 * off, w1 = e1 + A1 * off, w2 = e2 + A2 * off;
        float* row = &m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) * 4];
        for (int32_t x = xs; x < xe; ++x, w0 += A0, w1 += A1, w2 += A2) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // Two triangles on opposite sides of a shared edge walk it in opposite directions, so
            // TopLeft holds for one of them and a centre on the edge is painted once.
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            const float l0 = static_cast<float>(w0 * inv), l1 = static_cast<float>(w1 * inv);
            float s[6];
            for (int k = 0; k < 6; ++k) s[k] = base[k] + l0 * d0[k] + l1 * d1[k];
            if (sampler.data) {
                float tex[4];
                sampler.Sample(s[4], s[5], tex);
                for (int k = 0; k < 4; ++k) s[k] *= tex[k];
            }
            const float sa = std::clamp(s[3], 0.0f, 1.0f);
            if (sa <= 0.0f) continue;
            float* d = row + static_cast<size_t>(x) * 4;
            // Gives what the blend below would give for alpha 1, without the division.
            if (sa >= 1.0f) {
                for (int k = 0; k < 3; ++k) d[k] = std::clamp(s[k], 0.0f, 1.0f);
                d[3] = 1.0f;
                continue;
            }
            // Dividing by the resulting alpha keeps colours straight: white at alpha 0.5 over
            // opaque black gives grey 0.5 with alpha 1, but over a clear pixel it stays white with
            // alpha 0.5.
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

Color CanvasRasteriser::PixelAt(int32_t x, int32_t y) {
    Flush();
    // Positions outside the picture read as clear instead of failing.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return Color::clear;
    const float* p = &m_Pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage CanvasRasteriser::ToImage() {
    Flush();
    RgbaImage img;
    img.width = m_Width;
    img.height = m_Height;
    img.rgba.resize(m_Pixels.size());
    for (size_t i = 0; i < m_Pixels.size(); ++i) {
        const float v = m_Pixels[i];
        const float f = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN counts as 0
        // Adding 0.5 rounds to nearest: 0.375 becomes 96.125 and is stored as 96.
        img.rgba[i] = static_cast<uint8_t>(f * 255.0f + 0.5f);
    }
    return img;
}

}  // namespace Engine
