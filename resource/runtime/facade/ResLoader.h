#pragma once
// ResLoader: a batch of asset requests. Take one from the pool (Alloc), add names with listeners, start the
// batch in parallel (Load) or one after another (LoadSequentially), wait for the all-finished listener or
// co_await the loader in a routine, read the assets, then release them and return the loader
// (Recycle2Cache, or the release agent's RecycleLoader while loads may still be in flight).
//
// A loader that is dropped without being recycled (its last owner gone, on any thread) hands its requests to
// the release agent, which releases them on the main thread in the next frame; with no agent (after the
// module shut down) the requests are simply dropped, their late loads giving their references back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Routine.h"
#include "resource/framework/base/ResFrameworkAction.h"
#include "resource/framework/base/ResFrameworkOrderedMap.h"
#include "resource/runtime/facade/AssetName.h"
#include "resource/runtime/facade/Res.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResLoaderPool;

class ResLoader final : public std::enable_shared_from_this<ResLoader> {
public:
    using Listener = Res::ResLoadCompleteCallBack;
    using Table = Framework::ResFrameworkOrderedMap<AssetName, std::shared_ptr<Res>>;

    // When set, every request made by the Add2Load forms is rapid.
    static bool isForceRapid;

    ResLoader();
    ~ResLoader();
    ResLoader(const ResLoader&) = delete;
    ResLoader& operator=(const ResLoader&) = delete;

    static std::shared_ptr<ResLoader> Alloc();
    static std::shared_ptr<ResLoader> Alloc(const std::string& assetNamePrefix);

    ResLoader& Add2Load(const std::string& name, const Listener& listener = {});
    ResLoader& Add2Load(const std::string& name, const std::type_info* type, const Listener& listener = {});
    ResLoader& Add2LoadWithPriority(const std::string& name, const std::type_info* type, int32_t priority,
                                    const Listener& listener = {});
    // Rapid requests carry priority 0, as a fresh request does.
    ResLoader& Add2LoadRapid(const std::string& name, const Listener& listener = {});
    ResLoader& Add2LoadRapid(const std::string& name, const std::type_info* type, const Listener& listener = {});

    void Load(const Framework::ResFrameworkAction<>& listener);
    void LoadSequentially(const Framework::ResFrameworkAction<>& listener);

    // A finished request's asset; a waiting one is released (its listeners hear a failure) and none answered.
    Framework::ResFrameworkObject GetAsset(const std::string& name, const std::type_info* type = nullptr);
    void ReleaseRes(const std::string& name, const std::type_info* type = nullptr);
    void ReleaseAllRes();
    void Dispose();
    void Recycle2Cache();

    int32_t Id() const { return id; }
    int32_t loadingCount() const { return m_LoadingCount; }
    Framework::ResFrameworkObject MainAsset() const;
    // Finished requests first, then waiting ones.
    std::vector<std::shared_ptr<Res>> allRes() const;
    float progress() const;
    // True while requests wait or the running batch is not finished.
    bool keepWaiting() const { return !m_WaitingResArray.empty() || m_LoadingCount > 0; }
    bool IsDisposed() const { return isDisposed; }
    const std::optional<std::string>& AssetNamePrefix() const { return assetNamePrefix; }
    bool forceRelease = false;

    AssetName GetAssetName(const std::string& name, const std::type_info* type) const;
    void SetLuaStacktrace(const std::string&) {}
    std::string GetStacktrace() const { return std::string(); }

private:
    friend class ResLoaderPool;
    ResLoader& Add(const std::string& name, const std::type_info* type, int32_t priority, bool rapidly,
                   const Listener& listener);
    std::string Prefixed(const std::string& name) const;
    void OnLoadOneComplete(const std::string& name, const std::type_info* type);
    void StartBatch(const Framework::ResFrameworkAction<>& listener, bool sequential);
    void OnCacheReset();
    Listener CountingListener(const std::type_info* type) const;
    void ReleaseFrom(Table& table, const AssetName& key);

    static int32_t nextId;
    int32_t id;
    Table m_ResArray;
    Table m_WaitingResArray;
    std::optional<std::string> assetNamePrefix;
    Framework::ResFrameworkAction<> m_allFinishListener;
    bool isDisposed = false;
    std::shared_ptr<Res> mainAssetRes;
    int32_t m_LoadingCount = 0;
};

// A routine waits on a loader while its keepWaiting holds: co_await loader;
inline auto operator co_await(const std::shared_ptr<ResLoader>& loader) {
    return Engine::WaitWhile([loader] { return loader->keepWaiting(); });
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
