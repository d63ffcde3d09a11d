// ListView on real scene objects: a scroll view with its viewport and content, templates with their own
// rectangles, frames on the virtual clock; the game code is callables that record what they are asked.
#include "ui/kr/listview/ListView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/events/EventTesting.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::Vector2;
using Layout = ListView::ListLayoutType;

// One template for Build. A flexible cell is given size {0, 0} in these tests, and its real size
// comes from luaSizeGetter.
struct Cell {
    std::string name;
    Vector2 size;
    bool flexible = false;
};

// Each test calls Build, sets the item count and then reads the list's records and the content's
// rectangle. Tests that call Build again replace the references held here.
class ListViewTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the scene and the references below and destroyed
    // after them.
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene;
    Ref<Engine::RectTransform> viewRect, contentRect;
    Ref<Engine::ScrollRect> scroll;
    Ref<ListView> list;
    // Indices in the order onItemRender was asked for them. It grows until a test clears it, so a
    // test clears it before the action it measures.
    std::vector<int32_t> rendered;

    // A list of `layout` over a viewport of vw x vh with the given templates; its object is activated after
    // the stored fields are in place, as a scene load does.
    void Build(Layout layout, Vector2 viewport, std::vector<Cell> cells, Vector2 gaps = {0, 0}, int32_t constraint = 0,
               int32_t vAlign = 1, int32_t hAlign = 1) {
        viewRect = Engine::UiTesting::Scene::Box("View", scene.canvasRect, {0, 0, viewport.x, viewport.y});
        scroll = viewRect->GetSceneObject()->AddComponent<Engine::ScrollRect>();
        contentRect = Engine::UiTesting::Scene::Box("Content", viewRect, {0, 0, viewport.x, viewport.y}, false);
        scroll->SetContent(contentRect);
        scroll->SetViewport(viewRect);
        auto holder = Engine::SceneObject::Create("List");
        // Kept inactive until the templates, content and scroll rect are assigned, since
        // activation is where the list first finds them.
        holder->SetActive(false);
        holder->SetParent(viewRect->GetSceneObject(), false);
        holder->AddComponent<Engine::RectTransform>();
        list = holder->AddComponent<ListView>();
        for (const Cell& c : cells) {
            auto rt = Engine::UiTesting::Scene::Box(c.name, scene.canvasRect, {0, 0, c.size.x, c.size.y}, false);
            rt->SetPlacement({0, 1}, {0, 1}, {0, 0}, c.size, {0.5f, 0.5f});  // centre-pivoted, hung from the top
            rt->GetSceneObject()->SetActive(false);
            auto item = rt->GetSceneObject()->AddComponent<ListViewItem>();
            item->SetidentifyName(c.name);
            item->sizeFlexible = c.flexible;
            list->m_ViewCells.push_back(item);
        }
        list->contentComponent = contentRect;
        list->scrollRectComponent = scroll;
        list->onItemRender = [this](int32_t i, ListViewItem&) { rendered.push_back(i); };
        holder->SetActive(true);
        // In gaps, x separates lines and y separates columns. 20 rows of 40 with {10, 0} are 20 *
        // 40 + 19 * 10 = 990 high, and 10 columns of 30 with {0, 5} are 345 wide.
        list->SetItemSpace(gaps);
        list->SetconstraintCount(constraint);
        list->SetverticalAlign(vAlign);
        list->Setalign(hAlign);
        list->Setlayout(static_cast<int32_t>(layout));
    }

    // Finds the record of each displayed view by identity. The result follows the order of the
    // display list, which need not be index order.
    std::vector<int32_t> Displayed() const {
        std::vector<int32_t> out;
        const auto& recs = list->virtualItems();
        for (const auto& view : list->displayItems())
            for (size_t i = 0; i < recs.size(); ++i)
                if (recs[i].item == view) out.push_back(static_cast<int32_t>(i));
        return out;
    }
    // The record must have a view at the moment, because the item is dereferenced without a check.
    Vector2 PositionOf(int32_t index) const {
        const auto& item = list->virtualItems()[static_cast<size_t>(index)].item;
        const auto p = item->Position();
        return {p.x, p.y};
    }
    // Calls OnScroll directly, so the displayed views can be checked without stepping a frame.
    void ScrollTo(Vector2 anchored) {
        contentRect->SetAnchoredPosition(anchored);
        list->OnScroll({});
    }
    Vector2 ContentSize() const { return contentRect->SizeDelta(); }
};

