/*
 * Implements object pools that lend out shared objects by name, count their use and release the
 * idle ones. The manager sees pools through an untyped base, while callers get the typed interface
 * from the creation templates at the end, which build a pool and register it. Inside a pool,
 * objects are indexed by name and by target, and a third index tracks names whose first record is
 * idle; spawn count notifications from the records keep it current. Releases gather candidates
 * from that index, let a filter choose, release the choice and then look for idle dependency
 * cycles. Releasing or unspawning can re-enter the pool, so working lists are moved into locals
 * and objects are checked again before release.
 */
#pragma once
// ObjectPoolManager: the framework module (priority 90) that owns named pools of reusable,
// reference-counted objects.
//
//   ObjectPoolManager::ObjectPool<T>   one pool: spawn counts, capacity, expiry, priorities, locks, and the
//                                      release of unused objects that keep each other alive
//   IObjectPoolManager templates       the typed creation, lookup and destruction forms (at the end)
//
// Main thread only.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resource/framework/objectpool/IObjectPoolManager.h"
#include "resource/framework/core/ResFrameworkModule.h"
#include "resource/framework/base/ResFrameworkOrderedMap.h"
#include "resource/framework/base/TypeNamePair.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

// Handles pools purely through ObjectPoolBase; the object type matters only as half of the
// registry key. Pools arrive through the protected AddObjectPool, which the CreateObjectPool
// template calls after building one.
class ObjectPoolManager final : public ResFrameworkModule, public IObjectPoolManager {
public:
    // With this capacity the surplus Count() - m_Capacity is negative for any realistic count and
    // is clamped to zero, so the pool releases nothing for being too full.
    static constexpr int32_t DefaultCapacity = std::numeric_limits<int32_t>::max();
    // Acts as a marker for no expiry: ExpireMoment tests for it explicitly. The creation shortcuts
    // also use it as the automatic release interval, which accumulated frame time does not reach
    // in practice.
    static constexpr float DefaultExpireTime = FLT_MAX;
    static constexpr int32_t DefaultPriority = 0;

    template <typename T>
    using Object = ObjectPoolRecord<T>;
    template <typename T>
    class ObjectPool;

    ObjectPoolManager() = default;

    int32_t Priority() const override { return 90; }
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;

    int32_t Count() const override { return static_cast<int32_t>(m_ObjectPools.size()); }
    using IObjectPoolManager::DestroyObjectPool;
    using IObjectPoolManager::GetObjectPool;
    using IObjectPoolManager::HasObjectPool;
    bool HasObjectPool(const std::type_info& objectType, const std::string& name) override;
    bool HasObjectPool(const ObjectPoolCondition& condition) override;
    std::shared_ptr<ObjectPoolBase> GetObjectPool(const std::type_info& objectType, const std::string& name) override;
    std::shared_ptr<ObjectPoolBase> GetObjectPool(const ObjectPoolCondition& condition) override;
    std::vector<std::shared_ptr<ObjectPoolBase>> GetObjectPools(const ObjectPoolCondition& condition) override;
    void GetObjectPools(const ObjectPoolCondition& condition,
                        std::vector<std::shared_ptr<ObjectPoolBase>>* results) override;
    std::vector<std::shared_ptr<ObjectPoolBase>> GetAllObjectPools() override;
    void GetAllObjectPools(std::vector<std::shared_ptr<ObjectPoolBase>>* results) override;
    std::vector<std::shared_ptr<ObjectPoolBase>> GetAllObjectPools(bool sort) override;
    void GetAllObjectPools(bool sort, std::vector<std::shared_ptr<ObjectPoolBase>>* results) override;
    bool DestroyObjectPool(const std::type_info& objectType, const std::string& name) override;
    bool DestroyObjectPool(const std::shared_ptr<ObjectPoolBase>& objectPool) override;
    void Release() override;
    void ReleaseAllUnused() override;

protected:
    void AddObjectPool(const std::type_info& objectType, const std::string& name,
                       std::shared_ptr<ObjectPoolBase> pool) override;

private:
    bool InternalDestroyObjectPool(const TypeNamePair& key);

    // Shares ownership of each registered pool, so a caller holding a pointer can outlive the
    // registration.
    ResFrameworkOrderedMap<TypeNamePair, std::shared_ptr<ObjectPoolBase>> m_ObjectPools;
    // Scratch list for the two release passes. It keeps its contents between passes and is
    // refilled from the map at the start of each.
    std::vector<std::shared_ptr<ObjectPoolBase>> m_CachedAllObjectPools;
};

// ---------------------------------------------------------------------------------------------------------

