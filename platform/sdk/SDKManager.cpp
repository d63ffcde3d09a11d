#include "platform/sdk/SDKManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaObject.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "engine/player/WallClock.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DebugAgent.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"
#include "platform/sdk/SDKAgent.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/bridge/SdkPayload.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/Velkit.h"
#include "prefs/LocalPrefs.h"

namespace Travok::Gameplay::Managers {

using Daxel::SDK::SDKAgent;
using Daxel::SDK::SDKPlatform;
using Manager::E_TRACING_ID;
using Manager::LauncherTracing;
using ResourceAppConfig = Travok::Managers::ResourceManagement::AppConfig;

namespace {

std::shared_ptr<SDKPlatform> Platform() { return SDKPlatform::GetInstance(); }
bool Ready() { return Platform()->VelkitInitSuccess; }
std::string Gated(std::string (SDKPlatform::*get)()) { return Ready() ? ((*Platform()).*get)() : std::string(); }

// The launcher's view of the SDK.
class LauncherSdkBinding final : public ILauncherSdk {
public:
    std::string GetOpId() override { return SDKManager::GetOpId(); }
    std::string GetOpGameId() override { return SDKManager::GetOpGameId(); }
    std::string GetLanguage() override { return SDKManager::GetLanguage(); }
    std::string GetPlatform() override { return SDKManager::GetPlatform().value_or(std::string()); }
    void Invoke(const std::string& module, const std::string& method, const std::string& json) override {
        if (json.empty()) {
            VelkitV4::Velkit::getInstance().Invoke(module, method);
            return;
        }
        // The launcher's requests are flat objects of texts, numbers and flags.
        const auto parsed = Daxel::SDK::Payload::Parse(json);
        VelkitV4::SdkParams params;
        for (const auto& [key, value] : parsed.items()) {
            if (value.is_boolean())
                params.Add(key, value.get<bool>());
            else if (value.is_number_integer())
                params.Add(key, value.get<int64_t>());
            else
                params.Add(key, Daxel::SDK::Payload::Text(value));
        }
        VelkitV4::Velkit::getInstance().Invoke(module, method, params);
    }
    void OnVelkitInit(const std::string& name) override { SDKAgent::GetInstance()->OnVelkitInit(name); }
    void SetSdkOrientation(int32_t orientation) override { SDKManager::VelkitSetSdkOrientation(orientation); }
    void StartLogin() override { SDKManager::StartLoginVelkit(); }
    bool IsRequestLogin() override { return SDKManager::VelkitIsRequestLogin(); }
};

const bool kResetRegistered = Engine::ProcessResetHooks::Register(&SDKManager::Reset);

}  // namespace

std::string SDKManager::gameId() { return VelkitV4::SdkSettings::Current()->gameId; }
std::string SDKManager::loginHost() { return VelkitV4::SdkSettings::Current()->loginHost; }

void SDKManager::InstallLauncherSdk() {
    (void)kResetRegistered;
    screenWidth = std::max(Engine::Screen::Width(), Engine::Screen::Height());
    LauncherSdk::Set(std::make_shared<LauncherSdkBinding>());
}

bool SDKManager::IsSDK() { return ResourceAppConfig::IsSDK(); }
bool SDKManager::VelkitInitSuccess() { return Platform()->VelkitInitSuccess; }
bool SDKManager::VelkitIsRequestLogin() { return Platform()->VelkitIsRequestLogin; }

void SDKManager::VelkitOpenLoginPage() {
    Platform()->VelkitOpenLoginPage();
    LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN_PAGE_OPEN);
}

void SDKManager::StartLoginVelkit() {
    if (!IsSDK()) return;
    VelkitOpenLoginPage();
    if (Halvorn::LocalPreferences::LocalPrefs::GetInt("FirstEnterGame", 0) == 1)
        VelkitLogin();
    else
        VelkitThirdLogin(VelkitV4::VelkitThirdPlatformType::Guest);
}

void SDKManager::VelkitLogin() { SDKAgent::GetInstance()->VelkitLogin(); }
void SDKManager::VelkitLogout() { SDKAgent::GetInstance()->VelkitLogout(); }
void SDKManager::VelkitOpenlogoutAccountCenter() { SDKAgent::GetInstance()->VelkitOpenlogoutAccountCenter(); }
void SDKManager::VelkitThirdLogin(VelkitV4::VelkitThirdPlatformType loginType) {
    Platform()->VelkitThirdLogin(loginType);
}
void SDKManager::VelkitLoginSuccessCallback() { Platform()->VelkitLoginSuccessCallback(); }
bool SDKManager::VelkitIsLogin() { return Ready() && Platform()->VelkitIsLogin(); }
std::string SDKManager::GetTallowUserId() { return Platform()->GetTallowUserId(); }

