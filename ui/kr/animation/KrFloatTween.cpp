/*
 * Blends a float between its two ends and passes the result to the shared event, which the first
 * added listener creates; without one TweenValue does nothing.
 */
#include "ui/kr/animation/KrFloatTween.h"

#include <algorithm>

namespace Travok::UI::KrGUI {

void KrFloatTween::AddOnChangedCallback(const FloatTweenCallback::Handler& callback) {
    if (!m_Target) m_Target = std::make_shared<FloatTweenCallback>();
    m_Target->Add(callback);
}

void KrFloatTween::TweenValue(float floatPercentage, bool finish) {
    if (!m_Target) return;
    const float p = std::clamp(floatPercentage, 0.0f, 1.0f);
    m_Target->Invoke(m_StartValue + p * (m_TargetValue - m_StartValue), finish);
}

}  // namespace Travok::UI::KrGUI
