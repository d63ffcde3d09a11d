#pragma once
// SDKCallBack: the bridge's main callback manager. It parses each payload, picks the handler by module and
// method (exact names), reads the handler's arguments, traces the login outcomes, and turns bridge failures into
// the script's exception hook. Every read of a missing member raises out of OnCallBack, which the decoder
// reports as -100.
//
//   ISdkCallbackTargets   every place a callback can end up (platform, agent, host resolution, tracing, quit)
//   SdkCallbackTargets    the production binding to SDKPlatform, SDKAgent, DNSHelper, GameHelper and tracing
//   SDKCallBack           the router
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "launcher/support/DNSHelper.h"
#include "launcher/support/TracingId.h"
#include "platform/sdk/bridge/SdkPayload.h"
#include "platform/sdk/bridge/VelkitTypes.h"

namespace Travok::Daxel::SDK {

// The router's targets, named after the handlers they reach.
class ISdkCallbackTargets {
public:
    virtual ~ISdkCallbackTargets() = default;
    // ---- tracing and the application ----
    virtual void Trace(Manager::E_TRACING_ID id) = 0;
    virtual void ClientReportDnsError(const std::string& moduleName, const std::string& uri,
                                      const std::string& msg) = 0;
    virtual void QuitApplication() = 0;
    virtual void OnGetServerIpInfo(std::optional<Framework::Network::Helpers::IpData> ipData) = 0;
    // ---- "platform" ----
    virtual void OnVelkitInitSuccess(const std::optional<std::string>& msg) = 0;
    virtual void OnVelkitInitError(const std::string& args) = 0;
    virtual void OnVelkitLoginSuccess(const std::string& args) = 0;
    virtual void OnVelkitLoginCancel(int32_t code, const std::string& msg) = 0;
    virtual void OnVelkitLoginError(int32_t code, const std::string& msg) = 0;
    virtual void OnVelkitLogoutSuccess(const std::string& args) = 0;
    virtual void OnVelkitOrderIdSuccess(const std::string& data) = 0;
    virtual void OnVelkitOrderIdError(const std::string& msg) = 0;
    // Reads and clears the subscription flag of the payment in flight.
    virtual bool TakeSubscription() = 0;
    virtual void OnVelkitPaySuccess() = 0;
    virtual void OnVelkitSubscriptError(int32_t code) = 0;
    virtual void OnVelkitPayError(int32_t code) = 0;
    virtual void OnVelkitAccountInfoSuccess(const std::string& data) = 0;
    virtual void OnVelkitQueryVyrUserNameSuccess(const std::string& data) = 0;
    virtual void OnVelkitQueryVyrUserNameError(const std::string& msg) = 0;
    virtual void OnVelkitFacebookIdSuccess(const std::string& data) = 0;
    virtual void OnVelkitFacebookIdError(const std::string& msg) = 0;
    virtual void OnVelkitAccountLinkSuccess(const std::string& data) = 0;
    virtual void OnVelkitAccountLinkError() = 0;
    virtual void OnVelkitQueryBindEmail(int32_t code) = 0;
    virtual void OnVelkitShowBindEmail(int32_t code) = 0;
    virtual void OnVelkitGetProductsInfoSuccess(const std::string& data) = 0;
    virtual void VelkitAgeSignalCallBack(int32_t code, const std::string& msg, int32_t state) = 0;
    // ---- other modules ----
    virtual void OnH5CallBack(const std::string& module, const std::string& method, const std::string& result) = 0;
    virtual void OnShareCallBack(const std::string& module, const std::string& method,
                                 const std::string& result) = 0;
    virtual void OnUtilCallBack(const std::string& module, const std::string& method, const std::string& result) = 0;
    virtual void OnPushCallBack(const std::string& module, const std::string& method, const std::string& result) = 0;
    virtual void OnROLMESHCallBack(const std::string& module, const std::string& method, const Payload::Json& p) = 0;
    virtual void OnVelkitGetCampaignSuccess(const std::string& data) = 0;
    virtual void OnVelkitGetCampaignError() = 0;
    virtual void VelkitPreLoadAbroadAdCallBack(bool loaded) = 0;
    virtual void VelkitShowAbroadAdCallBack(int32_t code) = 0;
    virtual void VelkitCheckZvkStateCallBack(int32_t zvkCode) = 0;
    // ---- failures ----
    virtual void OnVelkitException(int32_t code, const std::string& msg) = 0;
};

// The production binding.
class SdkCallbackTargets final : public ISdkCallbackTargets {
public:
    void Trace(Manager::E_TRACING_ID id) override;
    void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) override;
    void QuitApplication() override;
    void OnGetServerIpInfo(std::optional<Framework::Network::Helpers::IpData> ipData) override;
    void OnVelkitInitSuccess(const std::optional<std::string>& msg) override;
    void OnVelkitInitError(const std::string& args) override;
    void OnVelkitLoginSuccess(const std::string& args) override;
    void OnVelkitLoginCancel(int32_t code, const std::string& msg) override;
    void OnVelkitLoginError(int32_t code, const std::string& msg) override;
    void OnVelkitLogoutSuccess(const std::string& args) override;
    void OnVelkitOrderIdSuccess(const std::string& data) override;
    void OnVelkitOrderIdError(const std::string& msg) override;
    bool TakeSubscription() override;
    void OnVelkitPaySuccess() override;
    void OnVelkitSubscriptError(int32_t code) override;
    void OnVelkitPayError(int32_t code) override;
    void OnVelkitAccountInfoSuccess(const std::string& data) override;
    void OnVelkitQueryVyrUserNameSuccess(const std::string& data) override;
    void OnVelkitQueryVyrUserNameError(const std::string& msg) override;
    void OnVelkitFacebookIdSuccess(const std::string& data) override;
    void OnVelkitFacebookIdError(const std::string& msg) override;
    void OnVelkitAccountLinkSuccess(const std::string& data) override;
    void OnVelkitAccountLinkError() override;
    void OnVelkitQueryBindEmail(int32_t code) override;
    void OnVelkitShowBindEmail(int32_t code) override;
    void OnVelkitGetProductsInfoSuccess(const std::string& data) override;
    void VelkitAgeSignalCallBack(int32_t code, const std::string& msg, int32_t state) override;
    void OnH5CallBack(const std::string& module, const std::string& method, const std::string& result) override;
    void OnShareCallBack(const std::string& module, const std::string& method, const std::string& result) override;
    void OnUtilCallBack(const std::string& module, const std::string& method, const std::string& result) override;
    void OnPushCallBack(const std::string& module, const std::string& method, const std::string& result) override;
    void OnROLMESHCallBack(const std::string& module, const std::string& method, const Payload::Json& p) override;
    void OnVelkitGetCampaignSuccess(const std::string& data) override;
    void OnVelkitGetCampaignError() override;
    void VelkitPreLoadAbroadAdCallBack(bool loaded) override;
    void VelkitShowAbroadAdCallBack(int32_t code) override;
    void VelkitCheckZvkStateCallBack(int32_t zvkCode) override;
    void OnVelkitException(int32_t code, const std::string& msg) override;
};

class SDKCallBack final : public VelkitV4::ICallBackManager {
public:
    // Production targets unless a test binds its own.
    explicit SDKCallBack(std::shared_ptr<ISdkCallbackTargets> targets = nullptr);

    void OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) override;
    void OnException(int32_t code, const std::string& msg) override;

private:
    void Platform(const std::string& method, const std::string& result, const Payload::Json& p);
    void Login(const std::string& result, const Payload::Json& p);
    void OtherFunction(const Payload::Json& p);
    void Push(const std::string& method, const std::string& result, const Payload::Json& p);
    void Stats(const std::string& method, const Payload::Json& p);

    std::shared_ptr<ISdkCallbackTargets> m_Targets;
};

}  // namespace Travok::Daxel::SDK
