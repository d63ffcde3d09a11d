// Templates holding UI components: loading, layout under the player, and refusal of bad values.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/serial/Document.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/core/CanvasScaler.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/SimulatedInputModule.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Scrollbar.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// One canvas with a vertical list of two boxes. Objects are nested through "parent" ids, and enum
// fields are stored as numbers. The layout group neither controls nor expands its children, so A
// and B keep their sizes of 50 x 20 and 50 x 30, which the expected positions below build on.
const char* kScreen = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [
    {"id": 2, "type": "Engine.RectTransform"},
    {"id": 3, "type": "Engine.Canvas", "fields": {"m_SortingOrder": 5}},
    {"id": 4, "type": "Engine.UI.CanvasScaler", "fields": {"m_UiScaleMode": 1,
      "m_ReferenceResolution": {"x": 1344, "y": 750}, "m_MatchWidthOrHeight": 0.5}},
    {"id": 5, "type": "Engine.CanvasGroup", "fields": {"m_Alpha": 0.5}}]},
  {"id": 10, "name": "List", "parent": 1, "components": [
    {"id": 11, "type": "Engine.RectTransform", "fields": {"m_AnchorMin": {"x": 0, "y": 1}, "m_AnchorMax": {"x": 0, "y": 1},
      "m_Pivot": {"x": 0, "y": 1}, "m_AnchoredPosition": {"x": 0, "y": 0}, "m_SizeDelta": {"x": 200, "y": 100}}},
    {"id": 12, "type": "Engine.UI.VerticalLayoutGroup", "fields": {
      "m_Padding": {"m_Left": 10, "m_Right": 10, "m_Top": 5, "m_Bottom": 5}, "m_Spacing": 4,
      "m_ChildControlWidth": false, "m_ChildControlHeight": false,
      "m_ChildForceExpandWidth": false, "m_ChildForceExpandHeight": false}},
    {"id": 13, "type": "Engine.UI.ContentSizeFitter", "fields": {"m_VerticalFit": 2}}]},
  {"id": 20, "name": "A", "parent": 10, "components": [
    {"id": 21, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 50, "y": 20}}}]},
  {"id": 30, "name": "B", "parent": 10, "components": [
    {"id": 31, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 50, "y": 30}}}]}
]})";

TEST(UiDocumentTest, TemplateLoadsAndLaysOutUnderThePlayer) {
    Testing::TestPlayer player;
    // The scale factor and the corner positions below depend on this size, so it is set before the
    // template is built and stepped.
    Screen::SetResolution(1920, 1080);
    const auto roots = Document::Parse(kScreen).Instantiate();
    ASSERT_EQ(roots.size(), 1u);
    // Scaling and layout are read after a frame has run; the list's stored height of 100 has been
    // replaced by then.
    player.Step();
    auto canvas = roots[0]->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->SortingOrder(), 5);
    // The width ratio is 1920 / 1344 = 1.428571 and the height ratio 1080 / 750 = 1.44. A match of
    // 0.5 blends them halfway on a logarithmic scale, which is the square root of their product,
    // 1.434274; a plain average would give 1.434286 and fail the tolerance.
    EXPECT_NEAR(canvas->ScaleFactor(), 1.434274f, 1e-5);
    EXPECT_FLOAT_EQ(roots[0]->GetComponent<CanvasGroup>()->Alpha(), 0.5f);

    auto list = roots[0]->FindChild("List");
    ASSERT_TRUE(list);
    auto listRect = list->GetComponent<RectTransform>();
    // Top padding 5, A 20, spacing 4, B 30 and bottom padding 5 add up to 64.
    EXPECT_FLOAT_EQ(listRect->GetRect().height, 64) << "the fitter sizes the list to its preferred height";
    auto a = list->FindChild("A")->GetComponent<RectTransform>();
    auto b = list->FindChild("B")->GetComponent<RectTransform>();
    // Positions are those of the centred pivots, measured from the list's top-left corner. A sits
    // at x 10 + 50 / 2 = 35 and y -(5 + 20 / 2) = -15; B follows at y -(5 + 20 + 4 + 30 / 2) =
    // -44.
    EXPECT_FLOAT_EQ(a->AnchoredPosition().x, 35);
    EXPECT_FLOAT_EQ(a->AnchoredPosition().y, -15);
    EXPECT_FLOAT_EQ(b->AnchoredPosition().y, -44);
    // The list hangs from the canvas's top-left corner: its top edge is the screen's top.
    const auto corners = listRect->GetWorldCorners();
    // Corner 1 is the top-left one. World y grows upwards from the bottom of the screen, so the
    // top edge is at 1080.
    EXPECT_NEAR(corners[1].x, 0, 1e-3);
    EXPECT_NEAR(corners[1].y, 1080, 1e-2);
}

