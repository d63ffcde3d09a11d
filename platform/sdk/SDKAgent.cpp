/*
 * Carries the game's calls to the SDK, either through SDKPlatform or as a module, a method and a
 * parameter set given straight to Velkit, and handles some of the results that come back. Many
 * forwards do nothing outside an SDK build, while the login, channel, sharing and web view calls
 * make no such test here. Sharing spans two calls: PhotoShare stores the completion callback and
 * OnShareCallBack takes it when the result arrives. Channel checks compare the platform's operator
 * id with lists from the SDK settings.
 */
#include "platform/sdk/SDKAgent.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/io/File.h"
#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/SystemInfo.h"
#include "engine/player/WallClock.h"
#include "engine/reflect/Box.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "log/Debug.h"
#include "log/LogModule.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/Velkit.h"
#include "platform/tracing/PlayerReportInfo.h"

namespace Travok::Daxel::SDK {

using VelkitV4::SdkParams;
using VelkitV4::Velkit;

namespace {

bool IsSdkBuild() { return Managers::ResourceManagement::AppConfig::IsSDK(); }
std::shared_ptr<SDKPlatform> Platform() { return SDKPlatform::GetInstance(); }

void Script(const char* path, std::vector<Engine::Box> args = {}) {
    // While no LuaAction is set the call is dropped silently.
    if (Modules::Update::DependencyInjection::LuaAction) Modules::Update::DependencyInjection::LuaAction(path, args);
}

// The game code fills the role record; a new process starts with an empty one.
ENGINE_PROCESS_RESET_HOOK(&Modules::Update::PlayerReportInfo::Reset);

// UTC plus eight hours as MM/dd/yyyy HH:mm:ss.
std::string ChinaStandardTime() {
    using namespace std::chrono;
    // The eight hours are added before the split into date and time, so the date rolls over too:
    // 17:05:09 UTC on 31 March 2024 becomes "04/01/2024 01:05:09". Flooring to seconds leaves no
    // fraction for the time fields.
    const auto now = floor<seconds>(Engine::WallClock::UtcNow()) + hours(8);
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Compares whole path components, so "a/../b" is caught while a file named "a..b" passes.
bool HasDotDot(const std::filesystem::path& path) {
    for (const auto& part : path)
        if (part == "..") return true;
    return false;
}

// path under folder (lexically, after both are made absolute)?
bool IsInside(const std::filesystem::path& path, const std::string& folder) {
    if (folder.empty()) return false;
    const std::filesystem::path base = std::filesystem::absolute(folder).lexically_normal();
    // The relative path decides, not a shared text prefix. With the folder /data/app,
    // /data/app/shots/a.png gives "shots/a.png" and is inside, /data/apple/a.png gives
    // "../apple/a.png" and is not. The folder itself gives "." and is refused, and an empty result
    // means no relative path exists, as with different roots.
    const std::filesystem::path rel = path.lexically_normal().lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

// ---- forwards ----

void SDKAgent::OnVelkitInit(const std::string& callbackSceneObjectName) {
    // Initialisation comes before the push set-up and runs in every build; InitPush tests the
    // build for itself.
    Platform()->VelkitOnInit(callbackSceneObjectName);
    InitPush();
}

// These forwards use the platform object without a null test, so GetInstance has to return one in
// every build that calls them.
bool SDKAgent::VelkitIsInit() const { return Platform()->IsCallInit(); }
void SDKAgent::VelkitOpenLoginPage() { Platform()->VelkitOpenLoginPage(); }
bool SDKAgent::VelkitIsLogin() const { return Platform()->VelkitIsLogin(); }
void SDKAgent::VelkitLogin() { Platform()->VelkitLogin(); }
void SDKAgent::VelkitLogout() { Platform()->VelkitLogout(); }
void SDKAgent::VelkitOpenlogoutAccountCenter() { Platform()->VelkitOpenLogoutAccountCenter(); }

void SDKAgent::InitPush() {
    if (!IsSdkBuild()) return;
    Platform()->RegisterPush();
    Platform()->SetPushIcon();
}

void SDKAgent::BindUser(const std::string& tallowUserId) {
    if (IsSdkBuild()) Platform()->BindUser(tallowUserId);
}

void SDKAgent::Pay(const std::string& jsonData, bool isSubscription) {
    if (!IsSdkBuild()) return;
    // The flag follows only a payment that is really sent, so a bad one cannot turn the next error into a
    // subscription error.
    const SdkParams params = SDKPlatform::PayParams(Payload::Parse(jsonData));
    Platform()->isSubscription = isSubscription;
    Velkit::getInstance().Invoke("platform", "pay", params);
}

void SDKAgent::PayGoods(const std::string& jsonData) {
    if (IsSdkBuild()) Platform()->VelkitPay(Payload::Parse(jsonData));
}

void SDKAgent::getProductsInfo(const std::string& productids, const std::string& productsSubs) {
    if (IsSdkBuild()) Platform()->getProductsInfo(productids, productsSubs);
}

void SDKAgent::GetAutheInfo() {
    if (IsSdkBuild()) Platform()->autheInfo();
}

void SDKAgent::ShowAuthenticationPanel(const std::string& type) {
    if (IsSdkBuild()) Platform()->showAuthennticationView(type);
}

void SDKAgent::IsPushStopped() {
    if (IsSdkBuild()) Platform()->IsPushStopped();
}
void SDKAgent::RestartPush() {
    if (IsSdkBuild()) Platform()->RestartPush();
}
void SDKAgent::StopPush() {
    if (IsSdkBuild()) Platform()->StopPush();
}
void SDKAgent::DeleteUser() {
    if (IsSdkBuild()) Platform()->DeleteUser();
}

void SDKAgent::OnH5CallBack(const std::string&, const std::string& funcName, const std::string&) {
    // The web view's messages are recognised and left to the page itself.
    (void)(funcName == "callNativeAPIForPay" || funcName == "callNativeAPIForCommon" || funcName == "H5ViewDidClose");
}

std::optional<std::string> SDKAgent::GetLoginChannelLogo() {
    if (IsJapanChannel() || IsSouthKoreaChannel() || IsHongKongMacaoAndTaiwanChannel() || IsSoutheastAsiaChannel())
        return std::nullopt;
    return std::nullopt;
}

void SDKAgent::OnVelkitGetProductsInfoSuccess(const std::string& productinfos) {
    // The product text goes to the script as one string argument, without being parsed here.
    Script(SDKPlatform::LUAFunctionName_OnVelkitGetProductsInfoSuccess, {Engine::Box(productinfos)});
}

// ---- client-report events ----

void SDKAgent::EventTracking(const std::string& event_id, const std::string& loading_step,
                             const std::string& is_key_loading_step, const std::string& extra) {
    if (IsSdkBuild())
        MobileEventTracking(event_id, loading_step, is_key_loading_step, extra);
    else
        ::Debug::LogWarning("不是Mobile端或者Nimbrel端");
}

// Makes no build test of its own; EventTracking does that before calling it.
void SDKAgent::MobileEventTracking(const std::string& event_id, const std::string& loading_step,
                                   const std::string& is_key_loading_step, const std::string& extra) {
    // This reference does not keep the platform object alive: the returned shared pointer is a
    // temporary that ends with this line, so another owner must hold the object until the report
    // is sent.
    auto& p = *Platform();
    // Built by Add so the values move in; this runs for every loading step.
    SdkParams e;
    // Values that are not available here go out as empty strings, which keeps their keys in the
    // event.
    e.Add("eventname", "clientreport")
        .Add("opid", p.GetopId())
        .Add("opgameid", p.GetOpGameId())
        .Add("account_register_time", "")
        .Add("account_first_ingame_time", "")
        .Add("role_paid", "")
        .Add("ad_user", "2")
        .Add("extra_event_id", event_id)
        .Add("loading_step", loading_step)
        .Add("is_key_loading_step", is_key_loading_step)
        .Add("extra_1", extra)
        .Add("extra_2", ChinaStandardTime())
        .Add("extra_3", Engine::SystemInfo::Device().graphicsDeviceName);
    SdkParams report;
    // The event id is sent twice, at the top level as "event_id" and inside the nested set as
    // "extra_event_id". The nested set is moved in, so nothing may be read from e after this.
    report.Add("event_id", event_id).Add("event_label", "Velkit_ClientReport").Add("extra", std::move(e));
    Velkit::getInstance().Invoke("stats", "reportCustomData", report);
}

// ---- operator channels ----

bool SDKAgent::OnChannel(const char* channel) {
    const std::string opId = Platform()->GetopId();
    for (const std::string& id : VelkitV4::SdkSettings::Current()->ChannelOpIds(channel))
        if (id == opId) return true;
    return false;
}

bool SDKAgent::IsOPPOOverseasChannel() { return OnChannel("IsOPPOOverseasChannel"); }
bool SDKAgent::IsSoutheastAsiaChannel_VietnamThirdParty() {
    return OnChannel("IsSoutheastAsiaChannel_VietnamThirdParty");
}
bool SDKAgent::IsSoutheastAsiaChannel_PoliticalTrial() { return OnChannel("IsSoutheastAsiaChannel_PoliticalTrial"); }
bool SDKAgent::IsHongKongMacaoAndTaiwanChannel_AssetSafetyReview() {
    return OnChannel("IsHongKongMacaoAndTaiwanChannel_AssetSafetyReview");
}
bool SDKAgent::IsSouthKoreaChannel() { return OnChannel("IsSouthKoreaChannel"); }
bool SDKAgent::IsHongKongMacaoAndTaiwanChannel() { return OnChannel("IsHongKongMacaoAndTaiwanChannel"); }
bool SDKAgent::IsSoutheastAsiaChannel() { return OnChannel("IsSoutheastAsiaChannel"); }
bool SDKAgent::IsJapanChannel() { return OnChannel("IsJapanChannel"); }

// Escapes every byte, letters and digits included, with lower-case hex: "A/" becomes "%41%2f". The
// output is exactly three times the input length, which is what the reserve asks for.
std::string SDKAgent::UrlEncode(const std::string& str) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(str.size() * 3);
    // The byte has to be unsigned: as a signed char, the bytes of non-ASCII text would be negative
    // and the shift would give a negative index into kHex.
    for (unsigned char byte : str) {
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
    }
    return out;
}

// ---- sharing ----

void SDKAgent::PhotoShare(SharePlatformType platform, const std::vector<uint8_t>& imageData,
                          ShareCompleteCallback callback) {
    // Stored before the share is sent, so a result that arrives during the call already finds it.
    // There is one slot: a new share replaces a callback still waiting, and that one is then not
    // called.
    m_ShareCompleteCallback = std::move(callback);
    PhotoShareImp(platform, SavePhoto(imageData));
}

std::string SDKAgent::SavePhoto(const std::vector<uint8_t>&) { return {}; }

// Returns the full path of the written file, or an empty string when the path is empty, refused or
// cannot be written. A relative path lands under the persistent data folder; an absolute one must
// lie inside that folder or the temporary cache.
std::string SDKAgent::SavePhoto(const std::vector<uint8_t>& imageData, const std::string& path, bool) {
    if (path.empty()) return path;
    namespace fs = std::filesystem;
    const std::string persistent = Engine::Application::PersistentDataPath();
    std::string target;
    try {
        const fs::path given(path);
        // Tested on the path as given, because normalising folds "a/../b" into "b" and would hide
        // the part being looked for.
        if (HasDotDot(given)) throw Engine::ArgumentException("the path may not hold \"..\"");
        if (given.is_absolute()) {
            if (!IsInside(given, persistent) && !IsInside(given, Engine::Application::TemporaryCachePath()))
                throw Engine::ArgumentException("the path is outside the application's folders");
            target = given.lexically_normal().string();
        } else {
            target = Engine::SafeJoin(persistent, path);
        }
        // Makes any missing parent folders first, as the target may name a subfolder that does not
        // exist yet; folders already there are left alone.
        fs::create_directories(fs::path(target).parent_path());
        Engine::File::WriteAllBytesAtomic(target, imageData);
    } catch (const std::exception& e) {
        // Refusals and file errors both end here, so the caller sees an empty path and has to look
        // in the log for the reason.
        VelkitV4::SdkLog::Error("SavePhoto refused or failed: " + Engine::Log::DescribeException(e));
        return {};
    }
    return target;
}

void SDKAgent::PhotoShareImp(SharePlatformType platform, const std::string& imagePath) {
    const auto runtime = Engine::Application::Platform();
    const bool android = runtime == Engine::RuntimePlatform::Android;
    const bool ios = runtime == Engine::RuntimePlatform::IPhonePlayer;
    SdkParams params;
    // A share to All leaves the "platform" key out; otherwise the enum's number is sent as text.
    if (platform != SharePlatformType::All) params.Add("platform", std::to_string(static_cast<int32_t>(platform)));
    if (android) params.Add("title", std::string("分享标题"));
    params.Add("content", std::string("分享内容"));
    params.Add("images", imagePath);
    // The template id goes along only for KakaoTalk on iOS, just as "titleUrl" below is only for
    // QQSpace on Android.
    if (platform == SharePlatformType::KakaoTalk && ios)
        params.Add("templateid", VelkitV4::SdkSettings::Current()->messageTemplateId);
    if (platform == SharePlatformType::QQSpace && android) params.Add("titleUrl", std::string("测试标题url"));
    if (Engine::Log::EngineLogger().LogEnabled()) {
        std::string line = "SDKAgent.__PhotoShareImp tmpParamDic = {";
        bool first = true;
        for (const auto& [key, value] : params.Entries()) {
            // Reads each value as a string, so every parameter added above must be one. A nested
            // set, such as the "extend" of OpenH5View, would make std::get throw, and only when
            // logging is enabled.
            line += (first ? "" : ",") + key + ":" + std::get<std::string>(value);
            first = false;
        }
        Engine::Log::Info(line + "}");
    }
    // The method name "mobShare" is also what OnShareCallBack expects as funcName; changing it on
    // one side only would leave the stored callback waiting.
    Velkit::getInstance().Invoke("mobsharesdk", "mobShare", params);
}

void SDKAgent::OnShareCallBack(const std::string&, const std::string& funcName, const std::string& result) {
    if (funcName != "mobShare") return;
    const Payload::Json p = Payload::Parse(result);
    const int32_t code = Payload::AsInt(Payload::Member(p, "code"));
    const std::string msg = Payload::JsonOf(Payload::Member(p, "msg"));
    // Code 1 means success and any other value failure. The toast is shown for each share result,
    // even when no callback is waiting.
    Platform()->ShowToast(code == 1 ? "分享成功" : "分享失败");
    // Taken before the call: a callback that throws, or a second result, can never run it twice.
    if (ShareCompleteCallback done = std::exchange(m_ShareCompleteCallback, nullptr)) done(code, msg);
}

// ---- web view ----

void SDKAgent::OpenH5View(const std::string& openUrl, const std::string& ticket, const std::string& gameId,
                          const std::string& opid, const std::string& vipGrade, const std::string& serverId,
                          const std::string& serverName, const std::string& roleId, const std::string& roleName,
                          const std::string& level, const std::string& lang) {
    // The language and the fixed display options form a nested set, which is moved into the outer
    // parameters under "extend"; the other arguments stay at the top level.
    SdkParams extend{{"lang_key", lang},
                     {"avatar", std::string()},
                     {"ingame_siteid", std::string("1")},
                     {"showToolbar", std::string("1")},
                     {"orientation", std::string("1")}};
    Velkit::getInstance().Invoke("h5sdk", "openH5View",
                                 SdkParams{{"h5url", openUrl},
                                           {"ticket", ticket},
                                           {"gameId", gameId},
                                           {"opid", opid},
                                           {"vip_grade", vipGrade},
                                           {"server_id", serverId},
                                           {"server_name", serverName},
                                           {"role_id", roleId},
                                           {"role_name", roleName},
                                           {"level", level},
                                           {"extend", std::move(extend)}});
}

}  // namespace Travok::Daxel::SDK
