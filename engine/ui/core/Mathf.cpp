/*
 * Scalar helpers for interpolation and smoothing, plus the box arithmetic of Bounds, which is held
 * as a centre and half sizes. The Vector2 SmoothDamp runs the float version per axis, and both
 * Encapsulate overloads end in SetMinMax.
 */
#include "engine/ui/core/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Mathf::Repeat(float t, float length) {
    // Negated so that a NaN length returns 0 too.
    if (!(length > 0.0f)) return 0.0f;
    // Floor wraps negative values upwards: t = -1 with length 3 gives -1 + 3 = 2.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
float Mathf::Round(float v) { return std::nearbyint(v); }

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Also keeps the division by deltaTime further down from dividing by zero.
    if (deltaTime == 0.0f) return current;
    smoothTime = std::max(1e-4f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of e^-x, close for small x.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never past the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // The output was just set to the target, so this leaves a velocity of 0.
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

Vector2 Mathf::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime, float maxSpeed,
                          float deltaTime) {
    float vx = currentVelocity.x, vy = currentVelocity.y;
    const Vector2 out{SmoothDamp(current.x, target.x, vx, smoothTime, maxSpeed, deltaTime),
                      SmoothDamp(current.y, target.y, vy, smoothTime, maxSpeed, deltaTime)};
    currentVelocity = {vx, vy};
    return out;
}

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    // Extents come first because the centre is derived from them.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

// Points on a face count as inside.
bool Bounds::Contains(Vector3 p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace Engine
