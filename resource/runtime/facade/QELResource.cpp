/*
 * Offers resource management as static calls, passing asset work to the resource component, and
 * scenes, binary paths and sub-assets to the manager behind it. Most calls go through
 * RequireResource or RequireManager, which throw when the module is not ready; ReleaseLoadedAsset
 * and Initializated quietly do nothing or answer false instead. Loads either hand over the
 * caller's callbacks directly, run through a LoadAssetHandler that can be cancelled, or wrap the
 * callbacks to check the result first. Initialize must come before InitPool and before any load.
 */
#include "resource/runtime/facade/QELResource.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/runtime/variables/ObjectPool.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/LoadAssetHandler.h"
#include "resource/runtime/helpers/EngineObjects.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/Res.h"
#include "resource/runtime/facade/ResLoaderPool.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/settings/ResourcePaths.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/facade/SceneObjectAssetReferencer.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Registers Reset to run on a process reset, so the static callback it clears does not carry over.
ENGINE_PROCESS_RESET_HOOK(&QELResource::Reset);

namespace {

using Framework::Resource::LoadAssetCallbacks;
using Framework::Resource::LoadResourceStatus;

// Lowercases byte by byte for name comparison. The unsigned char parameter matters: passing a
// negative char to std::tolower is undefined behaviour.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

Framework::FileSystem::FileSystemBuffer& QELResource::Buffer() {
    // Created on first use and never deleted, so it stays valid even while other statics are being
    // destroyed. All callers share this one buffer, so its contents last only until the next use.
    static Framework::FileSystem::FileSystemBuffer* s_Buffer = new Framework::FileSystem::FileSystemBuffer(BufferSize);
    return *s_Buffer;
}

ResourceComponent& QELResource::RequireResource() {
    Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
    // Tested before the null check so that a call after shutdown gets the message about
    // restarting, not the one about a component that was never created.
    if (ResourceV2Entry::IsShutDown())
        throw Engine::NullReferenceException(
            "QELResource: resource management was shut down; call QELResource.Initialize after the restart.");
    if (!resource)
        throw Engine::NullReferenceException(
            "QELResource: no resource component; call QELResource.Initialize once the components exist.");
    return *resource;
}

// Adds a second condition to RequireResource: the component may exist while its manager is still
// null. The returned reference is owned elsewhere and should not be kept past the call.
Framework::Resource::IResourceManager& QELResource::RequireManager() {
    ResourceComponent& resource = RequireResource();
    if (!resource.ResourceManager())
        throw Engine::NullReferenceException("QELResource: the resource component has no resource manager.");
    return *resource.ResourceManager();
}

// ---------------------------------------------------------------------------------------------------------
// Module life

Engine::Ref<ResourceComponent> QELResource::Resource() { return ResourceV2Entry::Resource(); }

bool QELResource::Initializated() {
    Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
    // Missing component, shutdown and missing manager all give false rather than an exception, so
    // this can be asked at any time, even before Initialize.
    if (!resource || ResourceV2Entry::IsShutDown() || !resource->ResourceManager()) return false;
    return resource->Initializated();
}

void QELResource::Initialize() { ResourceV2Entry::InitBuiltinComponents(); }

void QELResource::InitPool() {
    std::shared_ptr<ResLoaderPool> pool = ResourceV2Entry::ResLoaderPool();
    // Checked before anything is set up, so a call made too early throws without leaving some
    // pools initialised and others not.
    if (!pool) throw Engine::NullReferenceException("QELResource: InitPool needs Initialize first.");
    pool->Initialize(16);
    ObjectPool<Res>::Initialize(std::make_shared<Res::ResPoolProvider>(), 256);
    ObjectPool<std::vector<std::shared_ptr<Res>>>::Initialize(std::make_shared<Res::ListRes>(), 64);
    ObjectPool<LoadAssetHandler>::Initialize(std::make_shared<LoadAssetHandler::LoadAssetHandlerPoolProvider>(), 256);
}

void QELResource::PreloadFileSystems() { RequireManager().PreloadFileSystems(); }

void QELResource::HotUpdateStart() {
    // The update component is registered separately from the resource component, so it gets its
    // own check here instead of RequireResource.
    Engine::Ref<ResourceUpdate::ResourceUpdateComponent> update = ResourceV2Entry::ResourceUpdate();
    if (!update) throw Engine::NullReferenceException("QELResource: no resource update component is registered.");
    update->Begin();
}

void QELResource::Shutdown(ShutdownType type) { ResourceV2Entry::Shutdown(type); }

bool QELResource::isEditorMode() { return BaseComponent::EditorResourceMode(); }

std::optional<std::string> QELResource::currentVariant() { return RequireResource().CurrentVariant(); }

void QELResource::SetcurrentVariant(const std::optional<std::string>& variant) {
    RequireResource().SetCurrentVariant(variant);
}

std::string QELResource::GetPersistentDataPathInGame() { return ResourcePaths::PersistentDataPathInGame(); }

// ---------------------------------------------------------------------------------------------------------
// Assets

Framework::Resource::HasAssetResult QELResource::HasAsset(const std::string& assetName) {
    return RequireResource().HasAsset(assetName);
}

// The callback overloads of LoadAsset all end here. A short form fills in a null type and priority
// 0: LoadAsset(name, success, failure) becomes LoadAsset(name, nullptr, 0, success, failure).
// Nothing here tracks the load, so the caller cannot cancel it; the handler overloads exist for
// that.
void QELResource::LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                            const SuccessCallback& success, const FailureCallback& failure) {
    const LoadAssetCallbacks callbacks(success, failure);
    RequireResource().LoadAsset(assetName, assetType, priority, callbacks, UserData());
}
void QELResource::LoadAsset(const std::string& assetName, const SuccessCallback& success, const FailureCallback& failure) {
    LoadAsset(assetName, nullptr, 0, success, failure);
}
void QELResource::LoadAsset(const std::string& assetName, int32_t priority, const SuccessCallback& success,
                            const FailureCallback& failure) {
    LoadAsset(assetName, nullptr, priority, success, failure);
}
void QELResource::LoadAsset(const std::string& assetName, const std::type_info* assetType, const SuccessCallback& success,
                            const FailureCallback& failure) {
    LoadAsset(assetName, assetType, 0, success, failure);
}

