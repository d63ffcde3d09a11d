/*
 * Writes a message and a newline to standard error, the same way for both levels.
 */
#include "prefs/PrefsLog.h"

#include <cstdio>

namespace Halvorn::LocalPreferences::Detail {

void LogInfo(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }
void LogError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

}  // namespace Halvorn::LocalPreferences::Detail
