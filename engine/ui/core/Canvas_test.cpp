/*
 * Checks canvas scaling, aspect-ratio fitting, nested canvases and canvas groups against values
 * worked out by hand. MakeCanvas sets the screen resolution and puts a Canvas and a CanvasScaler
 * on one root object; it has to run first in a test, because root, canvas and scaler are unset
 * until then. The tests change settings and read back rectangles, factors and combined group
 * values. Some reads follow a frame step and others come straight after a setter, so both ways of
 * taking effect are covered.
 */
#include "engine/ui/core/Canvas.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/core/CanvasScaler.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/layout/AspectRatioFitter.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// Builds an object with a RectTransform; an empty parent, the default, leaves it at the top level.
Ref<RectTransform> MakeRect(const std::string& name, const Ref<RectTransform>& parent = {}) {
    auto o = SceneObject::Create(name);
    auto rt = o->AddComponent<RectTransform>();
    if (parent) o->SetParent(parent->GetSceneObject(), false);
    return rt;
}

struct CanvasTest : ::testing::Test {
    Testing::TestPlayer player;
    Ref<RectTransform> root;
    Ref<Canvas> canvas;
    Ref<CanvasScaler> scaler;

    void MakeCanvas(int width, int height) {
        // Set before the canvas exists, so canvas and scaler start out with the wanted screen
        // size.
        Screen::SetResolution(width, height);
        root = MakeRect("Canvas");
        canvas = root->GetSceneObject()->AddComponent<Canvas>();
        scaler = root->GetSceneObject()->AddComponent<CanvasScaler>();
    }
};

TEST_F(CanvasTest, ScaleWithScreenSizeDrivesTheRootToTheReferenceResolution) {
    // Both axes give the same ratio, 2688 / 1344 = 2 and 1500 / 750 = 2, so the expected factor
    // does not depend on the match mode.
    MakeCanvas(2688, 1500);
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1344, 750});
    player.Step();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_FLOAT_EQ(root->GetRect().width, 1344);
    EXPECT_FLOAT_EQ(root->GetRect().height, 750);

    auto full = MakeRect("Full", root);
    full->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    const auto corners = full->GetWorldCorners();
    EXPECT_TRUE(corners[0] == Vector3(0, 0, 0)) << "world space is screen pixels";
    // The rectangle fills the 1344 x 750 canvas, and the factor 2 turns that into 2688 x 1500.
    // Index 2 is the corner opposite index 0.
    EXPECT_TRUE(corners[2] == Vector3(2688, 1500, 0));
}

TEST_F(CanvasTest, ScaleFactorTable) {
    MakeCanvas(1920, 1080);
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1344, 750});
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float factor;
    };
    // The width ratio is 1920 / 1344 = 1.428571 and the height ratio 1080 / 750 = 1.44. A match of
    // 0 takes the first, 1 the second, and 0.5 their geometric mean, sqrt(1.428571 * 1.44) =
    // 1.434274. Expand expects the smaller ratio, Shrink the larger.
    const Case cases[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.434274f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1920.0f / 1344.0f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.44f},
        {CanvasScaler::ScreenMatchMode::Expand, 0.0f, 1920.0f / 1344.0f},
        {CanvasScaler::ScreenMatchMode::Shrink, 0.0f, 1.44f},
    };
    for (const Case& c : cases) {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        player.Step();
        // The tolerance is just tight enough to tell the geometric mean, 1.434274, from the plain
        // average, 1.434286.
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-5) << static_cast<int>(c.mode) << " " << c.match;
    }
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(1.5f);
    // No step in between: the new factor must show right after the setter.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ(root->GetRect().width, 1280);
    // The root's position is in screen pixels, 1920 / 2 = 960, while its width above is in canvas
    // units, 1920 / 1.5 = 1280.
    EXPECT_FLOAT_EQ(root->LocalPosition().x, 960) << "centred on the screen";
}

