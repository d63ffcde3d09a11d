#pragma once
// The loader's tasks, all taken from the reference pool and run by the load agents:
//   LoadResourceTaskBase      what every load task carries: the asset object, user data, start time, rapid flag
//   LoadAssetTask             a requested asset; answers the request's callbacks
//   LoadDependencyAssetTask   a dependency of another task; answers its main task
//   LoadSceneTask             a requested scene
// Once a request has failed, its task answers nothing more, so a caller hears of a request's end once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "resource/framework/resource/AssetObject.h"
#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/framework/resource/LoadResourceStatus.h"
#include "resource/framework/core/TaskPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class LoadResourceAgent;

class LoadResourceTaskBase : public TaskBase {
public:
    const std::string& AssetName() const;
    const std::type_info* AssetType() const;
    const std::shared_ptr<AssetObject>& GetAssetObject() const { return m_AssetObject; }
    std::shared_ptr<ResourceObject> GetResourceObject() const;
    // Logs and answers none when the task has no asset object or the object no resource.
    std::shared_ptr<ResourceInfo> GetResourceInfo() const;
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    ObjectPool::DateTime StartTime() const { return m_StartTime; }
    void SetStartTime(ObjectPool::DateTime value) { m_StartTime = value; }
    int32_t LoadedDependencyAssetCount() const;
    int32_t TotalDependencyAssetCount() const;
    const std::vector<std::shared_ptr<AssetObject>>& GetDependencyAssets() const;

    virtual bool IsScene() const = 0;
    virtual bool IsDependency() const { return false; }
    virtual bool IsRapidly() const { return m_rapidly; }
    virtual void SetIsRapidly(bool value) { m_rapidly = value; }
    // Set once the request this task serves has failed; nothing is answered afterwards.
    bool Failed() const { return m_Failed; }

    virtual void OnLoadAssetSuccess(LoadResourceAgent* agent, const std::shared_ptr<AssetObject>& assetObject,
                                    float duration);
    virtual void OnLoadAssetFailure(LoadResourceAgent* agent, LoadResourceStatus status,
                                    const std::string& errorMessage);
    virtual void OnLoadAssetUpdate(LoadResourceAgent* agent, LoadResourceProgress type, float progress);
    virtual void OnLoadDependencyAsset(LoadResourceAgent* agent, const std::string& dependencyAssetName,
                                       const ResFrameworkObject& dependencyAsset);

    std::string Description() const override;
    void Clear() override;

protected:
    void Initialize(std::shared_ptr<AssetObject> assetObject, int32_t priority, ResFrameworkUserData userData,
                    bool rapidly);
    void MarkFailed() { m_Failed = true; }

private:
    static int32_t s_Serial;
    ResFrameworkUserData m_UserData;
    ObjectPool::DateTime m_StartTime{};
    std::shared_ptr<AssetObject> m_AssetObject;
    // The objects this task pinned, each with the use it was pinned in (a recycled object is not unpinned).
    std::vector<std::pair<std::shared_ptr<AssetObject>, uint64_t>> m_Pinned;
    bool m_rapidly = false;
    bool m_Failed = false;
};

class LoadAssetTask final : public LoadResourceTaskBase {
public:
    static std::shared_ptr<LoadAssetTask> Create(std::shared_ptr<AssetObject> assetObject, int32_t priority,
                                                 const LoadAssetCallbacks& loadAssetCallbacks,
                                                 ResFrameworkUserData userData, bool rapidly);
    bool IsScene() const override { return false; }
    void OnLoadAssetSuccess(LoadResourceAgent* agent, const std::shared_ptr<AssetObject>& assetObject,
                            float duration) override;
    void OnLoadAssetFailure(LoadResourceAgent* agent, LoadResourceStatus status,
                            const std::string& errorMessage) override;
    void OnLoadAssetUpdate(LoadResourceAgent* agent, LoadResourceProgress type, float progress) override;
    void OnLoadDependencyAsset(LoadResourceAgent* agent, const std::string& dependencyAssetName,
                               const ResFrameworkObject& dependencyAsset) override;
    void Clear() override;

private:
    std::optional<LoadAssetCallbacks> m_LoadAssetCallbacks;
};

class LoadDependencyAssetTask final : public LoadResourceTaskBase {
public:
    // A none main task raises "Main task is invalid.".
    static std::shared_ptr<LoadDependencyAssetTask> Create(std::shared_ptr<AssetObject> assetObject,
                                                           int32_t priority,
                                                           std::shared_ptr<LoadResourceTaskBase> mainTask,
                                                           ResFrameworkUserData userData, bool rapidly);
    bool IsScene() const override { return false; }
    bool IsDependency() const override { return true; }
    // The main task while it still serves the request this task was made for; none afterwards.
    std::shared_ptr<LoadResourceTaskBase> GetParentTask() const;
    std::shared_ptr<LoadResourceTaskBase> GetRootTask() const;
    void OnLoadAssetSuccess(LoadResourceAgent* agent, const std::shared_ptr<AssetObject>& assetObject,
                            float duration) override;
    void OnLoadAssetFailure(LoadResourceAgent* agent, LoadResourceStatus status,
                            const std::string& errorMessage) override;
    void Clear() override;

private:
    std::shared_ptr<LoadResourceTaskBase> m_MainTask;
    // The main task is pooled: its serial id tells whether it is still the task this one was made for.
    int32_t m_MainTaskSerialId = 0;
};

class LoadSceneTask final : public LoadResourceTaskBase {
public:
    static std::shared_ptr<LoadSceneTask> Create(std::shared_ptr<AssetObject> assetObject, int32_t priority,
                                                 const LoadSceneCallbacks& loadSceneCallbacks,
                                                 ResFrameworkUserData userData);
    bool IsScene() const override { return true; }
    void OnLoadAssetSuccess(LoadResourceAgent* agent, const std::shared_ptr<AssetObject>& assetObject,
                            float duration) override;
    void OnLoadAssetFailure(LoadResourceAgent* agent, LoadResourceStatus status,
                            const std::string& errorMessage) override;
    void OnLoadAssetUpdate(LoadResourceAgent* agent, LoadResourceProgress type, float progress) override;
    void OnLoadDependencyAsset(LoadResourceAgent* agent, const std::string& dependencyAssetName,
                               const ResFrameworkObject& dependencyAsset) override;
    void Clear() override;

private:
    std::optional<LoadSceneCallbacks> m_LoadSceneCallbacks;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
