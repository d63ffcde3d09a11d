/*
 * Evaluates easing curves for floats and applies them to colours channel by channel. Each basic
 * formula is written once in Shapes and reads a normalised progress. The public overloads turn t
 * into that progress, either by clamping a fraction or by dividing a time by its duration, and
 * deal with the special end cases. Macros generate the families that need no special treatment,
 * and the OutIn curves are put together from the public Out and In functions. Ease picks a curve
 * by enum value and passes its arguments on unchanged.
 */
#include "ui/kr/animation/EaseTools.h"

#include <cmath>

namespace {

using Method = EaseTools::DTTween::EasingMethod;

// Mathf.Clamp01 semantics: NaN passes through as it is.
inline float Clamp01(float t) {
    // Both comparisons are false for NaN, so it falls through to the last return.
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return t;
}

// Two to the power x, not x squared: Pow2(-10) is 1/1024.
inline float Pow2(float x) { return std::exp2(x); }
// Odd powers keep the sign of x and even ones lose it, which is why the Out and InOut formulas for
// Quart use other signs than those for Cubic and Quint.
inline float Cube(float x) { return x * x * x; }
inline float Fourth(float x) { return x * x * x * x; }
inline float Fifth(float x) { return x * x * x * x * x; }

// The shapes of each family over a progress p (In, Out) or a doubled progress s (the two halves of InOut).
// Exponential end tests belong to the callers, which read them on their own argument.
struct Shapes {
    // Throughout the struct b is the start value and c the change, not the end value: p = 0.25, b
    // = 10, c = 20 gives 15.
    static float Linear(float p, float b, float c) { return c * p + b; }
    // Exact at p = 1, but at p = 0 it gives b + c/1024, so callers handle the start themselves.
    static float ExpoIn(float p, float b, float c) { return c * Pow2(10.0f * (p - 1.0f)) + b; }
    // The mirror case: exact at p = 0 and c/1024 short of the end at p = 1.
    static float ExpoOut(float p, float b, float c) { return c * (1.0f - Pow2(-10.0f * p)) + b; }
    // s runs from 0 to 2. At s = 1 both branches give b + c/2, so the halves join; each outer end
    // is c/2048 off, which the callers' end tests cover.
    static float ExpoInOut(float s, float b, float c) {
        if (s < 1.0f) return c / 2.0f * Pow2(10.0f * (s - 1.0f)) + b;
        return c / 2.0f * (2.0f - Pow2(-10.0f * (s - 1.0f))) + b;
    }
    // The square root needs p within [-1, 1]. For p = 0.6 the root is 0.8, which gives 0.2 of the
    // change.
    static float CircIn(float p, float b, float c) { return -c * (std::sqrt(1.0f - p * p) - 1.0f) + b; }
    static float CircOut(float p, float b, float c) { return c * std::sqrt(1.0f - (p - 1.0f) * (p - 1.0f)) + b; }
    // The second half measures from the end through s - 2, so the curve is symmetric: s = 0.6
    // gives 0.1 of the change and s = 1.4 gives 0.9.
    static float CircInOut(float s, float b, float c) {
        if (s < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - s * s) - 1.0f) + b;
        return c / 2.0f * (std::sqrt(1.0f - (s - 2.0f) * (s - 2.0f)) + 1.0f) + b;
    }
    static float QuadIn(float p, float b, float c) { return c * p * p + b; }
    // Both factors change the sign, so the result rises: p = 0.5 gives -0.5 * -1.5, or 0.75 of the
    // change.
    static float QuadOut(float p, float b, float c) { return -c * p * (p - 2.0f) + b; }
    static float QuadInOut(float s, float b, float c) {
        if (s < 1.0f) return c / 2.0f * s * s + b;
        // At s = 1 the product is 0 and the result b + c/2, meeting the first half; at s = 2 it is
        // -1, which gives b + c.
        return -c / 2.0f * ((s - 1.0f) * (s - 3.0f) - 1.0f) + b;
    }
    static float SineIn(float p, float b, float c) {
        // The cosine falls from 1 to 0 over a quarter turn; adding c makes the curve start at b
        // instead of b - c.
        return -c * std::cos(p * EaseTools::DTTween::kQuarterTurn) + c + b;
    }
    static float SineOut(float p, float b, float c) { return c * std::sin(p * EaseTools::DTTween::kQuarterTurn) + b; }
    // Both halves share one formula; it reads the plain progress.
    static float SineInOutP(float p, float b, float c) {
        // Over half a turn the cosine goes from 1 to -1, so the bracket runs from 0 to -2 and the
        // factor -c/2 turns that into 0 to c.
        return -c / 2.0f * (std::cos(p * EaseTools::DTTween::kHalfTurn) - 1.0f) + b;
    }
    static float CubicIn(float p, float b, float c) { return c * Cube(p) + b; }
    // p - 1 is negative before the end, so the cube climbs from -1 to 0 and the added 1 shifts
    // that to 0 to 1: p = 0.5 gives 0.875.
    static float CubicOut(float p, float b, float c) { return c * (Cube(p - 1.0f) + 1.0f) + b; }
    static float CubicInOut(float s, float b, float c) {
        if (s < 1.0f) return c / 2.0f * Cube(s) + b;
        return c / 2.0f * (Cube(s - 2.0f) + 2.0f) + b;
    }
    static float QuartIn(float p, float b, float c) { return c * Fourth(p) + b; }
    // A fourth power is positive on both sides of zero, so it falls from 1 to 0 here and the
    // leading minus turns the curve upwards: p = 0.5 gives 0.9375.
    static float QuartOut(float p, float b, float c) { return -c * (Fourth(p - 1.0f) - 1.0f) + b; }
    static float QuartInOut(float s, float b, float c) {
        if (s < 1.0f) return c / 2.0f * Fourth(s) + b;
        // At s = 1 the bracket is 1 - 2, and -c/2 times -1 joins the first half at b + c/2.
        return -c / 2.0f * (Fourth(s - 2.0f) - 2.0f) + b;
    }
    static float QuintIn(float p, float b, float c) { return c * Fifth(p) + b; }
    static float QuintOut(float p, float b, float c) { return c * (Fifth(p - 1.0f) + 1.0f) + b; }
    static float QuintInOut(float s, float b, float c) {
        if (s < 1.0f) return c / 2.0f * Fifth(s) + b;
        // At s = 1 the fifth power is -1, so the bracket is 1 and the halves join at b + c/2.
        return c / 2.0f * (Fifth(s - 2.0f) + 2.0f) + b;
    }
};

