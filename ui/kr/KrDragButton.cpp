/*
 * Visits the KrButton fields first, then the five drag events, each under its member's name as
 * key, and registers the type by its dotted name with KrButton as its base.
 */
#include "ui/kr/KrDragButton.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace Travok::UI::KrGUI {

void KrDragButton::VisitFields(Engine::FieldVisitor& v) {
    KrButton::VisitFields(v);
    v.Field("m_OnDrag", m_OnDrag);
    v.Field("m_OnDragOut", m_OnDragOut);
    v.Field("m_OnDragBegin", m_OnDragBegin);
    v.Field("m_OnDragEnd", m_OnDragEnd);
    v.Field("m_OnDragOutEnd", m_OnDragOutEnd);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrDragButton, "Travok.UI.KrGUI.KrDragButton", "Assembly-CSharp")
    .Base<Travok::UI::KrGUI::KrButton>();
