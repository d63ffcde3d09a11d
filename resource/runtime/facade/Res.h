#pragma once
// Res: one pooled request of a batch loader. It holds one reference of its asset while loaded and gives it
// back when unloaded; a request unloaded while its load is in flight cancels the load's handler, so the late
// completion gives its reference back at once. Main thread only (the release agent brings requests of
// reclaimed loaders back to it).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/runtime/variables/ObjectPool.h"
#include "resource/runtime/facade/AssetName.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class LoadAssetHandler;

enum class ResState : int32_t { waitForLoad = 0, loading = 1, loaded = 2, unloaded = 3 };

class Res final : public std::enable_shared_from_this<Res> {
public:
    using ResLoadCompleteCallBack =
        Engine::Delegate<void(bool success, const std::string& assetName, const Framework::ResFrameworkObject& asset)>;

    class ResPoolProvider final : public ObjectPool<Res>::IProvider {
    public:
        int32_t Priority() const override { return 0; }
        std::shared_ptr<Res> Create() override { return std::make_shared<Res>(); }
        void Use(const std::shared_ptr<Res>& res) override { res->used = true; }
        void Release(const std::shared_ptr<Res>& res) override { res->Reset(); }
    };
    class ListRes final : public ObjectPool<std::vector<std::shared_ptr<Res>>>::IProvider {
    public:
        int32_t Priority() const override { return 0; }
        std::shared_ptr<std::vector<std::shared_ptr<Res>>> Create() override {
            return std::make_shared<std::vector<std::shared_ptr<Res>>>();
        }
        void Use(const std::shared_ptr<std::vector<std::shared_ptr<Res>>>&) override {}
        void Release(const std::shared_ptr<std::vector<std::shared_ptr<Res>>>& list) override { list->clear(); }
    };

    Res() = default;
    Res(std::string name, const std::type_info* type, bool rapidly);
    ~Res();
    Res(const Res&) = delete;
    Res& operator=(const Res&) = delete;

    // A request from the pool for the loader's key.
    static std::shared_ptr<Res> Create(std::string name, const std::type_info* type, const AssetName& key, bool rapidly);

    // Starts the load (nothing when one is in flight; completes at once when the asset is already held).
    void Load();
    // Releases what the request holds and returns it to the pool; the caller must not use it afterwards. With
    // withFailCallback, a load in flight is reported to the listeners as a failure ("Unload On Loading").
    void Unload(bool withFailCallback);
    void Reset();

    void RegisterLoadCompleteCallBack(const ResLoadCompleteCallBack& callBack);
    void RegisterLoadCompleteCallBackInternal(const ResLoadCompleteCallBack& callBack);
    void ClearLoadCompleteCallBack() { callBacks.clear(); }
    void ClearLoadCompleteCallBackInternal() { callBacksInternal.clear(); }
    // Completes the request with an asset another request of the same loader holds (no new reference).
    void CompleteWith(const Framework::ResFrameworkObject& heldAsset) { OnLoadSuccess(m_ResName, heldAsset); }

    const std::string& ResName() const { return m_ResName; }
    const Framework::ResFrameworkObject& asset() const { return m_Asset; }
    float progress() const { return m_Progress; }
    bool IsRapidly() const { return m_rapidly; }
    ResState state() const;
    const std::type_info* Type() const { return m_type; }
    const std::optional<AssetName>& Key() const { return key; }
    bool Used() const { return used; }
    bool IsLoading() const { return m_loading; }
    bool IsUnloaded() const { return m_unloaded; }

    int32_t priority = 0;
    bool forceRelease = false;

private:
    friend class ResPoolProvider;
    void EnsureCallbacks();
    void OnLoadSuccess(const std::string& assetName, const Framework::ResFrameworkObject& asset);
    void OnLoadFailure(const std::string& assetName, const std::string& errorMessage);
    void DropHandler();

    std::string m_ResName;
    Framework::ResFrameworkObject m_Asset;
    float m_Progress = 0.0f;
    bool m_loading = false;
    bool m_unloaded = false;
    const std::type_info* m_type = nullptr;
    std::optional<AssetName> key;
    std::shared_ptr<LoadAssetHandler> m_loadHandler;
    bool m_rapidly = false;
    std::vector<ResLoadCompleteCallBack> callBacks;
    std::vector<ResLoadCompleteCallBack> callBacksInternal;
    bool used = false;
    // Made once per request; they reach the request only while it lives.
    Framework::Resource::LoadAssetSuccessCallback cachedLoadAssetSuccessCallback;
    Framework::Resource::LoadAssetFailureCallback cachedLoadAssetFailureCallback;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