std::string SDKManager::GetOpId() { return Gated(&SDKPlatform::GetopId); }
std::string SDKManager::GetGameId() { return Gated(&SDKPlatform::GetGameId); }
std::string SDKManager::GetLanguage() { return Gated(&SDKPlatform::GetLanguage); }
std::string SDKManager::GetCountry() { return Gated(&SDKPlatform::GetCountry); }
std::string SDKManager::GetQNDeviceID() { return Gated(&SDKPlatform::GetQNDeviceID); }
std::string SDKManager::GetDeviceInfo() { return Gated(&SDKPlatform::GetDeviceInfo); }
std::string SDKManager::GetDeviceIDGroup() { return Gated(&SDKPlatform::GetDeviceIDGroup); }
std::string SDKManager::GetClientIp() { return Gated(&SDKPlatform::GetClientIp); }
std::string SDKManager::GetAppStoreCountryCode() { return Gated(&SDKPlatform::GetAppStoreCountryCode); }
std::string SDKManager::GetSdkCampaign() { return Ready() ? Platform()->campaign : std::string(); }
std::string SDKManager::GetOpGameId() { return Platform()->GetOpGameId(); }
std::string SDKManager::GetDeviceID() { return Platform()->GetDeviceID(); }

// ---- forwards ----

void SDKManager::VelkitOpenHomePage() { Platform()->VelkitOpenHomePage(); }
void SDKManager::VelkitAccountInfo() { Platform()->VelkitAccountInfo(); }
void SDKManager::VelkitVyrUserName() { Platform()->VelkitVyrUserName(); }
void SDKManager::VelkitFacebookId() { Platform()->VelkitFacebookId(); }
void SDKManager::VelkitAccountLink(VelkitV4::VelkitThirdPlatformType loginType) {
    Platform()->VelkitAccountLink(loginType);
}
void SDKManager::VelkitQueryBindEmail() { Platform()->VelkitQueryBindEmail(); }
void SDKManager::VelkitShowBindEmail() { Platform()->VelkitShowBindEmail(); }
void SDKManager::VelkitOpenCustomServer() { Platform()->VelkitOpenCustomServer(); }
void SDKManager::VelkitLevelUp(const std::string& id, const std::string& name, const std::string& level,
                               const std::string& vip, const std::string& serverID, const std::string& serverName,
                               const std::string& opSid, const std::string& createTime) {
    Platform()->VelkitLevelUp(id, name, level, vip, serverID, serverName, opSid, createTime);
}
void SDKManager::VelkitGAdFirstPay() { Platform()->VelkitGAdFirstPay(); }
void SDKManager::VelkitGAdPay(const std::string& price) { Platform()->VelkitGAdPay(price); }
void SDKManager::VelkitFirstOpenFirstPay() { Platform()->VelkitFirstOpenFirstPay(); }
void SDKManager::VelkitCastleLevel5() { Platform()->VelkitCastleLevel5(); }
void SDKManager::VelkitFirstOpenBusiness() { Platform()->VelkitFirstOpenBusiness(); }
void SDKManager::VelkitOpenGDPRWindow() { Platform()->VelkitOpenGDPRWindow(); }
void SDKManager::VelkitFirstOpenVip() { Platform()->VelkitFirstOpenVip(); }
void SDKManager::VelkitTrackFirstCreateRole() { Platform()->VelkitTrackFirstCreateRole(); }
void SDKManager::VelkitTrackRegister() { Platform()->VelkitTrackRegister(); }
void SDKManager::VelkitTrackLoadUI() { Platform()->VelkitTrackLoadUI(); }
void SDKManager::VelkitTrackRetention24() { Platform()->VelkitTrackRetention24(); }
void SDKManager::VelkitTrackRetention48() { Platform()->VelkitTrackRetention48(); }
void SDKManager::VelkitTrackJoinAlliance() { Platform()->VelkitTrackJoinAlliance(); }
void SDKManager::VelkitTrackLeaderLevel7() { Platform()->VelkitTrackLeaderLevel7(); }
void SDKManager::VelkitTrackMainBuildingLv(int32_t lv) { Platform()->VelkitTrackMainBuildingLv(lv); }
void SDKManager::VelkitOpenGameScore() { Platform()->VelkitOpenGameScore(); }
void SDKManager::VelkitPreLoadAbroadAd(const std::string& platformType, const std::string& adId,
                                       const std::string& sceneId, const std::string& clientIp) {
    Platform()->VelkitPreLoadAbroadAd(platformType, adId, sceneId, clientIp);
}
void SDKManager::VelkitShowAbroadAd(const std::string& platformType, const std::string& adId,
                                    const std::string& sceneId, const std::string& clientIp) {
    Platform()->VelkitShowAbroadAd(platformType, adId, sceneId, clientIp);
}
void SDKManager::CheckZvkState(const std::string& userId, const std::string& gameId, const std::string& opId,
                               const std::string& extend) {
    Platform()->CheckZvkState(userId, gameId, opId, extend);
}
void SDKManager::GetAgeSignals() { Platform()->GetAgeSignals(); }
void SDKManager::VelkitReportNetworkInterval(const std::string& interval) {
    Platform()->ReportNetworkInterval(interval);
}
void SDKManager::VelkitReportNetworkError(const std::string& url, const std::string& errorJson) {
    Platform()->ReportNetworkError(url, errorJson);
}
void SDKManager::VelkitOpenUserNotification() { Platform()->OpenUserNotification(); }
bool SDKManager::VelkitIsOpenUserNotification() { return Platform()->IsOpenUserNotification(); }
void SDKManager::VelkitAddLocalNotification(const std::string& json) { Platform()->AddLocalNotification(json); }
void SDKManager::VelkitDeleteLocalNotification(const std::string& json) { Platform()->DeleteLocalNotification(json); }
void SDKManager::VelkitDeleteAllLocalNotifications() { Platform()->DeleteAllLocalNotifications(); }
void SDKManager::VelkitFetchLocalNotification(const std::string& json) { Platform()->FetchLocalNotification(json); }
void SDKManager::SetSdkLanguage(const std::string& code) { Platform()->setLanguagePath(code); }

