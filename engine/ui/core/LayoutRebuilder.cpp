#include "engine/ui/core/LayoutRebuilder.h"

#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiCast.h"

namespace Engine {
namespace {

using PendingMap = std::unordered_map<const RectTransform*, std::shared_ptr<LayoutRebuilder>>;

// Queued rebuilders by root, so a root is queued once however often it is marked. A finished entry's node,
// with its rebuilder, waits in `spare` for the next mark: marking and completing allocate nothing in a
// steady state.
struct PendingState {
    PendingMap map;
    std::vector<PendingMap::node_type> spare;
};

PendingState& Pending() {
    static auto* pending = new PendingState();
    return *pending;
}

void ResetPending() {
    Pending().map.clear();
    Pending().spare.clear();
}
ENGINE_PROCESS_RESET_HOOK(&ResetPending);

// Child lists copied while a subtree is controlled, one per level of the walk, kept for their capacity.
// A deque: going deeper must not move the lists of the levels above.
struct ChildScratch {
    std::deque<std::vector<std::shared_ptr<SceneObject>>> levels;
    size_t depth = 0;
};

ChildScratch& Scratch() {
    static auto* scratch = new ChildScratch();
    return *scratch;
}

// Takes the next level's list for the time of one Control call (nested rebuilds take deeper levels).
class ScratchLevel {
public:
    ScratchLevel() : m_Scratch(Scratch()) {
        if (m_Scratch.levels.size() <= m_Scratch.depth) m_Scratch.levels.emplace_back();
        m_List = &m_Scratch.levels[m_Scratch.depth++];
    }
    ~ScratchLevel() {
        m_List->clear();
        --m_Scratch.depth;
    }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    std::vector<std::shared_ptr<SceneObject>>& List() { return *m_List; }

private:
    ChildScratch& m_Scratch;
    std::vector<std::shared_ptr<SceneObject>>* m_List;
};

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
    bool any = false;
    for (const auto& c : o->Components())
        if ((UiCast<ILayoutElement>(c.get()) != nullptr && Running(c.get())) ||
            UiCast<ILayoutGroup>(c.get()) != nullptr) {
            any = true;
            break;
        }
    // Without elements or a group the subtree holds no inputs of this root: nested groups are roots of their own.
    if (!any) return;
    for (const auto& child : o->Children()) CalculateInputs(UiCast<RectTransform>(child->TransformPtr()), action);
    for (const auto& c : o->Components())
        if (auto* e = UiCast<ILayoutElement>(c.get()); e != nullptr && Running(c.get())) action(*e);
}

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
        if (lc == nullptr || UiCast<ILayoutSelfController>(c.get()) != nullptr || !Running(c.get())) continue;
        any = true;
        action(*lc);
    }
    if (!any) return;
    // Copied: a controller may reorder children.
    ScratchLevel level;
    std::vector<std::shared_ptr<SceneObject>>& children = level.List();
    children.assign(o->Children().begin(), o->Children().end());
    for (const auto& child : children) Control(UiCast<RectTransform>(child->TransformPtr()), action);
}

}  // namespace

LayoutRebuilder::LayoutRebuilder(RectTransform* root) { SetRoot(root); }

void LayoutRebuilder::SetRoot(RectTransform* root) {
    m_RootRaw = root;
    m_Root.reset();
    if (root != nullptr) m_Root = std::static_pointer_cast<Component>(root->shared_from_this());
}

RectTransform* LayoutRebuilder::Root() const {
    auto alive = m_Root.lock();
    return alive && !alive->IsDestroyed() ? m_RootRaw : nullptr;
}

Transform* LayoutRebuilder::GetElementTransform() const { return Root(); }
bool LayoutRebuilder::IsDestroyed() const { return Root() == nullptr; }

bool LayoutRebuilder::HasActiveLayoutGroup(const RectTransform* rect) { return HasActive<ILayoutGroup>(rect); }
bool LayoutRebuilder::HasActiveLayoutController(const RectTransform* rect) { return HasActive<ILayoutController>(rect); }

void LayoutRebuilder::Rebuild(CanvasUpdate executing) {
    if (executing != CanvasUpdate::Layout) return;
    RectTransform* root = Root();
    if (root == nullptr) return;
    CalculateInputs(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    CalculateInputs(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

void LayoutRebuilder::LayoutComplete() {
    PendingState& pending = Pending();
    auto it = pending.map.find(m_RootRaw);
    // Marked again during its own pass: it stays pending for the next update.
    if (it == pending.map.end() || it->second.get() != this || CanvasUpdateRegistry::IsQueuedForLayout(this)) return;
    // Parked without its root, so a destroyed root's memory is not held by the pool.
    SetRoot(nullptr);
    pending.spare.push_back(pending.map.extract(it));
}

bool LayoutRebuilder::IsQueued(const RectTransform* root) { return Pending().map.count(root) != 0; }

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (rect == nullptr || rect->IsDestroyed()) return;
    RectTransform* layoutRoot = rect;
    for (;;) {
        RectTransform* parent = layoutRoot->ParentRect();
        if (parent == nullptr || !HasActiveLayoutGroup(parent)) break;
        layoutRoot = parent;
    }
    if (layoutRoot == rect && !HasActiveLayoutController(rect)) return;

    PendingState& pending = Pending();
    auto it = pending.map.find(layoutRoot);
    if (it != pending.map.end()) {
        // Already queued: the registry keeps it once (or for the next update when it is running now).
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(it->second);
        return;
    }
    PendingMap::node_type node;
    if (!pending.spare.empty()) {
        node = std::move(pending.spare.back());
        pending.spare.pop_back();
    }
    // A parked rebuilder is reused only when nothing else still holds it.
    if (node.empty() || node.mapped().use_count() != 1) {
        auto rebuilder = std::make_shared<LayoutRebuilder>(layoutRoot);
        if (!CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(rebuilder)) return;
        pending.map.emplace(layoutRoot, std::move(rebuilder));
        return;
    }
    node.key() = layoutRoot;
    node.mapped()->SetRoot(layoutRoot);
    if (!CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(node.mapped())) {
        node.mapped()->SetRoot(nullptr);
        pending.spare.push_back(std::move(node));
        return;
    }
    pending.map.insert(std::move(node));
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root == nullptr || root->IsDestroyed()) return;
    LayoutRebuilder rebuilder(root);
    rebuilder.Rebuild(CanvasUpdate::Layout);
}

}  // namespace Engine
