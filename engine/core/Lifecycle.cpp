/*
 * Decides when component callbacks run and when destroyed objects are let go. Refresh works out
 * which objects of a hierarchy are live, then puts objects to sleep or wakes them; waking a
 * component queues it for RunStart, which calls Start and moves it to the list that RunUpdate and
 * RunLateUpdate walk. Destroys wait in a queue until RunDeferredDestroys, and the destroyed
 * objects stay in memory until CollectDestroyed. One process-wide state is shared by all this, and
 * components store their slots in its lists, so list and component have to change together.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

struct QueuedDestroy {
    std::shared_ptr<Object> obj;
    int64_t due;
};

struct State {
    // Started components in start order. An entry carries the component's running flag in its low bit (set while
    // it is not running), so that a frame decides from the list alone without reading the component.
    std::vector<uintptr_t> updatables;
    int holes = 0;
    // Raw pointers that own nothing, as in updatables: the component's destructor takes it off the
    // lists, so no entry outlives its component.
    std::vector<Component*> pending[2];
    int pendingCurrent = 0;
    int pendingCount = 0;
    std::vector<std::shared_ptr<Object>> graveyard;
    std::vector<QueuedDestroy> destroyQueue;
    std::vector<QueuedDestroy> destroyScratch;
};

// Never destroyed: objects may still be released while statics are torn down.
State& S() {
    static State* s = new State();
    return *s;
}

using ObjectList = std::vector<std::shared_ptr<SceneObject>>;

// The low bit is free because a Component holds pointers and so sits at an even address: 0x1000 is
// stored as 0x1000 while running and as 0x1001 while not.
constexpr uintptr_t kNotRunning = 1;

uintptr_t Entry(Component* c, bool running) { return reinterpret_cast<uintptr_t>(c) | (running ? 0 : kNotRunning); }
Component* EntryComponent(uintptr_t e) { return reinterpret_cast<Component*>(e & ~kNotRunning); }

std::shared_ptr<SceneObject> SharedOf(SceneObject* o) {
    return std::static_pointer_cast<SceneObject>(RefDetail::SharedFrom(o));
}

}  // namespace

// Calls a callback with its exception logged against the component.
#define ENGINE_CALL(c, Method)                                   \
    do {                                                         \
        try {                                                    \
            (c)->Method();                                       \
        } catch (...) {                                          \
            Lifecycle::Report(std::current_exception(), (c));    \
        }                                                        \
    } while (0)

void Lifecycle::Report(std::exception_ptr e, const Component* context) noexcept {
    try {
        Log::Exception(e, context);
    } catch (...) {
    }
}

// ---- lists ----

void Lifecycle::RemoveFromLists(Component* c) noexcept {
    State& s = S();
    if (c->m_UpdateSlot >= 0) {
        // Leaves a hole instead of erasing, so a loop that is walking the list keeps its index and
        // the slots stored in other components stay right. CollectDestroyed closes the holes.
        s.updatables[static_cast<size_t>(c->m_UpdateSlot)] = 0;
        c->m_UpdateSlot = -1;
        ++s.holes;
    }
    if (c->m_StartList >= 0) {
        s.pending[c->m_StartList][static_cast<size_t>(c->m_StartSlot)] = nullptr;
        c->m_StartList = -1;
        c->m_StartSlot = -1;
        --s.pendingCount;
    }
}

void Lifecycle::SetRunning(Component* c, bool running) noexcept {
    c->m_Running = running;
    if (c->m_UpdateSlot >= 0) S().updatables[static_cast<size_t>(c->m_UpdateSlot)] = Entry(c, running);
}

void Lifecycle::EnableRunning(Component* c) {
    SetRunning(c, true);
    // A component disabled before its Start stays queued, and m_StartList then keeps it from being
    // queued a second time when it is enabled again.
    if (c->m_FrameCallbacks && !c->m_Started && c->m_StartList < 0) {
        State& s = S();
        auto& list = s.pending[s.pendingCurrent];
        c->m_StartList = static_cast<int8_t>(s.pendingCurrent);
        c->m_StartSlot = static_cast<int32_t>(list.size());
        list.push_back(c);
        ++s.pendingCount;
    }
    ENGINE_CALL(c, OnEnable);
}

void Lifecycle::DisableRunning(Component* c) {
    SetRunning(c, false);
    ENGINE_CALL(c, OnDisable);
}

namespace {
bool AttachedTo(const Component* c, const SceneObject* o) { return !c->IsDestroyed() && c->SceneObjectPtr() == o; }
}  // namespace

void Lifecycle::WakeObject(SceneObject* o) {
    // Callbacks may add or remove components, so this walks a copy, which also keeps each one in
    // memory.
    std::vector<std::shared_ptr<Component>> comps = o->m_Components;
    for (const auto& sp : comps) {
        Component* c = sp.get();
        if (!o->m_Live) return;
        if (!AttachedTo(c, o)) continue;
        if (!c->m_Awakened) {
            // Set before the call, so Awake runs once even if it throws or leads back here.
            c->m_Awakened = true;
            ENGINE_CALL(c, Awake);
        }
        if (!o->m_Live) return;
        // Awake may have disabled or destroyed this component, or already set it running through
        // SetEnabled; the last case would otherwise give a second OnEnable.
        if (AttachedTo(c, o) && c->m_Enabled && !c->m_Running) EnableRunning(c);
    }
}

void Lifecycle::SleepObject(SceneObject* o) {
    std::vector<std::shared_ptr<Component>> comps = o->m_Components;
    for (const auto& sp : comps) {
        Component* c = sp.get();
        if (c->m_Running) DisableRunning(c);
        RoutineScheduler::StopAll(c);
    }
}

void Lifecycle::WakeComponent(Component* c) {
    SceneObject* o = c->m_Owner;
    if (o == nullptr || !o->m_Live || c->IsDestroyed()) return;
    if (!c->m_Awakened) {
        c->m_Awakened = true;
        ENGINE_CALL(c, Awake);
    }
    if (AttachedTo(c, o) && o->m_Live && c->m_Enabled && !c->m_Running) EnableRunning(c);
}

void Lifecycle::EnableChanged(Component* c) {
    if (c->IsDestroyed() || c->m_Destroying) return;
    if (c->m_Enabled) {
        SceneObject* o = c->m_Owner;
        // A component that has not had its Awake waits: WakeObject or WakeComponent enables it
        // after calling Awake.
        if (o != nullptr && o->m_Live && c->m_Awakened && !c->m_Running) EnableRunning(c);
    } else if (c->m_Running) {
        DisableRunning(c);
    }
}

void Lifecycle::Collect(SceneObject* o, bool parentActive, bool loaded, void* wokeList, void* sleptList) {
    // This walk changes flags and runs no callback, so the tree holds still; parents are listed
    // before their children.
    auto& woke = *static_cast<ObjectList*>(wokeList);
    auto& slept = *static_cast<ObjectList*>(sleptList);
    o->m_ActiveInHierarchy = parentActive && o->m_ActiveSelf;
    const bool live = o->m_ActiveInHierarchy && loaded && !o->m_Destroying && !o->IsDestroyed();
    if (live != o->m_Live) {
        o->m_Live = live;
        (live ? woke : slept).push_back(SharedOf(o));
    }
    for (size_t i = 0; i < o->m_Children.size(); ++i)
        Collect(o->m_Children[i].get(), o->m_ActiveInHierarchy, loaded, wokeList, sleptList);
}

void Lifecycle::Refresh(SceneObject* root) {
    if (root == nullptr) return;
    ObjectList woke, slept;
    const bool parentActive = root->m_Parent == nullptr || root->m_Parent->m_ActiveInHierarchy;
    const bool loaded = SceneRegistry::IsLoadedHandle(root->m_SceneHandle);
    Collect(root, parentActive, loaded, &woke, &slept);
    // Each callback can lead to another Refresh, so m_Live is read again: an object whose state
    // was turned back meanwhile is skipped.
    for (const auto& o : slept)
        if (!o->m_Live) SleepObject(o.get());
    for (const auto& o : woke)
        if (o->m_Live) WakeObject(o.get());
}

// ---- frame phases ----

void Lifecycle::RunStart() {
    State& s = S();
    const int list = s.pendingCurrent;
    // Components enabled by a Start callback go to the other list: if A's Start enables B while
    // list 0 runs, B lands in list 1 and starts at the next RunStart.
    s.pendingCurrent ^= 1;
    auto& v = s.pending[list];
    for (size_t i = 0; i < v.size(); ++i) {
        Component* c = v[i];
        if (c == nullptr) continue;
        // Taken off before Start runs, so if Start destroys the component, RemoveFromLists finds
        // only its update slot and does not lower pendingCount twice.
        v[i] = nullptr;
        c->m_StartList = -1;
        c->m_StartSlot = -1;
        --s.pendingCount;
        // Disabled meanwhile: it queues again when enabled.
        if (c->IsDestroyed() || c->m_Started || !c->m_Running) continue;
        c->m_Started = true;
        c->m_UpdateSlot = static_cast<int32_t>(s.updatables.size());
        s.updatables.push_back(Entry(c, true));
        ENGINE_CALL(c, Start);
    }
    v.clear();
}

// Holes (0) and components that are not running (low bit) are skipped; a callback may change either for the
// entries after its own, and the loop sees it, as the list is read entry by entry.
void Lifecycle::RunUpdate() {
    State& s = S();
    // Fixed for the walk. CollectDestroyed must not run from a callback, since closing holes would
    // shift entries and could leave n past the end.
    const size_t n = s.updatables.size();
    for (size_t i = 0; i < n; ++i) {
        const uintptr_t e = s.updatables[i];
        if ((e & kNotRunning) != 0 || e == 0) continue;
        Component* c = EntryComponent(e);
        ENGINE_CALL(c, Update);
    }
}

void Lifecycle::RunLateUpdate() {
    State& s = S();
    const size_t n = s.updatables.size();
    for (size_t i = 0; i < n; ++i) {
        const uintptr_t e = s.updatables[i];
        if ((e & kNotRunning) != 0 || e == 0) continue;
        Component* c = EntryComponent(e);
        ENGINE_CALL(c, LateUpdate);
    }
}

void Lifecycle::QueueDestroy(Object* obj, float delaySeconds) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    // Zero, negative and NaN delays all mean now. With the clock at 2 s, a delay of 0.5 is due at
    // 2.5 s of scaled time.
    const double delay = delaySeconds > 0.0f ? static_cast<double>(delaySeconds) : 0.0;
    S().destroyQueue.push_back({RefDetail::SharedFrom(obj), Time::ScaledMicros() + Time::SecondsToMicros(delay)});
}

void Lifecycle::RunDeferredDestroys() {
    State& s = S();
    const int64_t now = Time::ScaledMicros();
    // Destroy callbacks may queue more destroys for this frame: run until none is due (bounded).
    for (int pass = 0; pass < 64; ++pass) {
        bool anyDue = false;
        for (const auto& q : s.destroyQueue)
            if (q.due <= now) {
                anyDue = true;
                break;
            }
        if (!anyDue) return;
        // Swapped out first, so destroys queued by callbacks go into the emptied queue and not
        // into the vector being walked. With now at 1000, an entry due at 900 is destroyed and one
        // due at 1500 goes back. Anything still due after 64 passes waits for the next call.
        s.destroyScratch.swap(s.destroyQueue);
        for (auto& q : s.destroyScratch) {
            if (q.due <= now)
                DestroyImmediate(q.obj.get());
            else
                s.destroyQueue.push_back(std::move(q));
        }
        s.destroyScratch.clear();
    }
}

void Lifecycle::DestroyImmediate(Object* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    std::shared_ptr<Object> keep = RefDetail::SharedFrom(obj);
    obj->DestroyNow();
    // Not so when a Transform was refused, or when a component is already inside DestroyNow, as in
    // a call from its own OnDestroy; there the outer call adds it, once.
    if (obj->IsDestroyed()) S().graveyard.push_back(std::move(keep));
}

void Lifecycle::CollectDestroyed() {
    State& s = S();
    if (s.holes > 0) {
        size_t w = 0;
        // Keeps the start order and rewrites the slots: entries A, 0, B become A, B, and B's slot
        // goes from 2 to 1.
        for (size_t r = 0; r < s.updatables.size(); ++r) {
            const uintptr_t e = s.updatables[r];
            if (e == 0) continue;
            EntryComponent(e)->m_UpdateSlot = static_cast<int32_t>(w);
            s.updatables[w++] = e;
        }
        s.updatables.resize(w);
        s.holes = 0;
    }
    // Releasing may run destructors that drop more objects; take the list out first.
    while (!s.graveyard.empty()) {
        std::vector<std::shared_ptr<Object>> dead;
        dead.swap(s.graveyard);
        // The whole batch clears its references while all of it is still in memory; only then does
        // clear drop the objects, so a cycle no longer holds its members.
        for (const auto& o : dead) o->ReleaseReferences();
        dead.clear();
    }
}

void Lifecycle::CallOnDestroy(Component* c) {
    RoutineScheduler::StopAll(c);
    if (c->m_Awakened) ENGINE_CALL(c, OnDestroy);
    // OnDestroy may have started a routine, as the component is not marked destroyed yet.
    RoutineScheduler::StopAll(c);
}

// ---- broadcasts ----

namespace {

// Component lists copied for one broadcast, one per nesting level (a handler may cause another), kept for their
// capacity: reordering children every frame allocates nothing. A deque, so a deeper level never moves the others.
struct ComponentScratch {
    std::deque<std::vector<std::shared_ptr<Component>>> levels;
    size_t depth = 0;
};

ComponentScratch& Scratch() {
    static auto* scratch = new ComponentScratch();
    return *scratch;
}

}  // namespace

template <class F>
void Lifecycle::ForEachComponentIn(SceneObject* o, F&& f) {
    ComponentScratch& scratch = Scratch();
    if (scratch.levels.size() <= scratch.depth) scratch.levels.emplace_back();
    // A handler that triggers another broadcast gets the next level, such as levels[1] while this
    // one walks levels[0].
    std::vector<std::shared_ptr<Component>>& comps = scratch.levels[scratch.depth++];
    struct Release {
        ComponentScratch& scratch;
        std::vector<std::shared_ptr<Component>>& list;
        ~Release() {
            list.clear();
            --scratch.depth;
        }
    } release{scratch, comps};
    comps.assign(o->m_Components.begin(), o->m_Components.end());
    for (const auto& c : comps)
        if (!c->IsDestroyed() && c->m_Awakened && c->m_Owner == o && o->m_Live) f(c.get());
}

void Lifecycle::BroadcastApplicationQuit() {
    for (const auto& root : CoreDetail::LoadedRoots()) {
        ObjectList all;
        root->ForEachInHierarchy([&](const SceneObject& o) {
            all.push_back(SharedOf(const_cast<SceneObject*>(&o)));
            return true;
        });
        for (const auto& o : all) ForEachComponentIn(o.get(), [](Component* c) { ENGINE_CALL(c, OnApplicationQuit); });
    }
}

void Lifecycle::BroadcastLowMemory() {
    for (const auto& root : CoreDetail::LoadedRoots()) {
        ObjectList all;
        root->ForEachInHierarchy([&](const SceneObject& o) {
            all.push_back(SharedOf(const_cast<SceneObject*>(&o)));
            return true;
        });
        for (const auto& o : all) ForEachComponentIn(o.get(), [](Component* c) { ENGINE_CALL(c, OnLowMemory); });
    }
}

void Lifecycle::NotifyParentChanged(SceneObject* o) {
    if (o == nullptr || !o->m_Live) return;
    ForEachComponentIn(o, [](Component* c) { ENGINE_CALL(c, OnTransformParentChanged); });
}

void Lifecycle::NotifyChildrenChanged(SceneObject* o) {
    if (o == nullptr || !o->m_Live) return;
    ForEachComponentIn(o, [](Component* c) { ENGINE_CALL(c, OnTransformChildrenChanged); });
}

// ---- counts and reset ----

int Lifecycle::UpdatableCount() noexcept {
    State& s = S();
    return static_cast<int>(s.updatables.size()) - s.holes;
}
int Lifecycle::PendingStartCount() noexcept { return S().pendingCount; }
int Lifecycle::QueuedDestroyCount() noexcept { return static_cast<int>(S().destroyQueue.size()); }

void Lifecycle::Reset() {
    State& s = S();
    // Components can outlive the reset; a slot left behind would later make RemoveFromLists clear
    // an entry of another component.
    for (uintptr_t e : s.updatables)
        if (e != 0) EntryComponent(e)->m_UpdateSlot = -1;
    for (auto& list : s.pending)
        for (Component* c : list)
            if (c) {
                c->m_StartList = -1;
                c->m_StartSlot = -1;
            }
    s.updatables.clear();
    s.pending[0].clear();
    s.pending[1].clear();
    s.holes = 0;
    s.pendingCount = 0;
    // The queue is dropped, not run: DestroyImmediate is not called for what was waiting.
    s.destroyQueue.clear();
    s.destroyScratch.clear();
    CollectDestroyed();
}

}  // namespace Engine
