// Routines against the virtual clock.
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

// Puts its frame callbacks into the same log the routines write to, so one vector comparison
// checks the order of callbacks and routine steps together.
class Host : public Component {
public:
    std::vector<std::string> log;
    int updates = 0;

protected:
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("LateUpdate"); }
};

// GoogleTest builds a fresh fixture for each test, so each one has its own player and no frame
// stepped in one test is counted in another.
class RoutineTest : public ::testing::Test {
protected:
    // The object lands in the active scene, which is made and loaded if there is none. The
    // component is therefore awake and can start routines as soon as this returns.
    Ref<Host> MakeHost(const char* name = "host") { return SceneObject::Create(name)->AddComponent<Host>(); }
    Testing::TestPlayer player;
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceAndNextFrameResumesAfterUpdate) {
    auto host = MakeHost();
    auto h = host->StartCoroutine([&]() -> Routine {
        host->log.push_back("step 1");
        co_await NextFrame();
        host->log.push_back("step 2");
        co_await NextFrame();
        host->log.push_back("step 3");
    });
    // No frame has been stepped yet: the code before the first co_await ran inside StartCoroutine
    // itself.
    EXPECT_EQ(host->log, (std::vector<std::string>{"step 1"}));
    EXPECT_TRUE(h.IsRunning());
    player.Step();
    // One step yields the whole sequence: Update, then the routine resumed from NextFrame, then
    // LateUpdate. A routine can thus rely on this frame's Update having run, and LateUpdate can
    // rely on the routine's work.
    EXPECT_EQ(host->log, (std::vector<std::string>{"step 1", "Update", "step 2", "LateUpdate"}));
    // The second step logs "step 3" and lets the body run off its end, which is what makes the
    // handle done and takes the routine out of the active count.
    player.Step();
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    auto host = MakeHost();
    host->StartCoroutine([&]() -> Routine {
        co_await WaitForEndOfFrame();
        host->log.push_back("end");
    });
    player.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"Update", "LateUpdate", "end"}));
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    auto host = MakeHost();
    int scaledFrame = -1, realFrame = -1;
    host->StartCoroutine([&]() -> Routine {
        co_await WaitForSeconds(1.0f);
        scaledFrame = Time::FrameCount();
    });
    host->StartCoroutine([&]() -> Routine {
        co_await WaitForSecondsRealtime(1.0f);
        realFrame = Time::FrameCount();
    });
    // Nine steps give 0.9 s, just short of the wait. The tenth step is taken separately so that
    // resuming a frame early and resuming a frame late both fail the test.
    player.Steps(9, 0.1);
    EXPECT_EQ(scaledFrame, -1);
    player.Step(0.1);
    EXPECT_EQ(scaledFrame, 10) << "ten steps of 0.1 s reach 1 s exactly";
    EXPECT_EQ(realFrame, 10);

    host->StartCoroutine([&]() -> Routine {
        co_await WaitForSeconds(1.0f);
        scaledFrame = Time::FrameCount();
    });
    host->StartCoroutine([&]() -> Routine {
        co_await WaitForSecondsRealtime(1.0f);
        realFrame = Time::FrameCount();
    });
    // Both new waits began at frame 10. At half speed a 0.1 s step adds 0.05 s of scaled time, so
    // the scaled wait needs 20 steps and ends at frame 30, while the realtime wait needs 10 and
    // ends at frame 20.
    Time::SetTimeScale(0.5f);
    player.Steps(10, 0.1);
    EXPECT_EQ(realFrame, 20);
    EXPECT_EQ(scaledFrame, 10) << "half speed: not yet";
    player.Steps(10, 0.1);
    EXPECT_EQ(scaledFrame, 30);
    // With a scale of 0 the scaled time stands still, so a wait that needed time to pass would
    // hang here. The -2 marks a value no frame count can produce.
    Time::SetTimeScale(0.0f);
    host->StartCoroutine([&]() -> Routine {
        co_await WaitForSeconds(0.0f);
        scaledFrame = -2;
    });
    player.Step(0.1);
    EXPECT_EQ(scaledFrame, -2) << "a zero wait is one frame, even when paused";
    EXPECT_THROW(Time::SetTimeScale(-1.0f), ArgumentOutOfRangeException);
}