// Both ends are included, and a > b gives an empty vector.
std::vector<int32_t> Range(int32_t a, int32_t b) {
    std::vector<int32_t> v;
    for (int32_t i = a; i <= b; ++i) v.push_back(i);
    return v;
}

TEST_F(ListViewTest, TenItemsOfFiftyInOneHundredTwentyAndOneRowFurther) {
    Build(Layout::SingleColumn, {200, 120}, {{"row", {200, 50}}});
    list->SetitemCount(10);
    EXPECT_EQ(Displayed(), Range(0, 3)) << "limit 120 - 0.5 + 50";
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(PositionOf(i).y, 50.0f * i);
    EXPECT_EQ(ContentSize().y, 500);
    // One past the last displayed index, which is 3 here.
    EXPECT_EQ(list->lastItemIndex, 4);
    Ref<ListViewItem> first = list->virtualItems()[0].item;
    const int32_t parked = 0;
    // Cleared so that only the renders caused by the scroll are counted. Records 1 to 3 keep their
    // views and must not be asked for again.
    rendered.clear();
    ScrollTo({0, 50});
    EXPECT_EQ(Displayed(), Range(1, 4));
    EXPECT_TRUE(list->virtualItems()[4].item == first) << "the view of 0 is handed to 4";
    EXPECT_EQ(rendered, std::vector<int32_t>{4});
    // The view leaving at the top goes straight to the record entering at the bottom, so the
    // pool's count stays as it was.
    EXPECT_EQ(list->pool->ParkedCount("row"), parked);
    EXPECT_EQ(PositionOf(4).y, 200);
    EXPECT_EQ(list->firstItemIndex(), 1);
}

