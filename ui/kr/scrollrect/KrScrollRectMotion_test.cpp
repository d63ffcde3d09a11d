// Motion of a recycling view under the simulated pointer and on the virtual clock: drags, the rubber band,
// inertia, snapping, scrolling to a cell, the wheel and the normalised position.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "ui/kr/scrollrect/ScrollRectTesting.h"

namespace {

using namespace Travok::UI::KrGUI;
using namespace Travok::UI::KrGUI::Testing;
using Engine::SimulatedInputModule;
using Engine::Vector2;

// Steps a list on the virtual clock and measures it in scroll units. The helpers take each line to
// be 50 high, so they hold only for the cells that List builds.
class Motion : public ViewFixture {
protected:
    // The closing step lets the layout place the cells, so a test can read positions as soon as
    // this returns. A second call in one test starts over with a new view.
    void List(int32_t count, float viewHeight = 300, int32_t offset = 0) {
        ViewSpec s;
        s.viewHeight = viewHeight;
        Build(s);
        view->totalCount = count;
        view->ReloadData(offset, true);
        player.Step();
    }
    // The scroll measured in items: it never jumps when lines are added or removed at the start.
    float Scroll() const { return ContentPos() + 50.0f * static_cast<float>(view->itemTypeStart); }
    // Every visible cell stands where the scroll puts it.
    ::testing::AssertionResult CellsFollowTheScroll() const {
        // Recycling shifts the content position and the window start together, so each cell is
        // held against their sum. With start 5 and the content at 20 the scroll is 270, and the
        // top of cell 6 must stand 270 - 300 = -30 from the view top.
        for (const auto& c : view->visibleCells()) {
            const float top = CellBox(c->id).second.y;
            const float expected = ViewTop() + Scroll() - 50.0f * static_cast<float>(c->id);
            if (std::fabs(top - expected) > 1e-2f)
                return ::testing::AssertionFailure() << "cell " << c->id << " at " << top << ", not " << expected;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Motion, FlingKeepsTheWindowAndTheCellsInStep) {
    List(1000);
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {400, 200});
    for (int i = 1; i <= 6; ++i)
        SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 200.0f + 40 * i}, i);
    SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {400, 440}, 7);
    float previous = Scroll();
    bool moved = false;
    for (int frame = 0; frame < 400; ++frame) {
        player.Step();
        ASSERT_TRUE(Invariants()) << "frame " << frame;
        ASSERT_TRUE(CellsFollowTheScroll()) << "frame " << frame;
        ASSERT_GE(Scroll(), previous - 1e-3f) << "a fling upwards never goes back";
        // Six lines of 50 fill the 300 high view; the other three are the allowance for lines kept
        // beyond its edges.
        ASSERT_LE(view->VisibleCount(), 9) << "the view plus the margin";
        // The pointer itself travels only 440 - 200 = 240 units, so passing 300 proves that the
        // list coasted after the release.
        moved = moved || Scroll() > 300;
        previous = Scroll();
    }
    EXPECT_TRUE(moved) << Scroll();
    EXPECT_GT(view->itemTypeStart, 5);
    EXPECT_EQ(view->velocity(), Vector2(0, 0)) << "at rest";
    EXPECT_LE(Content().SceneObjectPtr()->ChildCount(), 10) << "cells are reused, not made";
}

TEST_F(Motion, CoastingPastTheFirstLineKeepsTheCellsAtTheEnd) {
    List(100);
    // A drag that ended lets the coasting run past the edge (the spring brings it back).
    SimulatedInputModule::Drag({400, 340}, {400, 300}, 4);
    player.Steps(8);
    ASSERT_TRUE(player.StepUntil([&] { return std::fabs(view->velocity().y) < 1e-3f; }));
    const auto end = view->itemTypeEnd;
    // At 60 steps a second this carries the content about 50 units per step, downwards past the
    // first item.
    view->SetVelocity({0, -3000});
    for (int frame = 0; frame < 5; ++frame) {
        player.Step();
        if (view->velocity() == Vector2(0, 0)) break;
        // Content moving down normally sheds lines at the end. Here nothing can be added before
        // item 0 to replace them, so the end has to stay.
        EXPECT_EQ(view->itemTypeEnd, end) << "frame " << frame;
        EXPECT_TRUE(Invariants());
    }
    EXPECT_LT(ContentPos(), -10) << "it went past the start";
    player.Steps(120);
    EXPECT_NEAR(ContentPos(), 0, 0.5f) << "and sprang back";
    EXPECT_TRUE(Invariants());
}

