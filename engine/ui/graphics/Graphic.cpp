/*
 * Turns changes to a graphic into a mesh, material and texture on its CanvasRenderer. Setters mark
 * parts dirty and queue the graphic with CanvasUpdateRegistry; Rebuild later generates the
 * vertices, lets the mesh modifiers on the same object change them and hands over the result.
 * GraphicRegistry lists raycast targets by canvas as raw pointers, so the enable, disable,
 * reparent and destroy handlers must keep it in step. Mesh generation goes through static buffers
 * shared by all graphics, so it must not run on two threads at once.
 */
#include "engine/ui/graphics/Graphic.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Saturate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/graphics/BaseMeshEffect.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Mask.h"

namespace Engine {

// ---- Graphic ----

Graphic::Graphic() = default;
// Copies settings only. The cached canvas and renderer, the dirty flags and a running fade belong
// to the source object and are not carried over.
Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other), ICanvasElement(), m_Color(other.m_Color), m_Material(other.m_Material),
      m_RaycastTarget(other.m_RaycastTarget), m_UseLegacyMeshGeneration(other.m_UseLegacyMeshGeneration) {}

Graphic::~Graphic() = default;

Ref<Texture2D> Graphic::s_WhiteTexture() { return Texture2D::WhiteTexture(); }

void Graphic::SetColor(Color c) {
    if (m_Color == c) return;
    m_Color = c;
    // The colour is baked into the vertices by OnPopulateMesh, so the material can stay as it is.
    SetVerticesDirty();
}

void Graphic::SetRaycastTarget(bool on) {
    if (m_RaycastTarget == on) return;
    m_RaycastTarget = on;
    // An inactive graphic just keeps the flag; OnEnable registers it later.
    if (IsActive()) {
        if (on) GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
        else GraphicRegistry::UnregisterGraphicForCanvas(canvas(), this);
    }
}

Ref<UIMaterial> Graphic::material() const { return m_Material ? m_Material : defaultMaterial(); }

void Graphic::SetMaterial(Ref<UIMaterial> m) {
    if (m_Material == m) return;
    m_Material = std::move(m);
    SetMaterialDirty();
}

// Falls back to the white texture, so a graphic without a picture shows its plain vertex colours.
Ref<Texture2D> Graphic::mainTexture() const {
    Ref<UIMaterial> m = material();
    if (m && m->MainTexture()) return m->MainTexture();
    return s_WhiteTexture();
}

void Graphic::CacheCanvas() const {
    // Cleared first, because the loop runs while m_Canvas is null and null must remain if no
    // canvas is found.
    m_Canvas = nullptr;
    m_CanvasRef.Reset();
    // Climbs from this object towards the root and takes the nearest active canvas.
    for (const SceneObject* o = SceneObjectPtr(); o && !m_Canvas; o = o->ParentPtr()) {
        for (const auto& c : o->Components()) {
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->IsActiveAndEnabled() && !cv->IsDestroyed()) {
                // The raw pointer remains usable as a registry key after the canvas is gone, while
                // m_CanvasRef tells whether it still exists.
                m_Canvas = cv;
                m_CanvasRef = Ref<Canvas>(std::static_pointer_cast<Canvas>(c));
                break;
            }
        }
    }
    // Set even when nothing was found, so canvas() does not climb the hierarchy again on each
    // call.
    m_CanvasCached = true;
}

Canvas* Graphic::canvas() const {
    if (!m_CanvasCached) CacheCanvas();
    Ref<Canvas> c = m_CanvasRef.Lock();
    // A cached canvas that has died or been switched off triggers a new search, which may find one
    // further up or none.
    if (m_Canvas && (!c || !c->IsActiveAndEnabled())) {
        CacheCanvas();
        c = m_CanvasRef.Lock();
    }
    return c.Get();
}

CanvasRenderer* Graphic::canvasRenderer() const {
    SceneObject* o = SceneObjectPtr();
    // The cached renderer counts only while it still sits on this graphic's object.
    if (Ref<CanvasRenderer> r = m_CanvasRenderer.Lock(); r && o && r->SceneObjectPtr() == o) return r.Get();
    m_CanvasRenderer.Reset();
    if (!o) return nullptr;
    Ref<CanvasRenderer> r = o->GetComponent<CanvasRenderer>();
    // Adds a renderer when the object has none, so a call can change the component list. A
    // destroyed object gets none, and the result may then be null.
    if (!r && !o->IsDestroyed()) r = o->AddComponent<CanvasRenderer>();
    m_CanvasRenderer = r;
    return r.Get();
}

void Graphic::QueueGraphicRebuild() {
    if (!IsActive()) return;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(SharedCanvasElement(this));
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    m_OnDirtyLayout.Invoke();
}

