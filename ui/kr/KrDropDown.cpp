/*
 * Extends the engine's click handling with a process-wide sound hook shared by all dropdowns and
 * an event on each one.
 */
#include "ui/kr/KrDropDown.h"

#include "engine/base/ProcessResetHooks.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace Travok::UI::KrGUI {

namespace {
// The initialiser runs on first use only, so Reset is registered once, and never when no one
// touches the hook.
KrDropDown::ClickAudio& Audio() {
    static KrDropDown::ClickAudio audio = [] {
        Engine::ProcessResetHooks::Register(&KrDropDown::Reset);
        return KrDropDown::ClickAudio{};
    }();
    return audio;
}
}  // namespace

KrDropDown::ClickAudio& KrDropDown::OnClickAudio() { return Audio(); }
void KrDropDown::Reset() { Audio() = nullptr; }

void KrDropDown::OnPointerClick(Engine::PointerEventData& eventData) {
    Engine::Dropdown::OnPointerClick(eventData);
    // An unset hook is skipped, because calling an empty std::function throws.
    if (const ClickAudio& audio = Audio()) audio(GetSceneObject(), soundName);
    onPointerClick.Invoke();
}

void KrDropDown::VisitFields(Engine::FieldVisitor& v) {
    Engine::Dropdown::VisitFields(v);
    v.Field("soundName", soundName);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrDropDown, "Travok.UI.KrGUI.KrDropDown", "Assembly-CSharp")
    .Base<Engine::Dropdown>();
