/*
 * Flattens a canvas's hierarchy into a back-to-front list of graphics and paints their meshes one
 * over another with a CanvasRasteriser. Order decides the sequence, through Walk and a sort of
 * layers, and Draw turns one graphic into triangles or skips it. Meshes are taken as the canvas
 * renderers hold them, so layout and mesh changes must have been applied before a picture is
 * taken. Drawing also writes each graphic's m_Depth.
 */
#include "engine/ui/graphics/CanvasPicture.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/graphics/CanvasRasteriser.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/graphics/MaskableGraphic.h"

namespace Engine {

namespace {

struct Layer {
    int32_t order = 0;
    std::vector<Graphic*> graphics;
};

Canvas* CanvasOn(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && !cv->IsDestroyed() && cv->IsActiveAndEnabled()) return cv;
    return nullptr;
}

// `layer` is an index because push_back may move the layers, and it is passed by value so that
// siblings of a nested canvas stay in their parent's layer. A nested canvas without override
// sorting shares the current layer. The root's layer already exists, hence isRoot. Parents are
// added before children, so children paint over them.
void Walk(const SceneObject& o, size_t layer, std::vector<Layer>& layers, bool isRoot) {
    if (!o.ActiveInHierarchy()) return;
    if (!isRoot) {
        if (Canvas* cv = CanvasOn(o); cv && cv->OverrideSorting()) {
            layers.push_back(Layer{cv->SortingOrder(), {}});
            layer = layers.size() - 1;
        }
    }
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && !g->IsDestroyed() && g->IsActive()) layers[layer].graphics.push_back(g);
    }
    for (const auto& child : o.Children()) Walk(*child, layer, layers, false);
}

std::vector<Graphic*> Order(const Canvas& canvas) {
    std::vector<Layer> layers;
    layers.push_back(Layer{canvas.SortingOrder(), {}});
    if (const SceneObject* o = canvas.SceneObjectPtr()) Walk(*o, 0, layers, true);
    // Layers compare across the whole canvas, however deeply they are nested: orders 0, 5, -5 met
    // in the walk are drawn as -5, 0, 5. Stability keeps equal orders in hierarchy order.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<Graphic*> out;
    for (const Layer& l : layers) out.insert(out.end(), l.graphics.begin(), l.graphics.end());
    return out;
}

void Draw(CanvasRasteriser& r, Graphic& g, std::vector<UIVertex>& scratch) {
    CanvasRenderer* cr = g.canvasRenderer();
    if (!cr || cr->Cull() || cr->HideGraphic()) return;
    const UIMesh& mesh = cr->GetMesh();
    if (mesh.vertices.empty() || mesh.triangles.empty()) return;
    Color tint = cr->GetColor();
    tint.a *= CanvasGroup::CombinedAlpha(g.SceneObjectPtr());
    if (const Ref<UIMaterial> m = g.materialForRendering()) tint = tint * m->Tint();
    // Written as a negation so that a NaN alpha is skipped too. Only the tint is tested; vertices
    // with zero alpha of their own still reach the rasteriser.
    if (!(tint.a > 0)) return;
    std::optional<Rect> clip;
    if (auto* mg = dynamic_cast<MaskableGraphic*>(&g)) clip = mg->ComputeClipRect();
    const Transform* t = g.SceneObjectPtr() ? g.SceneObjectPtr()->TransformPtr() : nullptr;
    // The buffer is reused between graphics and sized to this mesh, so the mesh's triangle indices
    // apply to it unchanged.
    scratch.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        UIVertex& v = scratch[i];
        v.position = t ? t->TransformPoint(mesh.vertices[i]) : mesh.vertices[i];
        // Colour and uv arrays may be shorter than the vertex array; white is the neutral value
        // when colours are multiplied.
        v.color = i < mesh.colors.size() ? mesh.colors[i] : Color32(255, 255, 255, 255);
        v.uv0 = i < mesh.uv.size() ? mesh.uv[i] : Vector2();
    }
    const Ref<Texture2D> tex = g.mainTexture();
    r.DrawTriangles(scratch, mesh.triangles, tint, tex.Get(), clip);
}

}  // namespace

std::vector<Graphic*> CanvasPicture::DrawOrder(const Canvas& canvas) { return Order(canvas); }

RgbaImage CanvasPicture::Render(const Canvas& canvas, int32_t width, int32_t height, Color clear) {
    CanvasRasteriser r(width, height, clear);
    std::vector<UIVertex> scratch;
    int32_t depth = 0;
    for (Graphic* g : Order(canvas)) {
        // The depth is the position in drawing order and also counts graphics that Draw then
        // skips.
        g->m_Depth = depth++;
        Draw(r, *g, scratch);
    }
    return r.ToImage();
}

RgbaImage CanvasPicture::RenderScreen(Color clear) {
    // A screen reported as zero-sized still gives a picture of 1 x 1.
    const int32_t w = std::max(1, Screen::Width()), h = std::max(1, Screen::Height());
    CanvasRasteriser r(w, h, clear);
    std::vector<Canvas*> roots;
    // Nested canvases are left out because their root's walk already reaches them; listing them
    // here would draw them twice.
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c && !c->IsDestroyed() && c->IsRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    std::vector<UIVertex> scratch;
    for (Canvas* c : roots) {
        // Depth restarts for each root, so it orders graphics within one root canvas, not across
        // the screen.
        int32_t depth = 0;
        for (Graphic* g : Order(*c)) {
            g->m_Depth = depth++;
            Draw(r, *g, scratch);
        }
    }
    return r.ToImage();
}

void CanvasPicture::WriteScreen(const std::string& path, Color clear) { PngWriter::Write(path, RenderScreen(clear)); }

}  // namespace Engine
