#pragma once
// SDKManager: the one facade through which the game code and the launcher use the platform SDK. It forwards to
// SDKPlatform and SDKAgent, answers the SDK's cached values only once the SDK has initialised, starts the login
// the way a first and a later start need, keeps the client-IP and country-code listener maps, and resolves the
// game-server address. Main thread, except the action of ExecuteOnMainThread.
//
//   SDKManager           the facade (static operations; the instance receives the two responses)
//   InstallLauncherSdk   binds the launcher's SDK seam to this facade
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "launcher/support/Singleton.h"
#include "platform/sdk/bridge/VelkitTypes.h"

namespace Travok::Gameplay::Managers {

class SDKManager : public Framework::Core::Singleton<SDKManager> {
public:
    using ClientIpCallback = std::function<void(const std::string& ip, const std::string& country)>;
    using CountryCodeCallback = std::function<void(const std::string& countryCode)>;

    // Offered to the game code; nothing in the system reads them.
    static inline int32_t screenWidth = 0;
    static inline std::string zoneId = "0", serverId = "0";
    static inline std::optional<std::string> userId;
    static inline std::string chatMsg = "聊天消息";
    static inline bool protoTest = false;
    static inline int32_t checkLoginTime = 0;
    static std::string gameId();
    static std::string loginHost();

    // Binds LauncherSdk to this facade; call before the boot.
    static void InstallLauncherSdk();

    // ---- state ----
    static bool IsSDK();
    static bool VelkitInitSuccess();
    static bool VelkitIsRequestLogin();

    // ---- login ----
    static void VelkitOpenLoginPage();
    static void StartLoginVelkit();
    static void VelkitLogin();
    static void VelkitLogout();
    static void VelkitOpenlogoutAccountCenter();
    static void VelkitThirdLogin(VelkitV4::VelkitThirdPlatformType loginType);
    static void VelkitLoginSuccessCallback();
    static bool VelkitIsLogin();
    static std::string GetTallowUserId();

    // ---- values; the gated ones are empty until the SDK has initialised ----
    static std::string GetOpId();
    static std::string GetGameId();
    static std::string GetLanguage();
    static std::string GetCountry();
    static std::string GetQNDeviceID();
    static std::string GetDeviceInfo();
    static std::string GetDeviceIDGroup();
    static std::string GetClientIp();
    static std::string GetAppStoreCountryCode();
    static std::string GetSdkCampaign();
    static std::string GetOpGameId();
    static std::string GetDeviceID();
    static std::string GetDeviceModel();
    static std::string GetOS();
    // "OSX", "Windows", "iOS", "Android", "WebGL"; none for any other platform.
    static std::optional<std::string> GetPlatform();
    // Milliseconds since 1970 of the local clock reading (not UTC).
    static int64_t GetTimestamp();
    static std::string SDK_serverIP();

    // ---- payment and tracking ----
    static void VelkitPay(float price, int32_t productId, const std::string& productName,
                          const std::string& productDesc, int32_t pointRate, const std::string& pointName,
                          const std::string& orderTitle, const std::string& payExtraJson, bool isSubscription);
    static void VelkitGetProductsInfo(const std::string& productids, const std::string& productsSubs);
    static void VelkitAdLogin();
    static void VelkitRetentionTracking(int32_t loginDays);
    static void VelkitGAdSizePay(int32_t level);
    static void VelkitSetSdkOrientation(int32_t orientation);
    static void VelkitOpenCMPWindow();
    // Android: on the host activity's UI thread. Elsewhere: posted to the main thread.
    static void ExecuteOnMainThread(std::function<void()> action);

