#pragma once
// ColorTween2: a colour between two colours, all channels, colour only or alpha only.
//
// A small value type; copies share the listener event once the first callback made it.
#include <memory>

#include "engine/base/Delegate.h"
#include "engine/base/MathTypes.h"
#include "ui/kr/animation/IKrTweenValue.h"

namespace Travok::UI::KrGUI {

class ColorTween2 : public IKrTweenValue {
public:
    enum class ColorTweenMode { All = 0, RGB = 1, Alpha = 2 };
    class ColorTweenCallback : public Engine::Event<Engine::Color> {};

    ColorTween2() = default;
    ColorTween2(const ColorTween2&) = default;
    ColorTween2& operator=(const ColorTween2&) = default;
    ~ColorTween2() = default;

    Engine::Color startColor() const noexcept { return m_StartColor; }
    void SetstartColor(Engine::Color c) noexcept { m_StartColor = c; }
    Engine::Color targetColor() const noexcept { return m_TargetColor; }
    void SettargetColor(Engine::Color c) noexcept { m_TargetColor = c; }
    ColorTweenMode tweenMode() const noexcept { return m_TweenMode; }
    void SettweenMode(ColorTweenMode m) noexcept { m_TweenMode = m; }
    float duration() const override { return m_Duration; }
    void Setduration(float v) noexcept { m_Duration = v; }
    bool ignoreTimeScale() const override { return m_IgnoreTimeScale; }
    void SetignoreTimeScale(bool v) noexcept { m_IgnoreTimeScale = v; }
    float GetDuration() const noexcept { return m_Duration; }
    bool GetIgnoreTimescale() const noexcept { return m_IgnoreTimeScale; }

    void AddOnChangedCallback(const ColorTweenCallback::Handler& callback);
    // finish is not used: the colour at the end is the colour at progress 1.
    void TweenValue(float floatPercentage, bool finish) override;
    bool ValidTarget() const override { return m_Target != nullptr; }

private:
    std::shared_ptr<ColorTweenCallback> m_Target;
    Engine::Color m_StartColor;
    Engine::Color m_TargetColor;
    ColorTweenMode m_TweenMode = ColorTweenMode::All;
    float m_Duration = 0;
    bool m_IgnoreTimeScale = false;
};

}  // namespace Travok::UI::KrGUI
