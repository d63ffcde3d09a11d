/*
 * Drives Selectable, Button, Toggle, Scrollbar and Slider in a scene with a canvas and an event
 * system, and checks the resulting state, tint, anchors and notifications. Some tests call the
 * pointer handlers directly and read the result at once; the others send input through
 * SimulatedInputModule and read it after the player has stepped. Exact marker counts rely on
 * UIProfiler being empty when a test begins.
 */
#include "engine/ui/widgets/Selectable.h"

#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/events/EventTesting.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Scrollbar.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/UIProfiler.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

struct SelectableTest : ::testing::Test {
    Testing::TestPlayer player;
    UiTesting::Scene scene;

    Ref<Selectable> Make(const std::string& name, Rect at) {
        auto rt = UiTesting::Scene::Box(name, scene.canvasRect, at);
        return rt->GetSceneObject()->AddComponent<Selectable>();
    }
};

// The rows fix the precedence: Disabled wins over Pressed, and Pressed over Selected. A control
// that is interactable itself still counts as Disabled when its CanvasGroup is not, as in the last
// row.
TEST_F(SelectableTest, StateAndTintTable) {
    struct Case {
        bool interactable, groupInteractable, inside, down, selected;
        Selectable::SelectionState state;
        Color tint;
    };
    const ColorBlock c;
    const Case cases[] = {
        {true, true, false, false, false, Selectable::SelectionState::Normal, c.normalColor},
        {true, true, true, false, false, Selectable::SelectionState::Highlighted, c.highlightedColor},
        {true, true, true, true, false, Selectable::SelectionState::Pressed, c.pressedColor},
        {true, true, false, false, true, Selectable::SelectionState::Selected, c.selectedColor},
        {true, true, true, true, true, Selectable::SelectionState::Pressed, c.pressedColor},
        {false, true, true, true, true, Selectable::SelectionState::Disabled, c.disabledColor},
        {true, false, true, false, false, Selectable::SelectionState::Disabled, c.disabledColor},
    };
    EXPECT_NEAR(c.highlightedColor.r, 245 / 255.0f, 1e-6);
    EXPECT_NEAR(c.disabledColor.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.fadeDuration, 0.1f);
    int i = 0;
    for (const Case& k : cases) {
        // The trace shows i before the increment and the name uses it after, so trace 0 belongs to
        // the object S1.
        SCOPED_TRACE(i++);
        auto s = Make("S" + std::to_string(i), {0, 0, 10, 10});
        auto group = s->GetSceneObject()->AddComponent<CanvasGroup>();
        // Interactability is settled before any event is sent, so the Disabled rows check that
        // later events leave the state and the tint alone.
        group->SetInteractable(k.groupInteractable);
        s->SetInteractable(k.interactable);
        PointerEventData data(scene.eventSystem.Get());
        BaseEventData base(scene.eventSystem.Get());
        if (k.inside) s->OnPointerEnter(data);
        if (k.down) s->OnPointerDown(data);
        if (k.selected) s->OnSelect(base);
        EXPECT_EQ(s->currentSelectionState(), k.state);
        const auto& fade = s->targetGraphic()->LastCrossFade();
        EXPECT_TRUE(fade.targetColor == k.tint);
        if (k.state != Selectable::SelectionState::Disabled && k.state != Selectable::SelectionState::Normal) {
            EXPECT_FLOAT_EQ(fade.duration, 0.1f);
            EXPECT_TRUE(fade.ignoreTimeScale) << "fades run on the unscaled clock";
        }
    }
}

TEST_F(SelectableTest, SpriteSwapUsesTheOverrideSprite) {
    auto s = Make("S", {0, 0, 10, 10});
    auto tex = MakeObject<Texture2D>("t", 4, 4);
    auto pressed = Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f});
    SpriteState states;
    states.pressedSprite = pressed;
    s->SetSpriteState(states);
    s->SetTransition(Selectable::Transition::SpriteSwap);
    PointerEventData data(scene.eventSystem.Get());
    s->OnPointerDown(data);
    EXPECT_EQ(s->image()->overrideSprite().Get(), pressed.Get());
    s->OnPointerUp(data);
    EXPECT_EQ(s->image()->overrideSprite().Get(), s->image()->sprite().Get()) << "normal shows the image's own sprite";
}

