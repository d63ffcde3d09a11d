/*
 * Fits a rectangle to its own content as part of the layout pass. Setters and callbacks only
 * request a rebuild; the sizes are written when SetLayoutHorizontal and then SetLayoutVertical
 * run. That order matters because the horizontal call clears the tracker that both axes fill.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/layout/LayoutUtility.h"

namespace Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (m == m_HorizontalFit) return;
    m_HorizontalFit = m;
    SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (m == m_VerticalFit) return;
    m_VerticalFit = m;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void ContentSizeFitter::OnDisable() {
    m_Tracker.Clear();
    // Requests the rebuild directly, since SetDirty does nothing once the component is inactive.
    if (SceneObjectPtr() != nullptr) LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    RectTransform* rt = GetRectTransform();
    if (rt == nullptr) return;
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == FitMode::Unconstrained) {
        // An unconstrained axis is recorded with no driven property, and its size is left as it
        // is.
        m_Tracker.Add(this, rt, DrivenTransformProperties::None);
        return;
    }
    m_Tracker.Add(this, rt, axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
    // Unconstrained has already returned, so whatever is not MinSize takes the preferred size.
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}
// Does not clear the tracker, which would release the width claimed by the horizontal call.
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void ContentSizeFitter::VisitFields(FieldVisitor& v) {
    UiFields::EnumField(v, *this, "m_HorizontalFit", m_HorizontalFit, FitMode::Unconstrained, FitMode::PreferredSize);
    UiFields::EnumField(v, *this, "m_VerticalFit", m_VerticalFit, FitMode::Unconstrained, FitMode::PreferredSize);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::ContentSizeFitter, "Engine.UI.ContentSizeFitter", "Engine.UI").Base<Engine::UIBehaviour>();