template <typename T>
class ObjectPoolManager::ObjectPool final : public ObjectPoolBase,
                                            public IObjectPool<T>,
                                            private IObjectPoolRecordWatcher {
    static_assert(std::is_base_of_v<ObjectBase, T>, "pooled objects derive from ObjectBase");

public:
    using Record = ObjectPoolRecord<T>;
    using RecordPtr = std::shared_ptr<Record>;

    ObjectPool(const std::string& name, bool allowMultiSpawn, float autoReleaseInterval, int32_t capacity,
               float expireTime, int32_t priority)
        : ObjectPoolBase(name),
          m_AllowMultiSpawn(allowMultiSpawn),
          m_AutoReleaseInterval(autoReleaseInterval),
          m_Priority(priority) {
        // The setters run in the body so that negative values throw here too. They compare against
        // the members' in-class defaults and may call Release, which finds an empty pool at this
        // point.
        SetCapacity(capacity);
        SetExpireTime(expireTime);
        m_AutoReleaseTime = 0.0f;
    }
    // Detaches the pool from its records, because a record that outlives it would otherwise report
    // spawn count changes to a destroyed watcher. Releasing the objects is left to Shutdown.
    ~ObjectPool() override {
        for (const auto& [name, range] : m_Objects)
            for (const RecordPtr& r : range) r->WatchSpawnCount(nullptr);
    }

    const std::string& Name() const override { return ObjectPoolBase::Name(); }
    std::string FullName() const override { return ObjectPoolBase::FullName(); }
    const std::type_info& ObjectType() const override { return typeid(T); }
    // The larger of the number of names and the number of targets.
    int32_t Count() const override {
        // Neither index alone covers the pool: an object without a target is missing from the map,
        // and objects sharing a name count once among the names. Two names holding three mapped
        // targets give 3.
        return std::max(m_Objects.Count(), static_cast<int32_t>(m_ObjectMap.size()));
    }
    // Refills the same scratch list that the release passes use, which is why this query is not
    // const.
    int32_t CanReleaseCount() override {
        GetCanReleaseObjects(m_CachedCanReleaseObjects);
        return static_cast<int32_t>(m_CachedCanReleaseObjects.size());
    }
    bool AllowMultiSpawn() const override { return m_AllowMultiSpawn; }
    float AutoReleaseInterval() const override { return m_AutoReleaseInterval; }
    void SetAutoReleaseInterval(float value) override { m_AutoReleaseInterval = value; }
    int32_t Capacity() const override { return m_Capacity; }
    void SetCapacity(int32_t value) override {
        if (value < 0) throw ResFrameworkException("Capacity is invalid.");
        if (m_Capacity == value) return;
        m_Capacity = value;
        // A lower limit takes effect at once: going from 10 to 4 with a count of 7 asks for 3
        // releases. Objects still in use are not candidates, so the count may stay above the
        // limit.
        Release();
    }
    float ExpireTime() const override { return m_ExpireTime; }
    void SetExpireTime(float value) override {
        if (value < 0) throw ResFrameworkException("ExpireTime is invalid.");
        if (m_ExpireTime == value) return;
        m_ExpireTime = value;
        // Objects idle for longer than the new limit are released now instead of at the next
        // automatic pass.
        Release();
    }
    int32_t Priority() const override { return m_Priority; }
    // Changes the pool's place in the manager's sorted release passes. It triggers no release and
    // is unrelated to the priorities of individual objects.
    void SetPriority(int32_t value) override { m_Priority = value; }

    // Adds an object under its name and, when it has one, under its target. The name is read again
    // for later lookups and for removal, so it must stay the same while the object is registered.
    void Register(std::shared_ptr<T> obj, bool spawned) override {
        if (!obj) throw ResFrameworkException("Object is invalid.");
        RecordPtr record = Record::Create(obj, spawned);
        // A position is handed out only when the name is new, and it must exist before
        // OnSpawnCountChanged runs, because that method ignores names without one.
        if (!m_Objects.Contains(obj->Name())) m_NamePositions[obj->Name()] = m_NextNamePosition++;
        m_Objects.Add(obj->Name(), record);
        record->WatchSpawnCount(this);
        // The record was created with its initial spawn state before the pool began watching it,
        // so the idle index is brought up to date by hand.
        OnSpawnCountChanged(obj->Name());
        // Must follow the Add above: SetTarget looks the record up by name and maps nothing when
        // it finds none.
        if (obj->Target()) SetTarget(obj, obj->Target());
        // An object registered without being spawned is itself a possible candidate here, so it
        // can be released before this call returns.
        if (Count() > m_Capacity) Release();
    }

    bool CanSpawn() override { return CanSpawn(std::string()); }
    // Answers for this moment without reserving anything; Spawn searches again and may find a
    // different record if the pool changed in between.
    bool CanSpawn(const std::string& name) override { return FindSpawnable(name) != nullptr; }
    std::shared_ptr<T> Spawn() override { return Spawn(std::string()); }
    std::shared_ptr<T> Spawn(const std::string& name) override {
        RecordPtr record = FindSpawnable(name);
        // Returns null when no record is free under that name. The pool does not create objects;
        // the caller has to make one and Register it.
        return record ? record->Spawn() : nullptr;
    }

    // Finds the record through the object's target, not its name, so an object registered without
    // a target cannot be returned this way.
    void UnspawnObject(const std::shared_ptr<T>& obj, bool forceRelease) override {
        if (!obj) throw ResFrameworkException("Object is invalid.");
        if (!obj->Target()) throw ResFrameworkException("Object.Target is invalid.");
        const RecordPtr* record = m_ObjectMap.get(obj->Target());
        if (record == nullptr)
            throw ResFrameworkException(Utility::Text::Format(
                "Can not find target in object pool '{0}', target name is '{1}'.", FullName(), obj->Name()));
        // Passes a copy of the record pointer, since the one returned by get refers to the map
        // entry, which a release during the call can erase.
        UnspawnInternalObject(RecordPtr(*record), forceRelease, true);
    }
    void UnspawnTarget(const ResFrameworkObject& target, bool forceRelease) override {
        UnspawnInternalObject(RecordOfTarget(target), forceRelease, true);
    }
    // Acts on the first record of the name and does nothing when the name is unknown, unlike the
    // forms that go by object or target, which throw.
    void UnspawnByName(const std::string& name, bool forceRelease) override {
        RecordPtr record = FirstRecord(name);
        if (record) UnspawnInternalObject(record, forceRelease, true);
    }

    // Gives back one use of a record, then either force-releases it or trims the pool if it is
    // over capacity. Otherwise an object whose count reaches zero stays pooled for the next Spawn.
    void UnspawnInternalObject(const RecordPtr& internalObject, bool forceRelease,
                               bool unloadAllLoadedObjects) override {
        if (!internalObject || !internalObject->Target()) throw ResFrameworkException("Object is invalid.");
        // These local copies keep the record and its object alive while the unspawn below possibly
        // removes them from the pool.
        const RecordPtr record = internalObject;
        const std::shared_ptr<T> object = record->Target();
        // Only the outermost call empties the visited set. If unspawning A leads to B and back to
        // A, the depth goes 1, 2, 3, and the third call finds A in the set and returns.
        if (m_UnspawnDepth++ == 0) m_CheckCircleUnspawn.clear();
        // Lowers the depth on each way out, exceptions included. A depth left above zero would
        // stop later outermost calls from clearing the visited set, and their unspawns would be
        // skipped.
        struct DepthGuard {
            int32_t& depth;
            ~DepthGuard() { --depth; }
        } guard{m_UnspawnDepth};

        // Each object once per outermost unspawn, so dependency cascades started by OnUnspawn cannot loop.
        if (m_CheckCircleUnspawn.count(object.get()) != 0) return;
        // Comes after the visited check, so a cascade returning to an object whose count already
        // fell to zero ends quietly. A fresh unspawn at zero throws.
        if (record->SpawnCount() < 1)
            throw ResFrameworkException(
                Utility::Text::Format("Object '{0}' spawn count is less than 0.", object->Name()));
        // Must precede the unspawn, because a nested call has to find the object already marked.
        m_CheckCircleUnspawn.insert(object.get());
        record->Unspawn(forceRelease);

        // A forced release needs the caller's request, a releasable record and the object's own
        // consent. If one is absent, the object is treated like a normal return.
        if (forceRelease && record->CanRelease() && object->CanForceRelease) {
            ReleaseObject(object, true, unloadAllLoadedObjects);
            return;
        }
        // Trims only when this unspawn left the object idle. The release chooses among the
        // candidates in the pool, so a different object may be the one to go.
        if (Count() > m_Capacity && record->SpawnCount() < 1) Release();
    }

    // Works through the target, so an object without one cannot be locked. The cycle pass leaves
    // out locked records.
    void SetLocked(const std::shared_ptr<T>& obj, bool locked) override {
        if (!obj) throw ResFrameworkException("Object is invalid.");
        if (!obj->Target()) throw ResFrameworkException("Target is invalid.");
        SetLocked(obj->Target(), locked);
    }
    void SetLocked(const ResFrameworkObject& target, bool locked) override { RecordOfTarget(target)->SetLocked(locked); }
    void SetPriority(const std::shared_ptr<T>& obj, int32_t priority) override {
        if (!obj) throw ResFrameworkException("Object is invalid.");
        if (!obj->Target()) throw ResFrameworkException("Target is invalid.");
        SetPriority(obj->Target(), priority);
    }
    // Sets the priority of one object. In the default filter, objects with lower values are
    // released first.
    void SetPriority(const ResFrameworkObject& target, int32_t priority) override {
        RecordOfTarget(target)->SetPriority(priority);
    }

    // With 12 counted and a capacity of 10 this asks for 2. Below capacity the number is negative
    // and becomes zero, but expired objects are still released.
    void Release() override { ReleaseWith(Count() - m_Capacity, nullptr); }
    // Takes the requested number as given, whatever the capacity. Expired objects count towards it
    // and can also exceed it.
    void Release(int32_t toReleaseCount) override { ReleaseWith(toReleaseCount, nullptr); }
    void Release(const ReleaseObjectFilterCallback<T>& releaseObjectFilterCallback) override {
        if (!releaseObjectFilterCallback) throw ResFrameworkException("Release object filter callback is invalid.");
        ReleaseWith(Count() - m_Capacity, &releaseObjectFilterCallback);
    }
    void Release(int32_t toReleaseCount, const ReleaseObjectFilterCallback<T>& releaseObjectFilterCallback) override {
        if (!releaseObjectFilterCallback) throw ResFrameworkException("Release object filter callback is invalid.");
        ReleaseWith(toReleaseCount, &releaseObjectFilterCallback);
    }

    // Releases each candidate regardless of capacity, expiry or priority, then goes on to idle
    // dependency cycles even when there were no candidates.
    void ReleaseAllUnused() override {
        m_AutoReleaseTime = 0.0f;
        GetCanReleaseObjects(m_CachedCanReleaseObjects);
        std::vector<std::shared_ptr<T>> toRelease;
        // Moves the candidates into a local list, because a release that re-enters the pool may
        // refill the member.
        toRelease.swap(m_CachedCanReleaseObjects);
        for (const auto& obj : toRelease)
            if (IsRegistered(obj)) ReleaseObject(obj, false, true);
        toRelease.clear();
        // Hands the emptied list back so its allocation is reused, unless a nested call has put
        // contents into the member meanwhile.
        if (m_CachedCanReleaseObjects.empty()) m_CachedCanReleaseObjects.swap(toRelease);
        ReleaseAllUnusedCircleDepend();
    }

    // Looks an object up without changing its spawn count, so the result is not reserved and can
    // still be released by the pool.
    std::shared_ptr<T> Peek(const ResFrameworkObject& target) override {
        if (!target) throw ResFrameworkException("Target is invalid.");
        const RecordPtr* record = m_ObjectMap.get(target);
        return record ? (*record)->Target() : nullptr;
    }
    std::shared_ptr<T> Peek(const std::string& name) override {
        RecordPtr record = FirstRecord(name);
        return record ? record->Target() : nullptr;
    }
    // A live reference to the pool's own index, not a snapshot: registering or releasing changes
    // it while the caller iterates.
    const ResFrameworkMultiDictionary<std::string, RecordPtr>& GetAll() const override { return m_Objects; }

    // Maps the new target to the object's record; the object's own Target is the caller's to set.
    void SetTarget(const std::shared_ptr<T>& obj, const ResFrameworkObject& newTarget) override {
        // The old mapping is found through the object's present Target, so callers must call this
        // before assigning the new one; otherwise the old entry is left behind. A null new target
        // simply removes the mapping, and an unregistered object gets none.
        if (!obj) throw ResFrameworkException("Object is invalid.");
        if (obj->Target() && m_ObjectMap.contains(obj->Target())) m_ObjectMap.erase(obj->Target());
        if (newTarget) {
            RecordPtr record = RecordOf(obj);
            if (record) m_ObjectMap.set(newTarget, record);
        }
    }

    // The quiet form of a forced release: a null, unregistered or currently unreleasable object is
    // left alone without an exception.
    void TryReleaseObject(const std::shared_ptr<T>& obj) override {
        if (!obj) return;
        RecordPtr record = RecordOf(obj);
        if (record && record->CanRelease() && obj->CanForceRelease) ReleaseObject(obj, true, true);
    }

    // Like Peek, but hands out the record with its spawn count and flags instead of the object. An
    // unknown target gives null, a null target throws.
    RecordPtr GetInternalObject(const ResFrameworkObject& target) override {
        if (!target) throw ResFrameworkException("Target is invalid.");
        const RecordPtr* record = m_ObjectMap.get(target);
        return record ? *record : nullptr;
    }

    std::vector<ObjectInfo> GetAllObjectInfos() const override {
        std::vector<ObjectInfo> infos;
        for (const auto& [name, range] : m_Objects)
            for (const RecordPtr& r : range)
                infos.emplace_back(r->Name(), r->Locked(), r->CustomCanReleaseFlag(), r->Priority(), r->LastUseTime(),
                                   r->SpawnCount());
        return infos;
    }

    void Update(float elapseSeconds, float realElapseSeconds) override {
        (void)elapseSeconds;
        // Counts real elapsed time, leaving the scaled argument unused. ReleaseWith resets the
        // timer to zero instead of subtracting the interval, so any overshoot is dropped; an
        // interval of zero releases on each update.
        m_AutoReleaseTime += realElapseSeconds;
        if (m_AutoReleaseTime < m_AutoReleaseInterval) return;
        Release();
    }

    // Releases every object, also those registered without a target.
    void Shutdown() override {
        // The records are moved aside and the indexes emptied first, so an object that calls back
        // during its release finds an empty pool instead of half-removed entries.
        std::vector<RecordPtr> records;
        for (const auto& [name, range] : m_Objects)
            for (const RecordPtr& r : range) records.push_back(r);
        m_Objects.Clear();
        m_ObjectMap.clear();
        m_UnusedFirstRecords.clear();
        m_NamePositions.clear();
        m_CachedCanReleaseObjects.clear();
        m_CachedToReleaseObjects.clear();
        for (RecordPtr& r : records) {
            r->WatchSpawnCount(nullptr);
            // Unlike the normal release passes, this asks neither CanRelease nor the spawn count,
            // so objects in use go too. The watcher is detached first to keep count changes out of
            // the cleared index.
            r->Release(true, false, true);
            ReferencePool::Release(std::move(r));
        }
    }

    // The pool's default filter: the expired candidates, then the lowest-priority, least recently used ones
    // until the count is reached.
    std::vector<std::shared_ptr<T>>& DefaultReleaseObjectFilterCallback(std::vector<std::shared_ptr<T>>& candidates,
                                                                        int32_t toReleaseCount, DateTime expireTime) {
        // The result lives in a member and is returned by reference, so it is valid only until the
        // next call. ReleaseWith swaps it out at once for that reason.
        m_CachedToReleaseObjects.clear();
        // The clock's earliest value is how ExpireMoment says that nothing expires, so this step
        // is skipped for it.
        if (expireTime > ObjectPoolClock::MinValue()) {
            const auto expired = [expireTime](const std::shared_ptr<T>& c) { return c->LastUseTime() <= expireTime; };
            for (size_t i = candidates.size(); i-- > 0;)
                if (expired(candidates[i])) m_CachedToReleaseObjects.push_back(candidates[i]);
            // Expired objects leave the candidates so the selection below cannot pick them a
            // second time.
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(), expired), candidates.end());
            // Expired objects use up the quota but are not limited by it. With 5 wanted and 3
            // expired, 2 more are picked; with 2 wanted and 3 expired, the number becomes -1 and
            // just the 3 are returned.
            toReleaseCount -= static_cast<int32_t>(m_CachedToReleaseObjects.size());
        }
        // A selection sort that stops once enough objects are picked. For priorities 2, 0, 1 and a
        // count of 1, the first comparison swaps to 0, 2, 1, the second changes nothing, and the
        // object with priority 0 is taken. On equal priority the earlier last use wins.
        for (size_t i = 0; toReleaseCount > 0 && i < candidates.size(); ++i, --toReleaseCount) {
            for (size_t j = i + 1; j < candidates.size(); ++j) {
                if (candidates[i]->Priority() > candidates[j]->Priority() ||
                    (candidates[i]->Priority() == candidates[j]->Priority() &&
                     candidates[i]->LastUseTime() > candidates[j]->LastUseTime()))
                    std::swap(candidates[i], candidates[j]);
            }
            m_CachedToReleaseObjects.push_back(candidates[i]);
        }
        return m_CachedToReleaseObjects;
    }