TEST_F(RoutineTest, ConditionsAreCheckedOncePerFrameAndAHoldingOneGoesOnAtOnce) {
    auto host = MakeHost();
    bool flag = false;
    int checks = 0;
    int resumedAt = -1;
    host->StartCoroutine([&]() -> Routine {
        // A condition that already holds does not suspend the routine, so the next line is logged
        // before StartCoroutine returns.
        co_await WaitUntil([&] { return true; });
        host->log.push_back("went on at once");
        co_await WaitUntil([&] {
            ++checks;
            return flag;
        });
        resumedAt = Time::FrameCount();
        co_await WaitWhile([&] { return flag; });
        host->log.push_back("flag cleared");
    });
    EXPECT_EQ(host->log, (std::vector<std::string>{"went on at once"}));
    host->SetEnabled(false);  // only the routine's lines from here on
    player.Steps(3);
    // One check when the wait is reached inside StartCoroutine plus one in each of the three steps
    // makes 4.
    EXPECT_EQ(checks, 4) << "once when awaited, then once per frame";
    flag = true;
    player.Step();
    // Three steps passed with the flag down, and the fourth is the first to find it up. The
    // routine then reaches WaitWhile with the flag still true, so it suspends again until the flag
    // is cleared.
    EXPECT_EQ(resumedAt, 4);
    flag = false;
    player.Step();
    EXPECT_EQ(host->log.back(), "flag cleared");
}

TEST_F(RoutineTest, AwaitingAnOperationAndAnotherRoutine) {
    auto host = MakeHost();
    auto op = std::make_shared<AsyncOperation>();
    int completedCalls = 0;
    op->AddCompleted([&](AsyncOperation& o) {
        ++completedCalls;
        EXPECT_TRUE(o.IsDone());
    });
    std::vector<std::string> order;
    auto worker = host->StartCoroutine([&]() -> Routine {
        co_await op;
        order.push_back("worker saw the operation");
    });
    // The handle is captured by value, so this routine waits on its own copy, while the other
    // locals are shared by reference.
    host->StartCoroutine([&, worker]() -> Routine {
        co_await worker;
        order.push_back("waiter saw the worker");
    });
    player.Steps(2);
    EXPECT_TRUE(order.empty());
    op->SetProgress(2.0f);
    EXPECT_EQ(op->Progress(), 1.0f) << "progress is clamped";
    // Completing twice must run the handlers once, which the counter below checks.
    op->Complete();
    op->Complete();
    EXPECT_EQ(completedCalls, 1);
    int lateCalls = 0;
    op->AddCompleted([&](AsyncOperation&) { ++lateCalls; });
    EXPECT_EQ(lateCalls, 1) << "a handler added after completion runs at once";
    // A single step has to carry both routines: the worker sees the finished operation and ends,
    // and its end resumes the waiter within that same frame.
    player.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"worker saw the operation", "waiter saw the worker"}))
        << "a routine waiting for another resumes when that one ends";
}

TEST_F(RoutineTest, InlineRoutinesRunInsideTheOuterOneAndPassTheirExceptions) {
    auto host = MakeHost();
    std::vector<std::string> order;
    // A coroutine lambda reads its captures through the closure object, so the closure must
    // outlive each suspended call. Keeping it in a named local that lasts for the whole test
    // ensures that, whereas n is a parameter and is copied into the coroutine's own frame.
    auto inner = [&](int n) -> Routine {
        order.push_back("inner " + std::to_string(n));
        co_await NextFrame();
        if (n == 2) throw InvalidOperationException("inner failed");
        order.push_back("inner done " + std::to_string(n));
    };
    host->StartCoroutine([&]() -> Routine {
        co_await inner(1);
        order.push_back("after 1");
        try {
            co_await inner(2);
        } catch (const InvalidOperationException& e) {
            order.push_back(std::string("caught ") + e.what());
        }
        co_await inner(3);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"inner 1"}));
    player.Step();
    // Awaiting an inner routine costs no frame of its own. In one step the first inner routine
    // ends, the outer one goes on, and the second inner routine runs up to its NextFrame.
    EXPECT_EQ(order, (std::vector<std::string>{"inner 1", "inner done 1", "after 1", "inner 2"}));
    // The second inner routine throws when it resumes; the outer one catches that and starts the
    // third, all in this step, so the last entry is already "inner 3".
    player.Step();
    EXPECT_EQ(order.back(), "inner 3");
    player.Step();
    EXPECT_EQ(order.back(), "inner done 3");
    // An exception caught by the outer routine counts as handled and must not reach the log.
    EXPECT_EQ(player.Log().Count(LogType::Exception), 0);
}

TEST_F(RoutineTest, AnEscapingExceptionIsLoggedAndEndsOnlyThatRoutine) {
    auto host = MakeHost();
    int other = 0;
    auto failing = host->StartCoroutine([&]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    });
    host->StartCoroutine([&]() -> Routine {
        for (;;) {
            ++other;
            co_await NextFrame();
        }
    });
    player.Steps(3);
    EXPECT_TRUE(failing.IsDone());
    // One pass when started plus one in each of three steps makes 4, so the failure of the
    // neighbouring routine cost this one no frame.
    EXPECT_EQ(other, 4);
    ASSERT_EQ(player.Log().Count(LogType::Exception), 1);
    auto e = player.Log().Entries().back();
    EXPECT_EQ(e.contextId, host->GetInstanceID()) << "the host is the context of the line";
}

