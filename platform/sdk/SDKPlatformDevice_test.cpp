// The SDK's device values on the fake device: cached getters, the client address and its throttle, the "tools"
// results, the native tools, push and local notifications, network reports and the text encoders.
#include <gtest/gtest.h>

#include "engine/player/SystemInfo.h"
#include "platform/sdk/SDKCallBack.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/SdkFacadeTestSupport.h"
#include "platform/sdk/bridge/SdkSettings.h"

namespace {

using Testing::FakeQnSdk;
using Travok::Daxel::SDK::SDKPlatform;
using Travok::Gameplay::Managers::SDKManager;
using OJson = nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// Tests drive the real SDKPlatform and look at what the fake device recorded. Requests are checked
// through Count, Only and the inherited Sent; results travel the other way through Util. The
// platform comes from GetInstance, so a test that needs an empty cache after filling it calls
// ClearSdkInfos.
class SdkDeviceTest : public SdkTesting::SdkFacadeTest {
protected:
    std::shared_ptr<SDKPlatform> platform = SDKPlatform::GetInstance();
    // Counts requests whatever their parameters, for tests that care only how often the SDK was
    // asked.
    std::size_t Count(const std::string& module, const std::string& method) const {
        return fake->CallsOf(module, method).size();
    }
    // The one request of module/method, parsed (order and types kept); null when there is none or several.
    OJson Only(const std::string& module, const std::string& method) const {
        const Strings sent = Sent(module, method);
        return sent.size() == 1 ? OJson::parse(sent[0]) : OJson();
    }
    // Enters through SDKCallBack, not OnUtilCallBack directly, so the routing of "tools" results
    // is tested along with their handling.
    void Util(const std::string& method, const std::string& result) {
        Travok::Daxel::SDK::SDKCallBack().OnCallBack("tools", method, result);
    }
};

// Each row names a getter, the request it should make and the fake's answer. An empty params text
// stands for a request without parameters.
TEST_F(SdkDeviceTest, GettersAskOnceWhileTheCacheIsEmptyAndOnlyInAnSdkBuild) {
    using Get = std::string (SDKPlatform::*)();
    const struct {
        const char* name;
        Get get;
        const char* module;
        const char* method;
        const char* params;
        const char* answer;
    } rows[] = {
        {"GetopId", &SDKPlatform::GetopId, "quendo", "getValue", R"({"key":"opid"})", FakeQnSdk::kOpId},
        {"GetOpGameId", &SDKPlatform::GetOpGameId, "quendo", "getValue", R"({"key":"opgameid"})", FakeQnSdk::kOpGameId},
        {"GetGameId", &SDKPlatform::GetGameId, "config", "getValue", R"({"key":"qn_game_id"})", FakeQnSdk::kGameId},
        {"GetExtendKey", &SDKPlatform::GetExtendKey, "config", "getValue", R"({"key":"extend"})", "fake-extend"},
        {"GetDeviceID", &SDKPlatform::GetDeviceID, "tools", "getDeviceId", "", "fake-device-0001"},
        {"GetDeviceIDGroup", &SDKPlatform::GetDeviceIDGroup, "tools", "getDeviceInfo", "", "fake-device-group"},
        {"GetCollectionData", &SDKPlatform::GetCollectionData, "tools", "getCollectionData", "", "{}"},
        {"GetDeviceInfo", &SDKPlatform::GetDeviceInfo, "stats", "getDeviceInfo", "",
         R"({"model":"FakePhone 1","os":"Android 14"})"},
        {"GetLanguage", &SDKPlatform::GetLanguage, "tools", "getLanguage", "", "en"},
        {"GetQNDeviceID", &SDKPlatform::GetQNDeviceID, "tools", "getQuendoId", "", "fake-quendo-0001"},
        {"GetIsJailbreak", &SDKPlatform::GetIsJailbreak, "tools", "isJailBreak", "", "False"},
        {"GetPackageName", &SDKPlatform::GetPackageName, "tools", "getPackageName", "", "com.travok.demo"},
        {"GetAppName", &SDKPlatform::GetAppName, "tools", "getAppName", "", "Travok"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed for each row because some share a request name: GetopId and GetOpGameId both send
        // "quendo" "getValue" and would otherwise see each other's calls.
        fake->ClearCalls();
        EXPECT_EQ(((*platform).*row.get)(), row.answer);
        EXPECT_EQ(((*platform).*row.get)(), row.answer) << "the second call answers the cache";
        // Compares with a list of one, so it proves the parameters and also that two getter calls
        // made a single request.
        EXPECT_EQ(Sent(row.module, row.method), Strings{row.params});
    }
    fake->Answer("tools", "isJailBreak", Engine::JavaValue(true));
    // The loop has left "False" in the cache; without clearing, the new answer would never be
    // asked for.
    platform->ClearSdkInfos();
    EXPECT_EQ(platform->GetIsJailbreak(), "True");

    // Without the SDK nothing is asked; only the device id falls back to the engine's identifier.
    SdkTesting::WriteAppConfig(false);
    // Empties what the SDK rows stored, since a filled cache is returned in either kind of build
    // and would hide the missing check.
    platform->ClearSdkInfos();
    fake->ClearCalls();
    for (const auto& row : rows) {
        const std::string expected =
            std::string(row.name) == "GetDeviceID" ? Engine::SystemInfo::DeviceUniqueIdentifier() : "";
        EXPECT_EQ(((*platform).*row.get)(), expected) << row.name;
    }
    EXPECT_EQ(platform->GetClientIp(), "");
    // Covers the whole loop and the address getter together: not one native call was made.
    EXPECT_TRUE(fake->Calls().empty());
    // Values set from outside are answered without the SDK. The two differ so that swapped
    // arguments would be noticed.
    platform->SetSdkInfo("og", "op");
    EXPECT_EQ(platform->GetOpGameId(), "og");
    EXPECT_EQ(platform->GetopId(), "op");
}

// Shows the two outcomes of Cached side by side: a failed bool call becomes the text "False" and
// is kept, an empty text is asked for again.
TEST_F(SdkDeviceTest, AFailedCallIsCachedAsItsEmptyAnswerAndAskedAgainOnlyWhileEmpty) {
    // The exception is raised on the native side; the getter still returns, and InvokeBool's
    // answer reads as false.
    fake->Throw("tools", "isJailBreak", "no root check");
    EXPECT_EQ(platform->GetIsJailbreak(), "False");
    EXPECT_EQ(platform->GetIsJailbreak(), "False");
    EXPECT_EQ(Count("tools", "isJailBreak"), 1u) << "\"False\" is a cached answer";

    fake->Answer("tools", "getLanguage", Engine::JavaValue(std::string()));
    EXPECT_EQ(platform->GetLanguage(), "");
    EXPECT_EQ(platform->GetLanguage(), "");
    // Two getter calls, two requests: nothing was stored that could stop the second.
    EXPECT_EQ(Count("tools", "getLanguage"), 2u) << "an empty cache asks again";

    fake->Answer("tools", "getDeviceInfo", Engine::JavaValue(std::string()));
    // Drops earlier lines, so the message found below must come from this call.
    log.Clear();
    EXPECT_EQ(platform->GetDeviceIDGroup(), "");
    EXPECT_TRUE(log.Contains("device-id group is empty"));
}

// The fake device is not iOS, so the getter sends nothing and the code can only come in through
// Util.
TEST_F(SdkDeviceTest, TheStoreCountryCodeArrivesAsAToolsResult) {
    EXPECT_EQ(platform->GetAppStoreCountryCode(), "");
    EXPECT_EQ(Count("tools", "getCountryCode"), 0u) << "asked on iOS only";
    std::vector<std::string> heard;
    SDKManager::AddCountryCodeResponseCallback("k", [&](const std::string& cc) { heard.push_back(cc); });
    // Runs through the shapes data may take: a text with an inner "data", a text holding the
    // values directly, and a plain object, giving JP, KR and US. The last two, an empty code and
    // no data at all, must neither notify nor erase US.
    for (const char* result : {R"({"code":1,"msg":"","data":"{\"data\":{\"countryCode\":\"JP\"}}"})",
                               R"({"code":1,"msg":"","data":"{\"countryCode\":\"KR\"}"})",
                               R"({"code":1,"msg":"","data":{"countryCode":"US"}})",
                               R"({"code":1,"msg":"","data":{"countryCode":""}})", R"({"code":1,"msg":""})"})
        Util("getCountryCode", result);
    EXPECT_EQ(heard, (Strings{"JP", "KR", "US"}));
    EXPECT_EQ(platform->GetAppStoreCountryCode(), "US");
    // Clearing leaves this field alone, so US is still there although the getter cannot ask for it
    // on this device.
    platform->ClearSdkInfos();
    EXPECT_EQ(platform->GetAppStoreCountryCode(), "US") << "kept over a logout";
}

