/*
 * Reads files through web requests, unloads scenes and releases bundles on behalf of the resource
 * framework. Byte loads and scene unloads run as coroutines on this component and answer through
 * callbacks in a later step, so each routine owns copies of its arguments. Releasing a bundle is
 * finished within the call.
 */
#include "resource/runtime/helpers/DefaultResourceHelper.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "resource/runtime/helpers/SceneUtility.h"

// The base is registered as a component and the default helper on top of it, so the reflected
// chain matches the C++ inheritance.
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceHelperBase,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResourceHelperBase", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DefaultResourceHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.DefaultResourceHelper", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceHelperBase>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using namespace Framework::Resource;

namespace {
// The parameters are taken by value because the routine outlives the call that started it;
// references to the caller's arguments could dangle after the first co_await.
Engine::Routine LoadBytesRoutine(std::string fileUri, LoadBytesCallbacks callbacks, ResFrameworkUserData userData) {
    // Taken before the request is created, so the duration passed to the success callback, in
    // seconds, covers the whole request.
    const double start = Engine::Time::RealtimeSinceStartupAsDouble();
    std::shared_ptr<Engine::WebRequest> request = Engine::WebRequest::Get(fileUri);
    co_await request->SendWebRequest();
    if (!request->IsNetworkError() && !request->IsHttpError()) {
        const auto& handler = request->GetDownloadHandler();
        // The bytes are copied out before Dispose. A request that succeeds without a download
        // handler is delivered as an empty array, not as a failure.
        const std::vector<uint8_t> bytes = handler ? handler->Data() : std::vector<uint8_t>();
        request->Dispose();
        callbacks.LoadBytesSuccessCallback()(
            fileUri, bytes, static_cast<float>(Engine::Time::RealtimeSinceStartupAsDouble() - start), userData);
    } else {
        // The error text is copied before the request is disposed, since the callback needs it
        // afterwards.
        const std::string error = request->Error();
        request->Dispose();
        // The failure callback is optional; the success callback is called without a test, so
        // callers must supply one.
        if (callbacks.LoadBytesFailureCallback()) callbacks.LoadBytesFailureCallback()(fileUri, error, userData);
    }
}

// Carries two names: the engine unloads by the short scene name, while the callbacks get the full
// asset name that the caller passed in.
Engine::Routine UnloadSceneRoutine(std::string sceneAssetName, std::string sceneName, UnloadSceneCallbacks callbacks,
                                   ResFrameworkUserData userData) {
    std::shared_ptr<Engine::AsyncOperation> operation = Engine::SceneManager::UnloadSceneAsync(sceneName);
    if (!operation) co_return;
    co_await operation;
    if (operation->AllowSceneActivation())
        callbacks.UnloadSceneSuccessCallback()(sceneAssetName, userData);
    else if (callbacks.UnloadSceneFailureCallback())
        callbacks.UnloadSceneFailureCallback()(sceneAssetName, userData);
}
}  // namespace

void DefaultResourceHelper::LoadBytes(const std::string& fileUri, const LoadBytesCallbacks& loadBytesCallbacks,
                                      const ResFrameworkUserData& userData) {
    // The lambda captures copies, so the arguments may go away as soon as this call returns.
    StartCoroutine([fileUri, loadBytesCallbacks, userData] {
        return LoadBytesRoutine(fileUri, loadBytesCallbacks, userData);
    });
}

void DefaultResourceHelper::UnloadScene(const std::string& sceneAssetName,
                                        const UnloadSceneCallbacks& unloadSceneCallbacks,
                                        const ResFrameworkUserData& userData) {
    const std::optional<std::string> sceneName = SceneUtility::GetSceneName(sceneAssetName);
    if (!sceneName) return;
    // The coroutine is started only on an active object. Otherwise the unload is requested
    // directly and nothing waits for its result.
    const Engine::Ref<Engine::SceneObject> holder = GetSceneObject();
    if (!holder || !holder->ActiveInHierarchy()) {
        Engine::SceneManager::UnloadSceneAsync(*sceneName);
        return;
    }
    StartCoroutine([sceneAssetName, name = *sceneName, unloadSceneCallbacks, userData] {
        return UnloadSceneRoutine(sceneAssetName, name, unloadSceneCallbacks, userData);
    });
}

void DefaultResourceHelper::Release(const ResFrameworkObject& objectToRelease) {
    // Anything that does not convert to a bundle gives an empty reference and is ignored. Assets
    // from the bundle must no longer be in use here, because they go with it.
    const Engine::Ref<Engine::AssetBundle> bundle =
        ResourceEngineHelper::ToEngineObject(objectToRelease).As<Engine::AssetBundle>();
    if (bundle) bundle->Unload(true);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
