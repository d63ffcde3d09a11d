/*
 * Runs queued tasks on a set of reusable agents, driven by one Update per frame. A task enters
 * through AddTask, waits in a sorted list, is handed to an agent by ProcessWaitingTasks and goes
 * to ReferencePool when it finishes, fails or is removed. Update walks the working agents before
 * the waiting tasks, so an agent freed in the first pass can start a task in the same frame. Limit
 * and reservations do not mark particular agents; they only enter the comparison that decides
 * whether another task may start.
 */
#pragma once
// The resource module's scheduler.
//
//   TaskBase, TaskInfo, StartTaskStatus, ReverseAgentStatus, TaskStatus   the task side
//   ITaskAgent<T>                                                          what runs one task at a time
//   TaskStopwatch                                                          measures a frame's pass; tests
//                                                                          install a fake time source
//   TaskPool<T>   waiting tasks by priority (first come, first served among equals) started on free agents
//                 once per frame, with a usable-agent limit, agent reservations for tasks that had to wait,
//                 a 16 ms per-frame budget, and growth of the limit when agents run short.
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "resource/framework/base/IReference.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkAction.h"
#include "resource/framework/base/ResFrameworkLinkedList.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/base/ResFrameworkType.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// Only CanResume leaves the task on its agent. Done and UnknownError are handled alike, the task
// being dropped and released, while HasToWait gives the agent back and leaves the task at its
// place in the queue.
enum class StartTaskStatus : uint8_t { Done = 0, CanResume = 1, HasToWait = 2, UnknownError = 3 };
// An agent's Start sets Reverse to ask for a reservation. The pool changes it to Reversed once it
// is counted, and only Reversed is later subtracted again.
enum class ReverseAgentStatus : uint8_t { None = 0, Reverse = 1, Reversed = 2 };
enum class TaskStatus : uint8_t { Todo = 0, Doing = 1, Done = 2 };

class TaskBase : public IReference {
public:
    static constexpr int32_t DefaultPriority = 0;

    int32_t SerialId() const { return m_SerialId; }
    int32_t Priority() const { return m_Priority; }
    bool Done() const { return m_Done; }
    // Sets just the flag; the agent is freed when the pool's running pass next reaches it.
    void SetDone(bool done) { m_Done = done; }
    ReverseAgentStatus GetReverseAgentStatus() const { return m_ReverseAgentStatus; }
    void SetReverseAgentStatus(ReverseAgentStatus status) { m_ReverseAgentStatus = status; }

    // Has to run before TaskPool::AddTask, which reads the priority once to place the task and
    // does not sort again.
    void Initialize(int32_t serialId, int32_t priority) {
        m_SerialId = serialId;
        m_Priority = priority;
        m_Done = false;
        m_ReverseAgentStatus = ReverseAgentStatus::None;
    }
    // Restores the defaults so that a reused task carries no old done flag or reservation.
    void Clear() override {
        m_SerialId = 0;
        m_Priority = 0;
        m_Done = false;
        m_ReverseAgentStatus = ReverseAgentStatus::None;
    }
    // Empty in the base.
    virtual std::string Description() const { return std::string(); }

private:
    int32_t m_SerialId = 0;
    int32_t m_Priority = 0;
    bool m_Done = false;
    ReverseAgentStatus m_ReverseAgentStatus = ReverseAgentStatus::None;
};

struct TaskInfo {
    int32_t SerialId = 0;
    int32_t Priority = 0;
    TaskStatus Status = TaskStatus::Todo;
    std::string Description;
};

template <typename T>
class ITaskAgent {
public:
    virtual ~ITaskAgent() = default;
    // May be null: the pool treats a working agent without a task as finished and frees it.
    virtual std::shared_ptr<T> Task() const = 0;
    virtual void Initialize() = 0;
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    virtual void Shutdown() = 0;
    virtual StartTaskStatus Start(std::shared_ptr<T> task) = 0;
    // Called after a Start that did not return CanResume as well as when a task ends or is
    // removed, so it must leave the agent ready for another Start.
    virtual void Reset() = 0;
};

