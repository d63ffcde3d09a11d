/*
 * Accepts one scene logger, makes its settings available to the module registry and advances the
 * frame count. The accepted logger is held weakly, so once it is destroyed another can take its
 * place. Awake must record the logger before it touches the registry, because the registry's Init
 * comes back here for the settings.
 */
#include "log/BrummLogger.h"

#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/base/ProcessResetHooks.h"
#include "log/BrummModuler.h"
#include "engine/reflect/Registration.h"
#include "log/Debug.h"

ENGINE_REGISTER_TYPE(LogSystem::LogModuleInfo, "LogSystem.LogModuleInfo", "Assembly-CSharp");
ENGINE_REGISTER_TYPE(LogSystem::LogLevel, "LogSystem.LogLevel", "Assembly-CSharp");
ENGINE_REGISTER_TYPE(LogSystem::LogFeature, "LogSystem.LogFeature", "Assembly-CSharp");
ENGINE_REGISTER_TYPE(LogSystem::LogSetting, "LogSystem.LogSetting", "Assembly-CSharp").Base<Engine::Object>();
ENGINE_REGISTER_TYPE(LogSystem::BrummLogger, "LogSystem.BrummLogger", "Assembly-CSharp").Base<Engine::Component>();

namespace LogSystem {

ENGINE_PROCESS_RESET_HOOK(&BrummLogger::Reset);

Engine::Ref<LogSetting> BrummLogger::FindLogSetting() {
    // An accepted logger settles the answer even when its own setting is empty; the scene is
    // searched only when none is accepted.
    if (Engine::Ref<BrummLogger> accepted = logger.Lock()) return accepted->logSetting;
    if (Engine::Ref<BrummLogger> inScene = Engine::FindObjectOfType<BrummLogger>()) return inScene->logSetting;
    return {};
}

Engine::Ref<BrummLogger> BrummLogger::Accepted() { return logger.Lock(); }

void BrummLogger::Reset() {
    logger.Reset();
    RunTime = false;
}

void BrummLogger::Awake() {
    if (logger.IsAlive()) {
        Engine::Object::Destroy(GetSceneObject());
        return;
    }
    logger = Engine::WeakRef<BrummLogger>(Engine::Ref<BrummLogger>(this));
    // Asked before Instance(), which creates a missing registry and runs its Init; asked
    // afterwards it would always be true.
    const bool existed = BrummModuler::Exists();
    _gameModuler = &BrummModuler::Instance();
    // A registry made before any logger was loaded has no settings yet: it reads them now.
    if (existed && !_gameModuler->Setting()) _gameModuler->Init();
    RunTime = true;
}

// After 2147483647 the count continues at -2147483648.
void BrummLogger::Update() {
    // Wraps as the frame counter always has; never overflows into undefined behaviour.
    Debug::CurrentFrame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Debug::CurrentFrame) + 1u);
}

}  // namespace LogSystem
