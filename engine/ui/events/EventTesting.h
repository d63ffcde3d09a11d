/*
 * Builds a small UI scene in code and logs what its objects receive, so that a test can compare
 * the order of events. Scene makes the canvas with its raycaster and the event system with its
 * input module; Box adds rectangles under a parent; a recorder component on a box writes to the
 * one shared EventLog. Input queued through the scene's input module reaches the recorders when
 * the input phase runs, not at the call. The Scene constructor empties the log, so read an earlier
 * scene's log before making the next.
 */
#pragma once
// Test support for the event system: a screen-space canvas with a raycaster, an event system with the simulated
// input module, image rectangles to hit, and a component that records every event it receives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventInterfaces.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/events/SimulatedInputModule.h"
#include "engine/ui/graphics/Image.h"

namespace Engine::UiTesting {

// The static of an inline function is one object for the whole program, so recorders used in
// several source files append to the same log.
inline std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

// Records "<object>:<event>" for the pointer, drag and scroll events (a scroll view's handlers).
class Recorder : public UIBehaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IScrollHandler {
public:
    int lastClickCount = 0;
    // Optional hooks, run after the event is logged and given the live event data, so a test can
    // act in the middle of a release.
    std::function<void(PointerEventData&)> onUp, onClick;
    void Log(const char* what) { EventLog().push_back(Name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData& d) override {
        Log("up");
        if (onUp) onUp(d);
    }
    void OnPointerClick(PointerEventData& d) override {
        Log("click");
        // Stored before the hook runs, so onClick can already read the new count.
        lastClickCount = d.clickCount;
        if (onClick) onClick(d);
    }
    void OnInitializePotentialDrag(PointerEventData&) override { Log("potentialDrag"); }
    void OnBeginDrag(PointerEventData&) override { Log("beginDrag"); }
    void OnDrag(PointerEventData&) override { Log("drag"); }
    void OnEndDrag(PointerEventData&) override { Log("endDrag"); }
    void OnScroll(PointerEventData&) override { Log("scroll"); }
};

// Only clicks (a button without drag handling).
class ClickRecorder : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                      public IPointerEnterHandler, public IPointerExitHandler {
public:
    int lastClickCount = 0;
    std::function<void(PointerEventData&)> onUp, onClick;
    void Log(const char* what) { EventLog().push_back(Name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    // Takes the press, while a drag begun here goes to the nearest parent with a drag handler.
    // With a Recorder on the parent, passing the drag threshold logs the parent's beginDrag, this
    // object's up and the parent's drag, and no click follows.
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData& d) override {
        Log("up");
        if (onUp) onUp(d);
    }
    void OnPointerClick(PointerEventData& d) override {
        Log("click");
        lastClickCount = d.clickCount;
        if (onClick) onClick(d);
    }
};

struct Scene {
    Ref<RectTransform> canvasRect;
    Ref<Canvas> canvas;
    Ref<EventSystem> eventSystem;
    Ref<SimulatedInputModule> input;

    explicit Scene(int width = 800, int height = 600) {
        Screen::SetResolution(width, height);
        auto c = SceneObject::Create("Canvas");
        canvasRect = c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
        c->AddComponent<GraphicRaycaster>();
        auto es = SceneObject::Create("EventSystem");
        eventSystem = es->AddComponent<EventSystem>();
        input = es->AddComponent<SimulatedInputModule>();
        EventLog().clear();
    }

    // A rectangle with an image, its lower-left corner at (x, y) in screen pixels (parents at the origin).
    static Ref<RectTransform> Box(const std::string& name, const Ref<RectTransform>& parent, Rect screen,
                                  bool image = true) {
        auto o = SceneObject::Create(name);
        auto rt = o->AddComponent<RectTransform>();
        o->SetParent(parent->GetSceneObject(), false);
        // All pairs but the size are zero, which makes the position set below the lower-left
        // corner: Rect(100, 50, 200, 40) covers x 100 to 300 and y 50 to 90.
        rt->SetPlacement({0, 0}, {0, 0}, {0, 0}, screen.Size(), {0, 0});
        // Place by world position: parents may sit anywhere.
        rt->SetPosition(Vector3(screen.x, screen.y, 0));
        // Without an image the box has no graphic to hit, but it can still handle events that
        // climb from its children.
        if (image) o->AddComponent<Image>();
        return rt;
    }
};

}  // namespace Engine::UiTesting
