// The SDKPlatform half that knows the device: the SDK's cached values, the client address and its country, the
// native toast and dialog, push and local notifications, and the network reports of the statistics module.
#include "platform/sdk/SDKPlatform.h"

#include <chrono>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/base/Utf16.h"
#include "engine/log/Log.h"
#include "engine/net/WebUtility.h"
#include "engine/player/Application.h"
#include "engine/player/SystemInfo.h"
#include "engine/player/WallClock.h"
#include "launcher/support/AppConfig.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/SdkOperatorIds.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/Velkit.h"

namespace Travok::Daxel::SDK {

using VelkitV4::SdkParams;
using VelkitV4::Velkit;

namespace {

// Read afresh on each call, so a changed configuration takes effect at once. Cached, the address
// requests, the store country, the toast, dialog and clipboard calls and ForbidMoudle reach for
// the SDK only when this is true; the push, store review and report methods call Velkit without
// asking it.
bool IsSdkBuild() { return Managers::ResourceManagement::AppConfig::IsSDK(); }

// Parameters for the "getValue" calls, which pick a value by name: Key("opid") becomes the single
// member key=opid.
SdkParams Key(const char* key) { return SdkParams{{"key", std::string(key)}}; }

// The cache, filled by ask() first while it is empty and the SDK is present; an empty answer is kept as well.
template <typename Ask>
std::string Cached(std::string& cache, Ask ask) {
    // Emptiness is the only mark of "not asked yet", so an empty answer leads to a new call next
    // time, while a text such as "False" stays until ClearSdkInfos. A value put in by SetSdkInfo
    // is returned even without the SDK.
    if (cache.empty() && IsSdkBuild()) cache = ask();
    return cache;
}

// A member's text; absent or null gives none.
std::string TextOrNone(const Payload::Json& object, const char* key) {
    // A payload that is a list, a number or a plain text has no members and gives none here, so
    // OnUtilCallBack can pass whatever it unwrapped.
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return Payload::Text(*it);
}

// Absent and null count alike, which lets OnUtilCallBack treat "data":null as a result without
// data.
bool IsNull(const Payload::Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null();
}

// The bytes of UTF-8 text in a named encoding; none for a name not known here.
std::optional<std::string> Encode(const std::string& codeType, const std::string& text) {
    // Hyphens and underscores are dropped and letters lowered, so "UTF-8", "utf_8" and "UTF8" all
    // compare as "utf8". The cast to unsigned char is needed because std::tolower is undefined for
    // negative values, which a plain char can hold.
    std::string name;
    for (char c : codeType)
        if (c != '-' && c != '_') name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // The text is UTF-8 already, so its bytes pass through. Empty text yields an empty string,
    // which callers must keep apart from nullopt, the answer for an unknown name.
    if (name == "utf8") return text;
    if (name == "ascii" || name == "usascii") {
        std::string out;
        for (std::size_t pos = 0; pos < text.size();) {
            const char32_t c = Engine::Utf8::Decode(text, pos);
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return out;
    }
    if (name == "unicode" || name == "utf16" || name == "utf16le") {
        std::string out;
        // Little-endian, low byte first and without a byte order mark: "A" becomes 41 00. A
        // character above U+FFFF takes two units and so four bytes.
        for (char16_t unit : Engine::Utf16::FromUtf8(text)) {
            out.push_back(static_cast<char>(unit & 0xff));
            out.push_back(static_cast<char>(unit >> 8));
        }
        return out;
    }
    return std::nullopt;
}

// Standard Base64 with padding, over raw bytes, so zero bytes from the UTF-16 form are encoded
// like others.
std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The step through uint8_t matters where char is signed: a byte such as C3 would otherwise
        // widen to a negative number and spill ones over the neighbouring bits.
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        for (int shift : {18, 12, 6, 0})
            out.push_back(kAlphabet[(v >> shift) & 63]);
    }
    // One or two bytes are left over. The missing ones count as zero bits, and padding fills the
    // group: C3 A9 gives the indexes 48, 58 and 36, hence "w6k=", while a single byte gives two
    // characters and two equals signs.
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Shared frame of the four report methods. Only eventId, desc and the nested extra differ between
// them; the label is fixed and stack is always an empty text. The tests compare the members in
// this order, so a reordering shows up there.
void NetworkReport(const char* eventId, std::string desc, SdkParams extra) {
    SdkParams report{{"event_id", std::string(eventId)},
                     {"event_label", std::string("collect_sdk_network_info")},
                     {"desc", std::move(desc)},
                     {"stack", std::string()},
                     {"extra", std::move(extra)}};
    Velkit::getInstance().Invoke("stats", "reportNetworkInfo", report);
}

// A notification member that must be a JSON string.
std::string NotificationText(const Payload::Json& j, const char* key, const char* fallback) {
    // A null fallback marks the member as required. The fallback covers only a missing member:
    // "repeat":1 is present but no text, so it throws instead of turning into "0".
    if (fallback != nullptr && !Payload::Has(j, key)) return fallback;
    const Payload::Json& value = Payload::Member(j, key);
    if (!value.is_string())
        throw Engine::InvalidCastException(std::string("The notification member '") + key + "' is not a text.");
    return value.get<std::string>();
}

// Refuses valid JSON of another kind, such as [1], before members are looked up.
Payload::Json NotificationObject(const std::string& json) {
    Payload::Json j = Payload::Parse(json);
    if (!j.is_object()) throw Engine::FormatException("The notification description is not a JSON object.");
    return j;
}

}  // namespace

// ---- cached values ----

std::string SDKPlatform::GetopId() {
    // The reference extends the life of the copy Cached returns, so it stays valid to the end of
    // the method.
    const std::string& id =
        Cached(SdkInfo_OpId, [] { return Velkit::getInstance().InvokeString("quendo", "getValue", Key("opid")); });
    // The PC adapter learns the ids from its own init message.
    return id.empty() ? VelkitV4::SdkOperatorIds::OpId() : id;
}

std::string SDKPlatform::GetOpGameId() {
    const std::string& id = Cached(
        SdkInfo_OpGameId, [] { return Velkit::getInstance().InvokeString("quendo", "getValue", Key("opgameid")); });
    return id.empty() ? VelkitV4::SdkOperatorIds::OpGameId() : id;
}

std::string SDKPlatform::GetGameId() {
    return Cached(SdkInfo_GameId,
                  [] { return Velkit::getInstance().InvokeString("config", "getValue", Key("qn_game_id")); });
}

std::string SDKPlatform::GetExtendKey() {
    return Cached(SdkInfo_ExtendKey,
                  [] { return Velkit::getInstance().InvokeString("config", "getValue", Key("extend")); });
}

// Does not use Cached because a build without the SDK has an answer too, the engine's own
// identifier. Whichever source answered is kept until ClearSdkInfos, even if the build setting
// changes in between.
std::string SDKPlatform::GetDeviceID() {
    if (SdkInfo_DeviceId.empty())
        SdkInfo_DeviceId = IsSdkBuild() ? Velkit::getInstance().InvokeString("tools", "getDeviceId")
                                        : Engine::SystemInfo::DeviceUniqueIdentifier();
    return SdkInfo_DeviceId;
}

std::string SDKPlatform::GetDeviceIDGroup() {
    return Cached(SdkInfo_DeviceIdGroup, [] {
        std::string group = Velkit::getInstance().InvokeString("tools", "getDeviceInfo");
        // Logged inside the query, so the error appears again on each call that asks and gets
        // nothing, but not when the cache answers.
        if (group.empty()) Engine::Log::Error("The SDK's device-id group is empty.");
        return group;
    });
}

std::string SDKPlatform::GetCollectionData() {
    return Cached(SdkInfo_CollectionData,
                  [] { return Velkit::getInstance().InvokeString("tools", "getCollectionData"); });
}

std::string SDKPlatform::GetDeviceInfo() {
    return Cached(SdkInfo_DeviceInfo, [] { return Velkit::getInstance().InvokeString("stats", "getDeviceInfo"); });
}

std::string SDKPlatform::GetLanguage() {
    return Cached(SdkInfo_Language, [] { return Velkit::getInstance().InvokeString("tools", "getLanguage"); });
}

std::string SDKPlatform::GetQNDeviceID() {
    return Cached(SdkInfo_QNDeviceId, [] { return Velkit::getInstance().InvokeString("tools", "getQuendoId"); });
}

// The bool is turned into text so that a negative answer is not empty: "False" fills the cache and
// the check is not repeated.
std::string SDKPlatform::GetIsJailbreak() {
    return Cached(SdkInfo_IsJailbreak, [] {
        return std::string(Velkit::getInstance().InvokeBool("tools", "isJailBreak") ? "True" : "False");
    });
}

std::string SDKPlatform::GetPackageName() {
    return Cached(SdkInfo_PackageName, [] { return Velkit::getInstance().InvokeString("tools", "getPackageName"); });
}

std::string SDKPlatform::GetAppName() {
    return Cached(SdkInfo_AppName, [] { return Velkit::getInstance().InvokeString("tools", "getAppName"); });
}

std::string SDKPlatform::GetClientIp() {
    // The request returns no address itself; OnUtilCallBack stores it. The field is read after the
    // request, so an answer delivered during the call is returned at once, while a later one
    // leaves this result empty and reaches callers through OnClientIpResponse or the next call.
    if (SdkInfo_Ip.empty() && IsSdkBuild()) TryRequestClientIp();
    return SdkInfo_Ip;
}

std::string SDKPlatform::GetCountry() {
    // Uses the same request and the same one-second limit as GetClientIp, since one answer carries
    // both values.
    if (SdkInfo_IpCountry.empty() && IsSdkBuild()) TryRequestClientIp();
    return SdkInfo_IpCountry;
}

std::string SDKPlatform::GetAppStoreCountryCode() {
    // The direct return value is dropped on purpose: the code is taken from the "getCountryCode"
    // result in OnUtilCallBack. No time limit applies here, so each call asks again while the
    // field is empty.
    if (SdkInfo_AppStoreCountryCode.empty() && IsSdkBuild() &&
        Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer)
        (void)Velkit::getInstance().InvokeString("tools", "getCountryCode");
    return SdkInfo_AppStoreCountryCode;
}

std::string SDKPlatform::GetOAID() { return Engine::SystemInfo::DeviceUniqueIdentifier(); }

// Note the order, game id first. Both caches are overwritten, so the getters stop asking the SDK;
// an empty argument makes the matching getter ask again.
void SDKPlatform::SetSdkInfo(const std::string& opGameId, const std::string& opId) {
    SdkInfo_OpGameId = opGameId;
    SdkInfo_OpId = opId;
}

// SdkInfo_IpCountry and SdkInfo_AppStoreCountryCode are left out of the list and survive, as the
// tests expect. The stamp of the last address request stays too, so clearing does not open the way
// for an earlier request.
void SDKPlatform::ClearSdkInfos() {
    for (std::string* field :
         {&SdkInfo_GameId, &SdkInfo_OpGameId, &SdkInfo_OpId, &SdkInfo_Country, &SdkInfo_Language, &SdkInfo_QNDeviceId,
          &SdkInfo_DeviceIdGroup, &SdkInfo_DeviceInfo, &SdkInfo_DeviceId, &SdkInfo_CollectionData, &SdkInfo_ExtendKey,
          &SdkInfo_IsJailbreak, &SdkInfo_PackageName, &SdkInfo_AppName, &SdkInfo_Ip})
        field->clear();
}

// Editor and player of one system share a name; a platform not listed gives nullopt, not an empty
// name.
std::optional<std::string> SDKPlatform::GetPlatformName() {
    using Engine::RuntimePlatform;
    switch (Engine::Application::Platform()) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
            return "OSX";
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            return "Windows";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::WebGLPlayer:
            return "WebGL";
        default:
            return std::nullopt;
    }
}

