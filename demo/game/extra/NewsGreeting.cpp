#include "demo/game/extra/NewsGreeting.h"

#include "demo/DemoShell.h"
#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(DemoExtra::NewsGreeting, "DemoExtra.NewsGreeting", "DemoExtra").Base<Engine::Component>();

namespace DemoExtra {

void NewsGreeting::Start() { Demo::DemoShell::Say(std::string("Greeting: ") + kGreeting); }

}  // namespace DemoExtra

// Called once by the code loader after the module's types are registered.
extern "C" void EngineModuleInitialize() { Demo::DemoShell::Say("DemoExtra: module initialised"); }