// With the fake silenced the address stays empty, so each GetClientIp call wants to send a request
// and only the time limit holds it back.
TEST_F(SdkDeviceTest, TheClientAddressIsRequestedAtMostOnceASecond) {
    fake->Silence("tools", "getClientIPInfo");
    const struct {
        double wait;
        // Totals so far, not requests per step. The 0.5 and 1.0 waits add up, as the stamp moves
        // only when a request is sent: at 0.5 s nothing goes out, at 1.5 s the second request
        // does, and after 60 s more the third.
        std::size_t requests;
    } steps[] = {{0, 1}, {0, 1}, {0.5, 1}, {1.0, 2}, {60, 3}};
    for (const auto& s : steps) {
        if (s.wait > 0) player.Step(s.wait);
        EXPECT_EQ(platform->GetClientIp(), "");
        EXPECT_EQ(Count("tools", "getClientIPInfo"), s.requests) << "after " << s.wait;
    }
    EXPECT_EQ(Sent("tools", "getClientIPInfo")[0], "") << "no parameters";
    // A clock set back never leaves the address stuck behind a future stamp.
    platform->lastRequestTime = INT64_MAX;
    // The stamp now lies far ahead of the clock, and the request still goes out. Using GetCountry
    // also shows that both getters work with one stamp.
    platform->GetCountry();
    EXPECT_EQ(Count("tools", "getClientIPInfo"), 4u);
}

