/*
 * Collects the canvas elements that need a layout or graphic rebuild and runs them in the player's
 * canvas update phase. PerformUpdate drives the root canvases, then takes the layout queue through
 * its stages, then the graphic queue, so graphics are rebuilt after layout has settled. An element
 * registered while its own queue is running waits for the next update. Exceptions from elements
 * are logged one by one, so a failing element does not stop the rest. The queues live in one
 * process-wide state that the reset hook empties.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Player.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace Engine {
namespace {

using Element = std::shared_ptr<ICanvasElement>;

// One queue: the elements of the coming pass, and those registered while a pass runs (for the next update).
struct Queue {
    // The list keeps registration order and shares ownership; the set rejects duplicates. Outside
    // a pass both hold the same elements. During a pass the list has been taken out and the set
    // alone tells which elements are still wanted.
    std::vector<Element> current;
    std::unordered_set<const ICanvasElement*> currentSet;
    std::vector<Element> next;
    std::unordered_set<const ICanvasElement*> nextSet;
    bool running = false;

    // False for null, destroyed or already queued elements. During a pass only the next set is
    // checked, so an element being rebuilt now can be queued again.
    bool Register(const Element& e) {
        if (!e || e->IsDestroyed()) return false;
        auto& set = running ? nextSet : currentSet;
        auto& list = running ? next : current;
        if (!set.insert(e.get()).second) return false;
        list.push_back(e);
        return true;
    }
    void Unregister(const ICanvasElement* e) {
        auto drop = [e](std::vector<Element>& list, std::unordered_set<const ICanvasElement*>& set) {
            // During a pass erasing from the set is what cancels the element: the list is already
            // empty, and RunStage checks the set before each call.
            if (set.erase(e) == 0) return;
            auto it = std::find_if(list.begin(), list.end(), [e](const Element& x) { return x.get() == e; });
            if (it != list.end()) list.erase(it);
        };
        drop(current, currentSet);
        drop(next, nextSet);
    }
    // Takes the coming pass out; registrations from now on go to the next update.
    std::vector<Element> Begin() {
        // The current set is deliberately left filled, as RunStage and the completion loops look
        // elements up in it.
        running = true;
        std::vector<Element> taken;
        taken.swap(current);
        return taken;
    }
    void End() {
        running = false;
        current.swap(next);
        currentSet.swap(nextSet);
        next.clear();
        nextSet.clear();
    }
    bool Contains(const ICanvasElement* e) const { return currentSet.count(e) != 0 || nextSet.count(e) != 0; }
};

struct State {
    Queue layout;
    Queue graphic;
    bool updating = false;
};

State& S() {
    // Never freed, so it can still be used while other static objects are destroyed at exit.
    static State* s = new State();
    return *s;
}

// Number of ancestors: 0 for a root object or an element without a transform, 2 for a grandchild
// of a root.
int Depth(const ICanvasElement& e) {
    const Transform* t = e.GetElementTransform();
    if (t == nullptr) return 0;
    int depth = 0;
    for (const SceneObject* o = t->SceneObjectPtr(); o != nullptr && o->ParentPtr() != nullptr; o = o->ParentPtr())
        ++depth;
    return depth;
}

void RunStage(const std::vector<Element>& elements, CanvasUpdate stage, const Queue& q) {
    for (const Element& e : elements) {
        // Unregistered during the pass: the set no longer knows it.
        if (e->IsDestroyed() || q.currentSet.count(e.get()) == 0) continue;
        try {
            e->Rebuild(stage);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

void DriveCanvases() {
    // Copied: a scaler may enable or disable canvases.
    const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    for (Canvas* c : canvases) {
        if (c->IsDestroyed() || !c->IsRootCanvas()) continue;
        try {
            // The scaler goes before the root rectangle is driven. If it throws, only this canvas
            // misses its rectangle.
            if (auto scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) scaler->Handle();
            c->DriveRootRect();
        } catch (...) {
            Log::Exception(std::current_exception(), c);
        }
    }
}

void OnCanvasPhase() { CanvasUpdateRegistry::PerformUpdate(); }

}  // namespace

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(const std::shared_ptr<ICanvasElement>& element) {
    EnsureInstalled();
    return S().layout.Register(element);
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(const std::shared_ptr<ICanvasElement>& element) {
    EnsureInstalled();
    return S().graphic.Register(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(const ICanvasElement* element) {
    if (element == nullptr) return;
    S().layout.Unregister(element);
    S().graphic.Unregister(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout() noexcept { return S().layout.running; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() noexcept { return S().graphic.running; }
bool CanvasUpdateRegistry::IsQueuedForLayout(const ICanvasElement* e) noexcept { return S().layout.Contains(e); }
bool CanvasUpdateRegistry::IsQueuedForGraphics(const ICanvasElement* e) noexcept { return S().graphic.Contains(e); }
// Elements taken out by a running pass are not counted, because Begin empties the current list.
int32_t CanvasUpdateRegistry::LayoutQueueCount() noexcept {
    return static_cast<int32_t>(S().layout.current.size() + S().layout.next.size());
}
int32_t CanvasUpdateRegistry::GraphicQueueCount() noexcept {
    return static_cast<int32_t>(S().graphic.current.size() + S().graphic.next.size());
}

void CanvasUpdateRegistry::PerformUpdate() {
    State& s = S();
    if (s.updating) {
        Log::Warning("A canvas update was asked for during a canvas update; it is ignored.");
        return;
    }
    s.updating = true;
    DriveCanvases();

    std::vector<Element> layout = s.layout.Begin();
    if (!layout.empty()) {
        std::erase_if(layout, [](const Element& e) { return e->IsDestroyed(); });
        std::vector<std::pair<int, Element>> byDepth;
        // Sorted so that parents are laid out before their descendants; equal depths keep
        // registration order. The depth is stored because finding it walks up the hierarchy.
        byDepth.reserve(layout.size());
        for (Element& e : layout) byDepth.emplace_back(Depth(*e), std::move(e));
        std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < layout.size(); ++i) layout[i] = std::move(byDepth[i].second);
        // A stage runs over all elements before the next one starts. The loop relies on the stages
        // up to PostLayout being numbered from 0 without gaps.
        for (int stage = 0; stage <= static_cast<int>(CanvasUpdate::PostLayout); ++stage)
            RunStage(layout, static_cast<CanvasUpdate>(stage), s.layout);
        for (const Element& e : layout) {
            // Erased before the callback, so that IsQueuedForLayout inside LayoutComplete is true
            // only for an element registered again during this pass. LayoutRebuilder depends on
            // this.
            const bool live = s.layout.currentSet.erase(e.get()) != 0;
            if (!live || e->IsDestroyed()) continue;
            try {
                e->LayoutComplete();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
    s.layout.currentSet.clear();
    s.layout.End();

    // Begun only after layout has ended: elements registered for graphics by the layout pass are
    // still in the current list and get rebuilt in this same update.
    std::vector<Element> graphic = s.graphic.Begin();
    if (!graphic.empty()) {
        RunStage(graphic, CanvasUpdate::PreRender, s.graphic);
        RunStage(graphic, CanvasUpdate::LatePreRender, s.graphic);
        for (const Element& e : graphic) {
            const bool live = s.graphic.currentSet.erase(e.get()) != 0;
            if (!live || e->IsDestroyed()) continue;
            try {
                e->GraphicUpdateComplete();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
    s.graphic.currentSet.clear();
    s.graphic.End();
    s.updating = false;
}

void CanvasUpdateRegistry::EnsureInstalled() {
    // Looked up on each registration rather than remembered in a flag, so the handler is added
    // again if the player no longer has it.
    const Delegate<void()> handler(&OnCanvasPhase);
    if (!Player::HasPhaseHandler(FramePhase::CanvasUpdate, handler))
        Player::AddPhaseHandler(FramePhase::CanvasUpdate, handler);
}

void CanvasUpdateRegistry::Reset() {
    State& s = S();
    s.layout = Queue();
    s.graphic = Queue();
    s.updating = false;
}

ENGINE_PROCESS_RESET_HOOK(&CanvasUpdateRegistry::Reset);

}  // namespace Engine
