/*
 * Checks layout groups, layout elements, the size fitter and the rebuilder on small rect trees. A
 * test builds its tree with MakeRect under a live TestPlayer, lays it out with
 * ForceRebuildLayoutImmediate or lets player.Step() run the queued rebuilds, then compares sizes
 * and the edge distances from Insets. Forced rebuilds check the arithmetic; stepped ones also
 * check that a change marks the layout by itself.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/LayoutUtility.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// The size is set after parenting, so the test starts from exactly this size delta, whatever
// parenting did to the rect.
Ref<RectTransform> MakeRect(const std::string& name, const Ref<RectTransform>& parent = {}, Vector2 size = {100, 100}) {
    auto o = SceneObject::Create(name);
    auto rt = o->AddComponent<RectTransform>();
    if (parent) o->SetParent(parent->GetSceneObject(), false);
    rt->SetSizeDelta(size);
    return rt;
}

// Distance of the child's left and top edges from the group's left and top edges.
Vector2 Insets(const RectTransform& group, const RectTransform& child) {
    const Rect g = group.GetRect();
    // The local position is the child's pivot in the group's space and its rect is relative to
    // that pivot, so their sum is an edge in the group's coordinates. The top inset is subtracted
    // the other way round because y points up. Holds for children that are neither scaled nor
    // rotated.
    const Vector3 p = child.LocalPosition();
    const Rect c = child.GetRect();
    return {p.x + c.XMin() - g.XMin(), g.YMax() - (p.y + c.YMax())};
}

// Children 20 and 30 high in a group of 200 by 100, with size control and force expand off, so
// that a test turns on only what it checks.
struct VerticalGroupTest : ::testing::Test {
    // Declared first so that it outlives the refs below: members are destroyed in reverse order.
    Testing::TestPlayer player;
    Ref<RectTransform> group;
    Ref<VerticalLayoutGroup> layout;
    Ref<RectTransform> a, b;

    void SetUp() override {
        group = MakeRect("Group", {}, {200, 100});
        layout = group->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
        layout->SetPadding(RectOffset(10, 10, 5, 5));
        layout->SetSpacing(4);
        layout->SetChildControlWidth(false);
        layout->SetChildControlHeight(false);
        layout->SetChildForceExpandWidth(false);
        layout->SetChildForceExpandHeight(false);
        a = MakeRect("A", group, {50, 20});
        b = MakeRect("B", group, {50, 30});
        for (auto& rt : {a, b}) {
            auto e = rt->GetSceneObject()->AddComponent<LayoutElement>();
            // Preferred height equals the current height, so turning height control on starts from
            // the same 20 and 30.
            e->SetPreferredHeight(rt->SizeDelta().y);
        }
    }
    void Rebuild() { LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get()); }
};

TEST_F(VerticalGroupTest, UpperLeftPlacesChildrenFromThePadding) {
    Rebuild();
    // Anchored positions are those of the centred pivots. x is 10 + 50 / 2 = 35; y is -(5 + 20 /
    // 2) = -15 for the first child and -(5 + 20 + 4 + 30 / 2) = -44 for the second.
    EXPECT_FLOAT_EQ(a->AnchoredPosition().x, 35);
    EXPECT_FLOAT_EQ(a->AnchoredPosition().y, -15);
    EXPECT_FLOAT_EQ(b->AnchoredPosition().x, 35);
    EXPECT_FLOAT_EQ(b->AnchoredPosition().y, -44);
    // Padding and spacing count too: 5 + 20 + 4 + 30 + 5 = 64.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(group.Get()), 64);
}

TEST_F(VerticalGroupTest, MiddleCentreCentresTheBlock) {
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    Rebuild();
    // The block needs 64 of 100, and half of the 36 left over goes above it: 5 + 18 = 23. The
    // second child follows at 23 + 20 + 4 = 47.
    EXPECT_FLOAT_EQ(Insets(*group, *a).y, 23);
    EXPECT_FLOAT_EQ(Insets(*group, *b).y, 47);
    // Across the column each child is centred alone: 200 - 20 - 50 leaves 130, so 10 + 65 = 75.
    EXPECT_FLOAT_EQ(Insets(*group, *a).x, 75);
}

TEST_F(VerticalGroupTest, ControlledHeightWithForceExpandSharesTheSurplus) {
    layout->SetChildControlHeight(true);
    layout->SetChildForceExpandHeight(true);
    Rebuild();
    // Force expand makes both children equally flexible, so each gets 18 of the 36 surplus units
    // on top of its preferred height: 20 + 18 and 30 + 18.
    EXPECT_FLOAT_EQ(a->GetRect().height, 38);
    EXPECT_FLOAT_EQ(b->GetRect().height, 48);
    EXPECT_FLOAT_EQ(Insets(*group, *b).y, 5 + 38 + 4);
}

TEST_F(VerticalGroupTest, PreferredHeightFitterSizesTheGroup) {
    auto fitter = group->GetSceneObject()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    player.Step();
    EXPECT_FLOAT_EQ(group->GetRect().height, 64);
    EXPECT_FLOAT_EQ(group->GetRect().width, 200) << "the other axis stays unconstrained";
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::MinSize);
    player.Step();
    // 10 + 50 + 10: a child whose width is not controlled counts with its own 50 as its minimum.
    EXPECT_FLOAT_EQ(group->GetRect().width, 70) << "min width: padding plus the widest child";
}

// The changes build on one another, so their order matters. None forces a rebuild: each has to
// mark the layout itself for the next step to move anything.
TEST_F(VerticalGroupTest, IgnoredInactiveReorderedAndRemovedChildren) {
    auto c = MakeRect("C", group, {50, 10});
    player.Step();
    EXPECT_FLOAT_EQ(Insets(*group, *c).y, 5 + 20 + 4 + 30 + 4);

    a->GetSceneObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    player.Step();
    EXPECT_FLOAT_EQ(Insets(*group, *b).y, 5) << "an ignored child leaves its place";
    // Not stepped on its own: the next step covers this change too, and its 5 + 20 + 4 already
    // counts the first child again.
    a->GetSceneObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(false);

    b->GetSceneObject()->SetActive(false);
    player.Step();
    EXPECT_FLOAT_EQ(Insets(*group, *c).y, 5 + 20 + 4) << "an inactive child takes no part";
    b->GetSceneObject()->SetActive(true);
    player.Step();
    EXPECT_FLOAT_EQ(Insets(*group, *c).y, 5 + 20 + 4 + 30 + 4);

    c->GetSceneObject()->SetSiblingIndex(0);
    player.Step();
    EXPECT_FLOAT_EQ(Insets(*group, *c).y, 5) << "reordering moves it";
    EXPECT_FLOAT_EQ(Insets(*group, *a).y, 5 + 10 + 4);

    Object::Destroy(c->GetSceneObject());
    player.Step();  // destroyed at the end of this frame
    // The second frame runs the rebuild raised by the removal.
    player.Step();
    EXPECT_FLOAT_EQ(Insets(*group, *a).y, 5) << "removal closes the gap";
}

TEST_F(VerticalGroupTest, LayoutElementPriorityAndUnsetValues) {
    auto low = a->GetSceneObject()->GetComponent<LayoutElement>();
    // A second element on the same object; the fixture's own one keeps the default priority 1 and
    // the preferred height 20.
    auto high = a->GetSceneObject()->AddComponent<LayoutElement>();
    high->SetLayoutPriority(2);
    high->SetPreferredHeight(15);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(a.Get()), 15) << "the higher priority wins";
    // Unset at priority 2, so the query falls through to the 20 of the element at priority 1.
    high->SetPreferredHeight(-1);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(a.Get()), 20) << "-1 leaves the decision to others";
    // The two values come from different elements here: minimum 25 from this one, preferred 20
    // from the other, and the larger is reported.
    high->SetMinHeight(25);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(a.Get()), 25) << "preferred is never below min";
    high->SetEnabled(false);
    // A disabled element no longer counts, and the remaining one has neither value set, which the
    // queries report as 0 rather than -1.
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinHeight(a.Get()), 0);
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleHeight(a.Get()), 0);
    (void)low;
}

TEST(HorizontalGroupTest, FlexibleChildrenTakeTheSurplusAndReverseArranges) {
    Testing::TestPlayer player;
    auto group = MakeRect("Row", {}, {300, 40});
    auto row = group->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
    // With force expand on, both children would be flexible; off, only the one given a flexible
    // width is.
    row->SetChildForceExpandWidth(false);
    auto a = MakeRect("A", group), b = MakeRect("B", group);
    auto ea = a->GetSceneObject()->AddComponent<LayoutElement>();
    auto eb = b->GetSceneObject()->AddComponent<LayoutElement>();
    ea->SetPreferredWidth(100);
    eb->SetPreferredWidth(50);
    eb->SetFlexibleWidth(1);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
    // The preferred widths take 150 of 300. The other 150 all go to the second child, the only
    // flexible one: 50 + 150 = 200.
    EXPECT_FLOAT_EQ(a->GetRect().width, 100);
    EXPECT_FLOAT_EQ(b->GetRect().width, 200);
    EXPECT_FLOAT_EQ(a->GetRect().height, 40) << "controlled and expanded across the row";
    row->SetReverseArrangement(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
    // Reversing changes the order, not the sizes: the second child now covers 0 to 200 and the
    // first starts at 200.
    EXPECT_FLOAT_EQ(Insets(*group, *b).x, 0);
    EXPECT_FLOAT_EQ(Insets(*group, *a).x, 200);
    // Too small for the preferred sizes: sizes lerp towards the minimum.
    group->SetSizeDelta({75, 40});
    ea->SetMinWidth(50);
    eb->SetMinWidth(0);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
    // The minimum total is 50 and the preferred total 150, so a width of 75 lies (75 - 50) / (150
    // - 50) = 0.25 of the way. The children get 62.5 and 12.5, which fill the 75 exactly.
    EXPECT_FLOAT_EQ(a->GetRect().width, 50 + 50 * 0.25f);
    EXPECT_FLOAT_EQ(b->GetRect().width, 50 * 0.25f);
}

TEST(GridGroupTest, FixedColumnsPlaceCellsRowByRow) {
    Testing::TestPlayer player;
    auto group = MakeRect("Grid", {}, {400, 400});
    auto grid = group->GetSceneObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    std::vector<Ref<RectTransform>> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), group, {10, 10}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
    // Index 4 with three columns is column 1, row 1, so one cell and one gap from each edge: 100 +
    // 10 and 50 + 5.
    EXPECT_FLOAT_EQ(Insets(*group, *cells[4]).x, 110);
    EXPECT_FLOAT_EQ(Insets(*group, *cells[4]).y, 55);
    // The grid imposes its cell size; the 10 by 10 the cells were made with is lost.
    EXPECT_FLOAT_EQ(cells[6]->GetRect().width, 100);
    // Three columns need 3 * 100 + 2 * 10 = 320. Seven cells fill three rows, the last one partly:
    // 3 * 50 + 2 * 5 = 160.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(group.Get()), 320);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(group.Get()), 160);

    grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
    // The block itself stays at the group's left; only the filling order is mirrored inside it, so
    // the first cell takes column 2 at 2 * 110 = 220, not the right edge of the 400.
    EXPECT_FLOAT_EQ(Insets(*group, *cells[0]).x, 220) << "filled from the right";

    grid->SetStartCorner(GridLayoutGroup::Corner::UpperLeft);
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetConstraintCount(2);
    grid->SetStartAxis(GridLayoutGroup::Axis::Vertical);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
    // Going down first with two rows, index 3 is the second cell of the second column.
    EXPECT_FLOAT_EQ(Insets(*group, *cells[3]).x, 110) << "column by column, two rows";
    EXPECT_FLOAT_EQ(Insets(*group, *cells[3]).y, 55);
    // Seven cells in two rows need four columns, with no gap after the last: 430.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(group.Get()), 4 * 110 - 10);
}

TEST(GridGroupTest, ConstraintCountBelowOneCountsAsOne) {
    Testing::TestPlayer player;
    auto group = MakeRect("Grid", {}, {400, 400});
    auto grid = group->GetSceneObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    for (int i = 0; i < 3; ++i) MakeRect("Cell", group);
    for (auto constraint : {GridLayoutGroup::Constraint::FixedColumnCount, GridLayoutGroup::Constraint::FixedRowCount}) {
        grid->SetConstraint(constraint);
        // Zero and a negative count must both act as 1. Three cells then form one column of 100 by
        // 150 or one row of 300 by 50, the spacing being left at its default.
        for (int count : {0, -4}) {
            grid->SetConstraintCount(count);
            LayoutRebuilder::ForceRebuildLayoutImmediate(group.Get());
            const float w = LayoutUtility::GetPreferredWidth(group.Get());
            const float h = LayoutUtility::GetPreferredHeight(group.Get());
            EXPECT_TRUE(std::isfinite(w) && std::isfinite(h));
            if (constraint == GridLayoutGroup::Constraint::FixedColumnCount) {
                EXPECT_FLOAT_EQ(w, 100);
                EXPECT_FLOAT_EQ(h, 150);
            } else {
                EXPECT_FLOAT_EQ(w, 300);
                EXPECT_FLOAT_EQ(h, 50);
            }
        }
    }
}

TEST(LayoutRebuilderTest, MarkingFindsTheOutermostRootOnce) {
    Testing::TestPlayer player;
    auto outer = MakeRect("Outer");
    outer->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
    auto middle = MakeRect("Middle", outer);
    middle->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
    auto leaf = MakeRect("Leaf", middle);
    // Building the tree queues rebuilds of its own; this step drains them so that the count below
    // starts from zero.
    player.Step();
    ASSERT_EQ(CanvasUpdateRegistry::LayoutQueueCount(), 0);

    // Each mark climbs through the enclosing groups to the outermost one, and a root already
    // queued is not queued again, so three marks leave one entry.
    LayoutRebuilder::MarkLayoutForRebuild(leaf.Get());
    LayoutRebuilder::MarkLayoutForRebuild(middle.Get());
    LayoutRebuilder::MarkLayoutForRebuild(leaf.Get());
    EXPECT_EQ(CanvasUpdateRegistry::LayoutQueueCount(), 1);
    EXPECT_TRUE(LayoutRebuilder::IsQueued(outer.Get()));
    EXPECT_FALSE(LayoutRebuilder::IsQueued(middle.Get()));
    player.Step();
    EXPECT_FALSE(LayoutRebuilder::IsQueued(outer.Get()));

    // Neither rect carries a layout component, so marking finds no root to queue.
    auto plain = MakeRect("Plain");
    auto lone = MakeRect("Lone", plain);
    player.Step();
    LayoutRebuilder::MarkLayoutForRebuild(lone.Get());
    EXPECT_EQ(CanvasUpdateRegistry::LayoutQueueCount(), 0) << "no controller, nothing to rebuild";
}

// Counts the passes it is driven through.
class CountingController : public UIBehaviour, public ILayoutSelfController {
public:
    // Counting one axis is enough to count rebuilds. Being a self controller, the component makes
    // its object a rebuild root without any group.
    int horizontal = 0;
    void SetLayoutHorizontal() override { ++horizontal; }
    void SetLayoutVertical() override {}
};

// Finished rebuilders are reused for later roots: each must rebuild the root it was marked for, once.
TEST(LayoutRebuilderTest, ReusedRebuildersRebuildTheRootTheyWereMarkedFor) {
    Testing::TestPlayer player;
    std::vector<Ref<RectTransform>> roots;
    std::vector<Ref<CountingController>> counters;
    for (int i = 0; i < 3; ++i) {
        roots.push_back(MakeRect("Root" + std::to_string(i)));
        counters.push_back(roots.back()->GetSceneObject()->AddComponent<CountingController>());
    }
    // Runs the rebuilds queued by the setup, so that the counts taken next are a steady baseline.
    player.Step();
    auto counts = [&] {
        std::vector<int> v;
        for (const auto& c : counters) v.push_back(c->horizontal);
        return v;
    };
    const std::vector<int> before = counts();
    // Each pair is marked within one frame. {2, 2} marks one root twice and must give a single
    // rebuild, hence the condition on the second increment. The roots vary from frame to frame, so
    // a rebuilder that kept its earlier root would raise the wrong counter.
    const int marks[][2] = {{0, 1}, {2, 2}, {1, 0}, {2, 0}};
    std::vector<int> expected = before;
    for (const auto& frame : marks) {
        for (int i : frame) LayoutRebuilder::MarkLayoutForRebuild(roots[static_cast<size_t>(i)].Get());
        ++expected[static_cast<size_t>(frame[0])];
        if (frame[1] != frame[0]) ++expected[static_cast<size_t>(frame[1])];
        player.Step();
        EXPECT_EQ(counts(), expected);
        for (const auto& r : roots) EXPECT_FALSE(LayoutRebuilder::IsQueued(r.Get()));
    }

    // A root destroyed while queued is skipped; its rebuilder then serves another root.
    LayoutRebuilder::MarkLayoutForRebuild(roots[0].Get());
    // Immediate destruction takes the root away while its rebuilder is still queued. Its counter
    // goes with it, so from here on the other counters are read one by one instead of through
    // counts().
    Object::DestroyImmediate(roots[0]->GetSceneObject());
    player.Step();
    LayoutRebuilder::MarkLayoutForRebuild(roots[1].Get());
    player.Step();
    // Exactly one more for the root marked last, and no change for the one left alone.
    EXPECT_EQ(counters[1]->horizontal, expected[1] + 1);
    EXPECT_EQ(counters[2]->horizontal, expected[2]);
}

}  // namespace
}  // namespace Engine