    // ---- forwards to SDKPlatform ----
    static void VelkitOpenHomePage();
    static void VelkitAccountInfo();
    static void VelkitVyrUserName();
    static void VelkitFacebookId();
    static void VelkitAccountLink(VelkitV4::VelkitThirdPlatformType loginType);
    static void VelkitQueryBindEmail();
    static void VelkitShowBindEmail();
    static void VelkitOpenCustomServer();
    static void VelkitLevelUp(const std::string& id, const std::string& name, const std::string& level,
                              const std::string& vip, const std::string& serverID, const std::string& serverName,
                              const std::string& opSid, const std::string& createTime);
    static void VelkitGAdFirstPay();
    static void VelkitGAdPay(const std::string& price);
    static void VelkitFirstOpenFirstPay();
    static void VelkitCastleLevel5();
    static void VelkitFirstOpenBusiness();
    static void VelkitOpenGDPRWindow();
    static void VelkitFirstOpenVip();
    static void VelkitTrackFirstCreateRole();
    static void VelkitTrackRegister();
    static void VelkitTrackLoadUI();
    static void VelkitTrackRetention24();
    static void VelkitTrackRetention48();
    static void VelkitTrackJoinAlliance();
    static void VelkitTrackLeaderLevel7();
    static void VelkitTrackMainBuildingLv(int32_t lv);
    static void VelkitOpenGameScore();
    static void VelkitPreLoadAbroadAd(const std::string& platformType, const std::string& adId,
                                      const std::string& sceneId, const std::string& clientIp);
    static void VelkitShowAbroadAd(const std::string& platformType, const std::string& adId, const std::string& sceneId,
                                   const std::string& clientIp);
    static void CheckZvkState(const std::string& userId, const std::string& gameId, const std::string& opId,
                              const std::string& extend);
    static void GetAgeSignals();
    static void VelkitReportNetworkInterval(const std::string& interval);
    static void VelkitReportNetworkError(const std::string& url, const std::string& errorJson);
    static void VelkitOpenUserNotification();
    static bool VelkitIsOpenUserNotification();
    static void VelkitAddLocalNotification(const std::string& json);
    static void VelkitDeleteLocalNotification(const std::string& json);
    static void VelkitDeleteAllLocalNotifications();
    static void VelkitFetchLocalNotification(const std::string& json);
    static void SetSdkLanguage(const std::string& code);

    // ---- forwards to SDKAgent: server list and role service ----
    static void VelkitQueryServerMap(const std::string& packageId);
    static void VelkitQueryRecoServerMap(const std::string& packageId);
    static void VelkitQueryLastRole(const std::string& packageId);
    static void VelkitQueryRoleMap(const std::string& packageId);
    static void VelkitRolmeshReportEnterGame();
    static void VelkitRolmeshReportCreateRole();
    static void VelkitRolmeshReportUpdateRole();
    static void VelkitRolmeshReportDeleteRole();
    static void VelkitRolmeshSetUpdateInterval(int32_t interval);
    // A new role is created first, then the role enters the game; both go to the SDK and the role service.
    static void VelkitLoginTracking(bool isNewRole, const std::string& id, const std::string& name,
                                    const std::string& level, const std::string& vip, const std::string& serverID,
                                    const std::string& serverName, const std::string& opSid,
                                    const std::string& createTime);

    // ---- listeners; delivery walks a snapshot of the keys and calls each listener still present ----
    static void AddClientIpResponseCallback(const std::string& key, ClientIpCallback callback);
    static void RemoveClientIpResponseCallback(const std::string& key);
    void OnClientIpResponse(const std::string& ip, const std::string& country);
    static void AddCountryCodeResponseCallback(const std::string& key, CountryCodeCallback callback);
    static void RemoveCountryCodeResponseCallback(const std::string& key);
    void OnCountryCodeResponse(const std::string& countryCode);

    void Init() {}
    void CallQNPDInit() {}
    static void VelkitCheckLoginAgain() {}
    void Dispose() override;

    // Empties the listeners and the caches (a new process).
    static void Reset();

private:
    static inline std::map<std::string, ClientIpCallback> clientIpCallbacks;
    static inline std::map<std::string, CountryCodeCallback> countryCodeCallbacks;
    static inline std::string deviceModel;
};

}  // namespace Travok::Gameplay::Managers
