#pragma once
// ObjectPoolBase: what every object pool answers regardless of its object type.
// ObjectPoolRecord<T>: a pool's record of one object and its spawn count (ObjectPoolManager::Object<T>).
// IObjectPool<T>: the typed face of a pool.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "resource/framework/objectpool/ObjectBase.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/ResFrameworkAction.h"
#include "resource/framework/base/ResFrameworkMultiDictionary.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

class ObjectPoolBase {
public:
    explicit ObjectPoolBase(std::string name) : m_Name(std::move(name)) {}
    virtual ~ObjectPoolBase() = default;

    virtual const std::string& Name() const { return m_Name; }
    // The pool's type-and-name text, as "Namespace.AssetObject.Asset Pool".
    virtual std::string FullName() const;
    virtual const std::type_info& ObjectType() const = 0;
    virtual int32_t Count() const = 0;
    virtual int32_t CanReleaseCount() = 0;
    virtual bool AllowMultiSpawn() const = 0;
    virtual float AutoReleaseInterval() const = 0;
    virtual void SetAutoReleaseInterval(float value) = 0;
    virtual int32_t Capacity() const = 0;
    virtual void SetCapacity(int32_t value) = 0;
    virtual float ExpireTime() const = 0;
    virtual void SetExpireTime(float value) = 0;
    virtual int32_t Priority() const = 0;
    virtual void SetPriority(int32_t value) = 0;
    virtual void Release() = 0;
    virtual void Release(int32_t toReleaseCount) = 0;
    virtual void ReleaseAllUnused() = 0;
    virtual std::vector<ObjectInfo> GetAllObjectInfos() const = 0;
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    virtual void Shutdown() = 0;

private:
    std::string m_Name;
};

// Chooses, from the release candidates, the objects to release.
template <typename T>
using ReleaseObjectFilterCallback = Engine::Delegate<std::vector<std::shared_ptr<T>>(
    std::vector<std::shared_ptr<T>>& candidateObjects, int32_t toReleaseCount, DateTime expireTime)>;

// Told when a record's spawn count changes, so a pool can keep its index of unused objects exact whoever
// spawns or unspawns through the record.
class IObjectPoolRecordWatcher {
public:
    virtual void OnSpawnCountChanged(const std::string& name) = 0;

protected:
    ~IObjectPoolRecordWatcher() = default;
};

template <typename T>
class ObjectPoolRecord final : public IReference {
public:
    static std::shared_ptr<ObjectPoolRecord> Create(std::shared_ptr<T> obj, bool spawned) {
        if (!obj) throw ResFrameworkException("Object is invalid.");
        auto record = ReferencePool::Acquire<ObjectPoolRecord>();
        record->m_Object = std::move(obj);
        record->m_SpawnCount = spawned ? 1 : 0;
        if (spawned) record->m_Object->OnSpawn();
        return record;
    }

    const std::string& Name() const { return m_Object->Name(); }
    bool Locked() const { return m_Object->Locked(); }
    void SetLocked(bool locked) { m_Object->SetLocked(locked); }
    int32_t Priority() const { return m_Object->Priority(); }
    void SetPriority(int32_t priority) { m_Object->SetPriority(priority); }
    bool CustomCanReleaseFlag() const { return m_Object->CustomCanReleaseFlag(); }
    DateTime LastUseTime() const { return m_Object->LastUseTime(); }
    // The object itself (none once the record went back to the reference pool).
    const std::shared_ptr<T>& Target() const { return m_Object; }
    int32_t SpawnCount() const { return m_SpawnCount; }
    bool IsInUse() const { return m_SpawnCount > 0; }

    std::shared_ptr<T> Spawn() {
        ++m_SpawnCount;
        m_Object->SetLastUseTime(ObjectPoolClock::Now());
        if (m_Watcher != nullptr) m_Watcher->OnSpawnCountChanged(Name());
        m_Object->OnSpawn();
        return m_Object;
    }

    // Refused before anything changes when the object is not in use.
    void Unspawn(bool forceRelease) {
        if (m_SpawnCount < 1) ThrowNegative();
        const std::shared_ptr<T> object = m_Object;  // OnUnspawn may cascade back into the pool
        object->OnUnspawn(forceRelease);
        if (!forceRelease) object->CanForceRelease = false;
        object->SetLastUseTime(ObjectPoolClock::Now());
        if (m_SpawnCount < 1) ThrowNegative();
        --m_SpawnCount;
        if (m_Watcher != nullptr) m_Watcher->OnSpawnCountChanged(Name());
    }