void Graphic::SetVerticesDirty() {
    // Nothing is marked while inactive; OnEnable calls SetAllDirty, which picks up changes made in
    // the meantime.
    if (!IsActive()) return;
    m_VertsDirty = true;
    QueueGraphicRebuild();
    m_OnDirtyVertices.Invoke();
}

void Graphic::SetMaterialDirty() {
    if (!IsActive()) return;
    m_MaterialDirty = true;
    QueueGraphicRebuild();
    m_OnDirtyMaterial.Invoke();
}

void Graphic::Rebuild(CanvasUpdate update) {
    if (update != CanvasUpdate::PreRender) return;
    // A culled graphic leaves with its dirty flags still set, so a later Rebuild does the work.
    if (!canvasRenderer() || canvasRenderer()->Cull()) return;
    if (m_VertsDirty) {
        UpdateGeometry();
        m_VertsDirty = false;
    }
    if (m_MaterialDirty) {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

Transform* Graphic::GetElementTransform() const {
    const SceneObject* o = SceneObjectPtr();
    return o ? o->TransformPtr() : nullptr;
}

void Graphic::UpdateMaterial() {
    if (!IsActive()) return;
    CanvasRenderer* r = canvasRenderer();
    if (!r) return;
    r->SetMaterial(materialForRendering());
    r->SetTexture(mainTexture());
}

void Graphic::UpdateGeometry() {
    if (m_UseLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

// One buffer for all graphics: its contents last until the next mesh is generated, and it has to
// be cleared or filled anew before use.
VertexHelper& Graphic::SharedVertexHelper() {
    static VertexHelper vh;
    return vh;
}

// Shared in the same way; CanvasRenderer::SetMesh stores its own copy.
UIMesh& Graphic::WorkerMesh() {
    static UIMesh mesh;
    return mesh;
}

void Graphic::RunMeshModifiers(VertexHelper& vh) {
    SceneObject* o = SceneObjectPtr();
    if (!o) return;
    // A copy: a modifier may add or remove components.
    std::vector<std::shared_ptr<Component>> components = o->Components();
    // Modifiers run in component order, each working on what the one before it left behind.
    for (const auto& c : components) {
        // Checked inside the loop, since an earlier modifier may have destroyed or disabled this
        // component.
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) m->ModifyMesh(vh);
    }
}

void Graphic::RunMeshModifiers(UIMesh& mesh) {
    SceneObject* o = SceneObjectPtr();
    if (!o) return;
    std::vector<std::shared_ptr<Component>> components = o->Components();
    for (const auto& c : components) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) m->ModifyMesh(mesh);
    }
}

void Graphic::DoMeshGeneration() {
    VertexHelper& vh = SharedVertexHelper();
    const RectTransform* rt = rectTransform();
    // A zero size still gets a mesh, but a negative one does not. Clearing is then required
    // because the helper still holds the previous graphic's vertices.
    if (rt && rt->GetRect().width >= 0 && rt->GetRect().height >= 0)
        OnPopulateMesh(vh);
    else
        vh.Clear();
    // Runs for an empty mesh too, so a modifier may still add vertices.
    RunMeshModifiers(vh);
    UIMesh& mesh = WorkerMesh();
    vh.FillMesh(mesh);
    if (CanvasRenderer* r = canvasRenderer()) r->SetMesh(mesh);
}

void Graphic::DoLegacyMeshGeneration() {
    UIMesh& mesh = WorkerMesh();
    const RectTransform* rt = rectTransform();
    if (rt && rt->GetRect().width >= 0 && rt->GetRect().height >= 0)
        OnPopulateMesh(mesh);
    else
        mesh.Clear();
    RunMeshModifiers(mesh);
    if (CanvasRenderer* r = canvasRenderer()) r->SetMesh(mesh);
}

// Lets the legacy path reuse the vertex helper version: build there, then copy into the mesh.
void Graphic::OnPopulateMesh(UIMesh& mesh) {
    VertexHelper& vh = SharedVertexHelper();
    OnPopulateMesh(vh);
    vh.FillMesh(mesh);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c(m_Color);
    vh.Clear();
    // Corners go bottom left, top left, top right, bottom right, with texture coordinates spanning
    // 0 to 1. The two triangles share the diagonal from vertex 0 to vertex 2.
    vh.AddVert({r.XMin(), r.YMin(), 0}, c, {0, 0});
    vh.AddVert({r.XMin(), r.YMax(), 0}, c, {0, 1});
    vh.AddVert({r.XMax(), r.YMax(), 0}, c, {1, 1});
    vh.AddVert({r.XMax(), r.YMin(), 0}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point) const {
    const Canvas* c = canvas();
    if (!c || !c->PixelPerfect()) return point;
    const float s = c->ScaleFactor();
    // Refuses zero, negative and NaN scales before the division below. With scale 2, x = 10.3
    // becomes 20.6, rounds to 21 and returns as 10.5.
    if (!(s > 0)) return point;
    // Snap in screen pixels: the local point through the canvas scale, rounded, and back.
    return {static_cast<float>(RoundToInt(point.x * s)) / s, static_cast<float>(RoundToInt(point.y * s)) / s};
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return Rect::zero;
    const Rect r = rt->GetRect();
    const Canvas* c = canvas();
    if (!c || !c->PixelPerfect()) return r;
    // Each corner is snapped on its own, so the size may change: at scale 1, a span from 0.4 to
    // 2.6 becomes 0 to 3.
    const Vector2 min = PixelAdjustPoint(r.Min()), max = PixelAdjustPoint(r.Max());
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    if (!IsActive()) return false;
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    Vector3 local;
    // The screen point is used as a world point at z = 0. If it cannot be taken into local space,
    // the graphic is not hit.
    if (!rt->TryInverseTransformPoint({screenPoint.x, screenPoint.y, 0}, local)) return false;
    if (!rt->GetRect().Contains({local.x, local.y})) return false;
    // Filters on the object and above; a canvas group that lets raycasts through ends the reach of filters
    // above it only when it ignores its parents.
    bool continueTraversal = true;
    // Clearing continueTraversal stops the climb after the current object; its remaining
    // components are still asked.
    for (const SceneObject* o = SceneObjectPtr(); o && continueTraversal; o = o->ParentPtr()) {
        for (const auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->IsActiveAndEnabled() && cv->OverrideSorting())
                continueTraversal = false;
            auto* f = dynamic_cast<ICanvasRaycastFilter*>(c.get());
            if (!f) continue;
            bool validFilter = true;
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
                // A disabled group neither filters nor ends the climb.
                if (!g->IsActiveAndEnabled()) continue;
                if (g->IgnoreParentGroups()) continueTraversal = false;
                validFilter = true;
            } else if (auto* b = dynamic_cast<Component*>(f)) {
                validFilter = b->IsActiveAndEnabled();
            }
            // One refusal from an active filter is enough to reject the hit.
            if (validFilter && !f->IsRaycastLocationValid(screenPoint)) return false;
        }
    }
    return true;
}

