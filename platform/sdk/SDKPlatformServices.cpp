// The SDKPlatform requests of the account and commerce features (payment, products, account information and
// linking, role reports, the SDK's pages, language, orientation, adverts shown abroad, the zvksdk check, shares)
// and the script calls their results make.
#include "platform/sdk/SDKPlatform.h"

#include "engine/base/Exceptions.h"
#include "engine/reflect/Box.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/Velkit.h"

namespace Travok::Daxel::SDK {

using Engine::Box;
using Modules::Update::DependencyInjection;
using VelkitV4::SdkParams;
using VelkitV4::Velkit;

namespace {

// Drops the call when no LuaAction is set: a result that arrives then is neither queued nor
// reported to the SDK side.
void Script(const char* path, std::vector<Box> args = {}) {
    if (DependencyInjection::LuaAction) DependencyInjection::LuaAction(path, args);
}

// Asked again on every gated request and not cached, so the answer follows the configuration as it
// stands at the time of the call.
bool IsSdkBuild() { return Managers::ResourceManagement::AppConfig::IsSDK(); }

// Turns the numeric platform type into the name sent as bindType. The numbering has gaps: 0, 1 and
// 8 have no case here.
const char* AccountLinkName(int32_t type) {
    switch (type) {
        case 2:
            return "Vyr";
        case 3:
            return "Google";
        case 4:
            return "Facebook";
        case 5:
            return "Twitter";
        case 6:
            return "Apple";
        case 7:
            return "GameCenter";
        case 9:
            return "Huawei";
        case 10:
            return "VK";
        default:
            // A type without a name does not stop the request. VelkitAccountLink(8) still sends
            // showAccountLinkJson, with bindType as an empty string.
            return "";
    }
}

// Shared by the enter, create and level-up reports, so the three carry the same eight members in
// the same order. Every argument is a string, which means two swapped arguments still compile, and
// a level of "7" goes out as JSON text, not as a number.
SdkParams RoleParams(const std::string& id, const std::string& name, const std::string& level, const std::string& vip,
                     const std::string& serverID, const std::string& serverName, const std::string& opSid,
                     const std::string& createTime) {
    return SdkParams{{"role_id", id},    {"role_name", name},           {"level", level},
                     {"vip_grade", vip}, {"server_id", serverID},       {"server_name", serverName},
                     {"opSid", opSid},   {"roleCreateTime", createTime}};
}

// Builds one map for both preloading and showing, so an advert is shown under the same identifiers
// it was preloaded with when the callers pass the same arguments.
SdkParams AbroadAdParams(const std::string& platformType, const std::string& adId, const std::string& sceneId,
                         const std::string& clientIp) {
    // An SDK build asks the SDK manager for the operator game id, while a build without it takes
    // the fixed value from the settings. With the setting "og-fixed", for example, opgameId is
    // "og-fixed".
    const std::string opGameId = IsSdkBuild() ? Gameplay::Managers::SDKManager::GetOpGameId()
                                              : VelkitV4::SdkSettings::Current()->opGameIdWithoutSdk;
    return SdkParams{{"platformType", platformType},
                     {"adUnitId", adId},
                     {"opgameId", opGameId},
                     {"sceneId", sceneId},
                     {"clientIp", clientIp}};
}

// Asks a yes/no question first and opens the page when the answer is true. On a false answer the
// question is the sole call made, and the script side gets no notice from here.
void OpenWhenOffered(const char* has, const char* open) {
    const Velkit& v = Velkit::getInstance();
    if (v.InvokeBool("platform", has)) v.Invoke("platform", open);
}

// Wraps the value as ready JSON text so that it keeps its type inside the request: a platform of 7
// stays the number 7, and an images list stays a list instead of becoming a quoted string.
SdkParams::Value Copied(const Payload::Json& value) { return VelkitV4::SdkJsonText{Payload::JsonOf(value)}; }

}  // namespace

// ---- payment ----

SdkParams SDKPlatform::PayParams(const Payload::Json& payData) {
    // Reads one member as text. Numbers are converted, so a productId of 3 becomes "3" and a
    // pointRate of 10 becomes "10".
    const auto text = [&](const char* key) {
        const Payload::Json& v = Payload::Member(payData, key);
        // A missing member and an explicit null both end here. The exception carries the key name
        // and leaves PayParams before a request exists, so half-filled pay data never reaches the
        // SDK.
        if (v.is_null()) throw Engine::ArgumentNullException(key);
        return Payload::Text(v);
    };
    SdkParams params;
    // The order of this list is also the order of the members in the request, which the tests
    // compare.
    for (const char* key : {"price", "productId", "productName", "productDesc", "pointRate", "pointName", "orderTitle"})
        params.Add(key, text(key));
    // The one member whose name changes on the way: it is read as payExtraJson and sent as
    // payExtra. Its content stays a string, so {"x":1} arrives as quoted text and not as a nested
    // object.
    params.Add("payExtra", text("payExtraJson"));
    return params;
}

void SDKPlatform::VelkitPay(const Payload::Json& payData) {
    // The parameters are complete before Invoke starts, so an exception from PayParams means no
    // pay call. There is no SDK-build check at this level.
    Velkit::getInstance().Invoke("platform", "pay", PayParams(payData));
}

void SDKPlatform::getProductsInfo(const std::string& productids, const std::string& productsSubs) {
    Velkit::getInstance().Invoke("platform", "getProductsInfos",
                                 SdkParams{{"products", productids}, {"productsSubs", productsSubs}});
}

// Success passes no arguments to the script, while the two error forms below pass the SDK's code
// on unchanged.
void SDKPlatform::OnVelkitPaySuccess() { Script(LUAFunctionName_OnVelkitPaySuccess); }
void SDKPlatform::OnVelkitSubscriptError(int32_t code) { Script(LUAFunctionName_OnVelkitSubscriptError, {code}); }
void SDKPlatform::OnVelkitPayError(int32_t code) { Script(LUAFunctionName_OnVelkitPayError, {code}); }

// ---- account ----

void SDKPlatform::VelkitAccountInfo() {
    // isMask is a JSON boolean here, but autheInfo sends the string "1" under the same key. The
    // two requests are not interchangeable.
    Velkit::getInstance().Invoke("platform", "accountInfoJson", SdkParams{{"isMask", false}});
}

void SDKPlatform::OnVelkitAccountInfoSuccess(const std::string& data) {
    const Payload::Json j = Payload::Parse(data);
    std::vector<Box> flags;
    // The script receives these flags by position, without names, so the order is a contract with
    // it. Inserting or moving a key shifts the meaning of the flags after it. The order is
    // unrelated to the numbers in AccountLinkName.
    for (const char* key : {"vyr", "facebook", "twitter", "google", "gamecenter", "apple", "huawei", "vk"})
        flags.emplace_back(Payload::AsInt(Payload::Member(j, key)));
    Script(LUAFunctionName_AccountInfo, std::move(flags));
}

void SDKPlatform::VelkitFacebookId() { Velkit::getInstance().Invoke("platform", "getfbid"); }
// Success and error call the same script function. The first argument tells them apart, 1 for
// success and 0 for error, and the second is the data or the message.
void SDKPlatform::OnVelkitFacebookIdSuccess(const std::string& data) {
    Script(LUAFunctionName_QueryFacebookId, {Box(1), Box(data)});
}
void SDKPlatform::OnVelkitFacebookIdError(const std::string& msg) {
    Script(LUAFunctionName_QueryFacebookId, {Box(0), Box(msg)});
}

void SDKPlatform::VelkitVyrUserName() { Velkit::getInstance().Invoke("platform", "queryVyrUserName"); }
// Follows the 1 or 0 convention of the Facebook id results.
void SDKPlatform::OnVelkitQueryVyrUserNameSuccess(const std::string& data) {
    Script(LUAFunctionName_QueryVyrUserName, {Box(1), Box(data)});
}
void SDKPlatform::OnVelkitQueryVyrUserNameError(const std::string& msg) {
    Script(LUAFunctionName_QueryVyrUserName, {Box(0), Box(msg)});
}

void SDKPlatform::VelkitAccountLink(VelkitV4::VelkitThirdPlatformType type) {
    Velkit::getInstance().Invoke("platform", "showAccountLinkJson",
                                 SdkParams{{"bindType", std::string(AccountLinkName(static_cast<int32_t>(type)))}});
}
void SDKPlatform::OnVelkitAccountLinkSuccess(const std::string& data) {
    Script(LUAFunctionName_AccountLink, {Box(1), Box(data)});
}
// The error brings no message, so the number 0 fills the second place, where success passes text.
// The script has to look at the first argument before it uses the second.
void SDKPlatform::OnVelkitAccountLinkError() { Script(LUAFunctionName_AccountLink, {Box(0), Box(0)}); }

// An empty SdkParams sends an empty JSON object, which differs from the calls that pass no map at
// all, such as getfbid.
void SDKPlatform::VelkitQueryBindEmail() { Velkit::getInstance().Invoke("platform", "queryBindEmail", SdkParams{}); }
void SDKPlatform::VelkitShowBindEmail() { Velkit::getInstance().Invoke("platform", "showBindEmail", SdkParams{}); }
void SDKPlatform::OnVelkitQueryBindEmail(int32_t code) { Script(LUAFunctionName_QueryBindEmail, {code}); }
void SDKPlatform::OnVelkitShowBindEmail(int32_t code) { Script(LUAFunctionName_ShowBindEmail, {code}); }

void SDKPlatform::autheInfo() {
    if (IsSdkBuild())
        Velkit::getInstance().Invoke("platform", "autheInfoJson", SdkParams{{"isMask", std::string("1")}});
}

void SDKPlatform::showAuthennticationView(const std::string& type) {
    // Outside an SDK build, or with an empty type, nothing is sent and the caller is not told.
    if (IsSdkBuild() && !type.empty())
        Velkit::getInstance().Invoke("platform", "showAuthennticationView", SdkParams{{"type", type}});
}

void SDKPlatform::GetAgeSignals() {
    if (IsSdkBuild()) Velkit::getInstance().Invoke("platform", "getAgeSignals");
}

void SDKPlatform::VelkitAgeSignalCallBack(int32_t code, const std::string& msg, int32_t state) {
    Script(LUAFunctionName_OnVelkitAgeSignalCallBack, {Box(code), Box(msg), Box(state)});
}

// ---- role reports ----

void SDKPlatform::VelkitEnterGame(const std::string& id, const std::string& name, const std::string& level,
                                  const std::string& vip, const std::string& serverID, const std::string& serverName,
                                  const std::string& opSid, const std::string& createTime) {
    Velkit::getInstance().Invoke("platform", "enterGame",
                                 RoleParams(id, name, level, vip, serverID, serverName, opSid, createTime));
    // The advert event follows the platform report and carries the account id, not the role id.
    // The id is read at this moment, so the login ticket has to be in place before the role
    // enters.
    VelkitGAdLogin(GetTallowUserId());
}

void SDKPlatform::VelkitCreateRole(const std::string& id, const std::string& name, const std::string& level,
                                   const std::string& vip, const std::string& serverID, const std::string& serverName,
                                   const std::string& opSid, const std::string& createTime) {
    Velkit::getInstance().Invoke("platform", "createRole",
                                 RoleParams(id, name, level, vip, serverID, serverName, opSid, createTime));
    VelkitGAdCreateRole(GetTallowUserId());
}

void SDKPlatform::VelkitLevelUp(const std::string& id, const std::string& name, const std::string& level,
                                const std::string& vip, const std::string& serverID, const std::string& serverName,
                                const std::string& opSid, const std::string& createTime) {
    Velkit::getInstance().Invoke("platform", "levelUp",
                                 RoleParams(id, name, level, vip, serverID, serverName, opSid, createTime));
    // Unlike the enter and create events, this one carries the level: reaching "8" tracks the
    // value "8".
    VelkitGAdLevenUp(level);
}

// ---- pages and application ----

void SDKPlatform::VelkitOpenHomePage() { Velkit::getInstance().Invoke("platform", "openHomePage"); }
void SDKPlatform::VelkitOpenForum() { OpenWhenOffered("hasForum", "openForum"); }
void SDKPlatform::VelkitOpenUserCenter() { OpenWhenOffered("hasUserCenter", "openUserCenter"); }
void SDKPlatform::VelkitOpenCustomServer() { OpenWhenOffered("hasCustomerService", "openCustomerService"); }
void SDKPlatform::VelkitExit() { Velkit::getInstance().Invoke("platform", "exit"); }

void SDKPlatform::VelkitSetSdkOrientation(int32_t orientation) {
    Velkit::getInstance().Invoke("platform", "setSDKOrientation", SdkParams{{"orientation", orientation}});
}

void SDKPlatform::setLanguagePath(const std::string& language) {
    // An empty language sends nothing, so it cannot be used to clear a path set earlier.
    if (IsSdkBuild() && !language.empty())
        Velkit::getInstance().Invoke("platform", "setLanguagePath", SdkParams{{"languagePath", language}});
}

void SDKPlatform::EReport(const std::string& event_id, const std::string& event_desc) {
    if (IsSdkBuild())
        Velkit::getInstance().Invoke("platform", "report", SdkParams{{"event_id", event_id}, {"desc", event_desc}});
}

// ---- adverts shown abroad, zvksdk ----

void SDKPlatform::VelkitPreLoadAbroadAd(const std::string& platformType, const std::string& adId,
                                        const std::string& sceneId, const std::string& clientIp) {
    Velkit::getInstance().Invoke("ad_realize", "preLoadAd", AbroadAdParams(platformType, adId, sceneId, clientIp));
}

void SDKPlatform::VelkitShowAbroadAd(const std::string& platformType, const std::string& adId,
                                     const std::string& sceneId, const std::string& clientIp) {
    Velkit::getInstance().Invoke("ad_realize", "showAdRealize", AbroadAdParams(platformType, adId, sceneId, clientIp));
}

void SDKPlatform::VelkitOpenGDPRWindow() { Velkit::getInstance().Invoke("ad_realize", "openGDPR"); }

void SDKPlatform::VelkitPreLoadAbroadAdCallBack(bool loaded) {
    Script(LUAFunctionName_OnVelkitPreLoadAbroadAdCallBack, {Box(loaded)});
}
void SDKPlatform::VelkitShowAbroadAdCallBack(int32_t code) {
    Script(LUAFunctionName_OnVelkitShowAbroadAdCallBack, {code});
}

void SDKPlatform::CheckZvkState(const std::string& userId, const std::string& gameId, const std::string& opId,
                                const std::string& extend) {
    // The three ids are required and a single empty one cancels the check without a callback from
    // here. extend is optional and is sent even when empty.
    if (!IsSdkBuild() || userId.empty() || gameId.empty() || opId.empty()) return;
    Velkit::getInstance().Invoke("zvksdk", "checkZvkState",
                                 SdkParams{{"userId", userId}, {"gameId", gameId}, {"opId", opId}, {"extend", extend}});
}

void SDKPlatform::VelkitCheckZvkStateCallBack(int32_t zvkCode) {
    Script(LUAFunctionName_OnVelkitCheckZvkStateCallBack, {zvkCode});
}

// ---- server list results ----

void SDKPlatform::OnVelkitQueryServerMapSuccess(const std::string& page) {
    // The page goes to the script as the text received, without parsing, so reading it is left to
    // the script.
    Script(LUAFunctionName_QueryServerMapSuccess, {Box(page)});
}
void SDKPlatform::OnVelkitQueryServerMapFailed() { Script(LUAFunctionName_QueryServerMapFailed); }

// ---- a share the game code describes ----

void SDKPlatform::VelkitShare(const std::string& param) {
    const Payload::Json p = Payload::Parse(param);
    // Text that parses to JSON null ends here without a request.
    if (p.is_null()) return;
    // Platform 9 takes the template members and the others take title, titleUrl, content and
    // images. With {"platform":9,"templateid":12,"title":"t"} the templateid is copied and the
    // title is left out.
    const bool kakao = Payload::AsInt(Payload::Member(p, "platform")) == 9;
    SdkParams params;
    // Only keys named in the calls below reach the SDK, so an unknown member such as "extra" is
    // dropped. A new share field needs its own copy call.
    const auto copy = [&](const char* key) { params.Add(key, Copied(Payload::Member(p, key))); };
    if (kakao) {
        copy("templateid");
        copy("templateargs");
    } else {
        copy("title");
        copy("titleUrl");
        copy("content");
        copy("images");
    }
    // url and platform close both forms, wherever they stood in the incoming text.
    copy("url");
    copy("platform");
    Velkit::getInstance().Invoke("mobsharesdk", "mobShare", params);
}

}  // namespace Travok::Daxel::SDK
