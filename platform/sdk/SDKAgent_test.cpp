// Results of the platform services through the real decoder and router to the script hook, the agent's own
// operations (client reports, channel predicates, URL text, sharing, SavePhoto), and the services end to end
// on the fake device with its answers coming from a worker thread.
#include "platform/sdk/SDKAgent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/SceneObject.h"
#include "engine/player/SystemInfo.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/SdkFacadeTestSupport.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/VelkitCallbackReceiver.h"

namespace {

using Testing::FakeQnSdk;
using Travok::Daxel::SDK::SDKAgent;
using Travok::Daxel::SDK::SDKPlatform;
using Travok::Daxel::SDK::SharePlatformType;
using Travok::Gameplay::Managers::SDKManager;
using OJson = nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// The base fixture supplies the fake device, the player whose Step() runs a frame, the captured
// log and the recorded script calls. The tests send something through the agent or push an answer
// from the fake, step the player, then compare what was recorded.
class SdkAgentTest : public SdkTesting::SdkFacadeTest {
protected:
    // A receiver and the bridge, with the profile's init delivered.
    void Bridge() {
        // The receiver object has to exist before OnVelkitInit, which is given nothing but its
        // name to address it by. The step then lets the init answer arrive.
        auto receiver = Engine::SceneObject::Create(Travok::Gameplay::VelkitCallbackReceiver::kObjectName);
        receiver->AddComponent<Travok::Gameplay::VelkitCallbackReceiver>();
        agent->OnVelkitInit(Travok::Gameplay::VelkitCallbackReceiver::kObjectName);
        player.Step();
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // without a working bridge.
        ASSERT_TRUE(platform->VelkitInitSuccess);
        // Drops the traffic of the start-up, so that a test counts just its own calls.
        script.calls.clear();
        fake->ClearCalls();
    }
    // One callback through the decoder; the script calls it made.
    Strings Deliver(const std::string& module, const std::string& method, const std::string& result) {
        // Cleared first, so the returned list holds what this one result caused and nothing from
        // earlier rows.
        script.calls.clear();
        fake->Push(module, method, result);
        player.Step();
        return script.calls;
    }
    // These initialisers run after the base fixture's constructor but before SetUp().
    std::shared_ptr<SDKPlatform> platform = SDKPlatform::GetInstance();
    std::shared_ptr<SDKAgent> agent = SDKAgent::GetInstance();
};

// Just the start of the report, because the text after the code differs with the error.
const char* kException = "L_LoginManager.VelkitCallbackException(i:-100, ";

// Recorded arguments carry a type mark, "i:" for an integer and "b:" for a boolean, with strings
// in quotes. A number passed as text therefore fails the comparison even if the digits agree.
TEST_F(SdkAgentTest, ResultsReachTheirScriptPathsWithTypedArguments) {
    Bridge();
    // An empty call list means the result is taken without telling the script. Some rows look
    // alike but differ: getfbid passes its msg as JSON text, so "no" keeps its own quotes, while
    // queryVyrUserName passes the bare string. checkZvkState turns the text "7" into the integer
    // 7, and getAgeSignals reports 4 as the status when the code is 0. Missing members lead to the
    // exception report, as with the four absent from the second accountInfoJson row.
    const struct {
        const char* module;
        const char* method;
        const char* result;
        Strings calls;  // a call starting with kException: the -100 report
    } rows[] = {
        {"platform", "pay", R"({"code":1})", {"L_Api.payApi.onVelkitPaySuccess()"}},
        {"platform", "pay", R"({"code":5})", {"L_Api.payApi.onVelkitPayError(i:5)"}},
        {"platform",
         "accountInfoJson",
         R"({"code":1,"data":{"vyr":1,"facebook":0,"twitter":1,"google":0,"gamecenter":1,"apple":0,)"
         R"("huawei":1,"vk":0}})",
         {"L_LoginManager.VelkitAccountInfoCallback(i:1, i:0, i:1, i:0, i:1, i:0, i:1, i:0)"}},
        {"platform",
         "accountInfoJson",
         R"({"code":1,"data":{"vyr":1,"facebook":0,"twitter":1,"google":0}})",
         {kException}},
        {"platform", "accountInfoJson", R"({"code":0})", {}},
        {"platform",
         "getfbid",
         R"({"code":1,"data":{"fbid":"f"}})",
         {R"(L_LoginManager.VelkitQueryFacebookIdCallback(i:1, "{"fbid":"f"}"))"}},
        {"platform",
         "getfbid",
         R"({"code":0,"msg":"no"})",
         {R"(L_LoginManager.VelkitQueryFacebookIdCallback(i:0, ""no""))"}},
        {"platform",
         "queryVyrUserName",
         R"({"code":1,"data":"vyr"})",
         {R"(L_LoginManager.VelkitQueryVyrUserNameCallback(i:1, "vyr"))"}},
        {"platform",
         "queryVyrUserName",
         R"({"code":0,"msg":"none"})",
         {R"(L_LoginManager.VelkitQueryVyrUserNameCallback(i:0, "none"))"}},
        {"platform",
         "showAccountLinkJson",
         R"({"code":1,"data":"ok"})",
         {R"(L_LoginManager.VelkitAccountLinkCallback(i:1, "ok"))"}},
        {"platform", "showAccountLinkJson", R"({"code":0})", {"L_LoginManager.VelkitAccountLinkCallback(i:0, i:0)"}},
        {"platform", "queryBindEmail", R"({"code":3})", {"L_LoginManager.VelkitQueryBindEmailCallback(i:3)"}},
        {"platform", "showBindEmail", R"({"code":1})", {"L_LoginManager.VelkitShowBindEmailCallback(i:1)"}},
        {"platform",
         "getAgeSignals",
         R"({"code":1,"msg":"m","data":{"userStatus":2}})",
         {R"(G_SDKHelper.AgeSignalCallback(i:1, "m", i:2))"}},
        {"platform", "getAgeSignals", R"({"code":0,"msg":"m"})", {R"(G_SDKHelper.AgeSignalCallback(i:0, "m", i:4))"}},
        {"ad_realize", "preLoadAd", R"({"code":1009})", {"G_SDKHelper.PreLoadAbroadAdCallBack(b:true)"}},
        {"ad_realize", "preLoadAd", R"({"code":1})", {"G_SDKHelper.PreLoadAbroadAdCallBack(b:false)"}},
        {"ad_realize", "showAdRealize", R"({"code":-4})", {"G_SDKHelper.ShowAbroadAdCallBack(i:-4)"}},
        {"zvksdk",
         "checkZvkState",
         R"({"code":1,"data":{"zvkCode":"7"}})",
         {"G_SDKHelper.ShowCheckZvkStateCallBack(i:7)"}},
        {"platform",
         "getProductsInfos",
         R"({"code":1,"data":[{"id":"p"}]})",
         {R"(L_Api.payApi.onVelkitGetProductsInfoSuccess("[{"id":"p"}]"))"}},
        {"platform", "getProductsInfos", R"({"code":0,"msg":"x"})", {}},
        {"rolmesh",
         "queryServers",
         R"({"code":1,"msg":{"totalCount":0,"list":[]}})",
         {"L_LoginManager.VelkitQueryServerMapFailedCallback()"}},
        {"rolmesh",
         "queryServers",
         R"({"code":1,"msg":{"totalCount":3,"list":[1,2,3]}})",
         {R"(L_LoginManager.VelkitQueryServerMapSuccessCallback("{"totalCount":3,"list":[1,2,3]}"))"}},
        {"rolmesh",
         "queryServers",
         R"({"code":0,"msg":{"totalCount":3}})",
         {"L_LoginManager.VelkitQueryServerMapFailedCallback()"}},
        {"rolmesh", "queryServers", R"({"code":1})", {kException}},
        {"rolmesh", "queryRecoServers", R"({"code":1,"msg":{"totalCount":2}})", {}},
        {"rolmesh", "deleteRoleNew", R"({"code":1})", {kException}},
        {"mobsharesdk", "other", R"({"code":1})", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.module) + "/" + row.method + " " + row.result);
        const Strings calls = Deliver(row.module, row.method, row.result);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(calls.size(), row.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // rfind with position 0 can match at the start and nowhere else, which makes it a
            // "starts with" test. Rows that expect an exception are compared by prefix, the others
            // by their full text.
            if (row.calls[i].rfind(kException, 0) == 0)
                EXPECT_EQ(calls[i].rfind(kException, 0), 0u) << calls[i];
            else
                EXPECT_EQ(calls[i], row.calls[i]);
        }
    }
}

