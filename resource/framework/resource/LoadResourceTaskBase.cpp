/*
 * Ties an asset object to whoever asked for it and carries the agent's reports back to them.
 * Create takes a task from the pool and Initialize numbers it, pins the asset with its whole
 * dependency closure and marks the asset as loading. The agent's reports then reach the caller's
 * callbacks through asset and scene tasks, while a dependency task passes its success or failure
 * up to its parent task. Clear must run before a task is reused, since it gives the pins back and
 * drops the callbacks and the parent.
 */
#include "resource/framework/resource/LoadResourceTaskBase.h"

#include <unordered_set>
#include <vector>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// One counter serves asset, dependency and scene tasks, so a serial tells tasks apart across the
// kinds. Dependency tasks rely on this to notice that a parent was reused.
int32_t LoadResourceTaskBase::s_Serial = 0;

namespace {
// AssetName returns a reference, so a task without an asset object needs a string that outlives
// the call. NoDependencies does the same for the dependency list.
const std::string& EmptyName() {
    static const std::string s_Empty;
    return s_Empty;
}
const std::vector<std::shared_ptr<AssetObject>>& NoDependencies() {
    static const std::vector<std::shared_ptr<AssetObject>> s_None;
    return s_None;
}

// Pins every asset object of the closure once, remembering each with its current use.
void PinClosure(const std::shared_ptr<AssetObject>& root,
                std::vector<std::pair<std::shared_ptr<AssetObject>, uint64_t>>& pinned) {
    // A leaf asset needs neither the set nor the stack, so the common simple case avoids their
    // allocations.
    if (root->DependencyAssets().empty()) {
        root->AddLoadPin(1);
        pinned.emplace_back(root, root->Use());
        return;
    }
    // The root counts as seen from the start, so a cycle leading back to it can't pin it twice. If
    // A needs B and C, and both need D, the walk pins A, C, D, B, with D once.
    std::unordered_set<AssetObject*> seen{root.get()};
    std::vector<std::shared_ptr<AssetObject>> pending{root};
    while (!pending.empty()) {
        // Taken out before pop_back destroys the slot; the walk then owns its reference while
        // pushing dependencies may move the stack's storage.
        std::shared_ptr<AssetObject> current = std::move(pending.back());
        pending.pop_back();
        current->AddLoadPin(1);
        // Objects are marked as seen when pushed rather than when popped, so one shared by two
        // waiting parents isn't queued twice. Null entries are skipped.
        for (const auto& dependency : current->DependencyAssets())
            if (dependency && seen.insert(dependency.get()).second) pending.push_back(dependency);
        const uint64_t use = current->Use();
        pinned.emplace_back(std::move(current), use);
    }
}
}  // namespace

// Resets the state of the last run before it touches the asset object. A null asset object is
// accepted: the task still gets a serial, but pins and marks nothing.
void LoadResourceTaskBase::Initialize(std::shared_ptr<AssetObject> assetObject, int32_t priority,
                                      ResFrameworkUserData userData, bool rapidly) {
    // Wraps instead of overflowing after 2^31 tasks; 0 stays the "no task" id.
    s_Serial = s_Serial == INT32_MAX ? 1 : s_Serial + 1;
    TaskBase::Initialize(s_Serial, priority);
    m_AssetObject = std::move(assetObject);
    m_UserData = std::move(userData);
    m_rapidly = rapidly;
    m_Failed = false;
    m_StartTime = {};
    // The closure is walked once, as it stands now. Dependencies attached to an asset object later
    // get no pin from this task.
    if (m_AssetObject) PinClosure(m_AssetObject, m_Pinned);
    // Several tasks may want the same asset; the mark is set only if it is neither loaded nor
    // already loading.
    if (m_AssetObject && !m_AssetObject->IsLoaded() && !m_AssetObject->IsLoading()) m_AssetObject->OnLoading(true);
}

// The pins go back first, while the task still holds references to the pinned objects.
void LoadResourceTaskBase::Clear() {
    // A changed use number means the object has moved on since it was pinned, so this task's pin
    // is not taken from its present count. Pinned at use 4 and now at 5, it is left alone.
    for (const auto& [object, use] : m_Pinned)
        if (object->Use() == use) object->AddLoadPin(-1);
    m_Pinned.clear();
    TaskBase::Clear();
    m_UserData.reset();
    m_StartTime = {};
    m_AssetObject = nullptr;
    m_rapidly = false;
    m_Failed = false;
}

// This and the getters below tolerate a missing asset object, so a cleared task can still be asked
// or described.
const std::string& LoadResourceTaskBase::AssetName() const {
    return m_AssetObject ? m_AssetObject->AssetName() : EmptyName();
}

