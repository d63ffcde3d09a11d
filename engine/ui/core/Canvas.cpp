/*
 * Keeps a process-wide list of enabled canvases and works out which canvas governs which by
 * walking up the scene parents on demand; no parent or root is cached. Mode, scale factor and
 * pixel-perfect are read from the outermost running canvas. Enabling lists the canvas, sees that
 * the update handler is installed, scales and places it when it is a root, then notifies the UI
 * behaviours below, while disabling unlists it and notifies them again.
 */
#include "engine/ui/core/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/CanvasScaler.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiCast.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {
namespace {

std::vector<Canvas*>& Live() {
    // Built on first use and never deleted, so neither static initialisation order nor exit order
    // matters to its users.
    static auto* live = new std::vector<Canvas*>();
    return *live;
}
void ResetLive() { Live().clear(); }
ENGINE_PROCESS_RESET_HOOK(&ResetLive);

bool Running(const Canvas* c) { return c != nullptr && !c->IsDestroyed() && c->IsActiveAndEnabled(); }

}  // namespace

Canvas::Canvas() = default;

const std::vector<Canvas*>& Canvas::ActiveCanvases() noexcept { return Live(); }

// Starts at the parent object, so another canvas on the same object is not found. Disabled
// canvases are stepped over, and a canvas without a scene object counts as a root.
Canvas* Canvas::ParentCanvas() const {
    const SceneObject* o = SceneObjectPtr();
    for (const SceneObject* p = o ? o->ParentPtr() : nullptr; p != nullptr; p = p->ParentPtr()) {
        for (const auto& c : p->Components())
            if (auto* canvas = UiCast<Canvas>(c.get()); Running(canvas)) return canvas;
    }
    return nullptr;
}

bool Canvas::IsRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::RootCanvas() const {
    Canvas* at = const_cast<Canvas*>(this);
    while (Canvas* up = at->ParentCanvas()) at = up;
    return at;
}

RenderMode Canvas::GetRenderMode() const {
    const Canvas* root = RootCanvas();
    return root == this ? m_RenderMode : root->m_RenderMode;
}
// A nested canvas stores the mode too, but getters keep answering the root's until this canvas
// becomes a root itself.
void Canvas::SetRenderMode(RenderMode mode) {
    m_RenderMode = mode;
    DriveRootRect();
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    return root == this ? m_ScaleFactor : root->m_ScaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // The finite test must stay: NaN < 1e-4f is false, so NaN would pass the range test alone.
    // DriveRootRect divides by this factor.
    if (!std::isfinite(factor) || factor < 1e-4f) return;
    m_ScaleFactor = factor;
    DriveRootRect();
}

bool Canvas::PixelPerfect() const {
    const Canvas* root = RootCanvas();
    return root == this ? m_PixelPerfect : root->m_PixelPerfect;
}

// Climbs until a canvas overrides or has no parent. With a root at 3, a nested canvas at 7 sorts
// by 3, or by 7 once it overrides; canvases below it that don't override then get 7 as well.
int32_t Canvas::EffectiveSortingOrder() const {
    if (m_OverrideSorting) return m_SortingOrder;
    const Canvas* parent = ParentCanvas();
    return parent ? parent->EffectiveSortingOrder() : m_SortingOrder;
}

Vector2 Canvas::RenderingDisplaySize() const {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::DriveRootRect() {
    if (!Running(this) || !IsRootCanvas() || m_RenderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = GetRectTransform();
    if (rt == nullptr) return;
    const Vector2 screen = RenderingDisplaySize();
    const float f = m_ScaleFactor;
    const Vector3 scale(f, f, f);
    if (!rt->LocalScale().Equals(scale)) rt->SetLocalScale(scale);
    // For a 1920x1080 screen and factor 2 the size is 960x540 at position (960, 540); local scale
    // 2 brings it back to 1920x1080 pixels.
    rt->SetPlacement(Vector2(0, 0), Vector2(0, 0), Vector2(screen.x * 0.5f, screen.y * 0.5f), screen / f,
                     Vector2(0.5f, 0.5f));
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

// Graphics below re-find their canvas.
static void NotifyHierarchy(SceneObject* o) {
    if (o == nullptr || !o->IsLive()) return;
    // Targets are gathered before the first call, so a callback that changes the tree does not
    // disturb the walk. An earlier callback may destroy a later target, hence the second check
    // below.
    std::vector<UIBehaviour*> targets;
    o->ForEachInHierarchy([&](const SceneObject& at) {
        for (const auto& c : at.Components())
            if (auto* b = UiCast<UIBehaviour>(c.get()); b != nullptr && b->IsActiveAndEnabled()) targets.push_back(b);
        return true;
    });
    for (UIBehaviour* b : targets)
        if (!b->IsDestroyed()) b->OnCanvasHierarchyChanged();
}

void Canvas::OnEnable() {
    auto& live = Live();
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
    CanvasUpdateRegistry::EnsureInstalled();
    if (IsRootCanvas()) {
        // The scaler goes first so that the rect is placed with its factor. DriveRootRect still
        // has to follow, since Handle skips the canvas setter when the factor is unchanged.
        if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) scaler->Handle();
        DriveRootRect();
    }
    NotifyHierarchy(SceneObjectPtr());
}

void Canvas::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    NotifyHierarchy(SceneObjectPtr());
}

// A move can turn a nested canvas into a root, whose own mode and factor then apply.
void Canvas::OnTransformParentChanged() { DriveRootRect(); }

// The scale factor is not among the fields, so reading leaves it as it was.
void Canvas::VisitFields(FieldVisitor& v) {
    UiFields::EnumField(v, *this, "m_RenderMode", m_RenderMode, RenderMode::ScreenSpaceOverlay, RenderMode::WorldSpace);
    UiFields::Checked(v, *this, "m_ReferencePixelsPerUnit", m_ReferencePixelsPerUnit,
                      [](float x) { return std::isfinite(x) && x > 0.0f; }, "is not a positive number");
    v.Field("m_PixelPerfect", m_PixelPerfect);
    v.Field("m_OverrideSorting", m_OverrideSorting);
    v.Field("m_SortingOrder", m_SortingOrder);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Canvas, "Engine.Canvas", "Engine.UI").Base<Engine::UIBehaviour>();
ENGINE_REGISTER_TYPE(Engine::RenderMode, "Engine.RenderMode", "Engine.UI")
    .Value("ScreenSpaceOverlay", Engine::RenderMode::ScreenSpaceOverlay)
    .Value("ScreenSpaceCamera", Engine::RenderMode::ScreenSpaceCamera)
    .Value("WorldSpace", Engine::RenderMode::WorldSpace);
