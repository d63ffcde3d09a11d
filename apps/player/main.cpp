// The headless player: runs frames from the real clock (or as fast as it can with --fast) until the
// application quits. Until the launcher is in place it boots the demo's entry scene from the content folder.
// With --cdn it also serves a folder on 127.0.0.1 (a port the system picks) as the content delivery network
// of the run, and hands its address to the demo.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <memory>
#include <thread>

#include <unistd.h>

#include "demo/DemoShell.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Player.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderDump.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/CanvasPicture.h"
#include "engine/ui/TerminalInput.h"
#include "testing/net/LoopbackServer.h"
#include "testing/sdk/FakeQnSdk.h"

namespace {

std::atomic<bool> g_Interrupted{false};

void OnSignal(int) { g_Interrupted.store(true); }

struct Options {
    std::string content;
    std::string dataRoot;
    std::string platform;
    std::string cdn;
    std::string server;
    bool dataRootGiven = false;
    bool fast = false;
    bool fakeSdk = false;
    long maxFrames = 0;
    int fps = 60;
    std::string screenshot;
    long screenshotFrame = 0;
    std::string renderMode = "record";
    int renderThreads = 0;  // 0: the device's default
    std::string dumpTargets;
    std::string dumpDir;
};

void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: player --content <folder> [--data-root <folder>] [--platform <name>] [--fps <n>]\n"
                 "              [--cdn <folder> | --server <url>] [--fast] [--max-frames <n>] [--fake-sdk]\n"
                 "              [--screenshot <file.png> [--screenshot-frame <n>]]\n"
                 "  --content     the read-only content folder (its StreamingAssets sub-folder included),\n"
                 "                for the demo <build>/demo/content\n"
                 "  --data-root   where persistent data, cache and preferences live\n"
                 "                (default: $XDG_DATA_HOME/travok or ~/.local/share/travok)\n"
                 "  --cdn         serve this folder on 127.0.0.1 as the run's content server\n"
                 "  --server      use this http(s) address as the run's content server\n"
                 "  --platform    LinuxPlayer (default), Android, WindowsPlayer, IPhonePlayer, ...\n"
                 "  --fps         target frame rate, 1 to 1000 (default 60)\n"
                 "  --fast        virtual time: frames of 1/fps s without waiting\n"
                 "  --max-frames  stop (as a quit request) after this many frames\n"
                 "  --fake-sdk    answer the platform SDK's Java side with the fake device profile (with Android)\n"
                 "  --screenshot  write the picture of the screen's canvases as PNG after frame n (default 1)\n"
                 "  --render      record (default: state and trace only) or execute (compute pixels)\n"
                 "  --render-threads <n>   threads of the execute mode\n"
                 "  --dump-targets <A,B> --dump-dir <folder>   write these render targets after every pass\n"
                 "  --help, -h    this text;  --version   the player's version\n");
}

enum class ParseResult { Run, Help, Version, Bad };