const std::type_info* LoadResourceTaskBase::AssetType() const {
    return m_AssetObject ? m_AssetObject->AssetType() : nullptr;
}

std::shared_ptr<ResourceObject> LoadResourceTaskBase::GetResourceObject() const {
    return m_AssetObject ? m_AssetObject->Resource() : nullptr;
}

// Logs which link is missing before returning null, so the caller can tell a task without an asset
// from an asset without a resource.
std::shared_ptr<ResourceInfo> LoadResourceTaskBase::GetResourceInfo() const {
    if (!m_AssetObject) {
        ResourceEngine::LogError("LoadResourceTaskBase.ResourceInfo:m_AssetObject == null");
        return nullptr;
    }
    if (!m_AssetObject->Resource()) {
        ResourceEngine::LogError("LoadResourceTaskBase.ResourceInfo:m_AssetObject.Resource == null, {0}",
                                 m_AssetObject->AssetName());
        return nullptr;
    }
    return m_AssetObject->Resource()->GetResourceInfo();
}

// Counted anew at each call over the direct dependencies only, not over the deeper closure that
// the task pins.
int32_t LoadResourceTaskBase::LoadedDependencyAssetCount() const {
    int32_t count = 0;
    for (const auto& dependency : GetDependencyAssets())
        if (dependency->IsLoaded()) ++count;
    return count;
}

int32_t LoadResourceTaskBase::TotalDependencyAssetCount() const {
    return static_cast<int32_t>(GetDependencyAssets().size());
}

const std::vector<std::shared_ptr<AssetObject>>& LoadResourceTaskBase::GetDependencyAssets() const {
    return m_AssetObject ? m_AssetObject->DependencyAssets() : NoDependencies();
}

// Empty defaults: a task kind that doesn't override one of these ignores that report.
void LoadResourceTaskBase::OnLoadAssetSuccess(LoadResourceAgent*, const std::shared_ptr<AssetObject>&, float) {}
void LoadResourceTaskBase::OnLoadAssetFailure(LoadResourceAgent*, LoadResourceStatus, const std::string&) {}
void LoadResourceTaskBase::OnLoadAssetUpdate(LoadResourceAgent*, LoadResourceProgress, float) {}
void LoadResourceTaskBase::OnLoadDependencyAsset(LoadResourceAgent*, const std::string&, const ResFrameworkObject&) {}

// Builds a one-line state summary for messages. A main task whose resource and asset are both
// loading, with one of three dependencies done, reads
// Hero-NotReady-Main-ResourceLoading-AssetLoading-1/3.
std::string LoadResourceTaskBase::Description() const {
    const ReverseAgentStatus reverse = GetReverseAgentStatus();
    const std::string reversePart =
        reverse == ReverseAgentStatus::None ? std::string()
                                            : Utility::Text::Format("-{0}", reverse == ReverseAgentStatus::Reverse
                                                                                ? "Reverse"
                                                                                : "Reversed");
    // Goes through the resource object instead of GetResourceInfo(), which would log an error for
    // a task that merely lacks one. A missing info reads as not ready.
    const std::shared_ptr<ResourceObject> resource = GetResourceObject();
    const std::shared_ptr<ResourceInfo> info = resource ? resource->GetResourceInfo() : nullptr;
    const char* readyPart = info && info->Ready() ? "-Ready" : "-NotReady";
    const char* kindPart = IsDependency() ? "-Dependency" : "-Main";
    const char* resourcePart = "";
    if (resource) {
        // The first match wins, so the fuller state is tested first. The qualified ObjectBase call
        // below asks the base class's own flag and bypasses any override in ResourceObject.
        if (resource->IsResourceLoaded())
            resourcePart = "-AllResourceLoaded";
        else if (resource->ObjectBase::IsLoaded())
            resourcePart = "-ResourceLoaded";
        else if (resource->IsLoading())
            resourcePart = "-ResourceLoading";
    }
    const char* assetPart = "";
    if (m_AssetObject) {
        // Delayed creation shows only while the asset is neither loaded nor loading.
        if (m_AssetObject->IsLoaded())
            assetPart = "-AssetLoaded";
        else if (m_AssetObject->IsLoading())
            assetPart = "-AssetLoading";
        else if (m_AssetObject->IsDelayCreate())
            assetPart = "-AssetDelayCreate";
    }
    return Utility::Text::Format("{0}{1}{2}{3}{4}{5}-{6}/{7}", AssetName(), reversePart, readyPart, kindPart,
                                 resourcePart, assetPart, LoadedDependencyAssetCount(), TotalDependencyAssetCount());
}

// ---------------------------------------------------------------------------------------------------------

