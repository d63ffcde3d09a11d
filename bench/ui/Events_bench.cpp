// Event system costs.
//   Raycast over 1,000 graphics                                         target <= 30 us and <= 10x the anchor,
//                                                                       a loop of 1,000 Rect::Contains
//   One pointer move with enter, exit and drag through a 10-deep        target <= 50 us and <= 2x the raycast alone
//     hierarchy over them                                               (BM_RaycastDeepHierarchy: same screen, points)
//   Late step of a coasting scroll view of 1,000 children               target <= 20 us
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventInterfaces.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/events/SimulatedInputModule.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace {

using namespace Engine;

Ref<RectTransform> Box(const Ref<RectTransform>& parent, Rect at, bool image) {
    auto o = SceneObject::Create("Box");
    auto rt = o->AddComponent<RectTransform>();
    o->SetParent(parent->GetSceneObject(), false);
    rt->SetPlacement({0, 0}, {0, 0}, {0, 0}, at.Size(), {0, 0});
    rt->SetPosition(Vector3(at.x, at.y, 0));
    if (image) o->AddComponent<Image>();
    return rt;
}

// Receives enter, exit and drag.
class Listener : public UIBehaviour, public IPointerEnterHandler, public IPointerExitHandler, public IDragHandler,
                 public IBeginDragHandler {
public:
    long calls = 0;
    void OnPointerEnter(PointerEventData&) override { ++calls; }
    void OnPointerExit(PointerEventData&) override { ++calls; }
    void OnDrag(PointerEventData&) override { ++calls; }
    void OnBeginDrag(PointerEventData&) override { ++calls; }
};

struct Screen1000 {
    Player player;
    Ref<RectTransform> canvas;
    Ref<EventSystem> events;
    Ref<SimulatedInputModule> input;
    std::vector<Rect> rects;

    Screen1000() {
        Screen::SetResolution(1920, 1080);
        auto c = SceneObject::Create("Canvas");
        canvas = c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>();
        c->AddComponent<GraphicRaycaster>();
        auto es = SceneObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        input = es->AddComponent<SimulatedInputModule>();
        // A grid of 40 x 25 cells of 40 x 40.
        for (int i = 0; i < 1000; ++i) {
            const Rect r(static_cast<float>(i % 40) * 45, static_cast<float>(i / 40) * 42, 40, 40);
            Box(canvas, r, true);
            rects.push_back(r);
        }
        for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    }
};

void BM_Raycast1000(benchmark::State& state) {
    Screen1000 s;
    PointerEventData data(s.events.Get());
    data.position = {500, 500};
    std::vector<RaycastResult> results;
    for (auto _ : state) {
        s.events->RaycastAll(data, results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

void BM_AnchorRectContains1000(benchmark::State& state) {
    Screen1000 s;
    Vector2 p{500, 500};
    for (auto _ : state) {
        int hits = 0;
        for (const Rect& r : s.rects) hits += r.Contains(p) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
        p.x = p.x == 500 ? 501 : 500;
    }
}
BENCHMARK(BM_AnchorRectContains1000)->Unit(benchmark::kMicrosecond);

// The 1,000 cells with a 10-deep chain of listeners over them, ending in two leaves side by side.
struct DeepScreen : Screen1000 {
    std::vector<Ref<Listener>> listeners;
    DeepScreen() {
        Ref<RectTransform> at = canvas;
        for (int depth = 0; depth < 10; ++depth) {
            at = Box(at, {300, 300, 400, 400}, false);
            listeners.push_back(at->GetSceneObject()->AddComponent<Listener>());
        }
        Box(at, {300, 300, 100, 100}, true);
        Box(at, {400, 300, 100, 100}, true);
        for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    }
};

// Anchor of the move: the raycast alone, at the same points of the same screen.
void BM_RaycastDeepHierarchy(benchmark::State& state) {
    DeepScreen s;
    PointerEventData data(s.events.Get());
    std::vector<RaycastResult> results;
    bool left = true;
    for (auto _ : state) {
        left = !left;
        data.position = {left ? 350.0f : 450.0f, 350};
        s.events->RaycastAll(data, results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_RaycastDeepHierarchy)->Unit(benchmark::kMicrosecond);

void BM_PointerMoveDeepHierarchy(benchmark::State& state) {
    DeepScreen s;
    s.events->SetPixelDragThreshold(0);
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {350, 350});
    s.player.Tick(1.0 / 60);
    bool left = true;
    for (auto _ : state) {
        // One move: exit one leaf, enter the other, drag the chain's handler.
        left = !left;
        SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {left ? 350.0f : 450.0f, 350});
        s.input->Process();
    }
    long calls = 0;
    for (auto& l : s.listeners) calls += l->calls;
    state.counters["handler_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_PointerMoveDeepHierarchy)->Unit(benchmark::kMicrosecond);

// Exposes the late step, which the frame loop calls on live components.
class BenchScrollRect : public ScrollRect {
public:
    void Step() { LateUpdate(); }
};

void BM_CoastingScrollViewLateStep(benchmark::State& state) {
    Player player;
    Screen::SetResolution(1920, 1080);
    auto c = SceneObject::Create("Canvas");
    auto canvas = c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    auto view = Box(canvas, {0, 0, 400, 800}, true);
    auto scroll = view->GetSceneObject()->AddComponent<BenchScrollRect>();
    auto content = Box(view, {0, 0, 400, 20000}, false);
    content->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 20000}, {0, 1});
    for (int i = 0; i < 1000; ++i) Box(content, {0, static_cast<float>(i) * 20, 400, 20}, true);
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    for (auto _ : state) {
        scroll->SetVelocity({0, 1000});
        scroll->Step();
    }
}
BENCHMARK(BM_CoastingScrollViewLateStep)->Unit(benchmark::kMicrosecond);

}  // namespace
