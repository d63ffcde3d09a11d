/*
 * Takes one load request from the pool, through its load, and back to the pool. Load hands a
 * handler to the facade, and the handler's cached callbacks end in OnLoadSuccess or OnLoadFailure,
 * which settle the request's state first and then drain the two listener lists. Unload cancels a
 * load in flight, gives the asset back and returns the object to the pool. Listeners may call back
 * into the same request, so flags, handler and asset are settled before they run.
 */
#include "resource/runtime/facade/Res.h"

#include "resource/runtime/facade/LoadAssetHandler.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceV2Entry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// A request built this way must be owned by a shared_ptr before Load or Unload, since both call
// shared_from_this, which otherwise throws std::bad_weak_ptr.
Res::Res(std::string name, const std::type_info* type, bool rapidly)
    : m_ResName(std::move(name)), m_type(type), m_rapidly(rapidly) {}

Res::~Res() = default;

std::shared_ptr<Res> Res::Create(std::string name, const std::type_info* type, const AssetName& key, bool rapidly) {
    std::shared_ptr<Res> res = ObjectPool<Res>::Get();
    res->m_ResName = std::move(name);
    res->m_type = type;
    res->key = key;
    res->m_rapidly = rapidly;
    return res;
}

// The order matters when flags overlap: a request unloaded in flight without a failure report has
// m_loading and m_unloaded both set and reads as loading until Reset. After a failed load neither
// flag nor asset is set, so it reads waitForLoad and Load can run again.
ResState Res::state() const {
    if (m_loading) return ResState::loading;
    if (m_unloaded) return ResState::unloaded;
    if (m_Asset) return ResState::loaded;
    return ResState::waitForLoad;
}

void Res::EnsureCallbacks() {
    if (cachedLoadAssetSuccessCallback) return;
    // The callbacks are stored in the request itself, so capturing a shared_ptr would form a cycle
    // that keeps it alive.
    std::weak_ptr<Res> weak = weak_from_this();
    cachedLoadAssetSuccessCallback = [weak](const std::string& assetName, const Framework::ResFrameworkObject& asset,
                                            float, const Framework::ResFrameworkUserData&) {
        if (std::shared_ptr<Res> self = weak.lock())
            self->OnLoadSuccess(assetName, asset);
        else
            QELResource::ReleaseLoadedAsset(asset);  // the request is gone: nobody will release this reference
    };
    cachedLoadAssetFailureCallback = [weak](const std::string& assetName, Framework::Resource::LoadResourceStatus,
                                            const std::string& errorMessage, const Framework::ResFrameworkUserData&) {
        if (std::shared_ptr<Res> self = weak.lock()) self->OnLoadFailure(assetName, errorMessage);
    };
}

void Res::Load() {
    if (m_loading) return;
    if (m_Asset) {
        OnLoadSuccess(m_ResName, m_Asset);
        return;
    }
    std::shared_ptr<Res> keep = shared_from_this();
    EnsureCallbacks();
    // Set before the call because the load may complete inside it; set afterwards, it would mark a
    // finished request as loading.
    m_loading = true;
    std::shared_ptr<LoadAssetHandler> handler =
        QELResource::GenerateHandler(m_ResName, cachedLoadAssetSuccessCallback, cachedLoadAssetFailureCallback);
    m_loadHandler = handler;
    try {
        if (m_rapidly)
            QELResource::LoadAssetRapidWithPriority(m_ResName, m_type, priority, handler);
        else
            QELResource::LoadAssetWithPriority(m_ResName, m_type, priority, handler);
    } catch (...) {
        m_loading = false;
        if (m_loadHandler == handler) DropHandler();
        throw;
    }
    // Completed inside the call (an invalid name): the handler has nothing left to wait for.
    if (!m_loading && m_loadHandler == handler) DropHandler();
}

void Res::DropHandler() {
    std::shared_ptr<LoadAssetHandler> handler = std::move(m_loadHandler);
    m_loadHandler.reset();
    if (handler) handler->Cancel();
}

void Res::OnLoadSuccess(const std::string&, const Framework::ResFrameworkObject& loaded) {
    std::shared_ptr<Res> keep = shared_from_this();
    m_loading = false;
    DropHandler();
    m_Asset = loaded;
    // Copies, because a listener that calls Unload clears m_Asset while the loop still runs.
    const Framework::ResFrameworkObject asset = m_Asset;
    const std::string name = m_ResName;
    // Last registered runs first: A then B are called as B, A. Each is removed before its call, so
    // it fires once, and one added by a running listener is served by this same loop.
    while (!callBacks.empty()) {
        ResLoadCompleteCallBack callBack = std::move(callBacks.back());
        callBacks.pop_back();
        try {
            callBack(true, name, asset);
        } catch (...) {
            // A listener's failure must not keep the others (or the loader's count) from hearing.
        }
    }
    while (!callBacksInternal.empty()) {
        ResLoadCompleteCallBack callBack = std::move(callBacksInternal.back());
        callBacksInternal.pop_back();
        callBack(true, name, asset);
    }
}

void Res::OnLoadFailure(const std::string& assetName, const std::string& errorMessage) {
    std::shared_ptr<Res> keep = shared_from_this();
    m_loading = false;
    DropHandler();
    Log::Warning(assetName + " Load Failed :" + errorMessage);
    m_Asset = nullptr;
    const std::string name = m_ResName;
    const Framework::ResFrameworkObject none;
    while (!callBacks.empty()) {
        ResLoadCompleteCallBack callBack = std::move(callBacks.back());
        callBacks.pop_back();
        callBack(false, name, none);
    }
    while (!callBacksInternal.empty()) {
        ResLoadCompleteCallBack callBack = std::move(callBacksInternal.back());
        callBacksInternal.pop_back();
        callBack(false, name, none);
    }
}

void Res::Unload(bool withFailCallback) {
    std::shared_ptr<Res> keep = shared_from_this();
    m_unloaded = true;
    if (m_loading) {
        // A request kept in the pool is still alive, so the weak pointer in the callbacks would
        // still lock; cancelling the handler is what keeps a late completion away from the
        // object's next use.
        DropHandler();
        if (withFailCallback) OnLoadFailure(m_ResName, "Unload On Loading");
    }
    // After the module shut down its pools are gone with it: there is nothing left to give back.
    if (m_Asset && !ResourceV2Entry::IsShutDown()) {
        if (forceRelease)
            QELResource::UnloadAssetImmediately(m_ResName, m_type);
        else
            QELResource::UnloadAsset(m_ResName, m_type);
    }
    m_Asset = nullptr;
    ObjectPool<Res>::Release(keep);
}

void Res::Reset() {
    used = false;
    m_ResName.clear();
    m_Asset = nullptr;
    m_Progress = 0.0f;
    m_loading = false;
    m_unloaded = false;
    m_type = nullptr;
    // The cached callbacks are not cleared: their weak pointer names this same object in its next
    // use too.
    key.reset();
    m_loadHandler.reset();
    m_rapidly = false;
    forceRelease = false;
    // A reused request must not carry the priority of its previous use.
    priority = 0;
    callBacks.clear();
    callBacksInternal.clear();
}

void Res::RegisterLoadCompleteCallBack(const ResLoadCompleteCallBack& callBack) {
    if (callBack) callBacks.push_back(callBack);
}

void Res::RegisterLoadCompleteCallBackInternal(const ResLoadCompleteCallBack& callBack) {
    if (callBack) callBacksInternal.push_back(callBack);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
