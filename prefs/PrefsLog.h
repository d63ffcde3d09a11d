#pragma once
// The preferences store's one way into the engine log.
#include <string>

namespace Halvorn::LocalPreferences::Detail {

void LogInfo(const std::string& message);
void LogError(const std::string& message);

}  // namespace Halvorn::LocalPreferences::Detail
