#pragma once
// GameHelper: version, quit and orientation helpers of the launcher, also used by the SDK layer and the game.
#include <cstdint>
#include <string>

namespace Travok::Modules::Update {

class GameHelper {
public:
    // Version stamp of the code compiled into the package, for the game code.
    static constexpr int32_t AotCodeVersion = 20250115;
    static inline bool isReviewVersion = false;
    static constexpr const char* kNoResVersion = "100000";

    // The installed application's version name, read once.
    static const std::string& GetAppVersion();
    static bool IsValidMethod(const std::string& methodName) {
        (void)methodName;
        return false;
    }
    // The resource manager's internal resource version; "100000" without a manager (or in the editor's
    // resource mode) or when it is empty.
    static std::string GetResVersion();
    // The engine preference "InternalResourceVersion" when set, else GetResVersion().
    static std::string GetDisplayResVersion();
    // On Android, a device whose lower-cased model names one of the listed makers saves the preferences and
    // ends the Java process; every other device and platform quits through the engine. Failures are logged.
    static void QuitApplication();
    static void SetResolution() {}
    // 1 for a portrait orientation, else 0.
    static int32_t GetScreenOrientation();
    static void SetResLogEnabled(bool enabled);

    // Forgets the cached version (a simulated new process).
    static void Reset();
};

}  // namespace Travok::Modules::Update
