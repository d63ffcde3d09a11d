/*
 * Reads the quality name through an injected function and registers Reset as a process-reset hook,
 * so that functions injected during one simulated process do not carry over into the next.
 */
#include "launcher/support/DependencyInjection.h"

#include "engine/base/ProcessResetHooks.h"

namespace Travok::Modules::Update {

ENGINE_PROCESS_RESET_HOOK(&DependencyInjection::Reset);

std::string DependencyInjection::GetCurrentQuality() {
    if (!getCurrentQuality) return {};
    // A nil answer comes out the same as a missing function: an empty string.
    return getCurrentQuality().value_or(std::string());
}

void DependencyInjection::InjectGetCurrentQuality(CurrentQualityFunction function) {
    getCurrentQuality = std::move(function);
}

void DependencyInjection::Reset() {
    LuaFuncStr = nullptr;
    LuaAction = nullptr;
    BuglyReportException = nullptr;
    DeviceAgent.reset();
    getCurrentQuality = nullptr;
}

}  // namespace Travok::Modules::Update
