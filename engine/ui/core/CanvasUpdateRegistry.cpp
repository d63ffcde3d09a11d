#include "engine/ui/core/CanvasUpdateRegistry.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Player.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasScaler.h"

namespace Engine {
namespace {

using Element = std::shared_ptr<ICanvasElement>;
using ElementSet = std::unordered_set<const ICanvasElement*>;

// Nodes of removed set members, shared by every set: members travel from the next update's set to the
// current one, so a pool per set would drain one and swell the other.
std::vector<ElementSet::node_type>& SpareNodes() {
    static auto* spare = new std::vector<ElementSet::node_type>();
    return *spare;
}

// A set of queued elements that reuses the nodes of removed members for the next insertion, so a steady stream
// of registrations allocates nothing once it has run for a while.
class RecyclingSet {
public:
    bool Insert(const ICanvasElement* e) {
        if (m_Set.count(e) != 0) return false;
        auto& spare = SpareNodes();
        if (spare.empty()) return m_Set.insert(e).second;
        ElementSet::node_type node = std::move(spare.back());
        spare.pop_back();
        node.value() = e;
        m_Set.insert(std::move(node));
        return true;
    }
    bool Erase(const ICanvasElement* e) {
        auto it = m_Set.find(e);
        if (it == m_Set.end()) return false;
        SpareNodes().push_back(m_Set.extract(it));
        return true;
    }
    bool Contains(const ICanvasElement* e) const { return m_Set.count(e) != 0; }
    void Clear() {
        while (!m_Set.empty()) SpareNodes().push_back(m_Set.extract(m_Set.begin()));
    }
    void Swap(RecyclingSet& other) noexcept { m_Set.swap(other.m_Set); }

private:
    ElementSet m_Set;
};

// One queue: the elements of the coming pass, and those registered while a pass runs (for the next update).
// The lists swap their buffers instead of giving them up, so they keep their capacity from frame to frame.
struct Queue {
    std::vector<Element> current;
    RecyclingSet currentSet;
    std::vector<Element> next;
    RecyclingSet nextSet;
    std::vector<Element> taken;
    bool running = false;

    bool Register(const Element& e) {
        if (!e || e->IsDestroyed()) return false;
        auto& set = running ? nextSet : currentSet;
        auto& list = running ? next : current;
        if (!set.Insert(e.get())) return false;
        list.push_back(e);
        return true;
    }
    void Unregister(const ICanvasElement* e) {
        auto drop = [e](std::vector<Element>& list, RecyclingSet& set) {
            if (!set.Erase(e)) return;
            auto it = std::find_if(list.begin(), list.end(), [e](const Element& x) { return x.get() == e; });
            if (it != list.end()) list.erase(it);
        };
        drop(current, currentSet);
        drop(next, nextSet);
    }
    // Takes the coming pass out; registrations from now on go to the next update.
    std::vector<Element>& Begin() {
        running = true;
        taken.clear();
        taken.swap(current);
        return taken;
    }
    void End() {
        running = false;
        taken.clear();
        currentSet.Clear();
        current.swap(next);
        currentSet.Swap(nextSet);
        next.clear();
    }
    bool Contains(const ICanvasElement* e) const { return currentSet.Contains(e) || nextSet.Contains(e); }
    // Forgets every element; the buffers stay.
    void Clear() {
        current.clear();
        next.clear();
        taken.clear();
        currentSet.Clear();
        nextSet.Clear();
        running = false;
    }
};

// A layout element with its sort key: depth first, then the order it was queued in.
struct Ranked {
    int depth;
    size_t order;
    Element element;
};

struct State {
    Queue layout;
    Queue graphic;
    // Scratch of one update, kept for its capacity.
    std::vector<Ranked> byDepth;
    std::vector<Canvas*> canvases;
    bool updating = false;
};

State& S() {
    static State* s = new State();
    return *s;
}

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
        if (e->IsDestroyed() || !q.currentSet.Contains(e.get())) continue;
        try {
            e->Rebuild(stage);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

void DriveCanvases(std::vector<Canvas*>& canvases) {
    // Copied: a scaler may enable or disable canvases.
    canvases.assign(Canvas::ActiveCanvases().begin(), Canvas::ActiveCanvases().end());
    for (Canvas* c : canvases) {
        if (c->IsDestroyed() || !c->IsRootCanvas()) continue;
        try {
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
    DriveCanvases(s.canvases);
    s.canvases.clear();

    std::vector<Element>& layout = s.layout.Begin();
    if (!layout.empty()) {
        std::erase_if(layout, [](const Element& e) { return e->IsDestroyed(); });
        std::vector<Ranked>& byDepth = s.byDepth;
        byDepth.clear();
        for (Element& e : layout) byDepth.push_back({Depth(*e), byDepth.size(), std::move(e)});
        // Ties keep their queue order through the key, without the buffer std::stable_sort would allocate.
        std::sort(byDepth.begin(), byDepth.end(), [](const Ranked& a, const Ranked& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
        });
        for (size_t i = 0; i < layout.size(); ++i) layout[i] = std::move(byDepth[i].element);
        byDepth.clear();
        for (int stage = 0; stage <= static_cast<int>(CanvasUpdate::PostLayout); ++stage)
            RunStage(layout, static_cast<CanvasUpdate>(stage), s.layout);
        for (const Element& e : layout) {
            const bool live = s.layout.currentSet.Erase(e.get());
            if (!live || e->IsDestroyed()) continue;
            try {
                e->LayoutComplete();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
    s.layout.End();

    std::vector<Element>& graphic = s.graphic.Begin();
    if (!graphic.empty()) {
        RunStage(graphic, CanvasUpdate::PreRender, s.graphic);
        RunStage(graphic, CanvasUpdate::LatePreRender, s.graphic);
        for (const Element& e : graphic) {
            const bool live = s.graphic.currentSet.Erase(e.get());
            if (!live || e->IsDestroyed()) continue;
            try {
                e->GraphicUpdateComplete();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
    s.graphic.End();
    s.updating = false;
}

void CanvasUpdateRegistry::EnsureInstalled() {
    const Delegate<void()> handler(&OnCanvasPhase);
    if (!Player::HasPhaseHandler(FramePhase::CanvasUpdate, handler))
        Player::AddPhaseHandler(FramePhase::CanvasUpdate, handler);
}

void CanvasUpdateRegistry::Reset() {
    State& s = S();
    s.layout.Clear();
    s.graphic.Clear();
    s.byDepth.clear();
    s.canvases.clear();
    s.updating = false;
}

ENGINE_PROCESS_RESET_HOOK(&CanvasUpdateRegistry::Reset);

}  // namespace Engine
