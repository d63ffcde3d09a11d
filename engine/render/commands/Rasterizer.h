#pragma once
// Rasterizer: the execute mode's pixel work. The target is cut into fixed 64 x 64 tiles run in parallel; a
// pixel is written only by its tile's task, in submission order, so images are bit-identical for any thread
// count. Triangles: perspective-correct attributes, top-left fill rule, depth less-equal, back faces (counter-
// clockwise on screen, y up) culled. One sample per pixel.
#include <cstdint>
#include <span>

#include "engine/render/device/Mesh.h"
#include "engine/render/device/PixelImage.h"
#include "engine/render/device/Shader.h"

namespace Engine {

struct RasterTarget {
    PixelImage* color = nullptr;
    int32_t colorSlice = 0;
    PixelImage* depth = nullptr;
    int32_t depthSlice = 0;
    // Pixels; clipped to the target.
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class Rasterizer {
public:
    static constexpr int32_t kTileSize = 64;

    static Color Blend(BlendMode mode, Color src, Color dst) noexcept;

    // A full-screen pass over the viewport; uv runs over the viewport, pixel centres at (i + 0.5) / n. With
    // testDepth, pixels pass only where the stored depth is at least depthValue (skybox at the far plane).
    static void DrawFullscreen(const RasterTarget& target, const ShaderPass& pass, const ShaderContext& ctx,
                               bool testDepth = false, float depthValue = 1.0f);
    // A full-screen copy of src through the sampler: what a pass sampling src at each pixel's uv writes, without
    // the per-pixel program (no blending, every channel). No source writes transparent black.
    static void DrawCopy(const RasterTarget& target, const PixelImage* src, SamplerState sampler);
    // Triangles of a sub-mesh, once per model matrix (instance i gets instanceId i).
    static void DrawMesh(const RasterTarget& target, const ShaderPass& pass, const ShaderContext& ctx, const Mesh& mesh,
                         int32_t subMesh, std::span<const Matrix4x4> models);
    // Tiles of the target's viewport; body(x0, y0, x1, y1) for each, in parallel.
    static void ForEachTile(const RasterTarget& target,
                            const std::function<void(int32_t, int32_t, int32_t, int32_t)>& body);
};

}  // namespace Engine