// Fades the renderer's colour and leaves m_Color alone, so no mesh is rebuilt during the fade.
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    // Recorded before the early returns, so the request is kept even when nothing fades.
    m_LastCrossFade = ColorTweenRequest{target, duration, ignoreTimeScale, useAlpha, useRGB, true};
    CanvasRenderer* r = canvasRenderer();
    if (!r || (!useRGB && !useAlpha)) return;
    if (m_CrossFade.IsRunning()) StopCoroutine(m_CrossFade);
    // Starts from the colour shown now, so a fade that interrupts another continues without a
    // jump.
    const Color start = r->GetColor();
    auto mix = [start, target, useRGB, useAlpha](float t) {
        Color c = start;
        if (useRGB) {
            c.r = start.r + (target.r - start.r) * t;
            c.g = start.g + (target.g - start.g) * t;
            c.b = start.b + (target.b - start.b) * t;
        }
        if (useAlpha) c.a = start.a + (target.a - start.a) * t;
        return c;
    };
    // Without a positive duration (NaN included), or while inactive, the target is applied at
    // once.
    if (!(duration > 0) || !IsActive()) {
        r->SetColor(mix(1.0f));
        return;
    }
    // Each timed fade takes a new number; an older routine that wakes up again sees the mismatch
    // and ends, so two fades do not write in turn.
    const uint64_t id = ++m_CrossFadeId;
    m_CrossFade = StartCoroutine([this, mix, duration, ignoreTimeScale, id]() -> Routine {
        float elapsed = 0;
        while (elapsed < duration) {
            co_await NextFrame{};
            if (id != m_CrossFadeId) co_return;
            elapsed += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
            // The clamp makes the last step end on the target: after 0.25 s of a 0.2 s fade, t is
            // 1 and not 1.25. The renderer is looked up on each step because it may have been
            // replaced.
            if (CanvasRenderer* cr = canvasRenderer()) cr->SetColor(mix(Clamp01(elapsed / duration)));
        }
    });
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white RGB values are placeholders; with useRGB false they are ignored.
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable() {
    // Looked up before registering, so the graphic enters the list of its current canvas.
    CacheCanvas();
    if (m_RaycastTarget) GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    SetAllDirty();
}