TEST_F(ListViewTest, PassTable) {
    struct Row {
        const char* what;
        Layout layout;
        Vector2 viewport;
        Vector2 size;
        Vector2 gaps;
        int32_t constraint, count;
        Vector2 scroll;
        std::vector<int32_t> displayed;
        int32_t first;
        Vector2 content;
    };
    // A constraint of 0 lets the viewport decide the items per line: 200 / 50 = 4 in the flow row,
    // so 30 items need 8 rows, 400 high. Two per column turn 9 items into 5 columns, 250 wide.
    const Row rows[] = {
        {"rows, gap 10", Layout::SingleColumn, {100, 100}, {100, 40}, {10, 0}, 0, 20, {0, 120}, Range(2, 5), 2,
         {100, 990}},
        {"flow 4 per row", Layout::FlowHorizontal, {200, 100}, {50, 50}, {0, 0}, 0, 30, {0, 60}, Range(4, 19), 4,
         {200, 400}},
        {"columns", Layout::SingleRow, {100, 50}, {30, 50}, {0, 5}, 0, 10, {-70, 0}, Range(2, 5), 2, {345, 50}},
        {"flow vertical 2 per column", Layout::FlowVertical, {100, 100}, {50, 50}, {0, 0}, 0, 9, {0, 0},
         Range(0, 5), 0, {250, 100}},
        {"position past the end", Layout::SingleColumn, {100, 100}, {100, 50}, {0, 0}, 0, 10, {0, 1000},
         Range(9, 9), 9, {100, 500}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build(r.layout, r.viewport, {{"c", r.size}}, r.gaps, r.constraint);
        list->SetitemCount(r.count);
        EXPECT_EQ(ContentSize().x, r.content.x);
        EXPECT_EQ(ContentSize().y, r.content.y);
        // Set after the count, since the position is only meaningful once the content has its
        // size.
        contentRect->SetAnchoredPosition(r.scroll);
        list->HandleScroll(true);
        EXPECT_EQ(Displayed(), r.displayed);
        EXPECT_EQ(list->firstItemIndex(), r.first);
        // Destroyed at once, together with the content and the list below it, so that the next row
        // does not run beside a live list.
        Engine::Object::DestroyImmediate(viewRect->GetSceneObject());
    }
}

// Rows hold three items with heights 40, 60 and 50. The second row starts at 50 + 10 = 60, taken
// from the third item and not the tallest. The content is first 40 + 10 + 40 = 90, then grows to
// 60 + 50 = 110.
TEST_F(ListViewTest, FlowRowIsAsHighAsItsLastItemAndTheContentGrows) {
    Build(Layout::FlowHorizontal, {300, 400}, {{"flex", {0, 0}, true}}, {10, 0}, 3);
    const float heights[] = {40, 60, 50};
    list->luaSizeGetter = [&](int32_t i) { return Vector2{100, heights[i % 3]}; };
    list->SetitemCount(6);
    EXPECT_EQ(PositionOf(3).y, 60) << "50 + g below the first row";
    EXPECT_EQ(ContentSize().y, 110) << "90 from the first items, grown by the pass to the last view's bottom";
}

// The content starts at 10 * 40.5 = 405, and the pass adds 0.5 for each of the four columns it
// lays out, giving 407.
TEST_F(ListViewTest, ColumnPassCorrectsTheWidthOfEachColumnsFirstItem) {
    Build(Layout::SingleRow, {100, 50}, {{"flex", {0, 0}, true}});
    list->luaSizeGetter = [](int32_t) { return Vector2{40.5f, 50}; };
    list->SetitemCount(10);
    EXPECT_EQ(Displayed(), Range(0, 3));
    EXPECT_FLOAT_EQ(ContentSize().x, 405 + 4 * 0.5f);
}

// A page holds 3 * 2 = 6 items, so 20 items need 4 pages, 1200 wide. Position 400 is page 1,
// column 1, which is index 6 + 1 = 7.
TEST_F(ListViewTest, PagesThreeByTwoAtIndexSeven) {
    Build(Layout::Pagination, {300, 200}, {{"c", {100, 100}}});
    list->SetitemCount(20);
    EXPECT_EQ(list->curLineItemCount(), 3);
    EXPECT_EQ(list->curLineItemCount2(), 2);
    EXPECT_EQ(ContentSize().x, 1200);
    ScrollTo({-400, 0});
    EXPECT_EQ(list->firstItemIndex(), 7);
    std::vector<int32_t> shown = Displayed();
    // Pages are walked by row and column, so the views are sorted before they are compared by
    // index.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int32_t>{7, 8, 10, 11, 12, 13, 15, 16}));
    EXPECT_EQ(PositionOf(7), (Vector2{400, 0}));
    EXPECT_EQ(PositionOf(12), (Vector2{600, 0}));
    EXPECT_EQ(PositionOf(16), (Vector2{700, 100}));
    // A named variable is needed because the search takes the position by reference and may change
    // it.
    float pos = 5000;
    EXPECT_EQ(list->GetIndexOnPos3(pos, false), 19) << "stops at the last record";
}

// Two templates differ only in name. Record 1 is visible, so when the provider's answer changes
// from a to b, the forced pass has to swap its view and not just render it again.
TEST_F(ListViewTest, IdentifyNameChangingUnderAForcedPass) {
    Build(Layout::SingleColumn, {100, 100}, {{"a", {100, 50}}, {"b", {100, 50}}});
    std::map<int32_t, std::string> names;
    list->ItemProvider = [&](int32_t i) { return names.count(i) ? names[i] : std::string("a"); };
    list->SetitemCount(5);
    Ref<ListViewItem> before = list->virtualItems()[1].item;
    names[1] = "b";
    list->RefreshListview(0, 4);
    EXPECT_EQ(list->virtualItems()[1].item->identifyName(), "b");
    EXPECT_FALSE(list->virtualItems()[1].item == before);
    EXPECT_EQ(list->pool->ParkedCount("a"), 1) << "the old view is parked";
    // The swap takes place inside a single pass and must not trip the guard against nested
    // refreshes.
    EXPECT_FALSE(player.Log().Contains("is refreshing"));
}

TEST_F(ListViewTest, RelayoutTable) {
    // The item is wider than the viewport. (100 + 10) / (120 + 10) floors to 0, and the count is
    // raised to 1 so that lines can still be formed.
    Build(Layout::FlowHorizontal, {100, 100}, {{"c", {120, 50}}}, {0, 10});
    list->SetitemCount(3);
    EXPECT_EQ(list->curLineItemCount(), 1) << "floor(110 / 130) = 0 gives one";
    // Enumeration setters: 0 silent, 6 logged and kept, the same value again no refresh.
    Engine::LogCapture log;
    list->Setlayout(0);
    EXPECT_EQ(log.Count(), 0);
    list->Setlayout(6);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Layout input value is illegal: 6, SingleColumn = 1"));
    EXPECT_EQ(list->layout(), 3);
    list->Setlayout(-1);
    EXPECT_EQ(list->layout(), 3);
    // Setting the layout it already has must not refresh, so nothing may be rendered after this
    // point.
    rendered.clear();
    list->Setlayout(3);
    EXPECT_TRUE(rendered.empty());
    // Fractions and negative values are used because the getter has to give back what was set, not
    // a whole number.
    list->SetItemSpace({12.9f, -3.7f});
    EXPECT_EQ(list->ItemSpace().x, 12.9f);
    list->SetselectType(7);
    EXPECT_TRUE(log.Contains("Selection Type input value is illegal: 7, None = 1,Single = 2,Multiple = 3,"));
}

// Ten items in rows of three make 4 rows, so the height is 4 * 50 + 3 * 5 = 215. On pages of 6
// they need 2 pages, 600 wide.
TEST_F(ListViewTest, ContentSizesAndAlignment) {
    Build(Layout::FlowHorizontal, {150, 400}, {{"c", {50, 50}}}, {5, 0}, 3);
    list->SetitemCount(10);
    EXPECT_EQ(ContentSize().y, 215);
    Build(Layout::Pagination, {300, 200}, {{"c", {100, 100}}});
    list->SetitemCount(10);
    EXPECT_EQ(ContentSize(), (Vector2{600, 200}));
    // Both alignments are 2, which centres. Two items take 200 of 301, so half of the spare 101 is
    // 50.5 and the content moves down by 50.
    Build(Layout::SingleColumn, {201, 301}, {{"c", {200, 100}}}, {0, 0}, 0, 2, 2);
    list->SetcheckOverSize(true);
    list->SetitemCount(2);
    EXPECT_EQ(contentRect->LocalPosition().y, -50) << "50.5 truncated";
    EXPECT_EQ(contentRect->LocalPosition().x, 0) << "1 spare unit centres at 0";
    // With the oversize check on, 200 of content in 301 needs no scrolling. Four items make 400,
    // which exceeds the viewport and switches scrolling on again.
    EXPECT_FALSE(scroll->isScrollEnable());
    list->SetitemCount(4);
    EXPECT_TRUE(scroll->isScrollEnable());
}

// The smaller item would fit three times in 64, but the count per line is kept until the
// viewport's width has changed by more than 0.1. At 64.11 it is worked out again, and 64.11 / 21
// floors to 3.
TEST_F(ListViewTest, RecountAtTenthsOfAUnit) {
    Build(Layout::FlowHorizontal, {64, 100}, {{"c", {32, 50}}});
    list->SetitemCount(10);
    EXPECT_EQ(list->curLineItemCount(), 2);
    list->itemsSizeDict["c"] = {21, 50};
    viewRect->SetSizeDelta({64.1f, 100});
    list->RefreshVirtualList();
    EXPECT_EQ(list->curLineItemCount(), 2) << "0.1 is not more than 0.1";
    viewRect->SetSizeDelta({64.11f, 100});
    list->RefreshVirtualList();
    EXPECT_EQ(list->curLineItemCount(), 3);
}

TEST_F(ListViewTest, FailingRelayoutIsLoggedAndTheNextWorks) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    // Captured by reference, so the same provider can fail on the first call and succeed on the
    // next.
    bool fail = true;
    list->ItemProvider = [&](int32_t) -> std::string {
        if (fail) throw Engine::InvalidOperationException("game code failed");
        return "c";
    };
    Engine::LogCapture log;
    // The exception of the game code reaches the caller of SetitemCount. The list must still
    // accept the next count, so no refresh state may be left behind by the failed pass.
    EXPECT_THROW(list->SetitemCount(3), Engine::InvalidOperationException);
    fail = false;
    list->SetItemCountEx(3);
    EXPECT_EQ(Displayed(), Range(0, 2));
    // A name without a template takes the other path: RefreshListview logs the failure and does
    // not throw.
    list->ItemProvider = [](int32_t) { return std::string("missing"); };
    list->RefreshListview(0, 2);
    EXPECT_TRUE(log.Contains("RefreshVirtualList Exception  name = List"));
}