// Rapid counterpart of the overload above; the short forms differ in falling back to
// DefaultRapidPriority instead of 0.
void QELResource::LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                 const SuccessCallback& success, const FailureCallback& failure) {
    const LoadAssetCallbacks callbacks(success, failure);
    RequireResource().LoadAssetRapid(assetName, assetType, priority, callbacks, UserData());
}
void QELResource::LoadAssetRapid(const std::string& assetName, const SuccessCallback& success,
                                 const FailureCallback& failure) {
    LoadAssetRapid(assetName, nullptr, DefaultRapidPriority, success, failure);
}
void QELResource::LoadAssetRapid(const std::string& assetName, int32_t priority, const SuccessCallback& success,
                                 const FailureCallback& failure) {
    LoadAssetRapid(assetName, nullptr, priority, success, failure);
}

namespace {
// Starts a load with the handler's forwarding callbacks and keeps its in-flight state right if the
// start fails. The handler is marked before the call because the load may answer from inside it;
// marking afterwards would leave a finished load looking as if it were still running.
template <class Call>
void LoadThroughHandler(const std::shared_ptr<LoadAssetHandler>& handler, Call&& call) {
    if (!handler) throw Engine::ArgumentNullException("handler");
    const LoadAssetCallbacks callbacks = handler->BeginLoad();
    try {
        call(callbacks);
    } catch (...) {
        // No answer will come after a throw. Without this the handler would stay in flight, and a
        // later Cancel would wait forever to pool it. The exception still reaches the caller.
        handler->AbortLoad();
        throw;
    }
}
}  // namespace

