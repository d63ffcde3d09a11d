// KrSlider on a canvas: anchors, labels, animation frames, presses and moves.
#include "ui/kr/KrSlider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/ui/events/EventTesting.h"
#include "engine/ui/text/Font.h"
#include "testing/TestPlayer.h"

namespace {

using Travok::UI::KrGUI::KrSlider;
using Engine::Ref;
using Engine::RectTransform;
using Engine::SimulatedInputModule;
using Engine::UiTesting::Scene;

// Builds a slider spanning x 100 to 300, so a pressed point maps to (x - 100) / 200 on the default
// range; listeners record the changes and the finished animations.
class KrSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Font::SetMetricDefault(true);
        auto rt = Scene::Box("Slider", scene.canvasRect, {100, 100, 200, 20});
        slider = rt->GetSceneObject()->AddComponent<KrSlider>();
        auto fillArea = Scene::Box("FillArea", rt, {100, 100, 200, 20}, false);
        fill = Scene::Box("Fill", fillArea, {100, 100, 200, 20});
        // Zero offsets leave the fill's extent to its anchors, so the tests can read AnchorMin and
        // AnchorMax as the part filled.
        fill->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        auto handleArea = Scene::Box("HandleArea", rt, {100, 100, 200, 20}, false);
        handle = Scene::Box("Handle", handleArea, {100, 100, 20, 20});
        // Both x anchors are equal and the width is a fixed 20, so the handle is centred on the
        // value: at 0.5 it covers 190 to 210.
        handle->SetPlacement({0, 0}, {0, 1}, {0, 0}, {20, 0}, {0.5f, 0.5f});
        slider->SetfillRect(fill);
        slider->SethandleRect(handle);
        label = Scene::Box("Label", rt, {100, 130, 100, 20}, false)->GetSceneObject()->AddComponent<Engine::Text>();
        label->SetFont(Engine::Font::GetDefault());
        slider->Settext(label);
        slider->onValueChanged().AddListener([this](float v) { changes.push_back(v); });
        slider->onTweenComplete().AddListener([this] { ++completes; });
    }
    // Declared first, so the player exists before the scene and outlives it: members are destroyed
    // in reverse order.
    Testing::TestPlayer player;
    Scene scene;
    Ref<KrSlider> slider;
    Ref<RectTransform> fill, handle;
    Ref<Engine::Text> label;
    std::vector<float> changes;
    int completes = 0;
};

