/*
 * Runs submitted jobs on a fixed set of threads that share one mutex-guarded queue. Run pushes a
 * job and wakes one thread, which takes the oldest job, runs it outside the lock and then lowers
 * the busy count. The pool is built on first use, and its destructor lets the threads empty the
 * queue before it joins them.
 */
#include "engine/assets/AssetWorker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

class Pool {
public:
    Pool() {
        // The main-thread queue must outlive the pool: jobs still running at exit post into it.
        (void)MainThread::Pending();
        for (int i = 0; i < AssetWorker::kThreads; ++i) m_Threads.emplace_back([this] { Loop(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        for (auto& t : m_Threads) t.join();
    }
    void Push(std::function<void()> job) {
        // Raised before the job is queued, so a quick worker cannot lower the count first and Busy
        // cannot read 0 while this job waits.
        m_Busy.fetch_add(1);
        {
            std::lock_guard lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
        }
        m_Wake.notify_one();
    }
    int Busy() const noexcept { return m_Busy.load(); }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_Stop || !m_Jobs.empty(); });
                if (m_Jobs.empty()) return;  // stopping, nothing left
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
            // Placed after the catch, so a job that throws a std::exception still counts as
            // finished.
            m_Busy.fetch_sub(1);
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Threads;
    std::atomic<int> m_Busy{0};
    bool m_Stop = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void AssetWorker::Run(std::function<void()> job) { ThePool().Push(std::move(job)); }
int AssetWorker::Busy() noexcept { return ThePool().Busy(); }

}  // namespace Engine