// ---- client address ----

void SDKPlatform::TryRequestClientIp() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // Counts in units of 100 nanoseconds, ten million to the second, the unit lastRequestTime is
    // kept in.
    const int64_t now = std::chrono::duration_cast<Ticks>(Engine::WallClock::LocalNow().time_since_epoch()).count();
    constexpr int64_t kSecond = 10'000'000;
    // A clock set back counts as elapsed, so the address is never stuck behind a future stamp.
    if (now >= lastRequestTime && now - lastRequestTime < kSecond) return;
    // Stamped before the call, so a request that gets no answer still uses up its second, and a
    // getter called from within the answer does not start another.
    lastRequestTime = now;
    VelkitV4::SdkLog::Debug(
        Engine::Format("------RequestClientIp ip:{0} country:{1} time:{2} ", SdkInfo_Ip, SdkInfo_IpCountry, now));
    Velkit::getInstance().Invoke("tools", "getClientIPInfo");
}

// Takes the results of "getClientIPInfo" and "getCountryCode". The first part only reads the
// payload into three local texts, and the fields change after all parsing has succeeded, so an
// unreadable result leaves them as they were.
void SDKPlatform::OnUtilCallBack(const std::string&, const std::string& method, const std::string& result) {
    std::string ip, country, countryCode;
    try {
        const Payload::Json p = Payload::Parse(result);
        const int32_t code = Payload::AsInt(Payload::Member(p, "code"));
        const std::string msg = Payload::Text(Payload::Member(p, "msg"));
        // Checked before the method name, so a failed result of any other method is logged as
        // well; a successful one is then ignored.
        if (code != 1) {
            VelkitV4::SdkLog::Warning(
                Engine::Format("Velkit util callback error, funcName:{0}, code:{1}, msg:{2}", method, code, msg));
            return;
        }
        if (method != "getClientIPInfo" && method != "getCountryCode") return;
        if (!IsNull(p, "data")) {
            const Payload::Json& data = p["data"];
            Payload::Json inner;
            // Points at the object that holds the values, since data comes in three shapes: an
            // object, a text holding that object, or a text whose own "data" member holds it. For
            // the text {"data":{"countryCode":"JP"}} it moves from data to inner and then to
            // inner's data. The variable inner is declared out here because source may point into
            // it until the texts are read.
            const Payload::Json* source = &data;
            if (data.is_string()) {
                const std::string text = data.get<std::string>();
                if (!text.empty()) {
                    inner = Payload::Parse(text);
                    source = &inner;
                    if (inner.is_object() && !IsNull(inner, "data")) source = &inner["data"];
                } else {
                    // An empty text is not JSON and would throw in Parse; it is taken as a result
                    // without values.
                    source = nullptr;
                }
            }
            if (source != nullptr) {
                ip = TextOrNone(*source, "ip");
                country = TextOrNone(*source, "country");
                countryCode = TextOrNone(*source, "countryCode");
            }
        }
    } catch (const std::exception& e) {
        VelkitV4::SdkLog::Warning(Engine::Format("Velkit util callback unreadable, funcName:{0}: {1}", method,
                                                 Engine::Log::DescribeException(e)));
        return;
    }
    if (method == "getClientIPInfo") {
        const std::string address = !ip.empty() && ip != "00" ? ip : SdkInfo_Ip;
        const std::string where = !country.empty() && country != "00" ? country : SdkInfo_IpCountry;
        // Listeners hear only of a change in at least one of the two.
        if (address == SdkInfo_Ip && where == SdkInfo_IpCountry) return;
        // Both fields are set before the manager is told, so a listener that calls GetClientIp or
        // GetCountry gets the new values. The call also stands outside the try block, so an
        // exception from a listener is not logged as an unreadable result.
        SdkInfo_Ip = address;
        SdkInfo_IpCountry = where;
        Gameplay::Managers::SDKManager::GetInstance()->OnClientIpResponse(address, where);
    } else if (!countryCode.empty()) {
        SdkInfo_AppStoreCountryCode = countryCode;
        Gameplay::Managers::SDKManager::GetInstance()->OnCountryCodeResponse(countryCode);
    }
}

