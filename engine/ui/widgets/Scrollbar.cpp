/*
 * Turns a value and a size into the anchors of a handle inside its parent, and pointer input back
 * into a value. Presses, drags and SetValue all go through Set, which clamps, compares the stepped
 * value, redraws and then notifies. OnBeginDrag records where the handle was grabbed, and
 * UpdateDrag relies on that offset for the rest of the drag.
 */
#include "engine/ui/widgets/Scrollbar.h"

#include <cmath>

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

// Listeners and the drag offset are not copied. The handle is still the source's until
// RemapReferences runs.
Scrollbar::Scrollbar(const Scrollbar& other)
    : Selectable(other),
      m_HandleRect(other.m_HandleRect),
      m_Direction(other.m_Direction),
      m_Value(other.m_Value),
      m_Size(other.m_Size),
      m_NumberOfSteps(other.m_NumberOfSteps) {}

RectTransform* Scrollbar::handleRect() const noexcept { return m_HandleRect ? m_HandleRect.Get() : nullptr; }
void Scrollbar::SetHandleRect(const Ref<RectTransform>& r) {
    m_HandleRect = r;
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d, bool includeRectLayouts) {
    // Both are derived from m_Direction, so they are read before it changes.
    const int oldAxis = Axis();
    const bool oldReverse = ReverseValue();
    m_Direction = d;
    if (includeRectLayouts) {
        if (RectTransform* rt = GetRectTransform()) {
            if (Axis() != oldAxis) RectTransformUtility::FlipLayoutAxes(rt, true, true);
            if (ReverseValue() != oldReverse) RectTransformUtility::FlipLayoutOnAxis(rt, Axis(), true, true);
        }
    }
    UpdateVisuals();
}

float Scrollbar::value() const {
    // m_Value keeps the unsnapped number; snapping happens on reading. With 5 steps, 0.3 gives 0.3
    // * 4 = 1.2, rounded to 1, and 1 / 4 = 0.25.
    float v = m_Value;
    if (m_NumberOfSteps > 1) v = Mathf::Round(v * static_cast<float>(m_NumberOfSteps - 1)) / static_cast<float>(m_NumberOfSteps - 1);
    return v;
}

void Scrollbar::SetSize(float s) {
    if (!std::isfinite(s)) return;
    m_Size = Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int32_t n) {
    m_NumberOfSteps = n;
    Set(m_Value, true);
    UpdateVisuals();
}

void Scrollbar::Set(float input, bool sendCallback) {
    if (!std::isfinite(input)) return;
    const float current = value();
    m_Value = Clamp01(input);
    // Compares what callers see, not the raw number: with 5 steps a move from 0.30 to 0.35 is
    // stored, but both read as 0.25, so nothing is redrawn or reported. This also stops a listener
    // that sets the same value again from looping.
    if (current == value()) return;
    UpdateVisuals();
    if (sendCallback) m_OnValueChanged.Invoke(value());
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect();
    if (handle == nullptr) return;
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    // The handle's start runs over the part of the track it does not fill. Value 0.25 and size 0.4
    // give 0.25 * 0.6 = 0.15, so anchors 0.15 to 0.55, or 0.45 to 0.85 when reversed.
    const float movement = Clamp01(value()) * (1.0f - m_Size);
    const int axis = Axis();
    if (ReverseValue()) {
        anchorMin[axis] = 1.0f - movement - m_Size;
        anchorMax[axis] = 1.0f - movement;
    } else {
        anchorMin[axis] = movement;
        anchorMax[axis] = movement + m_Size;
    }
    handle->SetPlacement(anchorMin, anchorMax, handle->AnchoredPosition(), handle->SizeDelta(), handle->Pivot());
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    if (!MayDrag(e) || handleRect() == nullptr) return;
    // Stays zero when the drag starts outside the handle, which then centres on the pointer.
    m_Offset = {0, 0};
    RectTransform* handle = handleRect();
    if (RectTransformUtility::RectangleContainsScreenPoint(handle, e.position)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, nullptr, local))
            m_Offset = local - handle->GetRect().Center();
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e) || handleRect() == nullptr) return;
    UpdateDrag(e);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* handle = handleRect();
    RectTransform* container = handle ? handle->ParentRect() : nullptr;
    if (container == nullptr) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, e.position, nullptr, local)) return;
    const Rect c = container->GetRect();
    // Finds the low corner of the handle's anchored span, leaving out the extra size from
    // SizeDelta. In a track of 400 with size 0.4 and no SizeDelta, a pointer at 200 gives 200 - 80
    // = 120, and 120 of the remaining 240 is a value of 0.5.
    const Vector2 handleCorner = local - m_Offset - c.Position() - (handle->GetRect().Size() - handle->SizeDelta()) * 0.5f;
    const float parentSize = Axis() == 0 ? c.width : c.height;
    const float remaining = parentSize * (1.0f - m_Size);
    // A handle that fills the track has nowhere to go, and dividing by zero is avoided.
    if (remaining <= 0) return;
    switch (m_Direction) {
        case Direction::LeftToRight: Set(handleCorner.x / remaining, true); break;
        case Direction::RightToLeft: Set(1.0f - handleCorner.x / remaining, true); break;
        case Direction::BottomToTop: Set(handleCorner.y / remaining, true); break;
        case Direction::TopToBottom: Set(1.0f - handleCorner.y / remaining, true); break;
    }
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    RectTransform* handle = handleRect();
    if (handle == nullptr || RectTransformUtility::RectangleContainsScreenPoint(handle, e.position)) return;
    // A press on the track pages one handle size towards the pointer.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, nullptr, local)) return;
    const float towards = Axis() == 0 ? local.x : local.y;
    // A press on the negative side lowers the value, unless the direction is reversed, where it
    // raises it.
    const float sign = (towards < 0) != ReverseValue() ? -1.0f : 1.0f;
    Set(m_Value + sign * (m_Size > 0 ? m_Size : 0.1f), true);
}

void Scrollbar::OnPointerUp(PointerEventData& e) { Selectable::OnPointerUp(e); }

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    Set(m_Value, false);
    // Set returns early when clamping leaves the value as it was, so the handle is placed here
    // regardless.
    UpdateVisuals();
}

void Scrollbar::RemapReferences(const CloneContext& context) {
    Selectable::RemapReferences(context);
    m_HandleRect = context.Remap(m_HandleRect);
}

void Scrollbar::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("m_HandleRect", m_HandleRect);
    UiFields::EnumField(v, *this, "m_Direction", m_Direction, Direction::LeftToRight, Direction::TopToBottom);
    UiFields::FiniteField(v, *this, "m_Value", m_Value);
    UiFields::FiniteField(v, *this, "m_Size", m_Size);
    v.Field("m_NumberOfSteps", m_NumberOfSteps);
    // Loaded numbers bypass Set and SetSize, so the 0..1 range is restored here; OnEnable later
    // places the handle.
    if (v.IsReading()) {
        m_Value = Clamp01(m_Value);
        m_Size = Clamp01(m_Size);
    }
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Scrollbar, "Engine.UI.Scrollbar", "Engine.UI").Base<Engine::Selectable>();
