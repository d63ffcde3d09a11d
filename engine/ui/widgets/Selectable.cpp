/*
 * Keeps the interaction flags of a control, derives one visual state from them and shows it on the
 * target graphic. Event handlers change a flag and then call
 * EvaluateAndTransitionToSelectionState, while property setters go through OnSetProperty; both end
 * in DoStateTransition. OnEnable and OnDisable add and remove the control in a shared registry of
 * raw pointers, which FindSelectable searches for a neighbour. OnMove uses that search, or the
 * explicit links, to pass the selection on.
 */
#include "engine/ui/widgets/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiCast.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/graphics/Image.h"

namespace Engine {
namespace {

// Allocated once and never destroyed, so a Selectable destroyed during process exit can still
// remove itself.
std::vector<Selectable*>& Registry() {
    static auto* list = new std::vector<Selectable*>();
    return *list;
}
void ResetRegistry() { Registry().clear(); }
ENGINE_PROCESS_RESET_HOOK(&ResetRegistry);

// The point on the rectangle's edge in a local direction (the centre pushed out along the direction).
Vector3 PointOnRectEdge(const RectTransform* rect, Vector2 dir) {
    // The larger component is scaled to 1, which puts the point on the border. Direction (0.6,
    // 0.8) becomes (0.75, 1); in a 100 x 40 rectangle centred on 0 that is (37.5, 20), on the top
    // edge.
    if (rect == nullptr) return Vector3::zero;
    if (dir.SqrMagnitude() != 0.0f) dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Rect r = rect->GetRect();
    const Vector2 p = r.Center() + Vector2::Scale(r.Size(), dir * 0.5f);
    return {p.x, p.y, 0};
}

}  // namespace

void SpriteState::VisitFields(FieldVisitor& v) {
    v.Field("m_HighlightedSprite", highlightedSprite);
    v.Field("m_PressedSprite", pressedSprite);
    v.Field("m_SelectedSprite", selectedSprite);
    v.Field("m_DisabledSprite", disabledSprite);
}

void Navigation::VisitFields(FieldVisitor& v) {
    v.Field("m_Mode", mode);
    v.Field("m_SelectOnUp", selectOnUp);
    v.Field("m_SelectOnDown", selectOnDown);
    v.Field("m_SelectOnLeft", selectOnLeft);
    v.Field("m_SelectOnRight", selectOnRight);
}

Selectable::Selectable() = default;
// Pointer, selection and canvas group flags start at their defaults, and the copy is not
// registered until OnEnable. References still name the source's objects until RemapReferences
// runs.
Selectable::Selectable(const Selectable& other)
    : UIBehaviour(other),
      m_Navigation(other.m_Navigation),
      m_Transition(other.m_Transition),
      m_Colors(other.m_Colors),
      m_SpriteState(other.m_SpriteState),
      m_Interactable(other.m_Interactable),
      m_TargetGraphic(other.m_TargetGraphic) {}

// Covers an object destroyed without OnDisable, which would leave a dangling pointer in the
// registry. Erasing an entry that is already gone does nothing.
Selectable::~Selectable() {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// This is the live list, not a snapshot: enabling or disabling a selectable while iterating over
// it invalidates the iteration.
const std::vector<Selectable*>& Selectable::allSelectablesArray() noexcept { return Registry(); }
int32_t Selectable::allSelectableCount() noexcept { return static_cast<int32_t>(Registry().size()); }

void Selectable::SetNavigation(const Navigation& n) {
    m_Navigation = n;
    OnSetProperty();
}
void Selectable::SetTransition(Transition t) {
    if (t == m_Transition) return;
    m_Transition = t;
    OnSetProperty();
}
void Selectable::SetColors(const ColorBlock& c) {
    m_Colors = c;
    OnSetProperty();
}
void Selectable::SetSpriteState(const SpriteState& s) {
    m_SpriteState = s;
    OnSetProperty();
}
Graphic* Selectable::targetGraphic() const noexcept { return m_TargetGraphic ? m_TargetGraphic.Get() : nullptr; }
void Selectable::SetTargetGraphic(const Ref<Graphic>& g) {
    m_TargetGraphic = g;
    OnSetProperty();
}
Image* Selectable::image() const noexcept { return UiCast<Image>(targetGraphic()); }

void Selectable::SetInteractable(bool on) {
    if (on == m_Interactable) return;
    m_Interactable = on;
    if (!on) {
        // A control turned off mid-press is not left pressed, and gives up the selection.
        m_IsPointerDown = false;
        // m_Interactable is already false here, so a deselect event arriving from this call
        // resolves to Disabled and not to a passing Normal or Highlighted.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject().Get() == SceneObjectPtr())
            es->SetSelectedGameObject({});
    }
    OnSetProperty();
}

bool Selectable::IsInteractable() const { return m_GroupsAllowInteraction && m_Interactable; }

void Selectable::OnCanvasGroupChanged() {
    const bool allowed = CanvasGroup::AllowsInteraction(SceneObjectPtr());
    // The answer is cached for IsInteractable, and the look is only reapplied when it flips.
    if (allowed == m_GroupsAllowInteraction) return;
    m_GroupsAllowInteraction = allowed;
    OnSetProperty();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Tested before the selection, because OnPointerDown normally selects the control too and the
    // pressed look would otherwise never show.
    if (m_IsPointerDown) return SelectionState::Pressed;
    if (m_HasSelection) return SelectionState::Selected;
    if (m_IsPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // An inactive control takes its look at once, whatever the caller asked for.
    if (!IsActive() && !instant) instant = true;
    Color tint = m_Colors.normalColor;
    // Left empty for Normal, so a sprite swap back to Normal clears the override.
    Ref<Sprite> sprite;
    switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted:
            tint = m_Colors.highlightedColor;
            sprite = m_SpriteState.highlightedSprite;
            break;
        case SelectionState::Pressed:
            tint = m_Colors.pressedColor;
            sprite = m_SpriteState.pressedSprite;
            break;
        case SelectionState::Selected:
            tint = m_Colors.selectedColor;
            sprite = m_SpriteState.selectedSprite;
            break;
        case SelectionState::Disabled:
            tint = m_Colors.disabledColor;
            sprite = m_SpriteState.disabledSprite;
            break;
    }
    switch (m_Transition) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic())
                g->CrossFadeColor(tint * m_Colors.colorMultiplier, instant ? 0.0f : m_Colors.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->SetOverrideSprite(sprite);
            break;
        // Neither mode changes the graphic here; a subclass can override this method to show the
        // state its own way.
        case Transition::None:
        case Transition::Animation:
            break;
    }
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    // Input on an inactive or disabled control applies the look without a fade. OnSetProperty
    // differs: it still fades an active control to Disabled.
    if (!IsActive() || !IsInteractable() ) {
        DoStateTransition(currentSelectionState(), true);
        return;
    }
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnSetProperty() { DoStateTransition(currentSelectionState(), !IsActive()); }

// Forgets pointer and selection and removes this control's tint or sprite from the graphic. The
// tint goes to white, the neutral colour, and not to normalColor.
void Selectable::InstantClearState() {
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic()) g->CrossFadeColor(Color::white, 0, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->SetOverrideSprite({});
            break;
        default:
            break;
    }
}

void Selectable::Awake() {
    // An assigned graphic is kept; otherwise the one on the same object is used, and with none
    // there the transitions do nothing.
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& list = Registry();
    // The search keeps a control from being listed twice, as OnEnable may run again without a
    // removal in between.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Groups may have changed while the control was disabled, so the cached answer is refreshed
    // before the state is worked out.
    m_GroupsAllowInteraction = CanvasGroup::AllowsInteraction(SceneObjectPtr());
    // OnDisable cleared the flag, so it is taken again from the event system if this object is
    // still the selection.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject().Get() == SceneObjectPtr())
        m_HasSelection = true;
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    InstantClearState();
}

// A new parent can bring other canvas groups above this control.
void Selectable::OnTransformParentChanged() { OnCanvasGroupChanged(); }

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // A call made from within a selection change is dropped, so handlers cannot nest one change in
    // another.
    if (es == nullptr || es->alreadySelecting()) return;
    es->SetSelectedGameObject(GetSceneObject());
}

