#pragma once
// Scalar maths the UI and its controls share.
//
// Sections: Mathf (interpolation, clamping, rounding, smooth damping), Bounds (axis-aligned box).
// Integer rounding saturates (engine/base/Saturate.h): infinities clamp to the int range, NaN gives 0.
#include <cstdint>

#include "engine/base/MathTypes.h"
#include "engine/base/Saturate.h"

namespace Engine {

// Free functions over floats, named as the controls' code calls them.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Engine::Clamp01(v); }
    // t clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static float InverseLerp(float a, float b, float v);
    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // Moves current towards target by at most maxDelta, never past it.
    static float MoveTowards(float current, float target, float maxDelta);
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static bool Approximately(float a, float b) { return Engine::Approximately(a, b); }
    // Halves to the even neighbour (0.5 -> 0, 1.5 -> 2).
    static float Round(float v);
    static int32_t RoundToInt(float v) { return Engine::RoundToInt(v); }
    static int32_t FloorToInt(float v) { return Engine::FloorToInt(v); }
    static int32_t CeilToInt(float v) { return Engine::CeilToInt(v); }

    // Critically damped spring towards target. smoothTime below 1e-4 counts as 1e-4; a deltaTime of 0 keeps
    // value and velocity; the result never passes the target.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

// Axis-aligned box by centre and extents (half the size).
struct Bounds {
    Vector3 center{};
    Vector3 extents{};

    constexpr Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(Vector3 size) { extents = size * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    // Both faces inclusive.
    bool Contains(Vector3 point) const;
    bool Equals(const Bounds& o) const { return center.Equals(o.center) && extents.Equals(o.extents); }
};
inline bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace Engine
