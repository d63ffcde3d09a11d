#pragma once
// AsyncOperation: an engine operation that completes over frames (scene loads and unloads, bundle loads,
// web requests). Routines can `co_await` one (a shared_ptr to it).
//
// Producers derive from it (or use it as is) and call SetProgress / Complete on the main thread.
// Completed handlers run once, on completion; a handler added after completion runs at once.
#include <memory>
#include <vector>

#include "engine/base/Delegate.h"

namespace Engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    using CompletedHandler = Delegate<void(AsyncOperation&)>;

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool IsDone() const noexcept { return m_Done; }
    // 0 to 1; 1 once done.
    float Progress() const noexcept { return m_Progress; }
    int Priority() const noexcept { return m_Priority; }
    void SetPriority(int priority) noexcept { m_Priority = priority; }
    // A scene load waits at 0.9 until this is true again.
    bool AllowSceneActivation() const noexcept { return m_AllowSceneActivation; }
    virtual void SetAllowSceneActivation(bool allow) { m_AllowSceneActivation = allow; }

    // Runs at once when already done.
    void AddCompleted(const CompletedHandler& handler);
    // By identity; false when the handler is not waiting.
    bool RemoveCompleted(const CompletedHandler& handler);

    // ---- for producers ----
    // Clamped to [0, 1]; ignored once done.
    void SetProgress(float progress) noexcept;
    // Marks done (progress 1) and runs the completed handlers once; later calls do nothing.
    // A handler's exception is logged and the others still run.
    void Complete();

private:
    std::vector<CompletedHandler> m_Handlers;
    float m_Progress = 0.0f;
    int m_Priority = 0;
    bool m_Done = false;
    bool m_AllowSceneActivation = true;
};

}  // namespace Engine