private:
    // Gives null for a name with no records. The idle index and the dependency search both see a
    // name through this record alone.
    RecordPtr FirstRecord(const std::string& name) const {
        const auto range = m_Objects[name];
        return range.IsValid() ? range.First()->Value() : nullptr;
    }
    // The record of this very object (the pool's names are distinct, so it is the first of its name).
    RecordPtr RecordOf(const std::shared_ptr<T>& obj) const {
        // Compares object identity, so another object registered under the same name does not
        // match.
        for (const RecordPtr& r : m_Objects[obj->Name()])
            if (r->Target() == obj) return r;
        return nullptr;
    }
    bool IsRegistered(const std::shared_ptr<T>& obj) const { return obj && RecordOf(obj) != nullptr; }
    // With multi-spawn the first record is returned even while in use, so later records of that
    // name are not reached. Otherwise the first idle one is chosen: if the first is in use and the
    // second is free, the second is returned.
    RecordPtr FindSpawnable(const std::string& name) const {
        for (const RecordPtr& r : m_Objects[name])
            if (m_AllowMultiSpawn || !r->IsInUse()) return r;
        return nullptr;
    }
    // The strict lookup, for operations that make no sense without a record: an unknown target
    // throws here, whereas Peek and GetInternalObject return null.
    RecordPtr RecordOfTarget(const ResFrameworkObject& target) const {
        if (!target) throw ResFrameworkException("Target is invalid.");
        const RecordPtr* record = m_ObjectMap.get(target);
        if (record == nullptr)
            throw ResFrameworkException(Utility::Text::Format(
                "Can not find target in object pool '{0}', target type is '{1}', target value is '{2}'.", FullName(),
                target.TypeFullName(), target.TypeFullName()));
        return *record;
    }

    // Keeps the index of names whose first record is not in use up to date.
    void OnSpawnCountChanged(const std::string& name) override {
        const auto position = m_NamePositions.find(name);
        if (position == m_NamePositions.end()) return;
        RecordPtr first = FirstRecord(name);
        if (first && first->SpawnCount() < 1) m_UnusedFirstRecords[position->second] = std::move(first);
        else m_UnusedFirstRecords.erase(position->second);
    }

    // Only a name whose first record is not in use can offer a candidate, so the walk covers those names
    // alone, still in the order of the names.
    void GetCanReleaseObjects(std::vector<std::shared_ptr<T>>& results) const {
        results.clear();
        for (const auto& [position, first] : m_UnusedFirstRecords)
            if (first->CanRelease()) results.push_back(first->Target());
    }

    // The moment before which unused objects count as expired; never below the clock's earliest value.
    DateTime ExpireMoment() const {
        if (m_ExpireTime >= FLT_MAX) return ObjectPoolClock::MinValue();
        const DateTime now = ObjectPoolClock::Now();
        using Seconds = std::chrono::duration<double>;
        // The comparison is done in double seconds before any conversion to clock ticks, because a
        // very large expiry time would overflow the tick type. With the clock at 1000 s and an
        // expiry of 60 s, the moment is 940 s.
        const double nowSeconds = Seconds(now.time_since_epoch()).count();
        const double minSeconds = Seconds(ObjectPoolClock::MinValue().time_since_epoch()).count();
        // Written as a negated greater-than so that a NaN expiry also ends up here, as no expiry.
        if (!(nowSeconds - static_cast<double>(m_ExpireTime) > minSeconds)) return ObjectPoolClock::MinValue();
        return now - std::chrono::duration_cast<DateTime::duration>(Seconds(static_cast<double>(m_ExpireTime)));
    }

    // The common path of the Release overloads and the automatic pass: gather candidates, let the
    // default or the caller's filter choose, release the choice, then look for idle cycles.
    void ReleaseWith(int32_t toReleaseCount, const ReleaseObjectFilterCallback<T>* filter) {
        if (toReleaseCount < 0) toReleaseCount = 0;
        const DateTime expireTime = ExpireMoment();
        // A release requested by hand also restarts the automatic interval.
        m_AutoReleaseTime = 0.0f;
        GetCanReleaseObjects(m_CachedCanReleaseObjects);
        std::vector<std::shared_ptr<T>> toRelease;
        if (filter == nullptr) {
            // Swapping takes the filter's member list into a local, so a nested release can refill
            // that member without disturbing the loop below.
            toRelease.swap(DefaultReleaseObjectFilterCallback(m_CachedCanReleaseObjects, toReleaseCount, expireTime));
        } else {
            // The loop below checks only that the returned objects are still registered, so a
            // custom filter should choose from the candidates it is given.
            toRelease = (*filter)(m_CachedCanReleaseObjects, toReleaseCount, expireTime);
        }
        // When nothing was chosen, the cycle pass is skipped as well; ReleaseAllUnused runs it
        // unconditionally.
        if (toRelease.empty()) {
            if (filter == nullptr && m_CachedToReleaseObjects.empty()) m_CachedToReleaseObjects.swap(toRelease);
            return;
        }
        // A release may reach back into this pool; objects it already released are skipped.
        for (const auto& obj : toRelease)
            if (IsRegistered(obj)) ReleaseObject(obj, false, true);
        toRelease.clear();
        if (filter == nullptr && m_CachedToReleaseObjects.empty()) m_CachedToReleaseObjects.swap(toRelease);
        ReleaseAllUnusedCircleDepend();
    }

    // Removes one object from the indexes and then releases it. That order lets a callback during
    // the release see a pool that no longer contains the object.
    void ReleaseObject(const std::shared_ptr<T>& obj, bool forceRelease, bool unloadAllLoadedObjects) {
        if (!obj) throw ResFrameworkException("Object is invalid.");
        RecordPtr record = RecordOf(obj);
        if (!record) throw ResFrameworkException("Can not release object which is not found.");
        m_Objects.Remove(obj->Name(), record);
        record->WatchSpawnCount(nullptr);
        // When other records share the name, the next one may now be first, so the idle entry is
        // recomputed. For the last record, both the idle entry and the position go, and the idle
        // entry must go first because its key is read through the position's iterator.
        if (m_Objects.Contains(obj->Name())) {
            OnSpawnCountChanged(obj->Name());
        } else if (const auto position = m_NamePositions.find(obj->Name()); position != m_NamePositions.end()) {
            m_UnusedFirstRecords.erase(position->second);
            m_NamePositions.erase(position);
        }
        if (obj->Target()) {
            const RecordPtr* mapped = m_ObjectMap.get(obj->Target());
            // SetTarget may have mapped this target to a different object's record since, and that
            // mapping has to survive.
            if (mapped != nullptr && (*mapped)->Target() == obj) m_ObjectMap.erase(obj->Target());
        }
        record->Release(false, forceRelease, unloadAllLoadedObjects);
        ReferencePool::Release(std::move(record));
    }

    // Frees groups of unused objects that keep one another alive through their dependencies.
    void ReleaseAllUnusedCircleDepend() {
        std::vector<RecordPtr> zeroRef;
        // Takes the member's allocation into a local so a nested pass works on its own list. The
        // records held here also stay alive for the whole pass.
        zeroRef.swap(m_ReleaseCircleDepAllZeroRef);
        zeroRef.clear();
        for (const auto& [position, first] : m_UnusedFirstRecords)
            if (!first->Locked()) zeroRef.push_back(first);
        const size_t n = zeroRef.size();
        for (size_t i = 0; i < n; ++i) {
            // Entries are nulled once their group has been decided, so a group is not evaluated
            // again from each of its members.
            if (!zeroRef[i]) continue;
            CollectDependencyClosure(zeroRef[i]);
            // The closure holds the starting record only if the walk came back to it, which means
            // it lies on a cycle. If B depends on A and nothing depends on B, the closure of A is
            // just B, and A is skipped.
            if (m_ReleaseCircleDepGroup.count(zeroRef[i].get()) == 0) continue;
            bool inUse = false;
            // One spawned or pinned object among the dependents keeps the whole group, because it
            // still relies on the others, directly or through a chain.
            for (const auto& [raw, record] : m_GroupRecords)
                if (record->SpawnCount() >= 1 || (record->Target() && record->Target()->IsPinned())) inUse = true;
            // Starting at i is enough, since earlier entries have had their turn. Each match is
            // erased from the group, so the loop can stop as soon as the group is empty.
            for (size_t j = i; j < n && !m_ReleaseCircleDepGroup.empty(); ++j) {
                if (!zeroRef[j] || m_ReleaseCircleDepGroup.erase(zeroRef[j].get()) == 0) continue;
                // A release may reach back into this pool: only a record that is still registered is released.
                const std::shared_ptr<T> object = zeroRef[j]->Target();
                if (!inUse && object && RecordOf(object) == zeroRef[j]) ReleaseObject(object, false, true);
                // Also done when the group is kept, which settles its members for this pass.
                zeroRef[j] = nullptr;
            }
        }
        // Clearing these drops the shared pointers, so the members do not keep released records
        // alive until the next pass.
        m_ReleaseCircleDepGroup.clear();
        m_GroupRecords.clear();
        zeroRef.clear();
        if (m_ReleaseCircleDepAllZeroRef.empty()) m_ReleaseCircleDepAllZeroRef.swap(zeroRef);
    }

    // Gathers the records reached by following dependents from the start. If A and B depend on
    // each other, A leads to B and B back to A, giving both. The start is not inserted up front,
    // because its presence is what proves a cycle.
    void CollectDependencyClosure(const RecordPtr& start) {
        m_ReleaseCircleDepGroup.clear();
        m_GroupRecords.clear();
        // An explicit stack replaces recursion, so long dependency chains do not deepen the call
        // stack.
        std::vector<RecordPtr> pending{start};
        while (!pending.empty()) {
            RecordPtr current = std::move(pending.back());
            pending.pop_back();
            if (!current->Target()) continue;
            for (ObjectBase* dependent : current->Target()->GetBeDependencyResources()) {
                if (dependent == nullptr) continue;
                // Dependents are resolved by name within this pool; one whose name is not
                // registered here adds nothing to the group.
                RecordPtr record = FirstRecord(dependent->Name());
                // A record is pushed only on its first insertion, which is what ends the walk on
                // cyclic dependencies.
                if (record && m_ReleaseCircleDepGroup.insert(record.get()).second) {
                    m_GroupRecords.emplace_back(record.get(), record);
                    pending.push_back(record);
                }
            }
        }
    }

    // The main index, covering each registered object, with or without a target. Several records
    // may share a name, and the first has a special role in the idle index.
    ResFrameworkMultiDictionary<std::string, RecordPtr> m_Objects;
    // Holds just the objects that have a target, and is changed through SetTarget, ReleaseObject
    // and Shutdown.
    ResFrameworkOrderedMap<ResFrameworkObject, RecordPtr> m_ObjectMap;
    // Scratch lists whose allocations are reused between passes; their contents mean nothing
    // outside the method filling them.
    std::vector<std::shared_ptr<T>> m_CachedCanReleaseObjects;
    std::vector<std::shared_ptr<T>> m_CachedToReleaseObjects;
    bool m_AllowMultiSpawn;
    float m_AutoReleaseInterval;
    int32_t m_Capacity = DefaultCapacity;
    float m_ExpireTime = DefaultExpireTime;
    int32_t m_Priority;
    float m_AutoReleaseTime = 0.0f;
    // Objects already handled in the current outermost unspawn. The pointers serve for identity
    // comparison only and own nothing.
    std::unordered_set<const T*> m_CheckCircleUnspawn;
    int32_t m_UnspawnDepth = 0;
    // Stays empty between passes and merely keeps its allocation for the next one.
    std::vector<RecordPtr> m_ReleaseCircleDepAllZeroRef;
    // Raw pointers for quick membership tests; m_GroupRecords holds the matching shared pointers,
    // which remain when entries are erased here.
    std::unordered_set<const Record*> m_ReleaseCircleDepGroup;
    std::vector<std::pair<const Record*, RecordPtr>> m_GroupRecords;
    // The first record of every name that is not in use, keyed by the name's place in m_Objects (a name
    // removed and added again goes to the end, as it does there).
    std::map<uint64_t, RecordPtr> m_UnusedFirstRecords;
    // Has an entry for as long as the name has at least one record, and supplies the key into
    // m_UnusedFirstRecords.
    std::unordered_map<std::string, uint64_t> m_NamePositions;
    // Only ever counts up, even across Shutdown, so a position is not reused and a re-added name
    // sorts last.
    uint64_t m_NextNamePosition = 0;
};