// Written as a negated comparison so that NaN counts as no duration; d <= 0 would be false for it.
inline bool NoDuration(float d) { return !(d > 0.0f); }

}  // namespace

using DT = EaseTools::DTTween;

// ---- progress overloads ----

float DT::Linear(float t, float b, float c) { return Shapes::Linear(Clamp01(t), b, c); }

// The test reads the clamped value, so a negative t gives exactly b as well.
float DT::ExpoIn(float t, float b, float c) {
    const float p = Clamp01(t);
    return p == 0.0f ? b : Shapes::ExpoIn(p, b, c);
}
// Any t of 1 or more is clamped to 1 and gives exactly b + c.
float DT::ExpoOut(float t, float b, float c) {
    const float p = Clamp01(t);
    return p == 1.0f ? b + c : Shapes::ExpoOut(p, b, c);
}
float DT::ExpoInOut(float t, float b, float c) {
    const float p = Clamp01(t);
    if (p == 0.0f) return b;
    if (p == 1.0f) return b + c;
    // Doubling maps the fraction to the 0 to 2 range of s: t = 0.25 becomes s = 0.5, which gives
    // c/64 above b.
    return Shapes::ExpoInOut(2.0f * p, b, c);
}

// Clamping comes before doubling, which keeps s within [0, 2]. Expo is written out because of its
// end tests, and Sine because its InOut formula takes the progress without doubling.
#define EASE_TOOLS_PROGRESS(Family)                                                                             \
    float DT::Family##In(float t, float b, float c) { return Shapes::Family##In(Clamp01(t), b, c); }          \
    float DT::Family##Out(float t, float b, float c) { return Shapes::Family##Out(Clamp01(t), b, c); }        \
    float DT::Family##InOut(float t, float b, float c) { return Shapes::Family##InOut(2.0f * Clamp01(t), b, c); }
EASE_TOOLS_PROGRESS(Circ)
EASE_TOOLS_PROGRESS(Quad)
EASE_TOOLS_PROGRESS(Cubic)
EASE_TOOLS_PROGRESS(Quart)
EASE_TOOLS_PROGRESS(Quint)
#undef EASE_TOOLS_PROGRESS

