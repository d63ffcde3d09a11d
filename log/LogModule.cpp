#include "log/LogModule.h"

#include <exception>

#include "engine/log/Log.h"
#include "log/BrummModuler.h"

namespace LogSystem {

const char* LogModule::NameOf(int slot) noexcept {
    static const char* const names[] = {
#define LOGSYSTEM_NAME(name) #name,
        LOGSYSTEM_LOG_MODULES(LOGSYSTEM_NAME)
#undef LOGSYSTEM_NAME
    };
    return slot >= 0 && slot < SlotCount ? names[slot] : "";
}

LogModuleInfo* LogModule::Resolve(int slot) noexcept {
    if (slot < 0 || slot >= SlotCount) return nullptr;
    try {
        BrummModuler& registry = BrummModuler::Instance();
        LogModuleInfo* handle = registry.GetLogModule(NameOf(slot));
        // Without any settings the module-less warnings and errors still need a way to the engine log.
        if (handle == nullptr && slot == Slot_Default_ && !registry.Setting()) handle = BrummModuler::FallbackDefault();
        // The shape is taken after the lookup, which may have read the settings for the first time.
        s_Cache[slot] = Cached{handle, s_Generation, CurrentShape()};
        return handle;
    } catch (const std::exception& e) {
        // Not cached: the next read tries again.
        Engine::Log::Exception(e);
        return slot == Slot_Default_ ? BrummModuler::FallbackDefault() : nullptr;
    }
}

}  // namespace LogSystem
