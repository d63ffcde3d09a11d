/*
 * Plays simulated pointer input into small scenes and compares the order of the events that
 * recorder components write to a shared log. The first group covers taps, drags, click counts and
 * handlers that misbehave; input is queued and takes effect when the player steps. The second
 * group calls the event system directly, without stepping, to check which objects a raycast hits,
 * in what order, and what a selection change sends. Box rectangles are given as x, y, width and
 * height in canvas coordinates, also for nested boxes.
 */
#include "engine/ui/events/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/events/EventTesting.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/graphics/Mask.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

using UiTesting::EventLog;
using Strings = std::vector<std::string>;

// The button covers 200 to 300 by 200 to 250, inside a view covering 100 to 500 on both axes.
// Members are destroyed in reverse order, so the references go before the scene, and the scene
// before the player.
struct EventOrderTest : ::testing::Test {
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    Ref<RectTransform> view, button;
    Ref<UiTesting::Recorder> viewRecorder;
    Ref<UiTesting::ClickRecorder> buttonRecorder;

    void SetUp() override {
        view = UiTesting::Scene::Box("View", scene.canvasRect, {100, 100, 400, 400});
        viewRecorder = view->GetSceneObject()->AddComponent<UiTesting::Recorder>();
        button = UiTesting::Scene::Box("Button", view, {200, 200, 100, 50});
        buttonRecorder = button->GetSceneObject()->AddComponent<UiTesting::ClickRecorder>();
        // One step lets the new objects settle; clearing the log afterwards leaves only what the
        // test itself causes.
        player.Step();
        EventLog().clear();
    }
};

TEST_F(EventOrderTest, TapOnAButtonInAScrollView) {
    // The button's centre. Enter goes to the button and then to the view above it, while the press
    // stays with the button and the potential drag goes to the view.
    SimulatedInputModule::Tap({250, 225});
    player.Step();
    EXPECT_EQ(EventLog(), (Strings{"Button:enter", "View:enter", "Button:down", "View:potentialDrag", "Button:up",
                                   "Button:click"}));
}

TEST_F(EventOrderTest, DragPastTheThresholdGoesToTheScrollViewWithoutAClick) {
    // Moves 30 pixels in three steps of 10, so the first already reaches the threshold. The path
    // never leaves the button, which shows that the drag itself takes the click away: the button
    // gets its up before the first drag event, and no click follows.
    SimulatedInputModule::Drag({210, 225}, {240, 225}, 3);
    player.Steps(5);
    EXPECT_EQ(EventLog(), (Strings{"Button:enter", "View:enter", "Button:down", "View:potentialDrag", "View:beginDrag",
                                   "Button:up", "View:drag", "View:drag", "View:drag", "View:endDrag"}));
}

// The default threshold is 10 and counts as reached at exactly that distance: 9 pixels still
// click, 10 drag. Both end points, 219 and 220, lie within the button, so leaving it plays no
// part.
TEST_F(EventOrderTest, NineAndTenPixelMoves) {
    struct Case {
        float distance;
        bool drags;
    };
    for (const Case c : {Case{9, false}, Case{10, true}}) {
        // Both cases share one scene and log, so each pass has to start empty for the counts to be
        // its own.
        EventLog().clear();
        SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {210, 225});
        SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {210 + c.distance, 225}, 1);
        SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {210 + c.distance, 225}, 2);
        player.Steps(4);
        const bool began = std::count(EventLog().begin(), EventLog().end(), "View:beginDrag") == 1;
        const bool clicked = std::count(EventLog().begin(), EventLog().end(), "Button:click") == 1;
        EXPECT_EQ(began, c.drags) << c.distance;
        EXPECT_EQ(clicked, !c.drags) << c.distance;
    }
}

TEST_F(EventOrderTest, ThresholdOffBeginsAtTheFirstMove) {
    // At zero a single pixel, from 210 to 211, is enough.
    scene.eventSystem->SetPixelDragThreshold(0);
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {210, 225});
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {211, 225}, 1);
    player.Steps(3);
    EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "View:beginDrag"), 1);
}

