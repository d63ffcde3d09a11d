// Test module A: registers a component type and fills the loading program's hook from its initialiser.
#include "engine/codeload/testmodules/ModuleA.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

ENGINE_REGISTER_TYPE(CodeloadTest::Spinner, "CodeloadTest.Spinner", "HotUpdate.A").Base<Engine::Component>();

extern "C" {

int CodeloadTestModuleAValue() { return 42; }

int CodeloadTestSpinnerSpeed(const Engine::Component* component) {
    auto* spinner = dynamic_cast<const CodeloadTest::Spinner*>(component);
    return spinner ? spinner->m_Speed : -1;
}

void EngineModuleInitialize() { CodeloadTestRecord("A initialised"); }
}
