/*
 * Runs batches of asset requests kept in two tables, waiting and finished. Adding a name creates a
 * waiting request or reuses one. Starting a batch counts the waiting requests and attaches an
 * internal listener to those it loads; completions come back through OnLoadOneComplete, which
 * moves the request to the finished table and lowers the count until the finish listener fires.
 * Releasing unloads requests and takes them out of the tables. Listeners run in the middle of
 * these steps and may release requests or drop the loader, so several steps hold the loader alive
 * or work on copies.
 */
#include "resource/runtime/facade/ResLoader.h"

#include <exception>

#include "engine/base/Exceptions.h"
#include "engine/log/Log.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/ResGCReleaseAgent.h"
#include "resource/runtime/facade/ResLoaderPool.h"
#include "resource/runtime/components/ComponentRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

bool ResLoader::isForceRapid = false;
int32_t ResLoader::nextId = 1;

namespace {
// Alloc cannot go on without a pool, so a null one becomes an exception here; Recycle2Cache looks
// the pool up itself because it has a fallback.
std::shared_ptr<ResLoaderPool> RequirePool() {
    std::shared_ptr<ResLoaderPool> pool = ComponentRegistry::ResLoaderPool();
    if (!pool)
        throw Engine::NullReferenceException(
            "The batch-loader pool is not available: call QELResource.Initialize first, and not after Shutdown.");
    return pool;
}
}  // namespace

ResLoader::ResLoader() : id(nextId++) {}

ResLoader::~ResLoader() {
    // Reclaimed without being recycled, possibly on another thread: only the agent may touch the requests,
    // on the main thread, in a later frame.
    if (m_ResArray.empty() && m_WaitingResArray.empty()) return;
    try {
        std::shared_ptr<ResGCReleaseAgent> agent = ResGCReleaseAgent::Current();
        if (!agent) return;
        // No shared owner is left by now, so shared_from_this would throw and ReleaseFrom cannot
        // be used; the requests are handed over as they are.
        for (auto& entry : m_ResArray) agent->Release(entry.second);
        for (auto& entry : m_WaitingResArray) agent->Release(entry.second);
    } catch (...) {
        // Nothing may escape a destructor; the requests are dropped with the loader.
    }
}

std::shared_ptr<ResLoader> ResLoader::Alloc() { return RequirePool()->Alloc(); }

// The prefix lasts for one use, since the reset on recycling clears it. With "Assets/UI/" given,
// adding, reading or releasing "a.txt" means "Assets/UI/a.txt".
std::shared_ptr<ResLoader> ResLoader::Alloc(const std::string& prefix) {
    std::shared_ptr<ResLoader> loader = Alloc();
    if (prefix.empty())
        loader->assetNamePrefix.reset();
    else
        loader->assetNamePrefix = prefix;
    return loader;
}

std::string ResLoader::Prefixed(const std::string& name) const {
    return assetNamePrefix ? *assetNamePrefix + name : name;
}

// Both tables are keyed by name plus type, so one name asked for under two different types makes
// two requests. The name must already carry its prefix.
AssetName ResLoader::GetAssetName(const std::string& name, const std::type_info* type) const {
    return AssetName(name, type);
}

ResLoader& ResLoader::Add2Load(const std::string& name, const Listener& listener) {
    return Add(name, nullptr, 0, isForceRapid, listener);
}
ResLoader& ResLoader::Add2Load(const std::string& name, const std::type_info* type, const Listener& listener) {
    return Add(name, type, 0, isForceRapid, listener);
}
ResLoader& ResLoader::Add2LoadWithPriority(const std::string& name, const std::type_info* type, int32_t priority,
                                           const Listener& listener) {
    return Add(name, type, priority, isForceRapid, listener);
}
ResLoader& ResLoader::Add2LoadRapid(const std::string& name, const Listener& listener) {
    return Add(name, nullptr, 0, true, listener);
}
ResLoader& ResLoader::Add2LoadRapid(const std::string& name, const std::type_info* type, const Listener& listener) {
    return Add(name, type, 0, true, listener);
}

// Only the waiting table is searched. A name still waiting gets the new listener on its existing
// request, which keeps its first priority and rapid flag: adding "a" with priority 7 and again
// with 3 leaves 7. A name already finished gets a fresh request, which a parallel batch then
// answers with the finished asset.
ResLoader& ResLoader::Add(const std::string& rawName, const std::type_info* type, int32_t priority, bool rapidly,
                          const Listener& listener) {
    if (rawName.empty()) {
        Log::Error("Res Name Is Null.");
        return *this;
    }
    const std::string name = Prefixed(rawName);
    const AssetName key = GetAssetName(name, type);
    std::shared_ptr<Res> res;
    if (std::shared_ptr<Res>* waiting = m_WaitingResArray.get(key)) {
        res = *waiting;
    } else {
        res = Res::Create(name, type, key, rapidly);
        res->priority = priority;
        // Copied once, at creation, so forceRelease has to be set before adding the names it
        // should apply to.
        res->forceRelease = forceRelease;
        m_WaitingResArray.set(key, res);
    }
    if (listener) res->RegisterLoadCompleteCallBack(listener);
    if (!mainAssetRes) mainAssetRes = res;
    return *this;
}

