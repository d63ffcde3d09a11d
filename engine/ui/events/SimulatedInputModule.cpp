/*
 * Plays queued pointer, wheel, key and navigation input into the event system, one input phase at
 * a time. The public calls only add entries to a process-wide queue, each stamped with the phase
 * in which it falls due. OnInputPhase, installed by the first entry, lets the current input module
 * process the due entries and then advances the phase counter. Every pointer entry first goes
 * through ProcessMove, which updates position, raycast, hover and drag; press, release and scroll
 * handling then rely on that fresh raycast. State that must outlast an entry, such as the pressed
 * object or the click count, lives in the per-pointer event data.
 */
#include "engine/ui/events/SimulatedInputModule.h"

#include <algorithm>

#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Utf16.h"
#include "engine/core/Time.h"
#include "engine/player/Player.h"
#include "engine/reflect/Registration.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/ExecuteEvents.h"

namespace Engine {

// One queued input. Only the fields its kind uses are filled in; the others keep their defaults.
struct SimulatedInputModule::Entry {
    enum class Kind { Down, Move, Up, Wheel, Submit, Cancel, Navigate, Key } kind = Kind::Move;
    int32_t pointerId = kMouseLeft;
    Vector2 position{};
    float delta = 0;
    MoveDirection direction = MoveDirection::None;
    KeyEvent key;
    int64_t due = 0;
};

namespace {

struct Queue {
    std::deque<SimulatedInputModule::Entry> entries;
    std::vector<KeyEvent> keys;
    int64_t phase = 0;  // input phases run so far
};

Queue& Q() {
    static auto* q = new Queue();
    return *q;
}
void ResetQueue() { Q() = Queue(); }
ENGINE_PROCESS_RESET_HOOK(&ResetQueue);

void OnInputPhase() {
    Queue& q = Q();
    if (EventSystem* es = EventSystem::current()) {
        if (BaseInputModule* m = es->currentInputModule()) {
            // Catching here lets the phase counter advance below even when processing throws.
            try {
                m->Process();
            } catch (...) {
                Log::Exception(std::current_exception(), m);
            }
        }
    }
    // Advances without an event system or module too. Entries then stay queued, and a module that
    // appears later finds them overdue and handles them in its first phase.
    ++q.phase;
}

Vector2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, 1};
        case MoveDirection::Down: return {0, -1};
        default: return {0, 0};
    }
}

}  // namespace

// ---- BaseInputModule ----

EventSystem* BaseInputModule::GetEventSystem() const {
    auto es = GetComponent<EventSystem>();
    return es ? es.Get() : EventSystem::current();
}

Ref<SceneObject> BaseInputModule::FindCommonRoot(const Ref<SceneObject>& a, const Ref<SceneObject>& b) {
    if (!a || !b) return {};
    // For each ancestor of a, nearest first, all ancestors of b are searched, so the first match
    // is the nearest common one. It can be a or b itself when one contains the other.
    for (SceneObject* x = a.Get(); x != nullptr; x = x->ParentPtr())
        for (SceneObject* y = b.Get(); y != nullptr; y = y->ParentPtr())
            if (x == y) return Ref<SceneObject>(std::static_pointer_cast<SceneObject>(x->shared_from_this()));
    return {};
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, const Ref<SceneObject>& newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // Iterates over a copy, because an exit handler may cause changes to data.hovered.
        const std::vector<Ref<SceneObject>> hovered = data.hovered;
        for (const auto& h : hovered) ExecuteEvents::Execute(h, data, &IPointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = {};
            return;
        }
    }
    if (data.pointerEnter && data.pointerEnter.Get() == newEnter.Get()) return;
    // Only the branches below the common root change. Going from button A to button B in one panel
    // sends exit to A and enter to B, and nothing to the panel. Going from a child to its parent
    // sends just the child's exit, as the parent is the common root and was already entered.
    // Without a common root both walks run to the top.
    const Ref<SceneObject> commonRoot = FindCommonRoot(data.pointerEnter, newEnter);
    if (data.pointerEnter) {
        for (SceneObject* t = data.pointerEnter.Get(); t != nullptr && t != commonRoot.Get(); t = t->ParentPtr()) {
            if (t->IsDestroyed()) break;
            ExecuteEvents::Execute(t, data, &IPointerExitHandler::OnPointerExit);
            std::erase_if(data.hovered, [t](const Ref<SceneObject>& h) { return h.Get() == t; });
        }
    }
    data.pointerEnter = newEnter;
    for (SceneObject* t = newEnter.Get(); t != nullptr && t != commonRoot.Get(); t = t->ParentPtr()) {
        if (t->IsDestroyed()) break;
        ExecuteEvents::Execute(t, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.push_back(Ref<SceneObject>(std::static_pointer_cast<SceneObject>(t->shared_from_this())));
    }
}

