/*
 * Stands between one load and its user's callbacks, and decides when the handler may be pooled
 * again. BeginLoad raises m_InFlight; success, failure or AbortLoad lowers it. Cancel pools an
 * idle handler at once, but for a running load it only sets m_PoolWhenLanded and leaves the
 * release to the landing. A load that ends without a cancel does not pool the handler; a later
 * Cancel does.
 */
#include "resource/runtime/facade/LoadAssetHandler.h"

#include "resource/runtime/facade/QELResource.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

void LoadAssetHandler::LoadAssetHandlerPoolProvider::Use(const std::shared_ptr<LoadAssetHandler>& handler) {
    handler->isCancelled = false;
}

LoadAssetHandler::LoadAssetHandler(SuccessCallback success, FailureCallback failure, UpdateCallback update,
                                   DependencyCallback dependency) {
    Fill(std::move(success), std::move(failure), std::move(update), std::move(dependency));
}

void LoadAssetHandler::Fill(SuccessCallback success, FailureCallback failure, UpdateCallback update,
                            DependencyCallback dependency) {
    m_LoadAssetSuccessCallback = std::move(success);
    m_LoadAssetFailureCallback = std::move(failure);
    m_LoadAssetUpdateCallback = std::move(update);
    m_LoadAssetDependencyAssetCallback = std::move(dependency);
}

std::shared_ptr<LoadAssetHandler> LoadAssetHandler::Create(SuccessCallback success, FailureCallback failure,
                                                           UpdateCallback update, DependencyCallback dependency) {
    std::shared_ptr<LoadAssetHandler> handler = ObjectPool<LoadAssetHandler>::Get();
    // The pool may run without its provider (before the facade sized it): start from a clean state either way.
    handler->isCancelled = false;
    handler->m_InFlight = false;
    handler->m_PoolWhenLanded = false;
    handler->Fill(std::move(success), std::move(failure), std::move(update), std::move(dependency));
    return handler;
}

// Needs a handler owned by a shared_ptr, since shared_from_this throws otherwise.
Framework::Resource::LoadAssetCallbacks LoadAssetHandler::loadAssetCallbacks() {
    std::shared_ptr<LoadAssetHandler> self = shared_from_this();
    return Framework::Resource::LoadAssetCallbacks(
        SuccessCallback::Bind(self, &LoadAssetHandler::OnLoadAssetSuccess),
        FailureCallback::Bind(self, &LoadAssetHandler::OnLoadAssetFailure),
        UpdateCallback::Bind(self, &LoadAssetHandler::OnLoadAssetUpdate),
        DependencyCallback::Bind(self, &LoadAssetHandler::OnLoadAssetDependencyAsset));
}

Framework::Resource::LoadAssetCallbacks LoadAssetHandler::BeginLoad() {
    // Built before the flag is raised, so a throw here leaves the handler idle.
    Framework::Resource::LoadAssetCallbacks callbacks = loadAssetCallbacks();
    m_InFlight = true;
    return callbacks;
}

// Counts as a landing: if the handler was cancelled during the failed call, it is pooled now.
void LoadAssetHandler::AbortLoad() { Landed(); }

void LoadAssetHandler::Cancel() {
    // A repeated Cancel must not release the same handler to the pool twice.
    if (isCancelled) return;
    m_LoadAssetSuccessCallback = {};
    m_LoadAssetFailureCallback = {};
    m_LoadAssetUpdateCallback = {};
    m_LoadAssetDependencyAssetCallback = {};
    isCancelled = true;
    // Cancelled mid-load, the handler waits: when success arrives, both flags drop, the asset is
    // given back and the handler is pooled, and the user hears nothing.
    if (m_InFlight) {
        m_PoolWhenLanded = true;
        return;
    }
    ObjectPool<LoadAssetHandler>::Release(shared_from_this());
}

void LoadAssetHandler::Landed() {
    m_InFlight = false;
    if (m_PoolWhenLanded) {
        m_PoolWhenLanded = false;
        ObjectPool<LoadAssetHandler>::Release(shared_from_this());
    }
}

void LoadAssetHandler::OnLoadAssetSuccess(const std::string& assetName, const Framework::ResFrameworkObject& asset,
                                          float duration, const Framework::ResFrameworkUserData& userData) {
    // Keeps the handler alive to the end of this method even if the callback drops the other
    // references.
    std::shared_ptr<LoadAssetHandler> keep = shared_from_this();
    // The handler may be cancelled (and so reused) from inside the user's callback: take it first.
    SuccessCallback success = m_LoadAssetSuccessCallback;
    const bool cancelledInFlight = m_PoolWhenLanded;
    // Lowered before the user's callback runs, so a Cancel from inside it pools the handler at
    // once. Were it still raised, Cancel would wait for a landing that has already happened.
    m_InFlight = false;
    if (cancelledInFlight) {
        m_PoolWhenLanded = false;
        // Nobody will receive this asset, so its reference goes back before the handler does.
        QELResource::ReleaseLoadedAsset(asset);
        ObjectPool<LoadAssetHandler>::Release(keep);
        return;
    }
    if (success)
        success(assetName, asset, duration, userData);
    else
        QELResource::ReleaseLoadedAsset(asset);
}

void LoadAssetHandler::OnLoadAssetFailure(const std::string& assetName, Framework::Resource::LoadResourceStatus status,
                                          const std::string& errorMessage,
                                          const Framework::ResFrameworkUserData& userData) {
    // Same order as for success, but a failed load brings no asset to give back.
    std::shared_ptr<LoadAssetHandler> keep = shared_from_this();
    FailureCallback failure = m_LoadAssetFailureCallback;
    const bool cancelledInFlight = m_PoolWhenLanded;
    m_InFlight = false;
    if (cancelledInFlight) {
        m_PoolWhenLanded = false;
        ObjectPool<LoadAssetHandler>::Release(keep);
        return;
    }
    if (failure) failure(assetName, status, errorMessage, userData);
}

void LoadAssetHandler::OnLoadAssetUpdate(const std::string& assetName, float progress,
                                         const Framework::ResFrameworkUserData& userData) {
    // Progress may still arrive between Cancel and the landing; it is dropped and does not change
    // the flags.
    if (m_LoadAssetUpdateCallback && !m_PoolWhenLanded) m_LoadAssetUpdateCallback(assetName, progress, userData);
}

void LoadAssetHandler::OnLoadAssetDependencyAsset(const std::string& assetName, const std::string& dependencyAssetName,
                                                  int32_t loadedCount, int32_t totalCount,
                                                  const Framework::ResFrameworkUserData& userData) {
    if (m_LoadAssetDependencyAssetCallback && !m_PoolWhenLanded)
        m_LoadAssetDependencyAssetCallback(assetName, dependencyAssetName, loadedCount, totalCount, userData);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
