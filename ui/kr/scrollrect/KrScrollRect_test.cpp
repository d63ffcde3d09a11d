// The window of a recycling view: reloads, refreshes and incremental updates on real scene objects loaded from
// a document; frames on the virtual clock; a recording cell subclass stands for the game code.
#include "ui/kr/scrollrect/KrScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "ui/kr/scrollrect/ScrollRectTesting.h"

// The macro stands at global scope, ahead of the using directives, and therefore needs the full
// names.
ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::Testing::RecordingCell, "Tests.RecordingCell", "Tests")
    .Base<Travok::UI::KrGUI::KrTableViewCell>();

namespace {

using namespace Travok::UI::KrGUI;
using namespace Travok::UI::KrGUI::Testing;
// Marks a row whose content position is not checked. NaN equals nothing, itself included, so the
// test must look for it with isnan before comparing.
constexpr float kAny = std::numeric_limits<float>::quiet_NaN();

// One reload: the fields up to nullIndex are the input, the rest is the state expected right after
// ReloadData returns.
struct WindowRow {
    const char* name;
    ViewSpec spec;
    bool reverse;
    int32_t totalCount;
    // Counted from the front, or from the end when reverse is set: offset 0 of 20 items then gives
    // a window that ends at 20.
    int32_t offset;
    bool fillViewRect;
    int32_t nullIndex;  // the reuse delegate names no template for this index (-1: none)
    // A half-open range, so end is one past the last index taken.
    int32_t start, end;
    // Indices of the cells that exist, in order. There are fewer of them than end - start when a
    // cell could not be made.
    std::vector<int32_t> ids;
    float contentPos;
    // One and a half cells in the rows below: 75 for cells of 50 and 150 for tiles of 100.
    float threshold;
    const char* message;  // expected in the log ("" for none)
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

ViewSpec Table(float viewHeight) {
    ViewSpec s;
    s.viewHeight = viewHeight;
    return s;
}
// Three columns of 100 fill the width and three lines fill the height, so one screen holds exactly
// nine tiles.
ViewSpec Grid3() {
    ViewSpec s;
    s.grid = true;
    s.viewWidth = s.viewHeight = 300;
    s.constraintCount = 3;
    s.cells = {{"Tile", "tile", 100, 100}};
    return s;
}

class WindowTable : public ViewFixture, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(WindowTable, ReloadData) {
    const WindowRow& row = GetParam();
    Build(row.spec);
    view->reverseDirection = row.reverse;
    view->totalCount = row.totalCount;
    // An empty string selects the table's default template, so only nullIndex fails. Capturing by
    // reference works because the parameter outlives the test body.
    if (row.nullIndex >= 0 && table)
        table->getCellReuseIdentifierDelegate = [&](int32_t i) { return i == row.nullIndex ? "missing" : ""; };
    view->ReloadData(row.offset, row.fillViewRect);
    EXPECT_EQ(view->itemTypeStart, row.start);
    EXPECT_EQ(view->itemTypeEnd, row.end);
    EXPECT_EQ(Ids(), row.ids);
    if (!std::isnan(row.contentPos)) {
        EXPECT_FLOAT_EQ(ContentPos(), row.contentPos);
    }
    EXPECT_FLOAT_EQ(view->threshold, row.threshold);
    // A row without a message demands silence: neither a warning nor an error may have been
    // logged.
    if (*row.message) {
        EXPECT_TRUE(player.Log().Contains(row.message)) << row.message;
    } else {
        EXPECT_EQ(player.Log().Count(Engine::LogType::Warning) + player.Log().Count(Engine::LogType::Error), 0);
    }
    // A row with a failed cell passes false, since its window covers an index that has no cell:
    // NullAtEnd spans 0 to 4 but holds only 0, 1 and 2.
    EXPECT_TRUE(Invariants(row.nullIndex < 0));
    // Later frames must not disturb the window that the reload produced.
    player.Steps(3);
    EXPECT_TRUE(Invariants(row.nullIndex < 0));
}

// The content position shows how much was made before the offset. ThreeInTen starts at 2 and adds
// 1 and 0, hence 2 * 50 = 100. NullAtStart makes 5, 6 and 7, goes back to 4 and fails at 3, so
// start is 3, the first cell is 4 and the position is 50. GridOffFirstLine starts at 5, which is
// not a multiple of its three columns, and so draws the warning.
INSTANTIATE_TEST_SUITE_P(
    Rows, WindowTable,
    ::testing::Values(
        WindowRow{"Empty", Table(300), false, 0, 3, true, -1, 0, 0, {}, 0, 0, ""},
        // The items run out: 1 and 0 are made on the other side and the content is aligned to the new start.
        WindowRow{"ThreeInTen", Table(500), false, 3, 2, true, -1, 0, 3, {0, 1, 2}, 100, 75, ""},
        WindowRow{"GridOffFirstLine",
                  Grid3(),
                  false,
                  30,
                  5,
                  false,
                  -1,
                  5,
                  14,
                  {5, 6, 7, 8, 9, 10, 11, 12, 13},
                  0,
                  150,
                  "Grid will become strange since we can't fill items in the first line"},
        WindowRow{"Reverse", Table(300), true, 20, 0, true, -1, 14, 20, {14, 15, 16, 17, 18, 19}, 0, 75, ""},
        // A cell that cannot be made counts its index at the end...
        WindowRow{"NullAtEnd",
                  Table(300),
                  false,
                  20,
                  0,
                  true,
                  3,
                  0,
                  4,
                  {0, 1, 2},
                  kAny,
                  75,
                  "No cell matches the reuse identifier \"missing\""},
        // ... and stops the start with the index already taken.
        WindowRow{"NullAtStart",
                  Table(300),
                  false,
                  8,
                  5,
                  true,
                  3,
                  3,
                  8,
                  {4, 5, 6, 7},
                  50,
                  75,
                  "No cell matches the reuse identifier \"missing\""}),
    [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

TEST_F(ViewFixture, CreationClearsTheContentAndLaysOutCellsDownwards) {
    Build(Table(300));
    EXPECT_EQ(Content().SceneObjectPtr()->ChildCount(), 0) << "the authored child went with the created step";
    EXPECT_EQ(Content().Pivot(), Engine::Vector2(0.5f, 1));
    view->totalCount = 100;
    view->ReloadData(0, true);
    player.Step();
    EXPECT_EQ(Ids(), Range(0, 6));
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(CellBox(k).second.y, ViewTop() - 50.0f * k) << k;
    EXPECT_FLOAT_EQ(Content().GetRect().height, 300);
    // Reloading elsewhere reuses the same cells: none is created after warm-up.
    const size_t made = Content().SceneObjectPtr()->Children().size();
    // The six cells of the first window go back to the pool and are bound again to 50 to 55, so
    // the number of children stays the same.
    view->ReloadData(50, true);
    player.Step();
    EXPECT_EQ(Ids(), Range(50, 56));
    EXPECT_EQ(Content().SceneObjectPtr()->Children().size(), made);
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, ReloadWhileInactiveWaitsForTheNextEnable) {
    Build(Table(300));
    view->totalCount = 10;
    view->SceneObjectPtr()->SetActive(false);
    // The offset 4 is not kept: only the fact that a reload is due survives until the object is
    // enabled.
    view->ReloadData(4, true);
    EXPECT_TRUE(Ids().empty());
    view->SceneObjectPtr()->SetActive(true);
    EXPECT_EQ(Ids(), Range(0, 6)) << "the pending reload starts at 0";
    view->MarkListInitByFrame(true);
    view->RefreshCells();
    // All six entries stem from the reload on enable; a refresh that ran would have added more.
    EXPECT_EQ(Journal().size(), 6u) << "the first refresh after the mark is skipped";
    view->SceneObjectPtr()->SetActive(false);
    view->totalCount = 3;
    view->RefreshCells();
    EXPECT_EQ(Ids(), Range(0, 6)) << "a refresh while inactive waits too";
    view->SceneObjectPtr()->SetActive(true);
    EXPECT_EQ(Ids(), Range(0, 3));
}

TEST_F(ViewFixture, MarkListRefreshIdxRebindsTheSameCellsInPlace) {
    Build(Table(400));
    view->totalCount = 100;
    view->ReloadData(5, true);
    player.Step();
    ASSERT_EQ(Ids(), Range(5, 13));
    const auto before = view->visibleCells();
    // Emptied so that the count below covers the refresh alone, one binding for each of the eight
    // cells.
    Journal().clear();
    view->MarkListRefreshIdx(7);
    view->RefreshCells();
    EXPECT_EQ(Ids(), Range(7, 15));
    EXPECT_EQ(view->visibleCells(), before) << "the same eight cells";
    EXPECT_EQ(Journal().size(), 8u);
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, RefreshByIndexParksTheCellsPastTheEnd) {
    Build(Table(400));
    view->totalCount = 100;
    view->ReloadData(5, true);
    player.Step();
    view->totalCount = 12;
    // Eight cells from 7 on would reach index 14, but the list ends at 12. Five stay bound and the
    // other three are parked.
    view->MarkListRefreshIdx(7);
    view->RefreshCells();
    EXPECT_EQ(Ids(), Range(7, 12)) << "nothing is bound at or past the end of the list";
    EXPECT_EQ(view->itemTypeEnd, 12);
    EXPECT_EQ(view->ReusableCount("cell"), 3);
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, RefreshOutsideTheWindowRebindsFromTheStart) {
    Build(Table(300));
    view->totalCount = 100;
    view->ReloadData(10, true);
    // Item 50 is not in the window 10 to 15, so no cell can serve as the new start and the refresh
    // falls back to 10.
    view->MarkListRefreshIdx(50);
    view->RefreshCells();
    EXPECT_EQ(Ids(), Range(10, 16));
}

TEST_F(ViewFixture, RefreshCellsRefillsAtTheCurrentStart) {
    Build(Table(300));
    view->totalCount = 100;
    view->ReloadData(20, true);
    player.Step();
    // Items 20 and 21 cover 100 of the 300 units. Four more before them fill the view, which moves
    // the start to 16.
    view->totalCount = 22;
    view->RefreshCells();
    EXPECT_EQ(view->itemTypeStart, 20 - 4) << "two of 20 and 21, then the others before them";
    EXPECT_EQ(view->itemTypeEnd, 22);
    player.Steps(30);
    EXPECT_TRUE(Invariants());
    EXPECT_NEAR(CellBox(21).first.y, ViewTop() - 300, 0.5f) << "the last item rests at the bottom";
}

TEST_F(ViewFixture, ResetCellToBottomInAWindowAwayFromTheStart) {
    Build(Table(400));
    view->totalCount = 100;
    view->ReloadData(10, true);
    player.Step();
    ASSERT_EQ(Ids(), Range(10, 18));
    const auto taken = *std::next(view->visibleCells().begin(), 2);  // item 12
    // The cell of 12 goes to the end and those behind it move up one index: the old 13 shows 12,
    // the old 17 shows 16, and the moved cell takes 17. The window itself keeps its bounds.
    view->ResetCellToBottom(12);
    EXPECT_EQ(Ids(), Range(10, 18));
    EXPECT_TRUE(view->visibleCells().back() == taken) << "the cell of 12 shows the last index";
    EXPECT_EQ(taken->id, 17);
    player.Step();
    EXPECT_TRUE(Invariants());
    EXPECT_FLOAT_EQ(CellBox(17).second.y, ViewTop() - 7 * 50.0f);

    const auto cells = view->visibleCells();
    Journal().clear();
    // 17 is already last, while 9 and 18 lie just outside the window 10 to 17. None of them may
    // rebind a cell, so the journal stays empty.
    view->ResetCellToBottom(17);
    view->ResetCellToBottom(9);
    view->ResetCellToBottom(18);
    EXPECT_EQ(view->visibleCells(), cells) << "the last cell and indices outside the window move nothing";
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ViewFixture, LoadCellInEndAddsOneCellWhileTheViewIsNotFull) {
    Build(Table(300));
    view->totalCount = 3;
    view->ReloadData(0, false);
    player.Step();
    view->totalCount = 4;
    view->LoadCellInEnd();
    EXPECT_EQ(Ids(), Range(0, 4));
    // The list now has items enough to fill the view, yet a call adds a single cell: the end goes
    // from 4 to 5, not to 6.
    view->totalCount = 10;
    view->LoadCellInEndNoCheck();
    EXPECT_EQ(Ids(), Range(0, 5));
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, ClearCellsParksEverything) {
    Build(Table(300));
    view->totalCount = 10;
    view->ReloadData(0, true);
    // Clearing also sets the item count to zero, so a new count is needed before the next reload
    // shows anything.
    view->ClearCells();
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(view->totalCount, 0);
    EXPECT_EQ(view->ReusableCount("cell"), 6);
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, ThrowingUnuseHandlerIsLoggedAndTheCellStillLeaves) {
    Build(Table(300));
    view->totalCount = 10;
    view->ReloadData(0, true);
    // The handler runs while cells leave the window. An exception that escaped there would cut the
    // reload short with the old cells half removed.
    view->cellOnUnuseDelegate = [](KrTableViewCell&) { throw Engine::InvalidOperationException("game code"); };
    view->ReloadData(2, true);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "ScrollRect回池报错"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "game code"));
    view->cellOnUnuseDelegate = nullptr;
    player.Step();
    EXPECT_EQ(Ids(), Range(2, 8));
    EXPECT_TRUE(Invariants());
}

TEST_F(ViewFixture, HugeAndNegativeCountsStayInRange) {
    Build(Table(300));
    view->totalCount = std::numeric_limits<int32_t>::max();
    // The offset equals the count, so no item lies at or after it and the window fills backwards.
    // Adding a screenful of lines to this offset would overflow int32_t.
    view->ReloadData(std::numeric_limits<int32_t>::max(), true);
    EXPECT_EQ(view->itemTypeEnd, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Ids().back(), std::numeric_limits<int32_t>::max() - 1);
    player.Step();
    EXPECT_TRUE(Invariants());
    // An endless list: indices below 0 are the game code's to interpret.
    view->totalCount = -1;
    view->ReloadData(-5, true);
    EXPECT_EQ(Ids(), Range(-5, 1));
    view->ReloadData(0, true);
    // A position between 0 and 1 needs a last line to scale by, so an endless list ignores it.
    view->SetNormalizedPosition(0.5f);
    EXPECT_EQ(view->itemTypeStart, 0) << "no normalised position without an end";
}

}  // namespace
