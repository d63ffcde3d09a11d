/*
 * Drives a scroll view with simulated pointer and wheel input over counted player steps, and
 * checks where its content stands. Each test calls Build first, then acts on the view and in most
 * cases steps the player before it reads Y(). Y() is 0 with the content at its top and grows as
 * the view scrolls down, up to the content height less the view's 400.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/events/EventTesting.h"
#include "engine/ui/widgets/Scrollbar.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// A vertical view of 400 x 400 at the screen origin with a content of 400 x `height` hanging from its top.
struct ScrollRectTest : ::testing::Test {
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    Ref<RectTransform> viewRect, contentRect;
    Ref<ScrollRect> view;
    int changes = 0;

    // The refs are empty until this has run, so it comes first in a test. Anchors and pivot sit on
    // the view's top edge, which makes an anchored y of 0 the top; a content of 1000 ends at 1000
    // - 400 = 600.
    void Build(float height) {
        viewRect = UiTesting::Scene::Box("View", scene.canvasRect, {0, 0, 400, 400});
        view = viewRect->GetSceneObject()->AddComponent<ScrollRect>();
        contentRect = UiTesting::Scene::Box("Content", viewRect, {0, 0, 400, height}, false);
        contentRect->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, height}, {0, 1});
        view->SetContent(contentRect);
        view->SetHorizontal(false);
        view->onValueChanged().Add([this](Vector2) { ++changes; });
        player.Step();
        // Changes reported while the view settles in its first step are dropped, so a test counts
        // just its own.
        changes = 0;
    }
    float Y() const { return contentRect->AnchoredPosition().y; }
};

TEST_F(ScrollRectTest, OverDragStandsOnTheRubberBandAndSpringsBack) {
    Build(1000);
    scene.eventSystem->SetPixelDragThreshold(0);
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {200, 301});
    // With a threshold of 0 this one-unit move is enough to start the drag; the next one covers
    // the 300 - 200 = 100 used in the expected values.
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {200, 300}, 1);
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {200, 200}, 2);
    player.Steps(3);
    EXPECT_NEAR(Y(), -ScrollRect::RubberDelta(100, 400), 1e-3);
    EXPECT_NEAR(Y(), -48.35f, 0.05f) << "100 past the top of a 400 view stands about 48.4 past";
    SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {200, 200});
    player.Step();
    player.Steps(29);
    EXPECT_LT(std::fabs(Y()), 1.0f) << "back within one unit in half a second";
}

TEST_F(ScrollRectTest, InertiaDeceleratesAndStops) {
    // A speed of 1000 that falls to 0.135 of itself each second travels about 500 in all, far less
    // than the 4600 available, so no edge disturbs the coasting.
    Build(5000);
    view->SetVelocity({0, 1000});
    player.Steps(60);
    EXPECT_NEAR(view->velocity().y, 135, 1.0f) << "decelerationRate 0.135 per second";
    const float after = Y();
    EXPECT_GT(after, 300);
    // Fatal on failure, because the resting position read next means nothing while the content
    // still moves.
    ASSERT_TRUE(player.StepUntil([&] { return view->velocity().y == 0; }, 600));
    const float rest = Y();
    player.Steps(3);
    EXPECT_EQ(Y(), rest) << "coasting ends";
}

TEST_F(ScrollRectTest, ClampedNeverPassesAnEdge) {
    Build(1000);
    view->SetMovementType(ScrollRect::MovementType::Clamped);
    view->SetVelocity({0, -2000});
    for (int i = 0; i < 30; ++i) {
        player.Step();
        // Checked after each step, since an overshoot corrected some frames later would not show
        // at the end.
        EXPECT_GE(Y(), -1e-3);
    }
    view->SetVelocity({0, 5000});
    for (int i = 0; i < 60; ++i) {
        player.Step();
        EXPECT_LE(Y(), 600 + 1e-3);
    }
}

TEST_F(ScrollRectTest, WheelAndTheScrollSwitch) {
    Build(1000);
    view->SetScrollSensitivity(2);
    SimulatedInputModule::Wheel({200, 200}, -25);
    player.Step();
    EXPECT_FLOAT_EQ(Y(), 50) << "the wheel's y is negated and scaled by the sensitivity";

    view->SetIsScrollEnable(false);
    EXPECT_FALSE(view->IsActive());
    SimulatedInputModule::Wheel({200, 200}, -25);
    scene.eventSystem->SetPixelDragThreshold(0);
    SimulatedInputModule::Drag({200, 100}, {200, 300}, 4);
    player.Steps(7);
    EXPECT_FLOAT_EQ(Y(), 50) << "switched off, drags and the wheel do not move it";
    // The late step still runs: a content moved by code past the top springs back.
    contentRect->SetAnchoredPosition({0, -80});
    player.Steps(60);
    EXPECT_NEAR(Y(), 0, 1.0f);
}

TEST_F(ScrollRectTest, ValueChangedOncePerMovingFrame) {
    Build(5000);
    view->SetVelocity({0, 500});
    int moving = 0;
    float last = Y();
    changes = 0;
    for (int i = 0; i < 120; ++i) {
        player.Step();
        if (Y() != last) ++moving;
        last = Y();
    }
    // Without this the test would also pass when nothing moves, as 0 changes equal 0 moving
    // frames.
    EXPECT_GT(moving, 10);
    EXPECT_EQ(changes, moving);
}

TEST_F(ScrollRectTest, NormalisedPositionsAndSmallContent) {
    Build(1000);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1) << "at the top";
    view->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 600, 1e-3);
    view->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 300, 1e-3);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.5f, 1e-5);

    contentRect->SetSizeDelta({0, 200});
    contentRect->SetAnchoredPosition({0, 0});
    const float p = view->verticalNormalizedPosition();
    EXPECT_TRUE(p == 0.0f || p == 1.0f) << "content no larger than the view: no division by zero";
    // The content stretches to the view's width, so this covers equal sizes, 400 in 400.
    const float h = view->horizontalNormalizedPosition();
    EXPECT_TRUE(h == 0.0f || h == 1.0f);
}

TEST_F(ScrollRectTest, ScrollbarFollowsAndDrivesTheView) {
    Build(1000);
    auto barRect = UiTesting::Scene::Box("Bar", scene.canvasRect, {400, 0, 20, 400});
    auto bar = barRect->GetSceneObject()->AddComponent<Scrollbar>();
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    view->SetVerticalScrollbar(bar);
    view->SetVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    player.Step();
    EXPECT_NEAR(bar->size(), 0.4f, 1e-4) << "view 400 of content 1000";
    EXPECT_FLOAT_EQ(bar->value(), 1);
    view->SetVerticalNormalizedPosition(0.25f);
    player.Step();
    EXPECT_NEAR(bar->value(), 0.25f, 1e-4);
    bar->SetValue(0);
    // There is no step in between: the content has to move within the SetValue call itself.
    EXPECT_NEAR(Y(), 600, 1e-3) << "the bar moves the content";
    EXPECT_TRUE(barRect->GetSceneObject()->ActiveSelf());

    contentRect->SetSizeDelta({0, 300});
    player.Step();
    EXPECT_FALSE(barRect->GetSceneObject()->ActiveSelf()) << "auto-hide: nothing to scroll";
    // The bar's object is inactive here, so the view must go on evaluating it to bring it back
    // once 900 exceeds 400.
    contentRect->SetSizeDelta({0, 900});
    player.Step();
    EXPECT_TRUE(barRect->GetSceneObject()->ActiveSelf());
}

}  // namespace
}  // namespace Engine