// The rows build on each other: each starts from the address and country the one before it left,
// so their order matters.
TEST_F(SdkDeviceTest, AddressResultsKeepKnownValuesAndNotifyOnlyOnAChange) {
    std::vector<std::string> heard;
    SDKManager::AddClientIpResponseCallback(
        "k", [&](const std::string& ip, const std::string& country) { heard.push_back(ip + "|" + country); });
    const struct {
        const char* result;
        const char* ip;
        const char* country;
        Strings heard;
    } rows[] = {
        {R"({"code":1,"msg":"","data":{"ip":"1.2.3.4","country":"DE"}})", "1.2.3.4", "DE", {"1.2.3.4|DE"}},
        {R"({"code":1,"msg":"","data":{"ip":"00","country":"FR"}})", "1.2.3.4", "FR", {"1.2.3.4|FR"}},
        {R"({"code":1,"msg":"","data":{"ip":"00","country":"FR"}})", "1.2.3.4", "FR", {}},
        {R"({"code":1,"msg":"","data":"{\"data\":{\"ip\":\"5.6.7.8\",\"country\":\"JP\"}}"})",
         "5.6.7.8",
         "JP",
         {"5.6.7.8|JP"}},
        {R"({"code":1,"msg":"","data":"{\"ip\":\"9.9.9.9\",\"country\":\"\"}"})", "9.9.9.9", "JP", {"9.9.9.9|JP"}},
        {R"({"code":1,"msg":"","data":{"ip":null,"country":null}})", "9.9.9.9", "JP", {}},
        {R"({"code":1,"msg":"","data":""})", "9.9.9.9", "JP", {}},
        {R"({"code":1,"msg":""})", "9.9.9.9", "JP", {}},
        {R"({"code":0,"msg":"busy","data":{"ip":"7.7.7.7"}})", "9.9.9.9", "JP", {}},
        {R"({"code":"1","msg":"","data":{"ip":"7.7.7.7"}})", "9.9.9.9", "JP", {}},
        {R"({"code":1,"msg":"","data":"not json"})", "9.9.9.9", "JP", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        // Without this the notifications of earlier rows would be counted again.
        heard.clear();
        log.Clear();
        // The rows with a code given as text and with data that is not JSON show that a bad
        // payload is not thrown back at the sender of the result.
        EXPECT_NO_THROW(Util("getClientIPInfo", row.result));
        EXPECT_EQ(platform->SdkInfo_Ip, row.ip);
        EXPECT_EQ(platform->SdkInfo_IpCountry, row.country);
        EXPECT_EQ(heard, row.heard);
    }
    log.Clear();
    Util("getClientIPInfo", R"({"code":0,"msg":"busy"})");
    EXPECT_TRUE(log.Contains("Velkit util callback error, funcName:getClientIPInfo, code:0, msg:busy"));

    // Logout keeps the country (no new request for it) but forgets the address.
    platform->ClearSdkInfos();
    // Keeps the fake from answering, so that the address stays empty below and the request alone
    // is tested.
    fake->Silence("tools", "getClientIPInfo");
    fake->ClearCalls();
    // The country JP outlives the clearing, so no request is made; the address does not, and
    // GetClientIp sends one.
    EXPECT_EQ(platform->GetCountry(), "JP");
    EXPECT_EQ(Count("tools", "getClientIPInfo"), 0u);
    EXPECT_EQ(platform->GetClientIp(), "");
    EXPECT_EQ(Count("tools", "getClientIPInfo"), 1u);
}

