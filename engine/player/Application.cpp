/*
 * Holds the player's process-wide facts in one shared record, which the static methods read and
 * write directly without locking. Quitting takes two steps: a request only sets a flag, and a
 * later call to the end-of-frame step asks the handlers, notifies components, raises the event,
 * saves preferences and marks the application as quit. A hard exit bypasses that sequence and ends
 * the process, or calls a replacement function that may return. The folder setters normalize paths
 * and, for writable folders, create them at once.
 */
#include "engine/player/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace Engine {
namespace {

// One instance holds everything, so assigning a fresh one restores each default below. The folder
// strings start empty until a setter fills them.
struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool playing = false;
    std::string root, data, streaming, persistent, cache;
    std::string version = "1.0.0";
    QuitRequestEvent wantsToQuit;
    Event<> quitting;
    Event<> hardExiting;
    Event<> lowMemory;
    // Empty means that a hard exit really ends the process.
    std::function<void(int)> processExit;
    bool quitRequested = false;
    // Set when a quit is accepted, before the components are told; the trailing underscore keeps
    // it apart from the event above.
    bool quitting_ = false;
    bool hasQuit = false;
    bool hardExit = false;
    // Written when a quit is requested, not when it is accepted.
    int exitCode = 0;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool runInBackground = false;
    int targetFrameRate = 60;
    SystemLanguage language = SystemLanguage::English;
    std::function<void(const std::string&)> openUrl;
};

// The record is allocated on first use and never deleted, so code that runs during static
// destruction can still use it.
AppState& A() {
    static AppState* a = new AppState();
    return *a;
}

// Joins with forward slashes on every platform. As with any filesystem path, an absolute second
// part would replace the first.
std::string Join(const std::string& a, const char* b) { return (std::filesystem::path(a) / b).generic_string(); }

// Creates missing parents too, and an existing folder is no error. A failure is logged instead of
// thrown, so the callers keep the path they recorded even if the folder is not there.
void MakeFolder(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Could not create the folder '" + path + "': " + ec.message());
}

}  // namespace

std::string RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    }
    // Reached only by a value cast from a number without a member: 3 gives "3".
    return std::to_string(static_cast<int32_t>(platform));
}

std::string NetworkReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // A number outside the enum, such as 7, comes back as "7".
    return std::to_string(static_cast<int32_t>(reachability));
}

std::string SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown: return "Unknown";
        case SystemLanguage::English: return "English";
        case SystemLanguage::French: return "French";
        case SystemLanguage::German: return "German";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::Portuguese: return "Portuguese";
        case SystemLanguage::Russian: return "Russian";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Arabic: return "Arabic";
        case SystemLanguage::Dutch: return "Dutch";
        case SystemLanguage::Polish: return "Polish";
        case SystemLanguage::Turkish: return "Turkish";
        case SystemLanguage::Thai: return "Thai";
        case SystemLanguage::Vietnamese: return "Vietnamese";
        case SystemLanguage::Indonesian: return "Indonesian";
    }
    return std::to_string(static_cast<int32_t>(language));
}

// ---- QuitRequestEvent ----

void QuitRequestEvent::Add(const Handler& handler) {
    // Empty handlers are dropped here, so Ask can call each stored one without testing it.
    if (!handler.IsEmpty()) m_Handlers.push_back(handler);
}

