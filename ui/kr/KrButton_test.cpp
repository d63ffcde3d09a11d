// KrButton gestures on a canvas, driven by simulated pointers on the virtual clock (frames of 0.01 s).
#include "ui/kr/KrButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/core/Time.h"
#include "engine/ui/events/EventTesting.h"
#include "engine/ui/widgets/UIProfiler.h"
#include "testing/TestPlayer.h"
#include "ui/kr/KrDragButton.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::SimulatedInputModule;
using Engine::Vector2;
using Strings = std::vector<std::string>;

constexpr double kFrame = 0.01;
// A spans 100 to 300 and B 400 to 600 across, both 100 to 200 up, so kA and kB are their centres
// and kOutside hits neither.
const Vector2 kA(200, 150), kB(500, 150), kOutside(700, 500);

class KrButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = MakeButton("A", {100, 100, 200, 100});
        b = MakeButton("B", {400, 100, 200, 100});
        // One static hook covers both buttons, so the object's name tells whose sound it was.
        // Noted after the click, it also shows that listeners run before the sound.
        KrButton::OnClickAudio() = [this](const Ref<Engine::SceneObject>& o, const std::string& sound) {
            Note(o->Name() + " sound " + sound);
        };
    }
    Ref<KrButton> MakeButton(const std::string& name, Engine::Rect r) {
        auto rt = Engine::UiTesting::Scene::Box(name, scene.canvasRect, r);
        auto button = rt->GetSceneObject()->AddComponent<KrButton>();
        button->onClick().AddListener([this, name] { Note(name + " click"); });
        return button;
    }
    void Note(const std::string& what) { events.push_back(what + " " + Engine::Format("{0:F2}", Engine::Time::UnscaledTime())); }
    void ListenDouble(const Ref<KrButton>& k) { k->onDoubleClick().AddListener([this] { Note("double"); }); }
    void ListenLong(const Ref<KrButton>& k) { k->onLongClick().AddListener([this] { Note("long click"); }); }
    void ListenPress(const Ref<KrButton>& k) { k->onLongPress().AddListener([this] { Note("long press"); }); }

    // Runs frames of 0.01 s up to `end`, doing each action in the frame stamped with its time.
    void Run(std::vector<std::pair<double, std::function<void()>>> actions, double end) {
        // Rounds to the nearest frame because a quotient like 1.51 / 0.01 can land just under a
        // whole number and would otherwise be cut to the frame before.
        int frame = static_cast<int>(Engine::Time::UnscaledTimeAsDouble() / kFrame + 0.5);
        const int last = static_cast<int>(end / kFrame + 0.5);
        // Starts at the frame after the current one, so an action stamped at or before the present
        // time is never run, and successive Run calls need rising times. A frame's actions go
        // before its Step, which then processes their input.
        for (++frame; frame <= last; ++frame) {
            for (auto& [t, act] : actions)
                if (static_cast<int>(t / kFrame + 0.5) == frame) act();
            player.Step(kFrame);
        }
    }
    static std::function<void()> Tap(Vector2 at) { return [at] { SimulatedInputModule::Tap(at); }; }
    static std::function<void()> Down(Vector2 at) {
        return [at] { SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, at); };
    }
    static std::function<void()> Up(Vector2 at) {
        return [at] { SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, at); };
    }
    static std::function<void()> Move(Vector2 at) {
        return [at] { SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, at); };
    }

    // Constructed before the scene and destroyed after it, since members are built in declaration
    // order and torn down in reverse.
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene;
    Ref<KrButton> a, b;
    Strings events;
};

TEST_F(KrButtonTest, ClickWithoutDoubleClickListenerFiresAtOnceWithSound) {
    Run({{1.0, Tap(kA)}}, 1.5);
    EXPECT_EQ(events, (Strings{"A click 1.00", "A sound UI_Button_Default 1.00"}));
}

TEST_F(KrButtonTest, AClickStampedAtTimeZeroIsNotLost) {
    ListenDouble(a);
    SimulatedInputModule::Tap(kA);
    player.Step(0);  // the first frame: unscaled time 0
    Run({}, 0.5);
    // The wait must exceed 0.3 s, the default double-click time, so the frame at 0.30 still holds
    // the click and the one at 0.31 delivers it.
    EXPECT_EQ(events, (Strings{"A click 0.31", "A sound UI_Button_Default 0.31"}));
}