TEST_F(ListViewTest, ReentrantRefreshIsRefusedAndRunsOnceAfterTheGuard) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->SetitemCount(5);
    bool again = true;
    list->onItemRender = [&](int32_t i, ListViewItem&) {
        rendered.push_back(i);
        if (again) {
            // Cleared before the nested call, so the repeated pass does not ask for yet another
            // one.
            again = false;
            list->RefreshVirtualList();
        }
    };
    rendered.clear();
    Engine::LogCapture log;
    list->RefreshVirtualList();
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains("RefreshVirtualList is refreshing name = List"));
    // Three views cover 99.5 + 50 = 149.5, so one pass renders 0 to 2. The sequence appears twice
    // in full, which shows the nested call did not interrupt the first pass.
    EXPECT_EQ(rendered, (std::vector<int32_t>{0, 1, 2, 0, 1, 2})) << "the refused refresh runs once afterwards";
}

// Ten items, four per row, fill rows starting at 0, 4 and 8. A position far past the end answers
// 8, and the position itself is brought back to the top of that row, 2 * 50 = 100.
TEST_F(ListViewTest, RowSearchPastTheLastLineAnswersItsFirstIndex) {
    Build(Layout::FlowHorizontal, {200, 100}, {{"c", {50, 50}}}, {0, 0}, 4);
    list->SetitemCount(10);
    float pos = 5000;
    EXPECT_EQ(list->GetIndexOnPos1(pos, true), 8);
    EXPECT_EQ(pos, 100);
    // Item 9 is in the row at 100, but the content is 150 high and the viewport 100, so the scroll
    // stops at 50.
    list->ScrollToView(9);
    EXPECT_EQ(contentRect->AnchoredPosition().y, 50) << "clamped to the content's end";
}

