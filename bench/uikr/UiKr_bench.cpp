// Hot paths of the UI toolkit's helpers: tween steps, easing dispatch and list pools.
//
//   BM_TweenFrame / BM_TweenAnchorLoop   10,000 running float tweens on 100 hosts, one listener each, one
//                                        frame per iteration (target: <= 50 ns per tween, no allocation);
//                                        the anchor is a plain loop doing the same lerp and listener call
//   BM_EaseDispatch / BM_EaseDirect      Ease(method, t, b, c) over every method and 1,024 values of t against
//                                        the direct call of each curve (target: <= 10 ns, <= 2x the anchor)
//   BM_EaseColour                        the colour ease (target: <= 40 ns)
//   BM_ListPoolPair / BM_VectorPushPop   ListPool2<int> Get + Release (target: <= 20 ns, no allocation)
//   BM_ButtonGesture / BM_ButtonGestureAnchor   down, up and click handlers of a button with one listener per
//                                        event and label state colours, prepared event data (target: <= 250 ns
//                                        per pointer event, no allocation); the anchor invokes the three events
//   BM_IdleButtons / BM_IdleComponents   a frame with 1,000 idle buttons (target: <= 20 us) against 1,000
//                                        components with an empty Update
//   BM_NumberTexts                       200 texts counting towards new numbers, one frame per iteration:
//                                        tween step, format and text set, generation excluded (target: <= 0.1 ms
//                                        a frame, at most one allocation per text)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/graphics/Image.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/animation/EaseTools.h"
#include "ui/kr/animation/KrFloatTween.h"
#include "ui/kr/animation/KrTweenRunner.h"
#include "ui/kr/text/KrText.h"
#include "ui/kr/utility/ObjectPool.h"

namespace {

using namespace Travok::UI::KrGUI;

// Gives the tween runners a component to be initialised with. The 10,000 runners share 100 of
// these, so each host carries 100 tweens.
class Host : public Engine::Component {};

// Listener target shared by the tweens of one benchmark. The running sum is handed to
// DoNotOptimize at the end, which keeps the listener calls from being thrown away as dead code.
// Listeners are bound to the address of the object, so it has to stay in place while frames run.
struct Sink {
    double sum = 0;
    void On(float v, bool) { sum += v; }
};

// Averages the growth of the global allocation counter over the iterations. Take `before` after
// set-up and warm-up, or their allocations are spread over the result: 2,000 set-up allocations
// over 1,000 iterations would show up as 2 per iteration. Call it after the timing loop, when the
// iteration count is final.
void ReportAllocations(benchmark::State& state, long before, double perIteration) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(g_Allocations.load() - before) / perIteration);
}