float DT::SineIn(float t, float b, float c) { return Shapes::SineIn(Clamp01(t), b, c); }
float DT::SineOut(float t, float b, float c) { return Shapes::SineOut(Clamp01(t), b, c); }
float DT::SineInOut(float t, float b, float c) { return Shapes::SineInOutP(Clamp01(t), b, c); }

// Out over the first half of the change, In over the second; each half clamps its own argument again.
#define EASE_TOOLS_OUT_IN(Family)                                                              \
    float DT::Family##OutIn(float t, float b, float c) {                                      \
        const float p = Clamp01(t);                                                            \
        if (p < 0.5f) return Family##Out(2.0f * p, b, c / 2.0f);                               \
        return Family##In(2.0f * p - 1.0f, b + c / 2.0f, c / 2.0f);                            \
    }                                                                                          \
    float DT::Family##OutIn(float t, float b, float c, float d) {                             \
        if (NoDuration(d)) return b + c;                                                       \
        if (t < d / 2.0f) return Family##Out(2.0f * t, b, c / 2.0f, d);                        \
        return Family##In(2.0f * t - d, b + c / 2.0f, c / 2.0f, d);                            \
    }
// Each half covers c/2. For Quad, t = 0.25 becomes QuadOut(0.5) and gives b + 0.375c, while t =
// 0.75 becomes QuadIn(0.5) from b + c/2 and gives b + 0.625c. At the midpoint the In half receives
// 0, where the zero test of ExpoIn gives exactly b + c/2.
EASE_TOOLS_OUT_IN(Expo)
EASE_TOOLS_OUT_IN(Circ)
EASE_TOOLS_OUT_IN(Quad)
EASE_TOOLS_OUT_IN(Sine)
EASE_TOOLS_OUT_IN(Cubic)
EASE_TOOLS_OUT_IN(Quart)
EASE_TOOLS_OUT_IN(Quint)
#undef EASE_TOOLS_OUT_IN

// ---- timed overloads ----

float DT::Linear(float t, float b, float c, float d) {
    // Has to come before the division, so t / d never sees a zero duration. The quotient is not
    // clamped: t = 3 with d = 2 gives b + 1.5c.
    if (NoDuration(d)) return b + c;
    return Shapes::Linear(t / d, b, c);
}

float DT::ExpoIn(float t, float b, float c, float d) {
    if (NoDuration(d)) return b + c;
    // Compares the raw time, so only t equal to 0 takes the shortcut; a negative time goes through
    // the formula.
    return t == 0.0f ? b : Shapes::ExpoIn(t / d, b, c);
}
float DT::ExpoOut(float t, float b, float c, float d) {
    if (NoDuration(d)) return b + c;
    // Only a time exactly equal to d returns b + c directly; other times go through the formula.
    return t == d ? b + c : Shapes::ExpoOut(t / d, b, c);
}
float DT::ExpoInOut(float t, float b, float c, float d) {
    if (NoDuration(d)) return b + c;
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    // Dividing by half the duration gives the doubled progress in one step: t = 1 with d = 4 is s
    // = 0.5.
    return Shapes::ExpoInOut(t / (d / 2.0f), b, c);
}

#define EASE_TOOLS_TIMED(Family)                                                                 \
    float DT::Family##In(float t, float b, float c, float d) {                                  \
        return NoDuration(d) ? b + c : Shapes::Family##In(t / d, b, c);                          \
    }                                                                                            \
    float DT::Family##Out(float t, float b, float c, float d) {                                 \
        return NoDuration(d) ? b + c : Shapes::Family##Out(t / d, b, c);                         \
    }                                                                                            \
    float DT::Family##InOut(float t, float b, float c, float d) {                               \
        return NoDuration(d) ? b + c : Shapes::Family##InOut(t / (d / 2.0f), b, c);              \
    }
// No end tests are needed for these families, because their formulas reach b and b + c at the ends
// by themselves.
EASE_TOOLS_TIMED(Circ)
EASE_TOOLS_TIMED(Quad)
EASE_TOOLS_TIMED(Cubic)
EASE_TOOLS_TIMED(Quart)
EASE_TOOLS_TIMED(Quint)
#undef EASE_TOOLS_TIMED