TEST_F(ListViewTest, OrientationChangeTakesNewSizeMaps) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->SetitemCount(10);
    Engine::LogCapture log;
    // A null map changes nothing and logs nothing; the count at the end of the test covers this
    // call too.
    list->ScreenOrientationChangeResetSizePool(nullptr);
    ListView::SizeMap other{{"x", {1, 1}}};
    list->ScreenOrientationChangeResetSizePool(&other);
    EXPECT_EQ(list->itemsSizeDict.at("c"), (Vector2{100, 50})) << "a map without the first template's key";
    ListView::SizeMap wide{{"c", {100, 25}}};
    list->ScreenOrientationChangeResetSizePool(&wide);
    EXPECT_EQ(Displayed(), Range(0, 4)) << "99.5 + 25 covered by lines of 25";
    // The jump must use the new line height: 4 * 25 = 100. With lines of 50 it would have gone to
    // 200.
    list->ScrollToView(4);
    EXPECT_EQ(contentRect->AnchoredPosition().y, 100);
    EXPECT_EQ(log.Count(), 0);
}

// The list begins as a, b, c. Moving c gives c, a, b; adding d appends it, and e and f follow,
// giving c, a, b, d, e, f.
TEST_F(ListViewTest, DisplayedListMoves) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    auto a = list->AddItemFromPool(), b = list->AddItemFromPool(), c = list->AddItemFromPool();
    list->AddChildAt(c, 0);
    EXPECT_TRUE(list->GetChildAt(0) == c) << "a child already in the list moves";
    auto d = list->pool->Get("c");
    list->AddChildAt(d, 0);
    EXPECT_TRUE(list->GetChildAt(3) == d) << "a new child is appended; the index is only validated";
    auto e = list->AddItemFromPool(), f = list->AddItemFromPool();
    // Taking b out from index 2 shifts the later children down by one, so the place before index 5
    // becomes 4 and that is the value returned.
    EXPECT_EQ(list->SetChildIndexBefore(b, 5), 4);
    EXPECT_TRUE(list->GetChildAt(4) == b);
    list->SetchildrenRenderOrder(static_cast<int32_t>(ListView::ChildrenRenderOrder::Descent));
    // The returned place is still 3, but in descending order it is counted from the other end of
    // six children: 6 - 1 - 3 = 2.
    EXPECT_EQ(list->SetChildIndexBefore(a, 4), 3);
    EXPECT_TRUE(list->GetChildAt(2) == a) << "descent mirrors the place";
    // The index is checked even for a child that is already in the list.
    EXPECT_THROW(list->AddChildAt(d, 9), Engine::ArgumentException);
    EXPECT_THROW(list->GetChildAt(-1), Engine::ArgumentException);
    list->RemoveChildToPool(e);
    EXPECT_EQ(list->pool->ParkedCount("c"), 1);
    // A parked view is hidden by a scale of 0, so Get has to set the scale back to 1 when it hands
    // the same view out again.
    EXPECT_EQ(e->GetTransform()->LocalScale().x, 0);
    auto again = list->pool->Get("c");
    EXPECT_TRUE(again == e);
    EXPECT_EQ(again->GetTransform()->LocalScale().x, 1);
    EXPECT_EQ(again->GetTransform()->Position().z, 0);
    (void)f;
}