// Searches the registry from the edge of this control's rectangle towards the centres of the
// others. Returns null for a zero direction or when nothing lies ahead.
Selectable* Selectable::FindSelectable(Vector3 dir) const {
    dir = dir.Normalized();
    const RectTransform* rt = GetRectTransform();
    const Transform* t = SceneObjectPtr() ? SceneObjectPtr()->TransformPtr() : nullptr;
    if (t == nullptr || dir.SqrMagnitude() == 0.0f) return nullptr;
    // The rectangle is in local space, so the world direction is turned into it before the edge
    // point is taken, and the point is turned back into world space.
    const Vector3 localDir = Quaternion::Inverse(t->Rotation()) * dir;
    const Vector3 pos = t->TransformPoint(PointOnRectEdge(rt, Vector2(localDir.x, localDir.y)));
    float best = -std::numeric_limits<float>::infinity();
    Selectable* found = nullptr;
    for (Selectable* sel : Registry()) {
        // Controls with navigation off cannot be reached by this search, though an explicit link
        // can still name them.
        if (sel == this || sel->IsDestroyed() || !sel->IsInteractable() || sel->m_Navigation.mode == Navigation::Mode::None)
            continue;
        const RectTransform* srt = sel->GetRectTransform();
        const Transform* st = sel->SceneObjectPtr() ? sel->SceneObjectPtr()->TransformPtr() : nullptr;
        if (st == nullptr) continue;
        const Vector2 c = srt ? srt->GetRect().Center() : Vector2(0, 0);
        const Vector3 v = st->TransformPoint(Vector3(c.x, c.y, 0)) - pos;
        const float dot = Vector3::Dot(dir, v);
        // Drops what lies behind or exactly sideways, and also a centre that coincides with the
        // start point, which would divide by zero below.
        if (dot <= 0) continue;
        // Favours what lies straight ahead and near.
        const float score = dot / v.SqrMagnitude();
        // On a tie the one enabled earlier wins.
        if (score > best) {
            best = score;
            found = sel;
        }
    }
    return found;
}

