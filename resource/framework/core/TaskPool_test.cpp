/*
 * Drives TaskPool frame by frame with scripted agents and a fake clock, then checks its counts,
 * start order, log lines and callbacks. TestAgent writes each start into a shared journal and lets
 * a test choose the result through onStart. Time moves only when an agent's Update adds its cost,
 * so frame budgets come out the same on every run. The fixture installs a capturing log helper and
 * clears the shared state again after each test.
 */
#include "resource/framework/core/TaskPool.h"

#include <gtest/gtest.h>

namespace Travok::Managers::ResourceManagerV2::Framework::TaskTest {

namespace {

struct TestTask : TaskBase {
    std::string name;
    std::string Description() const override { return name; }
    // The name has to go too, or a reused task could show the text of an earlier one.
    void Clear() override {
        TaskBase::Clear();
        name.clear();
    }
};

double s_NowMs = 0;

// Taken from ReferencePool because the pool under test releases its tasks there.
std::shared_ptr<TestTask> MakeTask(int32_t id, int32_t priority, const std::string& name) {
    auto t = ReferencePool::Acquire<TestTask>();
    t->Initialize(id, priority);
    t->name = name;
    return t;
}

class TestAgent : public ITaskAgent<TestTask> {
public:
    explicit TestAgent(std::vector<std::string>* journal) : m_Journal(journal) {}
    std::shared_ptr<TestTask> Task() const override { return m_Task; }
    void Initialize() override { ++initialized; }
    void Update(float, float) override {
        ++updates;
        s_NowMs += updateCostMs;
    }
    void Shutdown() override { ++shutdowns; }
    // The journal gets an entry per attempt, so a task told to wait appears again on each retry.
    // Without onStart the task simply keeps running.
    StartTaskStatus Start(std::shared_ptr<TestTask> task) override {
        m_Task = task;
        m_Journal->push_back(task->name);
        return onStart ? onStart(*task) : StartTaskStatus::CanResume;
    }
    // Drops the agent's reference, after which Task() returns null.
    void Reset() override { m_Task = nullptr; }

    std::function<StartTaskStatus(TestTask&)> onStart;
    double updateCostMs = 0;
    int initialized = 0, updates = 0, shutdowns = 0;

private:
    std::vector<std::string>* m_Journal;
    std::shared_ptr<TestTask> m_Task;
};

// Puts the level's number before the text, so one string comparison checks both.
class WarningCapture : public ResFrameworkLog::ILogHelper {
public:
    void Log(ResFrameworkLogLevel level, const std::string& message) override {
        lines.push_back(std::to_string(static_cast<int>(level)) + " " + message);
    }
    void SetResLogEnabled(bool) override {}
    std::vector<std::string> lines;
};

class TaskPoolTest : public ::testing::Test {
protected:
    // The clock is set back to 0 because it is a global that earlier tests have advanced.
    void SetUp() override {
        s_NowMs = 0;
        pool.Stopwatch().SetTimeSource([] { return s_NowMs; });
        log = std::make_shared<WarningCapture>();
        ResFrameworkLog::SetLogHelper(log, true);
    }
    // The pool shuts down first so its tasks are released before ReferencePool is cleared. The log
    // helper is global and would otherwise stay installed for later tests.
    void TearDown() override {
        pool.Shutdown();
        ResFrameworkLog::SetLogHelper(nullptr, false);
        ReferencePool::ClearAll();
    }
    std::shared_ptr<TestAgent> AddAgent() {
        auto agent = std::make_shared<TestAgent>(&journal);
        pool.AddAgent(agent);
        agents.push_back(agent);
        return agent;
    }
    std::vector<std::string> WaitingNames() const {
        std::vector<std::string> names;
        for (const auto& t : pool.WaitingTaskes()) names.push_back(t->name);
        return names;
    }

