#include "testing/TestPlayer.h"

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Time.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenes/SceneManager.h"

namespace Testing {
namespace {

std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::string MakeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "travok-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) throw Engine::IOException("Could not make a temporary data root.");
    return std::filesystem::path(buf.data()).generic_string();
}

// Back to a just-started process, as far as the engine's statics go.
void ResetStatics() {
    Engine::Player::ShutdownEngine();
    Engine::SceneManager::ResetLoads();
    Engine::Application::Reset();
    Engine::Screen::Reset();
    Engine::SystemInfo::Reset();
    Engine::Time::Reset();
    Engine::WallClock::Reset();
    Engine::Prefs::Reset();
    Engine::MainThread::Reset();
    Engine::Log::EngineLogger().SetLogEnabled(true);
    // Other libraries' statics (registered by the libraries themselves).
    Engine::ProcessResetHooks::RunAll();
}

}  // namespace

void TestPlayer::AddRestartHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

TestPlayer::TestPlayer(TestPlayerOptions options) : m_Options(options) {
    m_Root = MakeTempRoot();
    m_Log = std::make_unique<Engine::LogCapture>();
    Boot();
}

TestPlayer::~TestPlayer() {
    Teardown();
    m_Log.reset();
    if (!m_Options.keepDataRoot) {
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
}

void TestPlayer::Boot() {
    ResetStatics();
    for (const auto& hook : Hooks()) hook();
    m_Seconds = 0;
    m_HardExited = false;
    m_HardExitCode = 0;
    Engine::Application::SetPlatform(m_Options.platform);
    Engine::Application::SetDataRoot(m_Root);
    Engine::Time::SetRealtimeSource([this] { return m_Seconds; });
    Engine::WallClock::SetSource([this] { return WallNow(); });
    Engine::WallClock::SetLocalOffset(std::chrono::minutes(0));
    Engine::Application::SetProcessExit([this](int code) {
        m_HardExited = true;
        m_HardExitCode = code;
    });
    m_Player = std::make_unique<Engine::Player>();
}

void TestPlayer::Teardown() {
    m_Player.reset();
    try {
        ResetStatics();
        for (const auto& hook : Hooks()) hook();
    } catch (const std::exception& e) {
        // Teardown runs in the destructor too, where raising would end the test binary without a word.
        std::fprintf(stderr, "TestPlayer: a reset failed at teardown: %s\n", e.what());
    }
}

void TestPlayer::Step(double dt) {
    if (Engine::Application::HasQuit()) return;
    if (dt > 0) m_Seconds += dt;
    m_Player->Tick(dt);
}

void TestPlayer::Steps(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

bool TestPlayer::StepUntil(const std::function<bool()>& predicate, int maxFrames, double dt) {
    if (predicate()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        Step(dt);
        if (predicate()) return true;
        if (Engine::Application::HasQuit()) return predicate();
    }
    return false;
}

void TestPlayer::Restart() {
    Teardown();
    Boot();
}

std::string TestPlayer::PathIn(const std::string& relative) const {
    return (std::filesystem::path(m_Root) / relative).generic_string();
}

Engine::WallClock::TimePoint TestPlayer::WallNow() const {
    return m_Options.wallClockStart +
           std::chrono::duration_cast<Engine::WallClock::TimePoint::duration>(std::chrono::duration<double>(m_Seconds));
}

}  // namespace Testing