TEST_F(KrButtonTest, DoubleClickTimeline) {
    struct Row {
        const char* name;
        std::vector<double> taps;  // seconds after the row's start
        Strings want;              // times after the row's start
    };
    // With the limit at 0.25 a lone tap fires at 0.26, the first frame past it. In the second row
    // the tap at 0.26 arrives before that happens, replaces the first one and restarts the wait:
    // 0.26 + 0.26 = 0.52. In the third the first click is already out at 0.26, so the tap at 0.40
    // fires its own at 0.66.
    const Row rows[] = {
        {"second at the limit", {0.0, 0.25}, {"double 0.25"}},
        {"late second drops an unfired first", {0.0, 0.26}, {"A click 0.52", "A sound UI_Button_Default 0.52"}},
        {"second after the first fired",
         {0.0, 0.40},
         {"A click 0.26", "A sound UI_Button_Default 0.26", "A click 0.66", "A sound UI_Button_Default 0.66"}},
    };
    a->SetdoubleTime(0.25f);
    ListenDouble(a);
    double start = 1.0;
    for (const Row& r : rows) {
        events.clear();
        std::vector<std::pair<double, std::function<void()>>> actions;
        for (double t : r.taps) actions.emplace_back(start + t, Tap(kA));
        Run(actions, start + 1.0);
        Strings want;
        for (const std::string& w : r.want) {
            // The last space splits off the time, as labels hold spaces too: in the row starting
            // at 3.0, "A click 0.52" becomes "A click 3.52".
            const auto space = w.rfind(' ');
            want.push_back(w.substr(0, space + 1) + Engine::Format("{0:F2}", start + std::stod(w.substr(space + 1))));
        }
        EXPECT_EQ(events, want) << r.name;
        start += 2.0;
    }
}

TEST_F(KrButtonTest, DebounceIsSharedByAllButtons) {
    // The tap on B at 1.2 comes 0.2 s after A's click and is swallowed, although B itself has not
    // been clicked before; the one at 1.51 goes through.
    Run({{1.0, Tap(kA)}, {1.2, Tap(kB)}, {1.51, Tap(kB)}}, 2.0);
    EXPECT_EQ(events, (Strings{"A click 1.00", "A sound UI_Button_Default 1.00", "B click 1.51",
                               "B sound UI_Button_Default 1.51"}));
    events.clear();
    Run({{2.5, Tap(kA)}, {2.81, Tap(kB)}}, 3.0);  // 0.31 s apart: accepted
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(KrButtonTest, ASwallowedClickLeavesNothingPending) {
    ListenDouble(b);
    Run({{1.0, Tap(kA)}, {1.2, Tap(kB)}}, 2.0);
    // A swallowed click must not open a double-click wait, or B would fire on its own about 0.3 s
    // later.
    EXPECT_FALSE(b->HasPendingClick());
    EXPECT_EQ(events, (Strings{"A click 1.00", "A sound UI_Button_Default 1.00"}));
}

TEST_F(KrButtonTest, LongClickAfterHoldingLongEnough) {
    ListenLong(a);
    // The hold of 0.5 s passes the default 0.4, and the report comes at the release, not at 1.40,
    // in place of the ordinary click. The 0.3 s hold below falls short and clicks.
    Run({{1.0, Down(kA)}, {1.5, Up(kA)}}, 1.7);
    EXPECT_EQ(events, (Strings{"long click 1.50"}));
    events.clear();
    Run({{2.0, Down(kA)}, {2.3, Up(kA)}}, 2.6);
    EXPECT_EQ(events, (Strings{"A click 2.30", "A sound UI_Button_Default 2.30"}));
}

TEST_F(KrButtonTest, LongPressRepeatsOnlyWhileThePointerIsOver) {
    a->SetLongPressTime(0.5f);
    a->SetlongIntervalTime(0.25f);
    ListenPress(a);
    // Due at 1.5, 1.75, 2.0, 2.25, 2.5; outside from 1.6 to 2.1 the steps are counted, not sent.
    Run({{1.0, Down(kA)}, {1.6, Move(kOutside)}, {2.1, Move(kA)}, {2.6, Up(kA)}}, 2.9);
    // The steps missed outside are not made up on return at 2.1: the next is 2.25, on the original
    // rhythm. With no long-click listener the release inside still clicks, even after a hold of
    // 1.6 s.
    EXPECT_EQ(events, (Strings{"long press 1.50", "long press 2.25", "long press 2.50", "A click 2.60",
                               "A sound UI_Button_Default 2.60"}));
    events.clear();
    // The first step is sent even when the pointer left before it.
    Run({{3.0, Down(kA)}, {3.2, Move(kOutside)}, {3.7, Up(kOutside)}}, 4.0);
    EXPECT_EQ(events, (Strings{"long press 3.50"}));
}

TEST_F(KrButtonTest, DefaultLongPressTimesRepeatEveryTenth) {
    ListenPress(a);
    // Release falls midway between the seventh step at 2.0 and the eighth at 2.1, so a step that
    // is one frame late changes the time but not the count.
    Run({{1.0, Down(kA)}, {2.05, Up(kA)}}, 2.2);
    // 0.4, 0.5, ... 1.0 s into the hold; in single precision 1.4 - 1.0 is just below 0.4, so the first step
    // may come one frame later.
    ASSERT_GE(events.size(), 7u);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("long press", 0) == 0; }), 7);
    EXPECT_TRUE(events.front() == "long press 1.40" || events.front() == "long press 1.41") << events.front();
}

