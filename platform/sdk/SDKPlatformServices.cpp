// The SDKPlatform handlers of payments, accounts and adverts that the router reaches.
#include "platform/sdk/SDKPlatform.h"

#include "engine/reflect/Box.h"
#include "launcher/support/DependencyInjection.h"
#include "platform/sdk/Velkit.h"

namespace Travok::Daxel::SDK {

using Modules::Update::DependencyInjection;

namespace {

void Script(const std::string& path, std::vector<Engine::Box> args = {}) {
    if (DependencyInjection::LuaAction) DependencyInjection::LuaAction(path, args);
}

}  // namespace

void SDKPlatform::OnVelkitGetCampaignSuccess(const std::string& data) {
    std::size_t begin = 0, end = data.size();
    while (begin < end && data[begin] == '"') ++begin;
    while (end > begin && data[end - 1] == '"') --end;
    std::string text = data.substr(begin, end - begin);
    if (text.find(campaignTag) != std::string::npos) campaign = std::move(text);
}

void SDKPlatform::OnVelkitGetCampaignError() {
    // Never reset: at most three retries for the whole process.
    if (++campaignRetryTime <= 3) VelkitV4::Velkit::getInstance().Invoke("advert", "getCampaign");
}

void SDKPlatform::OnVelkitPaySuccess() { Script("L_Api.payApi.onVelkitPaySuccess"); }
void SDKPlatform::OnVelkitSubscriptError(int32_t code) { Script("L_Api.payApi.onVelkitSubscriptError", {code}); }
void SDKPlatform::OnVelkitPayError(int32_t code) { Script("L_Api.payApi.onVelkitPayError", {code}); }
void SDKPlatform::OnVelkitAccountInfoSuccess(const std::string&) {}
void SDKPlatform::OnVelkitQueryVyrUserNameSuccess(const std::string&) {}
void SDKPlatform::OnVelkitQueryVyrUserNameError(const std::string&) {}
void SDKPlatform::OnVelkitFacebookIdSuccess(const std::string&) {}
void SDKPlatform::OnVelkitFacebookIdError(const std::string&) {}
void SDKPlatform::OnVelkitAccountLinkSuccess(const std::string&) {}
void SDKPlatform::OnVelkitAccountLinkError() {}
void SDKPlatform::OnVelkitQueryBindEmail(int32_t) {}
void SDKPlatform::OnVelkitShowBindEmail(int32_t) {}
void SDKPlatform::VelkitAgeSignalCallBack(int32_t, const std::string&, int32_t) {}
void SDKPlatform::VelkitPreLoadAbroadAdCallBack(bool) {}
void SDKPlatform::VelkitShowAbroadAdCallBack(int32_t) {}
void SDKPlatform::VelkitCheckZvkStateCallBack(int32_t) {}

void SDKPlatform::VelkitSetSdkOrientation(int32_t orientation) {
    VelkitV4::Velkit::getInstance().Invoke("platform", "setSDKOrientation",
                                           VelkitV4::SdkParams{{"orientation", orientation}});
}

void SDKPlatform::VelkitOpenCMPWindow() { VelkitV4::Velkit::getInstance().Invoke("advert", "startCmp"); }

namespace {
void Track(const char* id, const std::string* value = nullptr) {
    VelkitV4::SdkParams params{{"event_id", std::string(id)}};
    if (value != nullptr) params.Add("event_value", *value);
    VelkitV4::Velkit::getInstance().Invoke("advert", "track", params);
}
}  // namespace

void SDKPlatform::VelkitGAdLogin(const std::string& uid) { Track("ad_login", &uid); }
void SDKPlatform::VelkitGAd2Day() { Track("ad_2retention"); }
void SDKPlatform::VelkitGAd3Day() { Track("ad_3retention"); }
void SDKPlatform::VelkitGAd7Day() { Track("ad_7retention"); }
void SDKPlatform::VelkitGAdSmallPay() { Track("ad_smallpay"); }
void SDKPlatform::VelkitGAdMiddlePay() { Track("ad_middlepay"); }
void SDKPlatform::VelkitGAdHighPay() { Track("ad_highpay"); }

}  // namespace Travok::Daxel::SDK
