#pragma once
// VyrCustomCheckAppVersion: the chain's application-version check. It asks every version-control address at
// once, takes the first document that reads, decides with VersionDecision whether this application may run and
// whether the resource list must be fetched, writes the later steps' data-store keys and begins one next step.
//
// Each attempt is numbered and every request carries its number: a completion of an earlier attempt is traced
// (113) and changes nothing. The number of requests is counted before any is sent, so a request that fails
// inside the call cannot end the attempt while other addresses are still to be asked. An unreadable reply counts
// as its address's failure; the quit dialog it leads to opens only once the whole attempt has failed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "launcher/update/UpdateResult.h"
#include "resource/runtime/helpers/UpdateStepAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {
struct VersionInfo;
}

namespace Travok::Gameplay::Modules::Update {

class UpdateComponent;

class VyrCustomCheckAppVersion
    : public ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase {
public:
    using Step = ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase;
    using Clock = std::chrono::steady_clock;

    void OnBegin() override;
    void OnReadLocalInternalResourceVersion(bool status);
    void RequestVersionControlUrlV2();
    // The decision on an accepted document.
    void OnCheckVersionSuccess(const UpdateResult* entry);
    // A second way to learn the resource version, which the chain does not use: the "versionInfo_{0}.json"
    // document under the first content address ("CdnAddress0").
    void LoadRemoteVersion(const std::string& internalResourceVersion);
    void OnGetVersionInfoSuccess(const std::string& json);
    void OnGetVersionInfoFailure(const std::string& error);
    // None for a text that is not the record.
    static std::shared_ptr<::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::VersionInfo>
    ParseAppVersionInfo(const std::string& json);
    void UpdateResource(const ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::VersionInfo& info);
    static std::string GetPlatformPath() { return "Android"; }

    // Build settings and the SDK hook: the device id of the run id, the development channel's content address,
    // the operator ids of a build without the SDK.
    static std::function<std::string()>& DeviceIdSource();
    static std::string& DevCdnAddress();
    static std::string& DefaultOpGameId();
    static std::string& DefaultOpId();

    Engine::Ref<Step> nextStepPass;
    Engine::Ref<Step> nextStepNotPass;
    template <class V>
    void VisitFields(V& v) {
        v.Field("nextStepPass", nextStepPass);
        v.Field("nextStepNotPass", nextStepNotPass);
    }

    // State a retried chain keeps, and what tests look at.
    const std::string& SessionId() const noexcept { return sessionId; }
    int32_t TimeOutSeconds() const noexcept { return requestVersionControlUrlTimeOut; }
    int32_t OutstandingRequests() const noexcept { return versionControlUrlCount; }
    const std::string& UpdatePrefixUrl() const noexcept { return m_updatePrefixUrl; }
    const std::string& LocalResVersion() const noexcept { return m_localResVersion; }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void Send(int which, const std::string& url);
    void OnReply(int which, int attempt, const std::string& json);
    void OnFailure(int which, int attempt, const std::string& url, const std::string& error);
    void CountFailure(const std::string& error);
    void OnParseVersionError(const std::string& json, const std::string& reason);
    void AppForceUpdateTip();

    Engine::Ref<UpdateComponent> updateComponent;
    UpdateResult updateResult;
    std::string m_platform;
    std::string m_updatePrefixUrl;
    std::string m_localResVersion = "0";
    std::string sessionId;
    Clock::time_point requestTime[3];
    int32_t requestVersionControlUrlTimeOut = 3;
    std::string primaryVersionControlUrl, secondaryVersionControlUrl1, secondaryVersionControlUrl2;
    int32_t versionControlUrlCount = 0;
    bool isRequestSuccess = false;
    int32_t m_attempt = 0;
    bool m_unreadable = false;  // a reply of this attempt did not read
};

}  // namespace Travok::Gameplay::Modules::Update
