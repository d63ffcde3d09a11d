#pragma once
// SDKAgent: the game-facing companion of SDKPlatform for feature services. Here: starting the bridge, the push
// registration, the login forwards, payment and the module callbacks the router hands over.
#include <cstdint>
#include <string>

#include "launcher/support/Singleton.h"
#include "platform/sdk/SdkPayload.h"

namespace Travok::Daxel::SDK {

class SDKAgent : public Framework::Core::Singleton<SDKAgent> {
public:
    // Registers the receiver and the router, then the push channel.
    void OnVelkitInit(const std::string& callbackSceneObjectName);
    bool VelkitIsInit() const;
    void VelkitOpenLoginPage();
    bool VelkitIsLogin() const;
    void VelkitLogin();
    void VelkitLogout();
    void VelkitOpenlogoutAccountCenter();

    void InitPush();
    void BindUser(const std::string& tallowUserId);
    // jsonData: an object with "price", "productId", "productName", "productDesc", "pointRate", "pointName",
    // "orderTitle" and "payExtraJson"; a missing one raises before anything is sent.
    void Pay(const std::string& jsonData, bool isSubscription);
    void getProductsInfo(const std::string& productids, const std::string& productsSubs);
    void ROLMESHCreateRole() {}
    void ROLMESHEnterGame() {}

    // Module callbacks of the router.
    void OnVelkitGetProductsInfoSuccess(const std::string&) {}
    void OnH5CallBack(const std::string&, const std::string&, const std::string&) {}
    void OnShareCallBack(const std::string&, const std::string&, const std::string&) {}
    void OnPushCallBack(const std::string&, const std::string&, const std::string&) {}
    void OnROLMESHCallBack(const std::string&, const std::string&, const Payload::Json&) {}
};

}  // namespace Travok::Daxel::SDK
