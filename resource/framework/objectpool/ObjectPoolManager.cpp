/*
 * Keeps a registry of object pools keyed by object type and name, and passes frame updates,
 * releases and shutdown on to them. Pools enter through AddObjectPool and leave through
 * InternalDestroyObjectPool or Shutdown. The lookups are thin layers over one map, and the list
 * queries that return a vector delegate to the overloads that fill one. A pool may call back into
 * the manager while it works, so the loops that drive pools run over copied lists, which also keep
 * those pools alive.
 */
#include "resource/framework/objectpool/ObjectPoolManager.h"

#include "resource/framework/core/ResFrameworkEntry.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

TRAVOK_RES_FRAMEWORK_MODULE(ObjectPoolManager,
                            "Travok.Managers.ResourceManagerV2.Framework.ObjectPool.ObjectPoolManager");

namespace {
// Runs before any pool is examined, so a missing condition throws even when the registry is empty.
void CheckCondition(const ObjectPoolCondition& condition) {
    if (!condition) throw ResFrameworkException("Condition is invalid.");
}
void CheckResults(const std::vector<std::shared_ptr<ObjectPoolBase>>* results) {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
}
}  // namespace

void ObjectPoolManager::Update(float elapseSeconds, float realElapseSeconds) {
    // A pool's update may create or destroy pools; walk a snapshot.
    std::vector<std::shared_ptr<ObjectPoolBase>> pools;
    pools.reserve(m_ObjectPools.size());
    for (const auto& [key, pool] : m_ObjectPools) pools.push_back(pool);
    // A pool destroyed by an earlier one in this pass is still held by the snapshot and still gets
    // its Update; a pool created during the pass waits for the next call.
    for (const auto& pool : pools) pool->Update(elapseSeconds, realElapseSeconds);
}

void ObjectPoolManager::Shutdown() {
    std::vector<std::shared_ptr<ObjectPoolBase>> pools;
    for (const auto& [key, pool] : m_ObjectPools) pools.push_back(pool);
    for (const auto& pool : pools) pool->Shutdown();
    m_ObjectPools.clear();
    // This list still shares ownership of the pools from the last release pass, so leaving it
    // filled would keep them alive after shutdown.
    m_CachedAllObjectPools.clear();
}

bool ObjectPoolManager::HasObjectPool(const std::type_info& objectType, const std::string& name) {
    return m_ObjectPools.contains(TypeNamePair(objectType, name));
}

bool ObjectPoolManager::HasObjectPool(const ObjectPoolCondition& condition) {
    CheckCondition(condition);
    for (const auto& [key, pool] : m_ObjectPools)
        if (condition(pool)) return true;
    return false;
}

std::shared_ptr<ObjectPoolBase> ObjectPoolManager::GetObjectPool(const std::type_info& objectType,
                                                                 const std::string& name) {
    const auto* pool = m_ObjectPools.get(TypeNamePair(objectType, name));
    return pool ? *pool : nullptr;
}

std::shared_ptr<ObjectPoolBase> ObjectPoolManager::GetObjectPool(const ObjectPoolCondition& condition) {
    CheckCondition(condition);
    for (const auto& [key, pool] : m_ObjectPools)
        if (condition(pool)) return pool;
    return nullptr;
}

std::vector<std::shared_ptr<ObjectPoolBase>> ObjectPoolManager::GetObjectPools(const ObjectPoolCondition& condition) {
    std::vector<std::shared_ptr<ObjectPoolBase>> results;
    GetObjectPools(condition, &results);
    return results;
}

void ObjectPoolManager::GetObjectPools(const ObjectPoolCondition& condition,
                                       std::vector<std::shared_ptr<ObjectPoolBase>>* results) {
    CheckCondition(condition);
    CheckResults(results);
    // Cleared after both checks, so a call that throws leaves the caller's list as it was.
    results->clear();
    for (const auto& [key, pool] : m_ObjectPools)
        if (condition(pool)) results->push_back(pool);
}

std::vector<std::shared_ptr<ObjectPoolBase>> ObjectPoolManager::GetAllObjectPools() { return GetAllObjectPools(false); }

void ObjectPoolManager::GetAllObjectPools(std::vector<std::shared_ptr<ObjectPoolBase>>* results) {
    GetAllObjectPools(false, results);
}

std::vector<std::shared_ptr<ObjectPoolBase>> ObjectPoolManager::GetAllObjectPools(bool sort) {
    std::vector<std::shared_ptr<ObjectPoolBase>> results;
    GetAllObjectPools(sort, &results);
    return results;
}

void ObjectPoolManager::GetAllObjectPools(bool sort, std::vector<std::shared_ptr<ObjectPoolBase>>* results) {
    CheckResults(results);
    results->clear();
    for (const auto& [key, pool] : m_ObjectPools) results->push_back(pool);
    // Lower priorities come first and equal ones keep the map's order: 5, 0, 5 becomes 0, 5, 5
    // with the two fives in their former order.
    if (sort)
        std::stable_sort(results->begin(), results->end(),
                         [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
}

bool ObjectPoolManager::DestroyObjectPool(const std::type_info& objectType, const std::string& name) {
    return InternalDestroyObjectPool(TypeNamePair(objectType, name));
}

bool ObjectPoolManager::DestroyObjectPool(const std::shared_ptr<ObjectPoolBase>& objectPool) {
    if (!objectPool) throw ResFrameworkException("Object pool is invalid.");
    // The pool is found again by type and name, not by its address.
    return InternalDestroyObjectPool(TypeNamePair(objectPool->ObjectType(), objectPool->Name()));
}

bool ObjectPoolManager::InternalDestroyObjectPool(const TypeNamePair& key) {
    const auto* found = m_ObjectPools.get(key);
    if (found == nullptr) return false;
    // The map's pointer may not outlive a change to the map, and Shutdown can call back into the
    // manager. This copy keeps the pool alive until the entry is erased.
    const std::shared_ptr<ObjectPoolBase> pool = *found;
    pool->Shutdown();
    return m_ObjectPools.erase(key);
}

void ObjectPoolManager::Release() {
    GetAllObjectPools(true, &m_CachedAllObjectPools);
    // A pool's release may start another manager release, which refills the member list. Looping
    // over a copy keeps that from invalidating the iteration.
    const auto pools = m_CachedAllObjectPools;
    for (const auto& pool : pools) pool->Release();
}

void ObjectPoolManager::ReleaseAllUnused() {
    GetAllObjectPools(true, &m_CachedAllObjectPools);
    const auto pools = m_CachedAllObjectPools;
    for (const auto& pool : pools) pool->ReleaseAllUnused();
}

void ObjectPoolManager::AddObjectPool(const std::type_info& objectType, const std::string& name,
                                      std::shared_ptr<ObjectPoolBase> pool) {
    const TypeNamePair key(objectType, name);
    // A duplicate is refused instead of overwritten, since overwriting would drop the first pool
    // from the registry without shutting it down.
    if (m_ObjectPools.contains(key))
        throw ResFrameworkException(Utility::Text::Format("Already exist object pool '{0}'.", key.ToString()));
    m_ObjectPools.set(key, std::move(pool));
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
