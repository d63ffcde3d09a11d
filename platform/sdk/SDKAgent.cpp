#include "platform/sdk/SDKAgent.h"

#include "engine/base/Exceptions.h"
#include "launcher/support/AppConfig.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/Velkit.h"

namespace Travok::Daxel::SDK {

using VelkitV4::SdkParams;
using VelkitV4::Velkit;

namespace {
bool IsSdkBuild() { return Managers::ResourceManagement::AppConfig::IsSDK(); }
}  // namespace

void SDKAgent::OnVelkitInit(const std::string& callbackSceneObjectName) {
    SDKPlatform::GetInstance()->VelkitOnInit(callbackSceneObjectName);
    InitPush();
}

bool SDKAgent::VelkitIsInit() const { return SDKPlatform::GetInstance()->IsCallInit(); }
void SDKAgent::VelkitOpenLoginPage() { SDKPlatform::GetInstance()->VelkitOpenLoginPage(); }
bool SDKAgent::VelkitIsLogin() const { return SDKPlatform::GetInstance()->VelkitIsLogin(); }
void SDKAgent::VelkitLogin() { SDKPlatform::GetInstance()->VelkitLogin(); }
void SDKAgent::VelkitLogout() { SDKPlatform::GetInstance()->VelkitLogout(); }
void SDKAgent::VelkitOpenlogoutAccountCenter() { SDKPlatform::GetInstance()->VelkitOpenLogoutAccountCenter(); }

void SDKAgent::InitPush() {
    if (!IsSdkBuild()) return;
    SDKPlatform::GetInstance()->RegisterPush();
    SDKPlatform::GetInstance()->SetPushIcon();
}

void SDKAgent::BindUser(const std::string& tallowUserId) {
    if (!IsSdkBuild()) return;
    SDKPlatform::GetInstance()->BindUser(tallowUserId);
}

void SDKAgent::Pay(const std::string& jsonData, bool isSubscription) {
    if (!IsSdkBuild()) return;
    const Payload::Json data = Payload::Parse(jsonData);
    const auto text = [&](const char* key) {
        const Payload::Json& v = Payload::Member(data, key);
        if (v.is_null()) throw Engine::ArgumentNullException(key);
        return Payload::Text(v);
    };
    SdkParams params;
    for (const char* key : {"price", "productId", "productName", "productDesc", "pointRate", "pointName",
                            "orderTitle"})
        params.Add(key, text(key));
    params.Add("payExtra", text("payExtraJson"));
    SDKPlatform::GetInstance()->isSubscription = isSubscription;
    Velkit::getInstance().Invoke("platform", "pay", params);
}

void SDKAgent::getProductsInfo(const std::string&, const std::string&) {}

}  // namespace Travok::Daxel::SDK