TEST_F(SelectableTest, NavigationInACrossOfFour) {
    auto centre = Make("Centre", {200, 200, 50, 50});
    auto up = Make("Up", {200, 300, 50, 50});
    auto down = Make("Down", {200, 100, 50, 50});
    auto left = Make("Left", {100, 200, 50, 50});
    auto right = Make("Right", {300, 200, 50, 50});
    EXPECT_EQ(centre->FindSelectableOnUp(), up.Get());
    EXPECT_EQ(centre->FindSelectableOnDown(), down.Get());
    EXPECT_EQ(centre->FindSelectableOnLeft(), left.Get());
    EXPECT_EQ(centre->FindSelectableOnRight(), right.Get());
    // Centre and Down both lie below Up, at y 200 and y 100 against 300, so distance has to decide
    // between them.
    EXPECT_EQ(up->FindSelectableOnDown(), centre.Get()) << "the nearest in the direction";

    // Explicit mode follows just the links it is given: left leads to Up although Left exists, and
    // right leads nowhere because no link was set for it.
    Navigation explicitNav;
    explicitNav.mode = Navigation::Mode::Explicit;
    explicitNav.selectOnLeft = up;
    centre->SetNavigation(explicitNav);
    EXPECT_EQ(centre->FindSelectableOnLeft(), up.Get());
    EXPECT_EQ(centre->FindSelectableOnRight(), nullptr);

    Navigation horizontal;
    horizontal.mode = Navigation::Mode::Horizontal;
    centre->SetNavigation(horizontal);
    EXPECT_EQ(centre->FindSelectableOnUp(), nullptr);
    EXPECT_EQ(centre->FindSelectableOnRight(), right.Get());

    // Moves through the event system.
    centre->SetNavigation(Navigation());
    // A move starts from the selected object, so Centre has to be selected first, with its default
    // navigation back in place. One frame then carries the selection to Up.
    scene.eventSystem->SetSelectedGameObject(centre->GetSceneObject());
    SimulatedInputModule::Move(MoveDirection::Up);
    player.Step();
    EXPECT_EQ(scene.eventSystem->currentSelectedGameObject().Get(), up->SceneObjectPtr());
    EXPECT_TRUE(up->hasSelection());
    EXPECT_FALSE(centre->hasSelection());
    EXPECT_EQ(Selectable::allSelectableCount(), 5);
}

TEST_F(SelectableTest, ButtonClicksAndSubmitsWhenInteractable) {
    auto rt = UiTesting::Scene::Box("Button", scene.canvasRect, {100, 100, 100, 40});
    auto button = rt->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    player.Step();
    SimulatedInputModule::Tap({150, 120});
    player.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UIProfiler::Count("Button.onClick"), 1);
    EXPECT_EQ(scene.eventSystem->currentSelectedGameObject().Get(), rt->SceneObjectPtr()) << "a press selects";
    // Submit carries no position: it reaches the button because the tap selected it, which is why
    // the selection is checked first.
    SimulatedInputModule::Submit();
    player.Step();
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(false);
    SimulatedInputModule::Tap({150, 120});
    player.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(SelectableTest, ToggleFlipsAndNotifies) {
    auto rt = UiTesting::Scene::Box("Toggle", scene.canvasRect, {100, 100, 40, 40});
    auto toggle = rt->GetSceneObject()->AddComponent<Toggle>();
    auto mark = UiTesting::Scene::Box("Check", rt, {105, 105, 30, 30});
    toggle->SetGraphic(mark->GetSceneObject()->GetComponent<Image>());
    std::vector<bool> seen;
    toggle->onValueChanged().Add([&](bool on) { seen.push_back(on); });
    player.Step();
    // A new toggle starts on, so this tap turns it off.
    SimulatedInputModule::Tap({110, 110});
    player.Step();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(toggle->graphic()->LastCrossFade().targetColor.a, 0);
    // Turning it back on silently must add neither a call to seen nor a marker, so both still
    // stand at one.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(UIProfiler::Count("Toggle.value"), 1);
}

