#pragma once
// The input side of the event system: BaseInputModule and SimulatedInputModule, which turns queued simulated
// input (tests, the player's terminal) into events, in FramePhase::Input, in queue order, stamped with
// Time::UnscaledTime().
//
// Pointers: the mouse buttons are pointers -1 (left), -2 (right), -3 (middle) sharing one position; touches are
// 0 and up. Per event:
//   down   the pointer moves first (exit and enter as the target changes); the selection is dropped when the
//          press target's selectable differs; pointer down goes up the chain (when nobody handles it, the click
//          handler up the chain is the press target); clicks count on the same target within 0.3 s; then
//          initialise-potential-drag on the drag handler up the chain
//   move   exit and enter, then begin drag once the distance from the press position reaches the threshold (at
//          once with the threshold off), then drag; when the drag handler is not the press target, the press
//          target gets pointer up and loses its click at drag begin
//   up     (a move to the up position first) pointer up to the press target, then click when still eligible
//          (read after the up handlers) and the click handler under the pointer is the one found at press, else
//          drop when dragging; then end drag; a touch then exits
// Then submit, cancel, move directions and keys go to the selection, and update-selected every frame.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/events/EventData.h"

namespace Engine {

class EventSystem;

// A key or typed text for the focused input field.
struct KeyEvent {
    enum class Kind : int32_t { Text, Backspace, Delete, Left, Right, Home, End, Return };
    Kind kind = Kind::Text;
    std::u16string text;  // Kind::Text
    bool shift = false;   // selects while moving
};

class BaseInputModule : public UIBehaviour {
public:
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int32_t pointerId) const = 0;
    EventSystem* GetEventSystem() const;

protected:
    BaseInputModule() = default;
    BaseInputModule(const BaseInputModule&) = default;
    // Exit and enter along the two chains, up to their common ancestor.
    void HandlePointerExitAndEnter(PointerEventData& data, const Ref<SceneObject>& newEnter);
    static Ref<SceneObject> FindCommonRoot(const Ref<SceneObject>& a, const Ref<SceneObject>& b);
};

class SimulatedInputModule : public BaseInputModule {
public:
    static constexpr int32_t kMouseLeft = -1;
    static constexpr int32_t kMouseRight = -2;
    static constexpr int32_t kMouseMiddle = -3;
    static constexpr float kClickInterval = 0.3f;

    SimulatedInputModule() = default;
    SimulatedInputModule(const SimulatedInputModule&) : BaseInputModule() {}

    // ---- the queue (frames: how many input phases to wait; 0 is the next one) ----
    static void PointerDown(int32_t pointerId, Vector2 position, int frames = 0);
    static void PointerMove(int32_t pointerId, Vector2 position, int frames = 0);
    static void PointerUp(int32_t pointerId, Vector2 position, int frames = 0);
    static void Wheel(Vector2 position, float deltaY, int frames = 0);
    static void Submit(int frames = 0);
    static void Cancel(int frames = 0);
    static void Move(MoveDirection direction, int frames = 0);
    static void TypeText(const std::string& utf8, int frames = 0);
    static void Key(KeyEvent::Kind kind, bool shift = false, int frames = 0);
    // Down and up at one point in one frame.
    static void Tap(Vector2 position, int32_t pointerId = kMouseLeft);
    // Down at `from`, `frames` moves towards `to` (one per frame), up at `to` in the frame after.
    static void Drag(Vector2 from, Vector2 to, int frames, int32_t pointerId = kMouseLeft);
    static bool HasPendingInput() noexcept;
    static void ClearQueue();

    // Keys for the focused field, this frame (an input field takes them when it updates as the selection).
    static std::vector<KeyEvent>& PendingKeys();

    void Process() override;
    bool IsPointerOverGameObject(int32_t pointerId) const override;
    // The pointer's state, or null when it never moved.
    PointerEventData* GetPointerData(int32_t pointerId);

    // Adds the input-phase handler to the player (idempotent).
    static void EnsureInstalled();

    struct Entry;  // one queued input

private:
    static void Enqueue(Entry entry, int frames);
    PointerEventData& Pointer(int32_t pointerId);
    void ProcessMove(PointerEventData& data, Vector2 position);
    void ProcessDrag(PointerEventData& data);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, bool touch);
    void DeselectIfSelectionChanged(const Ref<SceneObject>& currentOverGo, BaseEventData& data);
    RaycastResult FirstRaycast(PointerEventData& data);

    std::map<int32_t, std::unique_ptr<PointerEventData>> m_Pointers;
    std::vector<RaycastResult> m_RaycastCache;
};

}  // namespace Engine
