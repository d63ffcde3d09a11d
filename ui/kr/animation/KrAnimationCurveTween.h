#pragma once
// KrAnimationCurveTween: a value read from an animation curve, walked from time 0 to the curve's last key.
//
// A small value type; copies share the curve (held read-only) and, once the first callback made it, the
// listener event. Setting the curve makes the duration the time of its last key; setting a positive duration
// afterwards stretches the walk over that many seconds. A missing curve or one without keys gives duration 0
// and is not a valid target.
#include <memory>

#include "engine/base/Delegate.h"
#include "engine/ui/core/AnimationCurve.h"
#include "ui/kr/animation/IKrTweenValue.h"

namespace Travok::UI::KrGUI {

class KrAnimationCurveTween : public IKrTweenValue {
public:
    class FloatTweenCallback : public Engine::Event<float> {};
    using Curve = std::shared_ptr<const Engine::AnimationCurve>;

    KrAnimationCurveTween() = default;
    KrAnimationCurveTween(const KrAnimationCurveTween&) = default;
    KrAnimationCurveTween& operator=(const KrAnimationCurveTween&) = default;
    ~KrAnimationCurveTween() = default;

    static bool CurveVaild(const Engine::AnimationCurve* curve) noexcept { return curve && curve->Length() > 0; }
    static bool CurveVaild(const Curve& curve) noexcept { return CurveVaild(curve.get()); }

    const Curve& animationCurve() const noexcept { return m_AnimationCurve; }
    void SetanimationCurve(Curve curve);
    void SetanimationCurve(const Engine::AnimationCurve& curve);
    float duration() const override { return m_Duration; }
    // Not positive (or NaN): nothing changes.
    void Setduration(float d);
    bool ignoreTimeScale() const override { return m_IgnoreTimeScale; }
    void SetignoreTimeScale(bool v) noexcept { m_IgnoreTimeScale = v; }
    float GetDuration() const noexcept { return m_Duration; }
    bool GetIgnoreTimescale() const noexcept { return m_IgnoreTimeScale; }
    float scaleTime() const noexcept { return m_scaleTime; }

    void AddOnChangedCallback(const FloatTweenCallback::Handler& callback);
    void TweenValue(float floatPercentage, bool finish) override;
    bool ValidTarget() const override { return m_Target != nullptr && CurveVaild(m_AnimationCurve); }

private:
    std::shared_ptr<FloatTweenCallback> m_Target;
    float m_Duration = 0;
    bool m_IgnoreTimeScale = false;
    float m_scaleTime = 1;
    Curve m_AnimationCurve;
};

}  // namespace Travok::UI::KrGUI
