/*
 * Turns setter calls and pointer positions into one clamped value and shows it through the anchors
 * of the fill and the handle. Pointer input becomes a 0..1 position in UpdateDrag, and like the
 * value and range setters it ends in Set, which clamps, stores, redraws and then notifies. Loading
 * and enabling bypass Set, so they raise no event.
 */
#include "engine/ui/widgets/Slider.h"

#include <cmath>

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/widgets/UIProfiler.h"

namespace Engine {

// Listeners and the grab offset are not copied, so a copy starts with neither. Its rectangles are
// still the original's until RemapReferences runs.
Slider::Slider(const Slider& other)
    : Selectable(other),
      m_FillRect(other.m_FillRect),
      m_HandleRect(other.m_HandleRect),
      m_Direction(other.m_Direction),
      m_MinValue(other.m_MinValue),
      m_MaxValue(other.m_MaxValue),
      m_WholeNumbers(other.m_WholeNumbers),
      m_Value(other.m_Value) {}

RectTransform* Slider::fillRect() const noexcept { return m_FillRect ? m_FillRect.Get() : nullptr; }
void Slider::SetFillRect(const Ref<RectTransform>& r) {
    m_FillRect = r;
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const noexcept { return m_HandleRect ? m_HandleRect.Get() : nullptr; }
void Slider::SetHandleRect(const Ref<RectTransform>& r) {
    m_HandleRect = r;
    UpdateVisuals();
}
void Slider::SetDirection(Direction d) {
    m_Direction = d;
    UpdateVisuals();
}
void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    m_MinValue = v;
    Set(m_Value, true);
    // Set returns early when the value itself is unchanged, yet its position may have moved: at
    // value 5, going from 0..10 to 0..20 shifts it from 0.5 to 0.25.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    m_MaxValue = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
    m_WholeNumbers = on;
    Set(m_Value, true);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // Ordering the bounds keeps the clamp meaningful when the minimum is set above the maximum.
    const float lo = std::fmin(m_MinValue, m_MaxValue), hi = std::fmax(m_MinValue, m_MaxValue);
    float c = Mathf::Clamp(v, lo, hi);
    if (m_WholeNumbers) c = Mathf::Round(c);
    return c;
}

// Rounds on reading too, since a loaded m_Value stays fractional until OnEnable clamps it.
float Slider::value() const { return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value; }

float Slider::normalizedValue() const {
    if (Mathf::Approximately(m_MinValue, m_MaxValue)) return 0;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, value());
}

void Slider::SetNormalizedValue(float v) {
    if (!std::isfinite(v)) return;
    SetValue(Mathf::Lerp(m_MinValue, m_MaxValue, v));
}

void Slider::Set(float input, bool sendCallback) {
    if (!std::isfinite(input)) return;
    const float fresh = ClampValue(input);
    if (m_Value == fresh) return;
    // Stored and drawn before the callback, so a listener reads the new state, and one that sets
    // the same value again stops at the comparison above.
    m_Value = fresh;
    UpdateVisuals();
    if (sendCallback) {
        UIProfiler::Record("Slider.value");
        m_OnValueChanged.Invoke(fresh);
    }
}

// The fill stretches from the starting edge to the value, while the handle has both anchors on it.
// At 0.25 the fill spans 0..0.25, or 0.75..1 when reversed; across the axis both span 0..1.
void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect()) {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        if (ReverseValue())
            anchorMin[axis] = 1 - n;
        else
            anchorMax[axis] = n;
        fill->SetPlacement(anchorMin, anchorMax, fill->AnchoredPosition(), fill->SizeDelta(), fill->Pivot());
    }
    if (RectTransform* handle = handleRect()) {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        anchorMin[axis] = anchorMax[axis] = ReverseValue() ? 1 - n : n;
        handle->SetPlacement(anchorMin, anchorMax, handle->AnchoredPosition(), handle->SizeDelta(), handle->Pivot());
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* clickRect = handleRect() ? handleRect()->ParentRect() : (fillRect() ? fillRect()->ParentRect() : nullptr);
    if (clickRect == nullptr) return;
    const Rect r = clickRect->GetRect();
    if (r.Size()[Axis()] <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, e.position, nullptr, local)) return;
    // The local point is relative to the pivot; subtracting the rectangle's corner makes it run
    // from 0 to the full size, ready for the division.
    local -= r.Position();
    const float along = Clamp01((local - m_Offset)[Axis()] / r.Size()[Axis()]);
    SetNormalizedValue(ReverseValue() ? 1 - along : along);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Cleared on each press, or the last grab would shift this one. Pressing the handle just
    // remembers where it was gripped, so the value does not jump; pressing elsewhere moves the
    // value at once.
    m_Offset = {0, 0};
    RectTransform* handle = handleRect();
    if (handle != nullptr && RectTransformUtility::RectangleContainsScreenPoint(handle, e.position)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, nullptr, local)) m_Offset = local;
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Fields are loaded straight into the members, so range and rounding are applied here,
    // silently.
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::RemapReferences(const CloneContext& context) {
    Selectable::RemapReferences(context);
    m_FillRect = context.Remap(m_FillRect);
    m_HandleRect = context.Remap(m_HandleRect);
}

void Slider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("m_FillRect", m_FillRect);
    v.Field("m_HandleRect", m_HandleRect);
    UiFields::EnumField(v, *this, "m_Direction", m_Direction, Direction::LeftToRight, Direction::TopToBottom);
    UiFields::FiniteField(v, *this, "m_MinValue", m_MinValue);
    UiFields::FiniteField(v, *this, "m_MaxValue", m_MaxValue);
    v.Field("m_WholeNumbers", m_WholeNumbers);
    UiFields::FiniteField(v, *this, "m_Value", m_Value);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Slider, "Engine.UI.Slider", "Engine.UI").Base<Engine::Selectable>();