TEST_F(CanvasTest, EnvelopeAndFitAspectRatio) {
    MakeCanvas(1334, 750);
    auto bg = MakeRect("Background", root);
    auto fitter = bg->GetSceneObject()->AddComponent<AspectRatioFitter>();
    fitter->SetAspectRatio(2.28f);
    fitter->SetAspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
    // The parent's ratio, 1334 / 750 = 1.779, is narrower than 2.28, so covering it keeps the
    // height and widens to 750 * 2.28 = 1710.
    EXPECT_NEAR(bg->GetRect().width, 1710, 1e-3);
    EXPECT_NEAR(bg->GetRect().height, 750, 1e-3);
    fitter->SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
    EXPECT_NEAR(bg->GetRect().width, 1334, 1e-3);
    // Fitting inside keeps the width instead: 1334 / 2.28 = 585.09, below the parent's 750.
    EXPECT_NEAR(bg->GetRect().height, 1334 / 2.28f, 1e-2);

    // The parent changes: the fitter follows.
    Screen::SetResolution(2000, 750);
    player.Step();
    // The mode is still FitInParent, but the parent's ratio is now 2000 / 750 = 2.667, wider than
    // 2.28, so the height has become the limit.
    EXPECT_NEAR(bg->GetRect().width, 750 * 2.28f, 1e-2);
    EXPECT_NEAR(bg->GetRect().height, 750, 1e-3);

    fitter->SetAspectMode(AspectRatioFitter::AspectMode::None);
    auto side = MakeRect("Side", root);
    side->SetSizeDelta({100, 10});
    auto sideFitter = side->GetSceneObject()->AddComponent<AspectRatioFitter>();
    sideFitter->SetAspectRatio(4);
    sideFitter->SetAspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
    EXPECT_FLOAT_EQ(side->GetRect().height, 25);
    sideFitter->SetAspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
    // Starts from the height of 25 that the previous mode left, and 25 * 4 = 100; the first height
    // of 10 would have given 40.
    EXPECT_FLOAT_EQ(side->GetRect().width, 100);
}

TEST_F(CanvasTest, NestedCanvasesTakeTheRootFactorAndSortByOverride) {
    MakeCanvas(800, 600);
    scaler->SetScaleFactor(2);
    canvas->SetSortingOrder(3);
    auto inner = MakeRect("Inner", root);
    auto nested = inner->GetSceneObject()->AddComponent<Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), canvas.Get());
    // The nested canvas has no scaler of its own; the 2 comes from the root.
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2);
    nested->SetSortingOrder(10);
    EXPECT_EQ(nested->EffectiveSortingOrder(), 3) << "without override the parent's order counts";
    nested->SetOverrideSorting(true);
    EXPECT_EQ(nested->EffectiveSortingOrder(), 10);
    EXPECT_FLOAT_EQ(canvas->ReferencePixelsPerUnit(), 100);
    EXPECT_FALSE(canvas->PixelPerfect());
    EXPECT_EQ(canvas->WorldCamera(), nullptr);
}

// Counts canvas-group notifications.
class GroupListener : public UIBehaviour {
public:
    int changes = 0;
    void OnCanvasGroupChanged() override { ++changes; }
};

TEST_F(CanvasTest, CanvasGroupsCombineUpTheChain) {
    MakeCanvas(800, 600);
    auto panel = MakeRect("Panel", root);
    auto item = MakeRect("Item", panel);
    auto outer = root->GetSceneObject()->AddComponent<CanvasGroup>();
    auto inner = panel->GetSceneObject()->AddComponent<CanvasGroup>();
    auto listener = item->GetSceneObject()->AddComponent<GroupListener>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(item->SceneObjectPtr()), 0.25f);
    // One notification for each SetAlpha, from the group two levels up as well as from the nearer
    // one. The listener is added before those calls so that it sees both.
    EXPECT_EQ(listener->changes, 2);

    outer->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(item->SceneObjectPtr()));
    inner->SetIgnoreParentGroups(true);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(item->SceneObjectPtr())) << "the chain stops at a group ignoring parents";
    // The outer 0.5 no longer multiplies in, so only the inner 0.5 is left.
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(item->SceneObjectPtr()), 0.5f);

    inner->SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(item->SceneObjectPtr()));
    inner->SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(item->SceneObjectPtr())) << "a disabled group counts not";
    inner->SetAlpha(7);
    // An alpha of 7 reads back as 1, also on a group that is disabled.
    EXPECT_FLOAT_EQ(inner->Alpha(), 1);
}

}  // namespace
}  // namespace Engine
