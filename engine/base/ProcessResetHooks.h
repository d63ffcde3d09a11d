#pragma once
// ProcessResetHooks: resets of process-wide state, run when a test mimics a new process in-process.
//
// A library whose statics must start over on a restart registers its reset once, from its own static
// initialisation, so that the test fixture can run every reset without depending on the library:
//
//   ENGINE_PROCESS_RESET_HOOK(&LocalPrefs::Reset);        // at namespace scope in the library's .cpp
//
// The test fixture (testing/TestPlayer) calls RunAll() when a player starts, restarts and ends. A running
// game never calls it. Hooks run in registration order; the same function registered twice runs once.
#include <functional>

#include "engine/base/Delegate.h"

namespace Engine {

class ProcessResetHooks {
public:
    using Hook = Delegate<void()>;

    // Adds a hook (an empty one or one already registered is ignored). Returns true, so that the result can
    // initialise a static. Safe from any thread and from static initialisation.
    static bool Register(const Hook& hook);
    static bool Unregister(const Hook& hook);

    // Runs every hook, in registration order, over the list as it was when the call began. A hook that raises
    // does not stop the others; the first exception is raised again once all have run.
    static void RunAll();

    static int Count();
};

}  // namespace Engine

#define ENGINE_PROCESS_RESET_CONCAT2(a, b) a##b
#define ENGINE_PROCESS_RESET_CONCAT(a, b) ENGINE_PROCESS_RESET_CONCAT2(a, b)
// Registers a reset from static initialisation; use at namespace scope in a .cpp.
#define ENGINE_PROCESS_RESET_HOOK(fn)                                                                   \
    [[maybe_unused]] static const bool ENGINE_PROCESS_RESET_CONCAT(kEngineProcessReset_, __COUNTER__) = \
        ::Engine::ProcessResetHooks::Register(::Engine::ProcessResetHooks::Hook(fn))