float DT::SineIn(float t, float b, float c, float d) { return NoDuration(d) ? b + c : Shapes::SineIn(t / d, b, c); }
float DT::SineOut(float t, float b, float c, float d) { return NoDuration(d) ? b + c : Shapes::SineOut(t / d, b, c); }
// Passes t / d rather than t / (d / 2), since this formula spans both halves with one cosine.
float DT::SineInOut(float t, float b, float c, float d) {
    return NoDuration(d) ? b + c : Shapes::SineInOutP(t / d, b, c);
}

// ---- dispatch ----

#define EASE_TOOLS_DISPATCH(...)                            \
    switch (method) {                                       \
        case Method::ExponentialIn: return ExpoIn(__VA_ARGS__);      \
        case Method::ExponentialOut: return ExpoOut(__VA_ARGS__);    \
        case Method::ExponentialInOut: return ExpoInOut(__VA_ARGS__); \
        case Method::ExponentialOutIn: return ExpoOutIn(__VA_ARGS__); \
        case Method::CircularIn: return CircIn(__VA_ARGS__);         \
        case Method::CircularOut: return CircOut(__VA_ARGS__);       \
        case Method::CircularInOut: return CircInOut(__VA_ARGS__);   \
        case Method::CircularOutIn: return CircOutIn(__VA_ARGS__);   \
        case Method::QuadraticIn: return QuadIn(__VA_ARGS__);        \
        case Method::QuadraticOut: return QuadOut(__VA_ARGS__);      \
        case Method::QuadraticInOut: return QuadInOut(__VA_ARGS__);  \
        case Method::QuadraticOutIn: return QuadOutIn(__VA_ARGS__);  \
        case Method::SinusIn: return SineIn(__VA_ARGS__);            \
        case Method::SinusOut: return SineOut(__VA_ARGS__);          \
        case Method::SinusInOut: return SineInOut(__VA_ARGS__);      \
        case Method::SinusOutIn: return SineOutIn(__VA_ARGS__);      \
        case Method::CubicIn: return CubicIn(__VA_ARGS__);           \
        case Method::CubicOut: return CubicOut(__VA_ARGS__);         \
        case Method::CubicInOut: return CubicInOut(__VA_ARGS__);     \
        case Method::CubicOutIn: return CubicOutIn(__VA_ARGS__);     \
        case Method::QuarticIn: return QuartIn(__VA_ARGS__);         \
        case Method::QuarticOut: return QuartOut(__VA_ARGS__);       \
        case Method::QuarticInOut: return QuartInOut(__VA_ARGS__);   \
        case Method::QuarticOutIn: return QuartOutIn(__VA_ARGS__);   \
        case Method::QuinticIn: return QuintIn(__VA_ARGS__);         \
        case Method::QuinticOut: return QuintOut(__VA_ARGS__);       \
        case Method::QuinticInOut: return QuintInOut(__VA_ARGS__);   \
        case Method::QuinticOutIn: return QuintOutIn(__VA_ARGS__);   \
        default: return Linear(__VA_ARGS__);                         \
    }

// The number of arguments handed to the macro selects the overload: three reach the clamped
// curves, four the timed ones. Linear, Origin and values outside the enum all end in the default
// branch.
float DT::Ease(EasingMethod method, float t, float b, float c) { EASE_TOOLS_DISPATCH(t, b, c) }
float DT::Ease(EasingMethod method, float t, float b, float c, float d) { EASE_TOOLS_DISPATCH(t, b, c, d) }
#undef EASE_TOOLS_DISPATCH

// Uses the three-argument curves, so t is a fraction and is clamped on both paths.
Engine::Color EaseTools::Ease(DTTween::EasingMethod method, float t, Engine::Color from, Engine::Color end) {
    if (method == DTTween::EasingMethod::Origin) {
        const float q = Clamp01(t);
        return {from.r + q * (end.r - from.r), from.g + q * (end.g - from.g), from.b + q * (end.b - from.b),
                from.a + q * (end.a - from.a)};
    }
    // The curves take a change, hence end minus from: red from 0.2 to 0.8 with QuadraticIn at t =
    // 0.5 gives 0.2 + 0.6 * 0.25 = 0.35.
    return {DTTween::Ease(method, t, from.r, end.r - from.r), DTTween::Ease(method, t, from.g, end.g - from.g),
            DTTween::Ease(method, t, from.b, end.b - from.b), DTTween::Ease(method, t, from.a, end.a - from.a)};
}
