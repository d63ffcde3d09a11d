/*
 * Keeps the registry of log modules: it takes the module list from the loaded LogSetting, builds
 * each module's prefix and combines it with on/off switches saved in the preferences. Init picks
 * the settings and Walk refreshes the modules, loading the switch state on first need. The
 * registry stores plain pointers to modules owned by the settings, so every LogSetting it has used
 * is kept for the life of the process.
 */
#include "log/BrummModuler.h"

#include <exception>

#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "log/BrummLogger.h"
#include "log/LogModule.h"

namespace LogSystem {

// A restarted test process reads the settings and the switch state again.
ENGINE_PROCESS_RESET_HOOK(&BrummModuler::Reset);

namespace {
// Outlives every registry (and its resets): cached handles point into these.
std::vector<Engine::Ref<LogSetting>>& KeptSettings() {
    // Allocated and never freed, so the kept settings also survive static destruction at exit.
    static auto* kept = new std::vector<Engine::Ref<LogSetting>>();
    return *kept;
}
}  // namespace

// The list and the caller share the same module. Its prefix and active flag are not set here; the
// next Walk fills them in.
std::shared_ptr<LogModuleInfo> LogSetting::AddModule(std::string moduleName, std::string moduleName2,
                                                     std::string author) {
    auto module = std::make_shared<LogModuleInfo>();
    module->moduleName = std::move(moduleName);
    module->moduleName2 = std::move(moduleName2);
    module->author = std::move(author);
    logModules.push_back(module);
    return module;
}

BrummModuler& BrummModuler::Instance() {
    if (!instance) {
        // Stored before Init runs, so a call to Instance() from within Init would get this object
        // and not build a second one.
        instance.reset(new BrummModuler());
        instance->Init();
    }
    return *instance;
}

bool BrummModuler::Exists() noexcept { return instance != nullptr; }

void BrummModuler::Reset() {
    // Only the registry goes; the kept settings stay, so handles that still point into them remain
    // readable.
    instance.reset();
    LogModule::WatchModuleList(nullptr);
    LogModule::Invalidate();
}

// The names "_Default_" and "Default" give a prefix ending in "[_Default_ Default]", after the
// layer tag in its own brackets.
std::string BrummModuler::BuildPrefix(const LogModuleInfo& module) {
    std::string prefix;
    prefix.reserve(8 + sizeof(kLayerTag) + module.moduleName.size() + module.moduleName2.size());
    prefix += '[';
    prefix += kLayerTag;
    prefix += "] [";
    prefix += module.moduleName;
    prefix += ' ';
    prefix += module.moduleName2;
    prefix += ']';
    return prefix;
}

// Built once and never freed. It belongs to no setting and is not in the map, so Walk never
// touches it and no saved switch can turn it off.
LogModuleInfo* BrummModuler::FallbackDefault() {
    static LogModuleInfo* fallback = [] {
        auto* m = new LogModuleInfo();
        m->moduleName = "_Default_";
        m->moduleName2 = "Default";
        m->prefix = BuildPrefix(*m);
        m->active = true;
        return m;
    }();
    return fallback;
}

void BrummModuler::Init() {
    Engine::Ref<LogSetting> found = BrummLogger::FindLogSetting();
    // Compared before _logSetting is overwritten. A registry without settings counts as changed,
    // so the first settings found always invalidate the cached handles.
    const bool changed = found.Get() != _logSetting.Get() || !_logSetting;
    _logSetting = found;
    LogModuleMap = NameMap<LogModuleInfo*>(20);
    // Kept settings never go away, so the watched list stays readable after a later Init.
    LogModule::WatchModuleList(_logSetting ? &_logSetting->logModules : nullptr);
    if (!_logSetting) {
        // GetLogModule runs Init again on each call while settings are missing, so the flag keeps
        // the warning to one per registry.
        if (!m_WarnedMissing) {
            m_WarnedMissing = true;
            Engine::Log::Warning(
                "BrummModuler: no BrummLogger with a LogSetting is loaded; log modules are unavailable until one is");
        }
        return;
    }
    KeptSettings().push_back(_logSetting);
    Walk(nullptr, nullptr);
    if (changed) LogModule::Invalidate();
}

void BrummModuler::Walk(const std::string* wanted, LogModuleInfo** found) {
    // Copied first: reading the switch state may not change the list, but nothing here should depend on it.
    const std::vector<std::shared_ptr<LogModuleInfo>> modules = _logSetting->logModules;
    for (const auto& module : modules) {
        if (!module) continue;
        module->active = GetLocalLogState(module->moduleName);
        module->prefix = BuildPrefix(*module);
        // When two modules share a name the later one wins, both in the map and in the search
        // result.
        LogModuleMap.Set(module->moduleName, module.get());
        if (wanted && module->moduleName == *wanted) *found = module.get();
    }
}

// Each lookup walks the whole list again, so it sees modules added since and refreshes every
// module's switch and prefix. The result is null for an unknown name or when no settings are
// loaded.
LogModuleInfo* BrummModuler::GetLogModule(const std::string& moduleName) {
    if (!_logSetting) Init();
    if (!_logSetting) return nullptr;
    LogModuleInfo* found = nullptr;
    Walk(&moduleName, &found);
    return found;
}

bool BrummModuler::GetLocalLogState(const std::string& moduleName) {
    if (!m_logLocalState) RevertLogLocalState();
    if (!m_logLocalState) return true;
    const SubLogLocalState* entry = m_logLocalState->LogStates.Find(moduleName);
    // A name without an entry counts as on; with an entry, only state 1 is on.
    return entry == nullptr || entry->state == 1;
}

void BrummModuler::SwitchLocalState(const std::string& moduleName, bool open) {
    // Does nothing until the switch state has been loaded. Nothing is saved here, and a module's
    // active flag follows at the next Walk.
    if (m_logLocalState) m_logLocalState->Switch(moduleName, open);
}

void BrummModuler::SaveLogLocalState(bool onSave) {
    if (!m_logLocalState) return;
    if (onSave) m_logLocalState->OnSave();
    Engine::Prefs::SetString(kLocalStateKey, m_logLocalState->ToJson());
}

// Loads the saved switches, or starts afresh when there are none or they cannot be read, and
// writes the result back at once.
void BrummModuler::RevertLogLocalState() {
    const std::string text = Engine::Prefs::GetString(kLocalStateKey, "");
    std::unique_ptr<LogLocalState> state;
    if (!text.empty()) {
        try {
            state = std::make_unique<LogLocalState>(LogLocalState::FromJson(text));
        } catch (const std::exception&) {
            state.reset();  // unreadable: a fresh state replaces it below and is written at once
        }
    }
    if (!state) {
        state = std::make_unique<LogLocalState>();
        for (const auto& entry : LogModuleMap) state->LogStates.Set(entry.first, SubLogLocalState(entry.first, 1));
    }
    // Adds known modules the saved state lacks and leaves saved choices alone: with A saved as 0
    // and modules A and B in the map, the result is A 0 and B 1.
    for (const auto& entry : LogModuleMap)
        if (!state->LogStates.Contains(entry.first)) state->LogStates.Set(entry.first, SubLogLocalState(entry.first, 1));
    // Must come before the save, which works on m_logLocalState and returns at once when it is
    // empty.
    m_logLocalState = std::move(state);
    m_logLocalState->OnRevert();
    SaveLogLocalState(true);
}

}  // namespace LogSystem
