/*
 * Turns a progress fraction into a curve reading: for a curve with keys the setters keep duration
 * times scale equal to the last key's time, so TweenValue ends at that key however long the walk
 * lasts.
 */
#include "ui/kr/animation/KrAnimationCurveTween.h"

namespace Travok::UI::KrGUI {

namespace {
// Needs at least one key, or the index would be -1; callers test CurveVaild first.
float LastKeyTime(const Engine::AnimationCurve& curve) { return curve[curve.Length() - 1].time; }
}  // namespace

void KrAnimationCurveTween::SetanimationCurve(Curve curve) {
    // The parameter is empty after the move, so the next line reads the member.
    m_AnimationCurve = std::move(curve);
    m_Duration = CurveVaild(m_AnimationCurve) ? LastKeyTime(*m_AnimationCurve) : 0.0f;
    m_scaleTime = 1.0f;
}

void KrAnimationCurveTween::SetanimationCurve(const Engine::AnimationCurve& curve) {
    SetanimationCurve(std::make_shared<const Engine::AnimationCurve>(curve));
}

void KrAnimationCurveTween::Setduration(float d) {
    if (!(d > 0.0f)) return;
    m_Duration = d;
    // Without a curve there is nothing to stretch: the walk keeps its unit scale.
    if (CurveVaild(m_AnimationCurve)) m_scaleTime = LastKeyTime(*m_AnimationCurve) / d;
}

void KrAnimationCurveTween::AddOnChangedCallback(const FloatTweenCallback::Handler& callback) {
    if (!m_Target) m_Target = std::make_shared<FloatTweenCallback>();
    m_Target->Add(callback);
}

void KrAnimationCurveTween::TweenValue(float floatPercentage, bool) {
    if (!m_Target || !CurveVaild(m_AnimationCurve)) return;
    m_Target->Invoke(m_AnimationCurve->Evaluate(m_scaleTime * m_Duration * floatPercentage));
}

}  // namespace Travok::UI::KrGUI
