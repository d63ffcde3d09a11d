// The router's production targets.
#include "launcher/support/GameHelper.h"
#include "launcher/support/LauncherTracing.h"
#include "platform/sdk/SDKAgent.h"
#include "platform/sdk/SDKCallBack.h"
#include "platform/sdk/SDKPlatform.h"

namespace Travok::Daxel::SDK {

namespace {
// Connects the callback router to the live objects. Most targets forward their arguments unchanged
// to the platform or agent singleton, and a few go to tracing, the application helper or the DNS
// helper. P and A fetch the singleton anew on each call, and the returned shared_ptr keeps it
// alive until the call ends. Nothing is caught here, so an exception thrown by a handler travels
// back through the router to its caller. TakeSubscription is the one target with logic of its own.
std::shared_ptr<SDKPlatform> P() { return SDKPlatform::GetInstance(); }
std::shared_ptr<SDKAgent> A() { return SDKAgent::GetInstance(); }
}  // namespace

void SdkCallbackTargets::Trace(Manager::E_TRACING_ID id) { Manager::LauncherTracing::Trace(id); }
void SdkCallbackTargets::ClientReportDnsError(const std::string& m, const std::string& u, const std::string& msg) {
    Manager::LauncherTracing::ClientReportDnsError(m, u, msg);
}
void SdkCallbackTargets::QuitApplication() { Modules::Update::GameHelper::QuitApplication(); }
// An empty optional is forwarded like a filled one, so DNSHelper also hears of a lookup without a
// result. The value is moved because this copy is not needed afterwards.
void SdkCallbackTargets::OnGetServerIpInfo(std::optional<Framework::Network::Helpers::IpData> ipData) {
    Framework::Network::Helpers::DNSHelper::OnGetServerIpInfo(std::move(ipData));
}
// The message may be absent, and that absence is handed on instead of being turned into empty
// text.
void SdkCallbackTargets::OnVelkitInitSuccess(const std::optional<std::string>& msg) { P()->OnVelkitInitSuccess(msg); }
void SdkCallbackTargets::OnVelkitInitError(const std::string& args) { P()->OnVelkitInitError(args); }
// Throws when the arguments do not decode. The router test relies on that exception coming through
// here untouched, so that it can be given to OnException.
void SdkCallbackTargets::OnVelkitLoginSuccess(const std::string& args) { P()->OnVelkitLoginSuccess(args); }
void SdkCallbackTargets::OnVelkitLoginCancel(int32_t code, const std::string& msg) {
    P()->OnVelkitLoginCancel(code, msg);
}
void SdkCallbackTargets::OnVelkitLoginError(int32_t code, const std::string& msg) {
    P()->OnVelkitLoginError(code, msg);
}
void SdkCallbackTargets::OnVelkitLogoutSuccess(const std::string& args) { P()->OnVelkitLogoutSuccess(args); }
void SdkCallbackTargets::OnVelkitOrderIdSuccess(const std::string& data) { P()->OnVelkitOrderIdSuccess(data); }
void SdkCallbackTargets::OnVelkitOrderIdError(const std::string& msg) { P()->OnVelkitOrderIdError(msg); }
// Reads the subscription flag and resets it, so a mark counts for one result only: with the flag
// set, the first call returns true and the next returns false.
bool SdkCallbackTargets::TakeSubscription() {
    auto p = P();
    // The old value must be copied before the reset below, or the method would return false every
    // time.
    const bool was = p->isSubscription;
    p->isSubscription = false;
    return was;
}
void SdkCallbackTargets::OnVelkitPaySuccess() { P()->OnVelkitPaySuccess(); }
void SdkCallbackTargets::OnVelkitSubscriptError(int32_t code) { P()->OnVelkitSubscriptError(code); }
void SdkCallbackTargets::OnVelkitPayError(int32_t code) { P()->OnVelkitPayError(code); }
void SdkCallbackTargets::OnVelkitAccountInfoSuccess(const std::string& d) { P()->OnVelkitAccountInfoSuccess(d); }
void SdkCallbackTargets::OnVelkitQueryVyrUserNameSuccess(const std::string& d) {
    P()->OnVelkitQueryVyrUserNameSuccess(d);
}
void SdkCallbackTargets::OnVelkitQueryVyrUserNameError(const std::string& m) { P()->OnVelkitQueryVyrUserNameError(m); }
void SdkCallbackTargets::OnVelkitFacebookIdSuccess(const std::string& d) { P()->OnVelkitFacebookIdSuccess(d); }
void SdkCallbackTargets::OnVelkitFacebookIdError(const std::string& m) { P()->OnVelkitFacebookIdError(m); }
void SdkCallbackTargets::OnVelkitAccountLinkSuccess(const std::string& d) { P()->OnVelkitAccountLinkSuccess(d); }
void SdkCallbackTargets::OnVelkitAccountLinkError() { P()->OnVelkitAccountLinkError(); }
void SdkCallbackTargets::OnVelkitQueryBindEmail(int32_t code) { P()->OnVelkitQueryBindEmail(code); }
void SdkCallbackTargets::OnVelkitShowBindEmail(int32_t code) { P()->OnVelkitShowBindEmail(code); }
// Product information belongs to the agent, unlike the order and payment results above, which go
// to the platform.
void SdkCallbackTargets::OnVelkitGetProductsInfoSuccess(const std::string& d) {
    A()->OnVelkitGetProductsInfoSuccess(d);
}
void SdkCallbackTargets::VelkitAgeSignalCallBack(int32_t code, const std::string& msg, int32_t state) {
    P()->VelkitAgeSignalCallBack(code, msg, state);
}
void SdkCallbackTargets::OnH5CallBack(const std::string& m, const std::string& f, const std::string& r) {
    A()->OnH5CallBack(m, f, r);
}
void SdkCallbackTargets::OnShareCallBack(const std::string& m, const std::string& f, const std::string& r) {
    A()->OnShareCallBack(m, f, r);
}
// Stays with the platform although the H5, share, push and ROLMESH callbacks around it go to the
// agent; the signatures are alike, so a mix-up is easy.
void SdkCallbackTargets::OnUtilCallBack(const std::string& m, const std::string& f, const std::string& r) {
    P()->OnUtilCallBack(m, f, r);
}
void SdkCallbackTargets::OnPushCallBack(const std::string& m, const std::string& f, const std::string& r) {
    A()->OnPushCallBack(m, f, r);
}
// Receives the parsed payload where its neighbours receive the result as text.
void SdkCallbackTargets::OnROLMESHCallBack(const std::string& m, const std::string& f, const Payload::Json& p) {
    A()->OnROLMESHCallBack(m, f, p);
}
void SdkCallbackTargets::OnVelkitGetCampaignSuccess(const std::string& d) { P()->OnVelkitGetCampaignSuccess(d); }
// Carries no error detail. The platform reacts by requesting the campaign again, and the tests
// hold it to three requests for four failures.
void SdkCallbackTargets::OnVelkitGetCampaignError() { P()->OnVelkitGetCampaignError(); }
void SdkCallbackTargets::VelkitPreLoadAbroadAdCallBack(bool loaded) { P()->VelkitPreLoadAbroadAdCallBack(loaded); }
void SdkCallbackTargets::VelkitShowAbroadAdCallBack(int32_t code) { P()->VelkitShowAbroadAdCallBack(code); }
void SdkCallbackTargets::VelkitCheckZvkStateCallBack(int32_t code) { P()->VelkitCheckZvkStateCallBack(code); }
void SdkCallbackTargets::OnVelkitException(int32_t code, const std::string& msg) {
    P()->OnVelkitException(code, msg);
}

}  // namespace Travok::Daxel::SDK
