#pragma once
// Application: process-wide facts and requests of the running player.
//
//   platform and flags   Platform (LinuxPlayer unless set), IsEditor, IsPlaying
//   folders              DataPath, StreamingAssetsPath (read-only content), PersistentDataPath,
//                        TemporaryCachePath (writable); SetDataRoot places all four and the preference file
//                        under one folder, the individual setters override one
//   quit                 Quit() asks at the end of the frame: WantsToQuit handlers may refuse; otherwise
//                        components get OnApplicationQuit, Quitting is raised, preferences are saved and the
//                        player stops. HardExit() ends the process at once and skips all of that.
//                        HardExiting is raised first, so stores that must not lose data can save.
//   device state         InternetReachability, LowMemory, RunInBackground, TargetFrameRate, SystemLanguage
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"

namespace Engine {

enum class RuntimePlatform : int32_t {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};
// The member's name ("Android"); the number as text for a value without a member.
std::string RuntimePlatformName(RuntimePlatform platform);

enum class NetworkReachability : int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
std::string NetworkReachabilityName(NetworkReachability reachability);

// The device's user-interface language.
enum class SystemLanguage : int32_t {
    Unknown = 0,
    English,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
    Japanese,
    Korean,
    ChineseSimplified,
    ChineseTraditional,
    Arabic,
    Dutch,
    Polish,
    Turkish,
    Thai,
    Vietnamese,
    Indonesian,
};
// The member's name ("ChineseSimplified"); the number as text for a value without a member.
std::string SystemLanguageName(SystemLanguage language);

// Handlers asked whether the application may quit, in subscription order; the first that answers false
// refuses (the rest are not asked). A handler that raises is logged and counts as agreeing.
class QuitRequestEvent {
public:
    using Handler = Delegate<bool()>;
    void Add(const Handler& handler);
    bool Remove(const Handler& handler);
    int Count() const noexcept { return static_cast<int>(m_Handlers.size()); }
    void Clear() noexcept { m_Handlers.clear(); }
    bool Ask() const;

private:
    std::vector<Handler> m_Handlers;
};

class Application {
public:
    static RuntimePlatform Platform() noexcept;
    static void SetPlatform(RuntimePlatform platform) noexcept;
    static bool IsEditor() noexcept;
    static bool IsMobilePlatform() noexcept;
    // True while a player runs frames (the player and the test fixture set it).
    static bool IsPlaying() noexcept;
    static void SetIsPlaying(bool playing) noexcept;

    // Creates <root>/Data, <root>/Data/StreamingAssets, <root>/persistent, <root>/cache and points the
    // preference store at <root>/prefs/prefs.json (loading what is there).
    static void SetDataRoot(const std::string& root);
    static std::string DataRoot();
    static std::string DataPath();
    static void SetDataPath(const std::string& path);
    static std::string StreamingAssetsPath();
    static void SetStreamingAssetsPath(const std::string& path);
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    static std::string TemporaryCachePath();
    static void SetTemporaryCachePath(const std::string& path);

    static std::string Version();
    static void SetVersion(const std::string& version);

    // ---- quit ----
    static void Quit(int exitCode = 0);
    static QuitRequestEvent& WantsToQuit() noexcept;
    static Event<>& Quitting() noexcept;
    // Ends the process at once with the code: no quit handlers, no OnApplicationQuit, no engine quit sequence.
    // HardExiting is raised first (handlers that raise are logged).
    static void HardExit(int exitCode);
    static Event<>& HardExiting() noexcept;
    // What a hard exit does; the default flushes the console and ends the process. Tests record instead.
    static void SetProcessExit(std::function<void(int)> exit);
    // A quit is pending for the end of this frame.
    static bool IsQuitRequested() noexcept;
    // The quit sequence has started (components and handlers may ask).
    static bool IsQuitting() noexcept;
    // The player stopped: after an accepted quit or a hard exit.
    static bool HasQuit() noexcept;
    static bool WasHardExit() noexcept;
    static int ExitCode() noexcept;
    // The end-of-frame step of the player: asks, and runs the quit sequence when nobody refuses.
    // Returns whether the application quit.
    static bool ProcessQuitRequest();

    // ---- device state ----
    static NetworkReachability InternetReachability() noexcept;
    static void SetInternetReachability(NetworkReachability reachability) noexcept;
    static Event<>& LowMemory() noexcept;
    // The device reports low memory: LowMemory is raised, then OnLowMemory goes to the components.
    static void RaiseLowMemory();
    static bool RunInBackground() noexcept;
    static void SetRunInBackground(bool run) noexcept;
    // Frames per second the player app aims at (60 unless set; 0 or less: as fast as possible).
    static int TargetFrameRate() noexcept;
    static void SetTargetFrameRate(int fps) noexcept;
    // Opens an address with the system's opener. Headless: the handler gets it (the player prints it, tests
    // record it); without one it is logged.
    static void OpenURL(const std::string& url);
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);
    // English unless set (the player and tests set it).
    static SystemLanguage GetSystemLanguage() noexcept;
    static void SetSystemLanguage(SystemLanguage language) noexcept;

    // Back to the defaults (tests that restart in-process). Handlers are dropped.
    static void Reset();
};

}  // namespace Engine
