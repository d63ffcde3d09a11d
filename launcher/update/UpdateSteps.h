#pragma once
// The framework's update steps: the resource-mode check that opens the chain, the two terminal notifications,
// and the generic application-version check, resource check and version-list update (the launcher's own steps
// do those jobs their own way). Next steps are scene fields and may be empty: a step whose next step is empty
// ends the chain silently.
//
//   CheckResourceMode     editor resource mode: success at once; package mode: success after InitResources;
//                         updatable modes: hotUpdateModeNextStep
//   CheckAppVersion       one web request for CheckVersionUrl formatted with the platform folder; the virtual
//                         ParseAppVersionInfo turns the answer into a VersionInfo
//   CheckResourceVersion  CheckResources; writes the update count and size when there is something to fetch
//   UpdateAppVersion      UpdateVersionList with the four values the version check wrote
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/runtime/helpers/UpdateStepAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {
class WebRequestSuccessEventArgs;
class WebRequestFailureEventArgs;
}  // namespace Travok::Managers::ResourceManagerV2::Runtime

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

// The application-version answer of CheckAppVersion.
struct VersionInfo {
    bool ForceUpdateGame = false;
    std::string LatestGameVersion;
    int32_t InternalGameVersion = 0;
    std::string InternalResourceVersion;
    std::string UpdatePrefixUri;
    int32_t VersionListLength = 0;
    int32_t VersionListHashCode = 0;
    int32_t VersionListZipLength = 0;
    int32_t VersionListZipHashCode = 0;
};

class CheckResourceMode : public UpdateStepAgentHelperBase {
public:
    void OnBegin() override;
    Engine::Ref<UpdateStepAgentHelperBase> hotUpdateModeNextStep;
    template <class V>
    void VisitFields(V& v) {
        v.Field("hotUpdateModeNextStep", hotUpdateModeNextStep);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;
};

class NotificationSuccess : public UpdateStepAgentHelperBase {
public:
    void OnBegin() override;
};

class NotificationFailed : public UpdateStepAgentHelperBase {
public:
    void OnBegin() override;
};

class CheckAppVersion : public UpdateStepAgentHelperBase {
public:
    CheckAppVersion();
    CheckAppVersion(const CheckAppVersion& other);
    ~CheckAppVersion() override;

    void OnBegin() override;
    // The current platform's folder name; NotSupportedException "Platform '{0}' is not supported." elsewhere.
    static std::string GetPlatformPath();

    std::string CheckVersionUrl;
    Engine::Ref<UpdateStepAgentHelperBase> nextStepPass;
    Engine::Ref<UpdateStepAgentHelperBase> nextStepNotPass;

    template <class V>
    void VisitFields(V& v) {
        v.Field("CheckVersionUrl", CheckVersionUrl);
        v.Field("nextStepPass", nextStepPass);
        v.Field("nextStepNotPass", nextStepNotPass);
    }

    // Whether the step still listens for its answer.
    bool IsWaiting() const noexcept { return m_Subscribed; }
    // The answer as text (tests and derived steps drive it directly).
    void CheckByResponseInfo(const std::string& text);

protected:
    // The base ignores the text and answers defaults; a derived step parses it. None fails the chain.
    virtual std::shared_ptr<VersionInfo> ParseAppVersionInfo(const std::string& text);
    virtual void OnWebRequestFailure(const Framework::ResFrameworkObject& sender, const WebRequestFailureEventArgs& e);
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void OnCheckVersionWebRequestSuccess(const Framework::ResFrameworkObject& sender, const WebRequestSuccessEventArgs& e);
    void OnCheckVersionWebRequestFailure(const Framework::ResFrameworkObject& sender, const WebRequestFailureEventArgs& e);
    bool IsMine(const Framework::ResFrameworkUserData& userData) const;
    void Unsubscribe();

    bool m_Subscribed = false;
};

class CheckResourceVersion : public UpdateStepAgentHelperBase {
public:
    void OnBegin() override;
    Engine::Ref<UpdateStepAgentHelperBase> nextStepPass;
    Engine::Ref<UpdateStepAgentHelperBase> nextStepNotPass;
    template <class V>
    void VisitFields(V& v) {
        v.Field("nextStepPass", nextStepPass);
        v.Field("nextStepNotPass", nextStepNotPass);
    }
    // The resource check's answer (its completion).
    void OnCheckResourcesComplete(int32_t movedCount, int32_t removedCount, int32_t updateCount, int64_t updateTotalLength,
                                  int64_t updateTotalZipLength);

protected:
    void RemapReferences(const Engine::CloneContext& context) override;
};

class UpdateAppVersion : public UpdateStepAgentHelperBase {
public:
    void OnBegin() override;
    Engine::Ref<UpdateStepAgentHelperBase> nextStepPass;
    template <class V>
    void VisitFields(V& v) {
        v.Field("nextStepPass", nextStepPass);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