// The loader owns its requests and they own this listener, so a strong pointer here would form a
// cycle and keep the loader from being reclaimed.
ResLoader::Listener ResLoader::CountingListener(const std::type_info* type) const {
    std::weak_ptr<const ResLoader> weak = weak_from_this();
    return Listener([weak, type](bool, const std::string& name, const Framework::ResFrameworkObject&) {
        if (auto self = std::const_pointer_cast<ResLoader>(weak.lock())) self->OnLoadOneComplete(name, type);
    });
}

void ResLoader::Load(const Framework::ResFrameworkAction<>& listener) { StartBatch(listener, false); }

void ResLoader::LoadSequentially(const Framework::ResFrameworkAction<>& listener) { StartBatch(listener, true); }

void ResLoader::StartBatch(const Framework::ResFrameworkAction<>& listener, bool sequential) {
    // A listener may let go of the last outside owner while the batch is being started.
    std::shared_ptr<ResLoader> keep = shared_from_this();
    m_allFinishListener = listener;
    if (m_WaitingResArray.empty()) {
        // The listener leaves the member before it runs, so one that starts another batch on this
        // loader does not have its new finish listener wiped.
        Framework::ResFrameworkAction<> finished = std::move(m_allFinishListener);
        m_allFinishListener = {};
        if (finished) finished();
        return;
    }
    std::shared_ptr<std::vector<std::shared_ptr<Res>>> list = ObjectPool<std::vector<std::shared_ptr<Res>>>::Get();
    list->clear();
    for (auto& entry : m_WaitingResArray) list->push_back(entry.second);
    // Set before a request starts, since one that completes during Load already lowers the count:
    // with three waiting, an early completion takes 3 to 2 and does not end the batch.
    m_LoadingCount = static_cast<int32_t>(list->size());

    if (!sequential) {
        for (const std::shared_ptr<Res>& res : *list) {
            const AssetName key = res->Key().value_or(GetAssetName(res->ResName(), res->Type()));
            // Another request has already finished under this key. This one takes over its asset
            // without loading, and its completion is reported by hand because no counting listener
            // was attached.
            if (std::shared_ptr<Res>* done = m_ResArray.get(key); done != nullptr && *done != res) {
                res->CompleteWith((*done)->asset());
                OnLoadOneComplete(res->ResName(), res->Type());
            } else if (!res->IsLoading() && !res->IsUnloaded() && !res->asset()) {
                res->RegisterLoadCompleteCallBackInternal(CountingListener(res->Type()));
                res->Load();
            }
        }
    } else {
        std::vector<std::shared_ptr<Res>> found;
        for (const std::shared_ptr<Res>& res : *list)
            if (!res->IsLoading()) found.push_back(res);
        std::weak_ptr<ResLoader> weak = weak_from_this();
        // Each request gets a listener that starts the next: for a, b, c only a is loaded below,
        // its completion loads b, and b's loads c. All are attached before the first Load, which
        // might complete at once.
        for (size_t i = 0; i < found.size(); ++i) {
            std::weak_ptr<Res> next = i + 1 < found.size() ? std::weak_ptr<Res>(found[i + 1]) : std::weak_ptr<Res>();
            const std::optional<AssetName> nextKey = i + 1 < found.size() ? found[i + 1]->Key() : std::nullopt;
            const std::type_info* type = found[i]->Type();
            found[i]->RegisterLoadCompleteCallBackInternal(
                Listener([weak, next, nextKey, type](bool, const std::string& name, const Framework::ResFrameworkObject&) {
                    std::shared_ptr<ResLoader> self = weak.lock();
                    if (!self) return;
                    self->OnLoadOneComplete(name, type);
                    // A failed request moves the chain on too; a successor released meanwhile is skipped.
                    std::shared_ptr<Res> successor = next.lock();
                    if (!successor || !nextKey) return;
                    // A live weak pointer is not proof enough: requests are pooled, so this object
                    // may have been released and reused elsewhere. It is loaded only if the
                    // waiting table still holds it under the key noted when the batch began.
                    std::shared_ptr<Res>* still = self->m_WaitingResArray.get(*nextKey);
                    if (still != nullptr && *still == successor) successor->Load();
                }));
        }
        if (!found.empty()) found.front()->Load();
    }
    ObjectPool<std::vector<std::shared_ptr<Res>>>::Release(std::move(list));
}

