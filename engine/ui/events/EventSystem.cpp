/*
 * Keeps the list of enabled event systems, whose last entry is the current one, and runs selection
 * and raycasting for each. A selection change goes through one guarded function that tells the old
 * object, stores the new one and then tells that. A raycast gathers hits from the active
 * raycasters and sorts them into one order, topmost first. The input module is looked up on the
 * system's own object each time it is asked for.
 */
#include "engine/ui/events/EventSystem.h"

#include <algorithm>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/events/SimulatedInputModule.h"

namespace Engine {
namespace {

// Allocated once and never freed, so the list still exists if a system is disabled while static
// objects are being destroyed.
std::vector<EventSystem*>& Systems() {
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}
void ResetSystems() { Systems().clear(); }
ENGINE_PROCESS_RESET_HOOK(&ResetSystems);

}  // namespace

Ref<SceneObject> BaseEventData::SelectedObject() const {
    return m_EventSystem ? m_EventSystem->currentSelectedGameObject() : Ref<SceneObject>();
}
void BaseEventData::SetSelectedObject(const Ref<SceneObject>& o) {
    if (m_EventSystem) m_EventSystem->SetSelectedGameObject(o, *this);
}

// Copies the settings but neither the current selection nor the guard, so a clone starts with
// nothing selected.
EventSystem::EventSystem(const EventSystem& other)
    : UIBehaviour(other),
      m_FirstSelected(other.m_FirstSelected),
      m_SendNavigationEvents(other.m_SendNavigationEvents),
      m_DragThreshold(other.m_DragThreshold) {}

EventSystem* EventSystem::current() noexcept {
    auto& list = Systems();
    return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
    auto& list = Systems();
    // Removing first keeps each system in the list once and moves a re-enabled one to the end,
    // which makes it current.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    SimulatedInputModule::EnsureInstalled();
}

void EventSystem::OnDisable() {
    auto& list = Systems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void EventSystem::Start() {
    // A selection made before Start is kept; the first selected object is only a fallback.
    if (m_FirstSelected && !m_CurrentSelected) SetSelectedGameObject(m_FirstSelected);
}

// After copying, the references still name the original's objects; remapping points them at the
// cloned ones.
void EventSystem::RemapReferences(const CloneContext& context) {
    UIBehaviour::RemapReferences(context);
    m_FirstSelected = context.Remap(m_FirstSelected);
    m_CurrentSelected = context.Remap(m_CurrentSelected);
}

void EventSystem::SetSelectedGameObject(const Ref<SceneObject>& selected, BaseEventData& pointer) {
    // Checked before anything else, so a handler that reselects even the same object gets the
    // error.
    if (m_SelectionGuard) {
        Log::Error("Attempting to select " + (selected ? selected->Name() : std::string("nothing")) +
                       " while already selecting an object.",
                   this);
        return;
    }
    m_SelectionGuard = true;
    // Reselecting the current object sends no events. The second comparison makes a difference in
    // whether the references test true count as a change, even if the pointers match.
    if (selected.Get() == m_CurrentSelected.Get() && static_cast<bool>(selected) == static_cast<bool>(m_CurrentSelected)) {
        m_SelectionGuard = false;
        return;
    }
    ExecuteEvents::Execute(m_CurrentSelected, pointer, &IDeselectHandler::OnDeselect);
    // Stored between the two calls: a deselect handler still reads the old object as selected, a
    // select handler already reads the new one.
    m_CurrentSelected = selected;
    ExecuteEvents::Execute(m_CurrentSelected, pointer, &ISelectHandler::OnSelect);
    m_SelectionGuard = false;
}

void EventSystem::SetSelectedGameObject(const Ref<SceneObject>& selected) {
    BaseEventData data(this);
    SetSelectedGameObject(selected, data);
}

// True when a belongs before b. Higher priorities, layers, orders and depths come first, but
// smaller distances and indices do.
bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module && a.module != nullptr && b.module != nullptr) {
        if (a.module->SortOrderPriority() != b.module->SortOrderPriority())
            return a.module->SortOrderPriority() > b.module->SortOrderPriority();
        if (a.module->RenderOrderPriority() != b.module->RenderOrderPriority())
            return a.module->RenderOrderPriority() > b.module->RenderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths are compared only between hits of one module; with 2 and 5 from the same raycaster, 5
    // comes first.
    if (a.depth != b.depth && a.module == b.module) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    // The loop runs over a local vector, so a raycaster list that changes during a Raycast does
    // not disturb it.
    const std::vector<BaseRaycaster*> raycasters = BaseRaycaster::All();
    for (BaseRaycaster* r : raycasters) {
        if (r->IsDestroyed() || !r->IsActive()) continue;
        r->Raycast(eventData, results);
    }
    // Stable, so hits that tie on every key stay in the order the raycasters reported them.
    std::stable_sort(results.begin(), results.end(), &RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
    const BaseInputModule* m = currentInputModule();
    return m != nullptr && m->IsPointerOverGameObject(pointerId);
}

BaseInputModule* EventSystem::currentInputModule() const {
    auto m = GetComponent<BaseInputModule>();
    // A disabled module counts as none, which also makes IsPointerOverGameObject answer false.
    return m && m->IsActiveAndEnabled() ? m.Get() : nullptr;
}

void EventSystem::VisitFields(FieldVisitor& v) {
    v.Field("m_FirstSelected", m_FirstSelected);
    // This key has a lower-case s, unlike the member, so the two must not be aligned without care
    // for stored data. The current selection is not visited at all.
    v.Field("m_sendNavigationEvents", m_SendNavigationEvents);
    v.Field("m_DragThreshold", m_DragThreshold);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::EventSystem, "Engine.EventSystems.EventSystem", "Engine.UI").Base<Engine::UIBehaviour>();
