#pragma once
// ResourceUpdateAgent: the download agent of the resource download step. It starts the framework's update of
// every resource group one frame after the step began, keeps per-file byte counts (UpdateLengthBook) and turns
// the framework's notifications into its five actions. A completion with errors is raised too
// (OnCompleteWithErrors), so the step can react instead of waiting for ever.
//
// UpdateResourceVersion: the step base. It makes the agent as a child "ResourceUpdateAgent" and hands the
// agent's actions to its virtual operations, so a derived step receives them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "launcher/update/UpdateLengthBook.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/runtime/helpers/UpdateStepAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {
class IResourceGroup;
class ResourceUpdateStartEventArgs;
class ResourceUpdateChangedEventArgs;
class ResourceUpdateSuccessEventArgs;
class ResourceUpdateFailureEventArgs;
}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

class ResourceUpdateAgent : public Engine::Component {
public:
    bool UpdateResourcesComplete() const noexcept { return m_UpdateResourcesComplete; }
    int32_t UpdateResourceCount() const noexcept { return m_UpdateCount; }
    void SetUpdateResourceCount(int32_t count) noexcept { m_UpdateCount = count; }
    int64_t UpdateResourceTotalZipLength() const noexcept { return m_UpdateTotalZipLength; }
    void SetUpdateResourceTotalZipLength(int64_t length) noexcept { m_UpdateTotalZipLength = length; }
    int32_t UpdateSuccessCount() const noexcept { return m_UpdateSuccessCount; }
    float ProgressTotal() const noexcept { return m_Book.ProgressTotal(m_UpdateTotalZipLength); }
    int64_t CurrentTotalUpdateLength() const noexcept { return m_Book.CurrentTotalUpdateLength(); }
    int64_t CurrentDownloadLength() const noexcept { return m_Book.CurrentDownloadLength(); }
    const UpdateLengthBook& Book() const noexcept { return m_Book; }
    // The download component's speed (bytes per second); 0 without one.
    static float CurrentSpeed();
    static std::string GetByteLengthString(int64_t byteLength) { return ResourceUpdate::GetByteLengthString(byteLength); }

    // Asks the framework to update every group; may be called again after a completion with errors (the
    // finished files keep their entries).
    void StartUpdateResources(const Framework::ResFrameworkUserData& userData = {});

    Engine::Event<> OnFinish;
    Engine::Event<> OnProgress;
    Engine::Event<> OnFailure;
    Engine::Event<int32_t, int32_t, int32_t> OnRetry;
    Engine::Event<> OnCompleteWithErrors;

    // ---- the framework's notifications (public so the step's tests can drive them) ----
    void OnResourceUpdateStart(const std::string& name);
    void OnResourceUpdateChanged(const std::string& name, int32_t currentLength);
    void OnResourceUpdateSuccess(const std::string& name, int32_t zipLength);
    void OnResourceUpdateFailure(const std::string& name, int32_t retryCount, int32_t totalRetryCount);
    void OnUpdateResourcesComplete(bool result);
    void OnUpdateResourceWaitingRetry(int32_t retryCount, int32_t fileCount, int64_t fileSize);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh() { OnProgress.Invoke(); }
    void Subscribe(bool on);
    void OnStartEvent(const Framework::ResFrameworkObject&, const Framework::Resource::ResourceUpdateStartEventArgs& e);
    void OnChangedEvent(const Framework::ResFrameworkObject&, const Framework::Resource::ResourceUpdateChangedEventArgs& e);
    void OnSuccessEvent(const Framework::ResFrameworkObject&, const Framework::Resource::ResourceUpdateSuccessEventArgs& e);
    void OnFailureEvent(const Framework::ResFrameworkObject&, const Framework::Resource::ResourceUpdateFailureEventArgs& e);

    bool m_UpdateResourcesComplete = false;
    int32_t m_UpdateCount = 0;
    int64_t m_UpdateTotalZipLength = 0;
    int32_t m_UpdateSuccessCount = 0;
    UpdateLengthBook m_Book;
    bool m_Subscribed = false;
};

class UpdateResourceVersion : public UpdateStepAgentHelperBase {
public:
    void OnBegin() override;

    const Engine::Ref<ResourceUpdateAgent>& Agent() const noexcept { return agent; }
    Engine::Ref<UpdateStepAgentHelperBase> nextStepSuccess;

    // 0 without an agent.
    int64_t UpdateResourceTotalZipLength() const { return agent ? agent->UpdateResourceTotalZipLength() : 0; }
    int64_t CurrentTotalUpdateLength() const { return agent ? agent->CurrentTotalUpdateLength() : 0; }
    int64_t CurrentDownloadLength() const { return agent ? agent->CurrentDownloadLength() : 0; }
    int32_t UpdateResourceCount() const { return agent ? agent->UpdateResourceCount() : 0; }
    int32_t UpdateSuccessCount() const { return agent ? agent->UpdateSuccessCount() : 0; }
    float ProgressTotal() const { return agent ? agent->ProgressTotal() : 0.0f; }
    float CurrentSpeed() const { return agent ? ResourceUpdateAgent::CurrentSpeed() : 0.0f; }

    template <class V>
    void VisitFields(V& v) {
        v.Field("nextStepSuccess", nextStepSuccess);
    }

protected:
    virtual void OnRetry(int32_t retryCount, int32_t fileCount, int32_t fileSize) {
        (void)retryCount, (void)fileCount, (void)fileSize;
    }
    virtual void OnProgressChanged() {}
    virtual void OnFailure() {}
    virtual void OnFinish();
    // The update ended with failed files; the base treats it as a failure.
    virtual void OnUpdateCompleteWithErrors() { OnFailure(); }
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void Unhook();
    void FinishThunk() { OnFinish(); }
    void ProgressThunk() { OnProgressChanged(); }
    void FailureThunk() { OnFailure(); }
    void RetryThunk(int32_t a, int32_t b, int32_t c) { OnRetry(a, b, c); }
    void ErrorsThunk() { OnUpdateCompleteWithErrors(); }

    Engine::Ref<ResourceUpdateAgent> agent;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
