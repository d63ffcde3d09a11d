/*
 * Carries the state of one event from the input side through the handlers, which get it by
 * reference and can change what later steps see. Raycasts fill RaycastResult entries, and the
 * pointer data keeps the hits along with the press, drag and hover targets between events.
 * Selection is not stored here: the base class passes it on to the event system it was made with.
 */
#pragma once
// Event data: what handlers of the event system receive.
//
// Sections: MoveDirection, RaycastResult, BaseEventData, PointerEventData, AxisEventData.
// Objects are held as engine references: one destroyed by a handler tests false and later events skip it.
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/SceneObject.h"

namespace Engine {

class BaseRaycaster;
class BaseInputModule;
class EventSystem;
class Camera;

enum class MoveDirection : int32_t { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

// One hit of a raycast.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    // Besides naming the source of the hit, this decides the sorting: priorities are compared
    // between different modules, depth only within the same one.
    BaseRaycaster* module = nullptr;
    float distance = 0;
    // The last tie-breaker when hits are sorted; the smaller index comes first.
    float index = 0;
    int32_t depth = 0;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition{};
    Vector3 worldNormal{};
    Vector2 screenPosition{};
    int32_t displayIndex = 0;

    bool IsValid() const { return static_cast<bool>(gameObject) && module != nullptr; }
    void Clear() { *this = RaycastResult(); }
};

// The event system pointer may be null: SelectedObject then gives an empty reference and
// SetSelectedObject does nothing.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : m_EventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;

    // Clears only the used flag, so one data object can serve several events and keep the rest of
    // its state.
    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool Used() const noexcept { return m_Used; }
    EventSystem* GetEventSystem() const noexcept { return m_EventSystem; }
    BaseInputModule* currentInputModule = nullptr;
    // The event system's selection.
    Ref<SceneObject> SelectedObject() const;
    void SetSelectedObject(const Ref<SceneObject>& o);

private:
    EventSystem* m_EventSystem;
    bool m_Used = false;
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState : int32_t { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    int32_t pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    Ref<SceneObject> pointerClick;
    Ref<SceneObject> lastPress;
    std::vector<Ref<SceneObject>> hovered;
    bool eligibleForClick = false;
    int32_t clickCount = 0;
    float clickTime = 0;
    Vector2 scrollDelta{};
    bool useDragThreshold = true;
    bool dragging = false;

    // The object that received the press; setting another keeps the previous one as lastPress.
    const Ref<SceneObject>& pointerPress() const noexcept { return m_PointerPress; }
    // Setting the same object again returns early, or lastPress would be overwritten with the
    // current press. After A is pressed and then cleared, lastPress is A, and a second clear
    // leaves it so; pressing B next moves the empty press into lastPress.
    void SetPointerPress(const Ref<SceneObject>& o) {
        if (m_PointerPress.Get() == o.Get()) return;
        lastPress = m_PointerPress;
        m_PointerPress = o;
    }
    // No cameras: always none.
    const Camera* enterEventCamera() const noexcept { return nullptr; }
    const Camera* pressEventCamera() const noexcept { return nullptr; }

    // The squared length is enough to tell zero from non-zero and needs no square root.
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0.0f; }

private:
    Ref<SceneObject> m_PointerPress;
};

class AxisEventData : public BaseEventData {
public:
    explicit AxisEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}
    Vector2 moveVector{};
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace Engine
