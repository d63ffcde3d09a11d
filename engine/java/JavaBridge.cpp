/*
 * Runs the Java side's UI thread, defines the built-in Java classes and passes messages on to the
 * main thread. UI jobs go through one UiThread instance that queues them under a lock and runs
 * them in order on its own thread. Messages take a separate path: MainThread::Post queues them for
 * DeliverMessage.
 */
#include "engine/java/JavaBridge.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/java/JavaObject.h"
#include "engine/java/JavaRegistry.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"

namespace Engine {
namespace JavaDetail {
void DeliverMessage(const std::string& objectName, const std::string& methodName, const std::string& message);
bool PlatformIsAndroid();
}  // namespace JavaDetail

namespace {

class UiThread {
public:
    static UiThread& Instance() {
        static UiThread t;
        return t;
    }

    void Post(std::function<void()> job) {
        std::lock_guard<std::mutex> l(m_Lock);
        if (m_Stop) return;
        // The thread starts with the first job. Starting it under the lock keeps two posters from
        // creating two threads, and Run cannot look at the queue until this job is in it.
        if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
        m_Jobs.push_back(std::move(job));
        ++m_Posted;
        m_Wake.notify_all();
    }

    bool IsCurrent() const { return std::this_thread::get_id() == m_Id.load(); }

    bool Wait(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> l(m_Lock);
        // The target is fixed on entry: with 3 posted and 1 done it waits for m_Done to reach 3,
        // and later posts do not extend the wait. A job that calls this can only time out, as it
        // is itself counted only after it returns.
        uint64_t target = m_Posted;
        return m_Idle.wait_for(l, timeout, [&] { return m_Done >= target; });
    }

private:
    UiThread() = default;
    ~UiThread() {
        {
            std::lock_guard<std::mutex> l(m_Lock);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }

    void Run() {
        pthread_setname_np(pthread_self(), "JavaUiThread");
        m_Id.store(std::this_thread::get_id());
        std::unique_lock<std::mutex> l(m_Lock);
        for (;;) {
            m_Wake.wait(l, [&] { return m_Stop || !m_Jobs.empty(); });
            // Stop is tested before the queue, so jobs still waiting at shutdown are dropped. A
            // job already running finishes first, because the destructor joins the thread.
            if (m_Stop) return;
            auto job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            // The lock is released while the job runs, so that the job can post further jobs
            // without deadlocking.
            l.unlock();
            // An exception leaving a thread function would end the process. Catching it here also
            // lets m_Done advance, so Wait does not hang on a failed job.
            try {
                job();
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
            l.lock();
            ++m_Done;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Idle;
    std::deque<std::function<void()>> m_Jobs;
    uint64_t m_Posted = 0, m_Done = 0;
    bool m_Stop = false;
    // Atomic because IsCurrent reads it without the lock. The default id matches no running
    // thread, so the answer is false until Run has stored its own.
    std::atomic<std::thread::id> m_Id{};
    std::thread m_Thread;
};

}  // namespace

namespace JavaDetail {

void DefineBuiltIns() {
    JavaClassDef& activity = JavaRegistry::Define(JavaBridge::kActivityClass);
    activity.Method("runOnUiThread", [](JavaInstance&, JavaRef runnable) {
        if (!runnable) throw JavaException("java.lang.NullPointerException: runnable is null");
        // The job holds its own copy of the reference, since it may run after this call has
        // returned.
        JavaBridge::RunOnUiThread([runnable] { runnable->Invoke("run"); });
    });
    JavaRef current = activity.Construct({});
    JavaRegistry::Define(JavaBridge::kPlayerClass).StaticField("currentActivity", JavaValue(current));
    JavaRegistry::Define("java.lang.System").StaticMethod("exit", [](int32_t code) { Application::HardExit(code); });
}

}  // namespace JavaDetail

bool JavaBridge::IsAvailable() { return JavaDetail::PlatformIsAndroid(); }

void JavaBridge::RequireAvailable() {
    if (!IsAvailable()) throw JavaException("Java calls are only available on Android.");
}

void JavaBridge::RunOnUiThread(std::function<void()> job) {
    // An empty function is dropped here; calling it on the UI thread would throw.
    if (job) UiThread::Instance().Post(std::move(job));
}

bool JavaBridge::IsUiThread() { return UiThread::Instance().IsCurrent(); }

bool JavaBridge::WaitForUiThread(std::chrono::milliseconds timeout) { return UiThread::Instance().Wait(timeout); }

void JavaBridge::SendMessage(const std::string& objectName, const std::string& methodName, const std::string& message) {
    // The strings are captured by value because delivery happens after the caller's arguments may
    // be gone.
    MainThread::Post([objectName, methodName, message] { JavaDetail::DeliverMessage(objectName, methodName, message); });
}

}  // namespace Engine
