#pragma once
// The SDK layer's log lines, all under the SDK log module. Message texts and parameters can carry personal data
// (tickets, addresses), so they are written only at the debug level; faults name what went wrong without them.
#include <string>
#include <string_view>

namespace VelkitV4::SdkLog {

// The level of lines that carry raw SDK texts: written only when the facade's level is lowered to it.
inline constexpr int kDebugLevel = 5;

void Warning(std::string_view text);
void Error(std::string_view text);
void Debug(std::string_view text);

}  // namespace VelkitV4::SdkLog
