/*
 * Runs a dropdown through simulated taps, cancel and direct value calls on a small canvas whose
 * boxes have known places. The fixture builds the caption and a one-item template, adds the
 * options A, B and C, and records reported values in changes. The tests then compare three things
 * after stepping the player: the shown value, the caption and whether the list and blocker still
 * exist.
 */
#include "engine/ui/widgets/Dropdown.h"

#include <gtest/gtest.h>

#include "engine/ui/events/EventTesting.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

struct DropdownTest : ::testing::Test {
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    Ref<Dropdown> dropdown;
    Ref<Text> caption;
    std::vector<int> changes;

    void SetUp() override {
        // This is a static setting that outlives the fixture, so TearDown has to switch it off
        // again.
        Font::SetMetricDefault(true);
        auto rt = UiTesting::Scene::Box("Dropdown", scene.canvasRect, {100, 500, 200, 40});
        dropdown = rt->GetSceneObject()->AddComponent<Dropdown>();
        auto captionRect = UiTesting::Scene::Box("Label", rt, {100, 500, 200, 40}, false);
        caption = captionRect->GetSceneObject()->AddComponent<Text>();
        // With the label out of raycasts, a tap on the caption reaches the dropdown's own box.
        caption->SetRaycastTarget(false);

        auto tmpl = UiTesting::Scene::Box("Template", rt, {100, 300, 200, 200});
        auto column = tmpl->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
        // With control and expansion off, the copied items keep their 200 by 40 size, which the
        // tap positions below rely on.
        column->SetChildControlWidth(false);
        column->SetChildControlHeight(false);
        column->SetChildForceExpandWidth(false);
        column->SetChildForceExpandHeight(false);
        auto item = UiTesting::Scene::Box("Item", tmpl, {100, 460, 200, 40});
        item->GetSceneObject()->AddComponent<Toggle>();
        auto itemLabel = UiTesting::Scene::Box("ItemLabel", item, {100, 460, 200, 40}, false);
        auto itemText = itemLabel->GetSceneObject()->AddComponent<Text>();
        itemText->SetRaycastTarget(false);
        // Deactivated only once it is fully built; it serves as the source for lists and is not
        // shown itself.
        tmpl->GetSceneObject()->SetActive(false);

        dropdown->SetTemplate(tmpl);
        dropdown->SetCaptionText(caption);
        dropdown->SetItemText(itemText);
        dropdown->AddOptions({"A", "B", "C"});
        // Added after the options, so changes holds only what a test itself causes.
        dropdown->onValueChanged().Add([this](int v) { changes.push_back(v); });
        player.Step();
    }
    void TearDown() override { Font::SetMetricDefault(false); }
};

TEST_F(DropdownTest, ShowPickAndCaption) {
    EXPECT_EQ(caption->text(), "A");
    SimulatedInputModule::Tap({150, 520});
    player.Steps(2);
    ASSERT_TRUE(dropdown->IsExpanded());
    ASSERT_EQ(dropdown->Items().size(), 3u);
    EXPECT_TRUE(dropdown->Items()[0]->isOn()) << "the current option is on";
    EXPECT_FALSE(dropdown->Items()[1]->isOn());
    EXPECT_TRUE(dropdown->Blocker());
    // The test keeps its own reference, because the dropdown drops its one on closing and could
    // not show whether the object was destroyed.
    const Ref<SceneObject> list = dropdown->List();
    auto labelB = dropdown->Items()[1]->GetSceneObject()->GetComponentInChildren<Text>();
    EXPECT_EQ(labelB->text(), "B");

    // The first item spans y 460 to 500 and the second 420 to 460, so y 440 is the middle of B.
    SimulatedInputModule::Tap({150, 440});  // the second item
    player.Step();
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text(), "B");
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(list) << "destroyed at once";
}

TEST_F(DropdownTest, BlockerAndCancelClose) {
    dropdown->Show();
    player.Step();
    const Ref<SceneObject> blocker = dropdown->Blocker();
    // This point lies right of the list, which ends at x 300, so the blocker takes the tap.
    SimulatedInputModule::Tap({700, 100});
    player.Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(blocker);
    EXPECT_TRUE(changes.empty());

    dropdown->Show();
    // Cancel goes to the selected object, so the dropdown is selected first.
    scene.eventSystem->SetSelectedGameObject(dropdown->GetSceneObject());
    SimulatedInputModule::Cancel();
    player.Step();
    EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ValueIsClampedAndSetsWithoutNotify) {
    // Three options allow 0 to 2, so 7 becomes 2 and -3 becomes 0; only the first call reports.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->SetValueWithoutNotify(-3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text(), "A");
    EXPECT_EQ(changes, std::vector<int>{2});
    dropdown->ClearOptions();
    EXPECT_EQ(caption->text(), "");
}

}  // namespace
}  // namespace Engine