    TaskPool<TestTask> pool;
    std::vector<std::string> journal;
    std::vector<std::shared_ptr<TestAgent>> agents;
    std::shared_ptr<WarningCapture> log;
};

}  // namespace

// Arrival is mixed on purpose: five-c comes after the task with priority -1 yet must land behind
// five-b, and the two INT32_MAX tasks must keep their own order.
TEST_F(TaskPoolTest, PriorityOrderWithArrivalOrderAmongEquals) {
    pool.AddTask(MakeTask(1, 0, "zero"));
    pool.AddTask(MakeTask(2, 5, "five-a"));
    pool.AddTask(MakeTask(3, 5, "five-b"));
    pool.AddTask(MakeTask(4, INT32_MAX, "rapid-a"));
    pool.AddTask(MakeTask(5, INT32_MAX, "rapid-b"));
    pool.AddTask(MakeTask(6, -1, "last"));
    pool.AddTask(MakeTask(7, 5, "five-c"));
    EXPECT_EQ(WaitingNames(),
              (std::vector<std::string>{"rapid-a", "rapid-b", "five-a", "five-b", "five-c", "zero", "last"}));

    // One agent is enough for all seven tasks, since Done returns it within the loop.
    auto agent = AddAgent();
    agent->onStart = [](TestTask&) { return StartTaskStatus::Done; };
    pool.Update(0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"rapid-a", "rapid-b", "five-a", "five-b", "five-c", "zero", "last"}))
        << "tasks that finish at once free their agent for the next one in the same pass";
    EXPECT_EQ(pool.WaitingTaskCount(), 0);
    EXPECT_EQ(agent->initialized, 1);
}

TEST_F(TaskPoolTest, UsableLimitGrowsAfterThirtyStarvedFrames) {
    for (int i = 0; i < 3; ++i) AddAgent();
    // Must follow the AddAgent calls, each of which would lift the limit to the total again.
    pool.SetAgentCount(1);
    for (int i = 0; i < 3; ++i) pool.AddTask(MakeTask(i, 0, "t" + std::to_string(i)));
    int notEnough = 0;
    pool.OnAgentNotEnough = ResFrameworkAction<>([&] { ++notEnough; });

    pool.Update(0, 0);
    EXPECT_EQ(pool.WorkingAgentCount(), 1) << "only the usable agent runs while the limit is 1";
    // Frames 2 to 29 give 28 starved frames, too few to grow. The two calls below make it 30, and
    // the growth happens in frame 31.
    for (int frame = 2; frame < 30; ++frame) pool.Update(0, 0);
    EXPECT_EQ(pool.WorkingAgentCount(), 1);
    EXPECT_TRUE(log->lines.empty());
    pool.Update(0, 0);  // the 30th starved frame (the first started a task, yet freed none)
    pool.Update(0, 0);
    EXPECT_EQ(pool.AgentLimit(), 3);
    ASSERT_EQ(log->lines.size(), 1u);
    // Free = 2 and WaitingTasks = 2 because the line is written in the running pass, before the
    // wider limit lets the other two start.
    EXPECT_EQ(log->lines[0],
              "2 [TaskPool(TestTask)]Expand, Free = 2, Reversed = 0, Total = 3, Limit = 3, WorkingTasks = 1, "
              "WaitingTasks = 2, Frame = 0");
    EXPECT_EQ(pool.WorkingAgentCount(), 3) << "the widened limit lets the waiting tasks start";
    EXPECT_EQ(notEnough, 0);

    // With the limit at the total, persistent starvation asks the owner for agents, once per 30 frames.
    pool.AddTask(MakeTask(9, 0, "starved"));
    // All three agents are busy and the surplus is 0, so starved frames 30 and 60 each call the
    // owner.
    for (int frame = 0; frame < 60; ++frame) pool.Update(0, 0);
    EXPECT_EQ(notEnough, 2);
    EXPECT_EQ(pool.WaitingTaskCount(), 1);
}

// With limit 0 nothing is usable, 40 > 40 being false, so starvation counts from the first frame.
// Frame 30 raises the limit to 32 and starts the task; from then on 39 > 8 holds and the counters
// stay at 0.
TEST_F(TaskPoolTest, LargeSurplusGrowsByThirtyTwo) {
    for (int i = 0; i < 40; ++i) AddAgent();
    pool.SetAgentCount(0);
    pool.AddTask(MakeTask(1, 0, "t"));
    for (int frame = 0; frame < 30; ++frame) pool.Update(0, 0);
    EXPECT_EQ(pool.AgentLimit(), 32);
    for (int frame = 0; frame < 30; ++frame) pool.Update(0, 0);
    EXPECT_EQ(pool.AgentLimit(), 32) << "a usable free agent resets the starvation count";
}

