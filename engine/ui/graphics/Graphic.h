#pragma once
// Graphic: the base of every UI component that draws, and GraphicRegistry, the graphics each canvas holds.
//
// Sections: ColorTweenRequest, Graphic, GraphicRegistry.
//
// Rebuild cycle: changing what a graphic shows marks it dirty (vertices, material, layout); dirty graphics are
// queued with the canvas update. At PreRender a graphic with dirty vertices updates its geometry: the current
// path lets OnPopulateMesh fill the shared mesh builder (nothing when its rectangle has a negative size), then
// every enabled mesh modifier on the object edits it in component order, then the mesh goes to the canvas
// renderer; the legacy path (useLegacyMeshGeneration) fills and modifies a mesh directly. A dirty material
// hands material and texture to the canvas renderer.
// Vertex order of the built-in quad: bottom-left, top-left, top-right, bottom-right; triangles (0, 1, 2) and
// (2, 3, 0).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/base/Delegate.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Routine.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/graphics/UIMaterial.h"
#include "engine/ui/graphics/UIMesh.h"
#include "engine/ui/graphics/VertexHelper.h"

namespace Engine {

class Canvas;
class CanvasRenderer;
class FieldVisitor;
class RectTransform;

// The last cross-fade a graphic was asked for.
struct ColorTweenRequest {
    Color targetColor = Color::white;
    float duration = 0;
    bool ignoreTimeScale = false;
    bool useAlpha = true;
    bool useRGB = true;
    bool valid = false;
};

class Graphic : public UIBehaviour, public ICanvasElement {
public:
    ~Graphic() override;

    // ---- what it shows ----
    Color color() const noexcept { return m_Color; }
    virtual void SetColor(Color c);
    bool raycastTarget() const noexcept { return m_RaycastTarget; }
    virtual void SetRaycastTarget(bool on);
    // Own material, else the default UI material.
    virtual Ref<UIMaterial> material() const;
    virtual void SetMaterial(Ref<UIMaterial> m);
    virtual Ref<UIMaterial> defaultMaterial() const { return UIMaterial::DefaultUI(); }
    // The material handed to the renderer (after material modifiers; here the material itself).
    virtual Ref<UIMaterial> materialForRendering() const { return material(); }
    // The texture drawn: the material's, else the built-in white texture.
    virtual Ref<Texture2D> mainTexture() const;
    static Ref<Texture2D> s_WhiteTexture();

    // ---- where ----
    RectTransform* rectTransform() const noexcept { return GetRectTransform(); }
    // The nearest enabled canvas on the object or above (cached; refreshed on hierarchy changes).
    Canvas* canvas() const;
    // The object's canvas renderer, added on first use.
    CanvasRenderer* canvasRenderer() const;
    // Order among the graphics of its canvas (hierarchy order, counted at the last picture); -1 when not drawn.
    int32_t depth() const noexcept { return m_Depth; }

    // ---- dirt ----
    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    bool VerticesDirty() const noexcept { return m_VertsDirty; }
    bool MaterialDirty() const noexcept { return m_MaterialDirty; }
    void RegisterDirtyLayoutCallback(const Delegate<void()>& action) { m_OnDirtyLayout.Add(action); }
    void UnregisterDirtyLayoutCallback(const Delegate<void()>& action) { m_OnDirtyLayout.Remove(action); }
    void RegisterDirtyVerticesCallback(const Delegate<void()>& action) { m_OnDirtyVertices.Add(action); }
    void UnregisterDirtyVerticesCallback(const Delegate<void()>& action) { m_OnDirtyVertices.Remove(action); }
    void RegisterDirtyMaterialCallback(const Delegate<void()>& action) { m_OnDirtyMaterial.Add(action); }
    void UnregisterDirtyMaterialCallback(const Delegate<void()>& action) { m_OnDirtyMaterial.Remove(action); }

    // ---- canvas element ----
    void Rebuild(CanvasUpdate update) override;
    Transform* GetElementTransform() const override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() const override { return Object::IsDestroyed(); }

    // ---- geometry helpers ----
    // The rectangle, snapped to pixels on a pixel-perfect canvas.
    Rect GetPixelAdjustedRect() const;
    // The point snapped to the canvas's pixel grid when pixel perfect is on; unchanged otherwise.
    Vector2 PixelAdjustPoint(Vector2 point) const;
    virtual void SetNativeSize() {}
    // Whether a screen point hits this graphic: active, inside its rectangle, and let through by every raycast
    // filter (masks) on the object and above, within the reach of canvas groups that block raycasts.
    virtual bool Raycast(Vector2 screenPoint) const;

    // ---- colour cross-fade, on the renderer's colour ----
    // A duration of 0 (or below) applies at once. The renderer's colour moves from its current value towards
    // the target over the duration on the scaled or unscaled clock.
    virtual void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                                bool useRGB = true);
    virtual void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    const ColorTweenRequest& LastCrossFade() const noexcept { return m_LastCrossFade; }

    // Update the mesh now (also used while the font atlas is rebuilt during a canvas update).
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();

    // The shared mesh builder and worker mesh of the current path (one set for all graphics).
    static VertexHelper& SharedVertexHelper();
    static UIMesh& WorkerMesh();

    void VisitFields(FieldVisitor& v);

protected:
    Graphic();
    Graphic(const Graphic& other);

    // Fills the mesh builder: the default is one quad of the pixel-adjusted rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The legacy path: through a mesh builder by default.
    virtual void OnPopulateMesh(UIMesh& mesh);
    bool useLegacyMeshGeneration() const noexcept { return m_UseLegacyMeshGeneration; }
    void setUseLegacyMeshGeneration(bool on) noexcept { m_UseLegacyMeshGeneration = on; }
    void DoMeshGeneration();
    void DoLegacyMeshGeneration();
    // Runs the enabled mesh modifiers of the object, in component order.
    void RunMeshModifiers(VertexHelper& vh);
    void RunMeshModifiers(UIMesh& mesh);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnDidApplyAnimationProperties() override;

    Color m_Color = Color::white;
    Ref<UIMaterial> m_Material;
    bool m_RaycastTarget = true;

private:
    friend class CanvasPicture;
    void CacheCanvas() const;
    void QueueGraphicRebuild();

    mutable WeakRef<Canvas> m_CanvasRef;
    mutable Canvas* m_Canvas = nullptr;  // the registry's key for the cached canvas; never read through
    mutable bool m_CanvasCached = false;
    mutable WeakRef<CanvasRenderer> m_CanvasRenderer;
    bool m_VertsDirty = false;
    bool m_MaterialDirty = false;
    bool m_UseLegacyMeshGeneration = true;
    int32_t m_Depth = -1;
    Event<> m_OnDirtyLayout, m_OnDirtyVertices, m_OnDirtyMaterial;
    ColorTweenRequest m_LastCrossFade;
    RoutineHandle m_CrossFade;
    uint64_t m_CrossFadeId = 0;
};

// The graphics of each canvas that take raycasts, in the order they were enabled.
class GraphicRegistry {
public:
    static void RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic);
    static const std::vector<Graphic*>& GetGraphicsForCanvas(const Canvas* canvas);
    static void Reset();
};

}  // namespace Engine