// A stopwatch in milliseconds over a replaceable time source.
class TaskStopwatch {
public:
    using TimeSource = std::function<double()>;  // milliseconds on any fixed origin

    void Restart() {
        m_Start = Now();
        m_Running = true;
    }
    void Stop() {
        m_Stopped = Now();
        m_Running = false;
    }
    // Reads the clock live while running and gives a fixed value after Stop.
    double ElapsedMilliseconds() const { return (m_Running ? Now() : m_Stopped) - m_Start; }
    void SetTimeSource(TimeSource source) { m_Source = std::move(source); }

private:
    // The steady clock never goes backwards, so changing the system time cannot distort a frame's
    // budget.
    double Now() const {
        if (m_Source) return m_Source();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    TimeSource m_Source;
    double m_Start = 0;
    double m_Stopped = 0;
    bool m_Running = false;
};

template <typename T>
class TaskPool {
    static_assert(std::is_base_of_v<TaskBase, T>, "tasks derive from TaskBase");

public:
    using AgentPtr = std::shared_ptr<ITaskAgent<T>>;

    // A frame's running pass stops after this long; the waiting pass is then skipped.
    static constexpr double FrameBudgetMilliseconds = 16.0;
    // Consecutive starved frames before the limit grows or the owner is asked for agents.
    static constexpr int32_t ExpandFrameCount = 30;
    static constexpr int32_t ExpandStep = 32;
    // Consecutive starved frames (across expansions) before the pool reports itself hanging.
    static constexpr int32_t HangingFrameCount = 900;

    TaskPool() { m_FreeAgents.reserve(512); }
    // A copy would share the agents and tasks through their pointers and drive them twice.
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    bool Paused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }
    int32_t TotalAgentCount() const { return FreeAgentCount() + WorkingAgentCount(); }
    int32_t FreeAgentCount() const { return static_cast<int32_t>(m_FreeAgents.size()); }
    int32_t WorkingAgentCount() const { return m_WorkingAgents.Count(); }
    int32_t WaitingTaskCount() const { return m_WaitingTasks.Count(); }
    const ResFrameworkLinkedList<std::shared_ptr<T>>& WaitingTaskes() const { return m_WaitingTasks; }
    // The free agent on top of the stack (not taken off it).
    const AgentPtr& Agent() const {
        if (m_FreeAgents.empty()) throw Engine::InvalidOperationException("Stack empty.");
        return m_FreeAgents.back();
    }
    int32_t AgentCount() const { return m_AgentCount; }
    int32_t AgentLimit() const { return m_AgentLimit; }
    int32_t ReversedAgentCount() const { return m_ReversedAgentCount; }

    ResFrameworkAction<> OnAgentNotEnough;
    ResFrameworkAction<> OnHanging;

    TaskStopwatch& Stopwatch() { return m_Stopwatch; }

    // Initialize runs before the agent is stored, so if it throws, the pool is unchanged. A limit
    // below the new total is raised to it: with total 3 and limit 1, a fourth agent makes the
    // limit 4. A lower limit must therefore be set after the agents are added.
    void AddAgent(AgentPtr agent) {
        if (!agent) throw ResFrameworkException("Task agent is invalid.");
        agent->Initialize();
        m_FreeAgents.push_back(std::move(agent));
        ++m_AgentCount;
        if (m_AgentLimit < m_AgentCount) m_AgentLimit = m_AgentCount;
    }

    // The owner may set the limit below or above the total.
    void SetAgentCount(int32_t count) { m_AgentLimit = count; }

