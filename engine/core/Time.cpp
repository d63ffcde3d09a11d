/*
 * Keeps one process-wide clock record that the static methods read and write. BeginFrame moves it
 * on: it takes the unscaled length of the frame, multiplies it by the current scale and adds both
 * to integer microsecond totals, from which the getters derive seconds. A new scale therefore
 * shows from the next BeginFrame on. Real time bypasses these totals while a source is set.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <limits>

#include "engine/base/Exceptions.h"

namespace Engine {
namespace {

struct Clock {
    int64_t scaled = 0;
    int64_t unscaled = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1.0f;
    int32_t frames = 0;
    std::function<double()> realtime;
};

Clock& C() {
    static Clock clock;
    return clock;
}

}  // namespace

int64_t Time::SecondsToMicros(double seconds) noexcept {
    if (std::isnan(seconds)) return 0;
    const double us = std::round(seconds * 1e6);
    // The limits lie just inside the int64_t range of about 9.223e18, because casting a double
    // outside that range is undefined.
    if (us >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (us <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(us);
}

float Time::DeltaTime() noexcept { return C().delta; }
float Time::UnscaledDeltaTime() noexcept { return C().unscaledDelta; }
float Time::ScaledTime() noexcept { return static_cast<float>(ScaledTimeAsDouble()); }
double Time::ScaledTimeAsDouble() noexcept { return static_cast<double>(C().scaled) / 1e6; }
float Time::UnscaledTime() noexcept { return static_cast<float>(UnscaledTimeAsDouble()); }
double Time::UnscaledTimeAsDouble() noexcept { return static_cast<double>(C().unscaled) / 1e6; }
float Time::RealtimeSinceStartup() { return static_cast<float>(RealtimeSinceStartupAsDouble()); }
double Time::RealtimeSinceStartupAsDouble() {
    const Clock& c = C();
    return c.realtime ? c.realtime() : UnscaledTimeAsDouble();
}
int32_t Time::FrameCount() noexcept { return C().frames; }
float Time::TimeScale() noexcept { return C().scale; }

void Time::SetTimeScale(float scale) {
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(scale >= 0.0f) || std::isinf(scale))
        throw ArgumentOutOfRangeException("scale", "Time scale must be a finite value of 0 or more.");
    C().scale = scale;
}

int64_t Time::ScaledMicros() noexcept { return C().scaled; }
int64_t Time::UnscaledMicros() noexcept { return C().unscaled; }
int64_t Time::RealtimeMicros() {
    const Clock& c = C();
    return c.realtime ? SecondsToMicros(c.realtime()) : c.unscaled;
}

void Time::BeginFrame(double unscaledDt) noexcept {
    Clock& c = C();
    if (!(unscaledDt > 0.0) || std::isinf(unscaledDt)) unscaledDt = 0.0;
    const double scaledDt = unscaledDt * static_cast<double>(c.scale);
    c.unscaledDelta = static_cast<float>(unscaledDt);
    c.delta = static_cast<float>(scaledDt);
    // Each step is rounded on its own: 0.1 s at scale 0.5 adds 100000 here and 50000 to the scaled
    // total.
    c.unscaled += SecondsToMicros(unscaledDt);
    c.scaled += SecondsToMicros(scaledDt);
    // Wraps like an unchecked 32-bit counter instead of overflowing.
    c.frames = static_cast<int32_t>(static_cast<uint32_t>(c.frames) + 1u);
}

void Time::SetRealtimeSource(std::function<double()> secondsSinceStartup) { C().realtime = std::move(secondsSinceStartup); }

// Also drops the real time source and sets the scale back to 1.
void Time::Reset() { C() = Clock{}; }

}  // namespace Engine
