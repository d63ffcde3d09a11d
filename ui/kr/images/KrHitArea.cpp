/*
 * Registers the hit-area graphic with reflection and visits just the fields of its base, as it
 * adds none itself.
 */
#include "ui/kr/images/KrHitArea.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace Travok::UI::KrGUI {

void KrHitArea::VisitFields(Engine::FieldVisitor& v) { Engine::MaskableGraphic::VisitFields(v); }

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrHitArea, "Travok.UI.KrGUI.KrHitArea", "Assembly-CSharp")
    .Base<Engine::MaskableGraphic>();