// ---------------------------------------------------------------------------------------------------------
// IObjectPoolManager's typed forms.

template <typename T>
bool IObjectPoolManager::HasObjectPool(const std::string& name) {
    return HasObjectPool(typeid(T), name);
}

template <typename T>
std::shared_ptr<IObjectPool<T>> IObjectPoolManager::GetObjectPool(const std::string& name) {
    // The registry stores ObjectPoolBase, which is a sibling base of IObjectPool<T>, so crossing
    // between them takes a dynamic cast. A missing pool stays null.
    return std::dynamic_pointer_cast<IObjectPool<T>>(GetObjectPool(typeid(T), name));
}

template <typename T>
bool IObjectPoolManager::DestroyObjectPool(const std::string& name) {
    return DestroyObjectPool(typeid(T), name);
}

template <typename T>
bool IObjectPoolManager::DestroyObjectPool(const std::shared_ptr<IObjectPool<T>>& objectPool) {
    if (!objectPool) throw ResFrameworkException("Object pool is invalid.");
    // Resolves the pool by T and its name, so the result is false when no such pool is registered.
    return DestroyObjectPool(typeid(T), objectPool->Name());
}

template <typename T>
std::shared_ptr<IObjectPool<T>> IObjectPoolManager::CreateObjectPool(const std::string& name, bool allowMultiSpawn,
                                                                      float autoReleaseInterval, int32_t capacity,
                                                                      float expireTime, int32_t priority) {
    static_assert(std::is_base_of_v<ObjectBase, T>, "pooled objects derive from ObjectBase");
    // Checked before construction to avoid building a pool that cannot be registered;
    // AddObjectPool repeats the test for its other callers.
    if (HasObjectPool(typeid(T), name))
        throw ResFrameworkException(
            Utility::Text::Format("Already exist object pool '{0}'.", TypeNamePair(typeid(T), name).ToString()));
    auto pool = std::make_shared<ObjectPoolManager::ObjectPool<T>>(name, allowMultiSpawn, autoReleaseInterval,
                                                                   capacity, expireTime, priority);
    // The registry and the caller share one pool object, each through a different base. Dropping
    // the returned pointer therefore does not destroy the pool.
    AddObjectPool(typeid(T), name, pool);
    return pool;
}

