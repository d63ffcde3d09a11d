#pragma once
// TestPlayer: the fixture every engine-level test runs in.
//
// It makes a fresh data root in a temporary folder (removed afterwards), points the application folders and
// the preference store at it, runs a Player on a virtual clock (real time and the wall clock advance only
// with the steps), captures the log, and turns a hard exit into a recorded event instead of ending the
// test process. Restart() simulates a new process on the same data root: scenes, routines and the static
// facades start over and the preferences are read again from their file (unsaved values are lost).
// Libraries with static state of their own register a reset with ENGINE_PROCESS_RESET_HOOK
// (engine/base/ProcessResetHooks.h); the fixture runs those when it starts, restarts and ends.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Player.h"
#include "engine/player/WallClock.h"

namespace Testing {

struct TestPlayerOptions {
    Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer;
    // Where the virtual wall clock starts.
    Engine::WallClock::TimePoint wallClockStart =
        Engine::WallClock::TimePoint(std::chrono::seconds(1704067200));  // 2024-01-01T00:00:00Z
    // Keeps the data root after the test (for looking at it by hand).
    bool keepDataRoot = false;
};

class TestPlayer {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    explicit TestPlayer(TestPlayerOptions options = {});
    ~TestPlayer();
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    // One frame of dt seconds.
    void Step(double dt = kDefaultStep);
    void Steps(int frames, double dt = kDefaultStep);
    // Steps until the predicate holds (checked before the first step and after each); false when it still
    // does not hold after maxFrames.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 600, double dt = kDefaultStep);

    // A new player on the same data root.
    void Restart();

    Engine::Player& Player() { return *m_Player; }
    Engine::LogCapture& Log() { return *m_Log; }
    const std::string& DataRoot() const { return m_Root; }
    // <data root>/<relative>
    std::string PathIn(const std::string& relative) const;
    // Seconds of virtual time since the fixture (or the last restart) began.
    double VirtualSeconds() const { return m_Seconds; }
    Engine::WallClock::TimePoint WallNow() const;

    bool HardExited() const { return m_HardExited; }
    int HardExitCode() const { return m_HardExitCode; }

    // Called on every start, Restart and teardown after the engine has been reset. Prefer
    // ENGINE_PROCESS_RESET_HOOK in the library itself, which needs no test code.
    static void AddRestartHook(std::function<void()> hook);

private:
    void Boot();
    void Teardown();

    TestPlayerOptions m_Options;
    std::string m_Root;
    std::unique_ptr<Engine::LogCapture> m_Log;
    std::unique_ptr<Engine::Player> m_Player;
    double m_Seconds = 0;
    bool m_HardExited = false;
    int m_HardExitCode = 0;
};

}  // namespace Testing
