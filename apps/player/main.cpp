// The headless player: runs frames from the real clock (or as fast as it can with --fast) until the
// application quits, at most 60 s of real time. It boots the demo from the content folder and shows the
// launcher's loading screen and dialogs on the terminal (TerminalView), answered by typed lines or --answers.
// With --cdn it also starts the content network of the run on 127.0.0.1 (DemoServer: three version-control
// addresses and three content mounts, each with a fault switch) and points the version-control addresses of
// the configuration at it. At the end it prints the trace timeline.
//
// Exit codes: 0 scene "Main" reached and the game quit in order; 1 a failure, a failed scenario expectation,
// the time limit, or a dialog without an answer left; 2 usage; 3 the launcher quit by design before "Main".
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

#include "apps/player/DemoServer.h"
#include "apps/player/FaultKeys.h"
#include "apps/player/Scenario.h"
#include "apps/player/ScenarioCheck.h"
#include "apps/player/TerminalView.h"
#include "apps/player/TraceTimeline.h"
#include "demo/DemoShell.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Player.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderDump.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/events/TerminalInput.h"
#include "engine/ui/graphics/CanvasPicture.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/steps/VyrCustomCheckAppVersion.h"
#include "platform/sdk/SDKManager.h"
#include "platform/tracing/EventTracingManager.h"
#include "testing/net/LoopbackServer.h"
#include "testing/sdk/FakeQnSdk.h"

