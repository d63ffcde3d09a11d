#pragma once
// KrFloatTween: a float between two values, told to its listeners with a finished flag.
//
// A small value type: copies share the listener event once it exists (it is made by the first
// AddOnChangedCallback), so a copy taken by a runner still reaches the listeners added before the copy.
#include <memory>

#include "engine/base/Delegate.h"
#include "ui/kr/animation/IKrTweenValue.h"

namespace Travok::UI::KrGUI {

class KrFloatTween : public IKrTweenValue {
public:
    // Listeners of (value, finished).
    class FloatTweenCallback : public Engine::Event<float, bool> {};

    KrFloatTween() = default;
    KrFloatTween(const KrFloatTween&) = default;
    KrFloatTween& operator=(const KrFloatTween&) = default;
    ~KrFloatTween() = default;

    float startValue() const noexcept { return m_StartValue; }
    void SetstartValue(float v) noexcept { m_StartValue = v; }
    float targetValue() const noexcept { return m_TargetValue; }
    void SettargetValue(float v) noexcept { m_TargetValue = v; }
    float duration() const override { return m_Duration; }
    void Setduration(float v) noexcept { m_Duration = v; }
    bool ignoreTimeScale() const override { return m_IgnoreTimeScale; }
    void SetignoreTimeScale(bool v) noexcept { m_IgnoreTimeScale = v; }
    float GetDuration() const noexcept { return m_Duration; }
    bool GetIgnoreTimescale() const noexcept { return m_IgnoreTimeScale; }

    void AddOnChangedCallback(const FloatTweenCallback::Handler& callback);
    void TweenValue(float floatPercentage, bool finish) override;
    bool ValidTarget() const override { return m_Target != nullptr; }

private:
    std::shared_ptr<FloatTweenCallback> m_Target;
    float m_StartValue = 0;
    float m_TargetValue = 0;
    float m_Duration = 0;
    bool m_IgnoreTimeScale = false;
};

}  // namespace Travok::UI::KrGUI
