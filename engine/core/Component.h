#pragma once
// Component: behaviour attached to a scene object, with the engine's callbacks.
//
// Callbacks (override what you need; the engine calls them, exceptions are logged with the component as
// context and the rest goes on):
//   Awake         once, when the component first finds itself on an active object of a loaded scene
//                 (at AddComponent, scene load, activation or Instantiate), also when it is disabled
//   OnEnable      each time it becomes enabled on an active object (right after Awake the first time)
//   Start         once, before its first Update, in the next Start phase (a component added during a frame
//                 starts in the next frame); only while enabled
//   Update, LateUpdate   every frame while enabled on an active object
//   OnDisable     when disabled, deactivated or destroyed while enabled
//   OnDestroy     when destroyed, if Awake ran
//   OnApplicationQuit, OnLowMemory   broadcast to components that are awake on active objects
//   OnTransformParentChanged, OnTransformChildrenChanged   hierarchy notifications for layout code
//
// Components are made by SceneObject::AddComponent. A copy-constructible component is cloned by
// Instantiate through its copy constructor followed by RemapReferences, which must pass every Ref field
// that may point into the cloned hierarchy through the context (see engine/core/Clone.h).
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class CloneContext;

class Component : public Object {
public:
    ~Component() override;

    // A component is named after its scene object.
    const std::string& Name() const noexcept override;
    void SetName(std::string name) override;

    Ref<SceneObject> GetSceneObject() const;
    SceneObject* SceneObjectPtr() const noexcept { return m_Owner; }
    Ref<Transform> GetTransform() const;

    bool Enabled() const noexcept { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object of a loaded scene, and awake.
    bool IsActiveAndEnabled() const noexcept { return m_Running; }

    // Shortcuts to the scene object's component queries (empty results when detached).
    template <class T> Ref<T> GetComponent() const;
    template <class T> std::vector<Ref<T>> GetComponents() const;
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> Ref<T> GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;

    // Starts a routine on this component; the first step runs before this returns. Refused (logged, empty
    // handle) when the scene object is inactive or the component destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    // Keeps the callable (a lambda with captures) alive for as long as the routine runs.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<Routine, F&>>>
    RoutineHandle StartCoroutine(F&& makeRoutine);
    // Only routines running on this component are stopped.
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // After Instantiate copied this component: point references into the clone (see CloneContext).
    virtual void RemapReferences(const CloneContext& context);

protected:
    Component();
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnLowMemory() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    // Components without frame callbacks (transforms) stay off the per-frame lists.
    void SetReceivesFrameCallbacks(bool on) noexcept { m_FrameCallbacks = on; }

    void DestroyNow() override;
    void MarkDontDestroyOnLoad() override;
    void ReleaseReferences() override;

private:
    friend class Lifecycle;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class RoutineState;
    friend class Instantiator;

    SceneObject* m_Owner = nullptr;  // valid while attached; cleared on removal and when the owner dies
    bool m_Enabled = true;
    bool m_Awakened = false;
    bool m_Started = false;
    bool m_Running = false;          // enabled and its object live: receives frame callbacks
    bool m_FrameCallbacks = true;
    bool m_Destroying = false;
    int8_t m_StartList = -1;         // which pending-start list holds it
    int32_t m_StartSlot = -1;
    int32_t m_UpdateSlot = -1;
    // Made with the first routine: most components never start one, and a frame walks many components.
    std::unique_ptr<std::vector<std::shared_ptr<RoutineState>>> m_Routines;
};

template <class F, class>
RoutineHandle Component::StartCoroutine(F&& makeRoutine) {
    using Fn = std::decay_t<F>;
    std::shared_ptr<RoutineState> state;
    Fn* fn = ::new (RoutineScheduler::Prepare(state, sizeof(Fn), alignof(Fn))) Fn(std::forward<F>(makeRoutine));
    RoutineScheduler::Arm(state, [](void* p) noexcept { static_cast<Fn*>(p)->~Fn(); });
    Routine r = (*fn)();
    return RoutineScheduler::Start(this, std::move(r), std::move(state));
}

}  // namespace Engine

#include "engine/core/SceneObject.h"
