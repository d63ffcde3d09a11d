/*
 * Declares the scene-facing side of downloading: stored settings, forwarding operations and four
 * public events. The settings are plain fields that Awake and Start consume, so their setters have
 * to run before those steps to have an effect. Timeout and flush size are the exception, because
 * their setters also reach the running manager. The forwarding operations need the manager
 * obtained in Awake and throw without it.
 */
#pragma once
// DownloadComponent: the engine component of the download module. When created it configures the
// module and subscribes to it; when it first runs it creates the agent helpers (by type name or from a
// template the scene supplies) under its instance root. Its operations forward to the module, and it
// re-raises the module's events as engine-side records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "resource/framework/download/IDownloadManager.h"
#include "resource/runtime/helpers/DownloadAgentHelperBase.h"
#include "resource/runtime/components/DownloadEventArgs.h"
#include "resource/runtime/components/ResFrameworkComponent.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DownloadComponent final : public ResFrameworkComponent {
public:
    // Used by the AddDownload overloads that take no priority.
    static constexpr int32_t DefaultPriority = 0;
    // 1024 * 1024 = 1048576, the default flush size.
    static constexpr int32_t OneMegaBytes = 1024 * 1024;
    // The helper type name scenes carry by default; it names EngineWebRequestDownloadAgentHelper.
    static constexpr const char* DefaultHelperTypeName = "ResFramework.Runtime.EngineWebRequestDownloadAgentHelper";

    // T is one of the engine-side records from DownloadEventArgs.h, not the module's record of the
    // same name.
    template <typename T>
    using ComponentEvent = Engine::Event<const Framework::ResFrameworkObject&, const T&>;

    DownloadComponent() = default;
    // Written out so that only the settings are copied; the manager and the event subscribers are
    // not.
    DownloadComponent(const DownloadComponent& other);

    bool Paused() const;
    void SetPaused(bool value);
    int32_t TotalAgentCount() const;
    int32_t FreeAgentCount() const;
    int32_t WorkingAgentCount() const;
    int32_t WaitingTaskCount() const;
    // Comes from the manager and throws without one, unlike the inline getters further down, which
    // read fields and work at any time.
    float Timeout() const;
    void SetTimeout(float value);
    int32_t FlushSize() const;
    void SetFlushSize(int32_t value);
    float CurrentSpeed() const;

    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri);
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority);
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                        const Framework::ResFrameworkUserData& userData);
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority,
                        const Framework::ResFrameworkUserData& userData);
    bool RemoveDownload(int32_t serialId);
    void RemoveAllDownloads();
    std::vector<Framework::TaskInfo> GetAllDownloadInfos() const;

    // Raised from the private handlers of similar name after the module's record has been copied.
    // Subscriptions can be made before Awake, since these events belong to the component.
    ComponentEvent<DownloadStartEventArgs> DownloadStart;
    ComponentEvent<DownloadUpdateEventArgs> DownloadUpdate;
    ComponentEvent<DownloadSuccessEventArgs> DownloadSuccess;
    ComponentEvent<DownloadFailureEventArgs> DownloadFailure;

    // Scene settings (read when the component is created or first runs).
    const Engine::Ref<Engine::Transform>& InstanceRoot() const { return m_InstanceRoot; }
    // Has to be called before Start, which creates a root of its own when none is set and places
    // the helpers under it.
    void SetInstanceRoot(Engine::Ref<Engine::Transform> root) { m_InstanceRoot = std::move(root); }
    const std::string& DownloadAgentHelperTypeName() const { return m_DownloadAgentHelperTypeName; }
    // Read once for each helper while Start runs; helpers that already exist are not replaced.
    void SetDownloadAgentHelperTypeName(std::string name) { m_DownloadAgentHelperTypeName = std::move(name); }
    const Engine::Ref<DownloadAgentHelperBase>& CustomDownloadAgentHelper() const { return m_CustomDownloadAgentHelper; }
    void SetCustomDownloadAgentHelper(Engine::Ref<DownloadAgentHelperBase> helper) {
        m_CustomDownloadAgentHelper = std::move(helper);
    }
    int32_t DownloadAgentHelperCount() const { return m_DownloadAgentHelperCount; }
    // Start reads this as its loop limit. TotalAgentCount gives the number the manager reports,
    // which can differ when a helper could not be created.
    void SetDownloadAgentHelperCount(int32_t count) { m_DownloadAgentHelperCount = count; }

    // The quoted names are the keys a visitor sees, so renaming a member must leave its text
    // unchanged for stored data to match. The instance root and the custom helper are not visited
    // and have to be set by other means.
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_DownloadAgentHelperTypeName", m_DownloadAgentHelperTypeName);
        v.Field("m_DownloadAgentHelperCount", m_DownloadAgentHelperCount);
        v.Field("m_Timeout", m_Timeout);
        v.Field("m_FlushSize", m_FlushSize);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Throws when m_DownloadManager is empty, so the reference it returns always points to a
    // manager.
    Framework::Download::IDownloadManager& Manager() const;
    void AddDownloadAgentHelper(int32_t index);
    Framework::ResFrameworkObject Self();

    // The sender passed by the module is ignored in these four handlers; Self() takes its place.
    void OnDownloadStart(const Framework::ResFrameworkObject& sender, const Framework::Download::DownloadStartEventArgs& e);
    void OnDownloadUpdate(const Framework::ResFrameworkObject& sender, const Framework::Download::DownloadUpdateEventArgs& e);
    void OnDownloadSuccess(const Framework::ResFrameworkObject& sender, const Framework::Download::DownloadSuccessEventArgs& e);
    void OnDownloadFailure(const Framework::ResFrameworkObject& sender, const Framework::Download::DownloadFailureEventArgs& e);

    // Empty until Awake finds the module, and empty for good if that fails. Start and OnDestroy
    // test it and do nothing in that case.
    std::shared_ptr<Framework::Download::IDownloadManager> m_DownloadManager;
    Engine::Ref<Engine::Transform> m_InstanceRoot;
    // The default is an alias: AddDownloadAgentHelper swaps exactly this text for the full name of
    // the engine helper and uses any other text unchanged.
    std::string m_DownloadAgentHelperTypeName = DefaultHelperTypeName;
    // Optional template, passed to Helper::CreateHelper together with the type name.
    Engine::Ref<DownloadAgentHelperBase> m_CustomDownloadAgentHelper;
    int32_t m_DownloadAgentHelperCount = 3;
    // The starting value for the manager; Awake passes it on together with m_FlushSize.
    float m_Timeout = 30.0f;
    int32_t m_FlushSize = OneMegaBytes;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