// A whole decimal number in [lo, hi]; anything else (text, a sign, a fraction, overflow) is refused.
bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Names the option at fault on stderr before answering Bad.
ParseResult Parse(int argc, char** argv, Options& o) {
    auto bad = [](const std::string& message) {
        std::fprintf(stderr, "player: %s\n", message.c_str());
        return false;
    };
    auto fail = [&](const std::string& message) {
        bad(message);
        return ParseResult::Bad;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return bad("option '" + a + "' needs a value");
            out = argv[++i];
            return true;
        };
        auto number = [&](long lo, long hi, long& out) {
            std::string text;
            if (!value(text)) return false;
            if (ParseNumber(text, lo, hi, out)) return true;
            return bad("option '" + a + "' needs a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", not '" + text + "'");
        };
        std::string v;
        long n = 0;
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--version") return ParseResult::Version;
        if (a == "--content") {
            if (!value(o.content)) return ParseResult::Bad;
        } else if (a == "--data-root") {
            if (!value(o.dataRoot)) return ParseResult::Bad;
            o.dataRootGiven = true;
            if (o.dataRoot.empty()) return fail("option '--data-root' needs a folder, not an empty text");
        } else if (a == "--cdn") {
            if (!value(o.cdn)) return ParseResult::Bad;
        } else if (a == "--server") {
            if (!value(o.server)) return ParseResult::Bad;
            if (!o.server.starts_with("http://") && !o.server.starts_with("https://"))
                return fail("option '--server' needs an http:// or https:// address, not '" + o.server + "'");
        } else if (a == "--platform") {
            if (!value(o.platform)) return ParseResult::Bad;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--fake-sdk") {
            o.fakeSdk = true;
        } else if (a == "--max-frames") {
            if (!number(1, 1000000000L, o.maxFrames)) return ParseResult::Bad;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return ParseResult::Bad;
        } else if (a == "--screenshot-frame") {
            if (!number(1, 1000000000L, o.screenshotFrame)) return ParseResult::Bad;
        } else if (a == "--render") {
            if (!value(o.renderMode)) return ParseResult::Bad;
            if (o.renderMode != "record" && o.renderMode != "execute")
                return fail("option '--render' takes record or execute, not '" + o.renderMode + "'");
        } else if (a == "--render-threads") {
            if (!number(1, 256, n)) return ParseResult::Bad;
            o.renderThreads = static_cast<int>(n);
        } else if (a == "--dump-targets") {
            if (!value(o.dumpTargets)) return ParseResult::Bad;
        } else if (a == "--dump-dir") {
            if (!value(o.dumpDir)) return ParseResult::Bad;
        } else if (a == "--fps") {
            if (!number(1, 1000, n)) return ParseResult::Bad;
            o.fps = static_cast<int>(n);
        } else {
            return fail((a.starts_with("-") ? "unknown option '" : "unexpected argument '") + a + "'");
        }
    }
    if (o.content.empty()) return fail("option '--content' is required");
    if (!o.cdn.empty() && !o.server.empty()) return fail("give --cdn or --server, not both");
    return ParseResult::Run;
}

// The data root must be a folder the player can write, or preferences and downloads would fail one by one later.
bool CheckDataRoot(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(root, ec) && !fs::is_directory(root, ec)) {
        std::fprintf(stderr, "player: the data root '%s' is not a folder\n", root.c_str());
        return false;
    }
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "player: the data root '%s' cannot be made: %s\n", root.c_str(), ec.message().c_str());
        return false;
    }
    const std::string probe = root + "/.player-write-check";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "player: the data root '%s' is not writable\n", root.c_str());
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

std::string DefaultDataRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/travok";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/travok";
    return (std::filesystem::temp_directory_path() / "travok").string();
}

