// End to end: a list, its scroll view and a template load from a scene document; a drag of the simulated
// pointer scrolls the content and the passes keep only the covering views.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/serial/Document.h"
#include "engine/ui/events/EventTesting.h"
#include "testing/TestPlayer.h"
#include "ui/kr/listview/ListView.h"

namespace {

using namespace Travok::UI::KrGUI;

// The 200 by 300 view sits in the middle of the 800 by 600 canvas, so it spans y 150 to 450 and
// the first 50-unit cell is centred at 450 - 25 = 425. Inertia is off, so only the drag itself
// moves the content. The cell template is inactive and lies outside the content.
constexpr const char* kScene = R"({"objects": [
  {"id": 1, "name": "Root", "components": [
    {"id": 2, "type": "Engine.RectTransform"},
    {"id": 3, "type": "Engine.Canvas"},
    {"id": 4, "type": "Engine.UI.GraphicRaycaster"}]},
  {"id": 10, "name": "View", "parent": 1, "components": [
    {"id": 11, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 200, "y": 300}}},
    {"id": 12, "type": "Engine.UI.Image"},
    {"id": 13, "type": "Engine.UI.ScrollRect", "fields": {"m_Content": {"ref": 21}, "m_Viewport": {"ref": 11},
      "m_Horizontal": false, "m_Inertia": false}}]},
  {"id": 20, "name": "Content", "parent": 10, "components": [
    {"id": 21, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 200, "y": 300}}}]},
  {"id": 30, "name": "Cell", "parent": 1, "active": false, "components": [
    {"id": 31, "type": "Engine.RectTransform", "fields": {"m_AnchorMin": {"x": 0, "y": 1},
      "m_AnchorMax": {"x": 0, "y": 1}, "m_SizeDelta": {"x": 200, "y": 50}}},
    {"id": 32, "type": "Travok.UI.KrGUI.ListViewItem", "fields": {"m_identifyName": "cell", "m_button": {"ref": 34},
      "m_selectedSceneObject": {"ref": 35}}},
    {"id": 33, "type": "Engine.UI.Image"},
    {"id": 34, "type": "Travok.UI.KrGUI.KrButton"}]},
  {"id": 35, "name": "Marker", "parent": 30, "active": false, "components": [
    {"id": 36, "type": "Engine.RectTransform"}]},
  {"id": 40, "name": "List", "parent": 10, "components": [
    {"id": 41, "type": "Engine.RectTransform"},
    {"id": 42, "type": "Travok.UI.KrGUI.ListView", "fields": {"m_ViewCells": [{"ref": 32}],
      "contentComponent": {"ref": 21}, "scrollRectComponent": {"ref": 13}, "m_itemSpace": {"x": 10, "y": 0},
      "_layout": 1, "m_selectType": 3}}]}
]})";

TEST(ListViewDocument, LoadsAndScrollsUnderADrag) {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene(800, 600);
    const auto roots = Engine::Document::Parse(kScene).Instantiate();
    ASSERT_EQ(roots.size(), 1u);
    auto list = roots[0]->GetComponentInChildren<ListView>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selectType(), 3);
    EXPECT_EQ(list->ItemSpace().x, 10);
    std::vector<int32_t> rendered;
    list->onItemRender = [&](int32_t i, ListViewItem&) { rendered.push_back(i); };
    list->SetitemCount(30);
    player.Step();
    EXPECT_EQ(list->numChildren(), 6) << "300 of 60-unit lines plus one";
    EXPECT_EQ(list->displayItems()[0]->identifyName(), "cell");
    // Drags 120 units upwards, two lines' worth. The checks below ask only for more than one line
    // and derive the expected index from the position reached.
    Engine::SimulatedInputModule::Drag({400, 250}, {400, 370}, 6);
    player.Steps(10);
    const float y = list->contentComponent->AnchoredPosition().y;
    EXPECT_GT(y, 60);
    // The cast and the integer division both round down: at y = 119 the first line is still 1,
    // which covers 60 to 120.
    EXPECT_EQ(list->firstItemIndex(), static_cast<int32_t>(y) / 60);
    EXPECT_LE(list->numChildren(), 7);
    // Holds over all passes together because the drag goes one way, so the last pass renders the
    // highest index.
    EXPECT_EQ(*std::max_element(rendered.begin(), rendered.end()), list->lastItemIndex - 1);
}

TEST(ListViewDocument, BadEnumerationInTheDocumentKeepsTheDefault) {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene(800, 600);
    std::string text = kScene;
    // The 12 is the length of the searched text. If the scene's spacing changes, find returns npos
    // and replace throws, so the test cannot pass on an unedited document.
    text.replace(text.find("\"_layout\": 1"), 12, "\"_layout\": 9");
    const auto roots = Engine::Document::Parse(text).Instantiate();
    auto list = roots[0]->GetComponentInChildren<ListView>();
    ASSERT_TRUE(list);
    // 9 is past Pagination (5), so the member initialiser's SingleColumn remains, and the log has
    // to name the refused field.
    EXPECT_EQ(list->layout(), 1);
    EXPECT_TRUE(player.Log().Contains("_layout"));
}

TEST(ListViewDocument, ClickingAnItemSelectsItsRecordByMode) {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene(800, 600);
    const auto roots = Engine::Document::Parse(kScene).Instantiate();
    auto list = roots[0]->GetComponentInChildren<ListView>();
    ASSERT_TRUE(list);
    int clicked = 0;
    list->onItemClicked = [&](ListViewItem&) { ++clicked; };
    list->SetitemCount(10);
    player.Step();
    auto first = list->displayItems()[0];
    Engine::SimulatedInputModule::Tap({400, 425});  // the first cell's centre
    player.Steps(30);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{0});
    EXPECT_TRUE(first->m_selectedSceneObject->ActiveSelf()) << "the marker shows the selection";
    Engine::SimulatedInputModule::Tap({400, 425});
    player.Steps(30);
    EXPECT_EQ(clicked, 2);
    EXPECT_TRUE(list->GetSelection().empty()) << "multiple mode toggles";
    // Also shows that a new mode reaches views already on display. The selection is empty at this
    // point; a view still in multiple mode would select on the next tap and deselect on the one
    // after, leaving nothing selected.
    list->SetselectType(2);
    Engine::SimulatedInputModule::Tap({400, 425});
    player.Steps(30);
    Engine::SimulatedInputModule::Tap({400, 425});
    player.Steps(30);
    EXPECT_EQ(clicked, 4);
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{0}) << "single mode keeps a selected item selected";
}

TEST(ListViewDocument, NonVirtualCountExParksTheDisplayedViews) {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene(800, 600);
    std::string text = kScene;
    // Virtual mode has no public setter, so the field is spliced into the document.
    text.replace(text.find("\"_layout\": 1"), 12, "\"_layout\": 1, \"m_isVirtual\": false");
    const auto roots = Engine::Document::Parse(text).Instantiate();
    auto list = roots[0]->GetComponentInChildren<ListView>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVirtual());
    // No frame is stepped here: the non-virtual path builds its views within the call.
    list->SetitemCount(3);
    EXPECT_EQ(list->numChildren(), 3);
    EXPECT_EQ(list->itemCount(), 3);
    // Held from before the count drops, since the view can no longer be reached through
    // displayItems afterwards. Its zero scale shows that parking hides it.
    auto view = list->displayItems()[0];
    list->SetItemCountEx(0);
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(list->pool->ParkedCount("cell"), 3) << "parked, not left on screen";
    EXPECT_EQ(view->GetTransform()->LocalScale().x, 0);
}

}  // namespace