// With two requests waiting, the first call takes the count from 2 to 1 and returns; the second
// reaches 0 and falls through to the finish listener.
void ResLoader::OnLoadOneComplete(const std::string& name, const std::type_info* type) {
    const AssetName key = GetAssetName(name, type);
    if (std::shared_ptr<Res>* waiting = m_WaitingResArray.get(key)) {
        std::shared_ptr<Res> res = *waiting;
        // A request unloaded in the meantime is counted but not kept, and a finished request
        // already under the key stays in place.
        if (!m_ResArray.contains(key) && !res->IsUnloaded()) m_ResArray.set(key, res);
        m_WaitingResArray.erase(key);
        --m_LoadingCount;
        if (m_LoadingCount != 0) return;
    } else if (m_LoadingCount != 0) {
        return;
    }
    Framework::ResFrameworkAction<> finished = std::move(m_allFinishListener);
    m_allFinishListener = {};
    if (finished) finished();
}

Framework::ResFrameworkObject ResLoader::GetAsset(const std::string& rawName, const std::type_info* type) {
    const AssetName key = GetAssetName(Prefixed(rawName), type);
    if (std::shared_ptr<Res>* done = m_ResArray.get(key)) return (*done)->asset();
    if (m_WaitingResArray.contains(key)) ReleaseFrom(m_WaitingResArray, key);
    return {};
}

void ResLoader::ReleaseRes(const std::string& rawName, const std::type_info* type) {
    const std::string name = Prefixed(rawName);
    const AssetName key = GetAssetName(name, type);
    if (m_ResArray.contains(key)) {
        ReleaseFrom(m_ResArray, key);
    } else if (m_WaitingResArray.contains(key)) {
        ReleaseFrom(m_WaitingResArray, key);
    } else {
        Log::Warning("You called ReleaseRes but There's no resource named {0} in ResLoader", name);
    }
}

// The key must be in the table. The request is copied out first because Unload can make an
// unfinished one report failure, which re-enters OnLoadOneComplete and may erase the same entry.
void ResLoader::ReleaseFrom(Table& table, const AssetName& key) {
    std::shared_ptr<ResLoader> keep = shared_from_this();
    std::shared_ptr<Res> res = *table.get(key);
    if (mainAssetRes == res) mainAssetRes.reset();
    res->Unload(true);
    table.erase(key);
}

// Both tables are emptied before the first Unload, so a listener that comes back into the loader
// finds no half-released request. Each Unload has its own handler so that one failure does not
// leave the others unreleased.
void ResLoader::ReleaseAllRes() {
    std::vector<std::shared_ptr<Res>> finished;
    for (auto& entry : m_ResArray) finished.push_back(entry.second);
    std::vector<std::pair<std::string, std::shared_ptr<Res>>> waiting;
    for (auto& entry : m_WaitingResArray) waiting.emplace_back(entry.first.Name(), entry.second);
    m_ResArray.clear();
    m_WaitingResArray.clear();
    for (const std::shared_ptr<Res>& res : finished) {
        // Read before Unload, which can return the request to its pool, so the warning can still
        // name it.
        const std::string name = res->ResName();
        try {
            res->Unload(false);
        } catch (const std::exception& e) {
            Log::Warning("ResLoader.ReleaseAllRes failed. res = {0}\n{1}", name, Engine::Log::DescribeException(e));
        }
    }
    for (auto& [name, res] : waiting) {
        try {
            res->Unload(false);
        } catch (const std::exception& e) {
            Log::Warning("ResLoader.ReleaseAllRes failed. res = {0}\n{1}", name, Engine::Log::DescribeException(e));
        }
    }
    mainAssetRes.reset();
}

// Unlike Recycle2Cache, this neither returns the loader to the pool nor clears its prefix.
void ResLoader::Dispose() {
    isDisposed = true;
    ReleaseAllRes();
    m_allFinishListener = {};
}

void ResLoader::OnCacheReset() {
    m_LoadingCount = 0;
    ReleaseAllRes();
    m_allFinishListener = {};
    assetNamePrefix.reset();
    mainAssetRes.reset();
}

void ResLoader::Recycle2Cache() {
    if (std::shared_ptr<ResLoaderPool> pool = ComponentRegistry::ResLoaderPool())
        pool->Recycle(shared_from_this());
    else
        OnCacheReset();  // the pool is gone (the module shut down): let go of the requests at least
}

Framework::ResFrameworkObject ResLoader::MainAsset() const {
    return mainAssetRes ? mainAssetRes->asset() : Framework::ResFrameworkObject();
}

std::vector<std::shared_ptr<Res>> ResLoader::allRes() const {
    std::vector<std::shared_ptr<Res>> out;
    for (const auto& entry : m_ResArray) out.push_back(entry.second);
    for (const auto& entry : m_WaitingResArray) out.push_back(entry.second);
    return out;
}

float ResLoader::progress() const {
    if (m_WaitingResArray.empty()) return 1.0f;
    return 1.0f - static_cast<float>(m_LoadingCount) / static_cast<float>(m_WaitingResArray.size());
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
