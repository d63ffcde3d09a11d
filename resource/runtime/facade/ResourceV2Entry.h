#pragma once
// ResourceV2Entry: where the module is put together: it caches the built-in components once they are
// registered, and shuts the module down with a restart or a quit. The registry it builds on
// (ComponentRegistry) is what the components themselves use. Main thread only.
#include <cstdint>

#include "resource/runtime/components/ComponentRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResourceV2Entry : public ComponentRegistry {
public:
    // Build index of the scene a restart loads.
    static constexpr int32_t ResFrameworkSceneId = 0;

    // Caches the built-in components, makes the batch-loader pool, sets the variant to none and marks the
    // resource manager not initialised.
    static void InitBuiltinComponents();
    // Destroys the base component's object (and so shuts the framework down at the end of the frame),
    // empties the registry and the loader pool, marks the manager not initialised, then restarts the first
    // scene, quits, or does nothing more.
    static void Shutdown(ShutdownType shutdownType);
    // Quits by the device rule: a device whose model names one of the listed makers ends the Java process at
    // once after saving the preferences; every other device, and every platform but Android, quits through
    // the engine. Failures are logged.
    static void QuitApplication();
    // Between Shutdown and the next InitBuiltinComponents: the facade refuses to reach the old components.
    static bool IsShutDown();

    // Forgets everything (tests that restart in-process).
    static void Reset();
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