    // The pool that holds the record (none: nobody is told).
    void WatchSpawnCount(IObjectPoolRecordWatcher* watcher) noexcept { m_Watcher = watcher; }

    bool CanRelease() const {
        return m_SpawnCount < 1 && !m_Object->Locked() && !m_Object->IsPinned() && m_Object->CustomCanReleaseFlag();
    }

    // Frees the target, then gives the object back to the reference pool.
    void Release(bool isShutdown, bool forceRelease, bool unloadAllLoadedObjects) {
        std::shared_ptr<T> object = m_Object;
        object->Release(isShutdown, forceRelease, unloadAllLoadedObjects);
        ReferencePool::Release(std::move(object));
    }

    void Clear() override {
        m_Object = nullptr;
        m_SpawnCount = 0;
        m_Watcher = nullptr;
    }

private:
    [[noreturn]] void ThrowNegative() const {
        throw ResFrameworkException(Utility::Text::Format("Object '{0}' spawn count is less than 0.", Name()));
    }

    std::shared_ptr<T> m_Object;
    int32_t m_SpawnCount = 0;
    IObjectPoolRecordWatcher* m_Watcher = nullptr;
};

template <typename T>
class IObjectPool {
public:
    using Record = ObjectPoolRecord<T>;
    virtual ~IObjectPool() = default;

    virtual const std::string& Name() const = 0;
    virtual std::string FullName() const = 0;
    virtual const std::type_info& ObjectType() const = 0;
    virtual int32_t Count() const = 0;
    virtual int32_t CanReleaseCount() = 0;
    virtual bool AllowMultiSpawn() const = 0;
    virtual float AutoReleaseInterval() const = 0;
    virtual void SetAutoReleaseInterval(float value) = 0;
    virtual int32_t Capacity() const = 0;
    virtual void SetCapacity(int32_t value) = 0;
    virtual float ExpireTime() const = 0;
    virtual void SetExpireTime(float value) = 0;
    virtual int32_t Priority() const = 0;
    virtual void SetPriority(int32_t value) = 0;

    virtual void Register(std::shared_ptr<T> obj, bool spawned) = 0;
    virtual bool CanSpawn() = 0;
    virtual bool CanSpawn(const std::string& name) = 0;
    virtual std::shared_ptr<T> Spawn() = 0;
    virtual std::shared_ptr<T> Spawn(const std::string& name) = 0;
    virtual void UnspawnObject(const std::shared_ptr<T>& obj, bool forceRelease) = 0;
    virtual void UnspawnTarget(const ResFrameworkObject& target, bool forceRelease) = 0;
    virtual void UnspawnByName(const std::string& name, bool forceRelease) = 0;
    virtual void UnspawnInternalObject(const std::shared_ptr<Record>& internalObject, bool forceRelease,
                                       bool unloadAllLoadedObjects) = 0;
    virtual void SetLocked(const std::shared_ptr<T>& obj, bool locked) = 0;
    virtual void SetLocked(const ResFrameworkObject& target, bool locked) = 0;
    virtual void SetPriority(const std::shared_ptr<T>& obj, int32_t priority) = 0;
    virtual void SetPriority(const ResFrameworkObject& target, int32_t priority) = 0;
    virtual void Release() = 0;
    virtual void Release(int32_t toReleaseCount) = 0;
    virtual void Release(const ReleaseObjectFilterCallback<T>& releaseObjectFilterCallback) = 0;
    virtual void Release(int32_t toReleaseCount, const ReleaseObjectFilterCallback<T>& releaseObjectFilterCallback) = 0;
    virtual void ReleaseAllUnused() = 0;
    virtual std::shared_ptr<T> Peek(const ResFrameworkObject& target) = 0;
    virtual std::shared_ptr<T> Peek(const std::string& name) = 0;
    // The records by object name.
    virtual const ResFrameworkMultiDictionary<std::string, std::shared_ptr<Record>>& GetAll() const = 0;
    virtual void SetTarget(const std::shared_ptr<T>& obj, const ResFrameworkObject& newTarget) = 0;
    virtual void TryReleaseObject(const std::shared_ptr<T>& obj) = 0;
    virtual std::shared_ptr<Record> GetInternalObject(const ResFrameworkObject& target) = 0;
    virtual std::vector<ObjectInfo> GetAllObjectInfos() const = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