// Uses its own scene without the view, so nothing there takes the drag and the log holds button
// events alone.
TEST(EventOrderPlainTest, DragOffAButtonGivesNoClickAndTouchesExit) {
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    auto button = UiTesting::Scene::Box("Button", scene.canvasRect, {200, 200, 100, 50});
    button->GetSceneObject()->AddComponent<UiTesting::ClickRecorder>();
    player.Step();
    EventLog().clear();
    SimulatedInputModule::PointerDown(SimulatedInputModule::kMouseLeft, {250, 225});
    // Well outside the button, which ends at 300 by 250. The up still goes to the button, as the
    // object that was pressed, but without a click.
    SimulatedInputModule::PointerMove(SimulatedInputModule::kMouseLeft, {600, 500}, 1);
    SimulatedInputModule::PointerUp(SimulatedInputModule::kMouseLeft, {600, 500}, 2);
    player.Steps(4);
    EXPECT_EQ(EventLog(), (Strings{"Button:enter", "Button:down", "Button:exit", "Button:up"}));

    EventLog().clear();
    // A touch is gone once lifted, so an exit follows the click. The mouse tap further down ends
    // without one, and begins with an enter because the mouse was last left at (600, 500).
    SimulatedInputModule::Tap({250, 225}, 0);  // a touch
    player.Step();
    EXPECT_EQ(EventLog(), (Strings{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
    EventLog().clear();
    SimulatedInputModule::Tap({250, 225});  // the mouse stays over it
    player.Step();
    EXPECT_EQ(EventLog(), (Strings{"Button:enter", "Button:down", "Button:up", "Button:click"}));
}

TEST_F(EventOrderTest, TwoTapsOnTheUnscaledClockCountTwo) {
    // With the scale at zero, scaled time would put all the taps at the same moment, and the third
    // could not start a new count.
    Time::SetTimeScale(0);
    SimulatedInputModule::Tap({250, 225});
    player.Step(0.2);
    SimulatedInputModule::Tap({250, 225});
    player.Step(0.2);
    EXPECT_EQ(buttonRecorder->lastClickCount, 2) << "0.2 s apart on the unscaled clock, though scaled time stands";
    // Puts at least half a second between the second tap and the third, so the count starts again
    // at 1.
    player.Step(0.5);
    SimulatedInputModule::Tap({250, 225});
    player.Step();
    EXPECT_EQ(buttonRecorder->lastClickCount, 1);
    // The scale is set through a static call and not on the fixture, so the test puts it back
    // itself.
    Time::SetTimeScale(1);
}

TEST_F(EventOrderTest, AnUpHandlerThatClicksItselfGivesOneClick) {
    buttonRecorder->onUp = [this](PointerEventData& d) {
        // Without clearing this flag, the ordinary click after the up would be a second one.
        d.eligibleForClick = false;
        ExecuteEvents::Execute(button->GetSceneObject(), d, &IPointerClickHandler::OnPointerClick);
    };
    SimulatedInputModule::Tap({250, 225});
    player.Step();
    EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "Button:click"), 1);
}

TEST_F(EventOrderTest, AHandlerThatDestroysItsObjectLeavesNoStaleTargets) {
    // The object is destroyed inside the click handler, while the tap is still being processed.
    buttonRecorder->onClick = [this](PointerEventData&) { Object::DestroyImmediate(button->GetSceneObject()); };
    SimulatedInputModule::Tap({250, 225});
    player.Step();
    EXPECT_FALSE(button);
    // Press, enter and hover still name the destroyed button: every later event must skip it.
    SimulatedInputModule::Drag({250, 225}, {450, 450}, 3);
    // This point lies in the view but outside the place where the button was.
    SimulatedInputModule::Tap({120, 120});
    player.Steps(6);
    EXPECT_GE(std::count(EventLog().begin(), EventLog().end(), "View:drag"), 1);
    // The log was not cleared in between, so the one press counted is that of the first tap.
    EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "Button:down"), 1);
}

TEST_F(EventOrderTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
    // A second recorder on the same object, which must get the click although the first one
    // throws.
    auto second = button->GetSceneObject()->AddComponent<UiTesting::ClickRecorder>();
    buttonRecorder->onClick = [](PointerEventData&) { throw InvalidOperationException("handler failed"); };
    SimulatedInputModule::Tap({250, 225});
    player.Step();
    EXPECT_EQ(second->lastClickCount, 1);
    EXPECT_TRUE(player.Log().Contains("handler failed"));
}

struct RaycastTest : ::testing::Test {
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    std::vector<RaycastResult> results;

    // Only the position is filled in; the raycast needs no input module and no step. The hits stay
    // in the member, so a test can look at their details after comparing the names.
    std::vector<std::string> HitsAt(Vector2 p) {
        PointerEventData data(scene.eventSystem.Get());
        data.position = p;
        scene.eventSystem->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& r : results) names.push_back(r.gameObject->Name());
        return names;
    }
};

