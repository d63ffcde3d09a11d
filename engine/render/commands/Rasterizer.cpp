/*
 * Draws meshes, fullscreen passes and image copies into pixel images on the CPU. Each draw sets up
 * its shared data first: it makes sure the target has storage, binds images and the fragment
 * program where there is shading, and for meshes projects and culls every triangle. ForEachTile
 * then splits the target area into tiles that don't overlap and runs them through ParallelFor.
 * Tiles only read the shared set-up and write their own pixels, so they need no locks.
 */
#include "engine/render/commands/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Saturate.h"
#include "engine/render/device/RenderDevice.h"

namespace Engine {

namespace {
void PrepareStorage(const RasterTarget& t) {
    // Storage is taken before the tiles run: tasks must not race to allocate it.
    if (t.color) t.color->TexelsForWrite();
    if (t.depth) t.depth->TexelsForWrite();
}

// Textures resolved once for the draw, dropped when it ends.
struct ImageBinding {
    // Held by reference, so the context must outlive the binding.
    const ShaderContext& ctx;
    explicit ImageBinding(const ShaderContext& c) : ctx(c) { ctx.BindImages(); }
    // Runs on every way out of a draw, including the early return when no program is bound and an
    // exception from a tile.
    ~ImageBinding() { ctx.UnbindImages(); }
    // A copy would unbind the same images a second time, so copying is ruled out.
    ImageBinding(const ImageBinding&) = delete;
    ImageBinding& operator=(const ImageBinding&) = delete;
};

inline void WritePixel(const RasterTarget& t, const ShaderPass& pass, int32_t x, int32_t y, Color src) {
    if (!t.color) return;
    if (pass.blend == BlendMode::Off && pass.colorMask == 0xF) {
        // The destination plays no part: skip reading it.
        t.color->Write(x, y, t.colorSlice, src);
        return;
    }
    // The old pixel is needed for blending and for channels the mask protects, so it is read even
    // when only the mask is in play.
    const Color dst = t.color->Read(x, y, t.colorSlice);
    Color out = Rasterizer::Blend(pass.blend, src, dst);
    // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha. A mask of 0x7 writes the colour and
    // keeps the old alpha.
    if (pass.colorMask != 0xF) {
        if (!(pass.colorMask & 1)) out.r = dst.r;
        if (!(pass.colorMask & 2)) out.g = dst.g;
        if (!(pass.colorMask & 4)) out.b = dst.b;
        if (!(pass.colorMask & 8)) out.a = dst.a;
    }
    t.color->Write(x, y, t.colorSlice, out);
}

// A row of shaded pixels, blended and masked as WritePixel does, quantised in one go.
void WriteRow(const RasterTarget& t, const ShaderPass& pass, int32_t x0, int32_t x1, int32_t y, const Color* src,
              const bool* keep) {
    PixelImage* img = t.color;
    // The row is written through a raw pointer below, so a slice outside the image has to be
    // turned away first.
    if (!img || t.colorSlice < 0 || t.colorSlice >= img->Slices()) return;
    // A row spans at most one tile, which is what makes the fixed-size staging array below large
    // enough.
    const auto n = static_cast<size_t>(x1 - x0);
    float* dst = img->TexelsForWrite() + img->Index(x0, y, t.colorSlice);
    const bool plain = pass.blend == BlendMode::Off && pass.colorMask == 0xF;
    if (plain && std::all_of(keep, keep + n, [](bool k) { return k; })) {
        // The common case: the row goes straight in and is quantised in place.
        for (size_t i = 0; i < n; ++i) {
            dst[i * 4] = src[i].r;
            dst[i * 4 + 1] = src[i].g;
            dst[i * 4 + 2] = src[i].b;
            dst[i * 4 + 3] = src[i].a;
        }
        QuantiseTexels(img->Format(), dst, n);
        return;
    }
    // Pixels are prepared aside because some of them may be discarded. Quantising straight in the
    // image would also rewrite texels that must stay as they are.
    float staged[Rasterizer::kTileSize * 4];
    for (size_t i = 0; i < n; ++i) {
        Color c = src[i];
        if (!plain) {
            const float* d = dst + i * 4;
            // Old values are read from the image itself, which is still untouched at this point.
            const Color old(d[0], d[1], d[2], d[3]);
            c = Rasterizer::Blend(pass.blend, c, old);
            if (!(pass.colorMask & 1)) c.r = old.r;
            if (!(pass.colorMask & 2)) c.g = old.g;
            if (!(pass.colorMask & 4)) c.b = old.b;
            if (!(pass.colorMask & 8)) c.a = old.a;
        }
        staged[i * 4] = c.r;
        staged[i * 4 + 1] = c.g;
        staged[i * 4 + 2] = c.b;
        staged[i * 4 + 3] = c.a;
    }
    QuantiseTexels(img->Format(), staged, n);
    size_t run = 0;  // kept pixels are copied in runs
    // The loop goes one step past the end so that a run reaching the last pixel is copied too.
    // With keep = yes, yes, no, yes, pixels 0 and 1 are copied at i = 2, run becomes 3, and pixel
    // 3 is copied at i = 4.
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && keep[i]) continue;
        if (i > run) std::copy(staged + run * 4, staged + i * 4, dst + run * 4);
        run = i + 1;
    }
}

