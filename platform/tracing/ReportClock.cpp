/*
 * Turns clock readings into the date texts and the whole-second stamp that reports carry. Both
 * text forms go through Split, which breaks a reading into calendar and time-of-day parts without
 * any zone shift, so callers pass local time.
 */
#include "platform/tracing/ReportClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/base/Saturate.h"

namespace Travok::Manager::ReportClock {
namespace {

struct Civil {
    int year;
    unsigned month, day;
    long long hours, minutes, seconds;
};

Civil Split(Engine::WallClock::TimePoint t) {
    using namespace std::chrono;
    // Floor rounds towards the past, so the time of day is never negative even before 1970: one
    // second before the epoch becomes 1969-12-31 with 86399 seconds, or 23:59:59.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const auto inDay = floor<seconds>(t) - day;
    const hh_mm_ss<seconds> hms{inDay};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
            static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
            static_cast<long long>(hms.seconds().count())};
}

}  // namespace

void AppendDateTime(std::string& out, Engine::WallClock::TimePoint local) {
    const Civil c = Split(local);
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", c.year, c.month, c.day,
                                c.hours, c.minutes, c.seconds);
    // snprintf returns the length it wanted, not what it wrote; a text that did not fit is left
    // out whole rather than cut short.
    if (n > 0) out.append(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : 0);
}

std::string DateTimeText(Engine::WallClock::TimePoint local) {
    std::string out;
    AppendDateTime(out, local);
    return out;
}

void AppendDate(std::string& out, Engine::WallClock::TimePoint local) {
    const Civil c = Split(local);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d%02u%02u", c.year, c.month, c.day);
    if (n > 0) out.append(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : 0);
}

int64_t UnixSeconds() {
    // Dividing as a double keeps the fraction for rounding: 1500 ms is 1.5 and gives 2.
    const double seconds = static_cast<double>(Engine::WallClock::UtcNowUnixMilliseconds()) / 1000.0;
    return Engine::SaturateCast<int64_t>(std::nearbyint(seconds));
}

}  // namespace Travok::Manager::ReportClock