void QELResource::LoadAsset(const std::string& assetName, const std::type_info* assetType,
                            const std::shared_ptr<LoadAssetHandler>& handler) {
    LoadAssetWithPriority(assetName, assetType, 0, handler);
}
void QELResource::LoadAssetWithPriority(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                        const std::shared_ptr<LoadAssetHandler>& handler) {
    // Looked up before the handler is marked, so a missing component throws while the handler is
    // still idle.
    ResourceComponent& resource = RequireResource();
    // Capturing by reference is enough because the lambda runs before LoadThroughHandler returns;
    // only the callbacks outlive this call.
    LoadThroughHandler(handler, [&](const LoadAssetCallbacks& callbacks) {
        resource.LoadAsset(assetName, assetType, priority, callbacks, UserData());
    });
}
void QELResource::LoadAssetRapid(const std::string& assetName, const std::type_info* assetType,
                                 const std::shared_ptr<LoadAssetHandler>& handler) {
    LoadAssetRapidWithPriority(assetName, assetType, ResourceComponent::DefaultRapidPriority, handler);
}
void QELResource::LoadAssetRapidWithPriority(const std::string& assetName, const std::type_info* assetType,
                                             int32_t priority, const std::shared_ptr<LoadAssetHandler>& handler) {
    // As in LoadAssetWithPriority, the component is resolved first so that a throw leaves the
    // handler untouched.
    ResourceComponent& resource = RequireResource();
    LoadThroughHandler(handler, [&](const LoadAssetCallbacks& callbacks) {
        resource.LoadAssetRapid(assetName, assetType, priority, callbacks, UserData());
    });
}

void QELResource::LoadSceneObjectAutoRefAsset(const std::string& assetName, const SuccessCallback& success,
                                              const FailureCallback& failure) {
    LoadSceneObjectAutoRef(assetName, false, success, failure);
}
void QELResource::LoadSceneObjectAutoRefAssetRapid(const std::string& assetName, const SuccessCallback& success,
                                                   const FailureCallback& failure) {
    LoadSceneObjectAutoRef(assetName, true, success, failure);
}

// Loads a scene object and hands the caller a fresh instance, not the loaded asset. The instance
// gets a SceneObjectAssetReferencer that takes over the loaded reference, so the caller does not
// unload the asset itself. Both callbacks report the name the caller asked for, while the
// referencer is given the name the manager answered with.
void QELResource::LoadSceneObjectAutoRef(const std::string& assetName, bool rapid, const SuccessCallback& success,
                                         const FailureCallback& failure) {
    // Points at a string literal, which lives for the whole program, so the lambda can safely
    // store the bare pointer.
    const char* operation = rapid ? "LoadSceneObjectAutoRefAssetRapid" : "LoadSceneObjectAutoRefAsset";
    // The load can finish after this method has returned, so the lambda holds copies of the name
    // and both callbacks.
    SuccessCallback wrappedSuccess = [assetName, success, failure, operation](
                                         const std::string& loadedName, const Object& asset, float duration,
                                         const UserData& userData) {
        // Comes out null both for an empty asset and for one of another type, such as a texture;
        // either way the caller gets TypeError.
        Engine::Ref<Engine::SceneObject> sceneObject = ToEngineObject(asset).As<Engine::SceneObject>();
        if (!sceneObject) {
            // No instance will exist to own the reference, so it goes back here, before the
            // failure is reported.
            UnloadAsset(asset);
            // The caller would otherwise wait for an answer that never comes.
            if (failure)
                failure(assetName, LoadResourceStatus::TypeError,
                        Engine::Format("Asset '{0}' is not a scene object.", loadedName), userData);
            return;
        }
        // Declared outside the try so that the catch can tell whether a referencer was already
        // attached when the exception came.
        Engine::Ref<SceneObjectAssetReferencer> referencer;
        try {
            Engine::Ref<Engine::SceneObject> instance = Engine::Instantiate(sceneObject);
            referencer = instance->AddComponent<SceneObjectAssetReferencer>();
            // From here on the instance's referencer holds the loaded reference, which is why the
            // catch calls Forget before it unloads the asset.
            referencer->RefAsset(loadedName, sceneObject);
            // The caller's callback runs inside the try, so a std::exception thrown by it also
            // reaches the catch below.
            if (success) success(assetName, FromEngineObject(instance), duration, userData);
        } catch (const std::exception& e) {
            // The reference goes back exactly once: the instance's referencer no longer owns it.
            if (referencer) referencer->Forget();
            // Looks the component up without RequireResource: if it is gone, a throw from inside
            // this catch would skip the log line and escape into the manager's callback.
            if (Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource()) resource->UnloadAsset(asset);
            Log::Error(std::string(operation) + " failed. " + loadedName + "\n" + Engine::Log::DescribeException(e));
        }
    };
    // Replaces the name the manager passes with the requested one, so the caller can match the
    // failure to its own request.
    FailureCallback wrappedFailure = [assetName, failure](const std::string&, LoadResourceStatus status,
                                                          const std::string& message, const UserData& userData) {
        if (failure) failure(assetName, status, message, userData);
    };
    const LoadAssetCallbacks callbacks(wrappedSuccess, wrappedFailure);
    if (rapid)
        RequireResource().LoadAssetRapid(assetName, nullptr, ResourceComponent::DefaultRapidPriority, callbacks, UserData());
    else
        RequireResource().LoadAsset(assetName, nullptr, 0, callbacks, UserData());
}