TEST_F(SdkDeviceTest, NativeToolsAndPushSendTheirRequests) {
    platform->ShowToast("");
    platform->ShowDialog("t", "");
    platform->CopyToClipboard("");
    // A dialog needs both texts: a title with empty content counts as nothing to show.
    EXPECT_TRUE(fake->Calls().empty()) << "empty texts send nothing";
    platform->ShowToast("hi");
    platform->ShowDialog("t", "c");
    platform->CopyToClipboard("x");
    platform->VelkitOpenGameScore();
    // Toast and dialog share one native method, so both appear in this list in the order they were
    // called; the toast has only its title.
    EXPECT_EQ(
        Sent("tools", "alert"),
        (Strings{R"({"tools_title":"hi"})", R"({"tools_title":"t","tools_content":"c","tools_button":"OK|Cancel"})"}));
    EXPECT_EQ(Sent("tools", "copyToClipboard"), Strings{R"({"value":"x"})"});
    EXPECT_EQ(Sent("tools", "getStoreReview"), Strings{""});

    // First the running case, which must not restart push, then the stopped one. The single
    // restartPush checked further down therefore belongs to the second call.
    fake->Answer("mobpushsdk", "isPushStopped", Engine::JavaValue(false));
    platform->IsPushStopped();
    EXPECT_EQ(Count("mobpushsdk", "restartPush"), 0u);
    fake->Answer("mobpushsdk", "isPushStopped", Engine::JavaValue(true));
    platform->IsPushStopped();
    platform->StopPush();
    platform->DeleteUser();
    platform->OpenUserNotification();
    platform->BindUser("u9");
    EXPECT_EQ(Sent("mobpushsdk", "restartPush"), Strings{""});
    EXPECT_EQ(Sent("mobpushsdk", "stopPush"), Strings{""});
    EXPECT_EQ(Sent("mobpushsdk", "deleteUser"), Strings{""});
    EXPECT_EQ(Sent("push", "openUserNotification"), Strings{""});
    EXPECT_EQ(Sent("push", "bindUser"), Strings{R"({"tallow_user_id":"u9"})"});
    fake->Answer("push", "isOpenUserNotification", Engine::JavaValue(true));
    EXPECT_TRUE(SDKManager::VelkitIsOpenUserNotification());

    platform->ForbidMoudle();
    // ForbidMoudle is counted by its own name, not as a request of a module, since it does not go
    // through Invoke.
    EXPECT_EQ(fake->CallCount("forbidMoudle"), 1u);
    SdkTesting::WriteAppConfig(false);
    fake->ClearCalls();
    // The text is not empty, so only the build check can be what stops it.
    platform->ShowToast("hi");
    platform->ForbidMoudle();
    EXPECT_TRUE(fake->Calls().empty());
}

