#pragma once
// AssetWorker: the background threads that read and decode for asynchronous loads. Jobs run in order of
// submission on a small fixed pool; they hand their results to the main thread with MainThread::Post.
#include <functional>

namespace Engine {

class AssetWorker {
public:
    static constexpr int kThreads = 2;
    // Safe from any thread.
    static void Run(std::function<void()> job);
    // Jobs queued or running (tests and benchmarks wait on it).
    static int Busy() noexcept;
};

}  // namespace Engine
