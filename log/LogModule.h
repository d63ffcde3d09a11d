#pragma once
// LogModule: the handles of the game's log modules, by name, resolved once and cached.
//
// A handle is resolved through the registry (BrummModuler) on first read and kept until the registry reads
// new settings. A name the settings do not list is remembered as missing together with the shape of the
// module list it was missing from, so a line under it costs a compare, not a search, and a module added to
// the same settings later is found on the next read. Reading a handle never allocates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "log/LogModuleInfo.h"

namespace LogSystem {

// One list, many expansions: the handle properties, their slots and their module names.
#define LOGSYSTEM_LOG_MODULES(X)                                                                                \
    X(_Default_) X(_LogModule_) X(Alliance) X(Bag) X(Character) X(Chat) X(City) X(CityWall) X(Commander)        \
    X(CommonDialog) X(Dialogue) X(Equipment) X(EventTrace) X(FlyItem) X(Font) X(Gacha) X(GotoStep) X(Guide)      \
    X(HUDManager) X(Loading) X(Login) X(Lua_G_Error) X(LuaConfig) X(LuaFramework) X(LuaObjectPool) X(Mail)       \
    X(Maintenance) X(NetMgr) X(NetPing) X(NetReconnect) X(Notification) X(PlayerInfo) X(PlayerSetting)           \
    X(PlayerVariables) X(PVE) X(Quality) X(Question) X(Queue) X(RPG) X(RTS) X(Sandbox) X(SceneManager)           \
    X(ScienceTower) X(SDK) X(Soldier) X(Task) X(Tips) X(Tutorial) X(UIFramework) X(Activity) X(MainScreen) X(Car) \
    X(ServerLog) X(CityRoom) X(CityIndustry) X(CitySimulation) X(OrvandelScene) X(Blueprint)                     \
    X(OrvandelSceneBattle) X(EnemyComing) X(CityAI) X(PrettyGirls) X(ScreenOrientation) X(Radar)

class LogModule {
public:
    enum Slot : int {
#define LOGSYSTEM_SLOT(name) Slot##name,
        LOGSYSTEM_LOG_MODULES(LOGSYSTEM_SLOT)
#undef LOGSYSTEM_SLOT
        SlotCount
    };

#define LOGSYSTEM_PROPERTY(name) \
    static LogModuleInfo* name() { return Get(Slot##name); }
    LOGSYSTEM_LOG_MODULES(LOGSYSTEM_PROPERTY)
#undef LOGSYSTEM_PROPERTY

    // The module name a slot resolves ("_Default_" for _Default_, "SDK" for SDK, ...).
    static const char* NameOf(int slot) noexcept;

    // The cached handle of a slot; null for a module the settings do not list.
    static LogModuleInfo* Get(int slot) noexcept {
        const Cached& c = s_Cache[slot];
        if (c.generation == s_Generation && (c.handle != nullptr || c.shape == CurrentShape())) [[likely]]
            return c.handle;
        return Resolve(slot);
    }

    // Called by the registry when it has read new settings: every handle is looked up again on its next read.
    static void Invalidate() noexcept { ++s_Generation; }
    // The module list of the settings in use (none without settings); its owner outlives every read.
    static void WatchModuleList(const std::vector<std::shared_ptr<LogModuleInfo>>* modules) noexcept {
        s_Modules = modules;
    }

private:
    // What a missing name was missing from: a module added, removed or a list replaced changes it.
    struct Shape {
        const void* data = nullptr;
        std::size_t size = 0;
        bool operator==(const Shape&) const = default;
    };
    struct Cached {
        LogModuleInfo* handle;
        std::uint32_t generation;  // 0: never resolved
        Shape shape;               // read only for a missing module
    };
    static Shape CurrentShape() noexcept {
        return s_Modules != nullptr ? Shape{s_Modules->data(), s_Modules->size()} : Shape{};
    }
    static LogModuleInfo* Resolve(int slot) noexcept;

    static Cached s_Cache[SlotCount];
    static std::uint32_t s_Generation;
    static const std::vector<std::shared_ptr<LogModuleInfo>>* s_Modules;
};

inline LogModule::Cached LogModule::s_Cache[LogModule::SlotCount] = {};
inline std::uint32_t LogModule::s_Generation = 1;
inline const std::vector<std::shared_ptr<LogModuleInfo>>* LogModule::s_Modules = nullptr;

}  // namespace LogSystem
