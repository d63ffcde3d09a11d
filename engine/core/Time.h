#pragma once
// Time: the frame clock.
//
// The player advances it once per frame (BeginFrame); tests drive it with a virtual clock, the player app
// from the real clock. Scaled and unscaled time are kept in whole microseconds so that a run of equal steps
// adds up exactly (ten steps of 0.1 s are 1 s, not 0.9999...). Real time since start-up comes from a source
// the player sets: by default it is the sum of the unscaled steps.
#include <cstdint>
#include <functional>

namespace Engine {

class Time {
public:
    static float DeltaTime() noexcept;           // scaled duration of this frame, seconds
    static float UnscaledDeltaTime() noexcept;
    static float ScaledTime() noexcept;          // scaled seconds since start-up, at the start of this frame
    static double ScaledTimeAsDouble() noexcept;
    static float UnscaledTime() noexcept;
    static double UnscaledTimeAsDouble() noexcept;
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    static int32_t FrameCount() noexcept;        // frames begun since start-up (1 during the first frame)
    static float TimeScale() noexcept;
    // 0 pauses scaled time; negative, NaN or infinite values raise ArgumentOutOfRangeException.
    static void SetTimeScale(float scale);

    // Microsecond clocks the routine and destroy timers compare against.
    static int64_t ScaledMicros() noexcept;
    static int64_t UnscaledMicros() noexcept;
    static int64_t RealtimeMicros();
    static int64_t SecondsToMicros(double seconds) noexcept;  // rounded, saturating, NaN as 0

    // ---- driven by the player ----
    // Starts a frame of unscaledDt seconds (negative or NaN counts as 0).
    static void BeginFrame(double unscaledDt) noexcept;
    // Where real time since start-up comes from; an empty source restores the default.
    static void SetRealtimeSource(std::function<double()> secondsSinceStartup);
    static void Reset();
};

}  // namespace Engine