TEST_F(KrSliderTest, AnimatedValueReportsAtOnceAndMovesTheFillPerFrame) {
    slider->Settween(true);
    // This frame's 0.045 is what the first animation step uses inside Setvalue: 0.045 / 0.135 is a
    // third, so the fill is at 0.5 / 3 before another Step.
    player.Step(0.045);
    slider->Setvalue(0.5f);
    EXPECT_EQ(changes, (std::vector<float>{0.5f}));  // before the animation has moved anything
    std::vector<float> anchors{fill->AnchorMax().x};
    // The end is reached on the second step; the two extra ones show that the fill stays put and
    // completion fires once.
    for (int i = 0; i < 4; ++i) {
        player.Step(0.045);
        anchors.push_back(fill->AnchorMax().x);
    }
    ASSERT_EQ(anchors.size(), 5u);
    EXPECT_NEAR(anchors[0], 0.5f / 3, 1e-4);
    EXPECT_NEAR(anchors[1], 1.0f / 3, 1e-4);
    EXPECT_NEAR(anchors[2], 0.5f, 1e-4);
    EXPECT_EQ(anchors[4], 0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(label->text(), "50%");
    slider->Setvalue(0.5f);  // the value it has: nothing
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(KrSliderTest, WholeNumbersRoundHalvesToEven) {
    // Raised first, or 2.5 and 3.5 would both be clamped to 1.
    slider->SetmaxValue(10);
    slider->SetwholeNumbers(true);
    slider->SettextType(KrSlider::TextType::Value);
    slider->Setvalue(2.5f);
    EXPECT_EQ(slider->value(), 2.0f);
    slider->Setvalue(3.5f);
    EXPECT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(label->text(), "4");
    EXPECT_EQ(slider->stepSize(), 1.0f);
}

TEST_F(KrSliderTest, ReversedDirectionShowsTheRemainingPercentAndFillsFromTheEnd) {
    slider->Setdirection(KrSlider::Direction::RightToLeft);
    slider->SetnormalizedValue(0.25f);
    EXPECT_EQ(label->text(), "75%");
    EXPECT_FLOAT_EQ(fill->AnchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.75f);
}

TEST_F(KrSliderTest, BadValuesAndAnEmptyRange) {
    slider->Setvalue(std::numeric_limits<float>::quiet_NaN());  // refused: would write NaN anchors
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(slider->value(), 0.0f);
    slider->Setvalue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(slider->value(), 1.0f);
    // The value is 1 by now, so the range closes around it.
    slider->SetminValue(1);
    EXPECT_EQ(slider->normalizedValue(), 0.0f);
    EXPECT_EQ(fill->AnchorMax().x, 0.0f);
}

TEST_F(KrSliderTest, PressOnTheHandleKeepsTheValueAndBesideItJumps) {
    slider->Setvalue(0.5f);
    player.Step();
    changes.clear();
    // Five units right of the handle's centre: a jump would give (205 - 100) / 200 = 0.525, so an
    // unchanged 0.5 shows that the handle took the press.
    SimulatedInputModule::Tap({205, 110});  // on the handle (190..210)
    player.Step();
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(changes.empty());
    // Left of the handle, so the value jumps to (150 - 100) / 200 = 0.25.
    SimulatedInputModule::Tap({150, 110});
    player.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(label->text(), "25%");
}

TEST_F(KrSliderTest, MovesStepAlongTheAxisUnlessANeighbourIsThere) {
    // Moves go to the selected object, so the slider has to be selected before the first one.
    Engine::EventSystem::current()->SetSelectedGameObject(slider->GetSceneObject());
    slider->Setvalue(0.5f);
    SimulatedInputModule::Move(Engine::MoveDirection::Right);
    player.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);

    auto other = Scene::Box("Other", scene.canvasRect, {400, 100, 50, 20})->GetSceneObject()->AddComponent<KrSlider>();
    Engine::Navigation nav;
    nav.mode = Engine::Navigation::Mode::Explicit;
    // With an explicit neighbour on the right, the same move passes the selection on and the value
    // stays at 0.6 instead of going to 0.7.
    nav.selectOnRight = other;
    slider->SetNavigation(nav);
    SimulatedInputModule::Move(Engine::MoveDirection::Right);
    player.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(Engine::EventSystem::current()->currentSelectedGameObject(), other->GetSceneObject());
}

}  // namespace

namespace {

TEST_F(KrSliderTest, DirectionWithRectLayoutsTurnsTheSlider) {
    slider->SetDirection(KrSlider::Direction::BottomToTop, true);
    EXPECT_EQ(slider->axis(), KrSlider::Axis::Vertical);
    // The slider keeps its place; the rectangles below it turn.
    EXPECT_TRUE(fill->ParentRect()->SizeDelta().Equals(Engine::Vector2(20, 200)));
    // On the vertical axis the value drives the y anchor, and x stays stretched across the width.
    slider->SetnormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().y, 0.5f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
}

TEST_F(KrSliderTest, AnimatedPropertiesThatMovedTheFillReportTheValue) {
    slider->Setvalue(0.5f);
    changes.clear();
    // Written past the slider, whose value is still 0.5; the event must carry that, not 0.2.
    fill->SetAnchorMax({0.2f, 1});  // as an animation would write it
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(changes, (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.5f);
    slider->OnDidApplyAnimationProperties();  // nothing moved since
    EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