TEST_F(KrButtonTest, DisablingKeepsAPendingClickForLater) {
    ListenDouble(a);
    // The click would be due at 1.31, while the button is disabled, so it goes out in the frame of
    // re-enabling.
    Run({{1.0, Tap(kA)}, {1.1, [this] { a->SetEnabled(false); }}, {1.5, [this] { a->SetEnabled(true); }}}, 2.0);
    EXPECT_EQ(events, (Strings{"A click 1.50", "A sound UI_Button_Default 1.50"}));
}

TEST_F(KrButtonTest, SubmitIgnoresTheDebounceAndPlaysNoSound) {
    Run({{1.0, Tap(kA)},
         {1.1, [this] {
              Engine::EventSystem::current()->SetSelectedGameObject(b->GetSceneObject());
              SimulatedInputModule::Submit();
          }}},
        1.5);
    EXPECT_EQ(events, (Strings{"A click 1.00", "A sound UI_Button_Default 1.00", "B click 1.10"}));
    EXPECT_EQ(Engine::UIProfiler::Count("Button.onClick"), 1);
}

TEST_F(KrButtonTest, ReleaseInsideThePressRectangleButOutsideTheShrunkenButtonClicksOnce) {
    ScaleTweenInfo info;
    info.shouldTween = true;
    info.downScaleCurve = Engine::AnimationCurve::Constant(0, 0.1f, 0.5f);
    info.UpScaleCurve = Engine::AnimationCurve::Constant(0, 0.1f, 1.0f);
    a->SetScaleTweenInfo(info);
    // At half scale about its centre the button covers 150 to 250 across, so 290 misses it but
    // lies within the 100 to 300 it had at the press.
    Run({{1.0, Down(kA)}, {1.2, Up(Vector2(290, 150))}}, 1.5);
    EXPECT_EQ(events, (Strings{"A click 1.20", "A sound UI_Button_Default 1.20"}));
    EXPECT_TRUE(a->GetTransform()->LocalScale().Equals(Engine::Vector3(1, 1, 1)));
}

TEST_F(KrButtonTest, PressScalesAlongTheCurve) {
    ScaleTweenInfo info;
    info.shouldTween = true;
    info.downScaleCurve = Engine::AnimationCurve::Linear(0, 1, 0.1f, 0.8f);
    info.UpScaleCurve = Engine::AnimationCurve::Linear(0, 0.8f, 0.1f, 1.0f);
    a->SetScaleTweenInfo(info);
    std::vector<float> scales;
    Run({{1.0, Down(kA)}}, 1.0);
    for (int i = 0; i < 12; ++i) {
        scales.push_back(a->GetTransform()->LocalScale().x);
        player.Step(kFrame);
    }
    // The first step runs at the press and the next in the same frame's routine phase: 0.02 s along 0.1 s.
    EXPECT_NEAR(scales[0], 0.96f, 1e-4);
    EXPECT_NEAR(scales[4], 0.88f, 1e-4);
    EXPECT_NEAR(scales[11], 0.80f, 1e-4);
    // Disabling puts the rest scale back.
    a->SetEnabled(false);
    EXPECT_TRUE(a->GetTransform()->LocalScale().Equals(Engine::Vector3(1, 1, 1)));
}