// Follows one reservation from request to return on two agents, with the limit equal to the total.
TEST_F(TaskPoolTest, ReservationIsCountedOnceAndReturnedOnStart) {
    AddAgent();
    AddAgent();
    bool ready = false;
    int startsOfWaiting = 0;
    for (auto& a : agents) {
        a->onStart = [&](TestTask& task) {
            if (task.name != "waits") return StartTaskStatus::CanResume;
            ++startsOfWaiting;
            if (ready) return StartTaskStatus::CanResume;
            // As the load agent does: ask for a reservation only when none is held.
            if (task.GetReverseAgentStatus() == ReverseAgentStatus::None)
                task.SetReverseAgentStatus(ReverseAgentStatus::Reverse);
            return StartTaskStatus::HasToWait;
        };
    }
    pool.AddTask(MakeTask(1, 10, "waits"));
    pool.Update(0, 0);
    EXPECT_EQ(pool.ReversedAgentCount(), 1);
    pool.Update(0, 0);
    EXPECT_EQ(pool.ReversedAgentCount(), 1) << "waiting again does not count the reservation twice";
    EXPECT_EQ(startsOfWaiting, 2) << "the reserved agent stays available to the waiting task";

    // Other tasks see one agent fewer: of two free agents one is held back.
    pool.AddTask(MakeTask(2, 0, "a"));
    pool.AddTask(MakeTask(3, 0, "b"));
    // The waiting task is tried first and put back. Then a sees 2 - 1 > 0 and starts, while b sees
    // 1 - 1 > 0 and stays queued.
    pool.Update(0, 0);
    EXPECT_EQ(pool.WorkingAgentCount(), 1);
    EXPECT_EQ(pool.WaitingTaskCount(), 2) << "the waiting task and b";

    ready = true;
    // One agent is free and one reserved, so only the holder passes with 1 + 1 - 1 > 0. Once it
    // runs no agent is left for b.
    pool.Update(0, 0);
    EXPECT_EQ(pool.ReversedAgentCount(), 0) << "the reservation is returned when the task starts";
    EXPECT_EQ(pool.WorkingAgentCount(), 2);
}

TEST_F(TaskPoolTest, RemovingTasksReturnsReservations) {
    AddAgent();
    // Asks without looking at the status, which fits here because a single Update runs while this
    // callback is set; another would count the reservation again.
    agents[0]->onStart = [](TestTask& task) {
        task.SetReverseAgentStatus(ReverseAgentStatus::Reverse);
        return StartTaskStatus::HasToWait;
    };
    pool.AddTask(MakeTask(1, 0, "held"));
    pool.Update(0, 0);
    ASSERT_EQ(pool.ReversedAgentCount(), 1);
    // An unknown id returns false and leaves the queue alone.
    EXPECT_FALSE(pool.RemoveTask(42));
    EXPECT_EQ(pool.WaitingTaskCount(), 1);
    EXPECT_TRUE(pool.RemoveTask(1));
    EXPECT_EQ(pool.ReversedAgentCount(), 0) << "a removed task gives its reservation back";

    // Back to the default result, so the next task stays on its agent and RemoveTask has to find
    // it there.
    agents[0]->onStart = nullptr;
    pool.AddTask(MakeTask(2, 0, "runs"));
    pool.Update(0, 0);
    EXPECT_EQ(pool.WorkingAgentCount(), 1);
    EXPECT_TRUE(pool.RemoveTask(2)) << "a working task is removed too";
    EXPECT_EQ(pool.WorkingAgentCount(), 0);
    EXPECT_EQ(pool.FreeAgentCount(), 1);
}

// The failed task frees the only agent in time for "good" to start in the same pass, and it leaves
// no entry in the task infos.
TEST_F(TaskPoolTest, DoneTasksFreeTheirAgentsAndFailuresAreDropped) {
    AddAgent();
    agents[0]->onStart = [](TestTask& t) {
        return t.name == "bad" ? StartTaskStatus::UnknownError : StartTaskStatus::CanResume;
    };
    pool.AddTask(MakeTask(1, 1, "bad"));
    pool.AddTask(MakeTask(2, 0, "good"));
    pool.Update(0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"bad", "good"}));
    EXPECT_EQ(pool.WaitingTaskCount(), 0);
    auto infos = pool.GetAllTaskInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].Status, TaskStatus::Doing);
    // The flag shows in the infos at once, but the agent is freed only by the Update that follows.
    agents[0]->Task()->SetDone(true);
    EXPECT_EQ(pool.GetAllTaskInfos()[0].Status, TaskStatus::Done);
    pool.Update(0, 0);
    EXPECT_EQ(pool.WorkingAgentCount(), 0);
    EXPECT_EQ(pool.FreeAgentCount(), 1);
}

