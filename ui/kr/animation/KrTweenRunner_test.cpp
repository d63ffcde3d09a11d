// Tweens driven by the virtual clock: the exact progress values each frame hands to TweenValue.
#include "ui/kr/animation/KrTweenRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "testing/TestPlayer.h"
#include "ui/kr/animation/ColorTween2.h"
#include "ui/kr/animation/KrFloatTween.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::SceneObject;

// Stops its routines when disabled, as the controls do.
class Host : public Engine::Component {
protected:
    void OnDisable() override { StopAllCoroutines(); }
};

// Records every TweenValue call a runner makes on its copy (the record lives outside the value).
struct Probe : IKrTweenValue {
    // A pointer, so the runner's copy writes to the caller's list. It has to be set before a
    // TweenValue call, and the list must outlive the running routine.
    std::vector<std::pair<float, bool>>* calls = nullptr;
    float d = 0.3f;
    bool unscaled = false;
    bool valid = true;
    void TweenValue(float p, bool finish) override { calls->emplace_back(p, finish); }
    bool ignoreTimeScale() const override { return unscaled; }
    float duration() const override { return d; }
    bool ValidTarget() const override { return valid; }
};

using Calls = std::vector<std::pair<float, bool>>;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        host = SceneObject::Create("host")->AddComponent<Host>();
        runner.Init(host.Get());
        probe.calls = &calls;
    }
    Testing::TestPlayer player;
    Ref<Host> host;
    KrTweenRunner<Probe> runner;
    Probe probe;
    Calls calls;
};

TEST_F(TweenTest, StepsOfATenthOverThreeTenthsEndWithTheValueTwice) {
    // Gives the current frame a delta of 0.1 s, which the step inside StartTween adds at once: 0.1
    // / 0.3 is a third.
    player.Step(0.1);
    runner.StartTween(probe);
    ASSERT_EQ(calls.size(), 1u);  // the first step runs inside StartTween
    EXPECT_FLOAT_EQ(calls[0].first, 1.0f / 3.0f);
    player.Steps(3, 0.1);
    // The frames bring 2/3, then 1 with finish still false, because the loop tests the elapsed
    // time again on the following frame, which makes the closing call.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FLOAT_EQ(calls[1].first, 2.0f / 3.0f);
    EXPECT_EQ(calls[2], std::make_pair(1.0f, false));
    EXPECT_EQ(calls[3], std::make_pair(1.0f, true));
    player.Steps(2, 0.1);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_FALSE(runner.IsRunning());
}

TEST_F(TweenTest, DurationsWithoutLengthEndInsideStartTween) {
    // 0 < d is false for these three, so the loop and its division by the duration are skipped and
    // the closing call comes at once.
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        calls.clear();
        probe.d = d;
        player.Step(0.1);
        runner.StartTween(probe);
        EXPECT_EQ(calls, (Calls{{1.0f, true}})) << d;
        player.Step(0.1);
        EXPECT_EQ(calls.size(), 1u) << d;
    }
}

TEST_F(TweenTest, AFrameLongerThanTheTweenPassesOneThenFinishes) {
    player.Step(0.5);
    runner.StartTween(probe);
    // 0.5 / 0.3 is clamped to 1. The routine then yields before it tests the time again, so the
    // finishing call waits for the next frame.
    EXPECT_EQ(calls, (Calls{{1.0f, false}}));
    player.Step(0.5);
    EXPECT_EQ(calls, (Calls{{1.0f, false}, {1.0f, true}}));
}

TEST_F(TweenTest, RestartStopsTheFirstWithoutAFinalCall) {
    Calls second;
    Probe other = probe;
    other.calls = &second;
    player.Step(0.1);
    runner.StartTween(probe);
    player.Step(0.1);
    runner.StartTween(other);
    player.Steps(5, 0.1);
    // One call inside StartTween and one on the frame after; the stop leaves the first tween at
    // 2/3. The second starts from its own zero, in the same frame.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls.back().second);
    EXPECT_EQ(second.size(), 4u);
    EXPECT_FLOAT_EQ(second[0].first, 1.0f / 3.0f);
    EXPECT_TRUE(second.back().second);
}

TEST_F(TweenTest, InactiveHostJumpsToTheEnd) {
    // No routine is started here: StartTween makes the closing call on a local copy, so later
    // frames have nothing to step.
    host->GetSceneObject()->SetActive(false);
    runner.StartTween(probe);
    EXPECT_EQ(calls, (Calls{{1.0f, true}}));
    player.Steps(3, 0.1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TweenTest, NoHostWarnsAndCallsNothing) {
    KrTweenRunner<Probe> bare;
    bare.StartTween(probe);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "did you forget to call Init?"));

    // A destroyed host counts as none, and the tween it ran is not touched by the runner.
    player.Step(0.1);
    runner.StartTween(probe);
    Engine::Object::DestroyImmediate(host.Get()->GetSceneObject());
    // Counted after the destruction, so a difference could come just from the second StartTween,
    // whose Lock finds no host and which returns before StopTween.
    const auto before = calls.size();
    runner.StartTween(probe);
    EXPECT_EQ(calls.size(), before);
}

