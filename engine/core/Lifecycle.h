#pragma once
// Lifecycle: the per-frame component lists and the callbacks that keep them.
//
// The player calls the phases in its frame order (RunStart, RunUpdate, RunLateUpdate, RunDeferredDestroys,
// CollectDestroyed). The lists are reusable vectors: components added during a phase are seen from the
// next frame on, removed ones leave a hole that is compacted at the end of the frame, so a frame in steady
// state allocates nothing. The other functions are the engine's own (scene objects and components call them).
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace Engine {

class Object;
class Component;
class SceneObject;

class Lifecycle {
public:
    // ---- frame phases ----
    static void RunStart();
    static void RunUpdate();
    static void RunLateUpdate();
    // Destroy() requests that are due; destroys queued meanwhile for this frame run too.
    static void RunDeferredDestroys();
    // Releases what was destroyed during the frame (memory goes with the last Ref) and compacts the lists.
    static void CollectDestroyed();

    // OnApplicationQuit / OnLowMemory to every awake component on an active object of a loaded scene.
    static void BroadcastApplicationQuit();
    static void BroadcastLowMemory();

    static int UpdatableCount() noexcept;    // components that have started and are still alive
    static int PendingStartCount() noexcept;
    static int QueuedDestroyCount() noexcept;

    // Drops the lists and the queues (scenes are reset by SceneRegistry::Reset).
    static void Reset();

    // ---- engine internals ----
    static void QueueDestroy(Object* obj, float delaySeconds);
    static void DestroyImmediate(Object* obj);
    // Recomputes active-in-hierarchy and liveness below root and runs the callbacks that follow.
    static void Refresh(SceneObject* root);
    // A component attached to a live object: Awake, then OnEnable when enabled.
    static void WakeComponent(Component* c);
    static void EnableChanged(Component* c);
    static void RemoveFromLists(Component* c) noexcept;
    static void Report(std::exception_ptr e, const Component* context) noexcept;
    static void CallOnDestroy(Component* c);
    static void NotifyParentChanged(SceneObject* o);
    static void NotifyChildrenChanged(SceneObject* o);

    // Every change of a component's running flag goes through here, so that its list entry follows.
    static void SetRunning(Component* c, bool running) noexcept;
    static void EnableRunning(Component* c);
    static void DisableRunning(Component* c);
    static void WakeObject(SceneObject* o);
    static void SleepObject(SceneObject* o);
    static void Collect(SceneObject* o, bool parentActive, bool loaded, void* woke, void* slept);
    template <class F>
    static void ForEachComponentIn(SceneObject* o, F&& f);
};

}  // namespace Engine