// Generates the creation shortcuts for one spawn mode. Except in the last form, the expiry time
// doubles as the automatic release interval: with 60, a pass runs about every 60 s, so an object
// used just after one pass may stay idle for nearly 120 s. Argument types select the form: 60
// means a capacity and 60.0f an expiry time, while a plain 60.0 is ambiguous.
#define TRAVOK_OBJECT_POOL_CREATE_DEFS(Create, Multi)                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create() {                                                \
        return CreateObjectPool<T>(std::string(), Multi, ObjectPoolManager::DefaultExpireTime,                    \
                                   ObjectPoolManager::DefaultCapacity, ObjectPoolManager::DefaultExpireTime,      \
                                   ObjectPoolManager::DefaultPriority);                                           \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name) {                         \
        return CreateObjectPool<T>(name, Multi, ObjectPoolManager::DefaultExpireTime,                             \
                                   ObjectPoolManager::DefaultCapacity, ObjectPoolManager::DefaultExpireTime,      \
                                   ObjectPoolManager::DefaultPriority);                                           \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(int32_t capacity) {                                \
        return CreateObjectPool<T>(std::string(), Multi, ObjectPoolManager::DefaultExpireTime, capacity,          \
                                   ObjectPoolManager::DefaultExpireTime, ObjectPoolManager::DefaultPriority);     \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(float expireTime) {                                \
        return CreateObjectPool<T>(std::string(), Multi, expireTime, ObjectPoolManager::DefaultCapacity,          \
                                   expireTime, ObjectPoolManager::DefaultPriority);                               \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, int32_t capacity) {       \
        return CreateObjectPool<T>(name, Multi, ObjectPoolManager::DefaultExpireTime, capacity,                   \
                                   ObjectPoolManager::DefaultExpireTime, ObjectPoolManager::DefaultPriority);     \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, float expireTime) {       \
        return CreateObjectPool<T>(name, Multi, expireTime, ObjectPoolManager::DefaultCapacity, expireTime,       \
                                   ObjectPoolManager::DefaultPriority);                                           \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(int32_t capacity, float expireTime) {              \
        return CreateObjectPool<T>(std::string(), Multi, expireTime, capacity, expireTime,                        \
                                   ObjectPoolManager::DefaultPriority);                                           \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(int32_t capacity, int32_t priority) {              \
        return CreateObjectPool<T>(std::string(), Multi, ObjectPoolManager::DefaultExpireTime, capacity,          \
                                   ObjectPoolManager::DefaultExpireTime, priority);                               \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(float expireTime, int32_t priority) {              \
        return CreateObjectPool<T>(std::string(), Multi, expireTime, ObjectPoolManager::DefaultCapacity,          \
                                   expireTime, priority);                                                         \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, int32_t capacity,         \
                                                               float expireTime) {                                \
        return CreateObjectPool<T>(name, Multi, expireTime, capacity, expireTime,                                 \
                                   ObjectPoolManager::DefaultPriority);                                           \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, int32_t capacity,         \
                                                               int32_t priority) {                                \
        return CreateObjectPool<T>(name, Multi, ObjectPoolManager::DefaultExpireTime, capacity,                   \
                                   ObjectPoolManager::DefaultExpireTime, priority);                               \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, float expireTime,         \
                                                               int32_t priority) {                                \
        return CreateObjectPool<T>(name, Multi, expireTime, ObjectPoolManager::DefaultCapacity, expireTime,       \
                                   priority);                                                                     \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(int32_t capacity, float expireTime,                \
                                                               int32_t priority) {                                \
        return CreateObjectPool<T>(std::string(), Multi, expireTime, capacity, expireTime, priority);             \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, int32_t capacity,         \
                                                               float expireTime, int32_t priority) {              \
        return CreateObjectPool<T>(name, Multi, expireTime, capacity, expireTime, priority);                      \
    }                                                                                                             \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> IObjectPoolManager::Create(const std::string& name, float autoReleaseInterval,\
                                                               int32_t capacity, float expireTime,                \
                                                               int32_t priority) {                                \
        return CreateObjectPool<T>(name, Multi, autoReleaseInterval, capacity, expireTime, priority);             \
    }
// The flag becomes m_AllowMultiSpawn: false lends an idle record to one user at a time, true lets
// Spawn return a record already in use.
TRAVOK_OBJECT_POOL_CREATE_DEFS(CreateSingleSpawnObjectPool, false)
TRAVOK_OBJECT_POOL_CREATE_DEFS(CreateMultiSpawnObjectPool, true)
#undef TRAVOK_OBJECT_POOL_CREATE_DEFS

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