TEST(UiDocumentTest, BadValuesAreRefusedByNameAndKeepTheirDefaults) {
    Testing::TestPlayer player;
    // Each component mixes refused fields with good ones, to show that a bad field does not take
    // its neighbours down. Non-finite numbers are written as strings because JSON has no literal
    // for them. The negative cell width and the enum numbers 12 and 9 are well-formed JSON but out
    // of range.
    const char* doc = R"({"objects": [
      {"id": 1, "name": "Broken", "components": [
        {"id": 2, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": "Infinity", "y": 5},
          "m_Pivot": {"x": "NaN", "y": 0}, "m_AnchoredPosition": {"x": 7, "y": 8}}},
        {"id": 3, "type": "Engine.UI.GridLayoutGroup", "fields": {"m_CellSize": {"x": -1, "y": 10},
          "m_ChildAlignment": 12, "m_Constraint": 1, "m_ConstraintCount": 4}},
        {"id": 4, "type": "Engine.UI.CanvasScaler", "fields": {"m_ScreenMatchMode": 9, "m_MatchWidthOrHeight": 0.25}}]}
    ]})";
    const auto roots = Document::Parse(doc).Instantiate();
    ASSERT_EQ(roots.size(), 1u);
    auto rt = roots[0]->GetComponent<RectTransform>();
    ASSERT_TRUE(rt);
    EXPECT_FLOAT_EQ(rt->SizeDelta().x, 100) << "the whole field keeps its default";
    EXPECT_FLOAT_EQ(rt->Pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 8) << "the rest loads";
    auto grid = roots[0]->GetComponent<GridLayoutGroup>();
    ASSERT_TRUE(grid);
    // A cell size with one bad part is dropped whole, so the width is the default 100 and not -1.
    EXPECT_FLOAT_EQ(grid->CellSize().x, 100);
    EXPECT_EQ(grid->ChildAlignment(), TextAnchor::UpperLeft);
    EXPECT_EQ(grid->GetConstraint(), GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->ConstraintCount(), 4);
    auto scaler = roots[0]->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->GetScreenMatchMode(), CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 0.25f);
    // Every refused field must be reported under its own quoted name, and the log must also name
    // the object that holds it, so that an author can find the bad value in a template.
    for (const char* field : {"'m_SizeDelta'", "'m_Pivot'", "'m_CellSize'", "'m_ChildAlignment'", "'m_ScreenMatchMode'"})
        EXPECT_TRUE(player.Log().Contains(std::string(field) + " of ")) << field;
    EXPECT_TRUE(player.Log().Contains("scene object 'Broken'"));
}

