/*
 * Recomputes the layout of a subtree, either queued through CanvasUpdateRegistry or at once.
 * MarkLayoutForRebuild climbs to the topmost rectangle whose layout can be affected and queues one
 * rebuilder for it, remembered in the pending map until its LayoutComplete. Rebuild then makes
 * four walks: measure widths, set widths, measure heights, set heights. Measuring goes from the
 * children up, setting from the parent down.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <unordered_map>

#include "engine/ui/UiCast.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// Queued rebuilders by root, so a root is queued once however often it is marked.
std::unordered_map<const RectTransform*, std::shared_ptr<LayoutRebuilder>>& Pending() {
    static auto* pending = new std::unordered_map<const RectTransform*, std::shared_ptr<LayoutRebuilder>>();
    return *pending;
}

void ResetPending() { Pending().clear(); }
ENGINE_PROCESS_RESET_HOOK(&ResetPending);

bool Running(const Component* c) { return c != nullptr && !c->IsDestroyed() && c->IsActiveAndEnabled(); }

template <class I>
bool HasActive(const RectTransform* rect) {
    if (rect == nullptr) return false;
    const SceneObject* o = rect->SceneObjectPtr();
    if (o == nullptr) return false;
    for (const auto& c : o->Components())
        if (UiCast<I>(c.get()) != nullptr && Running(c.get())) return true;
    return false;
}

template <class F>
void CalculateInputs(RectTransform* rect, F&& action) {
    if (rect == nullptr) return;
    const SceneObject* o = rect->SceneObjectPtr();
    if (o == nullptr) return;
    // A layout group counts here even when it is not running, whereas an element has to be active.
    bool any = false;
    for (const auto& c : o->Components())
        if ((UiCast<ILayoutElement>(c.get()) != nullptr && Running(c.get())) ||
            UiCast<ILayoutGroup>(c.get()) != nullptr) {
            any = true;
            break;
        }
    // Without elements or a group the subtree holds no inputs of this root: nested groups are roots of their own.
    if (!any) return;
    // Children first, so a group that adds up its children reads values from this walk.
    for (const auto& child : o->Children()) CalculateInputs(UiCast<RectTransform>(child->TransformPtr()), action);
    for (const auto& c : o->Components())
        if (auto* e = UiCast<ILayoutElement>(c.get()); e != nullptr && Running(c.get())) action(*e);
}

// Parent before children, the reverse of CalculateInputs: a child must have its own size before it
// places what is inside it. The walk stops at an object without a running controller.
template <class F>
void Control(RectTransform* rect, F&& action) {
    if (rect == nullptr) return;
    const SceneObject* o = rect->SceneObjectPtr();
    if (o == nullptr) return;
    bool any = false;
    // Self controllers first: a fitter sizes the object before its group places the children in it.
    for (const auto& c : o->Components())
        if (auto* sc = UiCast<ILayoutSelfController>(c.get()); sc != nullptr && Running(c.get())) {
            any = true;
            action(*sc);
        }
    for (const auto& c : o->Components()) {
        auto* lc = UiCast<ILayoutController>(c.get());
        // Self controllers have had their turn above and would otherwise run twice.
        if (lc == nullptr || UiCast<ILayoutSelfController>(c.get()) != nullptr || !Running(c.get())) continue;
        any = true;
        action(*lc);
    }
    if (!any) return;
    // Copied: a controller may reorder children.
    const std::vector<std::shared_ptr<SceneObject>> children = o->Children();
    for (const auto& child : children) Control(UiCast<RectTransform>(child->TransformPtr()), action);
}

}  // namespace

// The raw pointer serves as the key into the pending map, even after the object is gone; the weak
// one tells whether it may still be used. The root must already be owned by a shared_ptr, or
// shared_from_this throws.
LayoutRebuilder::LayoutRebuilder(RectTransform* root) : m_RootRaw(root) {
    if (root != nullptr) m_Root = std::static_pointer_cast<Component>(root->shared_from_this());
}

RectTransform* LayoutRebuilder::Root() const {
    auto alive = m_Root.lock();
    return alive && !alive->IsDestroyed() ? m_RootRaw : nullptr;
}

Transform* LayoutRebuilder::GetElementTransform() const { return Root(); }
// A rebuilder counts as destroyed once its root is, which makes the registry skip it.
bool LayoutRebuilder::IsDestroyed() const { return Root() == nullptr; }

bool LayoutRebuilder::HasActiveLayoutGroup(const RectTransform* rect) { return HasActive<ILayoutGroup>(rect); }
bool LayoutRebuilder::HasActiveLayoutController(const RectTransform* rect) { return HasActive<ILayoutController>(rect); }

void LayoutRebuilder::Rebuild(CanvasUpdate executing) {
    if (executing != CanvasUpdate::Layout) return;
    RectTransform* root = Root();
    if (root == nullptr) return;
    // The horizontal axis is finished before the vertical one is measured, because a height can
    // depend on the final width, as with wrapped text.
    CalculateInputs(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    CalculateInputs(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

void LayoutRebuilder::LayoutComplete() {
    auto& pending = Pending();
    auto it = pending.find(m_RootRaw);
    // Marked again during its own pass: it stays pending for the next update.
    if (it != pending.end() && it->second.get() == this && !CanvasUpdateRegistry::IsQueuedForLayout(this))
        pending.erase(it);
}

bool LayoutRebuilder::IsQueued(const RectTransform* root) { return Pending().count(root) != 0; }

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (rect == nullptr || rect->IsDestroyed()) return;
    RectTransform* layoutRoot = rect;
    // Climbs while the direct parent has an active group. For a label in a row inside a column,
    // both active groups, the column becomes the root; a parent without a group ends the climb.
    for (;;) {
        RectTransform* parent = layoutRoot->ParentRect();
        if (parent == nullptr || !HasActiveLayoutGroup(parent)) break;
        layoutRoot = parent;
    }
    // No group above and no controller on the rectangle itself: there is nothing to lay out.
    if (layoutRoot == rect && !HasActiveLayoutController(rect)) return;

    auto& pending = Pending();
    auto it = pending.find(layoutRoot);
    if (it != pending.end()) {
        // Already queued: the registry keeps it once (or for the next update when it is running now).
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(it->second);
        return;
    }
    auto rebuilder = std::make_shared<LayoutRebuilder>(layoutRoot);
    // Remembered only when the registry accepted it; otherwise IsQueued would report a rebuilder
    // that will not run.
    if (CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(rebuilder)) pending[layoutRoot] = std::move(rebuilder);
}

// Works on exactly this root, without climbing to parent groups. A pending entry is left alone, so
// a queued root is still rebuilt in the next update.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root == nullptr || root->IsDestroyed()) return;
    LayoutRebuilder rebuilder(root);
    rebuilder.Rebuild(CanvasUpdate::Layout);
}

}  // namespace Engine