// Goes through SDKManager, so its forwarding to the platform is tested as well.
TEST_F(SdkDeviceTest, LocalNotificationsFillDefaultsAndRefuseBadDescriptions) {
    SDKManager::VelkitAddLocalNotification(R"({"identifier":"n1","alertTitle":"T","alertBody":"B","fireDate":"9"})");
    // Gives just the four required members and expects the defaults for the rest. OJson keeps
    // member order and compares it, so the order of the Add calls is tested too.
    EXPECT_EQ(Only("push", "addLocalNotifcation"), (OJson{{"identifier", "n1"},
                                                          {"alertTitle", "T"},
                                                          {"alertBody", "B"},
                                                          {"isSound", "0"},
                                                          {"soundName", "unknown"},
                                                          {"userInfo", R"({"key":"value"})"},
                                                          {"fireDate", "9"},
                                                          {"repeat", "0"},
                                                          {"showType", "1"},
                                                          {"vibrate", "1"},
                                                          {"iconName", "local_icon"}}));
    fake->ClearCalls();
    // Two adjacent literals form one JSON text. Giving isSound, key and iconName shows that a
    // supplied text replaces its default; userInfo stays a JSON text inside the message.
    SDKManager::VelkitAddLocalNotification(R"({"identifier":"n2","alertTitle":"T","alertBody":"B","fireDate":"9",)"
                                           R"("isSound":"1","key":"k","iconName":"i"})");
    const OJson sent = Only("push", "addLocalNotifcation");
    EXPECT_EQ(sent["isSound"], "1");
    EXPECT_EQ(sent["userInfo"], R"({"key":"k"})");
    EXPECT_EQ(sent["iconName"], "i");

    fake->ClearCalls();
    // In turn: a required member missing, a required one that is a number, an optional one that is
    // a number, a list in place of an object, and text that is not JSON. The third shows that a
    // default does not cover a wrong type.
    for (const char* bad :
         {R"({"alertTitle":"T","alertBody":"B","fireDate":"9"})",
          R"({"identifier":1,"alertTitle":"T","alertBody":"B","fireDate":"9"})",
          R"({"identifier":"n","alertTitle":"T","alertBody":"B","fireDate":"9","repeat":1})", R"([1])", "not json"})
        EXPECT_ANY_THROW(SDKManager::VelkitAddLocalNotification(bad)) << bad;
    EXPECT_ANY_THROW(SDKManager::VelkitDeleteLocalNotification("{}"));
    // Nothing may have been sent before the error, so a refused description leaves no half-made
    // notification.
    EXPECT_TRUE(fake->Calls().empty());

    SDKManager::VelkitDeleteLocalNotification(R"({"identifier":"n1"})");
    SDKManager::VelkitFetchLocalNotification(R"({"identifier":"n1"})");
    SDKManager::VelkitDeleteAllLocalNotifications();
    EXPECT_EQ(Sent("push", "deleteLocalNotification"), Strings{R"({"identifier":"n1"})"});
    EXPECT_EQ(Sent("push", "fetchLocalNotification"), Strings{R"({"identifier":"n1"})"});
    EXPECT_EQ(Sent("push", "deleteAllLocalNotifications"), Strings{""});
}

