#pragma once
// SDKPlatform: the player's login state with the platform SDK, the SDK's cached values, and the SDK's own
// requests (starting the bridge, login, logout, the ticket). One lazily made instance; main thread, except the
// InitSuccessCallBack list, whose add and remove are safe from any thread.
//
//   state        VelkitInitSuccess, VelkitIsRequestLogin, isSubscription, ticket, tallow_ticket_json, campaign...
//   init         VelkitOnInit, OnVelkitInitSuccess / Error, InitUnavailable off the Java bridge
//   login        VelkitLogin, VelkitThirdLogin, the result handlers, VelkitLoginSuccessCallback, logout
//   device       cached SDK values, client address, native tools, push, local notifications, network reports
//   services     the handlers of payments, accounts and adverts the router reaches
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/support/Singleton.h"
#include "platform/sdk/bridge/SdkParams.h"
#include "platform/sdk/bridge/SdkPayload.h"
#include "platform/sdk/bridge/VelkitTypes.h"

namespace Travok::Daxel::SDK {

class SDKPlatform : public Framework::Core::Singleton<SDKPlatform> {
public:
    using InitSuccessCallBackDelegate = std::function<void()>;
    using HandlerId = uint64_t;

    // Product settings; nothing in the system reads them.
    static std::string AppID();
    static std::string AppKey();
    static inline std::string Version;

    bool VelkitInitSuccess = false;
    bool VelkitIsRequestLogin = false;
    bool isSubscription = false;
    std::optional<std::string> ticket;
    std::optional<Payload::Json> tallow_ticket_json;
    std::string campaign;
    int32_t campaignRetryTime = 0;
    std::string campaignTag = "_";
    std::string SdkInfo_GameId, SdkInfo_OpGameId, SdkInfo_OpId, SdkInfo_Country, SdkInfo_Language, SdkInfo_QNDeviceId,
        SdkInfo_DeviceIdGroup, SdkInfo_DeviceInfo, SdkInfo_DeviceId, SdkInfo_CollectionData, SdkInfo_ExtendKey,
        SdkInfo_IsJailbreak, SdkInfo_PackageName, SdkInfo_AppName, SdkInfo_Ip, SdkInfo_IpCountry,
        SdkInfo_AppStoreCountryCode;
    int64_t lastRequestTime = 0;

    // ---- initialisation ----
    // Whether a Java side can ever answer: only on Android.
    static bool IsBridgeAvailable();
    void VelkitOnInit(const std::string& callbackSceneObjectName);
    bool IsCallInit() const;
    void OnVelkitInitSuccess(const std::optional<std::string>& msg);
    void OnVelkitInitError(const std::string& args);
    void ShowVelkitInitFailedTips();
    // Safe from any thread; the handlers run outside the lock on the thread that raises.
    HandlerId AddInitSuccessCallBack(InitSuccessCallBackDelegate handler);
    void RemoveInitSuccessCallBack(HandlerId id);
    void RaiseInitSuccessCallBack();

    // ---- login ----
    void VelkitOpenLoginPage();
    void VelkitLogin();
    void VelkitThirdLogin(VelkitV4::VelkitThirdPlatformType type);
    bool VelkitIsLogin() const { return tallow_ticket_json.has_value(); }
    void VelkitLogout();
    void VelkitOpenLogoutAccountCenter();
    void OnVelkitLoginSuccess(const std::string& args);
    void OnVelkitLoginCancel(int32_t code, const std::string& msg);
    void OnVelkitLoginError(int32_t code, const std::string& msg);
    void OnVelkitLogoutSuccess(const std::string& args);
    void OnVelkitLogoutError(const std::string&) {}
    void VelkitLoginSuccessCallback();
    std::string GetTallowUserId() const;
    static std::string DecodeBase64(const std::string& code_type, const std::string& code);
    void OnVelkitException(int32_t code, const std::string& msg);

