#include "ui/kr/effects/TextSpacing.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace Travok::UI::KrGUI {

void TextSpacing::ModifyMesh(Engine::VertexHelper&) {
    // The spacing pass is not built yet: the characters stay where the text put them.
}

void TextSpacing::VisitFields(Engine::FieldVisitor& v) { v.Field("m_spacing", m_spacing); }

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::TextSpacing, "Travok.UI.KrGUI.TextSpacing", "Assembly-CSharp")
    .Base<Engine::BaseMeshEffect>();
