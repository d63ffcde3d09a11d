#pragma once
// UpdatableResourcesRuntime: what the engine side adds to the update side of a resource manager in the
// updatable modes: the download module, and the switch to the next content-delivery address from the
// launcher's update-step data store.
#include <memory>
#include <optional>
#include <string>

#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/update/UpdatableResources.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace ResourceUpdate {
class ResourceUpdateComponent;
}

class UpdatableResourcesRuntime {
public:
    // Attaches the update side to the manager (whose mode is updatable), gives it the download module of
    // the framework entry and the address switch below. The resource component calls it right after it
    // set the mode.
    static std::shared_ptr<Framework::Resource::UpdatableResources> Attach(Framework::Resource::IResourceManager& manager);

    // The next content-delivery address: the string under "CdnAddress" followed by the integer under
    // "CdnAddressIndex" plus one, or under "CdnAddress0" when there is no such key, becomes the resource
    // component's update prefix address; the index used is stored back. A store without "CdnAddressIndex"
    // starts at 0; one without "CdnAddress0" (or no store at all) keeps the address, with a warning.
    static void SwitchCdnAddress();
    // The address rule on its own: the next address of the store (none when it has none), with the index
    // used stored back.
    static std::optional<std::string> NextCdnAddress(ResourceUpdate::ResourceUpdateComponent& store);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
