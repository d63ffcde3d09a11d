/*
 * Connects a scene component to the framework's download manager. Awake fetches the manager,
 * subscribes to its four events and hands over the scene settings; Start then creates the agent
 * helpers, and OnDestroy undoes the subscriptions. Calls made on the component go through
 * Manager(), which throws when Awake has not obtained a manager. In the other direction, the
 * manager's events arrive in the OnDownload handlers, are copied into engine-side records and are
 * raised again with this component as sender.
 */
#include "resource/runtime/components/DownloadComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/runtime/components/Helper.h"
#include "resource/runtime/helpers/Log.h"

// The registered name is the text that ComponentRegistry compares in its lookup by name, so it
// must stay equal to DownloadComponentTypeName there.
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DownloadComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.DownloadComponent", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using namespace Framework::Download;

// Copies the settings only. The manager reference and the four events start empty, so the copy has
// no manager until its own Awake runs and doesn't inherit the source's subscribers.
DownloadComponent::DownloadComponent(const DownloadComponent& other)
    : ResFrameworkComponent(other),
      m_InstanceRoot(other.m_InstanceRoot),
      m_DownloadAgentHelperTypeName(other.m_DownloadAgentHelperTypeName),
      m_CustomDownloadAgentHelper(other.m_CustomDownloadAgentHelper),
      m_DownloadAgentHelperCount(other.m_DownloadAgentHelperCount),
      m_Timeout(other.m_Timeout),
      m_FlushSize(other.m_FlushSize) {}

void DownloadComponent::Awake() {
    ResFrameworkComponent::Awake();
    try {
        m_DownloadManager = ResFrameworkEntry::GetModule<IDownloadManager>();
    } catch (const ResFrameworkException&) {
        // A framework exception is turned into an empty pointer, so a failed lookup and an empty
        // result both end in the one check below.
        m_DownloadManager.reset();
    }
    if (!m_DownloadManager) {
        Log::Fatal("Download manager is invalid.");
        return;
    }
    // Each subscription made here needs its matching Remove in OnDestroy.
    m_DownloadManager->DownloadStart().Add(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadStart));
    m_DownloadManager->DownloadUpdate().Add(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadUpdate));
    m_DownloadManager->DownloadSuccess().Add(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadSuccess));
    m_DownloadManager->DownloadFailure().Add(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadFailure));
    // The manager receives the scene values here, by default a flush size of 1048576 and a timeout
    // of 30. Setting them through the component later updates both the field and the manager.
    m_DownloadManager->SetFlushSize(m_FlushSize);
    m_DownloadManager->SetTimeout(m_Timeout);
}

// Runs after Awake and depends on the manager found there; without one, no root object and no
// helpers are created.
void DownloadComponent::Start() {
    if (!m_DownloadManager) return;
    // A root supplied by the scene is used as it stands; only a missing one is created and placed
    // under this component.
    if (!m_InstanceRoot) {
        Engine::Ref<Engine::SceneObject> root = Engine::SceneObject::Create("Download Agent Instances");
        m_InstanceRoot = root->GetTransform();
        m_InstanceRoot->SetParent(GetTransform());
        m_InstanceRoot->SetLocalScale(Engine::Vector3(1, 1, 1));
    }
    // With the default count of 3 this adds helpers 0, 1 and 2. A count of zero or less adds none.
    // The count is read only here, so changing it later creates no further helpers.
    for (int32_t i = 0; i < m_DownloadAgentHelperCount; ++i) AddDownloadAgentHelper(i);
}

void DownloadComponent::OnDestroy() {
    // The module outlives the component: it must not call back into a destroyed one.
    if (!m_DownloadManager) return;
    // These delegates are built anew, so removal relies on delegates with the same object and
    // method comparing equal. Object and method must therefore match those used in Awake.
    m_DownloadManager->DownloadStart().Remove(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadStart));
    m_DownloadManager->DownloadUpdate().Remove(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadUpdate));
    m_DownloadManager->DownloadSuccess().Remove(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadSuccess));
    m_DownloadManager->DownloadFailure().Remove(Engine::MakeDelegate(this, &DownloadComponent::OnDownloadFailure));
}

// Creates one helper, places its scene object under the instance root and gives it to the manager.
// A failure is logged and skips this index only; the loop in Start goes on, so the manager can end
// up with fewer helpers than configured.
void DownloadComponent::AddDownloadAgentHelper(int32_t index) {
    // The default name scenes carry is the helper's former name; it means the engine helper.
    const std::string typeName =
        m_DownloadAgentHelperTypeName == DefaultHelperTypeName
            ? std::string("Travok.Managers.ResourceManagerV2.Runtime.EngineWebRequestDownloadAgentHelper")
            : m_DownloadAgentHelperTypeName;
    Engine::Ref<DownloadAgentHelperBase> helper =
        Helper::CreateHelper<DownloadAgentHelperBase>(typeName, m_CustomDownloadAgentHelper, index);
    if (!helper) {
        Log::Error("Can not create download agent helper.");
        return;
    }
    Engine::Ref<Engine::SceneObject> holder = helper->GetSceneObject();
    // The index keeps the objects apart in the scene: index 0 becomes "Download Agent Helper - 0".
    holder->SetName(Utility::Text::Format("Download Agent Helper - {0}", index));
    holder->GetTransform()->SetParent(m_InstanceRoot);
    holder->GetTransform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    m_DownloadManager->AddDownloadAgentHelper(helper.Shared());
}

