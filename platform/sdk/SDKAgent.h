#pragma once
// SDKAgent: the game-facing companion of SDKPlatform for feature services. Main thread.
//
//   forwards     bridge start, login, payment, authentication, push (gated on the SDK build where marked)
//   reports      client-report events through the statistics module
//   channels     operator-channel predicates over SdkSettings lists
//   sharing      photo shares, the share result, SavePhoto (only inside the application's folders)
//   web view     OpenH5View
//   rolmesh      server list and role service (SDKAgentRolmesh.cpp)
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/support/Singleton.h"
#include "platform/sdk/bridge/SdkPayload.h"

namespace Travok::Daxel::SDK {

enum class SharePlatformType : int32_t {
    All = 0,
    SinaWeibo = 1,
    WeChatFriends = 2,
    WeChatCircle = 3,
    WeChatCollection = 4,
    QQFriends = 5,
    QQSpace = 6,
    Facebook = 7,
    Instagram = 8,
    KakaoTalk = 9,
    KakaoStory = 10,
    Line = 11,
    Twitter = 12,
    VKontakte = 13,
};

class SDKAgent : public Framework::Core::Singleton<SDKAgent> {
public:
    using ShareCompleteCallback = std::function<void(int32_t code, const std::string& msg)>;

    // ---- forwards ----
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
    // "orderTitle" and "payExtraJson"; a missing one raises before anything is sent or any flag changes.
    void Pay(const std::string& jsonData, bool isSubscription);
    void PayGoods(const std::string& jsonData);
    void getProductsInfo(const std::string& productids, const std::string& productsSubs);
    void GetAutheInfo();
    void ShowAuthenticationPanel(const std::string& type);
    void IsPushStopped();
    void RestartPush();
    void StopPush();
    void DeleteUser();

    // Accepted and ignored.
    void InitShare() {}
    void Logout() {}
    void RoleReporting() {}
    void RoleInformationReporting() {}
    void SingleServerRoleInformationReporting() {}
    void PlayerServerInformationReporting() {}
    void OnGetPhoneAutheInfoCallBack(bool) {}
    void OnAuthePhoneInfoCallBack(bool) {}
    void OnVelkitGetProductsInfoFailure(const std::string&) {}
    void OnPushCallBack(const std::string&, const std::string&, const std::string&) {}
    void OnH5CallBack(const std::string& moduleName, const std::string& funcName, const std::string& result);
    void LocalPhotoShare(SharePlatformType, const std::string&, ShareCompleteCallback) {}
    void NetworkPhotoShare(SharePlatformType, const std::string&, ShareCompleteCallback) {}
    // No channel has a logo.
    std::optional<std::string> GetLoginChannelLogo();

    void OnVelkitGetProductsInfoSuccess(const std::string& productinfos);

    // ---- client-report events ----
    void EventTracking(const std::string& event_id, const std::string& loading_step,
                       const std::string& is_key_loading_step, const std::string& extra);
    void MobileEventTracking(const std::string& event_id, const std::string& loading_step,
                             const std::string& is_key_loading_step, const std::string& extra);

    // ---- operator channels: GetopId() in the channel's SdkSettings list, exact text ----
    bool IsOPPOOverseasChannel();
    bool IsSoutheastAsiaChannel_VietnamThirdParty();
    bool IsSoutheastAsiaChannel_PoliticalTrial();
    bool IsHongKongMacaoAndTaiwanChannel_AssetSafetyReview();
    bool IsSouthKoreaChannel();
    bool IsHongKongMacaoAndTaiwanChannel();
    bool IsSoutheastAsiaChannel();
    bool IsJapanChannel();

    // Every byte of the UTF-8 text as "%" and two lower-case hex digits.
    static std::string UrlEncode(const std::string& str);

    // ---- sharing ----
    void PhotoShare(SharePlatformType platform, const std::vector<uint8_t>& imageData, ShareCompleteCallback callback);
    // The one-argument form stores nothing and answers "".
    std::string SavePhoto(const std::vector<uint8_t>& imageData);
    // Writes only inside the persistent or temporary folder (a relative path lands under the persistent one),
    // through a temporary file; anything else is an error line and "". Answers the path written.
    std::string SavePhoto(const std::vector<uint8_t>& imageData, const std::string& path, bool isUpdatePhotoAlbum);
    void OnShareCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result);

    // ---- web view ----
    void OpenH5View(const std::string& openUrl, const std::string& ticket, const std::string& gameId,
                    const std::string& opid, const std::string& vipGrade, const std::string& serverId,
                    const std::string& serverName, const std::string& roleId, const std::string& roleName,
                    const std::string& level, const std::string& lang);

    // ---- rolmesh: server list and roles ----
    void QueryServerMap(const std::string& packageId);
    void QueryRecoServerMap(const std::string& packageId);
    void QueryLastRole(const std::string& packageId);
    void QueryRoleMap(const std::string& packageId);
    void ROLMESHEnterGame();
    void ROLMESHCreateRole();
    void ROLMESHUpdateRole();
    void ROLMESHDeleteRole();
    void SetROLMESHUpdateInterval(int32_t interval);
    void OnROLMESHCallBack(const std::string& moduleName, const std::string& funcName, const Payload::Json& p);

private:
    void PhotoShareImp(SharePlatformType platform, const std::string& imagePath);
    bool OnChannel(const char* channel);

    ShareCompleteCallback m_ShareCompleteCallback;
};

}  // namespace Travok::Daxel::SDK
