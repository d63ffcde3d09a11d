#pragma once
// GameHooks: the callables game code assigns to hear about downloads. The resource facade exposes them
// under its own names; the download module and the updater raise them. A none hook is skipped.
#include <cstdint>
#include <string>

#include "engine/base/Delegate.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

struct GameHooks {
    // Downloads have been pending for more than a second: the download paths, each followed by "|".
    static Engine::Delegate<void(const std::string&)> DispatchDownloadStart;
    // The download module became idle (raised again after two idle seconds).
    static Engine::Delegate<void()> DispatchDownloadFinish;
    // The updater queued a resource download (resource name, compressed length).
    static Engine::Delegate<void(const std::string&, int32_t)> OnAddDownload;
    static Engine::Delegate<void(const std::string&)> OnDownloadSuccess;
    static Engine::Delegate<void(const std::string&)> OnDownloadFailed;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
