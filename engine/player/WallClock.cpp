#include "engine/player/WallClock.h"

#include <ctime>
#include <optional>

namespace Engine {
namespace {

struct ClockState {
    std::function<WallClock::TimePoint()> source;
    std::optional<std::chrono::minutes> offset;
};

ClockState& C() {
    static ClockState c;
    return c;
}

std::chrono::minutes SystemOffset(WallClock::TimePoint at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return std::chrono::minutes(0);
    return std::chrono::minutes(local.tm_gmtoff / 60);
}

}  // namespace

WallClock::TimePoint WallClock::UtcNow() {
    const ClockState& c = C();
    return c.source ? c.source() : std::chrono::system_clock::now();
}

std::chrono::minutes WallClock::LocalOffset() {
    const ClockState& c = C();
    return c.offset ? *c.offset : SystemOffset(UtcNow());
}

WallClock::TimePoint WallClock::LocalNow() { return UtcNow() + LocalOffset(); }

int64_t WallClock::UtcNowUnixMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(UtcNow().time_since_epoch()).count();
}

void WallClock::SetSource(std::function<TimePoint()> source) { C().source = std::move(source); }
void WallClock::SetLocalOffset(std::chrono::minutes offset) { C().offset = offset; }
void WallClock::Reset() { C() = ClockState{}; }

}  // namespace Engine
