#pragma once
// Player: runs frames.
//
// Tick(dt) runs one frame in this order:
//   1. advance time by dt             7. routines waiting for the next frame, for time, a condition
//   2. drain MainThread::Post work       or an operation
//   3. operation handlers (scene      8. LateUpdate
//      loads and unloads advance)     9. canvas-update handlers
//   4. input handlers                10. camera handlers
//   5. Start for components not      11. routines waiting for the end of the frame
//      yet started                   12. deferred destroys
//   6. Update                        13. a pending quit request
//                                    14. release of destroyed objects
// An exception that escapes a callback, a handler or a routine step is logged and the frame goes on.
// After the application has quit, Tick does nothing. One player at a time; it owns the engine's state:
// constructing it binds the main thread and marks the application playing, destroying it unloads every
// scene (their disabled and destroyed callbacks run) and stops every routine.
#include <cstdint>

#include "engine/base/Delegate.h"

namespace Engine {

enum class FramePhase : int32_t { Operations = 0, Input = 1, CanvasUpdate = 2, Cameras = 3 };
inline constexpr int kFramePhaseCount = 4;

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Tick(double dt);
    // Frames this player has run.
    int64_t FramesRun() const noexcept { return m_Frames; }
    bool HasQuit() const noexcept;

    static Player* Current() noexcept;

    // Handlers of the operation, input, canvas and camera phases (scenes, UI and render fill them). Handlers added
    // during a phase run from the next frame on.
    static void AddPhaseHandler(FramePhase phase, const Delegate<void()>& handler);
    static bool RemovePhaseHandler(FramePhase phase, const Delegate<void()>& handler);
    static bool HasPhaseHandler(FramePhase phase, const Delegate<void()>& handler);

    // Unloads every scene, stops routines, clears the frame lists and the queues; the static facades
    // (Application, Screen, Time, preferences) are left as they are.
    static void ShutdownEngine();

private:
    int64_t m_Frames = 0;
};

}  // namespace Engine