// The rows depend on their order, since the campaign is kept between them.
TEST_F(SdkAgentTest, CampaignAnswersAreTrimmedAndKeptOnlyWithTheTag) {
    Bridge();
    // The second answer, "plain", is not taken, so the value of the first row must still be there.
    // The three accepted answers contain an underscore and this one does not. The third row shows
    // that the outer quotes are trimmed from the raw JSON text without decoding it: the backslash
    // before the inner quote stays. An object is kept as its JSON text.
    const struct {
        const char* result;
        const char* campaign;
    } rows[] = {
        {R"({"code":1,"data":"camp_a"})", "camp_a"},
        {R"({"code":1,"data":"plain"})", "camp_a"},
        {R"({"code":1,"data":"in\"side_b"})", R"(in\"side_b)"},
        {R"({"code":1,"data":{"k":"v_1"}})", "{\"k\":\"v_1\"}"},
    };
    for (const auto& row : rows) {
        Deliver("advert", "getCampaign", row.result);
        EXPECT_EQ(SDKManager::GetSdkCampaign(), row.campaign) << row.result;
    }
}

TEST_F(SdkAgentTest, ClientReportEventsCarryTheChinaTimeAndTheGraphicsDevice) {
    // Copies the current description and changes one field, so the rest of the device stays as the
    // fixture set it.
    Engine::DeviceDescription device = Engine::SystemInfo::Device();
    device.graphicsDeviceName = "Fake GPU 9";
    Engine::SystemInfo::SetDevice(device);
    agent->EventTracking("e1", "1070", "1", "x");
    // An ordered_json compares its members in sequence, so this checks their order as well as
    // their values. The expected "extra_2" is the fake clock's time in China, eight hours ahead of
    // UTC, with the month first.
    const OJson extra = {{"eventname", "clientreport"},
                         {"opid", FakeQnSdk::kOpId},
                         {"opgameid", FakeQnSdk::kOpGameId},
                         {"account_register_time", ""},
                         {"account_first_ingame_time", ""},
                         {"role_paid", ""},
                         {"ad_user", "2"},
                         {"extra_event_id", "e1"},
                         {"loading_step", "1070"},
                         {"is_key_loading_step", "1"},
                         {"extra_1", "x"},
                         {"extra_2", "01/01/2024 08:00:00"},
                         {"extra_3", "Fake GPU 9"}};
    // at(0) throws if no report was sent, which fails the test instead of reading past the end.
    EXPECT_EQ(OJson::parse(Sent("stats", "reportCustomData").at(0)),
              (OJson{{"event_id", "e1"}, {"event_label", "Velkit_ClientReport"}, {"extra", extra}}));
    // 16 hours and 61 seconds after 08:00:00 is 00:01:01 on the next day, so the date has to roll
    // over along with the time: 01/02/2024 is the second of January.
    player.Step(16 * 3600 + 61);
    fake->ClearCalls();
    agent->MobileEventTracking("e2", "", "", "");
    EXPECT_EQ(OJson::parse(Sent("stats", "reportCustomData").at(0))["extra"]["extra_2"], "01/02/2024 00:01:01");

    SdkTesting::WriteAppConfig(false);
    // Without this the report sent earlier would still be listed, and the check for no report
    // could not pass.
    fake->ClearCalls();
    log.Clear();
    agent->EventTracking("e1", "1070", "1", "x");
    EXPECT_TRUE(Sent("stats", "reportCustomData").empty());
    EXPECT_TRUE(log.Contains("不是Mobile端或者Nimbrel端"));
}

