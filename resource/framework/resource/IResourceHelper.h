#pragma once
#include <string>

#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// The engine-side helper for whole files and scenes.
class IResourceHelper {
public:
    virtual ~IResourceHelper() = default;
    // Reads a whole file by URI asynchronously and answers through the callbacks.
    virtual void LoadBytes(const std::string& fileUri, const LoadBytesCallbacks& loadBytesCallbacks,
                           const ResFrameworkUserData& userData) = 0;
    virtual void UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& unloadSceneCallbacks,
                             const ResFrameworkUserData& userData) = 0;
    // Releases a loaded resource object (an asset bundle).
    virtual void Release(const ResFrameworkObject& objectToRelease) = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