// A vertex after projection: x and y in pixels, z after the divide by w. An invW of 0 marks a
// vertex that isn't in front of the eye.
struct ScreenVertex {
    float x, y, z, invW;
    Varyings v;
};

struct ScreenTriangle {
    ScreenVertex a, b, c;  // counter-clockwise after set-up
    // Twice the geometric area, as Edge returns it. It is positive once set-up is done.
    float area;
    int32_t instance;
    // The maximums are exclusive, and the box isn't yet clipped to the target.
    int32_t minX, minY, maxX, maxY;
};

inline int32_t FloorToIntClamped(float v) {
    // The limit of 1,048,576 either way leaves room for the + 1 that callers add, even for
    // vertices projected far off screen.
    return std::clamp(FloorToInt(static_cast<double>(v)), -(1 << 20), 1 << 20);
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to b
// with y pointing up. For a = (0, 0), b = (4, 0) and p = (0, 3) it gives 4 * 3 - 0 = 12.
inline float Edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}
// Decides who owns a pixel centre lying exactly on an edge. In a counter-clockwise triangle with y
// up, left edges run downwards and top edges run to the left. Neighbours traverse a shared edge in
// opposite directions, so just one of them owns it, and blended meshes get no gaps or double
// pixels along it.
inline bool TopLeft(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return dy < 0 || (dy == 0 && dx < 0);
}

Varyings Interpolate(const ScreenTriangle& t, float la, float lb, float lc) {
    // Perspective-correct: weights over w, renormalised.
    const float wa = la * t.a.invW, wb = lb * t.b.invW, wc = lc * t.c.invW;
    const float sum = wa + wb + wc;
    // If the sum is 0 the plain screen weights are used, which avoids a division by zero.
    const float ia = sum != 0 ? wa / sum : la, ib = sum != 0 ? wb / sum : lb, ic = sum != 0 ? wc / sum : lc;
    Varyings o;
    o.position = t.a.v.position * ia + t.b.v.position * ib + t.c.v.position * ic;
    o.worldPosition = t.a.v.worldPosition * ia + t.b.v.worldPosition * ib + t.c.v.worldPosition * ic;
    o.normal = t.a.v.normal * ia + t.b.v.normal * ib + t.c.v.normal * ic;
    o.uv = t.a.v.uv * ia + t.b.v.uv * ib + t.c.v.uv * ic;
    o.color = t.a.v.color * ia + t.b.v.color * ib + t.c.v.color * ic;
    o.custom = t.a.v.custom * ia + t.b.v.custom * ib + t.c.v.custom * ic;
    return o;
}
}  // namespace

// Works out the blended colour without clamping it. In Alpha mode a source red of 1 with alpha
// 0.25 over a red of 0 gives 0.25; Premultiplied leaves out the first multiplication, as the
// source already contains it.
Color Rasterizer::Blend(BlendMode mode, Color s, Color d) noexcept {
    switch (mode) {
        case BlendMode::Off:
            return s;
        case BlendMode::Alpha:
            return s * s.a + d * (1.0f - s.a);
        case BlendMode::Additive:
            return s + d;
        case BlendMode::Premultiplied:
            return s + d * (1.0f - s.a);
        case BlendMode::Multiply:
            return s * d;
    }
    // Reached only for a value outside the enum, which is treated like Off.
    return s;
}

