// Table and grid views over templates from a scene document, their layout set-up, and the scroll arrows.
#include "ui/kr/scrollrect/KrTableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/graphics/Mask.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "ui/kr/scrollrect/KrGridView.h"
#include "ui/kr/scrollrect/KrScrollArrow.h"
#include "ui/kr/scrollrect/ScrollRectTesting.h"

namespace {

using namespace Travok::UI::KrGUI;
using namespace Travok::UI::KrGUI::Testing;
using Engine::Vector2;

// Dereferences each visible cell without a null check, and may make a cell store its object's name
// as its identifier.
std::vector<std::string> Identifiers(const KrScrollRect& view) {
    std::vector<std::string> out;
    for (const auto& c : view.visibleCells())
        out.push_back(c->reuseIdentifier());
    return out;
}

TEST_F(ViewFixture, ReuseIdentifiers) {
    ViewSpec s;
    s.viewHeight = 300;
    // "Tall" stores no identifier, so its object name stands in. "Again" repeats "plain" and is
    // dropped, which leaves two templates from three cells.
    s.cells = {{"Plain", "plain", 200, 50}, {"Tall", "", 200, 100}, {"Again", "plain", 200, 70}};
    Build(s);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "share the reuse identifier \"plain\""));
    EXPECT_EQ(table->templates().size(), 2u) << "the duplicate is skipped, the first kept";
    EXPECT_EQ(table->defaultReuseIdentifier(), "plain");
    struct Row {
        int32_t index;
        std::string answer;
        std::string made;  // "" for no cell
    };
    // Index 0 answers with an empty string and gets the default template, whereas index 2 names a
    // template that doesn't exist and gets no cell at all.
    const std::vector<Row> rows = {{0, "", "plain"}, {1, "Tall", "Tall"}, {2, "zzz", ""}, {3, "plain", "plain"}};
    table->getCellReuseIdentifierDelegate = [&](int32_t i) {
        for (const Row& r : rows)
            if (r.index == i) return r.answer;
        return std::string();
    };
    view->totalCount = 4;
    view->ReloadData(0, true);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1})) << "the fill stops at the line that gave nothing";
    // Index 2 is consumed although it made no cell: the window is [0, 3) but holds two cells. That
    // is why the next fill goes on with index 3 instead of asking for "zzz" again.
    EXPECT_EQ(view->itemTypeEnd, 3);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "No cell matches the reuse identifier \"zzz\""));
    // The next movement fills on.
    Engine::SimulatedInputModule::Wheel({400, 300}, -1);
    player.Step();
    EXPECT_EQ(Identifiers(*view), (std::vector<std::string>{"plain", "Tall", "plain"}));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 3})) << "the unknown identifier skips its index";
    // The ids are now 0, 1, 3, so the strict check for consecutive ids would fail here.
    EXPECT_TRUE(Invariants(false));
    // Item 0 is 50 high and item 1 is 100, so item 3 starts 150 below the top of item 0; the
    // missing item 2 takes no room.
    EXPECT_FLOAT_EQ(CellBox(3).second.y, CellBox(0).second.y - 150) << "the tall cell takes its own height";
    // Without a delegate every item gets the default template.
    table->getCellReuseIdentifierDelegate = nullptr;
    view->ReloadData(0, true);
    // Four cells of 50 need 200 of the 300 available, so the whole list is visible.
    EXPECT_EQ(Identifiers(*view), std::vector<std::string>(4, "plain"));
}

TEST_F(ViewFixture, SizeDelegateAndSpacingMeasureTheCells) {
    ViewSpec s;
    s.viewFields = R"(, "m_CellSpacing": 10)";
    Build(s);
    int asked = 0;
    // The delegate answers 90 while the template's layout element says 50. The two numbers differ
    // on purpose, to tell the measuring of the fill apart from the placing by the layout group.
    table->getCellSizeDelegate = [&](KrScrollRect&, KrTableViewCell&) {
        ++asked;
        return 90.0f;
    };
    view->totalCount = 100;
    view->ReloadData(0, true);
    // A line counts as 90 + 10 = 100. Three lines reach 300, short of the 310 to be filled, so a
    // fourth is made.
    EXPECT_EQ(view->VisibleCount(), 4) << "300 + 10 filled by lines of 100";
    EXPECT_GT(asked, 0);
    EXPECT_FLOAT_EQ(view->threshold, 150);
    player.Step();
    // Placement ignores the delegate: item 1 starts at the preferred height of 50 plus the spacing
    // of 10.
    EXPECT_FLOAT_EQ(CellBox(1).second.y, ViewTop() - 60) << "the layout uses the cell's height and the spacing";
}