bool QuitRequestEvent::Remove(const Handler& handler) {
    // Searches from the newest entry, so a handler added twice loses its latest registration and
    // keeps the earlier place in the order. Testing before decrementing lets the unsigned index
    // stop at zero.
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i] == handler) {
            m_Handlers.erase(m_Handlers.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

bool QuitRequestEvent::Ask() const {
    // Works on a copy because a handler may add or remove handlers while it runs, which would
    // invalidate the loop over the member. One removed during the round is therefore still asked,
    // and one added waits for the next round.
    const std::vector<Handler> handlers = m_Handlers;
    for (const Handler& h : handlers) {
        try {
            if (!h()) return false;
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    // Also the answer when there are no handlers, so an unguarded quit is accepted.
    return true;
}

// ---- Application ----

RuntimePlatform Application::Platform() noexcept { return A().platform; }
void Application::SetPlatform(RuntimePlatform platform) noexcept { A().platform = platform; }
// Derived from the platform value on each call, so setting the platform is enough to change the
// answer.
bool Application::IsEditor() noexcept {
    const RuntimePlatform p = A().platform;
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}
bool Application::IsMobilePlatform() noexcept {
    const RuntimePlatform p = A().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::IsPlaying() noexcept { return A().playing; }
void Application::SetIsPlaying(bool playing) noexcept { A().playing = playing; }

// With root "/srv/game", the data folder is "/srv/game/Data" and streaming assets go to
// "/srv/game/Data/StreamingAssets". All four paths are overwritten, so individual overrides must
// be made after this call.
void Application::SetDataRoot(const std::string& root) {
    AppState& a = A();
    a.root = std::filesystem::path(root).generic_string();
    a.data = Join(a.root, "Data");
    a.streaming = Join(a.data, "StreamingAssets");
    a.persistent = Join(a.root, "persistent");
    a.cache = Join(a.root, "cache");
    for (const std::string* p : {&a.data, &a.streaming, &a.persistent, &a.cache}) MakeFolder(*p);
    // The preference folder is not among those created above; only the file's path is handed over.
    Prefs::SetFilePath(Join(Join(a.root, "prefs"), Prefs::kFileName));
}

std::string Application::DataRoot() { return A().root; }
std::string Application::DataPath() { return A().data; }
// Changes this one path: no folder is created, and the streaming assets path stays where it was
// even if it lay under the old data folder.
void Application::SetDataPath(const std::string& path) { A().data = std::filesystem::path(path).generic_string(); }
std::string Application::StreamingAssetsPath() { return A().streaming; }
void Application::SetStreamingAssetsPath(const std::string& path) {
    // On Android this folder is a URL inside the package ("jar:file:///...!/assets"); keep such text as given.
    A().streaming = path.find("://") != std::string::npos ? path : std::filesystem::path(path).generic_string();
}
std::string Application::PersistentDataPath() { return A().persistent; }
// The folder is created right away, so it can be written to as soon as this returns, unless
// creation failed and was logged.
void Application::SetPersistentDataPath(const std::string& path) {
    A().persistent = std::filesystem::path(path).generic_string();
    MakeFolder(A().persistent);
}
std::string Application::TemporaryCachePath() { return A().cache; }
void Application::SetTemporaryCachePath(const std::string& path) {
    A().cache = std::filesystem::path(path).generic_string();
    MakeFolder(A().cache);
}

std::string Application::Version() { return A().version; }
void Application::SetVersion(const std::string& version) { A().version = version; }

// Only records the request; nothing stops until ProcessQuitRequest runs. Of several calls before
// then the last code wins: Quit(1) followed by Quit(3) leaves 3. Once the application has quit,
// calls are ignored and the final code stands.
void Application::Quit(int exitCode) {
    AppState& a = A();
    if (a.hasQuit) return;
    a.quitRequested = true;
    a.exitCode = exitCode;
}

QuitRequestEvent& Application::WantsToQuit() noexcept { return A().wantsToQuit; }
Event<>& Application::Quitting() noexcept { return A().quitting; }

Event<>& Application::HardExiting() noexcept { return A().hardExiting; }

// The event comes first, while the process can still save data, and an exception from it must not
// prevent the exit.
void Application::HardExit(int exitCode) {
    AppState& a = A();
    try {
        a.hardExiting.Invoke();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    // Cleared after the event, so a Quit() made by one of its handlers is dropped; the code below
    // likewise overrides any that a handler set.
    a.quitRequested = false;
    a.hasQuit = true;
    a.hardExit = true;
    a.exitCode = exitCode;
    // A replacement may return, and then so does this method. The state is already set by now, so
    // the replacement and the caller both see HasQuit() as true.
    if (a.processExit) {
        a.processExit(exitCode);
        return;
    }
    // _Exit runs no static destructors or atexit functions and need not flush streams, so pending
    // console output is written out here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

void Application::SetProcessExit(std::function<void(int)> exit) { A().processExit = std::move(exit); }

bool Application::IsQuitRequested() noexcept { return A().quitRequested; }
bool Application::IsQuitting() noexcept { return A().quitting_; }
bool Application::HasQuit() noexcept { return A().hasQuit; }
bool Application::WasHardExit() noexcept { return A().hardExit; }
int Application::ExitCode() noexcept { return A().exitCode; }

// Returns false both when nothing was requested and when a handler refused.
bool Application::ProcessQuitRequest() {
    AppState& a = A();
    if (!a.quitRequested || a.hasQuit) return false;
    // Cleared before asking, so a refusal uses up the request instead of asking again every frame.
    // A handler that refuses but calls Quit() itself leaves a new request for the next call.
    a.quitRequested = false;
    if (!a.wantsToQuit.Ask()) return false;
    // From here the quit can no longer be refused.
    a.quitting_ = true;
    Lifecycle::BroadcastApplicationQuit();
    try {
        a.quitting.Invoke();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    // Saved after the components and the event, so preferences they change while quitting are
    // included.
    Prefs::Save();
    // Set last: during the callbacks above, IsQuitting() is already true while an ordinary quit
    // still reports HasQuit() as false.
    a.hasQuit = true;
    return true;
}

NetworkReachability Application::InternetReachability() noexcept { return A().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) noexcept { A().reachability = reachability; }
Event<>& Application::LowMemory() noexcept { return A().lowMemory; }

void Application::RaiseLowMemory() {
    try {
        // Exceptions are logged here so that the components still get their notice below.
        A().lowMemory.Invoke();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    Lifecycle::BroadcastLowMemory();
}

bool Application::RunInBackground() noexcept { return A().runInBackground; }
void Application::SetRunInBackground(bool run) noexcept { A().runInBackground = run; }
int Application::TargetFrameRate() noexcept { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) noexcept { A().targetFrameRate = fps; }

// An installed handler replaces the log line rather than adding to it.
void Application::OpenURL(const std::string& url) {
    if (A().openUrl) A().openUrl(url);
    else Log::Info("OpenURL: " + url);
}
void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) { A().openUrl = std::move(handler); }

SystemLanguage Application::GetSystemLanguage() noexcept { return A().language; }
void Application::SetSystemLanguage(SystemLanguage language) noexcept { A().language = language; }

// Assigns into the same record, so event references obtained earlier stay valid but have lost
// their handlers. Folders on disk and the preference store are not touched.
void Application::Reset() { A() = AppState{}; }

}  // namespace Engine
