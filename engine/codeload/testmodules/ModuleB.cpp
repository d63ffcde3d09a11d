// Test module B: depends on module A (a function and a base class of A), resolved from the symbols A made global.
#include <string>

#include "engine/codeload/testmodules/ModuleA.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace CodeloadTest {
class Booster : public Spinner {};
}  // namespace CodeloadTest

ENGINE_REGISTER_TYPE(CodeloadTest::Booster, "CodeloadTest.Booster", "HotUpdate.B").Base<CodeloadTest::Spinner>();

extern "C" void EngineModuleInitialize() {
    const std::string text = "B initialised with " + std::to_string(CodeloadTestModuleAValue());
    CodeloadTestRecord(text.c_str());
}
