/*
 * Registers KrScrollView with the engine's type registry, naming ScrollRect as its base.
 */
#include "ui/kr/scrollrect/KrScrollView.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrScrollView, "Travok.UI.KrGUI.KrScrollView", "Assembly-CSharp")
    .Base<Engine::ScrollRect>();