TEST_F(Motion, CoastingPastTheLastItemKeepsTheCellsAtTheStart) {
    // Only item 19 lies at or after the offset, so the list fills backwards and its window ends at
    // 20.
    List(20, 300, 19);
    SimulatedInputModule::Drag({400, 300}, {400, 340}, 4);
    player.Steps(8);
    ASSERT_TRUE(player.StepUntil([&] { return std::fabs(view->velocity().y) < 1e-3f; }));
    ASSERT_EQ(view->itemTypeEnd, 20);
    const auto start = view->itemTypeStart;
    view->SetVelocity({0, 3000});
    for (int frame = 0; frame < 5; ++frame) {
        player.Step();
        // The mirror case: no item follows 19, so lines dropped at the start could not be made up
        // at the end.
        EXPECT_EQ(view->itemTypeStart, start) << "frame " << frame;
        EXPECT_TRUE(Invariants());
    }
    player.Steps(120);
    EXPECT_NEAR(CellBox(19).first.y, ViewTop() - 300, 0.5f) << "the last item springs back to the bottom";
}

TEST_F(Motion, RubberBandAndSpringBack) {
    List(100, 400);
    std::vector<std::string> events;
    view->onDragBegin().AddListener(
        [&](Vector2 p) { events.push_back("begin " + std::to_string(static_cast<int>(p.y))); });
    view->onDrag().AddListener([&](Vector2 p) { events.push_back("drag " + std::to_string(static_cast<int>(p.y))); });
    view->onDragEnd().AddListener([&](Vector2 p) { events.push_back("end " + std::to_string(static_cast<int>(p.y))); });
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {400, 300});
    // This move starts the drag and makes 280 the reference point, so the stretch below counts 280
    // - 180 = 100 units, not 120.
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 280}, 1);
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 180}, 2);
    player.Steps(4);
    EXPECT_TRUE(view->dragging());
    // The further the pull, the less the content follows: 1.1375 is 1 + 0.55 * 100 / 400. The sign
    // is negative because the content hangs below the start.
    EXPECT_NEAR(ContentPos(), -(1 - 1 / 1.1375f) * 400, 0.01f) << "48.4 past the edge for 100 over 400";
    SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {400, 180});
    player.Step();
    EXPECT_FALSE(view->dragging());
    // The move that starts the drag is reported twice, as the begin and as the first drag.
    EXPECT_EQ(events, (std::vector<std::string>{"begin 280", "drag 280", "drag 180", "end 180"}));
    player.Steps(3);
    EXPECT_LT(ContentPos(), -5) << "still springing";
    player.Steps(27);  // half a second
    EXPECT_NEAR(ContentPos(), 0, 0.5f);
    EXPECT_TRUE(Invariants());
}

TEST_F(Motion, ClampedMovesFreelyWhileItemsRemain) {
    List(100);
    view->SetMovementType(KrScrollRect::MovementType::Clamped);
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {400, 300});
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 310}, 1);
    // The drag began at 310, so this asks for 430 - 310 = 120 units.
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 430}, 2);
    player.Steps(4);
    EXPECT_NEAR(Scroll(), 120, 0.01f) << "no correction with items beyond the edge";
    EXPECT_TRUE(CellsFollowTheScroll());
    // Goes back to 150, which is 160 below the point where the drag began and so 160 past the
    // first item. Clamping has to absorb all of it.
    for (int i = 1; i <= 28; ++i)
        SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 430.0f - 10 * i}, i - 1);
    player.Steps(30);
    EXPECT_NEAR(Scroll(), 0, 0.01f) << "held at the first item";
    EXPECT_TRUE(CellsFollowTheScroll());
    SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {400, 150});
    player.Steps(2);
}

