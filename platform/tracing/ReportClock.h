#pragma once
// The date and time texts of the reports, appended without a temporary.
#include <cstdint>
#include <string>

#include "engine/player/WallClock.h"

namespace Travok::Manager::ReportClock {

// "yyyy-MM-dd HH:mm:ss" of a reading that is already local.
void AppendDateTime(std::string& out, Engine::WallClock::TimePoint local);
std::string DateTimeText(Engine::WallClock::TimePoint local);
// "yyyyMMdd".
void AppendDate(std::string& out, Engine::WallClock::TimePoint local);
// Seconds since 1970 UTC, rounded to the nearest (ties to even).
int64_t UnixSeconds();

}  // namespace Travok::Manager::ReportClock
