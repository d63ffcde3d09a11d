#pragma once
// BrummModuler: the log-module registry. It reads the module list of the loaded logger's settings, gives each
// module its prefix, and decides from the persisted switch state (engine preference "BRUMM_LOG_LOCAL_STATE")
// whether it is on.
//
// Without a loaded logger or settings the registry has no modules: lookups answer none (the facade's
// module-less warnings and errors then use a built-in default module, so they still reach the engine log),
// and the registry reads the settings again once a logger is accepted.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "log/LogLocalState.h"
#include "log/LogModuleInfo.h"
#include "log/NameMap.h"

namespace LogSystem {

class BrummModuler {
public:
    static inline std::string LogSettingFilePath = "Assets/ResourcesAssets/Config/Log/LogSetting.asset";
    static constexpr const char* kLocalStateKey = "BRUMM_LOG_LOCAL_STATE";
    // The fixed word naming this layer of code in every prefix: "[Shell] [<name> <name2>]".
    static constexpr const char* kLayerTag = "Shell";

    // Created and initialised on first use.
    static BrummModuler& Instance();
    // Whether the registry exists yet (without creating it).
    static bool Exists() noexcept;

    void Init();
    // The module of that name (the last listed, when the settings list it twice), or null.
    LogModuleInfo* GetLogModule(const std::string& moduleName);
    bool GetLocalLogState(const std::string& moduleName);
    void SwitchLocalState(const std::string& moduleName, bool open);
    void SaveLogLocalState(bool onSave);
    void RevertLogLocalState();

    // The settings in use (none when no logger with settings was found).
    const Engine::Ref<LogSetting>& Setting() const noexcept { return _logSetting; }
    LogLocalState* LocalState() noexcept { return m_logLocalState.get(); }
    const NameMap<LogModuleInfo*>& ModuleMap() const noexcept { return LogModuleMap; }

    // The module used by the module-less facade forms while there are no settings at all: always on.
    static LogModuleInfo* FallbackDefault();

    static std::string BuildPrefix(const LogModuleInfo& module);

    // Drops the registry, as a new process would start. For tests that restart in-process.
    static void Reset();

private:
    BrummModuler() = default;
    void Walk(const std::string* wanted, LogModuleInfo** found);

    Engine::Ref<LogSetting> _logSetting;
    NameMap<LogModuleInfo*> LogModuleMap{20};
    std::unique_ptr<LogLocalState> m_logLocalState;
    // Every settings asset read so far stays in memory, so that cached handles never dangle.
    std::vector<Engine::Ref<LogSetting>> m_KeptSettings;
    bool m_WarnedMissing = false;

    static inline std::unique_ptr<BrummModuler> instance;
};

}  // namespace LogSystem