    // ---- device values: each getter answers its cache, asking the SDK first while it is empty ----
    std::string GetopId();
    std::string GetOpGameId();
    std::string GetGameId();
    std::string GetExtendKey();
    // Without the SDK: the engine's device identifier.
    std::string GetDeviceID();
    std::string GetDeviceIDGroup();
    std::string GetCollectionData();
    std::string GetDeviceInfo();
    std::string GetLanguage();
    std::string GetQNDeviceID();
    // "True" or "False".
    std::string GetIsJailbreak();
    std::string GetPackageName();
    std::string GetAppName();
    // The address and its country arrive later through OnUtilCallBack.
    std::string GetClientIp();
    std::string GetCountry();
    // iOS only; the answer arrives later through OnUtilCallBack.
    std::string GetAppStoreCountryCode();
    static std::string GetOAID();
    void SetSdkInfo(const std::string& opGameId, const std::string& opId);
    // On logout: every cache but the address country and the store country code.
    void ClearSdkInfos();
    // "OSX", "Windows", "iOS", "Android", "WebGL"; none for any other platform.
    static std::optional<std::string> GetPlatformName();
    // At most one request a second; a clock that went back counts as elapsed.
    void TryRequestClientIp();
    // Every "tools" result. A result that does not read is one warning; the caches stay.
    void OnUtilCallBack(const std::string& module, const std::string& method, const std::string& result);

    // ---- native tools, push, local notifications, network reports ----
    void ShowToast(const std::string& content);
    void ShowDialog(const std::string& title, const std::string& content);
    void CopyToClipboard(const std::string& content);
    void VelkitOpenGameScore();
    void ForbidMoudle();
    void RegisterPush();
    void SetPushIcon();
    void BindUser(const std::string& tallowUserId);
    void IsPushStopped();
    void RestartPush();
    void StopPush();
    void DeleteUser();
    void OpenUserNotification();
    bool IsOpenUserNotification();
    // json: an object of texts; identifier, alertTitle, alertBody and fireDate required. Raises before sending.
    void AddLocalNotification(const std::string& json);
    void DeleteLocalNotification(const std::string& json);
    void FetchLocalNotification(const std::string& json);
    void DeleteAllLocalNotifications();
    void VelkitStartReportNetInfoData();
    void ReportNetworkInterval(const std::string& interval);
    void VelkitReportNetworkError(const std::string& host, const std::string& desc, const std::string& errScoket);
    void ReportNetworkError(const std::string& url, const std::string& errorJson);
    // By encoding name ("utf-8", "ascii", "unicode"); an unknown name or any error returns code unchanged.
    static std::string EncodeBase64(const std::string& code_type, const std::string& code);
    static std::string EncodeURLString(const std::string& code_type, const std::string& code);

