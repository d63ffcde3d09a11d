#pragma once
// CanvasRasteriser: draws UI triangles on the CPU into a straight-alpha RGBA picture.
//
// Screen pixels, y up, row 0 at the bottom. A pixel is covered when its centre lies inside a triangle; a centre
// exactly on an edge belongs to the triangle for which that edge is a top or left edge, so two triangles
// sharing an edge never both draw it. Colours and texture coordinates are interpolated across the triangle;
// textures are sampled bilinearly with clamped edges (texel centres at (i + 0.5) / n). A fragment's colour is
// vertex colour x tint x texel and is blended source-over. A clip rectangle keeps only the pixels whose centres
// lie inside it (min inclusive, max exclusive).
// Draws are recorded and carried out when the picture is read, in horizontal bands on a few threads; every pixel
// sees the same operations in the same order, so the result does not depend on the number of threads.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/base/MathTypes.h"
#include "engine/ui/graphics/PngWriter.h"
#include "engine/ui/graphics/UIVertex.h"

namespace Engine {

class CanvasRasteriser {
public:
    // Raises ArgumentException for sizes below 1 or above PngCodec::kMaxSide.
    CanvasRasteriser(int32_t width, int32_t height, Color clear = Color::clear);

    int32_t Width() const noexcept { return m_Width; }
    int32_t Height() const noexcept { return m_Height; }
    void Clear(Color clear);

    // Vertices already in screen pixels; indices three per triangle (out-of-range triangles are skipped).
    // Without a texture every texel is white.
    void DrawTriangles(std::span<const UIVertex> vertices, std::span<const int32_t> indices, Color tint,
                       const Texture2D* texture, const std::optional<Rect>& clip);

    RgbaImage ToImage();
    Color PixelAt(int32_t x, int32_t y);
    // Carries out the recorded draws (0 threads: as many as useful, at most 4).
    void Flush(int32_t threads = 0);

private:
    struct Command {
        std::vector<UIVertex> vertices;
        std::vector<int32_t> indices;
        Color tint;
        Ref<Texture2D> texture;
        int32_t x0, y0, x1, y1;  // pixel range
    };
    void Execute(const Command& c, int32_t bandY0, int32_t bandY1);
    void Triangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, Color tint, const Texture2D* texture,
                  int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    std::vector<Command> m_Commands;

    int32_t m_Width;
    int32_t m_Height;
    std::vector<float> m_Pixels;  // straight RGBA floats, bottom row first
};

}  // namespace Engine