    // Keeps the list sorted by falling priority, with a new task behind its equals. With 5, 5, 0
    // waiting, another 5 goes in before the 0.
    void AddTask(std::shared_ptr<T> task) {
        if (!task) throw ResFrameworkException("Task is invalid.");
        const int32_t priority = task->Priority();
        // The highest priority belongs at the front, so the search starts there and ends at the
        // first lower task; other priorities are searched from the back.
        if (priority == std::numeric_limits<int32_t>::max()) {
            for (auto* n = m_WaitingTasks.First(); n != nullptr; n = n->Next()) {
                if (n->Value()->Priority() < priority) {
                    m_WaitingTasks.AddBefore(n, std::move(task));
                    return;
                }
            }
            m_WaitingTasks.AddLast(std::move(task));
            return;
        }
        for (auto* n = m_WaitingTasks.Last(); n != nullptr; n = n->Previous()) {
            if (n->Value()->Priority() >= priority) {
                m_WaitingTasks.AddAfter(n, std::move(task));
                return;
            }
        }
        m_WaitingTasks.AddFirst(std::move(task));
    }

    // A removed waiting task that held a reservation gives it back.
    bool RemoveTask(int32_t serialId) {
        for (auto* n = m_WaitingTasks.First(); n != nullptr; n = n->Next()) {
            if (n->Value()->SerialId() != serialId) continue;
            std::shared_ptr<T> task = n->Value();
            m_WaitingTasks.Remove(n);
            ReturnReservation(*task);
            ReferencePool::Release(std::move(task));
            return true;
        }
        // Not waiting, so it may be running. The task pointer is taken before Reset, because
        // afterwards the agent may no longer hold it.
        for (auto* n = m_WorkingAgents.First(); n != nullptr; n = n->Next()) {
            std::shared_ptr<T> task = n->Value()->Task();
            if (!task || task->SerialId() != serialId) continue;
            AgentPtr agent = n->Value();
            agent->Reset();
            m_FreeAgents.push_back(agent);
            m_WorkingAgents.Remove(n);
            ReferencePool::Release(std::move(task));
            return true;
        }
        return false;
    }

    // Both lists are copied and emptied before anything is released or reset, so calls back into
    // the pool cannot change a list while it is walked.
    void RemoveAllTasks() {
        std::vector<std::shared_ptr<T>> waiting(m_WaitingTasks.begin(), m_WaitingTasks.end());
        m_WaitingTasks.Clear();
        for (auto& task : waiting) {
            ReturnReservation(*task);
            ReferencePool::Release(std::move(task));
        }
        std::vector<AgentPtr> working(m_WorkingAgents.begin(), m_WorkingAgents.end());
        m_WorkingAgents.Clear();
        for (auto& agent : working) {
            std::shared_ptr<T> task = agent->Task();
            agent->Reset();
            m_FreeAgents.push_back(agent);
            if (task) ReferencePool::Release(std::move(task));
        }
    }

    // Lists running tasks first, then waiting ones in queue order. A finished task shows as Done
    // until the running pass frees its agent.
    std::vector<TaskInfo> GetAllTaskInfos() const {
        std::vector<TaskInfo> infos;
        for (const AgentPtr& agent : m_WorkingAgents) {
            const std::shared_ptr<T> task = agent->Task();
            if (!task) continue;
            infos.push_back(TaskInfo{task->SerialId(), task->Priority(),
                                     task->Done() ? TaskStatus::Done : TaskStatus::Doing, task->Description()});
        }
        for (const auto& task : m_WaitingTasks)
            infos.push_back(TaskInfo{task->SerialId(), task->Priority(), TaskStatus::Todo, task->Description()});
        return infos;
    }

    // Pausing stops both passes, so running agents get no Update and the starvation counters stand
    // still.
    void Update(float elapseSeconds, float realElapseSeconds) {
        if (m_Paused) return;
        if (ProcessRunningTasks(elapseSeconds, realElapseSeconds)) return;
        ProcessWaitingTasks();
    }

    // Tasks go first, since that moves the working agents onto the free stack, from which each one
    // is then shut down. A second call finds nothing left to do.
    void Shutdown() {
        RemoveAllTasks();
        while (!m_FreeAgents.empty()) {
            AgentPtr agent = std::move(m_FreeAgents.back());
            m_FreeAgents.pop_back();
            agent->Shutdown();
        }
        m_AgentCount = 0;
        m_AgentLimit = 0;
        m_ReversedAgentCount = 0;
    }

private:
    // Total minus limit is the number of agents that must stay idle. With total 3, limit 1 and
    // nothing running, 3 - 0 > 2 allows a start; with one running, 2 > 2 does not. The 64-bit
    // operands keep the subtractions from overflowing.
    bool HasUsableFreeAgent() const {
        return static_cast<int64_t>(FreeAgentCount()) - m_ReversedAgentCount >
               static_cast<int64_t>(m_AgentCount) - m_AgentLimit;
    }

