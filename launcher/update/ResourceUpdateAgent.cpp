/*
 * Runs the download step of the update chain. UpdateResourceVersion reads the expected size and
 * file count from the chain component, creates a ResourceUpdateAgent on a child object and hooks
 * the agent's events to its own virtual methods. When the agent starts, it subscribes to the
 * resource component and asks for the update; each notification then goes through the length book
 * and comes out as a progress, failure, retry, finish or error event. A good completion ends in
 * OnFinish, which unhooks and destroys the agent before the next step begins.
 */
#include "launcher/update/ResourceUpdateAgent.h"

#include "engine/base/Saturate.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/update/UpdateData.h"
#include "resource/framework/update/ResourceUpdateEventArgs.h"
#include "resource/runtime/components/DownloadComponent.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::ResourceUpdateAgent,
                     "ResourceManagerV2.Runtime.ResourceUpdate.ResourceUpdateAgent", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateResourceVersion,
                     "ResourceManagerV2.Runtime.ResourceUpdate.UpdateResourceVersion", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase>();

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

using namespace Framework::Resource;

// ---- ResourceUpdateAgent ----

float ResourceUpdateAgent::CurrentSpeed() {
    Engine::Ref<DownloadComponent> download = ResourceV2Entry::Download<DownloadComponent>();
    return download ? download->CurrentSpeed() : 0.0f;
}

// Runs after OnBegin has stored the size and count, which is why they can be used here. The
// subscription comes before the update request, so that notifications raised during that request
// are not missed.
void ResourceUpdateAgent::Start() {
    m_UpdateResourcesComplete = false;
    m_UpdateSuccessCount = 0;
    m_Book.Clear();
    // The clamp matters because a negative count cast to size_t would become a huge reservation;
    // -1 reserves 0 instead.
    m_Book.Reserve(static_cast<std::size_t>(m_UpdateCount > 0 ? m_UpdateCount : 0));
    Subscribe(true);
    StartUpdateResources();
}

void ResourceUpdateAgent::OnDestroy() { Subscribe(false); }

// Adds or removes all four handlers together. The flag makes a repeated call with the same value
// do nothing, so no handler is added twice. Without a resource component neither the handlers nor
// the flag change.
void ResourceUpdateAgent::Subscribe(bool on) {
    Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
    if (!resource || on == m_Subscribed) return;
    auto start = Engine::MakeDelegate(this, &ResourceUpdateAgent::OnStartEvent);
    auto changed = Engine::MakeDelegate(this, &ResourceUpdateAgent::OnChangedEvent);
    auto success = Engine::MakeDelegate(this, &ResourceUpdateAgent::OnSuccessEvent);
    auto failure = Engine::MakeDelegate(this, &ResourceUpdateAgent::OnFailureEvent);
    if (on) {
        resource->ResourceUpdateStart.Add(start);
        resource->ResourceUpdateChanged.Add(changed);
        resource->ResourceUpdateSuccess.Add(success);
        resource->ResourceUpdateFailure.Add(failure);
    } else {
        // Removal builds the delegates afresh, so it relies on delegates with the same target and
        // method comparing equal. A handler added above needs its counterpart here, or it would
        // still be called after the agent is destroyed.
        resource->ResourceUpdateStart.Remove(start);
        resource->ResourceUpdateChanged.Remove(changed);
        resource->ResourceUpdateSuccess.Remove(success);
        resource->ResourceUpdateFailure.Remove(failure);
    }
    m_Subscribed = on;
}

