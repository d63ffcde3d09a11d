/*
 * Resizes a rectangle to hold a width-to-height ratio. The setters and the enable, parent and
 * resize callbacks lead to UpdateRect, which records the properties it drives in the tracker and
 * then writes the size or placement. Those writes can change the rectangle and call back into
 * UpdateRect, so m_Updating makes the nested call return at once.
 */
#include "engine/ui/layout/AspectRatioFitter.h"

#include <cmath>

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

void AspectRatioFitter::SetAspectMode(AspectMode m) {
    if (m == m_AspectMode) return;
    m_AspectMode = m;
    UpdateRect();
}

void AspectRatioFitter::SetAspectRatio(float r) {
    // Must come before the equality test, which NaN would pass as a change because it equals
    // nothing.
    if (!std::isfinite(r)) return;
    r = Mathf::Clamp(r, 0.001f, 1000.0f);
    if (r == m_AspectRatio) return;
    m_AspectRatio = r;
    UpdateRect();
}

Vector2 AspectRatioFitter::ParentSize() const {
    const RectTransform* rt = GetRectTransform();
    const RectTransform* parent = rt ? rt->ParentRect() : nullptr;
    return parent ? parent->GetRect().Size() : Vector2(0, 0);
}

void AspectRatioFitter::UpdateRect() {
    RectTransform* rt = GetRectTransform();
    if (!IsActive() || rt == nullptr || m_Updating) return;
    m_Updating = true;
    // Releases what the previous mode drove, so switching to None leaves no property claimed.
    m_Tracker.Clear();
    const float ratio = m_AspectRatio;
    switch (m_AspectMode) {
        case AspectMode::HeightControlsWidth:
            m_Tracker.Add(this, rt, DrivenTransformProperties::SizeDeltaX);
            // A height of 100 at ratio 1.5 gives a width of 150.
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->GetRect().height * ratio);
            break;
        case AspectMode::WidthControlsHeight:
            m_Tracker.Add(this, rt, DrivenTransformProperties::SizeDeltaY);
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->GetRect().width / ratio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            m_Tracker.Add(this, rt,
                          DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                              DrivenTransformProperties::SizeDelta);
            const Vector2 parent = ParentSize();
            Vector2 sizeDelta{0, 0};
            // The parent is wider than the ratio: fitting follows its height, enveloping its width.
            const bool followWidth = (parent.y * ratio < parent.x) != (m_AspectMode == AspectMode::FitInParent);
            // For a 400 by 200 parent and ratio 1, fitting follows the height: sizeDelta.x is 200
            // - 400 = -200, a 200 by 200 result. Enveloping follows the width: sizeDelta.y is 400
            // - 200 = 200, a 400 by 400 result. The parent's size is subtracted because stretched
            // anchors make the delta relative to it.
            if (followWidth)
                sizeDelta.y = parent.x / ratio - parent.y;
            else
                sizeDelta.x = parent.y * ratio - parent.x;
            rt->SetPlacement(Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), sizeDelta, rt->Pivot());
            break;
        }
        case AspectMode::None:
        default:
            break;
    }
    m_Updating = false;
}

void AspectRatioFitter::VisitFields(FieldVisitor& v) {
    UiFields::EnumField(v, *this, "m_AspectMode", m_AspectMode, AspectMode::None, AspectMode::EnvelopeParent);
    UiFields::Checked(v, *this, "m_AspectRatio", m_AspectRatio, [](float r) { return std::isfinite(r) && r > 0.0f; },
                      "is not a positive number");
    // The check above accepts any positive number, so a stored 5000 passes it and becomes 1000
    // here.
    if (v.IsReading()) m_AspectRatio = Mathf::Clamp(m_AspectRatio, 0.001f, 1000.0f);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::AspectRatioFitter, "Engine.UI.AspectRatioFitter", "Engine.UI").Base<Engine::UIBehaviour>();