    // ---- script paths of the SDK layer ----
    static constexpr const char* LUAFunctionName_LoginSuccess = "L_LoginManager.VelkitLoginSuccessCallback";
    static constexpr const char* LUAFunctionName_LoginOutSuccess = "L_LoginManager.VelkitLoginOutSuccessCallback";
    static constexpr const char* LUAFunctionName_LoginFailed = "L_LoginManager.VelkitLoginFailedCallback";
    static constexpr const char* LUAFunctionName_LoginCancelled = "L_LoginManager.VelkitLoginCancelledCallback";
    static constexpr const char* LUAFunctionName_InitFailed = "L_LoginManager.VelktInitFailedCallback";
    static constexpr const char* LUAFunctionName_CallbackException = "L_LoginManager.VelkitCallbackException";
    static constexpr const char* LUAFunctionName_AccountInfo = "L_LoginManager.VelkitAccountInfoCallback";
    static constexpr const char* LUAFunctionName_AccountLink = "L_LoginManager.VelkitAccountLinkCallback";
    static constexpr const char* LUAFunctionName_QueryVyrUserName = "L_LoginManager.VelkitQueryVyrUserNameCallback";
    static constexpr const char* LUAFunctionName_QueryFacebookId = "L_LoginManager.VelkitQueryFacebookIdCallback";
    static constexpr const char* LUAFunctionName_QueryBindEmail = "L_LoginManager.VelkitQueryBindEmailCallback";
    static constexpr const char* LUAFunctionName_ShowBindEmail = "L_LoginManager.VelkitShowBindEmailCallback";
    static constexpr const char* LUAFunctionName_QueryServerMapSuccess =
        "L_LoginManager.VelkitQueryServerMapSuccessCallback";
    static constexpr const char* LUAFunctionName_QueryServerMapFailed =
        "L_LoginManager.VelkitQueryServerMapFailedCallback";
    static constexpr const char* LUAFunctionName_OnVelkitSubscriptError = "L_Api.payApi.onVelkitSubscriptError";
    static constexpr const char* LUAFunctionName_OnVelkitPayError = "L_Api.payApi.onVelkitPayError";
    static constexpr const char* LUAFunctionName_OnVelkitPaySuccess = "L_Api.payApi.onVelkitPaySuccess";
    static constexpr const char* LUAFunctionName_OnVelkitGetProductsInfoSuccess =
        "L_Api.payApi.onVelkitGetProductsInfoSuccess";
    static constexpr const char* LUAFunctionName_OnVelkitPreLoadAbroadAdCallBack =
        "G_SDKHelper.PreLoadAbroadAdCallBack";
    static constexpr const char* LUAFunctionName_OnVelkitShowAbroadAdCallBack = "G_SDKHelper.ShowAbroadAdCallBack";
    static constexpr const char* LUAFunctionName_OnVelkitCheckZvkStateCallBack =
        "G_SDKHelper.ShowCheckZvkStateCallBack";
    static constexpr const char* LUAFunctionName_OnVelkitAgeSignalCallBack = "G_SDKHelper.AgeSignalCallback";

    // ---- payment, account, roles, pages, adverts abroad, zvksdk ----
    // payData: "price", "productId", "productName", "productDesc", "pointRate", "pointName", "orderTitle",
    // "payExtraJson", none missing or null; raises before anything is sent.
    void VelkitPay(const Payload::Json& payData);
    // The request parameters of a payment; raises for a missing or null member.
    static VelkitV4::SdkParams PayParams(const Payload::Json& payData);
    void getProductsInfo(const std::string& productids, const std::string& productsSubs);
    void VelkitAccountInfo();
    void VelkitFacebookId();
    void VelkitVyrUserName();
    void VelkitAccountLink(VelkitV4::VelkitThirdPlatformType type);
    void VelkitQueryBindEmail();
    void VelkitShowBindEmail();
    void autheInfo();
    void showAuthennticationView(const std::string& type);
    void GetAgeSignals();
    void VelkitEnterGame(const std::string& id, const std::string& name, const std::string& level,
                         const std::string& vip, const std::string& serverID, const std::string& serverName,
                         const std::string& opSid, const std::string& createTime);
    void VelkitCreateRole(const std::string& id, const std::string& name, const std::string& level,
                          const std::string& vip, const std::string& serverID, const std::string& serverName,
                          const std::string& opSid, const std::string& createTime);
    void VelkitLevelUp(const std::string& id, const std::string& name, const std::string& level, const std::string& vip,
                       const std::string& serverID, const std::string& serverName, const std::string& opSid,
                       const std::string& createTime);
    void VelkitOpenHomePage();
    void VelkitOpenForum();
    void VelkitOpenUserCenter();
    void VelkitOpenCustomServer();
    void VelkitExit();
    void VelkitSetSdkOrientation(int32_t orientation);
    void setLanguagePath(const std::string& language);
    void EReport(const std::string& event_id, const std::string& event_desc);
    void VelkitPreLoadAbroadAd(const std::string& platformType, const std::string& adId, const std::string& sceneId,
                               const std::string& clientIp);
    void VelkitShowAbroadAd(const std::string& platformType, const std::string& adId, const std::string& sceneId,
                            const std::string& clientIp);
    void VelkitOpenGDPRWindow();
    void CheckZvkState(const std::string& userId, const std::string& gameId, const std::string& opId,
                       const std::string& extend);
    // A share the game code describes as JSON; members copied with their JSON values.
    void VelkitShare(const std::string& param);

