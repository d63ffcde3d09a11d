#include "engine/base/MainThread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/base/Exceptions.h"

namespace Engine {
namespace {

// What the handler sees of an exception that is not a std::exception; the log names it the same way.
class UnknownException : public Exception {
public:
    UnknownException() : Exception("An exception of an unknown kind was raised.") {}
    const char* TypeName() const noexcept override { return "UnknownException"; }
};

// Hands one item's exception to the handler; a handler that throws costs its own report, never the batch.
void Report(const std::function<void(const std::exception&)>& onException, const std::exception& e) noexcept {
    if (!onException) return;
    try {
        onException(e);
    } catch (...) {
    }
}

struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> items;
    std::thread::id mainId = std::this_thread::get_id();
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.items.push_back(std::move(work));
}

int MainThread::Drain(const std::function<void(const std::exception&)>& onException) {
    Queue& q = TheQueue();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        batch.swap(q.items);
    }
    int ran = 0;
    for (auto& item : batch) {
        ++ran;
        // Whatever an item throws, the rest of the batch (messages, completions, lookups) is still delivered.
        try {
            item();
        } catch (const std::exception& e) {
            Report(onException, e);
        } catch (...) {
            Report(onException, UnknownException());
        }
    }
    return ran;
}

void MainThread::BindToCurrentThread() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.mainId = std::this_thread::get_id();
}

bool MainThread::IsMainThread() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    return q.mainId == std::this_thread::get_id();
}

int MainThread::Pending() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    return static_cast<int>(q.items.size());
}

void MainThread::Reset() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.items.clear();
}

}  // namespace Engine
