/*
 * Keeps a number within a range and shows it through a fill, a handle and a text. Input from drags
 * and moves ends in Set, which clamps, stores or animates the value and raises the change event.
 * UpdateVisuals then derives the look from normalizedValue(), using container references that
 * UpdateCachedReferences must have filled first. With the tween on, m_Value holds the animated
 * value, and OnTweenStep moves it on. Animation clips bypass Set and are picked up in
 * OnDidApplyAnimationProperties.
 */
#include "ui/kr/KrSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Saturate.h"
#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/widgets/UIProfiler.h"
#include "ui/kr/utility/MultipleDisplayUtilities2.h"
#include "ui/kr/utility/SetPropertyUtility.h"

namespace Travok::UI::KrGUI {

namespace {

using Utility::SetPropertyUtility;

// The tolerance grows with the larger operand: about 0.0001 for values near 100. The tiny floor
// makes 0 equal to 0, which a strict comparison with a zero tolerance would deny.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Returns a reference, so callers can write one component of an anchor by axis.
float& AxisRef(Engine::Vector2& v, KrSlider::Axis a) { return a == KrSlider::Axis::Horizontal ? v.x : v.y; }
float AxisOf(Engine::Vector2 v, KrSlider::Axis a) { return a == KrSlider::Axis::Horizontal ? v.x : v.y; }

}  // namespace

KrSlider::KrSlider() { m_ValueTween.AddOnChangedCallback(Engine::MakeDelegate(this, &KrSlider::OnTweenStep)); }

// The tween, its runner, the cached containers and the drag state are left out and start fresh.
// The tween's callback is bound to one slider, so the copy has to bind its own below; a shared one
// would move the source.
KrSlider::KrSlider(const KrSlider& other)
    : Engine::Selectable(other),
      m_Tween(other.m_Tween),
      m_TweenDuration(other.m_TweenDuration),
      m_OnTweenComplete(other.m_OnTweenComplete),
      m_FillRect(other.m_FillRect),
      m_HandleRect(other.m_HandleRect),
      m_Text(other.m_Text),
      m_TextType(other.m_TextType),
      m_Direction(other.m_Direction),
      m_MinValue(other.m_MinValue),
      m_MaxValue(other.m_MaxValue),
      m_WholeNumbers(other.m_WholeNumbers),
      m_Value(other.m_Value),
      m_OnValueChanged(other.m_OnValueChanged) {
    m_ValueTween.AddOnChangedCallback(Engine::MakeDelegate(this, &KrSlider::OnTweenStep));
}

KrSlider::~KrSlider() = default;

// ---- value ----

float KrSlider::ClampValue(float input) const {
    // Mathf.Clamp: below the minimum first, so a minimum above the maximum wins.
    float v = input;
    if (v < m_MinValue)
        v = m_MinValue;
    else if (v > m_MaxValue)
        v = m_MaxValue;
    // Ties go to the even number in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
    if (m_WholeNumbers) v = std::nearbyint(v);
    return v;
}

// Rounds on reading too, because a running tween stores fractions between two whole numbers in
// m_Value.
float KrSlider::value() const { return m_WholeNumbers ? std::nearbyint(m_Value) : m_Value; }

float KrSlider::normalizedValue() const {
    // Equal limits would divide by zero below. Otherwise 15 in a range from 10 to 30 gives 0.25.
    if (Approximately(m_MinValue, m_MaxValue)) return 0;
    return Clamp01((value() - m_MinValue) / (m_MaxValue - m_MinValue));
}

void KrSlider::SetnormalizedValue(float v) { Setvalue(m_MinValue + Clamp01(v) * (m_MaxValue - m_MinValue)); }

// A tenth of the range, so 5 for a range from 0 to 50, unless only whole numbers are allowed.
float KrSlider::stepSize() const { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }

void KrSlider::SetminValue(float v) {
    if (SetPropertyUtility::SetStruct(m_MinValue, v)) {
        Set(m_Value, true);
        // Needed even when Set returns early: the value may still fit while its place in the range
        // has moved. A value of 5 sits at 0.5 in 0 to 10, but at 0.25 once the maximum is 20.
        UpdateVisuals();
    }
}

void KrSlider::SetmaxValue(float v) {
    if (SetPropertyUtility::SetStruct(m_MaxValue, v)) {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void KrSlider::SetwholeNumbers(bool on) {
    if (SetPropertyUtility::SetStruct(m_WholeNumbers, on)) {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

// Init runs once, just before the first tween, and the flag keeps later tweens from repeating it.
void KrSlider::EnsureRunnerHost() {
    if (m_RunnerHosted) return;
    m_RunnerHosted = true;
    m_ValueTweenRunner.Init(this);
}

// Writes m_Value directly and not through Set, which would stop this tween and start another.
// Steps therefore raise no change event; only the last one reports completion, after the final
// look is in place.
void KrSlider::OnTweenStep(float v, bool finished) {
    m_Value = v;
    UpdateVisuals();
    if (finished) m_OnTweenComplete.Invoke();
}

void KrSlider::Set(float input, bool sendCallback) {
    // NaN would write NaN anchors (a 0/0 progress); infinities clamp like any other value.
    if (std::isnan(input)) return;
    const float next = ClampValue(input);
    // No change means no event, no new tween and no redraw, so callers that need a redraw ask for
    // it themselves.
    if (m_Value == next) return;
    // A tween still running would go on writing m_Value over the new value.
    m_ValueTweenRunner.StopTween();
    if (m_Tween) {
        EnsureRunnerHost();
        // Starts from the value as it stands, so a change in mid-animation goes on from where the
        // slider is now.
        m_ValueTween.SetstartValue(m_Value);
        m_ValueTween.SettargetValue(next);
        m_ValueTween.Setduration(m_TweenDuration);
        m_ValueTween.SetignoreTimeScale(false);
        m_ValueTweenRunner.StartTween(m_ValueTween);
    } else {
        m_Value = next;
        UpdateVisuals();
    }
    if (sendCallback) {
        Engine::UIProfiler::Record("Slider.value");
        // Listeners get the clamped target right away; with the tween on, value() only catches up
        // as the steps arrive.
        m_OnValueChanged.Invoke(next);
    }
}

// ---- look ----

void KrSlider::SetfillRect(Engine::Ref<Engine::RectTransform> r) {
    if (SetPropertyUtility::SetClass(m_FillRect, r)) {
        // The containers have to be refreshed first, as UpdateVisuals skips a part whose container
        // is null.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void KrSlider::SethandleRect(Engine::Ref<Engine::RectTransform> r) {
    if (SetPropertyUtility::SetClass(m_HandleRect, r)) {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void KrSlider::Settext(Engine::Ref<Engine::Text> t) {
    if (SetPropertyUtility::SetClass(m_Text, t)) UpdateVisuals();
}

void KrSlider::Setdirection(Direction d) {
    if (SetPropertyUtility::SetStruct(m_Direction, d)) UpdateVisuals();
}

void KrSlider::SetDirection(Direction direction, bool includeRectLayouts) {
    // The old axis and sense are read before the change, since both follow from the direction.
    const Axis oldAxis = axis();
    const bool oldReverse = reverseValue();
    Setdirection(direction);
    if (!includeRectLayouts) return;
    Engine::RectTransform* rt = GetRectTransform();
    if (rt == nullptr) return;
    // A change of axis swaps the layout's axes, and a change of sense mirrors it along the new
    // axis. A new direction that changes both does both, in this order.
    if (axis() != oldAxis) Engine::RectTransformUtility::FlipLayoutAxes(rt, true, true);
    if (reverseValue() != oldReverse)
        Engine::RectTransformUtility::FlipLayoutOnAxis(rt, static_cast<int>(axis()), true, true);
}

// A fill or handle that is the slider's own rect is refused and its reference cleared, because the
// slider would otherwise drive its own anchors. The container is the part's parent, and stays null
// for a part without one.
void KrSlider::UpdateCachedReferences() {
    if (m_FillRect && m_FillRect.Get() != GetRectTransform()) {
        m_FillTransform = m_FillRect;
        m_FillImage = m_FillRect->GetSceneObject()->GetComponent<Engine::Image>();
        Engine::RectTransform* parent = m_FillRect->ParentRect();
        m_FillContainerRect = parent ? Engine::Ref<Engine::RectTransform>(parent) : Engine::Ref<Engine::RectTransform>();
    } else {
        m_FillRect = {};
        m_FillTransform = {};
        m_FillContainerRect = {};
        m_FillImage = {};
    }
    if (m_HandleRect && m_HandleRect.Get() != GetRectTransform()) {
        m_HandleTransform = m_HandleRect;
        Engine::RectTransform* parent = m_HandleRect->ParentRect();
        m_HandleContainerRect =
            parent ? Engine::Ref<Engine::RectTransform>(parent) : Engine::Ref<Engine::RectTransform>();
    } else {
        m_HandleRect = {};
        m_HandleTransform = {};
        m_HandleContainerRect = {};
    }
}

// Redraws everything from the current value and raises no event, so it can be called freely after
// any change. The tracker is emptied first and then told again which rects have their anchors
// driven.
void KrSlider::UpdateVisuals() {
    m_Tracker.Clear();
    const float n = normalizedValue();
    const Axis a = axis();
    if (m_FillContainerRect && m_FillRect) {
        m_Tracker.Add(this, m_FillRect.Get(), Engine::DrivenTransformProperties::Anchors);
        // Starts from full stretch, so the cross axis stays filled and only the slider's axis is
        // narrowed below.
        Engine::Vector2 anchorMin(0, 0), anchorMax(1, 1);
        // A filled image keeps the full rect and shows progress by its fill amount. Other fills
        // move one anchor: at 0.25 they span 0 to 0.25, or 0.75 to 1 when reversed.
        if (m_FillImage && m_FillImage->type() == Engine::Image::Type::Filled)
            m_FillImage->SetFillAmount(n);
        else if (reverseValue())
            AxisRef(anchorMin, a) = 1 - n;
        else
            AxisRef(anchorMax, a) = n;
        m_FillRect->SetAnchorMin(anchorMin);
        m_FillRect->SetAnchorMax(anchorMax);
    }
    if (m_HandleContainerRect && m_HandleRect) {
        m_Tracker.Add(this, m_HandleRect.Get(), Engine::DrivenTransformProperties::Anchors);
        Engine::Vector2 anchorMin(0, 0), anchorMax(1, 1);
        // Both anchors get the same place on the slider's axis, so the handle sits at a point and
        // keeps its own size there.
        AxisRef(anchorMin, a) = AxisRef(anchorMax, a) = reverseValue() ? 1 - n : n;
        m_HandleRect->SetAnchorMin(anchorMin);
        m_HandleRect->SetAnchorMax(anchorMax);
    }
    if (m_Text) {
        if (m_TextType == TextType::Value) {
            m_Text->SetText(Engine::Format("{0}", value()));
        } else {
            // The percentage is rounded down, so 100% appears only at the very end. A normalized
            // 0.25 reads 25%, or 75% when reversed.
            const float shown = reverseValue() ? 1 - n : n;
            m_Text->SetText(Engine::Format("{0}%", Engine::FloorToInt(100.0 * static_cast<double>(shown))));
        }
    }
}

// ---- dragging and moves ----

bool KrSlider::MayDrag(const Engine::PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == Engine::PointerEventData::InputButton::Left;
}

void KrSlider::UpdateDrag(const Engine::PointerEventData& e) {
    // The handle's container is preferred, as it is the track the handle moves in; the fill's
    // container serves a slider without a handle.
    Engine::RectTransform* clickRect = m_HandleContainerRect ? m_HandleContainerRect.Get() : m_FillContainerRect.Get();
    if (clickRect == nullptr) return;
    const Axis a = axis();
    const Engine::Rect area = clickRect->GetRect();
    const float size = AxisOf(area.Size(), a);
    // Written as a negation so that NaN is turned away along with zero and negative sizes before
    // the division.
    if (!(size > 0)) return;
    Engine::Vector2 position;
    if (!Utility::MultipleDisplayUtilities2::GetRelativeMousePositionForDrag(e, position)) return;
    Engine::Vector2 local;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, position, e.pressEventCamera(),
                                                                           local))
        return;
    // Measures from the corner of the area, not from its pivot, and takes off the grab offset.
    // With the area starting at -100, a size of 200 and a local position of -50, this is 50, so
    // 0.25.
    local = local - area.Position() - m_Offset;
    const float v = Clamp01(AxisOf(local, a) / size);
    SetnormalizedValue(reverseValue() ? 1 - v : v);
}

void KrSlider::OnPointerDown(Engine::PointerEventData& e) {
    if (!MayDrag(e)) return;
    Engine::Selectable::OnPointerDown(e);
    // Cleared on each press, so an offset from an earlier grab cannot shift this one.
    m_Offset = {0, 0};
    // A press on the handle only records where it was grabbed, so the handle does not jump under
    // the pointer. A press elsewhere moves the value there at once.
    if (m_HandleContainerRect && m_HandleRect &&
        Engine::RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), e.position, e.enterEventCamera())) {
        Engine::Vector2 local;
        if (Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect.Get(), e.position,
                                                                               e.pressEventCamera(), local))
            m_Offset = local;
    } else {
        UpdateDrag(e);
    }
}

void KrSlider::OnDrag(Engine::PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

// Without the threshold, the slider follows the pointer from the first small movement.
void KrSlider::OnInitializePotentialDrag(Engine::PointerEventData& e) { e.useDragThreshold = false; }

// A move along the slider's axis changes the value by one step, but only if no neighbour lies that
// way; all other moves go to the base class for navigation.
void KrSlider::OnMove(Engine::AxisEventData& e) {
    if (!IsActive() || !IsInteractable()) {
        Engine::Selectable::OnMove(e);
        return;
    }
    const bool horizontal = axis() == Axis::Horizontal;
    const float step = stepSize();
    switch (e.moveDir) {
        case Engine::MoveDirection::Left:
            // Returning here skips the base call, so the selection stays on the slider. With a
            // step of 1, left takes 4 to 3, or to 5 when reversed.
            if (horizontal && FindSelectableOnLeft() == nullptr) return Set(reverseValue() ? value() + step : value() - step, true);
            break;
        case Engine::MoveDirection::Right:
            if (horizontal && FindSelectableOnRight() == nullptr) return Set(reverseValue() ? value() - step : value() + step, true);
            break;
        case Engine::MoveDirection::Up:
            if (!horizontal && FindSelectableOnUp() == nullptr) return Set(reverseValue() ? value() - step : value() + step, true);
            break;
        case Engine::MoveDirection::Down:
            if (!horizontal && FindSelectableOnDown() == nullptr) return Set(reverseValue() ? value() + step : value() - step, true);
            break;
        default:
            break;
    }
    Engine::Selectable::OnMove(e);
}

// In automatic navigation the slider reports no neighbour along its own axis, which leaves those
// moves to OnMove for changing the value. The other three finders follow the same rule for their
// directions.
Engine::Selectable* KrSlider::FindSelectableOnLeft() const {
    if (navigation().mode == Engine::Navigation::Mode::Automatic && axis() == Axis::Horizontal) return nullptr;
    return Engine::Selectable::FindSelectableOnLeft();
}
Engine::Selectable* KrSlider::FindSelectableOnRight() const {
    if (navigation().mode == Engine::Navigation::Mode::Automatic && axis() == Axis::Horizontal) return nullptr;
    return Engine::Selectable::FindSelectableOnRight();
}
Engine::Selectable* KrSlider::FindSelectableOnUp() const {
    if (navigation().mode == Engine::Navigation::Mode::Automatic && axis() == Axis::Vertical) return nullptr;
    return Engine::Selectable::FindSelectableOnUp();
}
Engine::Selectable* KrSlider::FindSelectableOnDown() const {
    if (navigation().mode == Engine::Navigation::Mode::Automatic && axis() == Axis::Vertical) return nullptr;
    return Engine::Selectable::FindSelectableOnDown();
}

// ---- life ----

void KrSlider::OnRectTransformDimensionsChange() {
    Engine::Selectable::OnRectTransformDimensionsChange();
    // An inactive slider can skip this, because OnEnable redraws it.
    if (IsActive()) UpdateVisuals();
}

// An animation writes m_Value without going through Set, so the old value is recovered from what
// the last redraw left in the fill amount or the anchors. It has to be read before UpdateVisuals
// overwrites them.
void KrSlider::OnDidApplyAnimationProperties() {
    m_Value = ClampValue(m_Value);
    // This stands when there is neither fill nor handle; it then equals the later value, and no
    // event is raised.
    float old = normalizedValue();
    const Axis a = axis();
    if (m_FillContainerRect && m_FillRect) {
        if (m_FillImage && m_FillImage->type() == Engine::Image::Type::Filled)
            old = m_FillImage->fillAmount();
        else
            old = reverseValue() ? 1 - AxisOf(m_FillRect->AnchorMin(), a) : AxisOf(m_FillRect->AnchorMax(), a);
    } else if (m_HandleContainerRect && m_HandleRect) {
        // The handle's two anchors are equal on this axis, so the minimum serves both senses.
        old = reverseValue() ? 1 - AxisOf(m_HandleRect->AnchorMin(), a) : AxisOf(m_HandleRect->AnchorMin(), a);
    }
    UpdateVisuals();
    if (old != normalizedValue()) {
        Engine::UIProfiler::Record("Slider.value");
        m_OnValueChanged.Invoke(m_Value);
    }
    Engine::Selectable::OnDidApplyAnimationProperties();
}

Engine::Transform* KrSlider::GetElementTransform() const { return GetTransform().Get(); }

void KrSlider::OnEnable() {
    Engine::Selectable::OnEnable();
    UpdateCachedReferences();
    // Brings a loaded value into range without telling listeners. The redraw after it is still
    // needed, as Set returns early for a value that already fits.
    Set(m_Value, false);
    UpdateVisuals();
}

// Routines survive a disabled host: the value animation stops here.
void KrSlider::OnDisable() {
    m_ValueTweenRunner.StopTween();
    // Gives up the driven anchors while disabled; UpdateVisuals claims them again.
    m_Tracker.Clear();
    Engine::Selectable::OnDisable();
}

void KrSlider::Update() {
    if (!m_DelayedUpdateVisuals) return;
    // Cleared before the work, so one request leads to one update.
    m_DelayedUpdateVisuals = false;
    Set(m_Value, false);
    UpdateVisuals();
}

void KrSlider::RemapReferences(const Engine::CloneContext& context) {
    Engine::Selectable::RemapReferences(context);
    m_FillRect = context.Remap(m_FillRect);
    m_HandleRect = context.Remap(m_HandleRect);
    m_Text = context.Remap(m_Text);
    m_FillImage = context.Remap(m_FillImage);
    m_FillTransform = context.Remap(m_FillTransform);
    m_FillContainerRect = context.Remap(m_FillContainerRect);
    m_HandleTransform = context.Remap(m_HandleTransform);
    m_HandleContainerRect = context.Remap(m_HandleContainerRect);
}

// The containers and other cached references are not visited; OnEnable works them out again from
// the fill and handle rects.
void KrSlider::VisitFields(Engine::FieldVisitor& v) {
    Engine::Selectable::VisitFields(v);
    v.Field("m_Tween", m_Tween);
    v.Field("m_TweenDuration", m_TweenDuration);
    v.Field("m_OnTweenComplete", m_OnTweenComplete);
    v.Field("m_FillRect", m_FillRect);
    v.Field("m_HandleRect", m_HandleRect);
    v.Field("m_Text", m_Text);
    v.Field("m_TextType", m_TextType);
    v.Field("m_Direction", m_Direction);
    v.Field("m_MinValue", m_MinValue);
    v.Field("m_MaxValue", m_MaxValue);
    v.Field("m_WholeNumbers", m_WholeNumbers);
    v.Field("m_Value", m_Value);
    v.Field("m_OnValueChanged", m_OnValueChanged);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrSlider, "Travok.UI.KrGUI.KrSlider", "Assembly-CSharp")
    .Base<Engine::Selectable>();