bool ParsePlatform(const std::string& name, Engine::RuntimePlatform& out) {
    using P = Engine::RuntimePlatform;
    for (P p : {P::OSXEditor, P::OSXPlayer, P::WindowsPlayer, P::WindowsEditor, P::IPhonePlayer, P::Android,
                P::LinuxPlayer, P::LinuxEditor, P::WebGLPlayer})
        if (Engine::RuntimePlatformName(p) == name) {
            out = p;
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    switch (Parse(argc, argv, opt)) {
        case ParseResult::Help:
            Usage(stdout);
            return 0;
        case ParseResult::Version:
            std::printf("player %s\n", TRAVOK_VERSION);
            return 0;
        case ParseResult::Bad:
            Usage(stderr);
            return 2;
        case ParseResult::Run:
            break;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(opt.content, ec)) {
        std::fprintf(stderr, "player: the content folder '%s' does not exist\n", opt.content.c_str());
        return 2;
    }
    if (!opt.cdn.empty() && !std::filesystem::is_directory(opt.cdn, ec)) {
        std::fprintf(stderr, "player: the content server folder '%s' does not exist\n", opt.cdn.c_str());
        return 2;
    }
    Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer;
    if (!opt.platform.empty() && !ParsePlatform(opt.platform, platform)) {
        std::fprintf(stderr, "player: unknown platform '%s'\n", opt.platform.c_str());
        return 2;
    }

    Engine::Log::SetConsoleOutput(true);
    Engine::Application::SetPlatform(platform);
    if (opt.fakeSdk) Testing::FakeQnSdk::Install();
    // Absolute, as file addresses are made from it.
    const std::string dataRoot = opt.dataRootGiven ? opt.dataRoot : DefaultDataRoot();
    if (!CheckDataRoot(dataRoot)) return 2;
    Engine::Application::SetDataRoot(std::filesystem::absolute(dataRoot).lexically_normal().generic_string());
    const std::string content = std::filesystem::absolute(opt.content).lexically_normal().generic_string();
    Engine::Application::SetDataPath(content);
    Engine::Application::SetStreamingAssetsPath(content + "/StreamingAssets");
    Engine::Application::SetTargetFrameRate(opt.fps);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    double virtualSeconds = 0;
    if (opt.fast)
        Engine::Time::SetRealtimeSource([&] { return virtualSeconds; });
    else
        Engine::Time::SetRealtimeSource([started] { return std::chrono::duration<double>(Clock::now() - started).count(); });

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    int exitCode = 0;
    long frames = 0;
    {
        std::unique_ptr<Testing::LoopbackServer> server;
        Demo::DemoEnvironment environment;
        if (!opt.cdn.empty()) {
            server = std::make_unique<Testing::LoopbackServer>();
            server->ServeFolder(opt.cdn);
            environment.contentServerUrl = server->BaseUrl();
        } else if (!opt.server.empty()) {
            environment.contentServerUrl = opt.server;
        }
        Engine::Player player;
        Engine::RenderDevice::SetMode(opt.renderMode == "execute" ? Engine::RenderMode::Execute : Engine::RenderMode::Record);
        if (opt.renderThreads > 0) Engine::RenderDevice::SetThreadCount(opt.renderThreads);
        if (!opt.dumpTargets.empty() && !opt.dumpDir.empty())
            Engine::RenderDump::Configure(Engine::RenderDump::SplitList(opt.dumpTargets), opt.dumpDir);
        std::printf("player: content '%s', data root '%s', platform %s\n", content.c_str(),
                    Engine::Application::DataRoot().c_str(), Engine::RuntimePlatformName(platform).c_str());
        if (server)
            std::printf("player: content server %s serving '%s'\n", environment.contentServerUrl.c_str(),
                        std::filesystem::absolute(opt.cdn).lexically_normal().c_str());
        else if (!opt.server.empty())
            std::printf("player: content server %s\n", environment.contentServerUrl.c_str());
        std::fflush(stdout);
        if (!Demo::DemoShell::Boot(environment)) {
            Demo::DemoShell::Shutdown();
            std::fprintf(stderr, "player: '%s' is not a built demo content folder\n", content.c_str());
            return 2;
        }

        // Typed commands (tap, drag, wheel, type, snapshot) are the player's only input; read only from a terminal,
        // so runs under a test or a pipe never wait on standard input.
        std::unique_ptr<Engine::TerminalReader> terminal;
        if (::isatty(STDIN_FILENO)) {
            const std::string dataFolder = Engine::Application::DataRoot();
            static const Engine::TerminalInput::SnapshotWriter WriteSnapshot = [](const std::string& path) {
                Engine::CanvasPicture::WriteScreen(path);
            };
            terminal = std::make_unique<Engine::TerminalReader>(std::cin, [dataFolder](const std::string& line) {
                std::string message;
                if (!Engine::TerminalInput::Execute(line, dataFolder, WriteSnapshot, message))
                    std::printf("%s\n", message.c_str());
                std::fflush(stdout);
            });
        }

        const double step = 1.0 / Engine::Application::TargetFrameRate();
        Clock::time_point last = Clock::now();
        bool interruptSeen = false;
        while (!player.HasQuit()) {
            if (g_Interrupted.load() && !interruptSeen) {
                interruptSeen = true;
                Engine::Log::Info("player: interrupted, asking to quit");
                Engine::Application::Quit(130);
            }
            if (opt.maxFrames > 0 && frames == opt.maxFrames) Engine::Application::Quit(0);
            double dt = step;
            if (!opt.fast) {
                const Clock::time_point next = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
                std::this_thread::sleep_until(next);
                const Clock::time_point now = Clock::now();
                dt = std::chrono::duration<double>(now - last).count();
                last = now;
            } else {
                virtualSeconds += dt;
            }
            player.Tick(dt);
            ++frames;
            if (!opt.screenshot.empty() && frames == std::max(1L, opt.screenshotFrame)) {
                try {
                    Engine::CanvasPicture::WriteScreen(opt.screenshot);
                    Engine::Log::Info("player: screen written to " + opt.screenshot);
                } catch (const std::exception& e) {
                    Engine::Log::Error(std::string("player: the screen cannot be written: ") + e.what());
                }
            }
            // A refused interrupt is asked again at the next signal.
            if (interruptSeen && !Engine::Application::IsQuitRequested() && !player.HasQuit() && g_Interrupted.exchange(false))
                interruptSeen = false;
        }
        exitCode = Engine::Application::ExitCode();
        Demo::DemoShell::Shutdown();
    }
    std::printf("player: stopped after %ld frames, exit code %d\n", frames, exitCode);
    return exitCode;
}