void SDKManager::VelkitQueryServerMap(const std::string& packageId) {
    SDKAgent::GetInstance()->QueryServerMap(packageId);
}
void SDKManager::VelkitQueryRecoServerMap(const std::string& packageId) {
    SDKAgent::GetInstance()->QueryRecoServerMap(packageId);
}
void SDKManager::VelkitQueryLastRole(const std::string& packageId) {
    SDKAgent::GetInstance()->QueryLastRole(packageId);
}
void SDKManager::VelkitQueryRoleMap(const std::string& packageId) { SDKAgent::GetInstance()->QueryRoleMap(packageId); }
void SDKManager::VelkitRolmeshReportEnterGame() { SDKAgent::GetInstance()->ROLMESHEnterGame(); }
void SDKManager::VelkitRolmeshReportCreateRole() { SDKAgent::GetInstance()->ROLMESHCreateRole(); }
void SDKManager::VelkitRolmeshReportUpdateRole() { SDKAgent::GetInstance()->ROLMESHUpdateRole(); }
void SDKManager::VelkitRolmeshReportDeleteRole() { SDKAgent::GetInstance()->ROLMESHDeleteRole(); }
void SDKManager::VelkitRolmeshSetUpdateInterval(int32_t interval) {
    SDKAgent::GetInstance()->SetROLMESHUpdateInterval(interval);
}

void SDKManager::VelkitLoginTracking(bool isNewRole, const std::string& id, const std::string& name,
                                     const std::string& level, const std::string& vip, const std::string& serverID,
                                     const std::string& serverName, const std::string& opSid,
                                     const std::string& createTime) {
    if (isNewRole) {
        Platform()->VelkitCreateRole(id, name, level, vip, serverID, serverName, opSid, createTime);
        SDKAgent::GetInstance()->ROLMESHCreateRole();
    }
    Platform()->VelkitEnterGame(id, name, level, vip, serverID, serverName, opSid, createTime);
    SDKAgent::GetInstance()->ROLMESHEnterGame();
}

std::string SDKManager::GetDeviceModel() {
    if (deviceModel.empty()) {
        const std::string info = Platform()->GetDeviceInfo();
        const auto json = Daxel::SDK::Payload::Json::parse(info, nullptr, false);
        if (json.is_object() && json.contains("model")) deviceModel = Daxel::SDK::Payload::Text(json["model"]);
    }
    return deviceModel;
}

std::string SDKManager::GetOS() { return Engine::SystemInfo::OperatingSystem(); }

std::optional<std::string> SDKManager::GetPlatform() { return SDKPlatform::GetPlatformName(); }

int64_t SDKManager::GetTimestamp() {
    // The engine's clock in the process's own time zone: receivers expect the local reading, not UTC.
    const auto now = Engine::WallClock::UtcNow();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    const int64_t offsetSeconds = ::localtime_r(&t, &local) != nullptr ? static_cast<int64_t>(local.tm_gmtoff) : 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() + offsetSeconds * 1000;
}

std::string SDKManager::SDK_serverIP() {
    std::string ip = DebugAgent::GetInstance()->GetServerIp();
    if (!ip.empty()) return ip;
    if (!ResourceAppConfig::ReviewServerPath().empty()) return ResourceAppConfig::ReviewServerPath();
    return ResourceAppConfig::ServerPath();
}