TEST_F(RoutineTest, StoppingOneOrAllAndTheHostsFate) {
    auto host = MakeHost();
    int a = 0, b = 0;
    // The counter is passed by reference and the returned lambda refers to the caller's variable,
    // so a and b can be read here while their routines run.
    auto loop = [](int& counter) {
        return [&counter]() -> Routine {
            for (;;) {
                ++counter;
                co_await NextFrame();
            }
        };
    };
    auto ha = host->StartCoroutine(loop(a));
    auto hb = host->StartCoroutine(loop(b));
    // Both counters go from 1 at the start to 2. Stopping the first routine then freezes a at 2
    // while b reaches 3.
    player.Step();
    host->StopCoroutine(ha);
    player.Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->StopAllCoroutines();
    player.Step();
    EXPECT_EQ(b, 3);

    // Disabling the host does not stop its routines; deactivating its object does.
    hb = host->StartCoroutine(loop(b));
    host->SetEnabled(false);
    player.Step();
    // The restarted loop counted once on starting (4) and once in the step after the host was
    // disabled (5).
    EXPECT_EQ(b, 5);
    host->GetSceneObject()->SetActive(false);
    player.Step();
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(hb.IsDone());
    auto refused = host->StartCoroutine(loop(b));
    EXPECT_FALSE(refused) << "an inactive object cannot start routines";
    EXPECT_EQ(player.Log().Count(LogType::Error), 1);

    host->GetSceneObject()->SetActive(true);
    auto hc = host->StartCoroutine(loop(a));
    Object::Destroy(host->GetSceneObject());
    player.Step();
    EXPECT_TRUE(hc.IsDone()) << "destroying the host stops its routines";
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDestroyItsHost) {
    auto host = MakeHost();
    // Declared before the routine so that its lambda can refer to it. The handle is assigned after
    // StartCoroutine returns, which is why the body awaits a frame before it reads it.
    RoutineHandle self;
    int after = 0;
    self = host->StartCoroutine([&]() -> Routine {
        co_await NextFrame();
        // Stopping the running routine does not cut it off in mid-step: it goes on to its next
        // co_await and is not resumed from there.
        host->StopCoroutine(self);
        co_await NextFrame();
        ++after;
    });
    auto killer = host->StartCoroutine([&]() -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        // The host goes away while one of its own routines is executing. The body may still finish
        // this step, but the wait after it must not end.
        Object::DestroyImmediate(host->GetSceneObject());
        co_await NextFrame();
        ++after;
    });
    // Two frames would be enough to reach the destruction; the extra two would expose a routine
    // that was resumed afterwards.
    player.Steps(4);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(self.IsDone());
    EXPECT_TRUE(killer.IsDone());
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, DeactivatingAnAncestorStopsTheRoutinesBelowIt) {
    auto parent = SceneObject::Create("parent");
    auto host = MakeHost("child");
    host->GetSceneObject()->SetParent(parent);
    int ticks = 0;
    auto handle = host->StartCoroutine([&ticks]() -> Routine {
        for (;;) {
            ++ticks;
            co_await WaitForSecondsRealtime(0.0f);
        }
    });
    player.Step();
    // One tick on starting and one in the step, since a realtime wait of zero lasts one frame.
    EXPECT_EQ(ticks, 2);
    parent->SetActive(false);
    // Checked without a step in between: the routine has to be stopped by the time SetActive
    // returns.
    EXPECT_TRUE(handle.IsDone()) << "the host is no longer active in the hierarchy";
    parent->SetActive(true);
    player.Steps(2);
    EXPECT_EQ(ticks, 2) << "reactivation does not bring a stopped routine back";
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

// A condition is user code run by the scheduler between steps: it may stop the very routine that waits on it,
// or a later one in the same frame, and holding then must not resume what was stopped.
TEST_F(RoutineTest, AConditionThatStopsItsOwnOrALaterRoutineLeavesThemStopped) {
    auto host = MakeHost();
    RoutineHandle waiting, later;
    int resumed = 0, checks = 0;
    // Started first, so its condition is polled ahead of the other routine's resume in the same
    // frame, which lets it stop that routine just before its turn.
    waiting = host->StartCoroutine([&]() -> Routine {
        co_await WaitUntil([&] {
            // The first check runs inside StartCoroutine, before either handle has been assigned,
            // so the stops must wait for the second check.
            if (++checks == 1) return false;  // the check when awaited
            host->StopCoroutine(waiting);
            host->StopCoroutine(later);
            return true;
        });
        ++resumed;
    });
    later = host->StartCoroutine([&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++resumed;
        }
    });
    player.Steps(2);
    // Both routines add to the same counter, so a zero shows that neither was resumed, even though
    // the condition returned true.
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_TRUE(later.IsDone());
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}
