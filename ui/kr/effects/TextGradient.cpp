#include "ui/kr/effects/TextGradient.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace Travok::UI::KrGUI::Effects {

void TextGradient::ModifyMesh(Engine::VertexHelper&) {
    // The recolouring pass is not built yet: the vertices stay as the text made them.
}

void TextGradient::VisitFields(Engine::FieldVisitor& v) {
    v.Field("TopColor", TopColor);
    v.Field("BottomColor", BottomColor);
    v.Field("offsetX", offsetX);
    v.Field("offsetY", offsetY);
    v.Field("distLv", distLv);
    v.Field("colorRotaton", colorRotaton);
    v.Field("easeMethod", easeMethod);
}

}  // namespace Travok::UI::KrGUI::Effects

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::Effects::TextGradient, "Travok.UI.KrGUI.Effects.TextGradient",
                     "Assembly-CSharp")
    .Base<Engine::BaseMeshEffect>();
