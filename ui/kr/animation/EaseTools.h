#pragma once
// EaseTools: Penner-style easing curves over single-precision floats.
//
//   EaseTools::DTTween   the 29 curves, each in two overloads:
//                          (t, b, c)     t is a progress fraction, clamped to [0, 1]
//                          (t, b, c, d)  t is a time in [0, d], not clamped (curves extrapolate past d)
//                        and one dispatcher per overload, Ease(method, ...)
//   EaseTools::Ease      eases the four channels of a colour
//
// Results run from b at the start to b + c at the end. With a duration that is not positive (or NaN) the
// timed overloads answer the end value b + c, so a zero-length ease is already over.
#include <cstdint>

#include "engine/base/MathTypes.h"

class EaseTools {
public:
    class DTTween {
    public:
        enum class EasingMethod : int32_t {
            Linear = 0,
            ExponentialIn = 1,
            ExponentialOut = 2,
            ExponentialInOut = 3,
            ExponentialOutIn = 4,
            CircularIn = 5,
            CircularOut = 6,
            CircularInOut = 7,
            CircularOutIn = 8,
            QuadraticIn = 9,
            QuadraticOut = 10,
            QuadraticInOut = 11,
            QuadraticOutIn = 12,
            SinusIn = 13,
            SinusOut = 14,
            SinusInOut = 15,
            SinusOutIn = 16,
            CubicIn = 17,
            CubicOut = 18,
            CubicInOut = 19,
            CubicOutIn = 20,
            QuarticIn = 21,
            QuarticOut = 22,
            QuarticInOut = 23,
            QuarticOutIn = 24,
            QuinticIn = 25,
            QuinticOut = 26,
            QuinticInOut = 27,
            QuinticOutIn = 28,
            Origin = 29,
        };

        static constexpr float kQuarterTurn = 1.5707964f;
        static constexpr float kHalfTurn = 3.1415927f;

        static float Ease(EasingMethod method, float t, float b, float c);
        static float Ease(EasingMethod method, float t, float b, float c, float d);

#define EASE_TOOLS_DECLARE(Name)                          \
    static float Name(float t, float b, float c);         \
    static float Name(float t, float b, float c, float d);
        EASE_TOOLS_DECLARE(Linear)
        EASE_TOOLS_DECLARE(ExpoIn)
        EASE_TOOLS_DECLARE(ExpoOut)
        EASE_TOOLS_DECLARE(ExpoInOut)
        EASE_TOOLS_DECLARE(ExpoOutIn)
        EASE_TOOLS_DECLARE(CircIn)
        EASE_TOOLS_DECLARE(CircOut)
        EASE_TOOLS_DECLARE(CircInOut)
        EASE_TOOLS_DECLARE(CircOutIn)
        EASE_TOOLS_DECLARE(QuadIn)
        EASE_TOOLS_DECLARE(QuadOut)
        EASE_TOOLS_DECLARE(QuadInOut)
        EASE_TOOLS_DECLARE(QuadOutIn)
        EASE_TOOLS_DECLARE(SineIn)
        EASE_TOOLS_DECLARE(SineOut)
        EASE_TOOLS_DECLARE(SineInOut)
        EASE_TOOLS_DECLARE(SineOutIn)
        EASE_TOOLS_DECLARE(CubicIn)
        EASE_TOOLS_DECLARE(CubicOut)
        EASE_TOOLS_DECLARE(CubicInOut)
        EASE_TOOLS_DECLARE(CubicOutIn)
        EASE_TOOLS_DECLARE(QuartIn)
        EASE_TOOLS_DECLARE(QuartOut)
        EASE_TOOLS_DECLARE(QuartInOut)
        EASE_TOOLS_DECLARE(QuartOutIn)
        EASE_TOOLS_DECLARE(QuintIn)
        EASE_TOOLS_DECLARE(QuintOut)
        EASE_TOOLS_DECLARE(QuintInOut)
        EASE_TOOLS_DECLARE(QuintOutIn)
#undef EASE_TOOLS_DECLARE
    };

    // Origin: a plain clamped lerp per channel; every other method eases each channel along its curve.
    static Engine::Color Ease(DTTween::EasingMethod method, float t, Engine::Color from, Engine::Color end);
};
