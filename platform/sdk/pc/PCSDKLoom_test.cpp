/*
 * Steps a test player frame by frame and checks on which thread, in which frame and in what order
 * PCSDKLoom runs its actions. Record builds actions that note their id, thread and clock in the
 * fixture, and the tests compare those notes after each Step. The fixture makes no dispatcher, so
 * a test that needs one calls Current first or gets it through RunAsync. The RunAsync tests depend
 * on real threads, so they wait in real time instead of stepping frames.
 */
#include "platform/sdk/pc/PCSDKLoom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "platform/sdk/bridge/SdkTestSupport.h"

namespace {

using PCSDKEngineCore::PCSDKLoom;

class LoomTest : public SdkTesting::SdkTestBase {
protected:
    LoomTest() : SdkTestBase(Engine::RuntimePlatform::WindowsPlayer, false) {}

    // Records each run with the thread it ran on and the scaled time of its frame.
    std::function<void()> Record(int id) {
        // The vectors have no lock, because these actions are meant to run on the main thread
        // during Step. onMain stays false once a single run happened elsewhere.
        return [this, id] {
            ran.push_back(id);
            onMain = onMain && Engine::MainThread::IsMainThread();
            times.push_back(Engine::Time::ScaledTimeAsDouble());
        };
    }
    std::vector<int> ran;
    std::vector<double> times;
    bool onMain = true;
};

TEST_F(LoomTest, AWorkersActionsRunNextFrameOnTheMainThreadInQueueOrder) {
    ASSERT_TRUE(PCSDKLoom::Current());
    EXPECT_TRUE(PCSDKLoom::Current()->GetSceneObject()->IsDontDestroyOnLoad());
    std::thread worker([this] {
        for (int i = 0; i < 100; ++i)
            PCSDKLoom::QueueOnMainThread(Record(i));
    });
    // Joining first puts all 100 items in the queue before the frame, so one Step must run the
    // lot; the empty list shows the worker ran none of them itself.
    worker.join();
    EXPECT_TRUE(ran.empty());
    player.Step();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ran[i], i);
    EXPECT_TRUE(onMain);
}

TEST_F(LoomTest, DelayedActionsRunInTheFirstFrameAtLeastTheirDelayLaterAfterTheImmediateOnes) {
    PCSDKLoom::Current();
    player.Step(1.0);
    const double queuedAt = Engine::Time::ScaledTimeAsDouble();
    // With queuing at T the items are due at T+2.5 and T+0.5. The frame at T+1 runs 3 and 2, the
    // one at T+2 nothing, and the one at T+3 runs 1.
    PCSDKLoom::QueueOnMainThread(Record(1), 2.5f);
    PCSDKLoom::QueueOnMainThread(Record(2), 0.5f);
    PCSDKLoom::QueueOnMainThread(Record(3));
    player.Step(1.0);
    EXPECT_EQ(ran, (std::vector<int>{3, 2})) << "immediate first, then the due delayed item";
    player.Step(1.0);
    EXPECT_EQ(ran.size(), 2u) << "2 s after queueing is not yet 2.5 s";
    player.Step(1.0);
    ASSERT_EQ(ran, (std::vector<int>{3, 2, 1}));
    EXPECT_DOUBLE_EQ(times[2], queuedAt + 3.0) << "the first frame at least 2.5 s later";
    EXPECT_EQ(PCSDKLoom::PendingDelayed(), 0u);
}

