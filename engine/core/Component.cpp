/*
 * Ties a component to its scene object and to Lifecycle, which runs its callbacks. Name, transform
 * and owner lookups go through m_Owner; a detached component answers with its own name or an empty
 * reference. Enabling hands the change to Lifecycle, and coroutines go to RoutineScheduler with
 * this component as host. DestroyNow goes through disable, destroy callback, mark and removal in
 * that order; ReleaseReferences comes later and clears the references.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"

namespace Engine {

Component::Component() = default;

// A copy is unattached and has run no callback; only the enabled flag (and the derived fields) carry over.
Component::Component(const Component& other) : Object(other), m_Enabled(other.m_Enabled), m_FrameCallbacks(other.m_FrameCallbacks) {}

Component::~Component() {
    // Normally already off the lists (destroyed); a component dropped without destruction must not linger.
    if (m_UpdateSlot >= 0 || m_StartList >= 0) Lifecycle::RemoveFromLists(this);
    if (m_Routines && !m_Routines->empty()) RoutineScheduler::StopAll(this);
}

const std::string& Component::Name() const noexcept { return m_Owner ? m_Owner->Name() : Object::Name(); }

void Component::SetName(std::string name) {
    if (m_Owner)
        m_Owner->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

Ref<SceneObject> Component::GetSceneObject() const { return m_Owner ? Ref<SceneObject>(m_Owner) : Ref<SceneObject>(); }

Ref<Transform> Component::GetTransform() const { return m_Owner ? m_Owner->GetTransform() : Ref<Transform>(); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    Lifecycle::EnableChanged(this);
}

RoutineHandle Component::StartCoroutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (handle && handle.Host() == this) RoutineScheduler::Stop(handle);
}

void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

void Component::RemapReferences(const CloneContext&) {}

void Component::DestroyNow() {
    if (m_Destroying || IsDestroyed()) return;
    SceneObject* owner = m_Owner;
    // Only the owner's own Transform is refused, and only while the owner lives; once the owner is
    // being destroyed, its Transform may go with it.
    if (owner != nullptr && !owner->m_Destroying && dynamic_cast<Transform*>(this) != nullptr &&
        owner->TransformPtr() == this) {
        Log::Error("The Transform of '" + owner->Name() +
                       "' cannot be destroyed on its own; destroy the scene object instead.",
                   this);
        return;
    }
    // Blocks re-entry: a destroy from inside OnDisable or OnDestroy returns at the top, and
    // EnableChanged ignores a component in this state.
    m_Destroying = true;
    if (m_Running) {
        // Cleared before the callback, so OnDisable already sees IsActiveAndEnabled() as false.
        Lifecycle::SetRunning(this, false);
        try {
            OnDisable();
        } catch (...) {
            Lifecycle::Report(std::current_exception(), this);
        }
    }
    Lifecycle::CallOnDestroy(this);
    MarkDestroyed();
    // If a callback put the object to sleep and woke it again, WakeObject has set the component
    // running; clear that before it leaves the lists.
    Lifecycle::SetRunning(this, false);
    Lifecycle::RemoveFromLists(this);
    if (owner != nullptr && !owner->m_Destroying) {
        auto& list = owner->m_Components;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
        // Keep the component alive until the end of this function: the owner's list may hold the last owner.
        std::shared_ptr<Component> keep;
        if (it != list.end()) {
            keep = *it;
            list.erase(it);
        }
        Object::SetName(owner->Name());  // stays readable without its object
        m_Owner = nullptr;
    }
}

void Component::ReleaseReferences() {
    try {
        // An exception from an override is logged and the base release below still runs.
        RemapReferences(CloneContext::Release());
    } catch (...) {
        Lifecycle::Report(std::current_exception(), this);
    }
    Object::ReleaseReferences();
}

void Component::MarkDontDestroyOnLoad() {
    if (m_Owner == nullptr) {
        Object::MarkDontDestroyOnLoad();
        return;
    }
    Object::DontDestroyOnLoad(GetSceneObject());
}

}  // namespace Engine
