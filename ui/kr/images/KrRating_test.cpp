/*
 * Checks the two star-row widgets against a small scene built in code. The fixture wires a
 * KrRating to a background row and a highlight row, and its tests drive it through total and
 * current, then read back star counts, fill amounts and positions. Layout positions are read after
 * scene.Update(), whereas child counts and the clamped values are read straight after the setters.
 * The last test uses KrRawRating instead, which toggles objects prepared beforehand and creates
 * none.
 */
#include "ui/kr/images/KrRating.h"

#include <gtest/gtest.h>

#include "engine/ui/core/RectTransform.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "ui/kr/images/KrRawRating.h"

namespace Travok::UI::KrGUI {
namespace {

using Engine::GraphicsTesting::UiScene;

class Rating : public ::testing::Test {
protected:
    // The layout group type is a parameter so the same setup can give a horizontal or a vertical
    // row. It leaves five stars with 20 by 20 sprites and no current value set.
    template <class Group>
    void Build(float spacing) {
        auto root = scene.Child("KrRating", {0, 0}, {300, 100});
        // Kept inactive while the component is added and wired, so that both groups and the
        // spacing are in place before activation.
        root->SetActive(false);
        background = scene.Child("Background", {0, 0}, {300, 300}, root);
        highlight = scene.Child("HighLight", {0, 0}, {300, 300}, root);
        rating = root->AddComponent<KrRating>();
        for (const auto& row : {background, highlight}) {
            auto group = row->template AddComponent<Group>();
            // Without forced expansion the stars keep their 20-unit size instead of sharing out
            // the 300-unit row, which the position checks rely on.
            group->SetChildForceExpandWidth(false);
            group->SetChildForceExpandHeight(false);
            if (row == background)
                rating->Setbackground(group);
            else
                rating->Sethighlight(group);
        }
        rating->Setspacing(spacing);
        root->SetActive(true);
        rating->SetbackgroundImage(UiScene::SolidSprite(20, 20, {1, 1, 1, 255}));
        rating->SethighlightImage(UiScene::SolidSprite(20, 20, {2, 2, 2, 255}));
        rating->Settotal(5);
    }
    Engine::Ref<Engine::Image> Star(const Engine::Ref<Engine::SceneObject>& row, int i) {
        return row->GetChild(i)->GetComponent<Engine::Image>();
    }
    UiScene scene;
    Engine::Ref<Engine::SceneObject> background, highlight;
    Engine::Ref<KrRating> rating;
};

TEST_F(Rating, ThreeAndAHalfOfFive) {
    Build<Engine::HorizontalLayoutGroup>(10);
    rating->Setcurrent(3.5f);
    scene.Update();
    ASSERT_EQ(background->ChildCount(), 5);
    ASSERT_EQ(highlight->ChildCount(), 5);
    // 3.5 splits into three full stars and a remainder of 0.5 for the fourth; the fifth, at index
    // 4, gets nothing and is disabled.
    const float fills[] = {1, 1, 1, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Star(highlight, i)->fillAmount(), fills[i]) << i;
        EXPECT_TRUE(Star(highlight, i)->Enabled()) << i;
    }
    EXPECT_FALSE(Star(highlight, 4)->Enabled());
    EXPECT_EQ(Star(highlight, 3)->fillMethod(), Engine::Image::FillMethod::Horizontal);
    EXPECT_EQ(Star(highlight, 3)->fillOrigin(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Star(background, i)->Enabled());
    EXPECT_EQ(background->GetChild(0)->Name(), "Star");
    // laid out by the row: 20-unit stars 10 apart
    auto first = background->GetChild(0)->GetComponent<Engine::RectTransform>();
    auto second = background->GetChild(1)->GetComponent<Engine::RectTransform>();
    EXPECT_FLOAT_EQ(first->GetRect().width, 20);
    EXPECT_FLOAT_EQ(second->LocalPosition().x - first->LocalPosition().x, 30);
}

TEST_F(Rating, CurrentIsClampedAndTotalShrinksFromTheFront) {
    Build<Engine::HorizontalLayoutGroup>(0);
    rating->Setcurrent(7);
    EXPECT_FLOAT_EQ(rating->current(), 5);
    rating->Setcurrent(-1);
    EXPECT_FLOAT_EQ(rating->current(), 0);
    // Held by reference to show which end loses stars: going from 5 to 3 removes the two at the
    // front, so the object at index 2 moves to index 0.
    const Engine::Ref<Engine::SceneObject> third = background->GetChild(2);
    rating->Settotal(3);
    EXPECT_EQ(background->ChildCount(), 3);
    EXPECT_EQ(highlight->ChildCount(), 3);
    EXPECT_EQ(background->GetChild(0), third);
    // A negative total is clamped to 0 and empties the row.
    rating->Settotal(-4);
    EXPECT_EQ(rating->total(), 0);
    EXPECT_EQ(background->ChildCount(), 0);
}

TEST_F(Rating, AVerticalRowFillsTheFractionalStarFromTheTop) {
    Build<Engine::VerticalLayoutGroup>(10);
    rating->Setcurrent(1.25f);
    scene.Update();
    // 1.25 fills star 0 and leaves 0.25 for star 1, the one examined here.
    auto star = Star(highlight, 1);
    EXPECT_EQ(star->fillMethod(), Engine::Image::FillMethod::Vertical);
    EXPECT_EQ(star->fillOrigin(), static_cast<int32_t>(Engine::Image::OriginVertical::Top));
    EXPECT_FLOAT_EQ(star->fillAmount(), 0.25f);
    auto first = background->GetChild(0)->GetComponent<Engine::RectTransform>();
    auto second = background->GetChild(1)->GetComponent<Engine::RectTransform>();
    // y grows upwards, so the first star lies higher by one star plus one gap: 20 + 10 = 30.
    EXPECT_FLOAT_EQ(first->LocalPosition().y - second->LocalPosition().y, 30);  // from the top down
}

TEST(RawRating, ClampsToThePreparedObjects) {
    UiScene scene;
    auto root = scene.Child("RawRating", {0, 0}, {100, 100});
    root->SetActive(false);
    auto raw = root->AddComponent<KrRawRating>();
    std::vector<Engine::Ref<Engine::SceneObject>> bg, hl;
    for (int i = 0; i < 6; ++i) {
        bg.push_back(scene.Child("Background" + std::to_string(i + 1), {0, 0}, {10, 10}, root));
        hl.push_back(scene.Child("HighLight" + std::to_string(i + 1), {0, 0}, {10, 10}, root));
    }
    raw->SetBackground(bg);
    raw->SetHighlight(hl);
    root->SetActive(true);
    // Eight is asked for but six background objects exist, so the total stops at 6.
    raw->Settotal(8);
    EXPECT_EQ(raw->total(), 6);
    raw->Setcurrent(4);
    EXPECT_EQ(raw->current(), 4);
    // A current value of 4 switches on indices 0 to 3, so index 4 is the first one off.
    EXPECT_TRUE(hl[3]->ActiveSelf());
    EXPECT_FALSE(hl[4]->ActiveSelf());
    // The total drops to 0, which is below the current value of 4, so current is pulled down too
    // and both lists go dark.
    raw->Settotal(-2);
    EXPECT_EQ(raw->total(), 0);
    EXPECT_EQ(raw->current(), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(bg[static_cast<std::size_t>(i)]->ActiveSelf()) << i;
        EXPECT_FALSE(hl[static_cast<std::size_t>(i)]->ActiveSelf()) << i;
    }
    // With a total of 0 the allowed range is [0, 0], so 3 becomes 0.
    raw->Setcurrent(3);
    EXPECT_EQ(raw->current(), 0);
}

}  // namespace
}  // namespace Travok::UI::KrGUI