// The predicates must follow both the settings and the operator id as they stand at the time of
// the call.
TEST_F(SdkAgentTest, ChannelPredicatesCompareTheOperatorIdWithTheirSettingsLists) {
    VelkitV4::SdkSettingsValues settings;
    // The lists are keyed by the predicate's own name. IsOPPOOverseasChannel gets no list here,
    // and a channel without one must answer false for every id.
    settings.channelOpIds = {{"IsJapanChannel", {"10", "11"}},
                             {"IsSouthKoreaChannel", {"20", "21", "22"}},
                             {"IsSoutheastAsiaChannel", {"30"}}};
    VelkitV4::SdkSettings::Set(settings);
    // The last three rows rule out looser matching: "3" is a prefix of "30", "300" extends it, and
    // " 10" differs from "10" by a space. None of them may match.
    const struct {
        const char* opId;
        bool japan, korea, asia, oppo;
    } rows[] = {{"10", true, false, false, false},   {"22", false, true, false, false},
                {"30", false, false, true, false},   {"3", false, false, false, false},
                {"300", false, false, false, false}, {" 10", false, false, false, false}};
    for (const auto& row : rows) {
        // Changed between calls on the same agent, so a predicate that remembered its first answer
        // would fail on a later row.
        platform->SdkInfo_OpId = row.opId;
        EXPECT_EQ(agent->IsJapanChannel(), row.japan) << row.opId;
        EXPECT_EQ(agent->IsSouthKoreaChannel(), row.korea) << row.opId;
        EXPECT_EQ(agent->IsSoutheastAsiaChannel(), row.asia) << row.opId;
        EXPECT_EQ(agent->IsOPPOOverseasChannel(), row.oppo) << row.opId;
        EXPECT_EQ(agent->GetLoginChannelLogo(), std::nullopt);
    }
}

