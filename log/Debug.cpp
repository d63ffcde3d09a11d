/*
 * Builds the finished text of a line and hands it to the engine log, and carries module switches
 * over to the registry. The header's log forms check the gate and make the message text before
 * Emit runs, so Emit itself drops a line only for an unknown type.
 */
#include "log/Debug.h"

#include <optional>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Object.h"
#include "log/BrummModuler.h"

namespace {
std::optional<bool> s_isDebugBuild;
}

ENGINE_PROCESS_RESET_HOOK(&Debug::ResetStatics);

bool Debug::isDebugBuild() noexcept {
    if (!s_isDebugBuild) s_isDebugBuild = Engine::Log::IsDebugBuild();
    return *s_isDebugBuild;
}

std::string Debug::ObjectText(const Engine::Object* object) { return object->ToString(); }

void Debug::Emit(int logType, std::string_view prefix, std::string text, Context context) {
    if (enablePrefix && isDebugBuild()) text.insert(0, prefix);
    // The frame number goes on after the prefix and so stands outermost, as in "[frame: 42]
    // [Shell] [SDK Sdk]w".
    if (enableFrameCount) {
        std::string framed = "[frame: ";
        framed += std::to_string(CurrentFrame);
        framed += "] ";
        framed += text;
        text = std::move(framed);
    }
    switch (logType) {
        case 10: Engine::Log::Error(text, context); break;
        case 5: Engine::Log::Warning(text, context); break;
        case 1: Engine::Log::Info(text, context); break;
        default: break;
    }
}

void Debug::SwitchLogModule(const std::string& moduleName, bool isOn) {
    LogSystem::BrummModuler& registry = LogSystem::BrummModuler::Instance();
    LogSystem::LogModuleInfo* module = registry.GetLogModule(moduleName);
    if (module == nullptr) return;
    // The flag acts from the next gate check on; the state entry below waits in memory for
    // SaveLogLocalState.
    module->active = isOn;
    if (LogSystem::LogLocalState* state = registry.LocalState()) state->Switch(module->moduleName, isOn);
}

bool Debug::GetLocalLogState(const std::string& moduleName) {
    return LogSystem::BrummModuler::Instance().GetLocalLogState(moduleName);
}

void Debug::SaveLogLocalState() { LogSystem::BrummModuler::Instance().SaveLogLocalState(true); }

void Debug::ResetStatics() {
    enablePrefix = true;
    enableTimestamp = false;
    enableFrameCount = false;
    enableLuaStackTrace = false;
    enableDumpTree = false;
    CurrentFrame = 0;
    OnEditorSwitchLog = nullptr;
    _logLevel = 10;
    s_isDebugBuild.reset();
}
