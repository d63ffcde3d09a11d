/*
 * Registers both component types by name, and Greet as a method that stored listeners can look up;
 * each greeting is counted, remembered and written as a story line.
 */
#include "demo/game/HelloPanel.h"

#include "demo/DemoShell.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

ENGINE_REGISTER_TYPE(DemoGame::Greeter, "DemoGame.Greeter", "DemoGame")
    .Base<Engine::Component>()
    .Method("Greet", &DemoGame::Greeter::Greet);
ENGINE_REGISTER_TYPE(DemoGame::HelloPanel, "DemoGame.HelloPanel", "DemoGame").Base<Engine::Component>();

namespace DemoGame {

void Greeter::Greet(std::string who) {
    ++m_Greetings;
    m_Last = who;
    Demo::DemoShell::Say("UI events: Greeter.Greet(\"" + who + "\") ran on '" + GetSceneObject()->Name() + "'");
}

}  // namespace DemoGame
