/*
 * Connects the resource framework to the engine: it wraps engine objects as framework objects,
 * loads and unloads asset bundles, announces sprite atlases and writes the log. An instance is
 * installed as the framework's helper during static initialization and again on each process
 * reset. Most calls unwrap their argument through ToEngineObject or BundleOf, and an object of the
 * wrong kind leads to an empty result or to no action.
 */
#include "resource/runtime/helpers/ResourceEngineHelper.h"

#include "engine/assets/AssetBundle.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "resource/framework/resource/LoadResourceAgent.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

using Framework::ResFrameworkObject;

namespace {
// The target of delayed assets and of scene-only bundles.
class PlaceholderObject final : public Engine::Object {
public:
    PlaceholderObject() : Engine::Object("Placeholder") {}
};

// Empty when the object is not a bundle; the callers test for that before they use it.
Engine::Ref<Engine::AssetBundle> BundleOf(const ResFrameworkObject& object) {
    return ResourceEngineHelper::ToEngineObject(object).As<Engine::AssetBundle>();
}

// The initializer exists for its side effect: it installs the helper before main can need it. It
// runs once, which is why the reset hook has to install again.
[[maybe_unused]] const bool s_Installed = [] {
    ResourceEngineHelper::Install();
    return true;
}();

// A new process starts with the engine helper installed and the load agents' shared tables empty.
void ResetForNewProcess() {
    ResourceEngineHelper::Install();
    Framework::Resource::LoadResourceAgent::Clear();
}
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&ResetForNewProcess);

// Each call replaces the installed helper with a new instance.
void ResourceEngineHelper::Install() {
    Framework::Resource::ResourceEngine::SetHelper(std::make_shared<ResourceEngineHelper>());
}

// A function-local static is made on first use, so subscribing works even during static
// initialization. It belongs to no instance, so subscribers stay when Install replaces the helper.
Engine::Event<const Engine::Ref<Engine::SpriteAtlas>&>& ResourceEngineHelper::SpriteAtlasLoaded() {
    static Engine::Event<const Engine::Ref<Engine::SpriteAtlas>&> s_Event;
    return s_Event;
}

ResFrameworkObject ResourceEngineHelper::ToObject(const Engine::Ref<Engine::Object>& object) {
    if (object.IsEmpty()) return ResFrameworkObject();
    // The framework object is always made from an Engine::Object pointer, whatever the real type,
    // which is the type ToEngineObject asks for.
    return ResFrameworkObject(std::shared_ptr<Engine::Object>(object.Shared()));
}

Engine::Ref<Engine::Object> ResourceEngineHelper::ToEngineObject(const ResFrameworkObject& object) {
    return Engine::Ref<Engine::Object>(object.As<Engine::Object>());
}

ResFrameworkObject ResourceEngineHelper::CreatePlaceholder() {
    return ToObject(Engine::MakeObject<PlaceholderObject>());
}

bool ResourceEngineHelper::IsEngineObject(const ResFrameworkObject& object) {
    return static_cast<bool>(ToEngineObject(object));
}

// True for exactly Engine::Object; a derived type such as SpriteAtlas gives false.
bool ResourceEngineHelper::IsBaseObjectType(const std::type_info& type) { return type == typeid(Engine::Object); }

bool ResourceEngineHelper::IsAssetBundle(const ResFrameworkObject& object) { return static_cast<bool>(BundleOf(object)); }

bool ResourceEngineHelper::IsStreamedSceneAssetBundle(const ResFrameworkObject& bundle) {
    const Engine::Ref<Engine::AssetBundle> b = BundleOf(bundle);
    return b && b->IsStreamedSceneAssetBundle();
}

ResFrameworkObject ResourceEngineHelper::LoadAsset(const ResFrameworkObject& bundle, const std::string& assetName,
                                                   const std::type_info* assetType) {
    const Engine::Ref<Engine::AssetBundle> b = BundleOf(bundle);
    // A bundle that does not have the asset and an object that is no bundle look the same to the
    // caller if the load returns an empty reference: both give an empty object.
    return b ? ToObject(b->LoadAsset(assetName, assetType)) : ResFrameworkObject();
}

std::vector<ResFrameworkObject> ResourceEngineHelper::LoadAssetWithSubAssets(const ResFrameworkObject& bundle,
                                                                             const std::string& assetName,
                                                                             const std::type_info* assetType) {
    std::vector<ResFrameworkObject> result;
    const Engine::Ref<Engine::AssetBundle> b = BundleOf(bundle);
    if (!b) return result;
    // Keeps the engine's order and count, one framework object per engine object.
    for (const Engine::Ref<Engine::Object>& asset : b->LoadAssetWithSubAssets(assetName, assetType))
        result.push_back(ToObject(asset));
    return result;
}

void ResourceEngineHelper::UnloadAssetBundle(const ResFrameworkObject& bundle, bool unloadAllLoadedObjects) {
    if (const Engine::Ref<Engine::AssetBundle> b = BundleOf(bundle)) b->Unload(unloadAllLoadedObjects);
}

ResFrameworkObject ResourceEngineHelper::LoadAssetBundleFromFile(const std::string& path, uint64_t offset) {
    return ToObject(Engine::AssetBundle::LoadFromFile(path, offset));
}

ResFrameworkObject ResourceEngineHelper::LoadAssetBundleFromMemory(std::vector<uint8_t> bytes) {
    // The bytes are taken by value and moved on, so a caller that moves them in pays for no copy
    // here.
    return ToObject(Engine::AssetBundle::LoadFromMemory(std::move(bytes)));
}

bool ResourceEngineHelper::IsSpriteAtlas(const ResFrameworkObject& asset) {
    return static_cast<bool>(ToEngineObject(asset).As<Engine::SpriteAtlas>());
}

// Raises SpriteAtlasLoaded for an atlas; other objects are ignored without a message.
void ResourceEngineHelper::RegisterSpriteAtlas(const ResFrameworkObject& atlas) {
    const Engine::Ref<Engine::SpriteAtlas> spriteAtlas = ToEngineObject(atlas).As<Engine::SpriteAtlas>();
    if (spriteAtlas) SpriteAtlasLoaded().Invoke(spriteAtlas);
}

void ResourceEngineHelper::EngineLog(Framework::ResFrameworkLogLevel level, const std::string& message) {
    // Relies on the order of the levels: Error and all above it become engine errors, Warning
    // stays a warning, and the rest is written as info.
    if (level >= Framework::ResFrameworkLogLevel::Error)
        Engine::Log::Error(message);
    else if (level == Framework::ResFrameworkLogLevel::Warning)
        Engine::Log::Warning(message);
    else
        Engine::Log::Info(message);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