// These forwards throw when the component is gone. Code that may run during or after shutdown,
// such as a late load callback, uses ReleaseLoadedAsset instead.
void QELResource::UnloadAsset(const Object& asset) { RequireResource().UnloadAsset(asset); }
void QELResource::UnloadAsset(const std::string& assetName, const std::type_info* assetType) {
    RequireResource().UnloadAsset(assetName, assetType);
}
void QELResource::UnloadAssetImmediately(const Object& asset) { RequireResource().UnloadAssetImmediately(asset); }
void QELResource::UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType) {
    RequireResource().UnloadAssetImmediately(assetName, assetType);
}

// Quiet way to give back a reference nobody wants, used by LoadAssetHandler and GenerateHandler.
// An empty asset, a finished shutdown, or a missing component or manager makes it a no-op, because
// a completion callback has nobody to throw to.
void QELResource::ReleaseLoadedAsset(const Object& asset) {
    if (!asset || ResourceV2Entry::IsShutDown()) return;
    Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
    if (!resource || !resource->ResourceManager()) return;
    resource->UnloadAsset(asset);
}

std::vector<uint8_t> QELResource::LoadBinaryFromFileSystem(const std::string& binaryAssetName) {
    return RequireResource().LoadBinaryFromFileSystem(binaryAssetName);
}
bool QELResource::LoadBinaryFromFileSystem(const std::string& binaryAssetName,
                                           Framework::FileSystem::FileSystemBuffer* buffer) {
    return RequireResource().LoadBinaryFromFileSystem(binaryAssetName, buffer);
}

// Makes a pooled handler whose success callback first checks that the answer belongs to the
// requested name. No load starts here: the caller passes the handler to a handler overload of
// LoadAsset or LoadAssetRapid and may cancel it there. As with any success, the user then owns the
// loaded reference.
std::shared_ptr<LoadAssetHandler> QELResource::GenerateHandler(const std::string& assetName,
                                                               const SuccessCallback& success,
                                                               const FailureCallback& failure) {
    SuccessCallback wrappedSuccess = [assetName, success, failure](const std::string& loadedName, const Object& asset,
                                                                   float duration, const UserData& userData) {
        // Compared in lower case, so "UI/Main" and "ui/main" count as the same asset.
        const std::string loaded = Lower(loadedName);
        bool same = loaded == Lower(assetName);
        if (!same) {
            // The manager answers with the variant copy's name when it translated the request.
            Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
            // Without a component and manager the variant is unknown, so the mismatch stands and
            // the load is reported as failed.
            if (resource && resource->ResourceManager()) {
                const auto& manager = *resource->ResourceManager();
                const std::optional<std::string>& variant = manager.CurrentVariant();
                // With prefix "Variants/", variant "en" and request "UI/Main", an answer of
                // "variants/en/ui/main" is accepted. With no variant set, only the plain name
                // matches.
                if (variant && !variant->empty())
                    same = loaded == Lower(manager.VariantPrefixUrl() + *variant + "/" + assetName);
            }
        }
        if (!same) {
            const std::string warning = "Load error: GenerateHandler: " + loadedName + "   assetName:" + assetName;
            Engine::Log::Warning(warning);
            // Nobody would hold this reference: give it back, and let the caller hear that its load ended.
            ReleaseLoadedAsset(asset);
            if (failure) failure(assetName, LoadResourceStatus::AssetError, warning, userData);
            return;
        }
        // Passes the requested name, not the loaded one, so the caller never sees the variant
        // prefix.
        if (success) success(assetName, asset, duration, userData);
    };
    FailureCallback wrappedFailure = [assetName, failure](const std::string&, LoadResourceStatus status,
                                                          const std::string& message, const UserData& userData) {
        if (failure) failure(assetName, status, message, userData);
    };
    // The last two arguments stay empty, so progress and dependency reports for this handler are
    // dropped.
    return LoadAssetHandler::Create(std::move(wrappedSuccess), std::move(wrappedFailure), {}, {});
}

