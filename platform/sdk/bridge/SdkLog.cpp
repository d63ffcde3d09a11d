/*
 * Forwards SDK log lines to the Debug facade under the SDK module.
 */
#include "platform/sdk/bridge/SdkLog.h"

#include "log/Debug.h"
#include "log/LogModule.h"

namespace VelkitV4::SdkLog {

void Warning(std::string_view text) { ::Debug::LogWarning(LogSystem::LogModule::SDK(), text); }

void Error(std::string_view text) { ::Debug::LogError(LogSystem::LogModule::SDK(), text); }

// The leading :: is needed, as inside this namespace plain Debug names this function.
void Debug(std::string_view text) { ::Debug::Log(LogSystem::LogModule::SDK(), text, kDebugLevel); }

}  // namespace VelkitV4::SdkLog