// Three items in 4 periods give 12 records. Records 1 and 4 both stand for item 1, so the
// selection reports 1 a single time.
TEST_F(ListViewTest, SelectionTable) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->_loop = true;
    list->_fakeLoopMul = 4;
    list->SetselectType(3);
    list->SetitemCount(3);
    list->AddSelection(1, false);
    list->AddSelection(4, false);
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{1});
    std::vector<int32_t> given{9};
    // This overload appends to the given vector and keeps what is already in it.
    list->GetSelection(given);
    EXPECT_EQ(given, (std::vector<int32_t>{9, 1}));
    Engine::LogCapture log;
    list->RemoveSelection(99);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "Input Selection Index invalid"));
    list->RealRefreshListview(5, 2);
    EXPECT_TRUE(log.Contains("[Listview] UpdateListview start index must less than end index."));
    // Removing works on the one record given, not on its copies in other periods, so item 1 is
    // still reported through record 4.
    list->RemoveSelection(1);
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{1}) << "record 4 stays selected";
    list->SetselectType(1);
    list->AddSelection(0, false);
    EXPECT_TRUE(log.Contains("Current Selection Type is [None]"));
}

// Each line takes 40 + 10, so index 5 is at 250. Index 19 would be at 950, but the content ends at
// 990 and the limit is 990 - 100 = 890.
TEST_F(ListViewTest, ScrollToViewTargets) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 40}}}, {10, 0});
    list->SetitemCount(20);
    list->ScrollToView(5);
    EXPECT_EQ(contentRect->AnchoredPosition(), (Vector2{0, 250}));
    list->ScrollToView(19);
    EXPECT_EQ(contentRect->AnchoredPosition().y, ContentSize().y - 100) << "clamped to the content's end";
    list->ScrollToView(0, false, false, {0, -30}, false, 0);
    EXPECT_EQ(contentRect->AnchoredPosition().y, 0) << "a zero coordinate takes no offset";
    // The records run from 0 to 19, so both neighbours of the range have to throw.
    EXPECT_THROW(list->ScrollToView(-1), Engine::ArgumentException);
    EXPECT_THROW(list->ScrollToView(20), Engine::ArgumentException);
}

// Ten items in 4 periods give 40 records, each 10 high, so a target index times 10 is the expected
// position.
TEST_F(ListViewTest, LoopPeriods) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 10}}});
    list->_loop = true;
    list->_fakeLoopMul = 4;
    list->SetitemCount(10);
    struct Row {
        bool ignoreLoop;
        int32_t loopOver, target;
    };
    const Row rows[] = {{false, 1, 10}, {false, 2, 30}, {false, 0, 20}, {true, 0, 20}, {true, 3, 0}};
    for (const Row& r : rows) {
        // The row before has moved the content, and the current period affects the target, so each
        // row starts again at 250, which is index 25.
        ScrollTo({0, 250});  // shows period 2
        ASSERT_EQ(list->firstItemIndex(), 25);
        list->ScrollToView(0, false, r.ignoreLoop, r.loopOver);
        EXPECT_EQ(contentRect->AnchoredPosition().y, 10.0f * r.target) << r.ignoreLoop << " " << r.loopOver;
        list->OnScroll({});
    }
}

