/*
 * Checks how anchors, pivot, anchored position and size delta combine into a rectangle, a local
 * position and world corners, and how the utility functions convert points and mirror layouts. The
 * fixture's parent is 400 by 300 with its pivot at the centre, so its local edges run from -200 to
 * 200 and from -150 to 150, and the expected numbers are worked out from those edges. Results are
 * read straight after each setter, with no player step in between. The last test needs no scene
 * and covers rounding.
 */
#include "engine/ui/core/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/core/UIBehaviour.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// The rect transform is added before the object is parented. An empty parent leaves the object at
// the root, which is how the fixture makes its own parent.
Ref<RectTransform> MakeRect(const std::string& name, const Ref<RectTransform>& parent = {}) {
    auto o = SceneObject::Create(name);
    auto rt = o->AddComponent<RectTransform>();
    if (parent) o->SetParent(parent->GetSceneObject(), false);
    return rt;
}

// Counts rectangle-change steps, so a test sees each change once and none without a change.
class DimensionCounter : public UIBehaviour {
public:
    int count = 0;
    void OnRectTransformDimensionsChange() override { ++count; }
};

// With no rectangle above it to stretch against, the parent's size delta is its size, 400 by 300.
// The player is declared first, so it is destroyed last, after the reference to the parent is
// gone.
struct RectTransformTest : ::testing::Test {
    Testing::TestPlayer player;
    Ref<RectTransform> parent;
    void SetUp() override {
        parent = MakeRect("Parent");
        parent->SetSizeDelta({400, 300});
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(RectTransformTest, PlacementTable) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;
        Vector2 localPosition;
    };
    // Size is the parent's size times the anchor span, plus the size delta: 400 * 1 - 20 = 380
    // wide in the first row, 400 + 0 by 0 + 30 in the last. The rectangle starts at minus pivot
    // times size, hence -190 and -145. The local position is the anchor point, taken at the
    // pivot's fraction between the anchors, plus the anchored position: the top-left row starts at
    // (-200, 150) and adds (0, 120) to reach (-200, 270).
    const Case cases[] = {
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -145, 380, 290}, {0, 0}},
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40}, {-25, -20, 50, 40}, {10, 20}},
        {"top-left content", {0, 1}, {0, 1}, {0, 1}, {0, 120}, {100, 50}, {0, -50, 100, 50}, {-200, 270}},
        {"bottom stretch", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {-200, 0, 400, 30}, {0, -145}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto child = MakeRect("Child", parent);
        child->SetPlacement(c.anchorMin, c.anchorMax, c.anchored, c.sizeDelta, c.pivot);
        ExpectRect(child->GetRect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_FLOAT_EQ(child->LocalPosition().x, c.localPosition.x);
        EXPECT_FLOAT_EQ(child->LocalPosition().y, c.localPosition.y);
    }
}

TEST_F(RectTransformTest, StretchedChildFollowsParentResize) {
    auto child = MakeRect("Child", parent);
    auto grandChild = MakeRect("GrandChild", child);
    child->SetPlacement({0, 0}, {1, 1}, {0, 0}, {-20, -10}, {0.5f, 0.5f});
    grandChild->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    // Added after the placements, so the changes made while setting up are not counted.
    auto counter = child->GetSceneObject()->AddComponent<DimensionCounter>();
    auto unchanged = MakeRect("Fixed", parent);
    auto fixedCounter = unchanged->GetSceneObject()->AddComponent<DimensionCounter>();
    // The child keeps its inset of 20, so 500 - 20 = 480, and the grandchild, which has no inset,
    // takes the same width through it.
    parent->SetSizeDelta({500, 300});
    EXPECT_FLOAT_EQ(child->GetRect().width, 480);
    EXPECT_FLOAT_EQ(grandChild->GetRect().width, 480);
    EXPECT_EQ(counter->count, 1) << "one change, one step";
    EXPECT_EQ(fixedCounter->count, 0) << "a rectangle that did not change hears nothing";
    // Setting the size it already has changes no rectangle, so the count stays at 1.
    parent->SetSizeDelta({500, 300});
    EXPECT_EQ(counter->count, 1);
}

