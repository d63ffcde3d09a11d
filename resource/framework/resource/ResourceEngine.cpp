/*
 * Forwards engine operations to one helper slot shared by the whole process, testing the slot, and
 * the object argument where there is one, before the call. Yes-or-no questions fall back to false,
 * loads to an empty object or vector, and unloading or registering to doing nothing. The slot is
 * read again on every call, so a newly set helper serves the next call, and setting an empty
 * pointer brings the fallbacks back.
 */
#include "resource/framework/resource/ResourceEngine.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
// The slot is built on first use, so a static initialiser elsewhere may set the helper without
// depending on the order in which source files are initialised.
std::shared_ptr<IResourceEngineHelper>& TheHelper() {
    static std::shared_ptr<IResourceEngineHelper> s_Helper;
    return s_Helper;
}
// Stands in for an engine object when no engine is installed.
struct PlainPlaceholder {};
}  // namespace

void ResourceEngine::SetHelper(std::shared_ptr<IResourceEngineHelper> helper) { TheHelper() = std::move(helper); }
const std::shared_ptr<IResourceEngineHelper>& ResourceEngine::Helper() { return TheHelper(); }

ResFrameworkObject ResourceEngine::CreatePlaceholder() {
    // The result is non-empty even without a helper, so a caller that tests its target object does
    // not take it for a failed load.
    if (const auto& h = TheHelper()) return h->CreatePlaceholder();
    return ResFrameworkObject(std::make_shared<PlainPlaceholder>());
}

bool ResourceEngine::IsEngineObject(const ResFrameworkObject& object) {
    const auto& h = TheHelper();
    return h && object && h->IsEngineObject(object);
}

bool ResourceEngine::IsBaseObjectType(const std::type_info* type) {
    const auto& h = TheHelper();
    // Null means that no type was given and answers false; it must be tested first because the
    // helper takes a reference.
    return type != nullptr && h && h->IsBaseObjectType(*type);
}

bool ResourceEngine::IsAssetBundle(const ResFrameworkObject& object) {
    const auto& h = TheHelper();
    return h && object && h->IsAssetBundle(object);
}

bool ResourceEngine::IsStreamedSceneAssetBundle(const ResFrameworkObject& bundle) {
    const auto& h = TheHelper();
    return h && bundle && h->IsStreamedSceneAssetBundle(bundle);
}

ResFrameworkObject ResourceEngine::LoadAsset(const ResFrameworkObject& bundle, const std::string& assetName,
                                             const std::type_info* assetType) {
    const auto& h = TheHelper();
    // An empty result has several causes: no helper, an empty bundle, or a helper that found
    // nothing. Unlike in IsBaseObjectType, a null assetType is passed through as it is.
    return h && bundle ? h->LoadAsset(bundle, assetName, assetType) : ResFrameworkObject();
}

std::vector<ResFrameworkObject> ResourceEngine::LoadAssetWithSubAssets(const ResFrameworkObject& bundle,
                                                                       const std::string& assetName,
                                                                       const std::type_info* assetType) {
    const auto& h = TheHelper();
    return h && bundle ? h->LoadAssetWithSubAssets(bundle, assetName, assetType) : std::vector<ResFrameworkObject>();
}

void ResourceEngine::UnloadAssetBundle(const ResFrameworkObject& bundle, bool unloadAllLoadedObjects) {
    if (const auto& h = TheHelper(); h && bundle) h->UnloadAssetBundle(bundle, unloadAllLoadedObjects);
}

ResFrameworkObject ResourceEngine::LoadAssetBundleFromFile(const std::string& path, uint64_t offset) {
    const auto& h = TheHelper();
    return h ? h->LoadAssetBundleFromFile(path, offset) : ResFrameworkObject();
}

ResFrameworkObject ResourceEngine::LoadAssetBundleFromMemory(std::vector<uint8_t> bytes) {
    const auto& h = TheHelper();
    // The buffer is taken by value and moved on, so a caller that moves its bytes in pays for no
    // copy.
    return h ? h->LoadAssetBundleFromMemory(std::move(bytes)) : ResFrameworkObject();
}

bool ResourceEngine::IsSpriteAtlas(const ResFrameworkObject& asset) {
    const auto& h = TheHelper();
    return h && asset && h->IsSpriteAtlas(asset);
}

void ResourceEngine::RegisterSpriteAtlas(const ResFrameworkObject& atlas) {
    if (const auto& h = TheHelper(); h && atlas) h->RegisterSpriteAtlas(atlas);
}

void ResourceEngine::EngineWarning(const std::string& message) {
    // The message goes to exactly one of the two logs, and LogPrefix is not added on either route.
    if (const auto& h = TheHelper())
        h->EngineLog(ResFrameworkLogLevel::Warning, message);
    else
        ResFrameworkLog::Warning(message);
}

void ResourceEngine::EngineError(const std::string& message) {
    if (const auto& h = TheHelper())
        h->EngineLog(ResFrameworkLogLevel::Error, message);
    else
        ResFrameworkLog::Error(message);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
