#pragma once
// AnimationCurve: a value over time from keys with tangents (cubic Hermite between keys).
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"

namespace Engine {

// One key: time, value and the tangents on either side (an infinite tangent holds the value: a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}

    template <class V>
    void VisitFields(V& v) {
        v.Field("time", time, {"m_Time"});
        v.Field("value", value, {"m_Value"});
        v.Field("inSlope", inTangent, {"inTangent"});
        v.Field("outSlope", outTangent, {"outTangent"});
    }
};

// Keys stay sorted by time. Outside the keys the curve holds the first or last value; no keys evaluate to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    int32_t Length() const noexcept { return static_cast<int32_t>(m_Keys.size()); }
    // Raises IndexOutOfRangeException outside 0..Length()-1.
    const Keyframe& operator[](int32_t index) const;
    const std::vector<Keyframe>& Keys() const noexcept { return m_Keys; }
    void SetKeys(std::vector<Keyframe> keys);
    // Inserts in time order; answers the index, or -1 when a key already sits at that time.
    int32_t AddKey(Keyframe key);
    int32_t AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int32_t index);

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Curve", m_Keys);
        if (v.IsReading()) Sort();
    }

private:
    void Sort();
    std::vector<Keyframe> m_Keys;
};

}  // namespace Engine