void Graphic::OnDisable() {
    // Uses the stored pointer, not canvas(), which could search again and return another canvas,
    // leaving the entry in the old list.
    GraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // Locks the cached renderer because canvasRenderer() could add a new one while the object is
    // being switched off.
    if (Ref<CanvasRenderer> r = m_CanvasRenderer.Lock()) r->Clear();
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::OnDestroy() {
    // The registry holds raw pointers, so the entry has to go before this object does.
    GraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
}

void Graphic::OnRectTransformDimensionsChange() {
    if (!IsActive()) return;
    SetVerticesDirty();
    // While layout is being rebuilt, the size change may come from that layout itself, so no
    // further pass is requested.
    if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetLayoutDirty();
}

void Graphic::OnTransformParentChanged() {
    UIBehaviour::OnTransformParentChanged();
    if (!IsActive()) return;
    // Must come before CacheCanvas, which overwrites the pointer the graphic was registered under.
    GraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, this);
    CacheCanvas();
    if (m_RaycastTarget) GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged() {
    // Kept aside because CacheCanvas replaces it and the old list still has to be cleaned.
    Canvas* old = m_Canvas;
    CacheCanvas();
    if (old != m_Canvas && IsActive()) {
        GraphicRegistry::UnregisterGraphicForCanvas(old, this);
        if (m_RaycastTarget) GraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
    }
}

// Which field changed is not known here, so layout, vertices and material are all marked.
void Graphic::OnDidApplyAnimationProperties() { SetAllDirty(); }

void Graphic::VisitFields(FieldVisitor& v) {
    v.Field("m_Material", m_Material);
    UiFields::FiniteField(v, *this, "m_Color", m_Color);
    v.Field("m_RaycastTarget", m_RaycastTarget);
}

// ---- GraphicRegistry ----

namespace {
// Raw canvas pointers serve as keys and are not dereferenced here. The function-local static is
// created on first use, so callers do not depend on static initialisation order.
std::unordered_map<const Canvas*, std::vector<Graphic*>>& Graphics() {
    static std::unordered_map<const Canvas*, std::vector<Graphic*>> map;
    return map;
}
}  // namespace

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
    if (!canvas || !graphic) return;
    auto& list = Graphics()[canvas];
    // Registering twice keeps a single entry, and the list stays in order of registration.
    if (std::find(list.begin(), list.end(), graphic) == list.end()) list.push_back(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
    if (!graphic) return;
    auto& map = Graphics();
    auto drop = [graphic](std::vector<Graphic*>& list) {
        list.erase(std::remove(list.begin(), list.end(), graphic), list.end());
    };
    // With a known canvas one list is searched; with null the graphic is removed from every list,
    // which covers a graphic whose canvas was lost.
    if (canvas) {
        auto it = map.find(canvas);
        if (it != map.end()) drop(it->second);
        return;
    }
    for (auto& [c, list] : map) drop(list);
}

// Returns the live list, not a copy, so registering or unregistering while looping over it would
// invalidate the iterators. An unknown canvas gets a shared empty list and no new map entry.
const std::vector<Graphic*>& GraphicRegistry::GetGraphicsForCanvas(const Canvas* canvas) {
    static const std::vector<Graphic*> none;
    auto& map = Graphics();
    auto it = map.find(canvas);
    return it == map.end() ? none : it->second;
}

void GraphicRegistry::Reset() { Graphics().clear(); }
ENGINE_PROCESS_RESET_HOOK(&GraphicRegistry::Reset);

// ---- BaseMeshEffect ----

Graphic* BaseMeshEffect::graphic() const {
    const SceneObject* o = SceneObjectPtr();
    if (!o) return nullptr;
    // Takes the first live graphic on the same object, searched anew on each call, so the result
    // can be null.
    for (const auto& c : o->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->IsDestroyed()) return g;
    return nullptr;
}

// Unpacks the mesh into a helper, applies the vertex helper version and writes the result back, so
// both generation paths get the same effect.
void BaseMeshEffect::ModifyMesh(UIMesh& mesh) {
    VertexHelper vh(mesh);
    ModifyMesh(vh);
    vh.FillMesh(mesh);
}

void BaseMeshEffect::DirtyGraphic() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnEnable() { DirtyGraphic(); }
// Disabling needs a rebuild too: RunMeshModifiers skips disabled components, so the new mesh comes
// out without this effect.
void BaseMeshEffect::OnDisable() { DirtyGraphic(); }
void BaseMeshEffect::OnDidApplyAnimationProperties() { DirtyGraphic(); }

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Graphic, "Engine.UI.Graphic", "Engine.UI").Base<Engine::UIBehaviour>();
ENGINE_REGISTER_TYPE(Engine::BaseMeshEffect, "Engine.UI.BaseMeshEffect", "Engine.UI").Base<Engine::UIBehaviour>();