// The function is static and needs no bridge, hence a plain TEST without the fixture.
TEST(SdkAgentUrlEncode, EveryByteAsTwoLowerCaseHexDigits) {
    // Letters and digits are escaped too, unlike in usual URL encoding. The newline row checks the
    // leading zero of "%0a". The "\xff" row is not valid UTF-8 and must still give two digits,
    // which would go wrong if a signed char were widened with its sign.
    const struct {
        std::string in, out;
    } rows[] = {
        {"", ""},
        {"Ab1", "%41%62%31"},
        {"é", "%c3%a9"},
        {"\n", "%0a"},
        {std::string("\xff", 1), "%ff"},
        {"😀", "%f0%9f%98%80"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SDKAgent::UrlEncode(row.in), row.out) << row.out;
}

// Covers both sides of the folder rule: where an accepted path ends up, and that a refused one
// leaves nothing behind.
TEST_F(SdkAgentTest, SavePhotoWritesOnlyInsideTheApplicationFolders) {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> bytes = {1, 2, 3};
    const std::string persistent = Engine::Application::PersistentDataPath();
    const std::string temporary = Engine::Application::TemporaryCachePath();
    const std::string outside = player.PathIn("elsewhere/p.png");
    // The refused rows fail in different ways. "../d.png" climbs out of the persistent folder it
    // is resolved against. The "/x/../../e.png" row begins with the right folder but resolves to
    // its parent, so comparing the raw prefix would let it through. The last row names the folder
    // itself, not a file in it.
    const struct {
        std::string path;
        std::string written;  // "" refused
    } rows[] = {
        {"shots/a.png", persistent + "/shots/a.png"},
        {persistent + "/b.png", persistent + "/b.png"},
        {temporary + "/c.png", temporary + "/c.png"},
        {outside, ""},
        {"../d.png", ""},
        {persistent + "/x/../../e.png", ""},
        {persistent, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        log.Clear();
        const std::string got = agent->SavePhoto(bytes, row.path, false);
        // Both sides are normalised, so a difference in how the path is spelled does not matter.
        // For a refused row both are empty.
        EXPECT_EQ(fs::path(got).lexically_normal(), fs::path(row.written).lexically_normal());
        if (row.written.empty()) {
            EXPECT_TRUE(log.Contains("SavePhoto"));
        } else {
            std::ifstream in(got, std::ios::binary);
            // Reading the file back in full shows that the bytes arrived complete under the final
            // name.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x01\x02\x03"));
        }
    }
    // An empty answer alone would not prove that nothing was written, so the disk is checked as
    // well.
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(fs::path(persistent).parent_path() / "d.png"));
    // An empty path is refused too, and the form without a path answers "" by design.
    EXPECT_EQ(agent->SavePhoto(bytes, "", false), "");
    EXPECT_EQ(agent->SavePhoto(bytes), "");
}

// The shares use an empty image and a null completion, and both must be accepted.
TEST_F(SdkAgentTest, PhotoShareParametersFollowThePlatform) {
    // The platform goes out as the enum's number in text: QQSpace gives "6" and KakaoTalk "9",
    // while All leaves the member out. Of these three, QQSpace alone adds "titleUrl".
    agent->PhotoShare(SharePlatformType::QQSpace, {}, nullptr);
    agent->PhotoShare(SharePlatformType::All, {}, nullptr);
    agent->PhotoShare(SharePlatformType::KakaoTalk, {}, nullptr);
    EXPECT_EQ(
        Sent("mobsharesdk", "mobShare"),
        (Strings{R"({"platform":"6","title":"分享标题","content":"分享内容","images":"","titleUrl":"测试标题url"})",
                 R"({"title":"分享标题","content":"分享内容","images":""})",
                 R"({"platform":"9","title":"分享标题","content":"分享内容","images":""})"}));
    // On iOS the request never reaches a Java side; the engine's log shows what it held.
    VelkitV4::SdkSettingsValues settings;
    // Set before the switch to iOS, where the request is expected to carry it as "templateid". The
    // title sent in the earlier requests is absent there.
    settings.messageTemplateId = "tpl-7";
    VelkitV4::SdkSettings::Set(settings);
    Engine::Application::SetPlatform(Engine::RuntimePlatform::IPhonePlayer);
    log.Clear();
    agent->PhotoShare(SharePlatformType::KakaoTalk, {}, nullptr);
    EXPECT_TRUE(
        log.Contains("SDKAgent.__PhotoShareImp tmpParamDic = {platform:9,content:分享内容,images:,templateid:tpl-7}"));
}

// Follows the completion through a success, a repeated result and a failure.
TEST_F(SdkAgentTest, AShareResultShowsItsToastAndCallsTheCompletionOnce) {
    Bridge();
    std::vector<std::pair<int, std::string>> done;
    // The completion records its arguments and then throws. The exception must not escape from
    // Step(), or the test would end there.
    agent->PhotoShare(SharePlatformType::Facebook, {9}, [&](int32_t code, const std::string& msg) {
        done.emplace_back(code, msg);
        throw std::runtime_error("a failing completion");
    });
    player.Step();  // the profile answers code 1
    // The message reaches the completion as JSON text, so an empty string arrives as two quote
    // characters. The object in the failure case below arrives as {"why":"x"} for the same reason.
    EXPECT_EQ(done, (std::vector<std::pair<int, std::string>>{{1, "\"\""}}));
    EXPECT_EQ(Sent("tools", "alert"), Strings{R"({"tools_title":"分享成功"})"});
    // A second result with no new share in between. The completion was used up by the first one,
    // so the list must not grow.
    Deliver("mobsharesdk", "mobShare", R"({"code":1,"msg":"again"})");
    EXPECT_EQ(done.size(), 1u) << "taken before it ran: never twice";

    fake->ClearCalls();
    // Replaces the fake's usual answer with a failure, so the next share gets code 0 and the other
    // toast.
    fake->Reply("mobsharesdk", "mobShare", {R"({"code":0,"msg":{"why":"x"}})"});
    agent->PhotoShare(SharePlatformType::Line, {},
                      [&](int32_t code, const std::string& msg) { done.emplace_back(code, msg); });
    player.Step();
    EXPECT_EQ(done.back(), (std::pair<int, std::string>{0, R"({"why":"x"})"}));
    EXPECT_EQ(Sent("tools", "alert").back(), R"({"tools_title":"分享失败"})");
}

// Runs payments, a share, the web view and server queries in a row with answers that start on
// another thread, then checks their order and the thread the script hook ran on.
TEST_F(SdkAgentTest, EndToEndServicesAnswerFromTheFakesWorkerOnTheMainThread) {
    Bridge();
    platform->VelkitLogin();
    player.Step();
    ASSERT_TRUE(platform->VelkitIsLogin());
    // The login leaves script calls of its own, which must not appear in the final list.
    script.calls.clear();
    // Switched on after start-up and login, which rely on a single Step() to deliver their
    // answers. From here on the answers come from a worker after a delay.
    fake->SetProfileTiming(FakeQnSdk::Timing::Delayed, std::chrono::milliseconds(5));
    // Holds the eight members that a payment requires; with one missing, the call would raise
    // before sending anything.
    const OJson pay = {{"price", "1.99"},  {"productId", "3"}, {"productName", "G"}, {"productDesc", "d"},
                       {"pointRate", "1"}, {"pointName", "p"}, {"orderTitle", "o"},  {"payExtraJson", "{}"}};
    // Waits until the workers have handed over their answers, then steps once to deliver them.
    // Settling after each request keeps the recorded order the same on every run, which the final
    // comparison depends on.
    const auto settle = [&] {
        ASSERT_TRUE(fake->WaitForWorkers());
        player.Step();
    };
    std::vector<bool> onMain;
    // Takes the place of the recording hook to note the thread of each call as well. It writes the
    // same "path(arguments)" lines into the same list, so the expectations read as in the other
    // tests.
    Travok::Modules::Update::DependencyInjection::LuaAction = [&](const std::string& path,
                                                                  const std::vector<Engine::Box>& args) {
        onMain.push_back(Engine::MainThread::IsMainThread());
        std::string line = path + "(";
        for (std::size_t i = 0; i < args.size(); ++i)
            line += (i ? ", " : "") + SdkTesting::BoxText(args[i]);
        script.calls.push_back(line + ")");
    };

    // Makes both payments fail. The first is a subscription and must end in
    // onVelkitSubscriptError, the second in onVelkitPayError, which shows that the subscription
    // mark does not carry over to the next payment.
    fake->SetPayCode(0);
    agent->Pay(pay.dump(), true);
    settle();
    agent->PayGoods(pay.dump());
    settle();
    // The completion writes straight into the script list, bypassing the hook, so that its place
    // among the other calls can be checked.
    agent->PhotoShare(SharePlatformType::Facebook, {}, [&](int32_t code, const std::string& msg) {
        script.calls.push_back("share(" + std::to_string(code) + ", " + msg + ")");
    });
    settle();
    // Opening the page causes no script call. What matters is the request, checked at the end.
    agent->OpenH5View("http://h5", "tk", "g", "o", "3", "s", "S", "r", "n", "9", "fr");
    settle();
    // The same query is run with three servers and then with none. The second answer must end in
    // the failed callback, because an empty list counts as a failure.
    fake->SetServerCount(3);
    SDKManager::VelkitQueryServerMap("");
    settle();
    fake->SetServerCount(0);
    SDKManager::VelkitQueryServerMap("");
    settle();
    EXPECT_EQ(script.calls, (Strings{"L_Api.payApi.onVelkitSubscriptError(i:0)", "L_Api.payApi.onVelkitPayError(i:0)",
                                     "share(1, \"\")",
                                     R"(L_LoginManager.VelkitQueryServerMapSuccessCallback("{"totalCount":3,"list":[)"
                                     R"({"server_id":1,"server_name":"S1"},{"server_id":2,"server_name":"S2"},)"
                                     R"({"server_id":3,"server_name":"S3"}]}"))",
                                     "L_LoginManager.VelkitQueryServerMapFailedCallback()"}));
    // Four entries for five recorded lines: two payments and two server queries pass through the
    // hook, while the share does not.
    EXPECT_EQ(onMain, std::vector<bool>(4, true));
    EXPECT_EQ(Sent("tools", "alert"), Strings{R"({"tools_title":"分享成功"})"});
    // The language, the last argument of OpenH5View, must arrive as "lang_key" inside "extend".
    EXPECT_EQ(
        OJson::parse(Sent("h5sdk", "openH5View").at(0))["extend"],
        (OJson{
            {"lang_key", "fr"}, {"avatar", ""}, {"ingame_siteid", "1"}, {"showToolbar", "1"}, {"orientation", "1"}}));
}

}  // namespace
