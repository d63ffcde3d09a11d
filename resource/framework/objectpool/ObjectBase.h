#pragma once
// ObjectBase: a reusable, reference-counted object kept in an object pool (an asset, a resource bundle).
// ObjectPoolClock: the clock the pools measure use and expiry against; tests install their own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resource/framework/base/IReference.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

using DateTime = std::chrono::system_clock::time_point;

class ObjectPoolClock {
public:
    static DateTime Now();
    // None restores the system clock.
    static void SetNow(std::function<DateTime()> now);
    // The earliest moment the clock can express; expiry moments never fall below it.
    static DateTime MinValue() { return DateTime::min(); }
};

class ObjectBase : public IReference {
public:
    ObjectBase() = default;
    ~ObjectBase() override = default;

    const std::string& Name() const { return m_Name; }
    const std::string& DisplayName() const { return m_DisplayName; }
    const ResFrameworkObject& Target() const { return m_Target; }
    void SetTarget(ResFrameworkObject target) { m_Target = std::move(target); }
    bool Locked() const { return m_Locked; }
    void SetLocked(bool locked) { m_Locked = locked; }
    int32_t Priority() const { return m_Priority; }
    void SetPriority(int32_t priority) { m_Priority = priority; }
    DateTime LastUseTime() const { return m_LastUseTime; }
    void SetLastUseTime(DateTime lastUseTime) { m_LastUseTime = lastUseTime; }
    bool IsLoading() const { return m_IsLoading; }
    void SetIsLoading(bool isLoading) { m_IsLoading = isLoading; }
    bool IsDelayCreate() const { return m_IsDelayCreate; }
    void SetIsDelayCreate(bool isDelayCreate) { m_IsDelayCreate = isDelayCreate; }

    // A forced unspawn may release the object at once while this holds.
    bool CanForceRelease = true;

    // The display name and the short type name of the target ("null" without one).
    virtual std::string ToString() const;
    virtual bool CustomCanReleaseFlag() const { return true; }
    // Held by work in progress (a load task): never released, whatever the spawn count.
    virtual bool IsPinned() const { return false; }
    virtual bool IsLoaded() const { return m_IsLoaded; }
    virtual void SetIsLoaded(bool isLoaded) { m_IsLoaded = isLoaded; }
    // Resets everything except IsDelayCreate.
    void Clear() override;
    virtual void OnSpawn() {}
    virtual void OnUnspawn(bool forceRelease) { (void)forceRelease; }
    // The objects that depend on this one.
    virtual std::vector<ObjectBase*> GetBeDependencyResources() const { return {}; }
    // Frees the target.
    virtual void Release(bool isShutdown, bool forceRelease, bool unloadAllLoadedObjects) = 0;

protected:
    void Initialize(ResFrameworkObject target);
    void Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target);
    void Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target, bool locked);
    void Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target,
                    int32_t priority);
    void Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target, bool locked,
                    int32_t priority);

private:
    std::string m_Name;
    std::string m_DisplayName;
    ResFrameworkObject m_Target;
    bool m_Locked = false;
    int32_t m_Priority = 0;
    DateTime m_LastUseTime{};
    bool m_IsLoading = false;
    bool m_IsLoaded = false;
    bool m_IsDelayCreate = false;
};

// A pool object as shown to callers.
class ObjectInfo {
public:
    ObjectInfo(std::string name, bool locked, bool customCanReleaseFlag, int32_t priority, DateTime lastUseTime,
               int32_t spawnCount)
        : m_Name(std::move(name)),
          m_Locked(locked),
          m_CustomCanReleaseFlag(customCanReleaseFlag),
          m_Priority(priority),
          m_LastUseTime(lastUseTime),
          m_SpawnCount(spawnCount) {}
    const std::string& Name() const { return m_Name; }
    bool Locked() const { return m_Locked; }
    bool CustomCanReleaseFlag() const { return m_CustomCanReleaseFlag; }
    int32_t Priority() const { return m_Priority; }
    DateTime LastUseTime() const { return m_LastUseTime; }
    int32_t SpawnCount() const { return m_SpawnCount; }
    bool IsInUse() const { return m_SpawnCount > 0; }

private:
    std::string m_Name;
    bool m_Locked;
    bool m_CustomCanReleaseFlag;
    int32_t m_Priority;
    DateTime m_LastUseTime;
    int32_t m_SpawnCount;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