TEST_F(LoomTest, ADelayQueuedOffTheMainThreadCountsFromTheNextFrame) {
    PCSDKLoom::Current();
    player.Step(1.0);
    // Off the main thread the item holds only the delay 1.5. The frame at T+1 makes that T+2.5, so
    // the frame at T+2 is too early and T+3 runs it.
    std::thread([this] { PCSDKLoom::QueueOnMainThread(Record(1), 1.5f); }).join();
    player.Step(1.0);  // sees the item: due 1.5 s from this frame
    player.Step(1.0);
    EXPECT_TRUE(ran.empty()) << "never earlier than its delay";
    player.Step(1.0);
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(LoomTest, AnActionQueuedByAnActionRunsInTheNextFrame) {
    PCSDKLoom::Current();
    PCSDKLoom::QueueOnMainThread([this] {
        ran.push_back(1);
        // The current batch has already been taken out of the queue, so this lands in the next
        // one. The delayed item below is due 1 ms after this frame's clock, which also rules out
        // the current frame.
        PCSDKLoom::QueueOnMainThread(Record(2));
        PCSDKLoom::QueueOnMainThread(Record(3), 0.001f);
    });
    player.Step();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    player.Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(LoomTest, AThrowingActionIsLoggedAndTheRestOfTheBatchStillRuns) {
    PCSDKLoom::Current();
    const auto boom = [] { throw std::runtime_error("action broke"); };
    PCSDKLoom::QueueOnMainThread(Record(1));
    PCSDKLoom::QueueOnMainThread(boom);
    PCSDKLoom::QueueOnMainThread(Record(2));
    // The tiny delay sends these through the delayed queue, so a throwing action is tried in both
    // loops of RunQueues. A default frame lasts longer than 1 ms, so a single Step runs both
    // batches.
    PCSDKLoom::QueueOnMainThread(Record(3), 0.001f);
    PCSDKLoom::QueueOnMainThread(boom, 0.001f);
    PCSDKLoom::QueueOnMainThread(Record(4), 0.001f);
    player.Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    const auto errors = log.Messages(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 2u) << "one line for each failure";
    EXPECT_NE(errors[0].find("action broke"), std::string::npos) << errors[0];
}

TEST_F(LoomTest, ItemsQueuedWithoutADispatcherOrWhileItIsDisabledRunOnceOneRunsAgain) {
    PCSDKLoom::QueueOnMainThread(Record(1));
    PCSDKLoom::QueueOnMainThread(Record(2), 0.001f);
    player.Steps(2);
    EXPECT_TRUE(ran.empty()) << "no dispatcher yet";
    // The frames above took nothing, since no component existed to drain the static queue.
    EXPECT_EQ(PCSDKLoom::PendingActions(), 1u);
    auto loom = PCSDKLoom::Current();
    ASSERT_TRUE(loom);
    player.Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    // Disabling clears the current dispatcher but not the mark that one was made, so Current
    // returns none instead of creating another.
    loom->SetEnabled(false);
    EXPECT_FALSE(PCSDKLoom::Current()) << "a disabled dispatcher is not current";
    PCSDKLoom::QueueOnMainThread(Record(3));
    player.Steps(2);
    EXPECT_EQ(ran.size(), 2u);
    // Enabling makes the same component current again, and item 3, queued meanwhile, runs in the
    // next frame.
    loom->SetEnabled(true);
    EXPECT_EQ(PCSDKLoom::Current(), loom);
    player.Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(LoomTest, OffTheMainThreadCurrentMakesNothingAndABadDelayIsRefused) {
    Engine::Ref<PCSDKLoom> seen;
    // Off the main thread Initialize returns before creating anything; the Find below confirms
    // that no object was left behind.
    std::thread([&] { seen = PCSDKLoom::Current(); }).join();
    EXPECT_FALSE(seen) << "no dispatcher is made off the main thread";
    EXPECT_FALSE(Engine::SceneObject::Find("PCSDKLoom"));
    auto loom = PCSDKLoom::Current();
    std::thread([&] { seen = PCSDKLoom::Current(); }).join();
    EXPECT_EQ(seen, loom);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
        EXPECT_THROW(PCSDKLoom::QueueOnMainThread([] {}, bad), Engine::ArgumentOutOfRangeException);
    // The delay is checked before anything is stored, so a refused item leaves no trace in the
    // queue.
    EXPECT_EQ(PCSDKLoom::PendingDelayed(), 0u);
}

TEST_F(LoomTest, RunAsyncLetsEightRunAndTheNinthWaitsForOneToEnd) {
    std::mutex lock;
    std::condition_variable wake;
    // A count rather than a flag: each blocked action uses up one release, so setting it to 1
    // frees exactly one of the eight.
    int released = 0;
    std::atomic<int> started{0};
    const auto blocked = [&] {
        ++started;
        std::unique_lock<std::mutex> l(lock);
        wake.wait(l, [&] { return released > 0; });
        --released;
    };
    for (int i = 0; i < PCSDKLoom::maxThreads; ++i)
        EXPECT_FALSE(PCSDKLoom::RunAsync(blocked)) << "an empty handle";
    // Waits until every worker is inside its action, so that the full pool is really running when
    // the ninth call is made.
    while (started.load() < PCSDKLoom::maxThreads)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> ninthReturned{false};
    std::thread ninth([&] {
        PCSDKLoom::RunAsync([] {});
        ninthReturned = true;
    });
    // The ninth call polls every millisecond, so 50 ms would be ample for it to return if it were
    // not held back.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ninthReturned.load()) << "eight are running";
    {
        std::lock_guard<std::mutex> l(lock);
        released = 1;
    }
    wake.notify_one();
    ninth.join();
    EXPECT_TRUE(ninthReturned.load());
    {
        std::lock_guard<std::mutex> l(lock);
        // Any number from 7 up would do, as seven actions are still blocked.
        released = 100;
    }
    wake.notify_all();
    // The actions refer to the mutex, the condition variable and the counters of this function, so
    // they must have ended before it returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PCSDKLoom::numThreads.load() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(PCSDKLoom::numThreads.load(), 0);
}

TEST_F(LoomTest, AThrowingAsyncItemIsAWarningAndStillDecrements) {
    PCSDKLoom::RunAsync([] { throw std::runtime_error("async broke"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PCSDKLoom::numThreads.load() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(PCSDKLoom::numThreads.load(), 0);
    // RunAction logs before it decrements, so once numThreads reads 0 the warning is already there
    // to be counted.
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "async broke"));
}

}  // namespace
