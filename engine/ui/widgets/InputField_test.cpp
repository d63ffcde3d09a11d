/*
 * Drives a field with queued keys, taps and drags, stepping the player so that they are applied.
 * The fixture uses a metric font with an advance of 10, which makes caret positions computable
 * from x alone. Reported texts gather in changes and ends, so the tests can check the events as
 * well as the text, caret and selection.
 */
#include "engine/ui/widgets/InputField.h"

#include <gtest/gtest.h>

#include "engine/ui/events/EventTesting.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Text.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

struct InputFieldTest : ::testing::Test {
    // Declared first, destroyed last: the player's shutdown deactivates the field, which reports its end edit.
    std::vector<std::string> changes, ends;
    // Members are destroyed in reverse order, so the scene goes before the player.
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    Ref<InputField> field;
    Ref<Text> label;

    void SetUp() override {
        Font::SetMetricDefault(true);
        auto rt = UiTesting::Scene::Box("Field", scene.canvasRect, {0, 0, 300, 40});
        field = rt->GetSceneObject()->AddComponent<InputField>();
        auto textRect = UiTesting::Scene::Box("Text", rt, {0, 0, 300, 40}, false);
        label = textRect->GetSceneObject()->AddComponent<Text>();
        label->SetFont(Font::CreateMetric());
        label->SetFontSize(20);  // metric advance 10
        // Keeps the label out of raycasts, so presses land on the field around it.
        label->SetRaycastTarget(false);
        field->SetTextComponent(label);
        field->onValueChanged().Add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit().Add([this](const std::string& s) { ends.push_back(s); });
        player.Step();
    }
    void TearDown() override { Font::SetMetricDefault(false); }
    // Queues the whole string and applies it within one step, so "abc" reports a single change and
    // not three.
    void Type(const std::string& s) {
        SimulatedInputModule::TypeText(s);
        player.Step();
    }
    void Key(KeyEvent::Kind k, bool shift = false) {
        SimulatedInputModule::Key(k, shift);
        player.Step();
    }
};

TEST_F(InputFieldTest, TypingEditingAndEndEdit) {
    Type("x");
    EXPECT_EQ(field->text(), "") << "not focused: keys are not for it";
    field->ActivateInputField();
    EXPECT_TRUE(field->isFocused());
    Type("abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->caretPosition(), 3);
    EXPECT_EQ(label->text(), "abc");
    Key(KeyEvent::Kind::Backspace);
    EXPECT_EQ(field->text(), "ab");
    Key(KeyEvent::Kind::Home);
    // Home put both positions at 0; with shift, only the focus moves to 1, which selects "a" for
    // the next key to replace.
    Key(KeyEvent::Kind::Right, true);
    EXPECT_EQ(field->selectionAnchorPosition(), 0);
    EXPECT_EQ(field->selectionFocusPosition(), 1);
    Type("Z");
    EXPECT_EQ(field->text(), "Zb") << "typing replaces the selection";
    Key(KeyEvent::Kind::Delete);
    EXPECT_EQ(field->text(), "Z");
    // Left moves the caret from 1 to 0 and End moves it back. Neither touches the text, so the
    // list of changes below has no entry for them.
    Key(KeyEvent::Kind::Left);
    Key(KeyEvent::Kind::End);
    EXPECT_EQ(field->caretPosition(), 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "ab", "Zb", "Z"})) << "one notification per change";
    // Clearing the selection reaches the field as a deselect, which ends the edit with the current
    // text.
    scene.eventSystem->SetSelectedGameObject({});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Z"});
}

TEST_F(InputFieldTest, CharacterLimitAndSingleLineReturn) {
    field->SetCharacterLimit(4);
    field->ActivateInputField();
    Type("abcdef");
    EXPECT_EQ(field->text(), "abcd");
    // The limit leaves no room, so the key is dropped and the text stays.
    Type("g");
    EXPECT_EQ(field->text(), "abcd");
    Key(KeyEvent::Kind::Return);
    EXPECT_FALSE(field->isFocused()) << "return ends a single-line edit";
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, CaretAndSelectionAreClampedWhenTheTextShrinks) {
    field->SetText("hello world");
    field->ActivateInputField();
    field->SetSelectionAnchorPosition(3);
    // 11 is the length of "hello world", the last valid position.
    field->SetSelectionFocusPosition(11);
    // Both positions, 3 and 11, move to 2. The selection is then empty, so the backspace below
    // removes just the "i".
    field->SetTextWithoutNotify("hi");
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_EQ(field->selectionAnchorPosition(), 2);
    Key(KeyEvent::Kind::Backspace);
    EXPECT_EQ(field->text(), "h");
    Type("!");
    EXPECT_EQ(field->text(), "h!");
}

TEST_F(InputFieldTest, APressPlacesTheCaretAtTheNearestBoundary) {
    field->SetText("abcdef");
    // Presses are measured against generated characters; without any, the caret would land at 0.
    player.Step();  // the label generates
    // Character middles lie at 5, 15, 25 and so on. 14 is before the second middle and gives 1,
    // while 16 is past it and gives 2.
    SimulatedInputModule::Tap({14, 30});
    player.Step();
    EXPECT_TRUE(field->isFocused()) << "a click activates";
    EXPECT_EQ(field->caretPosition(), 1);
    SimulatedInputModule::Tap({16, 30});
    player.Step();
    EXPECT_EQ(field->caretPosition(), 2);
    SimulatedInputModule::Tap({250, 30});
    player.Step();
    EXPECT_EQ(field->caretPosition(), 6) << "past the end: after the last character";
    // With no threshold, even the first small move counts as a drag.
    scene.eventSystem->SetPixelDragThreshold(0);
    // The press at 6 is past the middle at 5 and sets the anchor to 1. The drag ends at 36, past
    // the middle at 35, so the focus becomes 4.
    SimulatedInputModule::Drag({6, 30}, {36, 30}, 3);
    player.Steps(5);
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    EXPECT_EQ(field->selectionFocusPosition(), 4);
}

}  // namespace
}  // namespace Engine
