#pragma once
// ResourceEngineHelper: the framework loader's engine operations (bundles, assets, placeholders, sprite
// atlases, the engine log) over the engine's asset layer. It is installed when this library loads.
//
// Engine objects travel through the framework as ResFrameworkObject made from shared_ptr<Engine::Object>;
// ToObject/ToEngineObject convert both ways.
#include <memory>

#include "engine/assets/SpriteAtlas.h"
#include "engine/base/Delegate.h"
#include "engine/core/Object.h"
#include "resource/framework/resource/ResourceEngine.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResourceEngineHelper final : public Framework::Resource::IResourceEngineHelper {
public:
    // Raised for every sprite atlas the loader has loaded; the resource component registers it.
    static Engine::Event<const Engine::Ref<Engine::SpriteAtlas>&>& SpriteAtlasLoaded();

    static Framework::ResFrameworkObject ToObject(const Engine::Ref<Engine::Object>& object);
    // The engine object behind a framework object (destroyed ones included); none for anything else.
    static Engine::Ref<Engine::Object> ToEngineObject(const Framework::ResFrameworkObject& object);
    // Installs a fresh helper (tests that restart in-process).
    static void Install();

    Framework::ResFrameworkObject CreatePlaceholder() override;
    bool IsEngineObject(const Framework::ResFrameworkObject& object) override;
    bool IsBaseObjectType(const std::type_info& type) override;
    bool IsAssetBundle(const Framework::ResFrameworkObject& object) override;
    bool IsStreamedSceneAssetBundle(const Framework::ResFrameworkObject& bundle) override;
    Framework::ResFrameworkObject LoadAsset(const Framework::ResFrameworkObject& bundle, const std::string& assetName,
                                            const std::type_info* assetType) override;
    std::vector<Framework::ResFrameworkObject> LoadAssetWithSubAssets(const Framework::ResFrameworkObject& bundle,
                                                                      const std::string& assetName,
                                                                      const std::type_info* assetType) override;
    void UnloadAssetBundle(const Framework::ResFrameworkObject& bundle, bool unloadAllLoadedObjects) override;
    Framework::ResFrameworkObject LoadAssetBundleFromFile(const std::string& path, uint64_t offset) override;
    Framework::ResFrameworkObject LoadAssetBundleFromMemory(std::vector<uint8_t> bytes) override;
    bool IsSpriteAtlas(const Framework::ResFrameworkObject& asset) override;
    void RegisterSpriteAtlas(const Framework::ResFrameworkObject& atlas) override;
    void EngineLog(Framework::ResFrameworkLogLevel level, const std::string& message) override;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
