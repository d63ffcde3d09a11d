#pragma once
// IObjectPoolManager: the object-pool module as its users hold it. The typed operations are templates
// over the by-type core; their definitions follow ObjectPoolManager (included at the end).
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "resource/framework/objectpool/ObjectPoolBase.h"
#include "resource/framework/base/ResFrameworkAction.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

using ObjectPoolCondition = Engine::Delegate<bool(const std::shared_ptr<ObjectPoolBase>&)>;

class IObjectPoolManager {
public:
    virtual ~IObjectPoolManager() = default;

    virtual int32_t Count() const = 0;

    template <typename T>
    bool HasObjectPool(const std::string& name = std::string());
    virtual bool HasObjectPool(const std::type_info& objectType, const std::string& name = std::string()) = 0;
    virtual bool HasObjectPool(const ObjectPoolCondition& condition) = 0;

    template <typename T>
    std::shared_ptr<IObjectPool<T>> GetObjectPool(const std::string& name = std::string());
    virtual std::shared_ptr<ObjectPoolBase> GetObjectPool(const std::type_info& objectType,
                                                          const std::string& name = std::string()) = 0;
    virtual std::shared_ptr<ObjectPoolBase> GetObjectPool(const ObjectPoolCondition& condition) = 0;
    virtual std::vector<std::shared_ptr<ObjectPoolBase>> GetObjectPools(const ObjectPoolCondition& condition) = 0;
    virtual void GetObjectPools(const ObjectPoolCondition& condition,
                                std::vector<std::shared_ptr<ObjectPoolBase>>* results) = 0;
    virtual std::vector<std::shared_ptr<ObjectPoolBase>> GetAllObjectPools() = 0;
    virtual void GetAllObjectPools(std::vector<std::shared_ptr<ObjectPoolBase>>* results) = 0;
    // Sorted by pool priority, lowest first, when `sort` is set.
    virtual std::vector<std::shared_ptr<ObjectPoolBase>> GetAllObjectPools(bool sort) = 0;
    virtual void GetAllObjectPools(bool sort, std::vector<std::shared_ptr<ObjectPoolBase>>* results) = 0;

    // Pool creation: missing values are the empty name, the default capacity, expire time and priority,
    // and an auto-release interval equal to the expire time.
#define TRAVOK_OBJECT_POOL_CREATE_FORMS(Create)                                                                   \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create();                                                                     \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name);                                              \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(int32_t capacity);                                                     \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(float expireTime);                                                     \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, int32_t capacity);                            \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, float expireTime);                            \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(int32_t capacity, float expireTime);                                   \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(int32_t capacity, int32_t priority);                                   \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(float expireTime, int32_t priority);                                   \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, int32_t capacity, float expireTime);          \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, int32_t capacity, int32_t priority);          \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, float expireTime, int32_t priority);          \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(int32_t capacity, float expireTime, int32_t priority);                 \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, int32_t capacity, float expireTime,           \
                                           int32_t priority);                                                     \
    template <typename T>                                                                                         \
    std::shared_ptr<IObjectPool<T>> Create(const std::string& name, float autoReleaseInterval, int32_t capacity,  \
                                           float expireTime, int32_t priority);
    TRAVOK_OBJECT_POOL_CREATE_FORMS(CreateSingleSpawnObjectPool)
    TRAVOK_OBJECT_POOL_CREATE_FORMS(CreateMultiSpawnObjectPool)
#undef TRAVOK_OBJECT_POOL_CREATE_FORMS

    template <typename T>
    bool DestroyObjectPool(const std::string& name = std::string());
    virtual bool DestroyObjectPool(const std::type_info& objectType, const std::string& name = std::string()) = 0;
    template <typename T>
    bool DestroyObjectPool(const std::shared_ptr<IObjectPool<T>>& objectPool);
    virtual bool DestroyObjectPool(const std::shared_ptr<ObjectPoolBase>& objectPool) = 0;

    // In ascending pool priority.
    virtual void Release() = 0;
    virtual void ReleaseAllUnused() = 0;

protected:
    // Adds a new pool under (type, name); refuses a pair that already has one.
    virtual void AddObjectPool(const std::type_info& objectType, const std::string& name,
                               std::shared_ptr<ObjectPoolBase> pool) = 0;
    template <typename T>
    std::shared_ptr<IObjectPool<T>> CreateObjectPool(const std::string& name, bool allowMultiSpawn,
                                                     float autoReleaseInterval, int32_t capacity, float expireTime,
                                                     int32_t priority);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool

#include "resource/framework/objectpool/ObjectPoolManager.h"