// ---- the queue ----

void SimulatedInputModule::Enqueue(Entry entry, int frames) {
    EnsureInstalled();
    // Queued at phase 7 with frames = 2, an entry falls due in phase 9. Negative delays count as
    // 0, which means the next input phase, or the one after the current when called from an event
    // handler.
    entry.due = Q().phase + std::max(0, frames);
    Q().entries.push_back(std::move(entry));
}

namespace {

SimulatedInputModule::Entry PointerEntry(SimulatedInputModule::Entry::Kind kind, int32_t id, Vector2 p) {
    SimulatedInputModule::Entry e;
    e.kind = kind;
    e.pointerId = id;
    e.position = p;
    return e;
}

}  // namespace

void SimulatedInputModule::PointerDown(int32_t id, Vector2 p, int frames) {
    Enqueue(PointerEntry(Entry::Kind::Down, id, p), frames);
}
void SimulatedInputModule::PointerMove(int32_t id, Vector2 p, int frames) {
    Enqueue(PointerEntry(Entry::Kind::Move, id, p), frames);
}
void SimulatedInputModule::PointerUp(int32_t id, Vector2 p, int frames) {
    Enqueue(PointerEntry(Entry::Kind::Up, id, p), frames);
}
void SimulatedInputModule::Wheel(Vector2 p, float dy, int frames) {
    Entry e;
    e.kind = Entry::Kind::Wheel;
    e.position = p;
    e.delta = dy;
    Enqueue(e, frames);
}
void SimulatedInputModule::Submit(int frames) {
    Entry e;
    e.kind = Entry::Kind::Submit;
    Enqueue(e, frames);
}
void SimulatedInputModule::Cancel(int frames) {
    Entry e;
    e.kind = Entry::Kind::Cancel;
    Enqueue(e, frames);
}
void SimulatedInputModule::Move(MoveDirection d, int frames) {
    Entry e;
    e.kind = Entry::Kind::Navigate;
    e.direction = d;
    Enqueue(e, frames);
}
void SimulatedInputModule::TypeText(const std::string& utf8, int frames) {
    Entry e;
    e.kind = Entry::Kind::Key;
    e.key.kind = KeyEvent::Kind::Text;
    // The whole text travels as a single key event, converted to UTF-16.
    e.key.text = Utf16::FromUtf8(utf8);
    Enqueue(e, frames);
}
void SimulatedInputModule::Key(KeyEvent::Kind kind, bool shift, int frames) {
    Entry e;
    e.kind = Entry::Kind::Key;
    e.key.kind = kind;
    e.key.shift = shift;
    Enqueue(e, frames);
}
void SimulatedInputModule::Tap(Vector2 p, int32_t id) {
    PointerDown(id, p);
    PointerUp(id, p);
}
void SimulatedInputModule::Drag(Vector2 from, Vector2 to, int frames, int32_t id) {
    // At least one step, which also avoids dividing by zero. From (0, 0) to (30, 0) in 3 frames:
    // down at once, moves to x = 10, 20 and 30 in frames 1 to 3, up in frame 4.
    frames = std::max(1, frames);
    PointerDown(id, from);
    for (int i = 1; i <= frames; ++i)
        PointerMove(id, Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(frames)), i);
    PointerUp(id, to, frames + 1);
}
bool SimulatedInputModule::HasPendingInput() noexcept { return !Q().entries.empty(); }
void SimulatedInputModule::ClearQueue() {
    // The phase counter is kept; entries queued afterwards are stamped relative to it.
    Q().entries.clear();
    Q().keys.clear();
}
std::vector<KeyEvent>& SimulatedInputModule::PendingKeys() { return Q().keys; }

void SimulatedInputModule::EnsureInstalled() {
    const Delegate<void()> handler(&OnInputPhase);
    // Runs for every entry queued. A second registration would process input twice per frame and
    // advance the phase by two.
    if (!Player::HasPhaseHandler(FramePhase::Input, handler)) Player::AddPhaseHandler(FramePhase::Input, handler);
}

// ---- processing ----

PointerEventData& SimulatedInputModule::Pointer(int32_t id) {
    // Created on first use and kept, since hover, last press and click count must survive between
    // entries. The data sits behind a pointer, so references to it stay valid when a handler adds
    // another pointer to the map.
    auto& slot = m_Pointers[id];
    if (!slot) {
        slot = std::make_unique<PointerEventData>(GetEventSystem());
        slot->pointerId = id;
        slot->button = id == kMouseRight ? PointerEventData::InputButton::Right
                       : id == kMouseMiddle ? PointerEventData::InputButton::Middle
                                            : PointerEventData::InputButton::Left;
    }
    return *slot;
}