TEST_F(ListViewTest, AnimatedScrollEndsOnTargetAndADragStopsIt) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->SetitemCount(40);
    // ScrollToWithAni reads the frame's delta time when it starts, and a delta of 0 would put it
    // on the target at once.
    player.Step();
    list->ScrollToView(10, true, false, 0);
    int frames = 0;
    // The exact comparison works because the last frame sets the target itself. The limit of 120
    // frames ends the loop if it never arrives.
    while (contentRect->AnchoredPosition().y != 500 && frames < 120) {
        player.Step();
        ++frames;
    }
    EXPECT_EQ(contentRect->AnchoredPosition().y, 500);
    // The tolerance allows roughly 42 to 48 frames.
    EXPECT_NEAR(frames / 60.0, 0.75, 0.05);
    list->ScrollToView(0, true, false, 0);
    player.Step();
    const float during = contentRect->AnchoredPosition().y;
    // A velocity on the scroll rect stands in for a drag. The list gets one frame to notice it,
    // then the velocity is cleared so that any later movement could only come from the animation.
    scroll->SetVelocity({0, 300});
    player.Step();
    scroll->StopMovement();
    const float stopped = contentRect->AnchoredPosition().y;
    player.Steps(5);
    EXPECT_LT(stopped, 500);
    EXPECT_GT(during, 0);
    EXPECT_EQ(contentRect->AnchoredPosition().y, stopped) << "the drag stopped the animation";
}

// The rows start 2.05 and 2.5 lines from the beginning, once just past a line start and once in
// the middle, because the fraction decides how many lines a step covers.
TEST_F(ListViewTest, StepScrollingTable) {
    struct Row {
        bool forward;
        float widths;
        float target;
    };
    // Width 100, gap 10: one step is 110.
    const Row rows[] = {{true, 2.05f, 100}, {true, 2.5f, 210}, {false, 2.05f, 330}, {false, 2.5f, 440}};
    for (const Row& r : rows) {
        Build(Layout::SingleRow, {250, 50}, {{"c", {100, 50}}}, {0, 10});
        list->SetitemCount(20);
        player.Step();
        contentRect->SetAnchoredPosition({-110 * r.widths, 0});
        if (r.forward)
            list->ScrollForward();
        else
            list->ScrollBack();
        // Checked before any frame has passed: the lock must already hold when the call returns.
        EXPECT_TRUE(list->isScrolling());
        // Long enough for the whole animation, so the position compared below is the final one and
        // the lock is released.
        player.Steps(60);
        EXPECT_FALSE(list->isScrolling());
        EXPECT_FLOAT_EQ(contentRect->AnchoredPosition().x, -r.target) << r.forward << " " << r.widths;
        Engine::Object::DestroyImmediate(viewRect->GetSceneObject());
    }
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->SetitemCount(10);
    player.Step();
    // A single column moves by one item height plus the gap. It is stopped after one frame, before
    // it can release the lock by itself.
    list->ScrollBack();
    player.Step();
    list->StopMovement();
    EXPECT_FALSE(list->isScrolling()) << "a stopped step unlocks the step operations";
    list->SetitemCount(1);
    list->SetItemCountEx(1);
    list->ScrollBack();
    EXPECT_FALSE(list->isScrolling()) << "fewer than 2 records";
}

// The list loses 20 of its height and the content moves from 40 to 60, so position plus height
// stays 140 and the bottom edge shows the same place.
TEST_F(ListViewTest, LockKeepsThePositionAcrossAResize) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->SetitemCount(10);
    auto own = list->GetRectTransform();
    own->SetSizeDelta({100, 100});
    contentRect->SetAnchoredPosition({0, 40});
    list->LockScrollPos();
    own->SetSizeDelta({100, 80});
    // The resize is only answered when a frame runs.
    player.Step();
    EXPECT_EQ(contentRect->AnchoredPosition(), (Vector2{0, 60}));
    list->UnlockScrollPos();
}

// The left callback is asked for the first visible item and the right one for the last. Item 1
// ends at 100, the viewport's edge, so both get 0.
TEST_F(ListViewTest, LastVisibleIndexAndRedDots) {
    Build(Layout::SingleColumn, {100, 100}, {{"c", {100, 50}}});
    list->SetitemCount(10);
    std::vector<int32_t> dots;
    list->luaCalculateLeftRedDots = [&](int32_t i) { dots.push_back(i); return true; };
    list->luaCalculateRightRedDots = [&](int32_t i) { dots.push_back(i); return true; };
    list->RefreshTabRedDots();
    EXPECT_EQ(dots, (std::vector<int32_t>{0, 0})) << "item 1 ends exactly at the edge: the strict test steps back";
    list->lastItemIndex = 0;
    EXPECT_EQ(list->GetViewLastIndex(), 0) << "no view to measure";
}

}  // namespace
