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
#include "platform/sdk/VelkitTypes.h"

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
