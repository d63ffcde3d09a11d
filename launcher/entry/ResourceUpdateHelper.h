#pragma once
// ResourceUpdateHelper: the payload-file reader with its streaming-assets fallback, the screen tear-down, and
// static launcher results published for the game code.
//
// ReadFile takes only a plain file name (no separator, no "..", not empty, no NUL): names come from
// version.dat and must never leave the hotdll folder. It ends in exactly one of its callbacks, also when the
// local file exists but cannot be read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "launcher/entry/ResourceVersion.h"

namespace Engine {
class SceneObject;
class AssetBundle;
}

namespace Travok::Launcher {

class ResourceUpdateHelper {
public:
    static inline const std::string SubDir = "hotdll";

    // ---- results for the game code ----
    static std::shared_ptr<ResourceVersion> Version;
    static inline bool NeedDownloadWhilePlaying = false;
    static inline std::string VersionAndMaintenanceJson;
    static inline std::string CustomServiceUrl;
    // The "scenes" bundle the boot loader loaded; held for the life of the process (the launcher scene and the
    // game's scenes come from it).
    static Engine::Ref<Engine::AssetBundle> ScenesBundle;

    using SuccessCallback = std::function<void(std::vector<uint8_t>&& bytes)>;
    using FailureCallback = std::function<void(const std::string& error)>;

    // <remoteFolder>/hotdll/<fileName> when it exists (same frame), else the streaming-assets copy through a
    // web request. A missing callback is skipped.
    static Engine::Routine ReadFile(std::string remoteFolder, std::string fileName, SuccessCallback onSuccess,
                                    FailureCallback onFailed);

    // Whether a payload name may be used as a file name inside hotdll.
    static bool IsPlainFileName(const std::string& name);
    // The name percent-encoded as one URL path segment.
    static std::string EscapePathSegment(const std::string& name);

    // Hides the screen, unloads the distinct textures of the sprites of every image under it (inactive ones
    // included; the engine's white texture stays) and destroys it.
    static void DestroyUI(const Engine::Ref<Engine::SceneObject>& obj);

    // Forgets the published results (a simulated new process).
    static void Reset();
};

}  // namespace Travok::Launcher
