#pragma once
// GameActivity: the application's Android activity as the launcher reaches it through the Java bridge. Off
// Android every bridge call fails; that, like an activity that is not there, reads as "no activity".
#include <cstdint>
#include <optional>

#include "engine/java/JavaObject.h"

namespace Travok::Launcher {

class GameActivity {
public:
    static constexpr const char* kClassName = "com.travok.vantr.CustomGameActivity";
    static constexpr const char* kNoActivityError = "ScreenOrientation   activityObject is null";

    // The current activity (static GetCurrentActivity()), or a null handle.
    static Engine::JavaObject Current();
    // The activity's getCurrentScreenOrientationForGame(); none when the call fails.
    static std::optional<int32_t> OrientationOf(const Engine::JavaObject& activity);
};

}  // namespace Travok::Launcher