TEST_F(SelectableTest, ScrollbarStepsAndDirectionFlip) {
    auto track = UiTesting::Scene::Box("Track", scene.canvasRect, {100, 100, 200, 20});
    auto bar = track->GetSceneObject()->AddComponent<Scrollbar>();
    auto area = UiTesting::Scene::Box("Area", track, {100, 100, 200, 20}, false);
    // Stretched over its parent by anchors, with no size of its own, so it follows the track when
    // the direction flip resizes it.
    area->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    auto handle = UiTesting::Scene::Box("Handle", area, {100, 100, 10, 10});
    handle->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    bar->SetHandleRect(handle);
    bar->SetSize(0.25f);
    std::vector<float> values;
    bar->onValueChanged().Add([&](float v) { values.push_back(v); });
    // The handle covers 0.25 of the track and travels over the rest: it starts at 0.5 * (1 - 0.25)
    // = 0.375 and ends at 0.375 + 0.25 = 0.625.
    bar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.375f);
    EXPECT_FLOAT_EQ(handle->AnchorMax().x, 0.625f);
    EXPECT_FLOAT_EQ(handle->AnchorMin().y, 0) << "across the axis the handle fills the track";

    // Values snap to the nearest multiple of 1 / (3 - 1): 0.7 * 2 = 1.4 rounds to 1, giving 0.5,
    // and 0.8 * 2 = 1.6 rounds to 2, giving 1.
    bar->SetNumberOfSteps(3);
    bar->SetValue(0.7f);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "three steps: 0, 0.5, 1";
    bar->SetValue(0.8f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    // With one step, steps - 1 would be zero, so counts below two must not snap at all.
    for (int steps : {1, 0, -3}) {
        bar->SetNumberOfSteps(steps);
        bar->SetValue(0.3f);
        EXPECT_FLOAT_EQ(bar->value(), 0.3f) << steps << " steps count as continuous";
    }
    EXPECT_FALSE(values.empty());

    bar->SetDirection(Scrollbar::Direction::RightToLeft, true);
    EXPECT_FLOAT_EQ(handle->AnchorMax().x, 1 - 0.3f * 0.75f) << "reversed: measured from the right";
    const Vector2 trackPosition = track->AnchoredPosition();
    // Going from a horizontal to a vertical direction swaps the track's width and height but
    // leaves its anchored position. The value is still 0.3, so the handle covers y 0.225..0.475.
    bar->SetDirection(Scrollbar::Direction::BottomToTop, true);
    EXPECT_EQ(track->GetRect().Size(), Vector2(20, 200)) << "a bar turned upright is as tall as it was wide";
    EXPECT_EQ(track->AnchoredPosition(), trackPosition);
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0) << "the handle now runs along y";
    EXPECT_FLOAT_EQ(handle->AnchorMin().y, 0.3f * 0.75f);
    EXPECT_FLOAT_EQ(handle->AnchorMax().y, 0.3f * 0.75f + 0.25f);
}

TEST_F(SelectableTest, ScrollbarHandleDragAndTrackClick) {
    auto track = UiTesting::Scene::Box("Track", scene.canvasRect, {100, 100, 200, 20});
    auto bar = track->GetSceneObject()->AddComponent<Scrollbar>();
    auto handle = UiTesting::Scene::Box("Handle", track, {100, 100, 10, 10});
    handle->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    bar->SetHandleRect(handle);
    bar->SetSize(0.5f);
    bar->SetValue(0);
    player.Step();
    // The handle spans 100..200 and can travel 100; it follows the pointer from where the drag began (the first
    // move, 160: the handle takes no threshold), so a pointer ending at 210 moves it by 50.
    SimulatedInputModule::Drag({150, 110}, {210, 110}, 6);
    player.Steps(8);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3);
    // The handle now covers 150..250, so 120 lies on the track before it. Paging moves the value
    // by the handle's size, 0.5, which brings it back to 0.
    SimulatedInputModule::Tap({120, 110});
    player.Step();
    EXPECT_NEAR(bar->value(), 0.0f, 1e-3) << "a track press pages towards the pointer";
}

TEST_F(SelectableTest, SliderFollowsThePointerAndNotifies) {
    auto area = UiTesting::Scene::Box("Slider", scene.canvasRect, {100, 100, 200, 20});
    auto slider = area->GetSceneObject()->AddComponent<Slider>();
    auto fill = UiTesting::Scene::Box("Fill", area, {100, 100, 10, 10});
    fill->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    slider->SetFillRect(fill);
    // The maximum goes first, so the value stays 0 until the minimum pushes it to 10 with one
    // marker. In the opposite order it would go 0, 1, 10 and record two. The listener is added
    // later and sees none of this.
    slider->SetMaxValue(20);
    slider->SetMinValue(10);
    std::vector<float> values;
    slider->onValueChanged().Add([&](float v) { values.push_back(v); });
    player.Step();
    SimulatedInputModule::Tap({150, 110});  // a quarter along
    player.Step();
    // The tap is (150 - 100) / 200 = 0.25 along the area, the fill's parent, so the value is 10 +
    // 0.25 * 10 = 12.5.
    EXPECT_NEAR(slider->value(), 12.5f, 1e-4);
    EXPECT_NEAR(fill->AnchorMax().x, 0.25f, 1e-5);
    slider->SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider->value(), 12) << "halves go to the even neighbour";
    // Clamped to 20 without a call or a marker, so values keeps two entries while the marker count
    // is three.
    slider->SetValueWithoutNotify(30);
    EXPECT_FLOAT_EQ(slider->value(), 20);
    EXPECT_EQ(values, (std::vector<float>{12.5f, 12})) << "the tap, then rounding";
    EXPECT_EQ(UIProfiler::Count("Slider.value"), 3) << "the raised minimum moved the value first";
    slider->SetMinValue(20);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0) << "an empty range has no position";
}

}  // namespace
}  // namespace Engine
