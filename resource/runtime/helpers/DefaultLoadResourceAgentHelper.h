#pragma once
// DefaultLoadResourceAgentHelper: the engine worker behind one load agent. It turns the agent's requests into
// the engine's asynchronous bundle, asset, scene and web requests, polls them every frame and answers through
// its six events (records from the reference pool, returned after the handlers ran).
//
// All helpers share one per-frame budget: when one helper's polling takes more than 50 ms, the helpers that
// poll after it in that frame skip theirs; the flag is cleared late in every frame.
// A bundle file that cannot be read is tried three times per read; after the third failure a loose file is
// deleted only when it lies under the read-write folder (the next download replaces it), never elsewhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/assets/AssetBundle.h"
#include "engine/core/AsyncOperation.h"
#include "engine/net/WebRequest.h"
#include "resource/runtime/helpers/LoadResourceAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DefaultLoadResourceAgentHelper : public LoadResourceAgentHelperBase {
public:
    static constexpr int32_t MaxReadAttempts = 3;
    static constexpr double PollBudgetMilliseconds = 50.0;

    DefaultLoadResourceAgentHelper() = default;
    // A clone of a template starts idle.
    DefaultLoadResourceAgentHelper(const DefaultLoadResourceAgentHelper& other);
    ~DefaultLoadResourceAgentHelper() override;

    Engine::Event<const Framework::Resource::LoadResourceAgentHelperUpdateEventArgs&>& LoadResourceAgentHelperUpdate()
        override {
        return m_LoadResourceAgentHelperUpdateEventHandler;
    }
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperReadFileCompleteEventArgs&>&
    LoadResourceAgentHelperReadFileComplete() override {
        return m_LoadResourceAgentHelperReadFileCompleteEventHandler;
    }
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperReadBytesCompleteEventArgs&>&
    LoadResourceAgentHelperReadBytesComplete() override {
        return m_LoadResourceAgentHelperReadBytesCompleteEventHandler;
    }
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperParseBytesCompleteEventArgs&>&
    LoadResourceAgentHelperParseBytesComplete() override {
        return m_LoadResourceAgentHelperParseBytesCompleteEventHandler;
    }
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperLoadCompleteEventArgs&>&
    LoadResourceAgentHelperLoadComplete() override {
        return m_LoadResourceAgentHelperLoadCompleteEventHandler;
    }
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperErrorEventArgs&>& LoadResourceAgentHelperError()
        override {
        return m_LoadResourceAgentHelperErrorEventHandler;
    }

    void ReadFile(const std::string& fullPath, bool rapidly) override;
    void ReadFile(const std::shared_ptr<Framework::FileSystem::IFileSystem>& fileSystem, const std::string& name,
                  bool rapidly) override;
    void ReadBytes(const std::string& fullPath, bool rapidly) override;
    void ReadBytes(const std::shared_ptr<Framework::FileSystem::IFileSystem>& fileSystem, const std::string& name,
                   bool rapidly) override;
    void ParseBytes(const std::vector<uint8_t>& bytes, bool rapidly) override;
    void LoadAsset(const Framework::ResFrameworkObject& resource, const std::string& resourceName,
                   const std::string& assetName, const std::type_info* assetType, bool isScene, bool dependency,
                   const std::shared_ptr<Framework::ObjectPool::ObjectBase>& assetObject, bool rapidly) override;
    void Reset() override;
    void Dispose();

    // Whether the helpers skip their polling for the rest of this frame.
    static bool StopFlag() { return s_StopFlag; }
    static void ClearStopFlag();
    // The clock the polling budget is measured with, in milliseconds (none: the steady clock). For tests.
    static void SetStopwatchTimeSource(std::function<double()> source);
    int32_t RetryCount() const { return m_RetryCount; }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool HasHandlers(bool needReadFile, bool needReadBytes, bool needParseBytes, bool needLoadComplete);
    void StartFileRead();
    void PollWebRequest();
    void PollFileRequest();
    void PollBytesRequest();
    void PollAssetRequest();
    void PollSceneOperation();
    void ReportProgress(Framework::Resource::LoadResourceProgress stage, float progress);
    void RaiseError(Framework::Resource::LoadResourceStatus status, const std::string& message);
    void RaiseLoadComplete(Framework::ResFrameworkObject asset, std::vector<Framework::ResFrameworkObject> subAssets,
                           bool rawSubAssets);
    void OnLoadAsset(const Framework::ResFrameworkObject& asset, std::vector<Framework::ResFrameworkObject> subAssets,
                     bool rawSubAssets);
    bool IsUnderReadWriteFolder(const std::string& path) const;

    std::string m_FileFullPath;
    std::string m_FileName;
    uint64_t m_FileOffset = 0;
    std::string m_BytesFullPath;
    std::string m_AssetName;
    const std::type_info* m_AssetType = nullptr;
    float m_LastProgress = 0;
    bool m_Disposed = false;
    std::shared_ptr<Engine::WebRequest> m_EngineWebRequest;
    std::shared_ptr<Engine::AssetBundleCreateRequest> m_FileAssetBundleCreateRequest;
    std::shared_ptr<Engine::AssetBundleCreateRequest> m_BytesAssetBundleCreateRequest;
    std::shared_ptr<Engine::AssetBundleRequest> m_AssetBundleRequest;
    std::shared_ptr<Engine::AsyncOperation> m_AsyncOperation;
    bool m_AssetBundleLoadAll = false;
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperUpdateEventArgs&> m_LoadResourceAgentHelperUpdateEventHandler;
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperReadFileCompleteEventArgs&>
        m_LoadResourceAgentHelperReadFileCompleteEventHandler;
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperReadBytesCompleteEventArgs&>
        m_LoadResourceAgentHelperReadBytesCompleteEventHandler;
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperParseBytesCompleteEventArgs&>
        m_LoadResourceAgentHelperParseBytesCompleteEventHandler;
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperLoadCompleteEventArgs&>
        m_LoadResourceAgentHelperLoadCompleteEventHandler;
    Engine::Event<const Framework::Resource::LoadResourceAgentHelperErrorEventArgs&> m_LoadResourceAgentHelperErrorEventHandler;
    // This helper's polling in the current frame is measured from here (milliseconds).
    double m_stopWatch = 0;
    int32_t m_RetryCount = 0;

    static bool s_StopFlag;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
