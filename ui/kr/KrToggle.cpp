/*
 * Holds an on/off state and passes changes of it to an optional group, a pair of scene objects and
 * events. Left clicks and submits reach InternalToggle, which calls the sound hook and then Set
 * with notification; code may also call Set directly. Set lets the group settle the state first,
 * then UpdateStatus shows it, and onValueChanged fires last. OnEnable and OnDisable join and leave
 * the group without changing m_Group.
 */
#include "ui/kr/KrToggle.h"

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/widgets/UIProfiler.h"
#include "ui/kr/KrToggleGroup.h"

namespace Travok::UI::KrGUI {

namespace {
KrToggle::ClickAudio& Audio() {
    // The first call registers Reset once; a reset only empties the function, and InternalToggle
    // skips an empty one.
    static KrToggle::ClickAudio audio = [] {
        Engine::ProcessResetHooks::Register(&KrToggle::Reset);
        return KrToggle::ClickAudio{};
    }();
    return audio;
}
}  // namespace

KrToggle::ClickAudio& KrToggle::OnClickAudio() { return Audio(); }
void KrToggle::Reset() { Audio() = nullptr; }

void KrToggle::Set(bool value, bool sendCallback) {
    if (value == m_IsOn) return;
    m_IsOn = value;
    if (m_Group && IsActive()) {
        if (m_IsOn) {
            m_Group->NotifyToggleOn(this, sendCallback);
        } else if (!m_Group->AnyTogglesOn() && !m_Group->allowSwitchOff()) {
            // The last toggle on in a group without allowSwitchOff goes back on: Set(false, true)
            // then fires on and onValueChanged(true), though the state is what it was.
            m_IsOn = true;
            m_Group->NotifyToggleOn(this, sendCallback);
        }
    }
    UpdateStatus();
    if (sendCallback) {
        Engine::UIProfiler::Record("Toggle.value");
        onValueChanged.Invoke(m_IsOn);
    }
}

// The events fire before the objects switch, and m_IsOn is read again afterwards, so a listener
// that calls Set decides what is shown.
void KrToggle::UpdateStatus() {
    if (m_IsOn)
        on.Invoke();
    else
        off.Invoke();
    if (graphic) graphic->SetActive(m_IsOn);
    if (inversGraphic) inversGraphic->SetActive(!m_IsOn);
}

void KrToggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    if (const ClickAudio& audio = Audio()) audio(GetSceneObject(), soundName);
    Set(!m_IsOn, true);
}

void KrToggle::Setgroup(Engine::Ref<KrToggleGroup> value) {
    SetToggleGroup(std::move(value), true);
    UpdateStatus();
}

void KrToggle::SetToggleGroup(Engine::Ref<KrToggleGroup> newGroup, bool setMemberValue) {
    // Compared before m_Group is overwritten. OnEnable passes the stored group itself, so changed
    // is false and NotifyToggleOn is not asked for callbacks.
    const bool changed = m_Group.Get() != newGroup.Get();
    if (m_Group) m_Group->UnregisterToggle(this);
    if (setMemberValue) m_Group = newGroup;
    if (newGroup && IsActive()) newGroup->RegisterToggle(this);
    if (newGroup && m_IsOn && IsActive()) newGroup->NotifyToggleOn(this, changed);
}

Engine::Transform* KrToggle::GetElementTransform() const {
    Engine::SceneObject* o = SceneObjectPtr();
    return o ? o->TransformPtr() : nullptr;
}

void KrToggle::OnPointerClick(Engine::PointerEventData& eventData) {
    if (eventData.button != Engine::PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void KrToggle::OnSubmit(Engine::BaseEventData&) { InternalToggle(); }

void KrToggle::OnEnable() {
    Engine::Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    UpdateStatus();
}

void KrToggle::Start() { UpdateStatus(); }

void KrToggle::OnDisable() {
    // Unregisters but keeps m_Group, so the next OnEnable can register again.
    SetToggleGroup({}, false);
    Engine::Selectable::OnDisable();
}

void KrToggle::OnDestroy() {
    if (m_Group) m_Group->EnsureValidState();
    Engine::Selectable::OnDestroy();
}

void KrToggle::RemapReferences(const Engine::CloneContext& context) {
    Engine::Selectable::RemapReferences(context);
    graphic = context.Remap(graphic);
    inversGraphic = context.Remap(inversGraphic);
    m_Group = context.Remap(m_Group);
}

void KrToggle::VisitFields(Engine::FieldVisitor& v) {
    Engine::Selectable::VisitFields(v);
    v.Field("graphic", graphic);
    v.Field("inversGraphic", inversGraphic);
    v.Field("m_Group", m_Group);
    v.Field("onValueChanged", onValueChanged);
    v.Field("m_IsOn", m_IsOn);
    v.Field("on", on);
    v.Field("off", off);
    v.Field("soundName", soundName);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrToggle, "Travok.UI.KrGUI.KrToggle", "Assembly-CSharp")
    .Base<Engine::Selectable>();