void SDKManager::VelkitPay(float price, int32_t productId, const std::string& productName,
                           const std::string& productDesc, int32_t pointRate, const std::string& pointName,
                           const std::string& orderTitle, const std::string& payExtraJson, bool isSubscription) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, price);
    Daxel::SDK::Payload::Json map = Daxel::SDK::Payload::Json::object();
    map["price"] = std::string(buffer, written.ptr);
    map["productId"] = std::to_string(productId);
    map["productName"] = productName;
    map["productDesc"] = productDesc;
    map["pointRate"] = std::to_string(pointRate);
    map["pointName"] = pointName;
    map["orderTitle"] = orderTitle;
    map["payExtraJson"] = payExtraJson;
    SDKAgent::GetInstance()->Pay(Daxel::SDK::Payload::JsonOf(map), isSubscription);
    LauncherTracing::Trace(E_TRACING_ID::ON_SDK_PAY);
}

void SDKManager::VelkitGetProductsInfo(const std::string& productids, const std::string& productsSubs) {
    SDKAgent::GetInstance()->getProductsInfo(productids, productsSubs);
    LauncherTracing::Trace(E_TRACING_ID::ON_SDK_GET_PRODUCTS_INFO);
}

void SDKManager::VelkitAdLogin() {
    const std::string uid = Platform()->GetTallowUserId();
    if (!uid.empty()) Platform()->VelkitGAdLogin(uid);
}

void SDKManager::VelkitRetentionTracking(int32_t loginDays) {
    if (loginDays == 2)
        Platform()->VelkitGAd2Day();
    else if (loginDays == 3)
        Platform()->VelkitGAd3Day();
    else if (loginDays == 7)
        Platform()->VelkitGAd7Day();
}

void SDKManager::VelkitGAdSizePay(int32_t level) {
    if (level == 1)
        Platform()->VelkitGAdSmallPay();
    else if (level == 2)
        Platform()->VelkitGAdMiddlePay();
    else if (level == 3)
        Platform()->VelkitGAdHighPay();
}

void SDKManager::VelkitSetSdkOrientation(int32_t orientation) {
    if (Ready()) Platform()->VelkitSetSdkOrientation(orientation);
}

void SDKManager::VelkitOpenCMPWindow() {
    // Runs on the Java UI thread: it only reaches the facade's request path, which holds no mutable state.
    static std::once_flag once;
    static std::function<void()> action;
    std::call_once(once, [] { action = [] { VelkitV4::Velkit::getInstance().Invoke("advert", "startCmp"); }; });
    ExecuteOnMainThread(action);
}

void SDKManager::ExecuteOnMainThread(std::function<void()> action) {
    if (Engine::Application::Platform() != Engine::RuntimePlatform::Android) {
        Engine::MainThread::Post([action = std::move(action)] {
            if (action) action();
        });
        return;
    }
    Engine::JavaObject activity =
        Engine::JavaClass(Engine::JavaBridge::kPlayerClass).GetStatic<Engine::JavaObject>("currentActivity");
    activity.Call("runOnUiThread", Engine::JavaRunnable([action = std::move(action)] {
                      if (action) action();
                  }));
}

void SDKManager::AddClientIpResponseCallback(const std::string& key, ClientIpCallback callback) {
    clientIpCallbacks[key] = std::move(callback);
}
void SDKManager::RemoveClientIpResponseCallback(const std::string& key) { clientIpCallbacks.erase(key); }
void SDKManager::AddCountryCodeResponseCallback(const std::string& key, CountryCodeCallback callback) {
    countryCodeCallbacks[key] = std::move(callback);
}
void SDKManager::RemoveCountryCodeResponseCallback(const std::string& key) { countryCodeCallbacks.erase(key); }

namespace {
// A listener may add or remove listeners while it runs; walking the map itself would then be undefined.
template <class Map, class... A>
void Deliver(const Map& map, const A&... args) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    for (const auto& key : keys) {
        auto it = map.find(key);
        if (it == map.end() || !it->second) continue;
        auto callback = it->second;
        callback(args...);
    }
}
}  // namespace

void SDKManager::OnClientIpResponse(const std::string& ip, const std::string& country) {
    Deliver(clientIpCallbacks, ip, country);
}
void SDKManager::OnCountryCodeResponse(const std::string& countryCode) { Deliver(countryCodeCallbacks, countryCode); }

void SDKManager::Dispose() {
    clientIpCallbacks.clear();
    countryCodeCallbacks.clear();
    Singleton::Dispose();
}

void SDKManager::Reset() {
    clientIpCallbacks.clear();
    countryCodeCallbacks.clear();
    deviceModel.clear();
}

}  // namespace Travok::Gameplay::Managers
