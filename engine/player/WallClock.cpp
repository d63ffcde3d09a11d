/*
 * Gives UTC from a replaceable source and derives local time, the offset and the zone name from
 * it, with overrides kept in one process-wide, unlocked state.
 */
#include "engine/player/WallClock.h"

#include <ctime>
#include <cstdio>
#include <optional>
#include <string>

namespace Engine {
namespace {

struct ClockState {
    std::function<WallClock::TimePoint()> source;
    std::optional<std::chrono::minutes> offset;
    std::string zoneName;
};

ClockState& C() {
    static ClockState c;
    return c;
}

std::chrono::minutes SystemOffset(WallClock::TimePoint at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return std::chrono::minutes(0);
    // tm_gmtoff counts seconds east of UTC, so 28800 becomes 480 minutes.
    return std::chrono::minutes(local.tm_gmtoff / 60);
}

}  // namespace

WallClock::TimePoint WallClock::UtcNow() {
    const ClockState& c = C();
    return c.source ? c.source() : std::chrono::system_clock::now();
}

std::chrono::minutes WallClock::LocalOffset() {
    const ClockState& c = C();
    // The system offset is looked up for the source's time, so daylight saving follows a virtual
    // date and not today's.
    return c.offset ? *c.offset : SystemOffset(UtcNow());
}

WallClock::TimePoint WallClock::LocalNow() { return UtcNow() + LocalOffset(); }

int64_t WallClock::UtcNowUnixMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(UtcNow().time_since_epoch()).count();
}

std::string WallClock::LocalZoneName() {
    if (!C().zoneName.empty()) return C().zoneName;
    const int64_t minutes = LocalOffset().count();
    // The sign is printed separately, since division and remainder of a negative number would both
    // carry it: -210 gives 210, then "UTC-03:30".
    const int64_t magnitude = minutes < 0 ? -minutes : minutes;
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                  static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
    return text;
}

void WallClock::SetLocalZoneName(std::string name) { C().zoneName = std::move(name); }

void WallClock::SetSource(std::function<TimePoint()> source) { C().source = std::move(source); }
void WallClock::SetLocalOffset(std::chrono::minutes offset) { C().offset = offset; }
// Drops the source, the offset and the zone name together.
void WallClock::Reset() { C() = ClockState{}; }

}  // namespace Engine
