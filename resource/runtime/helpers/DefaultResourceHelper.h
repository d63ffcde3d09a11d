#pragma once
// DefaultResourceHelper: reads whole files by address (binary loads, the version probe, the package list),
// unloads scenes and releases bundles, through the engine.
#include "resource/runtime/helpers/ResourceHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DefaultResourceHelper : public ResourceHelperBase {
public:
    DefaultResourceHelper() = default;
    DefaultResourceHelper(const DefaultResourceHelper& other) : ResourceHelperBase(other) {}

    // A frame-stepped web GET of the address (file:// for local files); answers after it ends.
    void LoadBytes(const std::string& fileUri, const Framework::Resource::LoadBytesCallbacks& loadBytesCallbacks,
                   const Framework::ResFrameworkUserData& userData) override;
    // Unloads at once, without callbacks, while this helper's object is inactive.
    void UnloadScene(const std::string& sceneAssetName,
                     const Framework::Resource::UnloadSceneCallbacks& unloadSceneCallbacks,
                     const Framework::ResFrameworkUserData& userData) override;
    // Unloads a live asset bundle together with everything loaded from it.
    void Release(const Framework::ResFrameworkObject& objectToRelease) override;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