void ResourceUpdateAgent::StartUpdateResources(const Framework::ResFrameworkUserData& userData) {
    (void)userData;
    Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
    if (!resource) {
        Log::Error("Update resources: no resource component is registered.");
        return;
    }
    // The callbacks may run after the agent is gone. They hold a weak reference and lock it for
    // each call, so a late completion or retry is dropped instead of reaching a dead object.
    Engine::WeakRef<ResourceUpdateAgent> self(GetComponent<ResourceUpdateAgent>());
    resource->UpdateResources(
        "",
        UpdateResourcesCompleteCallback([self](const std::shared_ptr<IResourceGroup>&, bool result) {
            if (auto a = self.Lock()) a->OnUpdateResourcesComplete(result);
        }),
        UpdateResourcesWaitingRetryCallback(
            [self](const std::shared_ptr<IResourceGroup>&, int32_t retryCount, int32_t fileCount, int64_t fileSize) {
                if (auto a = self.Lock()) a->OnUpdateResourceWaitingRetry(retryCount, fileCount, fileSize);
            }));
}

void ResourceUpdateAgent::OnStartEvent(const Framework::ResFrameworkObject&, const ResourceUpdateStartEventArgs& e) {
    OnResourceUpdateStart(e.Name());
}
void ResourceUpdateAgent::OnChangedEvent(const Framework::ResFrameworkObject&, const ResourceUpdateChangedEventArgs& e) {
    OnResourceUpdateChanged(e.Name(), e.CurrentLength());
}
void ResourceUpdateAgent::OnSuccessEvent(const Framework::ResFrameworkObject&, const ResourceUpdateSuccessEventArgs& e) {
    OnResourceUpdateSuccess(e.Name(), e.ZipLength());
}
void ResourceUpdateAgent::OnFailureEvent(const Framework::ResFrameworkObject&, const ResourceUpdateFailureEventArgs& e) {
    OnResourceUpdateFailure(e.Name(), e.RetryCount(), e.TotalRetryCount());
}

void ResourceUpdateAgent::OnResourceUpdateStart(const std::string& name) {
    // Started returns true when the name is already in the book. Such a restart drops the bytes
    // counted so far, so progress has to be raised; with 100 of 400 bytes done it falls from 0.25
    // to 0. A new name raises no progress.
    if (m_Book.Started(name)) {
        Log::Warning("[OnResourceUpdateStart] '{0}' already exists.", name);
        Refresh();
    }
}

void ResourceUpdateAgent::OnResourceUpdateChanged(const std::string& name, int32_t currentLength) {
    // A name that is not in the book gives only a warning, and listeners get no progress event.
    if (!m_Book.Changed(name, currentLength)) {
        Log::Warning("Update resource '{0}' is invalid.", name);
        return;
    }
    Refresh();
}

void ResourceUpdateAgent::OnResourceUpdateSuccess(const std::string& name, int32_t zipLength) {
    // The check comes before the increment, so a success for an unknown name does not raise the
    // success count.
    if (!m_Book.Succeeded(name, zipLength)) {
        Log::Warning("[OnResourceUpdateSuccess] '{0}' not exists.", name);
        return;
    }
    ++m_UpdateSuccessCount;
    Refresh();
}

void ResourceUpdateAgent::OnResourceUpdateFailure(const std::string& name, int32_t retryCount, int32_t totalRetryCount) {
    // OnFailure is raised only when the retries are used up: 1/3 just removes the entry and raises
    // progress, 3/3 raises failure first. Listeners of OnFailure therefore still find the file in
    // the book.
    if (retryCount >= totalRetryCount) OnFailure.Invoke();
    if (m_Book.Failed(name)) Refresh();
    Log::Warning("[OnResourceUpdateFailure] resource: {0} retry: {1}/{2} ", name, retryCount, totalRetryCount);
}

void ResourceUpdateAgent::OnUpdateResourcesComplete(bool result) {
    // The early return keeps m_UpdateResourcesComplete false and OnFinish silent, so the step does
    // not move on with failed files and the update can be requested again.
    if (!result) {
        Log::Error("Update resources complete with errors.");
        OnCompleteWithErrors.Invoke();
        return;
    }
    m_UpdateResourcesComplete = true;
    OnFinish.Invoke();
}