TEST_F(TweenTest, InvalidTargetRunsSilently) {
    // The routine returns before it reads the duration, so even the closing call is left out.
    probe.valid = false;
    player.Step(0.1);
    runner.StartTween(probe);
    player.Steps(5, 0.1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TweenTest, DisabledHostOrDeactivatedObjectStopsWhereItWas) {
    player.Step(0.1);
    runner.StartTween(probe);
    // Disabling the component stops the routine through OnDisable above; the second half
    // deactivates the object instead. Both leave the one call from StartTween, without a finish.
    host->SetEnabled(false);
    player.Steps(4, 0.1);
    EXPECT_EQ(calls.size(), 1u);

    host->SetEnabled(true);
    calls.clear();
    runner.StartTween(probe);
    host->GetSceneObject()->SetActive(false);
    player.Steps(4, 0.1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls.back().second);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhileTimeIsPaused) {
    Engine::Time::SetTimeScale(0.0f);
    probe.unscaled = true;
    player.Step(0.1);
    runner.StartTween(probe);
    player.Steps(3, 0.1);
    EXPECT_EQ(calls.size(), 4u);

    calls.clear();
    probe.unscaled = false;
    runner.StartTween(probe);
    player.Steps(3, 0.1);
    // With a scaled delta of 0 the elapsed time stays 0: one call in StartTween and three from the
    // frames, all at progress 0, and the tween does not end.
    ASSERT_EQ(calls.size(), 4u);
    for (auto& c : calls) EXPECT_EQ(c, std::make_pair(0.0f, false));
    // The scale is static state outside the fixture, so it is set back for the tests that follow.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, RunnerTakesACopyOfTheValue) {
    KrTweenRunner<KrFloatTween> floats;
    floats.Init(host.Get());
    KrFloatTween t;
    t.SetstartValue(10);
    t.SettargetValue(20);
    t.Setduration(0.2f);
    std::vector<float> seen;
    t.AddOnChangedCallback([&](float v, bool) { seen.push_back(v); });
    player.Step(0.1);
    floats.StartTween(t);
    t.SettargetValue(1000);                                  // does not reach the running copy
    t.AddOnChangedCallback([&](float v, bool) { seen.push_back(-v); });  // the shared event does
    player.Steps(3, 0.1);
    // 0.1 / 0.2 gives 15 inside StartTween, before the second listener exists. Then 20 comes
    // twice, for progress 1 and for the closing call, each time followed by -20.
    EXPECT_EQ(seen, (std::vector<float>{15, 20, -20, 20, -20}));
}

TEST(TweenValueTest, FloatTweenClampsAndNeedsAListener) {
    KrFloatTween t;
    t.SetstartValue(2);
    t.SettargetValue(4);
    EXPECT_FALSE(t.ValidTarget());
    t.TweenValue(0.5f, false);  // nothing to tell
    std::vector<std::pair<float, bool>> seen;
    t.AddOnChangedCallback([&](float v, bool f) { seen.emplace_back(v, f); });
    EXPECT_TRUE(t.ValidTarget());
    t.TweenValue(1.5f, true);
    t.TweenValue(-1.0f, false);
    EXPECT_EQ(seen, (Calls{{4.0f, true}, {2.0f, false}}));
}

TEST(TweenValueTest, ColourTweenModes) {
    struct Row {
        ColorTween2::ColorTweenMode mode;
        Engine::Color want;
    };
    // Halfway from opaque red to transparent blue. RGB keeps the start's alpha of 1, Alpha keeps
    // the start's red.
    const Row rows[] = {{ColorTween2::ColorTweenMode::All, {0.5f, 0, 0.5f, 0.5f}},
                        {ColorTween2::ColorTweenMode::RGB, {0.5f, 0, 0.5f, 1}},
                        {ColorTween2::ColorTweenMode::Alpha, {1, 0, 0, 0.5f}}};
    for (const Row& r : rows) {
        ColorTween2 t;
        t.SetstartColor({1, 0, 0, 1});
        t.SettargetColor({0, 0, 1, 0});
        t.SettweenMode(r.mode);
        Engine::Color got;
        t.AddOnChangedCallback([&](Engine::Color c) { got = c; });
        t.TweenValue(0.5f, false);
        EXPECT_EQ(got, r.want) << static_cast<int>(r.mode);
    }
}

}  // namespace