TEST_F(RaycastTest, TopmostFirstAndFilters) {
    // A covers 0 to 200 and B 100 to 300 on both axes: (150, 150) lies in both, (50, 50) only in A
    // and (250, 250) only in B.
    auto a = UiTesting::Scene::Box("A", scene.canvasRect, {0, 0, 200, 200});
    auto b = UiTesting::Scene::Box("B", scene.canvasRect, {100, 100, 200, 200});
    EXPECT_EQ(HitsAt({150, 150}), (Strings{"B", "A"})) << "later siblings draw on top";
    EXPECT_GT(results[0].depth, results[1].depth);
    EXPECT_EQ(results[0].displayIndex, 0);
    EXPECT_TRUE(results[0].screenPosition == Vector2(150, 150));
    // Only x and y are kept; the z of 9 comes back as 0.
    EXPECT_TRUE(Display::RelativeMouseAt({3, 4, 9}) == Vector3(3, 4, 0));

    b->GetSceneObject()->SetActive(false);
    EXPECT_EQ(HitsAt({150, 150}), (Strings{"A"})) << "inactive graphics are not hit";
    b->GetSceneObject()->SetActive(true);

    auto group = b->GetSceneObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitsAt({150, 150}), (Strings{"A"})) << "a group that does not block raycasts";
    group->SetBlocksRaycasts(true);

    // With A no longer a target, (50, 50) hits nothing at all, while B is unaffected.
    a->GetSceneObject()->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitsAt({50, 50}), Strings{});
    EXPECT_EQ(HitsAt({250, 250}), (Strings{"B"}));
    EXPECT_EQ(HitsAt({300, 300}), Strings{}) << "the max edge is outside";
}

TEST_F(RaycastTest, MaskedChildIsHitOnlyInsideTheMask) {
    auto port = UiTesting::Scene::Box("Port", scene.canvasRect, {100, 100, 100, 100});
    port->GetSceneObject()->AddComponent<Mask>();
    // The content reaches from 100 to 400 in x, but the mask ends at 200. At (250, 150) the point
    // is inside the content and still gives no hit.
    auto content = UiTesting::Scene::Box("Content", port, {100, 100, 300, 100});
    EXPECT_EQ(HitsAt({150, 150}), (Strings{"Content", "Port"}));
    EXPECT_EQ(HitsAt({250, 150}), Strings{}) << "outside the mask";
}

TEST_F(RaycastTest, NestedCanvasWithOverrideSortingWins) {
    auto overlay = UiTesting::Scene::Box("Overlay", scene.canvasRect, {0, 0, 200, 200});
    auto inner = overlay->GetSceneObject()->AddComponent<Canvas>();
    // The nested canvas has a raycaster of its own, so its hits and those of the outer canvas come
    // from different modules.
    overlay->GetSceneObject()->AddComponent<GraphicRaycaster>();
    inner->SetOverrideSorting(true);
    inner->SetSortingOrder(5);
    auto top = UiTesting::Scene::Box("Later", scene.canvasRect, {0, 0, 200, 200});
    EXPECT_EQ(HitsAt({50, 50}), (Strings{"Overlay", "Later"})) << "higher sorting order first, though drawn earlier";
    inner->SetOverrideSorting(false);
    // Without the override only the number is checked: each box is reported once, not once per
    // raycaster.
    EXPECT_EQ(HitsAt({50, 50}).size(), 2u);
}

// The second selection of A sends nothing. Moving to B makes A's deselect handler ask for an empty
// selection; that call is refused with an error and sends no events, and the outer change goes on
// to select B.
TEST_F(RaycastTest, SelectionSendsDeselectAndSelectOnce) {
    struct Selectee : UIBehaviour, ISelectHandler, IDeselectHandler {
        void OnSelect(BaseEventData&) override { EventLog().push_back(Name() + ":select"); }
        void OnDeselect(BaseEventData&) override {
            EventLog().push_back(Name() + ":deselect");
            // Re-entry is refused.
            EventSystem::current()->SetSelectedGameObject({});
        }
    };
    auto a = SceneObject::Create("A");
    a->AddComponent<Selectee>();
    auto b = SceneObject::Create("B");
    b->AddComponent<Selectee>();
    EventLog().clear();
    scene.eventSystem->SetSelectedGameObject(a);
    scene.eventSystem->SetSelectedGameObject(a);
    scene.eventSystem->SetSelectedGameObject(b);
    EXPECT_EQ(EventLog(), (Strings{"A:select", "A:deselect", "B:select"}));
    EXPECT_EQ(scene.eventSystem->currentSelectedGameObject().Get(), b.Get());
    EXPECT_TRUE(player.Log().Contains("while already selecting"));
}

}  // namespace
}  // namespace Engine
