/*
 * Connects an updatable resource manager to the running player: it hands the update side a
 * download module and a callback that moves to the next content-delivery address. The callback
 * looks its components up again on each call and keeps no state here. The position in the rotation
 * lives in the update data store, so successive switches walk through the numbered addresses and
 * wrap around.
 */
#include "resource/runtime/facade/UpdatableResourcesRuntime.h"

#include "resource/framework/download/IDownloadManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/runtime/variables/VarTypes.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/components/ComponentRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using Framework::Resource::UpdatableResources;

std::shared_ptr<UpdatableResources> UpdatableResourcesRuntime::Attach(Resource::IResourceManager& manager) {
    // The update side attaches to the concrete manager class, so any other implementation of the
    // interface is refused before anything is changed.
    auto* concrete = dynamic_cast<Resource::ResourceManager*>(&manager);
    if (concrete == nullptr) throw ResFrameworkException("Resource manager is invalid.");
    std::shared_ptr<UpdatableResources> updatable = UpdatableResources::Of(manager);
    // An update side that is already there is reused; a second call just sets the module and the
    // switcher again.
    if (!updatable) updatable = UpdatableResources::Attach(*concrete);
    updatable->SetDownloadManager(ResFrameworkEntry::GetModule<Download::IDownloadManager>());
    updatable->SetUpdatePrefixUriSwitcher(&UpdatableResourcesRuntime::SwitchCdnAddress);
    return updatable;
}

std::optional<std::string> UpdatableResourcesRuntime::NextCdnAddress(ResourceUpdate::ResourceUpdateComponent& store) {
    const std::shared_ptr<VarInt> current = store.GetData<VarInt>("CdnAddressIndex");
    int32_t index = current ? current->Value() : -1;
    // No stored index counts as -1 and gives 0; INT32_MAX also goes to 0, as adding one would
    // overflow. With 2 stored, the key tried is "CdnAddress3".
    index = index < 0 || index == INT32_MAX ? 0 : index + 1;
    std::string key = Utility::Text::Format("CdnAddress{0}", index);
    if (!store.HasData(key)) {
        index = 0;
        key = "CdnAddress0";
    }
    const std::shared_ptr<VarString> address = store.GetData<VarString>(key);
    if (!address || !address->Value()) {
        Log::Warning("Can not switch the update address: '{0}' is missing.", key);
        return std::nullopt;
    }
    // Stored only once an address was found, so a failed switch leaves the old index in place.
    store.SetData("CdnAddressIndex", VarInt::From(index));
    return address->Value();
}

void UpdatableResourcesRuntime::SwitchCdnAddress() {
    const Engine::Ref<ResourceUpdate::ResourceUpdateComponent> store = ComponentRegistry::ResourceUpdate();
    const Engine::Ref<ResourceComponent> resource = ComponentRegistry::Resource();
    if (!store || !resource) {
        Log::Warning("Can not switch the update address: no update data or resource component.");
        return;
    }
    if (const std::optional<std::string> address = NextCdnAddress(*store)) resource->SetUpdatePrefixUri(*address);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