TEST_F(RectTransformTest, OffsetsAndEdges) {
    auto child = MakeRect("Child", parent);
    child->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    // Offsets are measured from the parent's corners at the anchors. In x the child runs from -200
    // + 10 = -190 to 200 - 30 = 170, so 360 wide; in y from -150 + 20 = -130 to 150 - 40 = 110, so
    // 240 high. GetRect is relative to the centred pivot, hence -180 and -120.
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    ExpectRect(child->GetRect(), -180, -120, 360, 240);
    EXPECT_FLOAT_EQ(child->OffsetMin().x, 10);
    EXPECT_FLOAT_EQ(child->OffsetMax().y, -40);

    // Each call settles one axis, so the Top call must leave the x placement made by the Left call
    // as it was.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 15, 60);
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 25, 70);
    // Left edge 15 from the parent's left (-200), top 25 below its top (150).
    const auto corners = child->GetLocalCorners();
    // Corners are relative to the child's pivot; adding the local position brings them into the
    // parent's space. Index 0 is the bottom-left corner and index 1 the top-left.
    EXPECT_FLOAT_EQ(child->LocalPosition().x + corners[0].x, -185);
    EXPECT_FLOAT_EQ(child->LocalPosition().y + corners[1].y, 125);
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 90);
    EXPECT_FLOAT_EQ(child->GetRect().width, 90);
}

TEST_F(RectTransformTest, WorldCornersThroughScaledAndRotatedParents) {
    parent->SetLocalPosition({200, 150, 0});
    parent->SetLocalScale({2, 2, 1});
    auto child = MakeRect("Child", parent);
    child->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    auto w = child->GetWorldCorners();
    // Corners run bottom-left, top-left, top-right, bottom-right. The child fills the parent, so
    // each is the position plus twice the local corner: 200 + 2 * -200 = -200 and 150 + 2 * 150 =
    // 450.
    EXPECT_TRUE(w[0] == Vector3(-200, -150, 0));
    EXPECT_TRUE(w[1] == Vector3(-200, 450, 0));
    EXPECT_TRUE(w[2] == Vector3(600, 450, 0));
    EXPECT_TRUE(w[3] == Vector3(600, -150, 0));

    parent->SetLocalScale({1, 1, 1});
    parent->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    w = child->GetWorldCorners();
    // Rotated a quarter turn: the bottom-left corner (-200, -150) lands at (150, -200) around the pivot.
    EXPECT_NEAR(w[0].x, 200 + 150, 1e-3);
    EXPECT_NEAR(w[0].y, 150 - 200, 1e-3);
    Vector2 local;
    // The inverse of the step above: the rotated corner's place on screen must map back to (-200,
    // -150). With a null camera, screen and world coordinates coincide here.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(child.Get(), {200 + 150, 150 - 200}, nullptr, local));
    EXPECT_NEAR(local.x, -200, 1e-3);
    EXPECT_NEAR(local.y, -150, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointsAndContainment) {
    // Moves the parent's bottom-left corner to the screen origin, so it covers 0 to 400 by 0 to
    // 300.
    parent->SetLocalPosition({200, 150, 0});
    // Starts with values that are not the answer, so a call that wrote nothing would show.
    Vector2 local{7, 7};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(parent.Get(), {0, 0}, nullptr, local));
    EXPECT_FLOAT_EQ(local.x, -200);
    EXPECT_FLOAT_EQ(local.y, -150);
    // Min edges inside, max edges outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(parent.Get(), {0, 0}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(parent.Get(), {400, 100}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(parent.Get(), {100, 300}));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(parent.Get(), {399.5f, 299.5f}));
}

TEST_F(RectTransformTest, ScaleZeroHasNoLocalPointAndNoNaNBounds) {
    auto cell = MakeRect("ParkedCell", parent);
    // A zero scale squeezes the whole rectangle into one point, so the way back from screen to
    // local space does not exist.
    cell->SetLocalScale({0, 0, 0});
    Vector2 local{3, 4};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(cell.Get(), {10, 10}, nullptr, local));
    EXPECT_EQ(local.x, 3) << "the point stays untouched";
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(cell.Get(), {200, 150}));

    // Seen from the parent, the cell is a single point with zero extents. The opposite direction
    // below has to go through the cell's missing inverse and must still give finite numbers.
    const Bounds inParent = RectTransformUtility::CalculateRelativeRectTransformBounds(parent.Get(), cell.Get());
    EXPECT_TRUE(std::isfinite(inParent.center.x) && std::isfinite(inParent.extents.x));
    EXPECT_FLOAT_EQ(inParent.extents.x, 0);
    const Bounds ofParked = RectTransformUtility::CalculateRelativeRectTransformBounds(cell.Get(), parent.Get());
    EXPECT_TRUE(std::isfinite(ofParked.center.x) && std::isfinite(ofParked.extents.y));
}