TEST_F(TaskPoolTest, FrameBudgetStopsTheWalkAndSkipsStarts) {
    for (int i = 0; i < 3; ++i) AddAgent();
    for (auto& a : agents) a->updateCostMs = 10;
    for (int i = 0; i < 3; ++i) pool.AddTask(MakeTask(i, 0, "t" + std::to_string(i)));
    // Only starts the tasks: no agent was working yet when the running pass went by, so no time is
    // used.
    pool.Update(0, 0);
    ASSERT_EQ(pool.WorkingAgentCount(), 3);
    for (auto& a : agents) a->updates = 0;
    pool.AddTask(MakeTask(9, 0, "later"));
    // A free agent is added so that only the spent budget, not a lack of agents, can hold "later"
    // back. The clock reads 10 ms after the first agent and 20 after the second, where the walk
    // ends.
    AddAgent();
    pool.Update(0, 0);
    int updated = 0;
    for (int i = 0; i < 3; ++i) updated += agents[i]->updates;
    EXPECT_EQ(updated, 2) << "the walk stops once 16 ms have passed";
    EXPECT_EQ(pool.WaitingTaskCount(), 1) << "no task is started in a frame whose budget ran out";
    for (auto& a : agents) a->updateCostMs = 0;
    pool.Update(0, 0);
    EXPECT_EQ(pool.WaitingTaskCount(), 0);
}

// The running task comes first in the infos and the queued one second, also while paused.
TEST_F(TaskPoolTest, PausedPoolDoesNothingButStillReports) {
    AddAgent();
    pool.AddTask(MakeTask(1, 0, "a"));
    pool.AddTask(MakeTask(2, 0, "b"));
    pool.Update(0, 0);
    pool.SetPaused(true);
    agents[0]->updates = 0;
    pool.Update(0, 0);
    EXPECT_EQ(agents[0]->updates, 0);
    EXPECT_EQ(journal.size(), 1u);
    auto infos = pool.GetAllTaskInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].Description, "a");
    EXPECT_EQ(infos[1].Status, TaskStatus::Todo);
}

TEST_F(TaskPoolTest, LongStarvationReportsHanging) {
    AddAgent();
    pool.AddTask(MakeTask(1, 0, "forever"));
    pool.AddTask(MakeTask(2, 0, "queued"));
    int hanging = 0;
    pool.OnHanging = ResFrameworkAction<>([&] { ++hanging; });
    // The first frame starts the task on the then free agent; 900 starved frames follow.
    for (int frame = 0; frame < 900; ++frame) pool.Update(0, 0);
    EXPECT_EQ(hanging, 0);
    pool.Update(0, 0);
    EXPECT_EQ(hanging, 1);
    // Searched for rather than compared by position, because the Expand warnings of every 30
    // starved frames come before it.
    EXPECT_TRUE(std::any_of(log->lines.begin(), log->lines.end(),
                            [](const std::string& l) { return l.rfind("3 [TaskPool(TestTask)]Hanging", 0) == 0; }));
}

// One task is running and one queued, so Shutdown has to release from both lists. TearDown calls
// it again on the emptied pool.
TEST_F(TaskPoolTest, ShutdownReleasesEverything) {
    AddAgent();
    pool.AddTask(MakeTask(1, 0, "a"));
    pool.AddTask(MakeTask(2, 0, "b"));
    pool.Update(0, 0);
    EXPECT_THROW(pool.Agent(), Engine::InvalidOperationException) << "no free agent while the only one works";
    pool.Shutdown();
    EXPECT_EQ(agents[0]->shutdowns, 1);
    EXPECT_EQ(pool.TotalAgentCount(), 0);
    EXPECT_EQ(pool.WaitingTaskCount(), 0);
    EXPECT_EQ(pool.AgentCount(), 0);
    EXPECT_EQ(pool.AgentLimit(), 0);
    for (const auto& info : ReferencePool::GetAllReferencePoolInfos()) {
        if (info.Type() == typeid(TestTask)) {
            EXPECT_EQ(info.UsingReferenceCount(), 0) << "both tasks went back";
        }
    }
}

// Needs no fixture, as both calls throw before any agent or task is involved.
TEST(TaskPoolErrors, NullAgentAndEmptyStack) {
    TaskPool<TestTask> pool;
    EXPECT_THROW(pool.AddAgent(nullptr), ResFrameworkException);
    EXPECT_THROW(pool.Agent(), Engine::InvalidOperationException);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::TaskTest
