#include "ui/kr/KrInputField.h"

#include <gtest/gtest.h>

#include "engine/ui/events/EventTesting.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Text.h"
#include "testing/TestPlayer.h"

namespace Travok::UI::KrGUI {
namespace {

using Engine::SimulatedInputModule;

// A 400 x 200 view at the screen origin whose content is a 600-unit-tall multi-line field; its label fills it
// from the top, 20-unit lines of 10-unit characters.
struct KrInputFieldTest : ::testing::Test {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene;
    Engine::Ref<Engine::RectTransform> viewRect, fieldRect;
    Engine::Ref<Engine::ScrollRect> view;
    Engine::Ref<KrInputField> field;
    Engine::Ref<Engine::Text> label;

    void SetUp() override {
        Engine::Font::SetMetricDefault(true);
        viewRect = Engine::UiTesting::Scene::Box("View", scene.canvasRect, {0, 0, 400, 200});
        view = viewRect->GetSceneObject()->AddComponent<Engine::ScrollRect>();
        fieldRect = Engine::UiTesting::Scene::Box("Field", viewRect, {0, 0, 400, 600});
        fieldRect->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 600}, {0, 1});
        view->SetContent(fieldRect);
        view->SetHorizontal(false);
        view->SetInertia(false);
        auto labelRect = Engine::UiTesting::Scene::Box("Text", fieldRect, {0, 0, 400, 600}, false);
        labelRect->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 1});
        label = labelRect->GetSceneObject()->AddComponent<Engine::Text>();
        label->SetFont(Engine::Font::GetDefault());
        label->SetFontSize(20);
        label->SetRaycastTarget(false);
        field = fieldRect->GetSceneObject()->AddComponent<KrInputField>();
        field->SetTextComponent(label);
        field->SetLineType(Engine::InputField::LineType::MultiLineNewline);
        field->SetscrollRect(view);
        scene.eventSystem->SetPixelDragThreshold(0);
        player.Step();
    }
    void TearDown() override { Engine::Font::SetMetricDefault(false); }
    float Y() const { return fieldRect->AnchoredPosition().y; }
};

TEST_F(KrInputFieldTest, ADragScrollsTheViewAndDoesNotActivate) {
    SimulatedInputModule::Drag({200, 50}, {200, 150}, 4);
    player.Steps(8);
    EXPECT_GT(Y(), 50);  // the view follows the pointer up
    EXPECT_FALSE(field->isFocused());
}

TEST_F(KrInputFieldTest, ATapActivatesWithTheCaretAtTheTap) {
    field->SetTextWithoutNotify("abc\ndef");
    player.Step();
    SimulatedInputModule::Tap({12, 170});  // second line, near the boundary after d
    player.Steps(2);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_NEAR(Y(), 0, 1e-3);
}

TEST_F(KrInputFieldTest, TypingBelowTheVisiblePartScrollsToTheCaretLine) {
    field->ActivateInputField(nullptr);
    // nine line feeds: the caret line's top is at -180, the last visible one
    for (int i = 0; i < 9; ++i) SimulatedInputModule::Key(Engine::KeyEvent::Kind::Return);
    player.Steps(2);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);
    // five more: line 14 at -280, 100 below the view over 400 units to scroll
    for (int i = 0; i < 5; ++i) SimulatedInputModule::Key(Engine::KeyEvent::Kind::Return);
    player.Steps(2);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.75f, 1e-4);
}

TEST_F(KrInputFieldTest, ActivatingWithoutAnEventPutsTheCaretAtTheEnd) {
    field->SetTextWithoutNotify("hello");
    field->ActivateInputField(nullptr);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_EQ(field->selectionFocusPosition(), 5);
    field->Append(u"!");
    EXPECT_EQ(field->text(), "hello!");
}

TEST_F(KrInputFieldTest, AFieldAsTallAsTheViewIsLeftAlone) {
    fieldRect->SetSizeDelta({0, 200});
    player.Step();
    field->ActivateInputField(nullptr);
    for (int i = 0; i < 14; ++i) SimulatedInputModule::Key(Engine::KeyEvent::Kind::Return);
    player.Steps(2);
    EXPECT_FLOAT_EQ(Y(), 0);  // no division by zero moved it
}

}  // namespace
}  // namespace Travok::UI::KrGUI
