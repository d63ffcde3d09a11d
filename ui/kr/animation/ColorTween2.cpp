/*
 * Blends from a start to a target colour and passes each result to an event created with the first
 * callback.
 */
#include "ui/kr/animation/ColorTween2.h"

#include <algorithm>

namespace Travok::UI::KrGUI {

void ColorTween2::AddOnChangedCallback(const ColorTweenCallback::Handler& callback) {
    if (!m_Target) m_Target = std::make_shared<ColorTweenCallback>();
    m_Target->Add(callback);
}

void ColorTween2::TweenValue(float floatPercentage, bool) {
    if (!m_Target) return;
    const float q = std::clamp(floatPercentage, 0.0f, 1.0f);
    auto lerp = [q](float a, float b) { return a + q * (b - a); };
    // Channels the mode leaves out keep their start value: alpha in RGB mode, red, green and blue
    // in Alpha mode.
    Engine::Color c = m_StartColor;
    if (m_TweenMode != ColorTweenMode::Alpha) {
        c.r = lerp(m_StartColor.r, m_TargetColor.r);
        c.g = lerp(m_StartColor.g, m_TargetColor.g);
        c.b = lerp(m_StartColor.b, m_TargetColor.b);
    }
    if (m_TweenMode != ColorTweenMode::RGB) c.a = lerp(m_StartColor.a, m_TargetColor.a);
    m_Target->Invoke(c);
}

}  // namespace Travok::UI::KrGUI