// The content arrives with a layout group for the wrong axis. The view has to remove it and add
// the one that matches its direction, without letting the group stretch or resize the cells.
TEST_F(ViewFixture, VerticalTableReplacesAHorizontalGroup) {
    ViewSpec s;
    s.contentHorizontalGroup = true;
    Build(s);
    Engine::SceneObject& content = *Content().SceneObjectPtr();
    EXPECT_FALSE(content.GetComponent<Engine::HorizontalLayoutGroup>());
    auto group = content.GetComponent<Engine::VerticalLayoutGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->ChildAlignment(), Engine::TextAnchor::MiddleLeft);
    EXPECT_FALSE(group->ChildControlWidth());
    EXPECT_FALSE(group->ChildForceExpandHeight());
    auto fitter = content.GetComponent<Engine::ContentSizeFitter>();
    ASSERT_TRUE(fitter);
    // The content grows with its cells along the scroll axis alone; the cross axis keeps its
    // authored size.
    EXPECT_EQ(fitter->VerticalFit(), Engine::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(fitter->HorizontalFit(), Engine::ContentSizeFitter::FitMode::Unconstrained);
}

TEST_F(ViewFixture, HorizontalTableRunsLeftToRight) {
    ViewSpec s;
    s.horizontal = true;
    s.viewWidth = 300;
    s.viewHeight = 100;
    s.cells = {{"Column", "column", 60, 100}};
    Build(s);
    EXPECT_TRUE(Content().SceneObjectPtr()->GetComponent<Engine::HorizontalLayoutGroup>());
    EXPECT_EQ(Content().Pivot(), Vector2(0, 0.5f));
    view->totalCount = 50;
    view->ReloadData(0, true);
    player.Step();
    // Five columns of 60 fill the width of 300 exactly, so no sixth is made.
    EXPECT_EQ(Ids(), Range(0, 5));
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(CellBox(k).first.x, 250 + 60.0f * k);
    // The pointer travels 240 to the left, the width of four columns; the steps that follow give
    // the movement time to settle before the window is checked.
    Engine::SimulatedInputModule::Drag({500, 300}, {260, 300}, 8);
    player.Steps(60);
    EXPECT_GT(view->itemTypeStart, 2);
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, GridColumnsAndTheirChanges) {
    ViewSpec s;
    s.grid = true;
    s.viewWidth = s.viewHeight = 300;
    s.constraintCount = 2;
    s.cells = {{"Tile", "tile", 100, 100}};
    Build(s);
    auto group = Content().SceneObjectPtr()->GetComponent<Engine::GridLayoutGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetConstraint(), Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(group->CellSize(), Vector2(100, 100)) << "the template's size";
    view->totalCount = 100;
    // With two columns, item 30 is the first of its line, so the window can start exactly there.
    view->ReloadData(30, true);
    EXPECT_EQ(view->itemTypeStart, 30);
    grid->ChangeColumnSize(3);
    EXPECT_EQ(group->ConstraintCount(), 3);
    EXPECT_EQ(view->itemTypeStart, 0) << "reloaded from the first item";
    // Three columns of 100 in a 300 by 300 view make three lines, thus items 0 to 8.
    EXPECT_EQ(Ids(), Range(0, 9));
    player.Step();
    // Counting from zero, item 4 of three columns sits in column 4 % 3 = 1 and row 4 / 3 = 1, one
    // tile right of the left edge at 250 and one tile below the top.
    EXPECT_FLOAT_EQ(CellBox(4).first.x, 250 + 100) << "item 4 is in the second column";
    EXPECT_FLOAT_EQ(CellBox(4).second.y, ViewTop() - 100) << "of the second row";
    for (int32_t bad : {0, -4}) {
        grid->ChangeColumnSize(bad);
        EXPECT_EQ(view->StartLine(), 0);
        // One column turns 100 items into 100 lines, of which three lines of 100 fit the height of
        // 300.
        EXPECT_EQ(view->TotalLines(), 100) << "a count below 1 counts as 1";
        EXPECT_EQ(view->VisibleCount(), 3);
    }
    grid->SetGridSpacing({10, 10});
    EXPECT_EQ(group->GetSpacing(), Vector2(10, 10));
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, GridFromTheSceneWithNoColumnsCountsOne) {
    ViewSpec s;
    s.grid = true;
    // A zero read from the scene doesn't pass through ChangeColumnSize, so the view has to guard
    // its line arithmetic against it separately.
    s.constraintCount = 0;
    s.cells = {{"Tile", "tile", 100, 100}};
    Build(s);
    view->totalCount = 10;
    view->ReloadData(0, true);
    EXPECT_EQ(view->TotalLines(), 10);
    EXPECT_EQ(Ids(), Range(0, 3));
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, GridKeepsItsOwnCellSizeWhenAsked) {
    ViewSpec s;
    s.grid = true;
    s.viewWidth = s.viewHeight = 300;
    s.constraintCount = 3;
    s.gridCellSize = 80;
    s.cells = {{"Tile", "tile", 100, 100}};
    s.viewFields = R"(, "m_UseKrTableViewCellSize": false)";
    Build(s);
    auto group = Content().SceneObjectPtr()->GetComponent<Engine::GridLayoutGroup>();
    EXPECT_EQ(group->CellSize(), Vector2(80, 80));
    view->totalCount = 100;
    view->ReloadData(0, true);
    // The sizes tell the two sources apart: lines of 100 fill 300 with three lines, or 9 cells,
    // while lines of 80 would need a fourth and give 12.
    EXPECT_EQ(view->VisibleCount(), 9) << "measured as the template: three lines of 100";
}

