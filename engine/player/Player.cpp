/*
 * Drives the engine one frame at a time, interleaving the lifecycle, routines and registered phase
 * handlers in a fixed order. The handler lists belong to the process rather than to a player, so
 * handlers can be registered before one exists, but shutting the engine down clears them.
 */
#include "engine/player/Player.h"

#include <vector>

#include "engine/base/MainThread.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"

namespace Engine {
namespace {

Player* g_Current = nullptr;

// Handlers by phase; removal leaves a hole compacted between frames, so running them allocates nothing.
struct PhaseHandlers {
    std::vector<Delegate<void()>> list;
    bool holes = false;
    // Depth of Run calls on this list. While it is above zero, compaction waits, because shifting
    // entries would make a loop skip some.
    int running = 0;

    void Run() {
        ++running;
        // The count is fixed up front, so handlers appended during the run wait for the next one.
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            if (list[i].IsEmpty()) continue;
            // Call a copy: the handler may remove itself (dropping the last owner of its target) or add
            // handlers (moving the list) while it runs.
            const Delegate<void()> handler = list[i];
            try {
                handler();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
        --running;
        Compact();
    }
    void Compact() {
        if (!holes || running > 0) return;
        std::erase_if(list, [](const Delegate<void()>& d) { return d.IsEmpty(); });
        holes = false;
    }
};

// The phase is used directly as an index, so it must be one of the four declared values. The array
// is never freed.
PhaseHandlers& Handlers(FramePhase phase) {
    static PhaseHandlers* handlers = new PhaseHandlers[kFramePhaseCount];
    return handlers[static_cast<int>(phase)];
}

void LogPosted(const std::exception& e) { Log::Exception(e); }

}  // namespace

Player::Player() {
    // Thrown before anything is changed, so the player already running is unaffected.
    if (g_Current != nullptr) throw InvalidOperationException("A player is already running.");
    g_Current = this;
    MainThread::BindToCurrentThread();
    Application::SetIsPlaying(true);
}

Player::~Player() {
    // Runs first so that callbacks raised by unloading scenes still see the application as playing
    // and this player as current.
    ShutdownEngine();
    Application::SetIsPlaying(false);
    if (g_Current == this) g_Current = nullptr;
}

Player* Player::Current() noexcept { return g_Current; }

bool Player::HasQuit() const noexcept { return Application::HasQuit(); }

void Player::Tick(double dt) {
    if (Application::HasQuit()) return;
    ++m_Frames;
    Time::BeginFrame(dt);
    // Draining allocates, so an empty queue is not drained.
    if (MainThread::Pending() > 0) MainThread::Drain(&LogPosted);
    Handlers(FramePhase::Operations).Run();
    Handlers(FramePhase::Input).Run();
    Lifecycle::RunStart();
    Lifecycle::RunUpdate();
    RoutineScheduler::RunFrameWaits();
    Lifecycle::RunLateUpdate();
    Handlers(FramePhase::CanvasUpdate).Run();
    Handlers(FramePhase::Cameras).Run();
    RoutineScheduler::RunEndOfFrame();
    Lifecycle::RunDeferredDestroys();
    // After a hard exit whose replacement returned, the frame still completes but the ordinary
    // quit sequence is skipped.
    if (!Application::HasQuit()) Application::ProcessQuitRequest();
    Lifecycle::CollectDestroyed();
}

void Player::AddPhaseHandler(FramePhase phase, const Delegate<void()>& handler) {
    if (!handler.IsEmpty()) Handlers(phase).list.push_back(handler);
}

bool Player::RemovePhaseHandler(FramePhase phase, const Delegate<void()>& handler) {
    PhaseHandlers& h = Handlers(phase);
    // Removes only the newest match, so a handler added twice needs two removals.
    for (size_t i = h.list.size(); i-- > 0;)
        if (!h.list[i].IsEmpty() && h.list[i] == handler) {
            h.list[i] = Delegate<void()>();
            h.holes = true;
            // Closes the hole at once when the list is idle; otherwise the outermost Run does it
            // when it ends.
            h.Compact();
            return true;
        }
    return false;
}

bool Player::HasPhaseHandler(FramePhase phase, const Delegate<void()>& handler) {
    for (const auto& h : Handlers(phase).list)
        if (!h.IsEmpty() && h == handler) return true;
    return false;
}

void Player::ShutdownEngine() {
    // Scenes go first because unloading them runs component callbacks; whatever those leave in the
    // routines, frame lists or queues is then cleared by the resets that follow.
    SceneRegistry::Reset();
    RoutineScheduler::Reset();
    Lifecycle::Reset();
    MainThread::Reset();
    for (int p = 0; p < kFramePhaseCount; ++p) {
        Handlers(static_cast<FramePhase>(p)).list.clear();
        Handlers(static_cast<FramePhase>(p)).holes = false;
    }
}

}  // namespace Engine
