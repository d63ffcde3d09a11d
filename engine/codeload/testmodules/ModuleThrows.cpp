// Test module whose initialiser raises.
#include <stdexcept>

extern "C" void EngineModuleInitialize() { throw std::runtime_error("no hooks today"); }