TEST_F(RectTransformTest, LocalPositionSetDirectlyMovesTheAnchoredPosition) {
    auto child = MakeRect("Child", parent);
    child->SetPlacement({0, 1}, {0, 1}, {0, 0}, {10, 10}, {0, 1});
    // The anchor point is the parent's top-left corner, (-200, 150), so the anchored position
    // becomes (-150 + 200, 100 - 150) = (50, -50), while z is carried over as it is.
    child->SetLocalPosition({-150, 100, 5});
    EXPECT_FLOAT_EQ(child->AnchoredPosition().x, 50);
    EXPECT_FLOAT_EQ(child->AnchoredPosition().y, -50);
    EXPECT_FLOAT_EQ(child->AnchoredPosition3D().z, 5);
}

TEST_F(RectTransformTest, FlipLayout) {
    auto child = MakeRect("Child", parent);
    auto grandChild = MakeRect("GrandChild", child);
    child->SetPlacement({0, 0.2f}, {0.3f, 0.4f}, {10, 20}, {30, 40}, {0.25f, 0.75f});
    grandChild->SetPlacement({0, 0}, {0, 0}, {5, 6}, {7, 8}, {0, 0});
    const auto before = child->GetWorldCorners();

    // Mirroring on x turns each fraction f into 1 - f and swaps the anchors, so that min stays
    // below max: 0 and 0.3 become 0.7 and 1, and the pivot 0.25 becomes 0.75. The anchored x
    // changes sign.
    RectTransformUtility::FlipLayoutOnAxis(child.Get(), 0, false, true);
    EXPECT_FLOAT_EQ(child->Pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(child->AnchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(child->AnchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(child->AnchoredPosition().x, -10);
    EXPECT_FLOAT_EQ(grandChild->AnchorMin().x, 1.0f) << "recursive flips the children too";
    // Mirrored: the old left edge is the new right edge's mirror image.
    const auto after = child->GetWorldCorners();
    // The parent sits at the origin, so mirroring is a change of sign: the left edge at -197.5
    // becomes a right edge at 197.5.
    EXPECT_NEAR(after[3].x, -before[0].x, 1e-3);

}

// Swapping the axes turns the size and pivot always; anchors and position only when positions are not kept.
// Children are always swapped whole.
TEST_F(RectTransformTest, FlipLayoutAxes) {
    struct Row {
        bool keepPositioning;
        Vector2 anchorMin, anchorMax, position;
    };
    // Expected values for the child alone: the first row repeats the anchors and position it was
    // given, the second has x and y exchanged.
    const Row rows[] = {
        {true, {0, 0.2f}, {0.3f, 0.4f}, {10, 20}},
        {false, {0.2f, 0}, {0.4f, 0.3f}, {20, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keepPositioning ? "positions kept" : "positions swapped");
        auto child = MakeRect("Child", parent);
        auto grandChild = MakeRect("GrandChild", child);
        child->SetPlacement({0, 0.2f}, {0.3f, 0.4f}, {10, 20}, {30, 40}, {0.25f, 0.75f});
        grandChild->SetPlacement({0.1f, 0.5f}, {0.2f, 0.5f}, {5, 6}, {7, 8}, {0, 1});

        RectTransformUtility::FlipLayoutAxes(child.Get(), row.keepPositioning, true);
        EXPECT_EQ(child->SizeDelta(), Vector2(40, 30));
        EXPECT_EQ(child->Pivot(), Vector2(0.75f, 0.25f));
        EXPECT_EQ(child->AnchorMin(), row.anchorMin);
        EXPECT_EQ(child->AnchorMax(), row.anchorMax);
        EXPECT_EQ(child->AnchoredPosition(), row.position);
        // The grandchild's expectations are the same for both rows, because the keepPositioning
        // flag applies to the object passed in and not to those below it.
        EXPECT_EQ(grandChild->AnchorMin(), Vector2(0.5f, 0.1f));
        EXPECT_EQ(grandChild->AnchorMax(), Vector2(0.5f, 0.2f));
        EXPECT_EQ(grandChild->AnchoredPosition(), Vector2(6, 5));
        EXPECT_EQ(grandChild->SizeDelta(), Vector2(8, 7));
        EXPECT_EQ(grandChild->Pivot(), Vector2(1, 0));
    }
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values beyond the integer range
// stop at its limits. The last check also accepts negative zero, which compares equal to zero.
TEST(RoundingTest, SaturatesOnInfinityAndGivesZeroOnNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Mathf::RoundToInt(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::FloorToInt(-inf), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::CeilToInt(std::nanf("")), 0);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::Round(-0.5f), 0.0f);
}

}  // namespace
}  // namespace Engine