// The single guard for the forwarding methods: a missing manager becomes a ResFrameworkException
// instead of a null dereference. The event handlers don't need it, since they are subscribed only
// once a manager exists.
IDownloadManager& DownloadComponent::Manager() const {
    if (!m_DownloadManager) throw ResFrameworkException("Download manager is invalid.");
    return *m_DownloadManager;
}

// Wraps this component as the event sender, so subscribers see the component and not the manager
// that raised the original event.
ResFrameworkObject DownloadComponent::Self() { return ResFrameworkObject(Engine::Ref<DownloadComponent>(this).Shared()); }

bool DownloadComponent::Paused() const { return Manager().Paused(); }
void DownloadComponent::SetPaused(bool value) { Manager().SetPaused(value); }
int32_t DownloadComponent::TotalAgentCount() const { return Manager().TotalAgentCount(); }
int32_t DownloadComponent::FreeAgentCount() const { return Manager().FreeAgentCount(); }
int32_t DownloadComponent::WorkingAgentCount() const { return Manager().WorkingAgentCount(); }
int32_t DownloadComponent::WaitingTaskCount() const { return Manager().WaitingTaskCount(); }
// Reads the manager's current value, not the m_Timeout field.
float DownloadComponent::Timeout() const { return Manager().Timeout(); }
void DownloadComponent::SetTimeout(float value) {
    // The field is written before the manager is asked for. Without a manager the call throws, but
    // the new value stays in the field and a later Awake would pass it on.
    m_Timeout = value;
    Manager().SetTimeout(value);
}
int32_t DownloadComponent::FlushSize() const { return Manager().FlushSize(); }
void DownloadComponent::SetFlushSize(int32_t value) {
    m_FlushSize = value;
    Manager().SetFlushSize(value);
}
float DownloadComponent::CurrentSpeed() const { return Manager().CurrentSpeed(); }

// The shorter overloads fill in the defaults and end in the four-argument one: a path and an
// address alone give priority 0 and empty user data.
int32_t DownloadComponent::AddDownload(const std::string& downloadPath, const std::string& downloadUri) {
    return AddDownload(downloadPath, downloadUri, DefaultPriority, ResFrameworkUserData());
}
int32_t DownloadComponent::AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority) {
    return AddDownload(downloadPath, downloadUri, priority, ResFrameworkUserData());
}
int32_t DownloadComponent::AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                                       const ResFrameworkUserData& userData) {
    return AddDownload(downloadPath, downloadUri, DefaultPriority, userData);
}
// The returned number is the manager's serial id, the value RemoveDownload takes and the event
// records carry.
int32_t DownloadComponent::AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority,
                                       const ResFrameworkUserData& userData) {
    return Manager().AddDownload(downloadPath, downloadUri, priority, userData);
}
bool DownloadComponent::RemoveDownload(int32_t serialId) { return Manager().RemoveDownload(serialId); }
void DownloadComponent::RemoveAllDownloads() { Manager().RemoveAllDownloads(); }
std::vector<TaskInfo> DownloadComponent::GetAllDownloadInfos() const { return Manager().GetAllDownloadInfos(); }

void DownloadComponent::OnDownloadStart(const ResFrameworkObject&, const Framework::Download::DownloadStartEventArgs& e) {
    // With no subscribers, no record is acquired or filled. The other handlers make the same
    // check.
    if (DownloadStart.IsEmpty()) return;
    // The record's shared pointer is a temporary that lives until Invoke returns, so the reference
    // passed to subscribers is valid throughout the call.
    DownloadStart.Invoke(Self(), *Runtime::DownloadStartEventArgs::Create(e));
}

void DownloadComponent::OnDownloadUpdate(const ResFrameworkObject&, const Framework::Download::DownloadUpdateEventArgs& e) {
    if (DownloadUpdate.IsEmpty()) return;
    DownloadUpdate.Invoke(Self(), *Runtime::DownloadUpdateEventArgs::Create(e));
}

void DownloadComponent::OnDownloadSuccess(const ResFrameworkObject&, const Framework::Download::DownloadSuccessEventArgs& e) {
    if (DownloadSuccess.IsEmpty()) return;
    DownloadSuccess.Invoke(Self(), *Runtime::DownloadSuccessEventArgs::Create(e));
}

void DownloadComponent::OnDownloadFailure(const ResFrameworkObject&, const Framework::Download::DownloadFailureEventArgs& e) {
    // Logged before the subscriber check, so a failed download leaves a trace even when nobody
    // listens.
    Log::Warning("Download failure, download serial id '{0}', download path '{1}', download uri '{2}', error message '{3}'.",
                 e.SerialId(), e.DownloadPath(), e.DownloadUri(), e.ErrorMessage());
    if (DownloadFailure.IsEmpty()) return;
    DownloadFailure.Invoke(Self(), *Runtime::DownloadFailureEventArgs::Create(e));
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