PointerEventData* SimulatedInputModule::GetPointerData(int32_t id) {
    auto it = m_Pointers.find(id);
    return it == m_Pointers.end() ? nullptr : it->second.get();
}

bool SimulatedInputModule::IsPointerOverGameObject(int32_t id) const {
    auto it = m_Pointers.find(id);
    return it != m_Pointers.end() && static_cast<bool>(it->second->pointerEnter);
}

RaycastResult SimulatedInputModule::FirstRaycast(PointerEventData& data) {
    EventSystem* es = GetEventSystem();
    if (es == nullptr) return {};
    es->RaycastAll(data, m_RaycastCache);
    for (const RaycastResult& r : m_RaycastCache)
        if (r.gameObject) return r;
    return {};
}

void SimulatedInputModule::ProcessMove(PointerEventData& data, Vector2 position) {
    data.Reset();
    // Needs the old position, so it comes before the assignment; the raycast after it needs the
    // new one.
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstRaycast(data);
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject);
    ProcessDrag(data);
}

void SimulatedInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    EventSystem* es = GetEventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
    // Distance is measured from the press, so small steps add up. With a threshold of 10, an
    // offset of (6, 8) gives 36 + 64 = 100, which reaches 10 * 10 and starts the drag.
    if (!data.dragging &&
        (!data.useDragThreshold || (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold)) {
        ExecuteEvents::Execute(data.pointerDrag, data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    // Checked again because the begin handler may have cleared the drag.
    if (!data.dragging || !data.pointerDrag) return;
    // A press on another object, such as a button inside a scroll view, ends here with an up and
    // no click. An object that is both pressed and dragged stays pressed and can still be clicked
    // on release.
    if (data.pointerPress() && data.pointerPress().Get() != data.pointerDrag.Get()) {
        ExecuteEvents::Execute(data.pointerPress(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.SetPointerPress({});
        data.rawPointerPress = {};
    }
    ExecuteEvents::Execute(data.pointerDrag, data, &IDragHandler::OnDrag);
}

void SimulatedInputModule::DeselectIfSelectionChanged(const Ref<SceneObject>& currentOverGo, BaseEventData& data) {
    EventSystem* es = GetEventSystem();
    if (es == nullptr) return;
    // Pressing inside the selected object keeps the selection; pressing anything else, or empty
    // space, clears it. Nothing new is selected here. The call comes before the pointer-down
    // event, so a handler that selects itself there is not undone.
    const Ref<SceneObject> selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler.Get() != es->currentSelectedGameObject().Get() || !selectHandler)
        if (es->currentSelectedGameObject()) es->SetSelectedGameObject({}, data);
}

void SimulatedInputModule::ProcessPress(PointerEventData& data) {
    const Ref<SceneObject> currentOverGo = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.delta = {0, 0};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(currentOverGo, data);

    Ref<SceneObject> newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IPointerDownHandler::OnPointerDown);
    const Ref<SceneObject> newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // With no down handler in the chain, the click handler counts as the pressed object, so it
    // still gets the up event and takes part in click counting.
    if (!newPressed) newPressed = newClick;
    const float time = Time::UnscaledTime();
    // Time is taken from press to press. Quick presses on the same object count 1, 2, 3; a pause
    // of kClickInterval or longer, or another object, starts again at 1.
    if (newPressed && newPressed.Get() == data.lastPress.Get() && data.lastPress) {
        const float diff = time - data.clickTime;
        data.clickCount = diff < kClickInterval ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    data.SetPointerPress(newPressed);
    data.rawPointerPress = currentOverGo;
    // Kept apart from the press, because the nearest down handler may sit below the nearest click
    // handler.
    data.pointerClick = newClick;
    data.clickTime = time;
    // The drag target is fixed at the press and stays the same wherever the pointer goes. It is
    // told at once, before any movement, and may clear useDragThreshold to make the drag start
    // with the first move.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (data.pointerDrag)
        ExecuteEvents::Execute(data.pointerDrag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void SimulatedInputModule::ProcessRelease(PointerEventData& data, bool touch) {
    const Ref<SceneObject> currentOverGo = data.pointerCurrentRaycast.gameObject;
    ExecuteEvents::Execute(data.pointerPress(), data, &IPointerUpHandler::OnPointerUp);
    const Ref<SceneObject> clickUnderPointer = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // A click needs the same click handler under the pointer at press and release; sliding off a
    // button cancels it. A drop is sent only when no click was.
    if (data.pointerClick && data.pointerClick.Get() == clickUnderPointer.Get() && data.eligibleForClick) {
        ExecuteEvents::Execute(data.pointerClick, data, &IPointerClickHandler::OnPointerClick);
    } else if (data.dragging && data.pointerDrag) {
        ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    // The press is kept as lastPress, for counting clicks.
    data.SetPointerPress({});
    data.rawPointerPress = {};
    data.pointerClick = {};
    // Comes after the drop, so drop handlers can still read pointerDrag. The end handler sees
    // dragging still set, but no press.
    if (data.dragging && data.pointerDrag) ExecuteEvents::Execute(data.pointerDrag, data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = {};
    // A lifted finger hovers over nothing, so everything it entered gets an exit. Mouse pointers
    // keep their hover.
    if (touch) HandlePointerExitAndEnter(data, {});
}

void SimulatedInputModule::Process() {
    Queue& q = Q();
    EventSystem* es = GetEventSystem();
    std::vector<Entry> due;
    // Due entries are taken out before any handler runs, so input queued by a handler waits for
    // the next phase. Only the front is tested: entries run in the order they were queued, and one
    // due later holds back those behind it.
    while (!q.entries.empty() && q.entries.front().due <= q.phase) {
        due.push_back(std::move(q.entries.front()));
        q.entries.pop_front();
    }
    for (const Entry& e : due) {
        switch (e.kind) {
            case Entry::Kind::Down: {
                PointerEventData& data = Pointer(e.pointerId);
                ProcessMove(data, e.position);
                ProcessPress(data);
                break;
            }
            case Entry::Kind::Move:
                ProcessMove(Pointer(e.pointerId), e.position);
                break;
            case Entry::Kind::Up: {
                PointerEventData& data = Pointer(e.pointerId);
                ProcessMove(data, e.position);
                ProcessRelease(data, e.pointerId >= 0);
                break;
            }
            case Entry::Kind::Wheel: {
                // The wheel shares the left mouse pointer's data, so scrolling also moves that
                // pointer and updates its hover.
                PointerEventData& data = Pointer(kMouseLeft);
                ProcessMove(data, e.position);
                data.scrollDelta = {0, e.delta};
                const Ref<SceneObject> handler =
                    ExecuteEvents::GetEventHandler<IScrollHandler>(data.pointerCurrentRaycast.gameObject);
                ExecuteEvents::ExecuteHierarchy(handler, data, &IScrollHandler::OnScroll);
                // Cleared so that later events with the same data do not carry the old scroll
                // amount.
                data.scrollDelta = {0, 0};
                break;
            }
            case Entry::Kind::Submit:
            case Entry::Kind::Cancel: {
                // Goes to the selected object alone and does not climb to its parents.
                if (es == nullptr || !es->currentSelectedGameObject()) break;
                BaseEventData data(es);
                if (e.kind == Entry::Kind::Submit)
                    ExecuteEvents::Execute(es->currentSelectedGameObject(), data, &ISubmitHandler::OnSubmit);
                else
                    ExecuteEvents::Execute(es->currentSelectedGameObject(), data, &ICancelHandler::OnCancel);
                break;
            }
            case Entry::Kind::Navigate: {
                if (es == nullptr || !es->sendNavigationEvents() || !es->currentSelectedGameObject()) break;
                AxisEventData data(es);
                data.moveDir = e.direction;
                data.moveVector = DirectionVector(e.direction);
                ExecuteEvents::Execute(es->currentSelectedGameObject(), data, &IMoveHandler::OnMove);
                break;
            }
            case Entry::Kind::Key:
                q.keys.push_back(e.key);
                break;
        }
    }
    // Runs after all entries, so the selected object finds this phase's keys in PendingKeys. They
    // are cleared right after, and keys that arrive with nothing selected are lost.
    if (es != nullptr && es->currentSelectedGameObject()) {
        BaseEventData data(es);
        ExecuteEvents::Execute(es->currentSelectedGameObject(), data, &IUpdateSelectedHandler::OnUpdateSelected);
    }
    q.keys.clear();
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::BaseInputModule, "Engine.EventSystems.BaseInputModule", "Engine.UI")
    .Base<Engine::UIBehaviour>();
ENGINE_REGISTER_TYPE(Engine::SimulatedInputModule, "Engine.EventSystems.SimulatedInputModule", "Engine.UI")
    .Base<Engine::BaseInputModule>();