// ---------------------------------------------------------------------------------------------------------
// Straight to the manager

void QELResource::LoadScene(const std::string& n, const Framework::Resource::LoadSceneCallbacks& c) {
    // Scene overloads differ only in their defaults: priority 0 and empty user data when the
    // caller gives none.
    RequireManager().LoadScene(n, 0, c, UserData());
}
void QELResource::LoadScene(const std::string& n, int32_t p, const Framework::Resource::LoadSceneCallbacks& c) {
    RequireManager().LoadScene(n, p, c, UserData());
}
void QELResource::LoadScene(const std::string& n, const Framework::Resource::LoadSceneCallbacks& c, const UserData& u) {
    RequireManager().LoadScene(n, 0, c, u);
}
void QELResource::LoadScene(const std::string& n, int32_t p, const Framework::Resource::LoadSceneCallbacks& c,
                            const UserData& u) {
    RequireManager().LoadScene(n, p, c, u);
}
void QELResource::UnloadScene(const std::string& n, const Framework::Resource::UnloadSceneCallbacks& c) {
    RequireManager().UnloadScene(n, c, UserData());
}
void QELResource::UnloadScene(const std::string& n, const Framework::Resource::UnloadSceneCallbacks& c, const UserData& u) {
    RequireManager().UnloadScene(n, c, u);
}
std::string QELResource::GetBinaryPath(const std::string& n) { return RequireManager().GetBinaryPath(n); }
bool QELResource::GetBinaryPath(const std::string& n, bool& storageInReadOnly, bool& storageInFileSystem,
                                std::string& relativePath, std::string& fileName) {
    return RequireManager().GetBinaryPath(n, storageInReadOnly, storageInFileSystem, relativePath, fileName);
}
int32_t QELResource::GetBinaryLength(const std::string& n) { return RequireManager().GetBinaryLength(n); }
void QELResource::LoadBinary(const std::string& n, const Framework::Resource::LoadBinaryCallbacks& c) {
    RequireManager().LoadBinary(n, c, UserData());
}
void QELResource::LoadBinary(const std::string& n, const Framework::Resource::LoadBinaryCallbacks& c, const UserData& u) {
    RequireManager().LoadBinary(n, c, u);
}
std::vector<std::string> QELResource::GetResourceAllAssets(const std::string& resourceName) {
    return RequireManager().GetResourceAllAssets(resourceName);
}
std::vector<QELResource::Object> QELResource::GetAllSubAssets(const Object& rootAsset) {
    // The manager returns a pointer to its own list, or null when it has none for this root.
    // Copying it gives the caller a vector that later changes in the manager do not affect; null
    // becomes an empty vector.
    const std::vector<Object>* subs = RequireManager().GetPackageSubAsset(rootAsset);
    return subs ? *subs : std::vector<Object>();
}
std::vector<QELResource::Object> QELResource::GetSubAssets(const Object& rootAsset, const std::type_info& type) {
    std::vector<Object> out;
    // The type must match exactly, because type_info equality ignores inheritance: a sub-asset
    // recorded as Engine::Sprite is found with typeid(Engine::Sprite) but not with
    // typeid(Engine::Object). Empty entries and those without a recorded type are skipped, and the
    // manager's order is kept.
    for (const Object& sub : GetAllSubAssets(rootAsset))
        if (sub && sub.Type() != nullptr && *sub.Type() == type) out.push_back(sub);
    return out;
}

// ---------------------------------------------------------------------------------------------------------

Engine::Ref<Engine::Object> QELResource::ToEngineObject(const Object& asset) {
    return EngineObjects::ToEngineObject(asset);
}

QELResource::Object QELResource::FromEngineObject(const Engine::Ref<Engine::Object>& object) {
    return EngineObjects::FromEngineObject(object);
}

// Clears only the callback; the shared buffer from Buffer() survives a reset and is reused.
void QELResource::Reset() { DispatchLoadResourceHanging = {}; }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
