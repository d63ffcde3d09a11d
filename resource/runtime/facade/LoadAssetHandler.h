#pragma once
// LoadAssetHandler: a pooled, cancellable holder of one asset load's callbacks. The manager only ever calls
// the handler, which forwards to the user's callbacks; a success without a user callback (because none was
// given, or the handler was cancelled) gives the loaded reference back at once.
//
// A handler cancelled while its load is in flight goes back to the pool only when that load has landed, so
// a late completion can never reach the next user of the same handler. Handlers are owned by shared_ptr.
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/runtime/variables/ObjectPool.h"
#include "resource/runtime/facade/ICancelable.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class LoadAssetHandler final : public ICancelable, public std::enable_shared_from_this<LoadAssetHandler> {
public:
    using SuccessCallback = Framework::Resource::LoadAssetSuccessCallback;
    using FailureCallback = Framework::Resource::LoadAssetFailureCallback;
    using UpdateCallback = Framework::Resource::LoadAssetUpdateCallback;
    using DependencyCallback = Framework::Resource::LoadAssetDependencyAssetCallback;

    class LoadAssetHandlerPoolProvider final : public ObjectPool<LoadAssetHandler>::IProvider {
    public:
        int32_t Priority() const override { return 0; }
        std::shared_ptr<LoadAssetHandler> Create() override { return std::make_shared<LoadAssetHandler>(); }
        void Use(const std::shared_ptr<LoadAssetHandler>& handler) override;
        void Release(const std::shared_ptr<LoadAssetHandler>&) override {}
    };

    LoadAssetHandler() = default;
    explicit LoadAssetHandler(SuccessCallback success) : LoadAssetHandler(std::move(success), {}, {}, {}) {}
    LoadAssetHandler(SuccessCallback success, FailureCallback failure)
        : LoadAssetHandler(std::move(success), std::move(failure), {}, {}) {}
    LoadAssetHandler(SuccessCallback success, UpdateCallback update)
        : LoadAssetHandler(std::move(success), {}, std::move(update), {}) {}
    LoadAssetHandler(SuccessCallback success, DependencyCallback dependency)
        : LoadAssetHandler(std::move(success), {}, {}, std::move(dependency)) {}
    LoadAssetHandler(SuccessCallback success, FailureCallback failure, UpdateCallback update)
        : LoadAssetHandler(std::move(success), std::move(failure), std::move(update), {}) {}
    LoadAssetHandler(SuccessCallback success, FailureCallback failure, DependencyCallback dependency)
        : LoadAssetHandler(std::move(success), std::move(failure), {}, std::move(dependency)) {}
    LoadAssetHandler(SuccessCallback success, FailureCallback failure, UpdateCallback update,
                     DependencyCallback dependency);

    // A handler from the pool, filled like the constructor.
    static std::shared_ptr<LoadAssetHandler> Create(SuccessCallback success, FailureCallback failure,
                                                    UpdateCallback update, DependencyCallback dependency);

    // The callback set to hand to the manager: always the handler's own forwarding operations (they keep
    // the handler alive while the manager holds them).
    Framework::Resource::LoadAssetCallbacks loadAssetCallbacks();
    // The same, marking the handler's load as in flight until its success or failure arrives.
    Framework::Resource::LoadAssetCallbacks BeginLoad();
    // The load call itself failed: nothing is in flight.
    void AbortLoad();

    // Drops the user's callbacks and gives the handler back to the pool (once its load has landed).
    void Cancel() override;
    bool IsCancelled() const { return isCancelled; }
    bool IsLoadInFlight() const { return m_InFlight; }

private:
    void OnLoadAssetSuccess(const std::string& assetName, const Framework::ResFrameworkObject& asset, float duration,
                            const Framework::ResFrameworkUserData& userData);
    void OnLoadAssetFailure(const std::string& assetName, Framework::Resource::LoadResourceStatus status,
                            const std::string& errorMessage, const Framework::ResFrameworkUserData& userData);
    void OnLoadAssetUpdate(const std::string& assetName, float progress, const Framework::ResFrameworkUserData& userData);
    void OnLoadAssetDependencyAsset(const std::string& assetName, const std::string& dependencyAssetName,
                                    int32_t loadedCount, int32_t totalCount,
                                    const Framework::ResFrameworkUserData& userData);
    void Landed();
    void Fill(SuccessCallback success, FailureCallback failure, UpdateCallback update, DependencyCallback dependency);

    SuccessCallback m_LoadAssetSuccessCallback;
    FailureCallback m_LoadAssetFailureCallback;
    UpdateCallback m_LoadAssetUpdateCallback;
    DependencyCallback m_LoadAssetDependencyAssetCallback;
    bool isCancelled = false;
    bool m_InFlight = false;
    bool m_PoolWhenLanded = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