// ---- native tools ----

void SDKPlatform::ShowToast(const std::string& content) {
    if (!IsSdkBuild() || content.empty()) return;
    Velkit::getInstance().Invoke("tools", "alert", SdkParams{{"tools_title", content}});
}

void SDKPlatform::ShowDialog(const std::string& title, const std::string& content) {
    if (!IsSdkBuild() || title.empty() || content.empty()) return;
    Velkit::getInstance().Invoke(
        "tools", "alert",
        SdkParams{{"tools_title", title}, {"tools_content", content}, {"tools_button", std::string("OK|Cancel")}});
}

void SDKPlatform::CopyToClipboard(const std::string& content) {
    if (!IsSdkBuild() || content.empty()) return;
    Velkit::getInstance().Invoke("tools", "copyToClipboard", SdkParams{{"value", content}});
}

void SDKPlatform::VelkitOpenGameScore() { Velkit::getInstance().Invoke("tools", "getStoreReview"); }

void SDKPlatform::ForbidMoudle() {
    if (IsSdkBuild()) Velkit::getInstance().ForbidMoudle("tools");
}

// ---- push and local notifications ----

void SDKPlatform::RegisterPush() {
    Velkit::getInstance().Invoke("push", "registerPush",
                                 SdkParams{{"lang", std::string("en")}, {"showType", std::string("1")}});
}