TEST_F(KrButtonTest, LabelStateColours) {
    auto label = Engine::UiTesting::Scene::Box("Label", a->GetRectTransform() ? Ref<Engine::RectTransform>(a->GetRectTransform()) : scene.canvasRect,
                                               {100, 100, 50, 20}, false)
                     ->GetSceneObject()
                     ->AddComponent<KrText>();
    auto style = [](Engine::Color c) {
        auto s = Engine::MakeObject<KrTextColorStyle>();
        s->SetColorValue(c);
        return s;
    };
    const Engine::Color white(1, 1, 1, 1), red(1, 0, 0, 1), grey(0.5f, 0.5f, 0.5f, 1);
    a->Settext(label);
    a->SetenableButtonStateTextColor(true);
    a->SetButtonStateTextColorStyles({style(white), {}, style(red)});
    // Index 3 is beyond the three styles, so the last one, red, is taken even without the look-up.
    EXPECT_EQ(a->GetButtonStateColorStyle(KrButtonState::DisableInteractive, false)->Color(), red);
    EXPECT_EQ(a->GetButtonStateColorStyle(KrButtonState::Over, true)->Color(), white);
    EXPECT_FALSE(a->GetButtonStateColorStyle(KrButtonState::Over, false));

    struct Row {
        std::function<void()> act;
        Engine::Color want;
    };
    // The rows build on each other: the button made non-interactable in the third stays so in the
    // fourth, where the search starts at the empty index 3 and goes down to white at 0.
    const Row rows[] = {
        {[&] { a->OnDown(); }, red},
        {[&] { a->OnUp(); }, white},  // Over looks down to Up
        {[&] { a->SetButtonStateTextColorStyles({style(white), {}, style(red), style(grey)}); a->SetInteractable(false); a->OnUp(); }, grey},
        {[&] { a->SetButtonStateTextColorStyles({style(white), {}, {}, {}}); a->OnUp(); }, white},
    };
    for (const Row& r : rows) {
        r.act();
        EXPECT_EQ(label->color(), r.want);
    }
    a->SetButtonStateTextColorStyles({});
    EXPECT_FALSE(a->GetButtonStateColorStyle(KrButtonState::Up, true));
}

TEST_F(KrButtonTest, DragButtonReportsOutsideDragsFirst) {
    auto rt = Engine::UiTesting::Scene::Box("Drag", scene.canvasRect, {100, 300, 200, 100});
    auto drag = rt->GetSceneObject()->AddComponent<KrDragButton>();
    auto note = [this](const char* what) { return [this, what](Engine::Vector2 p) { Note(Engine::Format("{0} {1}", what, p.x)); }; };
    drag->onDragBegin().AddListener(note("begin"));
    drag->onDrag().AddListener(note("drag"));
    drag->onDragOut().AddListener(note("out"));
    drag->onDragEnd().AddListener(note("end"));
    drag->onDragOutEnd().AddListener(note("outEnd"));
    // The press alone reports nothing; the first move both begins and drags, at its own x of 250
    // instead of the pressed 150. At 700, outside the button, the outside event precedes the
    // general one for the move and for the release.
    Run({{1.0, Down(Vector2(150, 350))}, {1.01, Move(Vector2(250, 350))}, {1.02, Move(Vector2(700, 350))},
         {1.03, Up(Vector2(700, 350))}},
        1.1);
    EXPECT_EQ(events, (Strings{"begin 250 1.01", "drag 250 1.01", "out 700 1.02", "drag 700 1.02", "outEnd 700 1.03",
                               "end 700 1.03"}));
}

}  // namespace

namespace {

TEST_F(KrButtonTest, SubmitShowsThePressedStateForTheFadeOnTheUnscaledClock) {
    auto* graphic = a->targetGraphic();
    ASSERT_NE(graphic, nullptr);
    Engine::Time::SetTimeScale(0);  // the fade counts unscaled frame time
    Engine::EventSystem::current()->SetSelectedGameObject(a->GetSceneObject());
    SimulatedInputModule::Submit();
    player.Step(0.05);
    EXPECT_EQ(graphic->LastCrossFade().targetColor, a->colors().pressedColor);
    player.Steps(3, 0.05);
    // Four steps of 0.05 s outlast the fade. The object is still the event system's selection, so
    // the button returns to the selected colour and not to the normal one.
    EXPECT_EQ(graphic->LastCrossFade().targetColor, a->colors().selectedColor);
    Engine::Time::SetTimeScale(1);
}

}  // namespace