TEST_F(SdkDeviceTest, NetworkReportsKeepTheirMemberOrder) {
    VelkitV4::SdkSettingsValues settings;
    settings.reportHost = "report.example";
    VelkitV4::SdkSettings::Set(settings);
    // Fills the cache directly, so GetopId answers "op" without a request of its own.
    platform->SdkInfo_OpId = "op";
    platform->VelkitStartReportNetInfoData();
    SDKManager::VelkitReportNetworkInterval("30");
    platform->VelkitReportNetworkError("h", "", "sock");
    platform->VelkitReportNetworkError("h", "timeout", "sock");
    // Has the same name as the platform method above but sends the other report: "game上报", without
    // op_id, and with the error kept as text.
    SDKManager::VelkitReportNetworkError("http://u", R"({"e":1})");
    // Mirrors the fixed frame of NetworkReport, so that each expected entry states only what
    // differs.
    const auto report = [](const char* id, const char* desc, OJson extra) {
        return OJson{{"event_id", id},
                     {"event_label", "collect_sdk_network_info"},
                     {"desc", desc},
                     {"stack", ""},
                     {"extra", std::move(extra)}};
    };
    const std::vector<OJson> expected = {
        report("sdk", "sdk上报", {{"host", "report.example"}, {"timeInterval", "11"}, {"op_id", "op"}}),
        report("sdk", "sdk上报", {{"host", "report.example"}, {"timeInterval", "30"}}),
        report("game", "Vyr Game Report:", {{"host", "h"}, {"error", "sock"}, {"op_id", "op"}}),
        report("game", "Vyr Game Report:timeout", {{"host", "h"}, {"error", "sock"}, {"op_id", "op"}}),
        report("game", "game上报", {{"host", "http://u"}, {"error", R"({"e":1})"}}),
    };
    std::vector<OJson> sent;
    for (const std::string& text : Sent("stats", "reportNetworkInfo"))
        sent.push_back(OJson::parse(text));
    // Compares the whole sequence: number of reports, their order, and the order of members in
    // each.
    EXPECT_EQ(sent, expected);
}

// A plain TEST without the fixture: the encoders are static and need neither the fake device nor a
// configuration.
TEST(SdkEncoders, Base64AndUrlTextByEncodingName) {
    // Each row is one case of Encode: empty text, three bytes without padding, a name written
    // differently, a character ASCII lacks, the UTF-16 zero byte, and an unknown name that returns
    // the input. For "unicode" the letter A is 41 00, hence "QQA=" and "A%00".
    const struct {
        const char* type;
        const char* code;
        const char* base64;
        const char* url;
    } rows[] = {
        {"utf-8", "", "", ""},           {"utf-8", "a b", "YSBi", "a+b"},  {"UTF8", "é", "w6k=", "%C3%A9"},
        {"ascii", "é1", "PzE=", "%3F1"}, {"unicode", "A", "QQA=", "A%00"}, {"klingon", "é x", "é x", "é x"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SDKPlatform::EncodeBase64(row.type, row.code), row.base64) << row.type << " " << row.code;
        EXPECT_EQ(SDKPlatform::EncodeURLString(row.type, row.code), row.url) << row.type << " " << row.code;
    }
    // Takes text beyond ASCII there and back: two characters of three bytes each make six bytes,
    // so eight characters of Base64 without padding.
    EXPECT_EQ(SDKPlatform::DecodeBase64("utf-8", SDKPlatform::EncodeBase64("utf-8", "走る")), "走る");
}

}  // namespace