TEST_F(Motion, DecelerationAndTheStopBelowOne) {
    List(100000);
    view->SetVelocity({0, 1000});
    player.Steps(60);
    // Speed decays exponentially: 60 steps, or one second, leave 0.135 of it. Decay alone would
    // only approach zero, so the wait for an exact 0 below relies on the cut-off for slow speeds.
    EXPECT_NEAR(view->velocity().y, 135, 1);
    EXPECT_TRUE(player.StepUntil([&] { return view->velocity().y == 0; }));
    EXPECT_EQ(view->velocity().y, 0);
}

TEST_F(Motion, RightButtonDragsAndTimelessFramesAreHarmless) {
    List(100);
    SimulatedInputModule::Drag({400, 200}, {400, 400}, 6, SimulatedInputModule::kMouseRight);
    player.Steps(10);
    EXPECT_EQ(ContentPos(), 0);
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {400, 200});
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 230}, 1);
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {400, 260}, 2);
    player.Steps(3);
    ASSERT_TRUE(view->dragging());
    // Speed during a drag is distance over time. A step of zero length would turn it into an
    // infinity or a NaN, which coasting after the release would carry into the content position.
    player.Step(0);
    EXPECT_TRUE(std::isfinite(view->velocity().y)) << "no speed from a frame without time";
    SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {400, 260});
    player.Steps(30);
    EXPECT_TRUE(std::isfinite(ContentPos()));
    EXPECT_TRUE(Invariants());
}

TEST_F(Motion, WheelMovesAlongTheViewsOwnAxis) {
    List(100, 300, 10);
    const float before = Scroll();
    SimulatedInputModule::Wheel({400, 300}, -30);
    player.Step();
    EXPECT_NEAR(Scroll(), before + 30, 0.01f);

    ViewSpec s;
    s.horizontal = true;
    s.viewWidth = 300;
    s.viewHeight = 100;
    s.cells = {{"Column", "column", 50, 100}};
    Build(s);
    view->totalCount = 100;
    view->ReloadData(10, true);
    player.Step();
    const float x = Content().AnchoredPosition().x;
    SimulatedInputModule::Wheel({400, 300}, -30);
    player.Step();
    EXPECT_NEAR(-Content().AnchoredPosition().x + 50.0f * (view->itemTypeStart - 10), -x - 30, 0.01f)
        << "the vertical wheel scrolls a horizontal view";
    view->SetCanScroll(false);
    const float still = Content().AnchoredPosition().x;
    SimulatedInputModule::Wheel({400, 300}, -30);
    player.Step();
    EXPECT_EQ(Content().AnchoredPosition().x, still);
}

TEST_F(Motion, SnapBringsTheNearestCellToTheTop) {
    List(100);
    view->SetSnap(true);
    SimulatedInputModule::Wheel({400, 300}, -20);
    player.Step();
    // Snapping waits for a slow list, and a speed of 5 is low enough to start it on the next step.
    view->SetVelocity({0, 5});
    player.Step();
    EXPECT_TRUE(view->isScrollingToCell());
    player.Steps(3);
    EXPECT_NEAR(Scroll(), 20 - 3 * 200 / 60.0f, 0.01f) << "at 200 units per second";
    // Twelve steps of 3.33 could cover 40 units, so the scroll must stop on its target 20 units
    // away instead of overrunning it.
    player.Steps(9);
    EXPECT_FALSE(view->isScrollingToCell());
    EXPECT_NEAR(Scroll(), 0, 0.01f) << "cell 0 (20 away) beats cell 1 (30 away)";

    ViewSpec big;
    // One cell of 500 more than fills the view, so there is no second candidate whose distance
    // could be compared.
    big.cells = {{"Big", "big", 200, 500}};
    Build(big);
    view->totalCount = 10;
    view->ReloadData(0, true);
    player.Step();
    ASSERT_EQ(view->VisibleCount(), 1);
    view->SetSnap(true);
    SimulatedInputModule::Wheel({400, 300}, -30);
    player.Step();
    view->SetVelocity({0, 5});
    player.Step();
    EXPECT_TRUE(view->isScrollingToCell()) << "the only cell is chosen";
    player.Steps(30);
    EXPECT_NEAR(ContentPos(), 0, 0.01f);
}

