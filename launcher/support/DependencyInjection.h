#pragma once
// DependencyInjection: the hooks through which the game code, once loaded, lets the system call back into it.
// Every hook is empty until the game code fills it; callers test for emptiness and skip an empty hook.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Box.h"
#include "launcher/support/IDeviceAgent.h"

namespace Travok::Modules::Update {

class DependencyInjection {
public:
    using LuaFuncStrDelegate = std::function<std::string(const std::string& luaTableName, const std::string& luaFunctionName)>;
    using LuaActionDelegate = std::function<void(const std::string& luaFunctionName, const std::vector<Engine::Box>& args)>;
    using BuglyReportExceptionDelegate =
        std::function<void(const std::string& name, const std::string& message, const std::string& stackTrace)>;
    // None stands for a script function that returned nil.
    using CurrentQualityFunction = std::function<std::optional<std::string>()>;

    static inline LuaFuncStrDelegate LuaFuncStr;
    static inline LuaActionDelegate LuaAction;
    static inline BuglyReportExceptionDelegate BuglyReportException;
    static inline std::shared_ptr<IDeviceAgent> DeviceAgent;

    // The game code's quality name; empty without a function or when it answers none.
    static std::string GetCurrentQuality();
    static void InjectGetCurrentQuality(CurrentQualityFunction function);

    // Empties every hook (a simulated new process).
    static void Reset();

private:
    static inline CurrentQualityFunction getCurrentQuality;
};

}  // namespace Travok::Modules::Update
