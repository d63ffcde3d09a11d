/*
 * Turns the screen size and the scaling settings into one factor and pushes it to the root canvas
 * on the same object. Setters store their value and then call Handle, which does nothing while the
 * scaler is disabled; the stored settings take effect when OnEnable calls it again.
 * ComputeScaleFactor only calculates, and Handle is what touches the canvas. Disabling puts the
 * canvas back to its default factor and reference pixels.
 */
#include "engine/ui/core/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/player/Screen.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    m_UiScaleMode = mode;
    Handle();
}
void CanvasScaler::SetScaleFactor(float f) {
    if (!std::isfinite(f)) return;
    // Zero and negative factors end up as 0.01, which stays above the 1e-4 limit under which
    // Canvas refuses a factor.
    m_ScaleFactor = std::max(0.01f, f);
    Handle();
}
void CanvasScaler::SetReferencePixelsPerUnit(float v) {
    m_ReferencePixelsPerUnit = v;
    Handle();
}
void CanvasScaler::SetReferenceResolution(Vector2 r) {
    // A zero reference would divide by zero; the smallest resolution is one pixel.
    m_ReferenceResolution = {std::max(1e-5f, r.x), std::max(1e-5f, r.y)};
    Handle();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
    m_ScreenMatchMode = mode;
    Handle();
}
void CanvasScaler::SetMatchWidthOrHeight(float v) {
    m_MatchWidthOrHeight = Clamp01(v);
    Handle();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (m_UiScaleMode == ScaleMode::ConstantPixelSize) return m_ScaleFactor;
    const Vector2 ref = m_ReferenceResolution;
    // Written as negated comparisons so that NaN also lands here. A screen with a zero side gives
    // 1 instead of a zero factor or the logarithm of zero.
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    switch (m_ScreenMatchMode) {
        case ScreenMatchMode::Expand:
            // For a 1920x1080 screen and an 800x600 reference the ratios are 2.4 and 1.8. Expand
            // takes 1.8, so the canvas is about 1067x600 and never smaller than the reference;
            // Shrink takes 2.4, giving 800x450, never larger.
            return std::min(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::Shrink:
            return std::max(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blended in log space: a screen twice as wide and half as high stays at factor 1 with match 0.5.
            const float logW = std::log2(screen.x / ref.x);
            const float logH = std::log2(screen.y / ref.y);
            // Match 0 follows the width alone and 1 the height alone. Ratios 2.4 and 1.8 at match
            // 0.5 give their geometric mean, about 2.08.
            return std::exp2(logW + (logH - logW) * m_MatchWidthOrHeight);
        }
    }
}

void CanvasScaler::Handle() {
    if (!IsActiveAndEnabled()) return;
    auto canvas = GetComponent<Canvas>();
    // A nested canvas takes its factor from its root, so a scaler beside one has no effect.
    if (!canvas || !canvas->IsRootCanvas()) return;
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const float f = ComputeScaleFactor(screen);
    // An unchanged factor is skipped because the canvas setter also places the root rect again.
    if (canvas->ScaleFactor() != f) canvas->SetScaleFactor(f);
    canvas->SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::OnEnable() { Handle(); }

void CanvasScaler::OnDisable() {
    if (auto canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        // These are the values a new Canvas starts with. The setter also drives the rect again if
        // the canvas is still running.
        canvas->SetScaleFactor(1.0f);
        canvas->SetReferencePixelsPerUnit(100.0f);
    }
}

// Reading fills the fields without calling Handle, so loaded settings reach the canvas only at the
// next Handle call.
void CanvasScaler::VisitFields(FieldVisitor& v) {
    UiFields::EnumField(v, *this, "m_UiScaleMode", m_UiScaleMode, ScaleMode::ConstantPixelSize,
                        ScaleMode::ScaleWithScreenSize);
    UiFields::Checked(v, *this, "m_ReferencePixelsPerUnit", m_ReferencePixelsPerUnit,
                      [](float x) { return std::isfinite(x) && x > 0.0f; }, "is not a positive number");
    UiFields::Checked(v, *this, "m_ScaleFactor", m_ScaleFactor, [](float x) { return std::isfinite(x) && x > 0.0f; },
                      "is not a positive number");
    UiFields::Checked(v, *this, "m_ReferenceResolution", m_ReferenceResolution,
                      [](Vector2 r) { return UiFields::Finite(r) && r.x > 0.0f && r.y > 0.0f; },
                      "is not a positive size");
    UiFields::EnumField(v, *this, "m_ScreenMatchMode", m_ScreenMatchMode, ScreenMatchMode::MatchWidthOrHeight,
                        ScreenMatchMode::Shrink);
    UiFields::Checked(v, *this, "m_MatchWidthOrHeight", m_MatchWidthOrHeight,
                      [](float x) { return std::isfinite(x) && x >= 0.0f && x <= 1.0f; }, "is not between 0 and 1");
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::CanvasScaler, "Engine.UI.CanvasScaler", "Engine.UI").Base<Engine::UIBehaviour>();
ENGINE_REGISTER_TYPE(Engine::CanvasScaler::ScaleMode, "Engine.UI.CanvasScaler+ScaleMode", "Engine.UI")
    .Value("ConstantPixelSize", Engine::CanvasScaler::ScaleMode::ConstantPixelSize)
    .Value("ScaleWithScreenSize", Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
ENGINE_REGISTER_TYPE(Engine::CanvasScaler::ScreenMatchMode, "Engine.UI.CanvasScaler+ScreenMatchMode", "Engine.UI")
    .Value("MatchWidthOrHeight", Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight)
    .Value("Expand", Engine::CanvasScaler::ScreenMatchMode::Expand)
    .Value("Shrink", Engine::CanvasScaler::ScreenMatchMode::Shrink);
