#pragma once
// SDKPlatform: the player's login state with the platform SDK, the SDK's cached values, and the SDK's own
// requests (starting the bridge, login, logout, the ticket). One lazily made instance; main thread, except the
// InitSuccessCallBack list, whose add and remove are safe from any thread.
//
//   state        VelkitInitSuccess, VelkitIsRequestLogin, isSubscription, ticket, tallow_ticket_json, campaign...
//   init         VelkitOnInit, OnVelkitInitSuccess / Error, InitUnavailable off the Java bridge
//   login        VelkitLogin, VelkitThirdLogin, the result handlers, VelkitLoginSuccessCallback, logout
//   services     the handlers of payments, accounts and device values the router reaches
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/support/Singleton.h"
#include "platform/sdk/SdkPayload.h"
#include "platform/sdk/VelkitTypes.h"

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
    std::string SdkInfo_GameId, SdkInfo_OpGameId, SdkInfo_OpId, SdkInfo_Country, SdkInfo_Language,
        SdkInfo_QNDeviceId, SdkInfo_DeviceIdGroup, SdkInfo_DeviceInfo, SdkInfo_DeviceId, SdkInfo_CollectionData,
        SdkInfo_ExtendKey, SdkInfo_IsJailbreak, SdkInfo_PackageName, SdkInfo_AppName, SdkInfo_Ip, SdkInfo_IpCountry,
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

    // ---- services the router reaches; the login flow needs only their cache-field forms ----
    std::string GetopId() const;
    std::string GetOpGameId() const;
    void GetClientIp();
    void ClearSdkInfos();
    void OnUtilCallBack(const std::string& module, const std::string& method, const std::string& result);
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
    void VelkitSetSdkOrientation(int32_t orientation);
    void VelkitOpenCMPWindow();
    void VelkitGAdLogin(const std::string& uid);
    void VelkitGAd2Day();
    void VelkitGAd3Day();
    void VelkitGAd7Day();
    void VelkitGAdSmallPay();
    void VelkitGAdMiddlePay();
    void VelkitGAdHighPay();
    // Cached SDK values (empty until the SDK has answered them).
    std::string GetGameId() const { return SdkInfo_GameId; }
    std::string GetLanguage() const { return SdkInfo_Language; }
    std::string GetCountry() const { return SdkInfo_Country; }
    std::string GetQNDeviceID() const { return SdkInfo_QNDeviceId; }
    std::string GetDeviceInfo() const { return SdkInfo_DeviceInfo; }
    std::string GetDeviceIDGroup() const { return SdkInfo_DeviceIdGroup; }
    std::string GetDeviceID() const { return SdkInfo_DeviceId; }
    std::string GetClientIpText() const { return SdkInfo_Ip; }
    std::string GetAppStoreCountryCode() const { return SdkInfo_AppStoreCountryCode; }

private:
    void InitFailedScript();
    void LoginRetryDialog(int32_t code, bool traceOk);

    using HandlerList = std::vector<std::pair<HandlerId, InitSuccessCallBackDelegate>>;
    std::mutex m_HandlersLock;
    std::shared_ptr<const HandlerList> m_Handlers = std::make_shared<HandlerList>();
    HandlerId m_NextHandler = 1;
};

}  // namespace Travok::Daxel::SDK