void ResourceUpdateAgent::OnUpdateResourceWaitingRetry(int32_t retryCount, int32_t fileCount, int64_t fileSize) {
    // The event carries 32-bit sizes. Saturating keeps a large size positive: 5000000000 arrives
    // as 2147483647 rather than as a wrapped number.
    OnRetry.Invoke(retryCount, fileCount, Engine::SaturateCast<int32_t>(fileSize));
}

// ---- UpdateResourceVersion ----

void UpdateResourceVersion::OnBegin() {
    // The chain is checked and both values are read before anything is changed, so the exception
    // for a missing chain leaves no half-made agent behind.
    Engine::Ref<ResourceUpdateComponent> chain = ResourceV2Entry::ResourceUpdate();
    if (!chain) throw Engine::InvalidOperationException("No update-step component is registered.");
    const int64_t total = UpdateData::ReadLong(*chain, UpdateDataKeys::UpdateResourceTotalZipLength);
    const int32_t count = UpdateData::ReadInt(*chain, UpdateDataKeys::UpdateResourceCount);
    // When the step begins again, the previous agent must no longer call into it; the field is
    // overwritten below and could not be unhooked later.
    Unhook();
    Engine::Ref<Engine::SceneObject> holder = Engine::SceneObject::Create("ResourceUpdateAgent");
    holder->SetParent(GetSceneObject());
    agent = holder->AddComponent<ResourceUpdateAgent>();
    // Both values must be set before the agent's Start runs, since Start sizes the book from the
    // count.
    agent->SetUpdateResourceTotalZipLength(total);
    agent->SetUpdateResourceCount(count);
    // The thunks give Add and Remove the same fixed methods to name, and each calls the virtual,
    // so a derived override is reached. Unhook must list the same five pairs.
    agent->OnFinish.Add(Engine::MakeDelegate(this, &UpdateResourceVersion::FinishThunk));
    agent->OnProgress.Add(Engine::MakeDelegate(this, &UpdateResourceVersion::ProgressThunk));
    agent->OnFailure.Add(Engine::MakeDelegate(this, &UpdateResourceVersion::FailureThunk));
    agent->OnRetry.Add(Engine::MakeDelegate(this, &UpdateResourceVersion::RetryThunk));
    agent->OnCompleteWithErrors.Add(Engine::MakeDelegate(this, &UpdateResourceVersion::ErrorsThunk));
}

// Detaches the step but keeps the agent reference, so the step's figures can still be read until
// the agent is destroyed.
void UpdateResourceVersion::Unhook() {
    if (!agent) return;
    agent->OnFinish.Remove(Engine::MakeDelegate(this, &UpdateResourceVersion::FinishThunk));
    agent->OnProgress.Remove(Engine::MakeDelegate(this, &UpdateResourceVersion::ProgressThunk));
    agent->OnFailure.Remove(Engine::MakeDelegate(this, &UpdateResourceVersion::FailureThunk));
    agent->OnRetry.Remove(Engine::MakeDelegate(this, &UpdateResourceVersion::RetryThunk));
    agent->OnCompleteWithErrors.Remove(Engine::MakeDelegate(this, &UpdateResourceVersion::ErrorsThunk));
}

// An override has to call this base version, or the agent stays alive and the next step never
// begins. Unhooking comes first so that the old agent cannot report into a finished step. Without
// a nextStepSuccess the chain goes no further from here.
void UpdateResourceVersion::OnFinish() {
    Unhook();
    if (agent) Engine::Object::Destroy(agent->GetSceneObject());
    if (nextStepSuccess) nextStepSuccess->OnBegin();
}

// A cloned step would otherwise keep pointing at the original's next step and agent; the context
// swaps in their copies.
void UpdateResourceVersion::RemapReferences(const Engine::CloneContext& context) {
    UpdateStepAgentHelperBase::RemapReferences(context);
    nextStepSuccess = context.Remap(nextStepSuccess);
    agent = context.Remap(agent);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