namespace {

// Set by the signal handler and polled once per frame by the loop in main, which does the actual
// quitting. It is atomic because a signal can arrive at any point of the loop.
std::atomic<bool> g_Interrupted{false};

// Only stores the flag: logging or asking the engine to quit from here could interrupt code that
// holds a lock or is halfway through a change.
void OnSignal(int) { g_Interrupted.store(true); }

struct Options {
    std::string content;
    std::string dataRoot;
    std::string platform;
    std::string cdn;
    std::string server;
    // Tells main whether to use dataRoot or DefaultDataRoot(). Parse refuses an empty folder, so a
    // given root has text in it.
    bool dataRootGiven = false;
    bool fast = false;
    bool fakeSdk = false;
    // 0 means no limit. The option itself accepts 1 and up, so 0 can only mean that it was not
    // given.
    long maxFrames = 0;
    int fps = 60;
    std::string screenshot;
    // 0 when not given; the loop raises it to 1, so the picture is then taken after the first
    // frame.
    long screenshotFrame = 0;
    std::string renderMode = "record";
    int renderThreads = 0;  // 0: the device's default
    std::string dumpTargets;
    std::string dumpDir;
    std::vector<std::string> answers;
    // Kept apart from the list so that --answers on the command line replaces a scenario's own
    // answers, whatever it contains.
    bool answersGiven = false;
    std::string scenario;
    bool listScenarios = false;
    std::string language;
};

// Counted in real time from before the boot, with --fast as well, so a run in virtual time cannot
// go on for ever.
constexpr double kRealTimeLimitSeconds = 60.0;

// The caller picks the stream: main sends the text to stdout for --help with exit code 0, and to
// stderr for a bad command line with exit code 2.
void Usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: player --content <folder> [--data-root <folder>] [--platform <name>] [--fps <n>]\n"
        "              [--cdn <folder> | --server <url>] [--fast] [--max-frames <n>] [--fake-sdk]\n"
        "              [--screenshot <file.png> [--screenshot-frame <n>]]\n"
        "              [--answers <a,b,...>] [--scenario <name>] [--list-scenarios] [--language <name>]\n"
        "  --content     the read-only content folder (its StreamingAssets sub-folder included),\n"
        "                for the demo <build>/demo/content\n"
        "  --data-root   where persistent data, cache and preferences live\n"
        "                (default: $XDG_DATA_HOME/travok or ~/.local/share/travok)\n"
        "  --cdn         serve this folder on 127.0.0.1 as the run's content network (three version-control\n"
        "                addresses, mounts /cdnA/ /cdnB/ /cdnC/); keys 1-3, a-c switch their faults,\n"
        "                n the network, w Wi-Fi or carrier (while no dialog is open)\n"
        "  --answers     answers to the dialogs in order: ok, cancel, service or a button number;\n"
        "                an empty one is OK. Without a terminal a dialog with no answer left ends the run (1)\n"
        "  --scenario    run a named scenario and check what it must show (--list-scenarios)\n"
        "  --language    the device language (English, French, German, Japanese, ChineseSimplified, ...)\n"
        "  --server      use this http(s) address as the run's version-control document\n"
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

// Run also stands for --list-scenarios, which main handles before it looks at any folder. Bad
// means that a message has already been printed, so main adds only the usage text.
enum class ParseResult { Run, Help, Version, Bad };

// A whole decimal number in [lo, hi]; anything else (text, a sign, a fraction, overflow) is refused.
bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
    // At most 18 digits stay below the 64-bit limit of about 9.2e18, so strtol cannot overflow.
    // Leading zeros pass: "007" reads as 7.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Names the option at fault on stderr before answering Bad.
ParseResult Parse(int argc, char** argv, Options& o) {
    // Returns false so that value and number can print and fail in one statement; fail below wraps
    // it for the places that return a ParseResult.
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
        // Takes the next argument and moves the loop's own index past it, so the loop does not
        // read the value as an option again. When nothing follows, the index stays and the message
        // names the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return bad("option '" + a + "' needs a value");
            out = argv[++i];
            return true;
        };
        // Writes to out only when the text is a number in the range. A missing value has already
        // been reported by value, so that path returns without a second message.
        auto number = [&](long lo, long hi, long& out) {
            std::string text;
            if (!value(text)) return false;
            if (ParseNumber(text, lo, hi, out)) return true;
            return bad("option '" + a + "' needs a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", not '" + text + "'");
        };
        std::string v;
        long n = 0;
        // Ends the parse on the spot, so "--help --bogus" shows the help, while "--bogus --help"
        // has already failed at the first argument.
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--version") return ParseResult::Version;
        if (a == "--list-scenarios") {
            o.listScenarios = true;
        } else if (a == "--answers") {
            std::string list;
            if (!value(list)) return ParseResult::Bad;
            o.answersGiven = true;
            size_t start = 0;
            // Splits at each comma and keeps empty parts, since an empty answer means OK. "ok,,2"
            // gives "ok", "" and "2"; "ok," gives "ok" and ""; an empty list gives one empty
            // answer.
            for (;;) {
                const size_t comma = list.find(',', start);
                o.answers.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--scenario") {
            if (!value(o.scenario)) return ParseResult::Bad;
            // Checked here so that a wrong name is refused before anything starts, and so that
            // main's later Find cannot come back empty for a given name.
            if (!Player::Scenarios::Find(o.scenario))
                return fail("unknown scenario '" + o.scenario + "' (--list-scenarios)");
        } else if (a == "--language") {
            if (!value(o.language)) return ParseResult::Bad;
        } else if (a == "--content") {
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
            // Goes through n because number writes a long and the field is an int; the upper limit
            // makes the narrowing below exact.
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
    // Comes before the checks on required options, so the scenarios can be listed without a
    // content folder.
    if (o.listScenarios) return ParseResult::Run;
    if (o.content.empty()) return fail("option '--content' is required");
    // A scenario sets its faults and its document on the server that only --cdn starts. With the
    // rule on the next line, a scenario can therefore never run against --server.
    if (!o.scenario.empty() && o.cdn.empty()) return fail("option '--scenario' needs --cdn");
    if (!o.cdn.empty() && !o.server.empty()) return fail("give --cdn or --server, not both");
    return ParseResult::Run;
}

// The data root must be a folder the player can write, or preferences and downloads would fail one by one later.
bool CheckDataRoot(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Asked first so that a file in the way gets its own message. The forms that take an error
    // code do not throw, so an unreadable path ends up in the messages below.
    if (fs::exists(root, ec) && !fs::is_directory(root, ec)) {
        std::fprintf(stderr, "player: the data root '%s' is not a folder\n", root.c_str());
        return false;
    }
    // An existing folder is no error here: the call returns false but leaves the error code clear,
    // which is why the code is tested and not the result.
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "player: the data root '%s' cannot be made: %s\n", root.c_str(), ec.message().c_str());
        return false;
    }
    // Creating a real file is the test, as permission bits alone would not show a read-only mount.
    // The probe is removed again, so the root keeps no trace of it.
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

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/x the root is /x/travok;
// with neither variable it falls back to the system's temporary folder.
std::string DefaultDataRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/travok";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/travok";
    return (std::filesystem::temp_directory_path() / "travok").string();
}

// Compares with the engine's own names, so case matters and "android" is refused. On false, out is
// left as it was, and main has put LinuxPlayer there beforehand.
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

bool ParseLanguage(const std::string& name, Engine::SystemLanguage& out) {
    // Walks the enum by number from 0 to Indonesian inclusive, so it relies on Indonesian being
    // the last language; one added after it would not be found by name.
    for (int32_t i = 0; i <= static_cast<int32_t>(Engine::SystemLanguage::Indonesian); ++i) {
        const auto language = static_cast<Engine::SystemLanguage>(i);
        if (Engine::SystemLanguageName(language) == name) {
            out = language;
            return true;
        }
    }
    return false;
}

// The values of the content's appConfig the server's document is made from; empty when unreadable.
nlohmann::json ReadAppConfig(const std::string& content) {
    std::ifstream in(content + "/Resources/appConfig.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The third argument turns exceptions off: bad or empty text gives a discarded value, which is
    // not an object, so the caller gets an empty object and every JsonText lookup falls back. A
    // missing file reads as empty text and ends the same way.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

// Accepts a string or a whole number, so "12" and 12 both give "12". A fraction, true, null or a
// missing key gives the fallback, and so does a value that is not an object, because find then
// returns the end.
std::string JsonText(const nlohmann::json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return fallback;
}

// The content network's resource version, written by the content build beside the list values.
std::string ContentNetworkVersion(const std::string& cdn, const std::string& fallback) {
    // Needs no check that the file opened: without it the parse gives a discarded value and
    // JsonText returns the fallback, which main sets to the package's own version.
    std::ifstream in(cdn + "/version.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return JsonText(nlohmann::json::parse(text.str(), nullptr, false), "InternalResourceVersion", fallback);
}

// The platform folder of the launcher's content paths.
std::string PlatformFolder() { return Travok::Gameplay::Modules::Update::VyrCustomCheckAppVersion::GetPlatformPath(); }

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
    if (opt.listScenarios) {
        for (const Player::Scenario& s : Player::Scenarios::All())
            std::printf("%-18s exit %d  %s\n", s.name.c_str(), s.exitCode, s.summary.c_str());
        return 0;
    }
    std::error_code ec;
    // With the error code this is false, not an exception, for a missing path as well as for a
    // plain file. Folders and names are checked up to here, before any engine state is set.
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
    Engine::SystemLanguage language = Engine::SystemLanguage::English;
    if (!opt.language.empty() && !ParseLanguage(opt.language, language)) {
        std::fprintf(stderr, "player: unknown language '%s'\n", opt.language.c_str());
        return 2;
    }
    // Parse has refused unknown names, so null from here on means just that no scenario was asked
    // for.
    const Player::Scenario* scenario = opt.scenario.empty() ? nullptr : Player::Scenarios::Find(opt.scenario);

    Engine::Log::SetConsoleOutput(true);
    Engine::Application::SetPlatform(platform);
    if (!opt.language.empty()) Engine::Application::SetSystemLanguage(language);
    // Put in place ahead of InstallLauncherSdk further down, so the fake is there by the time the
    // launcher's SDK is installed.
    if (opt.fakeSdk) Testing::FakeQnSdk::Install();
    // Absolute, as file addresses are made from it.
    const std::string dataRoot = opt.dataRootGiven ? opt.dataRoot : DefaultDataRoot();
    // Covers the default root too, which may not exist yet on a first run.
    if (!CheckDataRoot(dataRoot)) return 2;
    Engine::Application::SetDataRoot(std::filesystem::absolute(dataRoot).lexically_normal().generic_string());
    // Made absolute and tidied, so later changes of the working folder do not matter. Started in
    // /work, "build/./demo/content" becomes "/work/build/demo/content".
    const std::string content = std::filesystem::absolute(opt.content).lexically_normal().generic_string();
    Engine::Application::SetDataPath(content);
    Engine::Application::SetStreamingAssetsPath(content + "/StreamingAssets");
    Engine::Application::SetTargetFrameRate(opt.fps);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    // The engine's clock under --fast. The source below holds a reference to it, so it is declared
    // outside the run's block and the loop moves it on by one step per frame.
    double virtualSeconds = 0;
    if (opt.fast)
        Engine::Time::SetRealtimeSource([&] { return virtualSeconds; });
    else
        Engine::Time::SetRealtimeSource(
            [started] { return std::chrono::duration<double>(Clock::now() - started).count(); });
    // Real time whatever the mode: the time limit, the timeline and the terminal view use this
    // one, while engine time under --fast follows virtualSeconds.
    auto realSeconds = [started] { return std::chrono::duration<double>(Clock::now() - started).count(); };

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // These three outlive the block below: it fills them, and the scenario check and the last line
    // read them after the engine has shut down.
    int exitCode = 0;
    long frames = 0;
    Player::ScenarioRun scenarioRun;
    {
        // The run's trace timeline: frames and milliseconds from the first frame.
        double firstFrameAt = -1;
        // Both callbacks hold references to locals, so the launcher must let go of the timeline
        // before this block ends; the last statement of the block sees to that. Until the first
        // frame firstFrameAt is negative and entries made during the boot get 0 milliseconds.
        auto timeline = Player::TraceTimeline::Install(
            [&frames] { return static_cast<int64_t>(frames); },
            [&] { return firstFrameAt < 0 ? 0 : static_cast<int64_t>((realSeconds() - firstFrameAt) * 1000.0); });

        // Stays null without --cdn. Declared before the player and the view, so it is destroyed
        // after them and still answers while they close.
        std::unique_ptr<Player::DemoServer> server;
        Demo::DemoEnvironment environment;
        if (!opt.cdn.empty()) {
            const nlohmann::json config = ReadAppConfig(content);
            Player::DemoServer::Document document;
            document.clientVersion = JsonText(config, "appVersion", "1.0.0");
            // The version in the content package is also the fallback for the network's. Without a
            // version.json beside the served files, the document therefore names the version the
            // package already has.
            const std::string packageVersion = JsonText(config, "resourceVersion", "0");
            document.resLatestVersion = ContentNetworkVersion(opt.cdn, packageVersion);
            if (scenario) {
                // Puts the document back to the package's version, so the scenario runs as if the
                // network had nothing newer.
                if (!scenario->documentAtNewVersion) document.resLatestVersion = packageVersion;
                if (scenario->forceAppUpdate) document.clientVersion = "99.0.0";
                document.carrierLimitDownloadSize = scenario->carrierLimit;
                document.showTipWhenWifiToCarrier = scenario->askOnCarrier;
            }
            // The document is passed in here, so the scenario's changes to it have to come before
            // this line.
            server = std::make_unique<Player::DemoServer>(opt.cdn, JsonText(config, "channel", "Dev"), PlatformFolder(),
                                                          document);
            // No slash is added after the mount but one is put between channel and platform
            // folder. With no channel in the config the part after the mount is "Dev/" and the
            // folder.
            environment.contentServerUrl = server->BaseUrl() + Player::DemoServer::kMounts[0] +
                                           JsonText(config, "channel", "Dev") + "/" + PlatformFolder();
            const auto urls = server->VersionControlUrls();
            // These setters can throw when the content's appConfig cannot be used. That ends the
            // run as a usage error (2), before the player is made.
            try {
                Travok::Managers::ResourceManagement::AppConfig::SetVersionControlUrlsForDemo(urls[0], urls[1],
                                                                                              urls[2]);
                Travok::Managers::ResourceManagement::AppConfig::SetServerApiPathForDemo(server->ReportBaseUrl());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "player: the content's appConfig cannot be read: %s\n", e.what());
                return 2;
            }
            // Faults are switched on before the boot, so even the launcher's first request meets
            // them. A negative flakyMount means that no mount is flaky.
            if (scenario) {
                for (int i : scenario->versionControlFaults)
                    server->SetVersionControlFault(i, true);
                for (int i : scenario->mountFaults)
                    server->SetMountFault(i, true);
                if (scenario->flakyMount >= 0)
                    server->SetMountFlaky(scenario->flakyMount, scenario->flakyTimes, scenario->flakyPath);
            }
        } else if (!opt.server.empty()) {
            // An outside server answers the version-control document; its content addresses come from it.
            environment.contentServerUrl = opt.server;
            try {
                Travok::Managers::ResourceManagement::AppConfig::SetVersionControlUrlsForDemo(opt.server, "", "");
            } catch (const std::exception& e) {
                std::fprintf(stderr, "player: the content's appConfig cannot be read: %s\n", e.what());
                return 2;
            }
        }
        if (scenario) {
            Engine::Application::SetInternetReachability(scenario->network);
            // At 0 or below, both the preferences and the persistent folder stay as they are.
            // Otherwise the files and the saved setting are in place before the boot, as if an
            // earlier run had left them.
            if (scenario->targetReadWriteType > 0) {
                Player::ScenarioCheck::PlaceMoveFiles(Engine::Application::PersistentDataPath());
                Engine::Prefs::SetInt("TargetReadWriteType", scenario->targetReadWriteType);
                Engine::Prefs::Save();
            }
        }

        // The client reports take the report address when first made, so after the demo's addresses; the timeline
        // still sees every call.
        Travok::Manager::InstallTracing(timeline);
        Travok::Gameplay::Managers::SDKManager::InstallLauncherSdk();

        Engine::Player player;
        Engine::RenderDevice::SetMode(opt.renderMode == "execute" ? Engine::RenderMode::Execute
                                                                  : Engine::RenderMode::Record);
        if (opt.renderThreads > 0) Engine::RenderDevice::SetThreadCount(opt.renderThreads);
        // Both options are needed: targets without a folder, or a folder without targets, set up
        // no dumps.
        if (!opt.dumpTargets.empty() && !opt.dumpDir.empty())
            Engine::RenderDump::Configure(Engine::RenderDump::SplitList(opt.dumpTargets), opt.dumpDir);
        std::printf("player: content '%s', data root '%s', platform %s\n", content.c_str(),
                    Engine::Application::DataRoot().c_str(), Engine::RuntimePlatformName(platform).c_str());
        if (server)
            std::printf(
                "player: content network %s serving '%s' (version control %s/vc1..3, mounts /cdnA/ /cdnB/ /cdnC/)\n",
                server->BaseUrl().c_str(), std::filesystem::absolute(opt.cdn).lexically_normal().c_str(),
                server->BaseUrl().c_str());
        else if (!opt.server.empty())
            std::printf("player: content server %s\n", environment.contentServerUrl.c_str());
        if (scenario) std::printf("player: scenario %s: %s\n", scenario->name.c_str(), scenario->summary.c_str());
        // Into a pipe or a file stdout is buffered, so without this the header could appear after
        // messages written to stderr.
        std::fflush(stdout);

        // Scene "Main" reached: from then on an orderly quit is a success.
        bool mainReached = false;
        auto onSceneLoaded = [&mainReached](Engine::Scene scene, Engine::LoadSceneMode) {
            if (scene.Name() == "Main") mainReached = true;
        };
        // Kept in a named variable because the same delegate is handed to Remove on both ways out.
        // It refers to mainReached, so it must not stay registered after this block.
        Engine::Delegate<void(Engine::Scene, Engine::LoadSceneMode)> sceneLoaded(onSceneLoaded);
        Engine::SceneManager::SceneLoaded().Add(sceneLoaded);

        // Input and output are judged apart. With stdout piped to a file and the keyboard still
        // attached, typed lines work while redrawing is off.
        const bool interactive = ::isatty(STDIN_FILENO);
        Player::TerminalView::Options viewOptions;
        viewOptions.redraw = ::isatty(STDOUT_FILENO);
        viewOptions.interactive = interactive;
        viewOptions.answers = opt.answers;
        // An explicit --answers wins over the scenario's list, even if it holds a single empty
        // answer.
        if (scenario && !opt.answersGiven) viewOptions.answers = scenario->answers;
        viewOptions.clock = realSeconds;
        Player::TerminalView view(viewOptions);

        // Boot can fail partway, so Shutdown is called here as well, and the scene handler is
        // removed before mainReached goes away.
        if (!Demo::DemoShell::Boot(environment)) {
            Demo::DemoShell::Shutdown();
            Engine::SceneManager::SceneLoaded().Remove(sceneLoaded);
            std::fprintf(stderr, "player: '%s' is not a built demo content folder\n", content.c_str());
            return 2;
        }

        // A typed line answers an open dialog; otherwise a fault key, or an input command (tap, drag, wheel, type,
        // snapshot). Read only from a terminal, so runs under a test or a pipe never wait on standard input.
        auto faultKey = [&server](const std::string& line) {
            std::string said;
            if (!Player::FaultKeys::Apply(line, server.get(), said)) return false;
            std::printf("player: %s\n", said.c_str());
            std::fflush(stdout);
            return true;
        };
        std::unique_ptr<Engine::TerminalReader> terminal;
        if (interactive) {
            const std::string dataFolder = Engine::Application::DataRoot();
            // Static, so the line handler below can use it without capturing it; it captures
            // nothing itself.
            static const Engine::TerminalInput::SnapshotWriter WriteSnapshot = [](const std::string& path) {
                Engine::CanvasPicture::WriteScreen(path);
            };
            terminal = std::make_unique<Engine::TerminalReader>(
                std::cin, [dataFolder, &view, faultKey](const std::string& line) {
                    // The order matters, as a line can mean two things: "1" is a button number
                    // while a dialog is open and otherwise the key for a fault. The dialog is
                    // asked first, and a line taken by either goes no further.
                    if (view.OnLine(line) || faultKey(line)) return;
                    std::string message;
                    if (!Engine::TerminalInput::Execute(line, dataFolder, WriteSnapshot, message))
                        std::printf("%s\n", message.c_str());
                    std::fflush(stdout);
                });
        }

        // The length of a frame in seconds, for example 0.02 at 50 fps. Parse keeps the rate at 1
        // or more, so the division has no zero to meet.
        const double step = 1.0 / Engine::Application::TargetFrameRate();
        Clock::time_point last = Clock::now();
        bool interruptSeen = false;
        bool timedOut = false;
        bool noAnswer = false;
        bool stoppedByMaxFrames = false;
        // Quit is a request, so each stop below sets its flag, asks once and lets frames go on
        // until the player reports that it has quit. The flags decide the exit code afterwards.
        while (!player.HasQuit()) {
            // interruptSeen keeps one signal from asking again on every frame. 130 is the shell's
            // usual code for SIGINT (128 + 2); SIGTERM asks with the same code.
            if (g_Interrupted.load() && !interruptSeen) {
                interruptSeen = true;
                Engine::Log::Info("player: interrupted, asking to quit");
                Engine::Application::Quit(130);
            }
            // Equality makes this ask once. With --max-frames 100 the count is 100 after the
            // hundredth Tick, the next pass asks to quit and still ticks, so the final count is at
            // least 101.
            if (opt.maxFrames > 0 && frames == opt.maxFrames) {
                stoppedByMaxFrames = true;
                Engine::Application::Quit(0);
            }
            if (!timedOut && realSeconds() > kRealTimeLimitSeconds) {
                timedOut = true;
                std::printf("player: stopped after %.0f s of real time\n", kRealTimeLimitSeconds);
                Engine::Application::Quit(1);
            }
            // Without this, a dialog that nobody can answer would hold the run until the time
            // limit.
            if (!noAnswer && view.NoAnswerLeft()) {
                noAnswer = true;
                Engine::Application::Quit(1);
            }
            double dt = step;
            if (!opt.fast) {
                // Waits for one step after the previous frame began. If that moment has passed,
                // the sleep returns at once and dt is the time really taken: at 50 fps, a frame of
                // 35 ms gives a dt of about 0.035. As last becomes now, late frames are not made
                // up by a burst of short ones.
                const Clock::time_point next =
                    last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
                std::this_thread::sleep_until(next);
                const Clock::time_point now = Clock::now();
                dt = std::chrono::duration<double>(now - last).count();
                last = now;
            } else {
                // Moved on before Tick, so the first frame already sees a time of one step and the
                // clock agrees with the dt it is given.
                virtualSeconds += dt;
            }
            // Taken right before the first Tick, so the timeline's milliseconds leave out the
            // boot, unlike the time limit.
            if (firstFrameAt < 0) firstFrameAt = realSeconds();
            player.Tick(dt);
            // Raised after Tick, so the count is of finished frames and an entry traced inside the
            // first Tick carries frame 0.
            ++frames;
            view.Tick();
            // Equality writes the picture once, after the view has ticked. A run that ends before
            // frame n writes none, and a failed write is logged without changing the exit code.
            if (!opt.screenshot.empty() && frames == std::max(1L, opt.screenshotFrame)) {
                try {
                    Engine::CanvasPicture::WriteScreen(opt.screenshot);
                    Engine::Log::Info("player: screen written to " + opt.screenshot);
                } catch (const std::exception& e) {
                    Engine::Log::Error(std::string("player: the screen cannot be written: ") + e.what());
                }
            }
            // A refused interrupt is asked again at the next signal.
            if (interruptSeen && !Engine::Application::IsQuitRequested() && !player.HasQuit() &&
                g_Interrupted.exchange(false))
                interruptSeen = false;
        }
        // The reader's handler refers to the view and the server, so it goes first, before the
        // view is finished.
        terminal.reset();
        view.Finish();
        const int applicationCode = Engine::Application::ExitCode();
        // The first match wins. The time limit or a missing answer gives 1 whatever the
        // application says. An accepted interrupt or the frame limit passes the application's code
        // on, so a run cut short before "Main" does not become 3. Otherwise a code of 5 gives 1,
        // and a code of 0 gives 0 after "Main" and 3 before it.
        if (timedOut || noAnswer)
            exitCode = 1;
        else if (interruptSeen || stoppedByMaxFrames)
            exitCode = applicationCode;
        else if (mainReached)
            exitCode = applicationCode == 0 ? 0 : 1;
        else
            exitCode = applicationCode == 0 ? 3 : 1;
        // Printed before the shutdown, so events traced while the engine closes are not in the
        // table, nor in the ids collected below.
        timeline->Print(stdout);
        if (server) {
            std::printf("player: the content network answered %zu requests\n", server->RequestPaths().size());
            for (const std::string& path : server->RequestPaths())
                std::printf("  %s\n", path.c_str());
        }
        // Gathered while the engine is still up, since the dialogs, folders and language are asked
        // from live objects. The exit code is stored before the check can change it.
        scenarioRun.exitCode = exitCode;
        scenarioRun.mainReached = mainReached;
        scenarioRun.tracedIds = timeline->TracedIds();
        scenarioRun.dialogs = view.Dialogs();
        scenarioRun.readWriteFolder = Engine::Application::PersistentDataPath();
        scenarioRun.moveTarget = Engine::Application::TemporaryCachePath();
        scenarioRun.language = Travok::Gameplay::Modules::Update::VyrHotUpdateLangConfig::CurrentLang();
        if (scenario && scenario->name == "language") {
            // Stays "en" when no entry of the launcher's table names the device language. The loop
            // has no break, so with two matching entries the later one would count.
            scenarioRun.expectedLanguage = "en";
            for (const auto& [key, unit] : Travok::Gameplay::Modules::Update::VyrHotUpdateLangConfig::Languages())
                if (unit.language_engine_id == Engine::SystemLanguageName(language))
                    scenarioRun.expectedLanguage = unit.lang;
        }
        Engine::SceneManager::SceneLoaded().Remove(sceneLoaded);
        Demo::DemoShell::Shutdown();
        // The launcher holds the scenes bundle for the life of the process; given back while the engine's bundle
        // registry still exists (static destruction would come after it).
        Travok::Launcher::ResourceUpdateHelper::Reset();
        // The timeline's callbacks refer to locals of this block, so a trace sent through it after
        // the brace would read variables that are gone.
        Travok::Manager::LauncherTracing::Set(nullptr);
    }
    // Checked once the engine has shut down: the read-write list is written on the way out.
    if (scenario) {
        const std::vector<std::string> failures = Player::ScenarioCheck::Check(*scenario, scenarioRun);
        for (const std::string& f : failures)
            std::printf("player: scenario %s: %s\n", scenario->name.c_str(), f.c_str());
        std::printf("player: scenario %s %s\n", scenario->name.c_str(), failures.empty() ? "passed" : "FAILED");
        // A failed expectation turns any code into 1, while a passed scenario keeps its own: one
        // that is meant to end before "Main" passes and still returns 3.
        if (!failures.empty()) exitCode = 1;
    }
    std::printf("player: stopped after %ld frames, exit code %d\n", frames, exitCode);
    return exitCode;
}