std::shared_ptr<LoadAssetTask> LoadAssetTask::Create(std::shared_ptr<AssetObject> assetObject, int32_t priority,
                                                     const LoadAssetCallbacks& loadAssetCallbacks,
                                                     ResFrameworkUserData userData, bool rapidly) {
    auto task = ReferencePool::Acquire<LoadAssetTask>();
    task->Initialize(std::move(assetObject), priority, std::move(userData), rapidly);
    task->m_LoadAssetCallbacks.emplace(loadAssetCallbacks);
    return task;
}

void LoadAssetTask::OnLoadAssetSuccess(LoadResourceAgent*, const std::shared_ptr<AssetObject>& assetObject,
                                       float duration) {
    // A task already answered with a failure, for instance through a dependency, stays silent even
    // if its own asset loads afterwards. The success callback is invoked without a test, so the
    // callback set must contain one.
    if (Failed() || !m_LoadAssetCallbacks) return;
    const ResFrameworkObject asset = assetObject->GetRealAsset();
    m_LoadAssetCallbacks->LoadAssetSuccessCallback()(AssetName(), asset, duration, UserData());
}

void LoadAssetTask::OnLoadAssetFailure(LoadResourceAgent*, LoadResourceStatus status,
                                       const std::string& errorMessage) {
    if (Failed()) return;
    // Marked before the callback runs, so a second failing dependency, or a failure raised from
    // inside the callback, finds the task answered and returns early.
    MarkFailed();
    ResourceEngine::LogError("OnLoadAssetFailure: asset = {0}, status = {1}, errorMessage = {2}", AssetName(), status,
                             errorMessage);
    if (m_LoadAssetCallbacks && m_LoadAssetCallbacks->LoadAssetFailureCallback())
        m_LoadAssetCallbacks->LoadAssetFailureCallback()(AssetName(), status, errorMessage, UserData());
}

void LoadAssetTask::OnLoadAssetUpdate(LoadResourceAgent*, LoadResourceProgress type, float progress) {
    // Reading and resource-loading stages are dropped; the caller sees the progress of the asset
    // stage alone.
    if (Failed() || !m_LoadAssetCallbacks || type != LoadResourceProgress::LoadAsset) return;
    if (m_LoadAssetCallbacks->LoadAssetUpdateCallback())
        m_LoadAssetCallbacks->LoadAssetUpdateCallback()(AssetName(), progress, UserData());
}

void LoadAssetTask::OnLoadDependencyAsset(LoadResourceAgent*, const std::string& dependencyAssetName,
                                          const ResFrameworkObject&) {
    if (Failed() || !m_LoadAssetCallbacks) return;
    // Only the dependency's name is passed on, with counts taken at this moment, so they reflect
    // what is loaded when the callback runs.
    if (m_LoadAssetCallbacks->LoadAssetDependencyAssetCallback())
        m_LoadAssetCallbacks->LoadAssetDependencyAssetCallback()(AssetName(), dependencyAssetName,
                                                                 LoadedDependencyAssetCount(),
                                                                 TotalDependencyAssetCount(), UserData());
}

void LoadAssetTask::Clear() {
    LoadResourceTaskBase::Clear();
    m_LoadAssetCallbacks.reset();
}

// ---------------------------------------------------------------------------------------------------------

std::shared_ptr<LoadDependencyAssetTask> LoadDependencyAssetTask::Create(
    std::shared_ptr<AssetObject> assetObject, int32_t priority, std::shared_ptr<LoadResourceTaskBase> mainTask,
    ResFrameworkUserData userData, bool rapidly) {
    // Checked before anything is acquired, so the exception leaves no pooled task or pin behind.
    if (!mainTask) throw ResFrameworkException("Main task is invalid.");
    auto task = ReferencePool::Acquire<LoadDependencyAssetTask>();
    task->Initialize(std::move(assetObject), priority, std::move(userData), rapidly);
    // The serial has to be read before the next line moves the pointer away.
    task->m_MainTaskSerialId = mainTask->SerialId();
    task->m_MainTask = std::move(mainTask);
    return task;
}

// Tasks are pooled, so the pointer may outlive the job it was linked to. If the parent had serial
// 12 and its record now runs as 57, the result is null and the report is dropped instead of
// reaching a stranger.
std::shared_ptr<LoadResourceTaskBase> LoadDependencyAssetTask::GetParentTask() const {
    if (!m_MainTask || m_MainTask->SerialId() != m_MainTaskSerialId) return nullptr;
    return m_MainTask;
}

// Climbs parent by parent to the first task that isn't a dependency, and returns null if any link
// on the way is stale. The cast is unchecked, so IsDependency() may be true only for this class.
std::shared_ptr<LoadResourceTaskBase> LoadDependencyAssetTask::GetRootTask() const {
    std::shared_ptr<LoadResourceTaskBase> task = GetParentTask();
    while (task && task->IsDependency()) task = static_cast<LoadDependencyAssetTask&>(*task).GetParentTask();
    return task;
}