void BM_TweenFrame(benchmark::State& state) {
    constexpr int kTweens = 10000, kHosts = 100;
    Engine::Player player;
    Sink sink;
    std::vector<Engine::Ref<Host>> hosts;
    // Sized once up front, so no runner changes its address after Init.
    std::vector<KrTweenRunner<KrFloatTween>> runners(kTweens);
    for (int h = 0; h < kHosts; ++h) hosts.push_back(Engine::SceneObject::Create("host")->AddComponent<Host>());
    // Gives the new hosts one frame before tweens are started on them.
    player.Tick(1.0 / 60);
    for (int i = 0; i < kTweens; ++i) {
        KrFloatTween t;
        t.SetstartValue(0);
        t.SettargetValue(1);
        t.Setduration(1e9f);  // runs for the whole benchmark
        t.AddOnChangedCallback(Engine::MakeDelegate(&sink, &Sink::On));
        // The modulo deals the runners out in turn: runners 0, 100, 200 and so on share host 0.
        runners[i].Init(hosts[i % kHosts].Get());
        runners[i].StartTween(t);
    }
    // Three untimed frames take the start-up work of the tweens out of both the timing and the
    // allocation count.
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    const long before = g_Allocations.load();
    for (auto _ : state) player.Tick(1.0 / 60);
    ReportAllocations(state, before, static_cast<double>(state.iterations()));
    // kIsRate divides the number of tween steps by the measured time and kInvert turns that into
    // seconds per step. A frame of 500 us for 10,000 tweens gives 5e-8, which is printed as 50n.
    state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

// Keeps its records side by side in one vector, with no player, host or runner, so the gap to
// BM_TweenFrame is what the tween framework itself costs.
void BM_TweenAnchorLoop(benchmark::State& state) {
    constexpr int kTweens = 10000;
    struct Record {
        float start = 0, target = 1, duration = 1e9f, elapsed = 0;
        Engine::Event<float, bool> listeners;
    };
    Sink sink;
    std::vector<Record> records(kTweens);
    for (auto& r : records) r.listeners.Add(Engine::MakeDelegate(&sink, &Sink::On));
    for (auto _ : state) {
        for (auto& r : records) {
            r.elapsed += 1.0f / 60;
            // With a duration of 1e9 the first step gives a p of about 1.7e-11. The clamp changes
            // nothing at such values, but its cost is still part of the step.
            const float p = std::clamp(r.elapsed / r.duration, 0.0f, 1.0f);
            r.listeners.Invoke(r.start + p * (r.target - r.start), false);
        }
        // Makes the compiler assume that memory is read here, so the new `elapsed` values are
        // really written in each iteration instead of being merged across iterations.
        benchmark::ClobberMemory();
    }
    state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(BM_TweenAnchorLoop)->Unit(benchmark::kMicrosecond);

using DT = EaseTools::DTTween;
// kMethods is the number of enum values BM_EaseDispatch casts to, 0 to 29, and also the size of
// the curve table in BM_EaseDirect. A method added to the enum is not measured until this number
// grows. As kTs is a power of two, i / kTs is exact in a float, and t runs from 0 to 1023/1024
// without reaching 1.
constexpr int kMethods = 30, kTs = 1024;

void BM_EaseDispatch(benchmark::State& state) {
    float sum = 0;
    for (auto _ : state) {
        for (int m = 0; m < kMethods; ++m)
            for (int i = 0; i < kTs; ++i)
                sum += DT::Ease(static_cast<DT::EasingMethod>(m), static_cast<float>(i) / kTs, 1.0f, 2.0f);
        // Using the sum once per iteration keeps the 30,720 ease calls alive without putting a
        // barrier into the inner loop.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(kMethods * kTs) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EaseDispatch)->Unit(benchmark::kMicrosecond);

void BM_EaseDirect(benchmark::State& state) {
    using Fn = float (*)(float, float, float);
    // Raise kMethods without adding a curve here and the table still compiles, but its last slots
    // are null and the call through them crashes. Linear stands in both the first and the last
    // slot, which brings the table to 30 entries and the call count level with BM_EaseDispatch.
    static const Fn kCurves[kMethods] = {
        &DT::Linear,   &DT::ExpoIn,    &DT::ExpoOut,   &DT::ExpoInOut,  &DT::ExpoOutIn,  &DT::CircIn,
        &DT::CircOut,  &DT::CircInOut, &DT::CircOutIn, &DT::QuadIn,     &DT::QuadOut,    &DT::QuadInOut,
        &DT::QuadOutIn, &DT::SineIn,   &DT::SineOut,   &DT::SineInOut,  &DT::SineOutIn,  &DT::CubicIn,
        &DT::CubicOut, &DT::CubicInOut, &DT::CubicOutIn, &DT::QuartIn,  &DT::QuartOut,   &DT::QuartInOut,
        &DT::QuartOutIn, &DT::QuintIn, &DT::QuintOut,  &DT::QuintInOut, &DT::QuintOutIn, &DT::Linear};
    float sum = 0;
    for (auto _ : state) {
        for (int m = 0; m < kMethods; ++m) {
            // Fetched once per curve, so the inner loop makes 1,024 calls through the same pointer
            // and the table lookup hardly counts.
            const Fn f = kCurves[m];
            for (int i = 0; i < kTs; ++i) sum += f(static_cast<float>(i) / kTs, 1.0f, 2.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(kMethods * kTs) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EaseDirect)->Unit(benchmark::kMicrosecond);

void BM_EaseColour(benchmark::State& state) {
    const Engine::Color from(0, 0, 0, 0), to(1, 0.5f, 0.25f, 1);
    float t = 0;
    for (auto _ : state) {
        // Steps of 1/1024 are exact in a float, so both ends are covered: iteration 1,024 eases at
        // exactly 1, the next step passes 1 and falls back to 0. The changing t also stops the
        // compiler from computing the colour once.
        t += 1.0f / 1024;
        if (t > 1) t = 0;
        Engine::Color c = EaseTools::Ease(DT::EasingMethod::CubicInOut, t, from, to);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_EaseColour);

void BM_ListPoolPair(benchmark::State& state) {
    using Utility::ListPool2;
    ListPool2<int>::Release(ListPool2<int>::Get());  // warm-up: the pool holds one list
    const long before = g_Allocations.load();
    for (auto _ : state) {
        // Each iteration takes the list that the one before gave back. Without the Release the
        // pool would run dry and the loop would time the creation of lists.
        auto list = ListPool2<int>::Get();
        benchmark::DoNotOptimize(list.get());
        ListPool2<int>::Release(list);
    }
    ReportAllocations(state, before, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ListPoolPair);

// Anchor for BM_ListPoolPair: the bare stack work of a pool on a plain vector of shared pointers.
void BM_VectorPushPop(benchmark::State& state) {
    std::vector<std::shared_ptr<std::vector<int>>> stack;
    // Room for four entries while at most one is held, so the push_back in the loop never
    // reallocates.
    stack.reserve(4);
    stack.push_back(std::make_shared<std::vector<int>>());
    for (auto _ : state) {
        // Moved out before the pop, so the list changes hands without touching its reference count
        // and stays alive when the emptied slot is removed.
        auto list = std::move(stack.back());
        stack.pop_back();
        benchmark::DoNotOptimize(list.get());
        stack.push_back(std::move(list));
    }
}
BENCHMARK(BM_VectorPushPop);

void BM_NumberTexts(benchmark::State& state) {
    constexpr int kTexts = 200;
    Engine::Player player;
    std::vector<Engine::Ref<KrText>> texts;
    for (int i = 0; i < kTexts; ++i) {
        auto t = Engine::SceneObject::Create("number")->AddComponent<KrText>();
        t->SetnumberMode(true);
        t->Setduration(1e9f);  // counts for the whole benchmark
        // Gives each text a starting number before its first frame; the later Set then has a value
        // to count from.
        t->Set(0);
        texts.push_back(t);
    }
    player.Tick(1.0 / 60);
    for (int i = 0; i < kTexts; ++i) texts[i]->Set(50000.0f + static_cast<float>(i));  // a score counting up
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    const long before = g_Allocations.load();
    for (auto _ : state) player.Tick(1.0 / 60);
    // Divided by the iterations and again by the 200 texts, so 200 allocations in one frame show
    // up as 1.
    state.counters["allocs/text"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                       static_cast<double>(state.iterations()) / kTexts);
}
BENCHMARK(BM_NumberTexts)->Unit(benchmark::kMicrosecond);

// Builds a button with an image and a child label, and links the label to the button for state
// colours. BM_ButtonGesture and BM_IdleButtons both use it, so a change here moves both results.
Engine::Ref<KrButton> MakeButton(KrText** labelOut = nullptr) {
    auto go = Engine::SceneObject::Create("Button");
    go->AddComponent<Engine::RectTransform>();
    go->AddComponent<Engine::Image>();
    auto button = go->AddComponent<KrButton>();
    auto labelObject = Engine::SceneObject::Create("Label");
    labelObject->AddComponent<Engine::RectTransform>();
    labelObject->SetParent(go, false);
    auto label = labelObject->AddComponent<KrText>();
    // Keeps the colour a new style starts with; only the grey one is given a colour.
    auto white = Engine::MakeObject<KrTextColorStyle>();
    auto grey = Engine::MakeObject<KrTextColorStyle>();
    grey->SetColorValue(Engine::Color(0.5f, 0.5f, 0.5f, 1));
    button->Settext(label);
    button->SetenableButtonStateTextColor(true);
    // The list goes by position and shares its objects: entries 0 and 1 are the same white style,
    // 2 and 3 the same grey one. Changing one style object therefore changes two states.
    button->SetButtonStateTextColorStyles({white, white, grey, grey});
    if (labelOut) *labelOut = label.Get();
    return button;
}

void BM_ButtonGesture(benchmark::State& state) {
    Engine::Player player;
    auto button = MakeButton();
    int64_t calls = 0;
    auto count = [&calls] { ++calls; };
    button->onDown().AddListener(count);
    button->onUp().AddListener(count);
    button->onClick().AddListener(count);
    // Built once outside the timed loop and reused by the three handlers, so making event data is
    // not part of the result.
    Engine::PointerEventData data;
    data.button = Engine::PointerEventData::InputButton::Left;
    data.SetPointerPress(button->GetSceneObject());
    // The selectable's own tint is a cross-fade routine of the engine's; the button's gesture work is timed here.
    button->SetTransition(Engine::Selectable::Transition::None);
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    for (int i = 0; i < 16; ++i) {  // warm: the graphic's dirty queues at their size
        button->OnPointerDown(data);
        button->OnPointerUp(data);
        button->OnPointerClick(data);
        player.Tick(1.0 / 60);
    }
    const long before = g_Allocations.load();
    // No Tick in this loop: only the handlers are timed, not the frame work that their changes
    // lead to.
    for (auto _ : state) {
        button->OnPointerDown(data);
        button->OnPointerUp(data);
        button->OnPointerClick(data);
    }
    // Counts a whole gesture of three events, unlike the time below, which is per event.
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    // Three events per iteration, so a gesture of 600 ns is reported as 200 ns.
    state.counters["ns/event"] = benchmark::Counter(3.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_ButtonGesture);

// Uses the button's own event types with one listener each, so the gap to BM_ButtonGesture is what
// the pointer handlers add around the invocations.
void BM_ButtonGestureAnchor(benchmark::State& state) {
    KrButton::ButtonDownEvent down;
    KrButton::ButtonUpEvent up;
    KrButton::ButtonClickedEvent click;
    int64_t calls = 0;
    auto count = [&calls] { ++calls; };
    down.AddListener(count);
    up.AddListener(count);
    click.AddListener(count);
    for (auto _ : state) {
        down.Invoke();
        up.Invoke();
        click.Invoke();
    }
    state.counters["ns/event"] = benchmark::Counter(3.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_ButtonGestureAnchor);

// Each button brings a label object, so the frame carries 2,000 scene objects where
// BM_IdleComponents has 1,000. Keep that in mind when setting the two side by side.
void BM_IdleButtons(benchmark::State& state) {
    Engine::Player player;
    std::vector<Engine::Ref<KrButton>> buttons;
    for (int i = 0; i < 1000; ++i) buttons.push_back(MakeButton());
    // Lets the new buttons get through their first frames untimed, so the loop sees only idle
    // ones.
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    for (auto _ : state) player.Tick(1.0 / 60);
}
BENCHMARK(BM_IdleButtons)->Unit(benchmark::kMicrosecond);

// The empty body leaves just the engine's own cost of reaching an Update.
class Empty : public Engine::Component {
protected:
    void Update() override {}
};

void BM_IdleComponents(benchmark::State& state) {
    Engine::Player player;
    std::vector<Engine::Ref<Empty>> all;
    for (int i = 0; i < 1000; ++i) all.push_back(Engine::SceneObject::Create("c")->AddComponent<Empty>());
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    for (auto _ : state) player.Tick(1.0 / 60);
}
BENCHMARK(BM_IdleComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