void Rasterizer::ForEachTile(const RasterTarget& t,
                             const std::function<void(int32_t, int32_t, int32_t, int32_t)>& body) {
    // The colour image sets the bounds when there is one; a depth-only target uses the depth
    // image.
    const PixelImage* img = t.color ? t.color : t.depth;
    if (!img) return;
    // The viewport is clipped to the image here, so tile bodies get coordinates that are inside
    // it. Upper bounds are exclusive throughout.
    const int32_t x0 = std::max(0, t.x), y0 = std::max(0, t.y);
    const int32_t x1 = std::min(img->Width(), t.x + t.width), y1 = std::min(img->Height(), t.y + t.height);
    if (x1 <= x0 || y1 <= y0) return;
    // Rounds up so that a partial tile is counted: with 64-pixel tiles, 130 pixels would give (130
    // + 63) / 64 = 3.
    const int32_t tilesX = (x1 - x0 + kTileSize - 1) / kTileSize, tilesY = (y1 - y0 + kTileSize - 1) / kTileSize;
    RenderDevice::ParallelFor(tilesX * tilesY, [&](int32_t i) {
        // Tiles are numbered row by row. With 3 tiles across, tile 7 is in column 1 of row 2.
        const int32_t tx = x0 + (i % tilesX) * kTileSize, ty = y0 + (i / tilesX) * kTileSize;
        // Tiles at the right and top ends are cut to the clipped area.
        body(tx, ty, std::min(tx + kTileSize, x1), std::min(ty + kTileSize, y1));
    });
}

void Rasterizer::DrawFullscreen(const RasterTarget& t, const ShaderPass& pass, const ShaderContext& ctx, bool testDepth,
                                float depthValue) {
    if (!pass.HasProgram()) return;
    PrepareStorage(t);
    // Declared before the program, so the program is destroyed first and the images are unbound
    // after it.
    const ImageBinding binding(ctx);
    const std::unique_ptr<FragmentProgram> program = pass.Bind(ctx);
    if (!program) return;
    const float vw = static_cast<float>(t.width), vh = static_cast<float>(t.height);
    ForEachTile(t, [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        // With a depth test each pixel is decided separately, so it is shaded one by one. Without
        // it, whole rows can be shaded and written together. Neither path writes depth.
        if (testDepth && t.depth) {
            FragmentInput in;
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x) {
                    // Equal depth passes, as in DrawMesh.
                    if (t.depth->Read(x, y, t.depthSlice).r < depthValue) continue;
                    in.x = x;
                    in.y = y;
                    // Measured from the viewport's own corner to the pixel centre, so clipping
                    // doesn't shift the image. In a viewport 4 pixels wide, u runs from 0.125 to
                    // 0.875.
                    in.uv = {(static_cast<float>(x - t.x) + 0.5f) / vw, (static_cast<float>(y - t.y) + 0.5f) / vh};
                    in.varyings.uv = in.uv;
                    in.depth = depthValue;
                    Color out;
                    if (program->Shade(in, out)) WritePixel(t, pass, x, y, out);
                }
            return;
        }
        // These buffers are local to the tile, so tiles running at the same time don't share them.
        Color out[kTileSize];
        bool keep[kTileSize];
        FragmentRow row;
        row.x0 = x0;
        row.x1 = x1;
        // The viewport origin and full width go along with the row because x0 may be the start of
        // any tile.
        row.originX = t.x;
        row.width = vw;
        row.depth = depthValue;
        for (int32_t y = y0; y < y1; ++y) {
            row.y = y;
            row.v = (static_cast<float>(y - t.y) + 0.5f) / vh;
            program->ShadeRow(row, out, keep);
            WriteRow(t, pass, x0, x1, y, out, keep);
        }
    });
}

