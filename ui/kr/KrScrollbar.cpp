/*
 * Registers KrScrollbar by its dotted name with the engine scrollbar as base.
 */
#include "ui/kr/KrScrollbar.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrScrollbar, "Travok.UI.KrGUI.KrScrollbar", "Assembly-CSharp")
    .Base<Engine::Scrollbar>();
