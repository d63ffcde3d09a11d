#pragma once
// ReferencePool: per-type free queues of reusable records, safe from any thread.
//
// A record is handed out as a shared_ptr, so a record released twice without strict checks merely ends
// up queued twice (as the framework allows) instead of being freed twice. The typed forms cache their
// type's collection, so the hot path takes only that collection's lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "resource/framework/base/IReference.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/ResFrameworkType.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// The statistics of one record type.
class ReferencePoolInfo {
public:
    ReferencePoolInfo(const std::type_info& type, int32_t unusedReferenceCount, int32_t usingReferenceCount,
                      int32_t acquireReferenceCount, int32_t releaseReferenceCount, int32_t addReferenceCount,
                      int32_t removeReferenceCount)
        : m_Type(&type),
          m_UnusedReferenceCount(unusedReferenceCount),
          m_UsingReferenceCount(usingReferenceCount),
          m_AcquireReferenceCount(acquireReferenceCount),
          m_ReleaseReferenceCount(releaseReferenceCount),
          m_AddReferenceCount(addReferenceCount),
          m_RemoveReferenceCount(removeReferenceCount) {}

    const std::type_info& Type() const { return *m_Type; }
    int32_t UnusedReferenceCount() const { return m_UnusedReferenceCount; }
    int32_t UsingReferenceCount() const { return m_UsingReferenceCount; }
    int32_t AcquireReferenceCount() const { return m_AcquireReferenceCount; }
    int32_t ReleaseReferenceCount() const { return m_ReleaseReferenceCount; }
    int32_t AddReferenceCount() const { return m_AddReferenceCount; }
    int32_t RemoveReferenceCount() const { return m_RemoveReferenceCount; }

private:
    const std::type_info* m_Type;
    int32_t m_UnusedReferenceCount;
    int32_t m_UsingReferenceCount;
    int32_t m_AcquireReferenceCount;
    int32_t m_ReleaseReferenceCount;
    int32_t m_AddReferenceCount;
    int32_t m_RemoveReferenceCount;
};

class ReferencePool {
public:
    class ReferenceCollection;
    using Factory = std::shared_ptr<IReference> (*)();

    static bool EnableStrictCheck();
    static void SetEnableStrictCheck(bool value);
    // Record types that have a collection.
    static int32_t Count();
    static std::vector<ReferencePoolInfo> GetAllReferencePoolInfos();
    // Empties every queue (counting the dropped records as removed) and forgets every collection.
    static void ClearAll();

    template <typename T>
    static std::shared_ptr<T> Acquire() {
        return std::static_pointer_cast<T>(AcquireFrom(CollectionOf<T>()));
    }
    // By run-time type: the type must have been used through a typed form before (which is what teaches
    // the pool how to make it); strict checks refuse others.
    static std::shared_ptr<IReference> Acquire(const std::type_info& referenceType);

    static void Release(std::shared_ptr<IReference> reference);

    template <typename T>
    static void Add(int32_t count) {
        AddTo(CollectionOf<T>(), count);
    }
    static void Add(const std::type_info& referenceType, int32_t count);
    template <typename T>
    static void Remove(int32_t count) {
        RemoveFrom(CollectionOf<T>(), count);
    }
    static void Remove(const std::type_info& referenceType, int32_t count);
    template <typename T>
    static void RemoveAll() {
        RemoveAllFrom(CollectionOf<T>());
    }
    static void RemoveAll(const std::type_info& referenceType);

private:
    template <typename T>
    static std::shared_ptr<IReference> Make() {
        return std::make_shared<T>();
    }

    template <typename T>
    static ReferenceCollection& CollectionOf() {
        static_assert(std::is_base_of_v<IReference, T> && !std::is_abstract_v<T> &&
                          std::is_default_constructible_v<T>,
                      "pooled records are non-abstract IReference classes with a parameterless constructor");
        // The collection object outlives ClearAll (it is only detached), so the cached pointer stays valid.
        static std::atomic<ReferenceCollection*> s_Cached{nullptr};
        ReferenceCollection* collection = s_Cached.load(std::memory_order_acquire);
        if (collection == nullptr || !IsAttached(*collection)) {
            collection = &GetCollection(typeid(T), &Make<T>);
            s_Cached.store(collection, std::memory_order_release);
        }
        return *collection;
    }

    static bool IsAttached(const ReferenceCollection& collection);
    static ReferenceCollection& GetCollection(const std::type_info& type, Factory factory);
    static std::shared_ptr<IReference> AcquireFrom(ReferenceCollection& collection);
    static void AddTo(ReferenceCollection& collection, int32_t count);
    static void RemoveFrom(ReferenceCollection& collection, int32_t count);
    static void RemoveAllFrom(ReferenceCollection& collection);
    static void CheckType(const std::type_info& type);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
