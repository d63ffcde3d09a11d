/*
 * Keeps keyframes sorted by time and evaluates a smooth curve through them. Evaluate searches by
 * bisection, so each way of setting keys either sorts them or inserts in place. Outside the keys
 * the first or last value holds.
 */
#include "engine/ui/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the curve shrinks to one key.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

void AnimationCurve::Sort() {
    // Stable, so keys with equal times keep their given order. They are allowed here, whereas
    // AddKey refuses a time already present and returns -1.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_Keys = std::move(keys);
    Sort();
}

const Keyframe& AnimationCurve::operator[](int32_t index) const {
    if (index < 0 || index >= Length()) throw IndexOutOfRangeException();
    return m_Keys[static_cast<size_t>(index)];
}

int32_t AnimationCurve::AddKey(Keyframe key) {
    auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_Keys.end() && it->time == key.time) return -1;
    it = m_Keys.insert(it, key);
    return static_cast<int32_t>(it - m_Keys.begin());
}

void AnimationCurve::RemoveKey(int32_t index) {
    if (index < 0 || index >= Length()) throw ArgumentOutOfRangeException("index");
    m_Keys.erase(m_Keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty()) return 0.0f;
    if (time <= m_Keys.front().time || m_Keys.size() == 1) return m_Keys.front().value;
    if (time >= m_Keys.back().time) return m_Keys.back().value;
    // First key later than the time. For a time strictly between the first and last keys, it and
    // its predecessor both exist.
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    // An infinite tangent makes a step: the earlier value holds until the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    // Cubic Hermite weights. Keys (0, 0) and (2, 10) with flat tangents at time 0.5 give t = 0.25,
    // h01 = 0.15625 and the value 1.5625.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t runs from 0 to 1 over the segment, hence the
    // factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Engine