void SDKPlatform::SetPushIcon() {
    Velkit::getInstance().Invoke("mobpushsdk", "setnotifyicon", SdkParams{{"icon", std::string("push_icon")}});
}

void SDKPlatform::BindUser(const std::string& tallowUserId) {
    Velkit::getInstance().Invoke("push", "bindUser", SdkParams{{"tallow_user_id", tallowUserId}});
}

// Returns nothing despite its name: it asks whether push is stopped and, if so, restarts it.
void SDKPlatform::IsPushStopped() {
    if (Velkit::getInstance().InvokeBool("mobpushsdk", "isPushStopped")) RestartPush();
}

void SDKPlatform::RestartPush() { Velkit::getInstance().Invoke("mobpushsdk", "restartPush"); }
void SDKPlatform::StopPush() { Velkit::getInstance().Invoke("mobpushsdk", "stopPush"); }
void SDKPlatform::DeleteUser() { Velkit::getInstance().Invoke("mobpushsdk", "deleteUser"); }
void SDKPlatform::OpenUserNotification() { Velkit::getInstance().Invoke("push", "openUserNotification"); }
bool SDKPlatform::IsOpenUserNotification() {
    return Velkit::getInstance().InvokeBool("push", "isOpenUserNotification");
}

// Identifier, title, body and fireDate are required, the others have defaults. All members are
// read before Invoke, so a bad description throws with nothing sent.
void SDKPlatform::AddLocalNotification(const std::string& json) {
    const Payload::Json j = NotificationObject(json);
    SdkParams params;
    params.Add("identifier", NotificationText(j, "identifier", nullptr));
    params.Add("alertTitle", NotificationText(j, "alertTitle", nullptr));
    params.Add("alertBody", NotificationText(j, "alertBody", nullptr));
    params.Add("isSound", NotificationText(j, "isSound", "0"));
    params.Add("soundName", NotificationText(j, "soundName", "unknown"));
    // The caller's "key" is wrapped in an object and sent as JSON text, not as a nested object:
    // "k" arrives as the string {"key":"k"}, and a missing key as {"key":"value"}.
    params.Add("userInfo", SdkParams{{"key", NotificationText(j, "key", "value")}}.ToJson());
    params.Add("fireDate", NotificationText(j, "fireDate", nullptr));
    params.Add("repeat", NotificationText(j, "repeat", "0"));
    params.Add("showType", NotificationText(j, "showType", "1"));
    params.Add("vibrate", NotificationText(j, "vibrate", "1"));
    params.Add("iconName", NotificationText(j, "iconName", "local_icon"));
    Velkit::getInstance().Invoke("push", "addLocalNotifcation", params);
}