    // A status of Reverse was never counted, so only Reversed lowers the counter. Ending at None
    // makes a second call harmless to the count. Callers run this before the task is moved into
    // ReferencePool::Release.
    void ReturnReservation(T& task) {
        if (task.GetReverseAgentStatus() == ReverseAgentStatus::Reversed && m_ReversedAgentCount > 0)
            --m_ReversedAgentCount;
        task.SetReverseAgentStatus(ReverseAgentStatus::None);
    }

    void LogStarvation(bool hanging) {
        const char* format =
            hanging ? "[TaskPool({0})]Hanging, Free = {1}, Reversed = {2}, Total = {3}, Limit = {4}, "
                      "WorkingTasks = {5}, WaitingTasks = {6}, Frame = {7}"
                    : "[TaskPool({0})]Expand, Free = {1}, Reversed = {2}, Total = {3}, Limit = {4}, "
                      "WorkingTasks = {5}, WaitingTasks = {6}, Frame = {7}";
        const std::string name = ShortTypeName(typeid(T));
        if (hanging)
            ResFrameworkLog::Error(format, name, FreeAgentCount(), m_ReversedAgentCount, m_AgentCount, m_AgentLimit,
                                   WorkingAgentCount(), WaitingTaskCount(), m_FrameCount);
        else
            ResFrameworkLog::Warning(format, name, FreeAgentCount(), m_ReversedAgentCount, m_AgentCount,
                                     m_AgentLimit, WorkingAgentCount(), WaitingTaskCount(), m_FrameCount);
    }

    // Returns whether the frame's budget is used up.
    bool ProcessRunningTasks(float elapseSeconds, float realElapseSeconds) {
        m_Stopwatch.Restart();
        // Agents may have become usable since the last frame, through a removal or a new limit,
        // which ends the starved streak.
        if (HasUsableFreeAgent()) {
            m_FrameCount = 0;
            m_HangingFrameCount = 0;
        }
        bool freed = false;
        double elapsed = 0;
        auto* current = m_WorkingAgents.First();
        while (current != nullptr) {
            // Fetched now because the current node may be removed below.
            auto* next = current->Next();
            AgentPtr agent = current->Value();
            std::shared_ptr<T> task = agent->Task();
            if (task && !task->Done()) {
                agent->Update(elapseSeconds, realElapseSeconds);
            } else {
                agent->Reset();
                m_FreeAgents.push_back(agent);
                m_WorkingAgents.Remove(current);
                if (task) ReferencePool::Release(std::move(task));
                freed = true;
            }
            // Measured after each agent, so at least one is handled per frame however long it
            // takes.
            elapsed = m_Stopwatch.ElapsedMilliseconds();
            // An agent's update may have removed the next agent; the rest then waits for the next frame.
            if (next == nullptr || next->List() != &m_WorkingAgents || elapsed >= FrameBudgetMilliseconds) break;
            current = next;
        }

        // Any freed agent counts as progress and restarts both counters, even if the limit still
        // blocks a start.
        if (freed) {
            m_FrameCount = 0;
            m_HangingFrameCount = 0;
        } else {
            // Starvation is judged by agents alone; these counters also rise when no task is
            // waiting.
            if (!HasUsableFreeAgent()) {
                ++m_FrameCount;
                ++m_HangingFrameCount;
            }
            // Opens idle agents before asking for new ones. With total 40 and limit 0 the surplus
            // is 40, so the limit becomes 32; at the next growth the surplus of 8 is opened whole,
            // giving 40. With no surplus left the owner is called.
            if (m_FrameCount >= ExpandFrameCount) {
                m_FrameCount = 0;
                const int64_t surplus = static_cast<int64_t>(m_AgentCount) - m_AgentLimit;
                if (surplus > ExpandStep) {
                    m_AgentLimit += ExpandStep;
                } else if (surplus > 0) {
                    m_AgentLimit = m_AgentCount;
                } else if (OnAgentNotEnough) {
                    OnAgentNotEnough();
                }
                // Logged after the change, so the line shows the new limit and a Frame of 0.
                LogStarvation(false);
            }
            // This count runs on through the 30-frame rounds. At 900, also a multiple of 30, the
            // Expand warning comes just before the Hanging error.
            if (m_HangingFrameCount >= HangingFrameCount) {
                m_HangingFrameCount = 0;
                LogStarvation(true);
                if (OnHanging) OnHanging();
            }
        }
        m_Stopwatch.Stop();
        // Strictly greater, unlike the check in the loop: at exactly 16 ms the walk ends but
        // waiting tasks may still start.
        return elapsed > FrameBudgetMilliseconds;
    }