namespace {
Selectable* ExplicitOr(const Ref<Selectable>& s) { return s ? s.Get() : nullptr; }
}  // namespace

// An explicit link left empty gives null, with no fallback to the search. Left and right are
// searched in Horizontal and Automatic mode, along the control's own rotated axis, so a turned
// control navigates by its own sides.
Selectable* Selectable::FindSelectableOnLeft() const {
    if (m_Navigation.mode == Navigation::Mode::Explicit) return ExplicitOr(m_Navigation.selectOnLeft);
    if (m_Navigation.mode == Navigation::Mode::Horizontal || m_Navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(GetTransform()->Rotation() * Vector3::left);
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (m_Navigation.mode == Navigation::Mode::Explicit) return ExplicitOr(m_Navigation.selectOnRight);
    if (m_Navigation.mode == Navigation::Mode::Horizontal || m_Navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(GetTransform()->Rotation() * Vector3::right);
    return nullptr;
}
// Up and down follow the same rules as left and right, with Vertical in place of Horizontal.
Selectable* Selectable::FindSelectableOnUp() const {
    if (m_Navigation.mode == Navigation::Mode::Explicit) return ExplicitOr(m_Navigation.selectOnUp);
    if (m_Navigation.mode == Navigation::Mode::Vertical || m_Navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(GetTransform()->Rotation() * Vector3::up);
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (m_Navigation.mode == Navigation::Mode::Explicit) return ExplicitOr(m_Navigation.selectOnDown);
    if (m_Navigation.mode == Navigation::Mode::Vertical || m_Navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(GetTransform()->Rotation() * Vector3::down);
    return nullptr;
}

void Selectable::Navigate(AxisEventData& eventData, Selectable* target) {
    // Without an active target the selection stays where it is. Explicit links skip the search's
    // filters, so this is the only test they get.
    if (target != nullptr && target->IsActive()) eventData.SetSelectedObject(target->GetSceneObject());
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
        case MoveDirection::Right: Navigate(e, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(e, FindSelectableOnUp()); break;
        case MoveDirection::Left: Navigate(e, FindSelectableOnLeft()); break;
        case MoveDirection::Down: Navigate(e, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Selects before marking the press, so the final evaluation below sees both flags and settles
    // on Pressed. With navigation off, a press does not take the selection.
    if (IsInteractable() && m_Navigation.mode != Navigation::Mode::None && e.GetEventSystem() != nullptr)
        e.GetEventSystem()->SetSelectedGameObject(GetSceneObject(), e);
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    // Releasing another button must not end a press held with the left one.
    if (e.button != PointerEventData::InputButton::Left) return;
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnSelect(BaseEventData&) {
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnDeselect(BaseEventData&) {
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

// After a clone, lets context translate the graphic, the navigation links and the sprites. A
// reference field added to this class needs a line here, or a clone would keep the source's
// reference.
void Selectable::RemapReferences(const CloneContext& context) {
    UIBehaviour::RemapReferences(context);
    m_TargetGraphic = context.Remap(m_TargetGraphic);
    m_Navigation.selectOnUp = context.Remap(m_Navigation.selectOnUp);
    m_Navigation.selectOnDown = context.Remap(m_Navigation.selectOnDown);
    m_Navigation.selectOnLeft = context.Remap(m_Navigation.selectOnLeft);
    m_Navigation.selectOnRight = context.Remap(m_Navigation.selectOnRight);
    m_SpriteState.highlightedSprite = context.Remap(m_SpriteState.highlightedSprite);
    m_SpriteState.pressedSprite = context.Remap(m_SpriteState.pressedSprite);
    m_SpriteState.selectedSprite = context.Remap(m_SpriteState.selectedSprite);
    m_SpriteState.disabledSprite = context.Remap(m_SpriteState.disabledSprite);
}

// Only settings are visited; pointer, selection and group flags are runtime state. Loaded values
// go straight into the fields without a transition, and OnEnable applies the look.
void Selectable::VisitFields(FieldVisitor& v) {
    v.Field("m_Navigation", m_Navigation);
    UiFields::EnumField(v, *this, "m_Transition", m_Transition, Transition::None, Transition::Animation);
    v.Field("m_Colors", m_Colors);
    v.Field("m_SpriteState", m_SpriteState);
    v.Field("m_Interactable", m_Interactable);
    v.Field("m_TargetGraphic", m_TargetGraphic);
}

}  // namespace Engine

// Selectable is registered with its base class, while the three settings structs are registered as
// value types, held by value inside it.
ENGINE_REGISTER_TYPE(Engine::Selectable, "Engine.UI.Selectable", "Engine.UI").Base<Engine::UIBehaviour>();
ENGINE_REGISTER_TYPE(Engine::Navigation, "Engine.UI.Navigation", "Engine.UI").ValueType();
ENGINE_REGISTER_TYPE(Engine::ColorBlock, "Engine.UI.ColorBlock", "Engine.UI").ValueType();
ENGINE_REGISTER_TYPE(Engine::SpriteState, "Engine.UI.SpriteState", "Engine.UI").ValueType();
