/*
 * Asks the Java side for the current activity and its orientation, turning failures into empty
 * results. Callers therefore test the result and need no try block for exceptions derived from
 * std::exception.
 */
#include "launcher/entry/GameActivity.h"

#include "engine/log/Log.h"

namespace Travok::Launcher {

Engine::JavaObject GameActivity::Current() {
    // Without a bridge this returns quietly; only a call that was tried and failed logs a warning.
    if (!Engine::JavaBridge::IsAvailable()) return {};
    try {
        return Engine::JavaClass(kClassName).CallStatic<Engine::JavaObject>("GetCurrentActivity");
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("GetCurrentActivity failed: ") + e.what());
        return {};
    }
}

std::optional<int32_t> GameActivity::OrientationOf(const Engine::JavaObject& activity) {
    if (!activity) return std::nullopt;
    try {
        return activity.Call<int32_t>("getCurrentScreenOrientationForGame");
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("getCurrentScreenOrientationForGame failed: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace Travok::Launcher