    void ProcessWaitingTasks() {
        auto* current = m_WaitingTasks.First();
        while (current != nullptr) {
            std::shared_ptr<T> task = current->Value();
            // A task's own reservation must not block it. With one free agent, one reserved and
            // limit equal to total, the holder gets 1 + 1 - 1 > 0 and starts, while another task
            // gets 1 - 1 > 0 and ends the pass.
            const int64_t reservedForThis = task->GetReverseAgentStatus() != ReverseAgentStatus::None ? 1 : 0;
            if (!(static_cast<int64_t>(FreeAgentCount()) + reservedForThis - m_ReversedAgentCount >
                  static_cast<int64_t>(m_AgentCount) - m_AgentLimit))
                break;

            AgentPtr agent = std::move(m_FreeAgents.back());
            m_FreeAgents.pop_back();
            // Listed as working before Start runs, so free plus working agents still add up to the
            // total if Start looks at the pool.
            auto* workingNode = m_WorkingAgents.AddLast(agent);
            auto* next = current->Next();
            const StartTaskStatus status = agent->Start(task);

            // The agent is back on the stack before the next turn, so a single agent can go
            // through many tasks in one pass.
            if (status != StartTaskStatus::CanResume) {
                agent->Reset();
                m_FreeAgents.push_back(agent);
                // Start may itself have emptied the lists, so a node is removed only while it
                // still belongs to its list.
                if (workingNode->List() == &m_WorkingAgents) m_WorkingAgents.Remove(workingNode);
            }
            if (status != StartTaskStatus::HasToWait && current->List() == &m_WaitingTasks)
                m_WaitingTasks.Remove(current);

            if (status == StartTaskStatus::HasToWait) {
                // Each Reverse seen here adds one, so an agent should ask only while the task's
                // status is None.
                if (task->GetReverseAgentStatus() == ReverseAgentStatus::Reverse) {
                    task->SetReverseAgentStatus(ReverseAgentStatus::Reversed);
                    ++m_ReversedAgentCount;
                }
            } else {
                ReturnReservation(*task);
            }
            // With CanResume the task is still in use by its agent and is released later, when it
            // ends or is removed.
            if (status == StartTaskStatus::Done || status == StartTaskStatus::UnknownError)
                ReferencePool::Release(std::move(task));

            // A start may have removed the next task; the rest then waits for the next frame.
            if (next != nullptr && next->List() != &m_WaitingTasks) break;
            current = next;
        }
    }

    // Used as a stack: the agent returned last is the next one to start.
    std::vector<AgentPtr> m_FreeAgents;
    ResFrameworkLinkedList<AgentPtr> m_WorkingAgents;
    ResFrameworkLinkedList<std::shared_ptr<T>> m_WaitingTasks;
    bool m_Paused = false;
    int32_t m_FrameCount = 0;
    int32_t m_HangingFrameCount = 0;
    int32_t m_AgentCount = 0;
    int32_t m_AgentLimit = 0;
    // Number of waiting tasks whose reservation has been counted; it is not tied to particular
    // agents.
    int32_t m_ReversedAgentCount = 0;
    TaskStopwatch m_Stopwatch;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