void LoadDependencyAssetTask::OnLoadAssetSuccess(LoadResourceAgent* agent,
                                                 const std::shared_ptr<AssetObject>& assetObject, float) {
    const std::shared_ptr<LoadResourceTaskBase> mainTask = GetParentTask();
    // The parent is notified but not completed here; it receives the asset object's Target(),
    // whereas an asset task hands GetRealAsset() to its caller.
    if (mainTask) mainTask->OnLoadDependencyAsset(agent, AssetName(), assetObject->Target());
}

void LoadDependencyAssetTask::OnLoadAssetFailure(LoadResourceAgent* agent, LoadResourceStatus status,
                                                 const std::string& errorMessage) {
    const std::shared_ptr<LoadResourceTaskBase> mainTask = GetParentTask();
    if (!mainTask) return;
    // The parent sees DependencyError whatever went wrong, and the real status survives only in
    // the text. Since the parent may be a dependency too, the call can climb several levels, each
    // wrapping the message once more, until an asset or scene task answers its caller.
    mainTask->OnLoadAssetFailure(
        agent, LoadResourceStatus::DependencyError,
        Utility::Text::Format(
            "Can not load dependency asset '{0}', internal status '{1}', internal error message '{2}'.", AssetName(),
            status, errorMessage));
}

// Without a parent pointer GetParentTask returns null, so a late report to a cleared task goes
// nowhere.
void LoadDependencyAssetTask::Clear() {
    LoadResourceTaskBase::Clear();
    m_MainTask = nullptr;
    m_MainTaskSerialId = 0;
}

// ---------------------------------------------------------------------------------------------------------

std::shared_ptr<LoadSceneTask> LoadSceneTask::Create(std::shared_ptr<AssetObject> assetObject, int32_t priority,
                                                     const LoadSceneCallbacks& loadSceneCallbacks,
                                                     ResFrameworkUserData userData) {
    auto task = ReferencePool::Acquire<LoadSceneTask>();
    // Scene loads always pass false for the rapid flag; Create offers no way to choose it.
    task->Initialize(std::move(assetObject), priority, std::move(userData), false);
    task->m_LoadSceneCallbacks.emplace(loadSceneCallbacks);
    return task;
}

// The caller gets only the name and duration, since the loaded scene is not handed over as an
// object.
void LoadSceneTask::OnLoadAssetSuccess(LoadResourceAgent*, const std::shared_ptr<AssetObject>&, float duration) {
    if (Failed() || !m_LoadSceneCallbacks) return;
    m_LoadSceneCallbacks->LoadSceneSuccessCallback()(AssetName(), duration, UserData());
}

void LoadSceneTask::OnLoadAssetFailure(LoadResourceAgent*, LoadResourceStatus status,
                                       const std::string& errorMessage) {
    if (Failed()) return;
    // Set before the callback for the same reason as in the asset task: the caller hears of one
    // failure at most. This method writes no log, so without a failure callback it reports
    // nothing.
    MarkFailed();
    if (m_LoadSceneCallbacks && m_LoadSceneCallbacks->LoadSceneFailureCallback())
        m_LoadSceneCallbacks->LoadSceneFailureCallback()(AssetName(), status, errorMessage, UserData());
}

void LoadSceneTask::OnLoadAssetUpdate(LoadResourceAgent*, LoadResourceProgress type, float progress) {
    // The counterpart of the asset task's filter: only the scene stage gets through, so a caller
    // never sees progress jump between stages.
    if (Failed() || !m_LoadSceneCallbacks || type != LoadResourceProgress::LoadScene) return;
    if (m_LoadSceneCallbacks->LoadSceneUpdateCallback())
        m_LoadSceneCallbacks->LoadSceneUpdateCallback()(AssetName(), progress, UserData());
}

void LoadSceneTask::OnLoadDependencyAsset(LoadResourceAgent*, const std::string& dependencyAssetName,
                                          const ResFrameworkObject&) {
    if (Failed() || !m_LoadSceneCallbacks) return;
    if (m_LoadSceneCallbacks->LoadSceneDependencyAssetCallback())
        m_LoadSceneCallbacks->LoadSceneDependencyAssetCallback()(AssetName(), dependencyAssetName,
                                                                 LoadedDependencyAssetCount(),
                                                                 TotalDependencyAssetCount(), UserData());
}

void LoadSceneTask::Clear() {
    // The base gives back pins and user data first; the callbacks go last, and the handlers above
    // test for their absence.
    LoadResourceTaskBase::Clear();
    m_LoadSceneCallbacks.reset();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
