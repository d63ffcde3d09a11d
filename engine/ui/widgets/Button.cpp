/*
 * Routes pointer clicks and submits to the two controls. Input goes through a check for active and
 * interactable, while a toggle's setters skip it and lead straight to Set, which stores the state,
 * starts the fade and then notifies.
 */
#include "engine/ui/widgets/Button.h"

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/widgets/UIProfiler.h"

namespace Engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    UIProfiler::Record("Button.onClick");
    m_OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    // Checked again because the listeners that Press has just called may have deactivated the
    // button or made it non-interactable.
    if (!IsActive() || !IsInteractable()) return;
    // Shows the press; the next state change (or the fade) brings the usual look back.
    DoStateTransition(SelectionState::Pressed, false);
    DoStateTransition(currentSelectionState(), false);
}

// Listeners are not copied, so a copy starts with none. Its graphic is still the source's until
// RemapReferences runs.
Toggle::Toggle(const Toggle& other)
    : Selectable(other), m_IsOn(other.m_IsOn), m_Graphic(other.m_Graphic), m_ToggleTransition(other.m_ToggleTransition) {}

Graphic* Toggle::graphic() const noexcept { return m_Graphic ? m_Graphic.Get() : nullptr; }
void Toggle::SetGraphic(const Ref<Graphic>& g) {
    m_Graphic = g;
    PlayEffect(true);
}

// An unchanged value returns early, without fade or callback. The state is stored before the
// callback, so listeners that read isOn see the new value.
void Toggle::Set(bool value, bool sendCallback) {
    if (m_IsOn == value) return;
    m_IsOn = value;
    PlayEffect(m_ToggleTransition == ToggleTransition::None);
    if (sendCallback) {
        UIProfiler::Record("Toggle.value");
        m_OnValueChanged.Invoke(m_IsOn);
    }
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic();
    if (g == nullptr) return;
    g->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}
void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

// Brings the graphic in line with m_IsOn at once; VisitFields can change that field without
// playing the effect.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    PlayEffect(true);
}

void Toggle::RemapReferences(const CloneContext& context) {
    Selectable::RemapReferences(context);
    m_Graphic = context.Remap(m_Graphic);
}

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("m_IsOn", m_IsOn);
    v.Field("graphic", m_Graphic);
    v.Field("toggleTransition", m_ToggleTransition);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Button, "Engine.UI.Button", "Engine.UI").Base<Engine::Selectable>();
ENGINE_REGISTER_TYPE(Engine::Toggle, "Engine.UI.Toggle", "Engine.UI").Base<Engine::Selectable>();
