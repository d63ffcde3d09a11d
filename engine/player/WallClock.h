#pragma once
// WallClock: the date and time of day, injectable so that tests run on a fixed, virtual calendar.
// UtcNow is the source's time; LocalNow is UTC shifted by the local offset (the system's unless set).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    static TimePoint LocalNow();
    static std::chrono::minutes LocalOffset();
    // Milliseconds since 1970-01-01T00:00:00Z.
    static int64_t UtcNowUnixMilliseconds();
    // The local time zone's display name: as set, else "UTC+08:00" (sign, hours, minutes) from LocalOffset.
    static std::string LocalZoneName();
    // Empty goes back to the name made from the offset.
    static void SetLocalZoneName(std::string name);

    // An empty source restores the system clock.
    static void SetSource(std::function<TimePoint()> source);
    static void SetLocalOffset(std::chrono::minutes offset);
    static void Reset();
};

}  // namespace Engine
