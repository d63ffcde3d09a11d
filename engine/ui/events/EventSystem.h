#pragma once
// EventSystem: the current selection, raycasts over every raycaster, and the input module that feeds events.
// The last enabled event system is the current one. Selecting sends deselect to the old selection and select to
// the new one; a selection made from inside a select or deselect handler is refused with an error.
#include <cstdint>
#include <vector>

#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/events/EventData.h"

namespace Engine {

class BaseInputModule;
class FieldVisitor;

class EventSystem : public UIBehaviour {
public:
    EventSystem() = default;
    EventSystem(const EventSystem& other);

    static EventSystem* current() noexcept;

    const Ref<SceneObject>& currentSelectedGameObject() const noexcept { return m_CurrentSelected; }
    const Ref<SceneObject>& firstSelectedGameObject() const noexcept { return m_FirstSelected; }
    void SetFirstSelectedGameObject(const Ref<SceneObject>& o) { m_FirstSelected = o; }
    bool alreadySelecting() const noexcept { return m_SelectionGuard; }
    void SetSelectedGameObject(const Ref<SceneObject>& selected, BaseEventData& pointer);
    void SetSelectedGameObject(const Ref<SceneObject>& selected);

    int32_t pixelDragThreshold() const noexcept { return m_DragThreshold; }
    void SetPixelDragThreshold(int32_t px) { m_DragThreshold = px < 0 ? 0 : px; }
    bool sendNavigationEvents() const noexcept { return m_SendNavigationEvents; }
    void SetSendNavigationEvents(bool on) { m_SendNavigationEvents = on; }

    // Every raycaster's hits, sorted: raycaster priority, then sorting order, then depth (topmost first), then
    // distance and index.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);
    // Whether the pointer's last raycast hit something.
    bool IsPointerOverGameObject(int32_t pointerId = -1) const;

    BaseInputModule* currentInputModule() const;

    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void RemapReferences(const CloneContext& context) override;

private:
    Ref<SceneObject> m_FirstSelected;
    Ref<SceneObject> m_CurrentSelected;
    bool m_SelectionGuard = false;
    bool m_SendNavigationEvents = true;
    int32_t m_DragThreshold = 10;
};

}  // namespace Engine
