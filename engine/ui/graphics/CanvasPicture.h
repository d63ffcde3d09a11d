#pragma once
// CanvasPicture: the picture of canvases, drawn on the CPU from what their canvas renderers hold.
//
// Graphics are drawn in hierarchy order; a nested canvas with override sorting draws as a layer of its own,
// layers ordered by sorting order (ties keep hierarchy order). Inactive objects, disabled graphics, culled
// renderers, a mask's hidden graphic and graphics whose alpha is 0 are skipped. A fragment's colour is vertex
// colour x renderer colour x material tint x texel, its alpha also x the canvas groups' alpha; masked graphics
// are clipped to their masks. Screen-space canvases: world space is screen pixels.
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/ui/graphics/PngWriter.h"

namespace Engine {

class Canvas;
class Graphic;

class CanvasPicture {
public:
    // One canvas (and the canvases nested in it) on a picture of the given size.
    static RgbaImage Render(const Canvas& canvas, int32_t width, int32_t height, Color clear = Color::clear);
    // Every enabled root canvas, by sorting order, on a picture of the screen's size.
    static RgbaImage RenderScreen(Color clear = Color::black);
    // The screen's picture written as PNG (see PngWriter).
    static void WriteScreen(const std::string& path, Color clear = Color::black);

    // The graphics in drawing order (what Render draws), for tests and tools.
    static std::vector<Graphic*> DrawOrder(const Canvas& canvas);
};

}  // namespace Engine