void SDKPlatform::DeleteLocalNotification(const std::string& json) {
    // The parsed object is a temporary that lives to the end of this statement, which is enough
    // because NotificationText returns its own copy.
    SdkParams params{{"identifier", NotificationText(NotificationObject(json), "identifier", nullptr)}};
    Velkit::getInstance().Invoke("push", "deleteLocalNotification", params);
}

void SDKPlatform::FetchLocalNotification(const std::string& json) {
    SdkParams params{{"identifier", NotificationText(NotificationObject(json), "identifier", nullptr)}};
    Velkit::getInstance().Invoke("push", "fetchLocalNotification", params);
}

void SDKPlatform::DeleteAllLocalNotifications() { Velkit::getInstance().Invoke("push", "deleteAllLocalNotifications"); }

// ---- network reports ----

void SDKPlatform::VelkitStartReportNetInfoData() {
    NetworkReport("sdk", "sdk上报",
                  SdkParams{{"host", VelkitV4::SdkSettings::Current()->reportHost},
                            {"timeInterval", std::string("11")},
                            {"op_id", GetopId()}});
}

void SDKPlatform::ReportNetworkInterval(const std::string& interval) {
    NetworkReport("sdk", "sdk上报",
                  SdkParams{{"host", VelkitV4::SdkSettings::Current()->reportHost}, {"timeInterval", interval}});
}

// The description follows a fixed prefix, so an empty one still sends "Vyr Game Report:".
// ReportNetworkError differs in its fixed description and leaves op_id out.
void SDKPlatform::VelkitReportNetworkError(const std::string& host, const std::string& desc,
                                           const std::string& errScoket) {
    NetworkReport("game", "Vyr Game Report:" + desc,
                  SdkParams{{"host", host}, {"error", errScoket}, {"op_id", GetopId()}});
}

// The error stays a text inside extra; errorJson is not parsed, so malformed JSON passes through
// unchanged.
void SDKPlatform::ReportNetworkError(const std::string& url, const std::string& errorJson) {
    NetworkReport("game", "game上报", SdkParams{{"host", url}, {"error", errorJson}});
}

// ---- text encoders ----

std::string SDKPlatform::EncodeBase64(const std::string& code_type, const std::string& code) {
    const auto bytes = Encode(code_type, code);
    return bytes ? Base64(*bytes) : code;
}

// Escapes the bytes of the chosen encoding, not the characters: "é" gives %C3%A9 as UTF-8 but %3F
// as ASCII. An unknown name returns the text unescaped.
std::string SDKPlatform::EncodeURLString(const std::string& code_type, const std::string& code) {
    const auto bytes = Encode(code_type, code);
    return bytes ? Engine::WebUtility::EscapeUrl(*bytes) : code;
}

}  // namespace Travok::Daxel::SDK
