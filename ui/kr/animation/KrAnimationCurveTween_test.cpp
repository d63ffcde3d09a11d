// Curve tweens: duration from the last key, stretched walks, and curves that are missing or empty.
#include "ui/kr/animation/KrAnimationCurveTween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "testing/TestPlayer.h"
#include "ui/kr/animation/KrTweenRunner.h"

namespace {

using Travok::UI::KrGUI::KrAnimationCurveTween;
using Travok::UI::KrGUI::KrTweenRunner;

TEST(KrAnimationCurveTweenTest, StretchingTheWalkOverALongerDuration) {
    KrAnimationCurveTween t;
    t.SetanimationCurve(Engine::AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(t.duration(), 0.5f);
    EXPECT_EQ(t.scaleTime(), 1.0f);
    // 0.5 s of curve over 2 s gives a scale of 0.5 / 2 = 0.25.
    t.Setduration(2.0f);
    EXPECT_EQ(t.duration(), 2.0f);
    EXPECT_EQ(t.scaleTime(), 0.25f);
    // A refused duration must leave the scale alone too.
    for (float bad : {0.0f, -1.0f}) {
        t.Setduration(bad);
        EXPECT_EQ(t.duration(), 2.0f);
        EXPECT_EQ(t.scaleTime(), 0.25f);
    }
    std::vector<float> seen;
    t.AddOnChangedCallback([&](float v) { seen.push_back(v); });
    t.TweenValue(0.5f, false);  // reads the curve at 0.25 s
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-5);
}

TEST(KrAnimationCurveTweenTest, MissingOrEmptyCurvesAreNoTarget) {
    KrAnimationCurveTween t;
    int calls = 0;
    t.AddOnChangedCallback([&](float) { ++calls; });
    EXPECT_FALSE(KrAnimationCurveTween::CurveVaild(nullptr));
    for (auto curve : {KrAnimationCurveTween::Curve(), std::make_shared<const Engine::AnimationCurve>()}) {
        // Starting from a good curve shows that the next call really resets the duration, and that
        // a listener alone does not make the target valid.
        t.SetanimationCurve(Engine::AnimationCurve::Linear(0, 0, 1, 1));
        t.SetanimationCurve(curve);
        EXPECT_EQ(t.duration(), 0.0f);
        EXPECT_EQ(t.scaleTime(), 1.0f);
        EXPECT_FALSE(t.ValidTarget());
        // Stores 3 s but leaves the scale at 1, as there is no last key to divide; TweenValue must
        // still return before reading the curve.
        t.Setduration(3.0f);
        t.TweenValue(0.5f, false);
    }
    EXPECT_EQ(calls, 0);
}

class Host : public Engine::Component {};

TEST(KrAnimationCurveTweenTest, RunsOnARunnerToTheLastKey) {
    Testing::TestPlayer player;
    auto host = Engine::SceneObject::Create("host")->AddComponent<Host>();
    KrTweenRunner<KrAnimationCurveTween> runner;
    runner.Init(host.Get());
    KrAnimationCurveTween t;
    t.SetanimationCurve(Engine::AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 0.5f));
    std::vector<float> seen;
    t.AddOnChangedCallback([&](float v) { seen.push_back(v); });
    // Gives the frame a delta of 0.25 s, so StartTween itself takes the first step, to progress
    // 0.5.
    player.Step(0.25);
    runner.StartTween(t);
    player.Steps(3, 0.25);
    ASSERT_EQ(seen.size(), 3u);
    // The line falls from 1 to 0.5: 0.75 at the middle, 0.5 at the last key, and 0.5 again from
    // the closing call. The third frame has nothing left to run.
    EXPECT_NEAR(seen[0], 0.75f, 1e-5);
    EXPECT_NEAR(seen[1], 0.5f, 1e-5);
    EXPECT_NEAR(seen[2], 0.5f, 1e-5);
}

}  // namespace