TEST_F(Motion, ScrollToCellRunsOnScaledTimeAndMotionOnUnscaled) {
    List(1000);
    Engine::Time::SetTimeScale(0.5f);
    view->ScrollToCell(20, 600);  // its first step only waits
    player.Steps(30);
    EXPECT_NEAR(Scroll(), 30 * 300 / 60.0f, 0.5f) << "600 units/s at half speed for half a second";
    EXPECT_TRUE(CellsFollowTheScroll());
    ASSERT_TRUE(player.StepUntil([&] { return !view->isScrollingToCell(); }));
    EXPECT_NEAR(Scroll(), 20 * 50, 0.01f) << "the cell stands at the top";
    // The time scale is still 0.5 here, yet the result must equal that of the deceleration test at
    // full scale.
    view->SetVelocity({0, 1000});
    player.Steps(60);
    EXPECT_NEAR(view->velocity().y, 135, 1) << "deceleration does not slow with the time scale";
    // The time scale is not part of the view, so the test puts it back itself.
    Engine::Time::SetTimeScale(1);
}

TEST_F(Motion, ScrollToCellRefusals) {
    List(3);
    // Valid indices are 0 to 2; these two lie just outside on either side.
    view->ScrollToCell(-1, 500);
    view->ScrollToCell(3, 500);
    EXPECT_FALSE(view->isScrollingToCell());
    view->ScrollToCell(2, 0);
    EXPECT_FALSE(view->isScrollingToCell());
    EXPECT_EQ(player.Log().Contains("invalid speed 0 current Name = View"), Engine::Log::IsDebugBuild());
    view->ScrollToCell(2, 500);
    // The request is accepted and then found needless: three lines end at 150 in a view of 300, so
    // the scroll stops without moving anything.
    EXPECT_TRUE(view->isScrollingToCell());
    player.Steps(3);
    EXPECT_FALSE(view->isScrollingToCell()) << "the last item already ends inside the view";
    EXPECT_EQ(ContentPos(), 0);
}

TEST_F(Motion, NormalisedPositionByWholeLines) {
    List(3);
    EXPECT_EQ(view->verticalNormalizedPosition(), 0) << "a list that fits is at 0 or 1";
    Content().SetAnchoredPosition({0, 10});
    EXPECT_EQ(view->verticalNormalizedPosition(), 1);

    List(100, 500);
    EXPECT_EQ(view->VisibleCount(), 10);
    // Ten of the 100 lines are visible, so the start ranges over 0 to 90 and half of that is 45.
    view->SetNormalizedPosition(0.5f);
    EXPECT_EQ(view->itemTypeStart, 45);
    player.Step();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.5f, 1e-4f);
    view->SetHorizontalNormalizedPosition(0.9f);
    EXPECT_EQ(view->itemTypeStart, 45) << "the other axis changes nothing";
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the line
    // is worked out.
    view->SetNormalizedPosition(std::nanf(""));
    EXPECT_EQ(view->itemTypeStart, 0) << "NaN counts as line 0";
    // The value is far beyond what int32_t holds, so it must be limited before it becomes an
    // index. The highest start is 100 - 10 = 90.
    view->SetNormalizedPosition(1e30f);
    EXPECT_EQ(view->itemTypeStart, 90) << "clamped to the list, whose last page fills the view";
    player.Step();
    EXPECT_TRUE(Invariants());
}

TEST_F(Motion, ScrollbarFollowsTheLinesAndDrivesTheView) {
    ViewSpec s;
    s.viewHeight = 500;
    s.withScrollbar = true;
    Build(s);
    view->totalCount = 100;
    view->ReloadData(0, true);
    player.Step();
    KrScrollbar* bar = view->scrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->size(), 0.1f, 1e-4f) << "ten of a hundred lines";
    EXPECT_NEAR(bar->value(), 0, 1e-4f);
    // The bar uses the same rule as the normalised position, 0.5 * (100 - 10) = 45, and the window
    // moves without waiting for a step.
    bar->SetValue(0.5f);
    EXPECT_EQ(view->itemTypeStart, 45);
    view->SetScrollbarVisibility(KrScrollRect::ScrollbarVisibility::AutoHide);
    // Five lines take 250 of the 500 units, so there is nothing left to scroll.
    view->totalCount = 5;
    view->ReloadData(0, true);
    player.Steps(2);
    EXPECT_FALSE(view->scrollingNeeded());
    EXPECT_FALSE(bar->SceneObjectPtr()->ActiveSelf()) << "hidden when everything fits";
}

}  // namespace
