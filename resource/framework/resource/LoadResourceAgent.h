#pragma once
// LoadResourceAgent: the task agent that carries out one load task at a time through its engine-side
// helper: it waits for resources another agent is reading or the updater is still fetching, reads the
// task's resource (as a bundle file, or as bytes that it decrypts and hands back for parsing), marks the
// resource loaded, has the helper load the asset or scene, and reports to the task. A resource whose file
// proves missing or invalid is withdrawn from the read-write table and queued for download again.
//
// The three static tables keep two agents from reading one resource or loading one asset at once.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "resource/framework/resource/ILoadResourceAgentHelper.h"
#include "resource/framework/resource/IResourceHelper.h"
#include "resource/framework/resource/LoadResourceTaskBase.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceLoader;

class LoadResourceAgent final : public ITaskAgent<LoadResourceTaskBase> {
public:
    // Raises "Load resource agent helper is invalid.", "Resource helper is invalid.", "Resource loader is
    // invalid." or "Decrypt resource callback is invalid." for the first one missing.
    LoadResourceAgent(std::shared_ptr<ILoadResourceAgentHelper> helper, std::shared_ptr<IResourceHelper> resourceHelper,
                      ResourceLoader* resourceLoader, std::string readOnlyPath, std::string readWritePath,
                      DecryptResourceCallback decryptResourceCallback);
    ~LoadResourceAgent() override;

    const std::shared_ptr<ILoadResourceAgentHelper>& Helper() const { return m_Helper; }
    const std::shared_ptr<IResourceHelper>& ResourceHelper() const { return m_ResourceHelper; }
    std::shared_ptr<LoadResourceTaskBase> Task() const override { return m_Task; }

    void Initialize() override;
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;
    StartTaskStatus Start(std::shared_ptr<LoadResourceTaskBase> task) override;
    void Reset() override;

    // Empties the three shared tables (the loader's shutdown).
    static void Clear();
    static bool IsAssetLoading(const std::string& assetName);
    static bool IsResourceLoading(const std::string& resourceName);
    // Forgets the path cached for a resource (its storage moved to the other folder).
    static void ForgetResourcePath(const std::string& resourceName);

private:
    bool StartLoadResource();
    void OnAssetObjectReady(const std::shared_ptr<AssetObject>& assetObject);
    void OnResourceObjectReady(const std::shared_ptr<ResourceObject>& resourceObject);
    void OnResourceLoaded(const ResFrameworkObject& resource, const char* caller);
    void OnError(LoadResourceStatus status, const std::string& errorMessage);
    bool HasTask(const char* caller) const;
    void ReleaseLoadingAssetName();
    // Answers the task with the failure of an asset it waits for through its dependencies; false when none
    // failed.
    bool FailDependencyWaiter(AssetObject& assetObject);
    void AnswerLoadedMeanwhile(const std::shared_ptr<AssetObject>& assetObject);

    void OnLoadResourceAgentHelperUpdate(const LoadResourceAgentHelperUpdateEventArgs& e);
    void OnLoadResourceAgentHelperReadFileComplete(const LoadResourceAgentHelperReadFileCompleteEventArgs& e);
    void OnLoadResourceAgentHelperReadBytesComplete(const LoadResourceAgentHelperReadBytesCompleteEventArgs& e);
    void OnLoadResourceAgentHelperParseBytesComplete(const LoadResourceAgentHelperParseBytesCompleteEventArgs& e);
    void OnLoadResourceAgentHelperLoadComplete(const LoadResourceAgentHelperLoadCompleteEventArgs& e);
    void OnLoadResourceAgentHelperError(const LoadResourceAgentHelperErrorEventArgs& e);

    static std::unordered_map<std::string, std::string>& s_CachedResourceNames();
    static std::unordered_set<std::string>& s_LoadingAssetNames();
    static std::unordered_set<std::string>& s_LoadingResourceNames();

    std::shared_ptr<ILoadResourceAgentHelper> m_Helper;
    std::shared_ptr<IResourceHelper> m_ResourceHelper;
    ResourceLoader* m_ResourceLoader;
    std::string m_ReadOnlyPath;
    std::string m_ReadWritePath;
    DecryptResourceCallback m_DecryptResourceCallback;
    std::shared_ptr<LoadResourceTaskBase> m_Task;
    bool resourceObjectReady = false;
    // This agent's own share of the shared tables for the running task.
    bool m_ReadingResource = false;
    bool m_HoldsLoadingAssetName = false;
    bool m_Subscribed = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