TEST_F(ViewFixture, ScrollArrowsShowWhatLiesBeyond) {
    ViewSpec s;
    Build(s);
    auto arrowObject = Engine::SceneObject::Create("Arrows");
    arrowObject->SetParent(view->GetSceneObject(), false);
    arrowObject->AddComponent<Engine::RectTransform>();
    auto startObject = Engine::SceneObject::Create("Start");
    auto endObject = Engine::SceneObject::Create("End");
    startObject->SetParent(arrowObject, false);
    endObject->SetParent(arrowObject, false);
    // Switched off while the arrow is added and given its two objects, so that it becomes active
    // with both already set.
    arrowObject->SetActive(false);
    auto arrow = arrowObject->AddComponent<KrScrollArrow>();
    arrow->start = startObject;
    arrow->end = endObject;
    arrowObject->SetActive(true);
    EXPECT_TRUE(arrow->krScrollRect == view) << "found among the parents";
    struct Row {
        int32_t count, offset;
        bool start, end;
    };
    // Three cells of 50 fit into 300, so neither arrow shows. Item 40 of 100 has items on both
    // sides, and offset 0 has them after the window but not before it.
    for (const Row& r : {Row{3, 0, false, false}, Row{100, 40, true, true}, Row{100, 0, false, true}}) {
        view->totalCount = r.count;
        view->ReloadData(r.offset, true);
        player.Steps(2);
        // Called by hand, so these rows test the decision itself and not the delivery of scroll
        // events.
        arrow->OnScroll({0, 0});
        EXPECT_EQ(startObject->ActiveSelf(), r.start) << r.count << " at " << r.offset;
        EXPECT_EQ(endObject->ActiveSelf(), r.end) << r.count << " at " << r.offset;
    }
    // It listens to the view: scrolling away from the start shows the start arrow.
    Engine::SimulatedInputModule::Wheel({400, 300}, -30);
    player.Steps(2);
    EXPECT_TRUE(startObject->ActiveSelf());
}

TEST(KrTableViewAuthoring, ResetTableViewAdoptsTheAuthoredParts) {
    ::Testing::TestPlayer player;
    Engine::UiTesting::Scene scene(800, 600);
    auto self = Engine::SceneObject::Create("Table");
    self->SetParent(scene.canvasRect->GetSceneObject(), false);
    self->AddComponent<Engine::RectTransform>();
    auto table = self->AddComponent<KrTableView>();
    auto viewport = Engine::SceneObject::Create("Viewport");
    viewport->SetParent(self, false);
    auto viewportRect = viewport->AddComponent<Engine::RectTransform>();
    viewport->AddComponent<Engine::Image>();
    // The Mask marks the viewport and the ContentSizeFitter below marks the content; the objects'
    // names play no part in the set-up.
    viewport->AddComponent<Engine::Mask>();
    auto holder = Engine::SceneObject::Create("Holder");
    holder->SetParent(viewport, false);
    auto holderRect = holder->AddComponent<Engine::RectTransform>();
    holder->AddComponent<Engine::ContentSizeFitter>();
    Engine::SceneObject::Create("Leftover")->SetParent(holder, false);
    auto barObject = Engine::SceneObject::Create("Bar");
    barObject->SetParent(self, false);
    barObject->AddComponent<Engine::RectTransform>();
    auto bar = barObject->AddComponent<KrScrollbar>();
    bar->SetDirection(Engine::Scrollbar::Direction::LeftToRight);
    // Set against the bar's direction on purpose, so the final check shows that the bar decides.
    table->direction = KrScrollRect::Direction::Vertical;
    table->ResetTableView();
    EXPECT_EQ(table->viewport(), viewportRect.Get());
    EXPECT_EQ(viewportRect->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(viewportRect->Pivot(), Vector2(0, 1));
    EXPECT_EQ(table->content(), holderRect.Get());
    EXPECT_EQ(holder->ChildCount(), 0) << "the content's children are destroyed";
    EXPECT_EQ(holderRect->SizeDelta(), Vector2(200, 200));
    EXPECT_EQ(holderRect->Pivot(), Vector2(0, 0.5f));
    EXPECT_EQ(table->scrollbar(), bar.Get());
    EXPECT_EQ(table->direction, KrScrollRect::Direction::Horizontal) << "the bar runs left to right";
}

}  // namespace