    // ---- advert tracking and the campaign ----
    void VelkitTrackKInit();
    void VelkitGAdOpenGame();
    void VelkitGAdLogin(const std::string& uid);
    void VelkitGAdCreateRole(const std::string& uid);
    void VelkitGAdLevenUp(const std::string& lv);
    void VelkitGAdEffectiveLevel(const std::string& lv);
    void VelkitGAdFB();
    void VelkitGAd2Day();
    void VelkitGAd3Day();
    void VelkitGAd7Day();
    void VelkitGAdFirstPay();
    void VelkitGAdPay(const std::string& price);
    void VelkitGAdSmallPay();
    void VelkitGAdMiddlePay();
    void VelkitGAdHighPay();
    void VelkitGAdCustom(const std::string& customId);
    void VelkitAdCustom(const std::string& customId);
    void VelkitAdRegistered();
    void VelkitAdPay();
    void VelkitAdLevelUp();
    void VelkitAdExitGame();
    void VelkitFirstOpenFirstPay();
    void VelkitFirstOpenBusiness();
    void VelkitCastleLevel5();
    void VelkitFirstOpenVip();
    void VelkitTrackFirstCreateRole();
    void VelkitTrackRegister();
    void VelkitTrackLoadLanguage();
    void VelkitTrackLoadUI();
    void VelkitTrackRetention24();
    void VelkitTrackRetention48();
    void VelkitTrackJoinAlliance();
    void VelkitTrackLeaderLevel7();
    void VelkitTrackMainBuildingLv(int32_t lv);
    // event_param: key|value|key|value...; an odd count adds nothing; a repeated key raises and sends nothing.
    void VelkitAdTrigger(const std::string& event_id, const std::string& event_param);
    void VelkitOpenCMPWindow();
    void VelkitGetCampaign();
    std::string GetVelkitCampaign() const { return campaign; }

    // ---- results the router reaches ----
    void OnVelkitGetCampaignSuccess(const std::string& data);
    void OnVelkitGetCampaignError();
    void OnVelkitPaySuccess();
    void OnVelkitSubscriptError(int32_t code);
    void OnVelkitPayError(int32_t code);
    void OnVelkitAccountInfoSuccess(const std::string& data);
    void OnVelkitQueryVyrUserNameSuccess(const std::string& data);
    void OnVelkitQueryVyrUserNameError(const std::string& msg);
    void OnVelkitFacebookIdSuccess(const std::string& data);
    void OnVelkitFacebookIdError(const std::string& msg);
    void OnVelkitAccountLinkSuccess(const std::string& data);
    void OnVelkitAccountLinkError();
    void OnVelkitQueryBindEmail(int32_t code);
    void OnVelkitShowBindEmail(int32_t code);
    void OnVelkitOrderIdSuccess(const std::string&) {}
    void OnVelkitOrderIdError(const std::string&) {}
    void VelkitAgeSignalCallBack(int32_t code, const std::string& msg, int32_t state);
    void VelkitPreLoadAbroadAdCallBack(bool loaded);
    void VelkitShowAbroadAdCallBack(int32_t code);
    void VelkitCheckZvkStateCallBack(int32_t zvkCode);
    void OnVelkitQueryServerMapSuccess(const std::string& page);
    void OnVelkitQueryServerMapFailed();

private:
    void InitFailedScript();
    void LoginRetryDialog(int32_t code, bool traceOk);

    using HandlerList = std::vector<std::pair<HandlerId, InitSuccessCallBackDelegate>>;
    std::mutex m_HandlersLock;
    std::shared_ptr<const HandlerList> m_Handlers = std::make_shared<HandlerList>();
    HandlerId m_NextHandler = 1;
};

}  // namespace Travok::Daxel::SDK