void Rasterizer::DrawCopy(const RasterTarget& t, const PixelImage* src, SamplerState sampler) {
    PixelImage* img = t.color;
    if (!img || t.colorSlice < 0 || t.colorSlice >= img->Slices()) return;
    PrepareStorage(t);
    // Stands in for a missing source, so the sampling below runs the same way without a null check
    // per tile.
    static const PixelImage kNone;
    const PixelImage& from = src ? *src : kNone;
    float* texels = img->TexelsForWrite();
    // Counted in floats across the full image width, since the rows of a tile aren't next to each
    // other in memory.
    const size_t stride = static_cast<size_t>(img->Width()) * 4;
    ForEachTile(t, [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        float* out = texels + img->Index(x0, y0, t.colorSlice);
        // Each tile asks for its part of one grid that covers the whole viewport, so samples line
        // up across tile borders.
        from.SampleGrid(t.width, t.height, x0 - t.x, y0 - t.y, x1 - t.x, y1 - t.y, 0, sampler, out, stride);
        for (int32_t y = y0; y < y1; ++y)
            QuantiseTexels(img->Format(), out + static_cast<size_t>(y - y0) * stride, static_cast<size_t>(x1 - x0));
    });
}

void Rasterizer::DrawMesh(const RasterTarget& t, const ShaderPass& pass, const ShaderContext& base, const Mesh& mesh,
                          int32_t subMesh, std::span<const Matrix4x4> models) {
    // A submesh index out of range draws nothing rather than throwing.
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount() || !pass.HasProgram()) return;
    const std::vector<int32_t>& indices = mesh.subMeshes[static_cast<size_t>(subMesh)];
    const VertexFunction& vertexFn = pass.vertex;
    std::vector<ScreenTriangle> tris;
    // Reused for every instance. Triangles copy their vertices, so overwriting this array later
    // doesn't disturb them.
    std::vector<ScreenVertex> verts(mesh.vertices.size());
    const float vx = static_cast<float>(t.x), vy = static_cast<float>(t.y);
    const float vw = static_cast<float>(t.width), vh = static_cast<float>(t.height);
    for (size_t inst = 0; inst < models.size(); ++inst) {
        // Each instance gets its own copy of the context, so its matrix and id don't leak into the
        // caller's.
        ShaderContext ctx(base);
        ctx.model = models[inst];
        ctx.instanceId = static_cast<int32_t>(inst);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            VertexInput in;
            in.position = mesh.vertices[i];
            // Attribute arrays may be shorter than the positions or empty; vertices beyond their
            // end keep the input's default values.
            if (i < mesh.normals.size()) in.normal = mesh.normals[i];
            if (i < mesh.uv.size()) in.uv = mesh.uv[i];
            if (i < mesh.colors.size()) in.color = mesh.colors[i];
            in.instanceId = ctx.instanceId;
            ScreenVertex& sv = verts[i];
            sv.v = vertexFn ? vertexFn(in, ctx) : StandardVertex(in, ctx);
            const Vector4 p = sv.v.position;
            // A w of 1e-6 or less is at or behind the eye, or too close to divide by. The 0 stored
            // instead is what the triangle loop tests for.
            sv.invW = p.w > 1e-6f ? 1.0f / p.w : 0.0f;
            // Maps -1..1 to the viewport: 0.5 after the divide becomes 0.75, which is pixel 600 in
            // a viewport 800 wide that starts at 0.
            sv.x = vx + (p.x * sv.invW * 0.5f + 0.5f) * vw;
            sv.y = vy + (p.y * sv.invW * 0.5f + 0.5f) * vh;
            sv.z = p.z * sv.invW;
        }
        // Leftover indices that don't make a full triangle are ignored: 7 indices give 2
        // triangles.
        for (size_t k = 0; k + 2 < indices.size(); k += 3) {
            ScreenTriangle tri;
            tri.a = verts[static_cast<size_t>(indices[k])];
            tri.b = verts[static_cast<size_t>(indices[k + 1])];
            tri.c = verts[static_cast<size_t>(indices[k + 2])];
            // Triangles reaching behind the eye are dropped rather than clipped.
            if (tri.a.invW == 0 || tri.b.invW == 0 || tri.c.invW == 0) continue;
            float area = Edge(tri.a.x, tri.a.y, tri.b.x, tri.b.y, tri.c.x, tri.c.y);
            // Written as a negated comparison so that NaN is rejected along with zero; the second
            // test rejects infinity.
            if (!(std::fabs(area) > 0) || !std::isfinite(area)) continue;
            const bool frontFacing = area < 0;  // clockwise on screen
            if ((pass.cull == CullMode::Back && !frontFacing) || (pass.cull == CullMode::Front && frontFacing))
                continue;
            // Swapping two corners reverses the winding, so inside points give positive edge
            // values for every triangle. This must follow the cull test, which needs the original
            // sign.
            if (area < 0) {
                std::swap(tri.b, tri.c);
                area = -area;
            }
            tri.area = area;
            tri.instance = static_cast<int32_t>(inst);
            const float mnx = std::min({tri.a.x, tri.b.x, tri.c.x}), mxx = std::max({tri.a.x, tri.b.x, tri.c.x});
            const float mny = std::min({tri.a.y, tri.b.y, tri.c.y}), mxy = std::max({tri.a.y, tri.b.y, tri.c.y});
            tri.minX = FloorToIntClamped(mnx);
            tri.maxX = FloorToIntClamped(mxx) + 1;
            tri.minY = FloorToIntClamped(mny);
            tri.maxY = FloorToIntClamped(mxy) + 1;
            tris.push_back(tri);
        }
    }
    // Leaves before storage is prepared, so a draw with nothing visible doesn't touch the target.
    if (tris.empty()) return;
    PrepareStorage(t);
    const ImageBinding binding(base);
    // The program is bound once with the base context, not an instance's; the fragment input
    // carries the instance id instead.
    const std::unique_ptr<FragmentProgram> program = pass.Bind(base);
    if (!program) return;
    ForEachTile(t, [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        FragmentInput in;
        // Every tile goes through the triangles in submission order, so blending and depth results
        // don't depend on which tile runs first.
        for (const ScreenTriangle& tri : tris) {
            const int32_t bx0 = std::max(x0, tri.minX), bx1 = std::min(x1, tri.maxX);
            const int32_t by0 = std::max(y0, tri.minY), by1 = std::min(y1, tri.maxY);
            if (bx0 >= bx1 || by0 >= by1) continue;
            // These flags are constant over the triangle, so they are worked out once before the
            // pixel loops.
            const bool tlA = TopLeft(tri.b.x, tri.b.y, tri.c.x, tri.c.y);  // edge opposite a
            const bool tlB = TopLeft(tri.c.x, tri.c.y, tri.a.x, tri.a.y);
            const bool tlC = TopLeft(tri.a.x, tri.a.y, tri.b.x, tri.b.y);
            for (int32_t y = by0; y < by1; ++y)
                for (int32_t x = bx0; x < bx1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    const float ea = Edge(tri.b.x, tri.b.y, tri.c.x, tri.c.y, px, py);
                    const float eb = Edge(tri.c.x, tri.c.y, tri.a.x, tri.a.y, px, py);
                    const float ec = Edge(tri.a.x, tri.a.y, tri.b.x, tri.b.y, px, py);
                    if (ea < 0 || eb < 0 || ec < 0) continue;
                    if ((ea == 0 && !tlA) || (eb == 0 && !tlB) || (ec == 0 && !tlC)) continue;
                    // The three edge values add up to the area, so these weights sum to 1, apart
                    // from rounding.
                    const float la = ea / tri.area, lb = eb / tri.area, lc = ec / tri.area;
                    // Depth was already divided by w, so it is linear on screen and uses the plain
                    // weights rather than those of Interpolate.
                    const float z = la * tri.a.z + lb * tri.b.z + lc * tri.c.z;
                    float storedZ = 0;
                    if (t.depth) {
                        // The new depth is rounded to the target's format before the comparison,
                        // because the stored one was too. Otherwise drawing the same surface again
                        // could fail against its own rounded depth.
                        storedZ = QuantiseColor(t.depth->Format(), {z, 0, 0, 1}).r;
                        if (pass.depthTest && storedZ > t.depth->Read(x, y, t.depthSlice).r) continue;
                    }
                    in.x = x;
                    in.y = y;
                    in.depth = z;
                    in.instanceId = tri.instance;
                    in.varyings = Interpolate(tri, la, lb, lc);
                    in.uv = in.varyings.uv;
                    Color out;
                    // A discarded pixel leaves before either write, so it doesn't hide what is
                    // drawn behind it later.
                    if (!program->Shade(in, out)) continue;
                    if (t.depth && pass.depthWrite) t.depth->Write(x, y, t.depthSlice, {storedZ, 0, 0, 1});
                    WritePixel(t, pass, x, y, out);
                }
        }
    });
}

}  // namespace Engine
