// Test module whose initialiser raises something that is not a std::exception.
extern "C" void EngineModuleInitialize() { throw 7; }