TEST(UiDocumentTest, ComponentsRoundTripThroughTheWriter) {
    Testing::TestPlayer player;
    auto o = SceneObject::Create("Cell");
    auto rt = o->AddComponent<RectTransform>();
    // The values differ from the defaults, for example a height of 70 against 100, so a field lost
    // in writing or reading would show up in the copy.
    rt->SetPlacement({0, 1}, {0, 1}, {3, -4}, {60, 70}, {0, 1});
    auto e = o->AddComponent<LayoutElement>();
    e->SetPreferredWidth(42);
    // The original stays alive while the text is parsed, so the copy is built from the text alone
    // as a second object.
    const std::string text = DocumentWriter::Write({o});
    const auto copy = Document::Parse(text).Instantiate();
    ASSERT_EQ(copy.size(), 1u);
    auto rt2 = copy[0]->GetComponent<RectTransform>();
    ASSERT_TRUE(rt2);
    EXPECT_FLOAT_EQ(rt2->SizeDelta().y, 70);
    EXPECT_FLOAT_EQ(rt2->AnchoredPosition().x, 3);
    EXPECT_FLOAT_EQ(copy[0]->GetComponent<LayoutElement>()->PreferredWidth(), 42);
}

TEST(UiDocumentTest, WidgetsAndTheirReferencesLoad) {
    Testing::TestPlayer player;
    // References name component ids, not object ids. The ScrollRect points at 21 and 31, which
    // appear further down, so references must resolve whatever the order in the document. The key
    // "isScrollEnable" has no m_ prefix, unlike its neighbours, and has to be spelled that way to
    // load.
    const char* doc = R"({"objects": [
      {"id": 1, "name": "EventSystem", "components": [
        {"id": 2, "type": "Engine.EventSystems.EventSystem", "fields": {"m_DragThreshold": 5}},
        {"id": 3, "type": "Engine.EventSystems.SimulatedInputModule"}]},
      {"id": 10, "name": "View", "components": [
        {"id": 11, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 400, "y": 400}}},
        {"id": 12, "type": "Engine.UI.ScrollRect", "fields": {"m_Content": {"ref": 21}, "m_VerticalScrollbar": {"ref": 31},
          "m_MovementType": 2, "isScrollEnable": false, "m_Horizontal": false}}]},
      {"id": 20, "name": "Content", "parent": 10, "components": [
        {"id": 21, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 400, "y": 900}}}]},
      {"id": 30, "name": "Bar", "parent": 10, "components": [
        {"id": 31, "type": "Engine.UI.Scrollbar", "fields": {"m_Direction": 2, "m_NumberOfSteps": 4}}]},
      {"id": 40, "name": "Ok", "parent": 10, "components": [
        {"id": 41, "type": "Engine.UI.Button", "fields": {"m_Interactable": false, "m_Transition": 0}}]}
    ]})";
    const auto roots = Document::Parse(doc).Instantiate();
    // EventSystem and View have no parent and come back as roots; the other three hang below View.
    // No frame is run in this test, so everything checked from here on is in place without a Step.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(EventSystem::current()->pixelDragThreshold(), 5);
    EXPECT_TRUE(EventSystem::current()->currentInputModule());
    auto view = roots[1]->GetComponent<ScrollRect>();
    ASSERT_TRUE(view);
    // Asserted before use, because an unresolved reference would come back as null and the next
    // line would dereference it.
    ASSERT_NE(view->content(), nullptr);
    EXPECT_EQ(view->content()->SceneObjectPtr()->Name(), "Content");
    // The stored numbers map to enumerators: movement type 2 is Clamped, direction 2 is
    // BottomToTop and transition 0 is None. Renumbering one of these enums would change what
    // existing templates mean.
    EXPECT_EQ(view->movementType(), ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(view->isScrollEnable());
    ASSERT_NE(view->verticalScrollbar(), nullptr);
    EXPECT_EQ(view->verticalScrollbar()->direction(), Scrollbar::Direction::BottomToTop);
    EXPECT_EQ(view->verticalScrollbar()->numberOfSteps(), 4);
    auto ok = roots[1]->FindChild("Ok")->GetComponent<Button>();
    EXPECT_FALSE(ok->interactable());
    EXPECT_EQ(ok->transition(), Selectable::Transition::None);
}

}  // namespace
}  // namespace Engine
