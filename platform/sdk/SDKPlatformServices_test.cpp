// Request shapes of the platform services, the role service, advert tracking and sharing as one table (checked
// as the fake SDK saw them, parsed, member order and JSON types included), with the SDK-build gate of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/sdk/SDKAgent.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/SdkFacadeTestSupport.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/tracing/PlayerReportInfo.h"

namespace {

using Testing::FakeQnSdk;
using Travok::Daxel::SDK::SDKAgent;
using Travok::Daxel::SDK::SDKPlatform;
using Travok::Daxel::SDK::SharePlatformType;
using Travok::Gameplay::Managers::SDKManager;
using Travok::Modules::Update::PlayerReportInfo;
using VelkitV4::VelkitThirdPlatformType;
using OJson = nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// Marks a request sent without a parameter map. It has to stay distinct from an empty object,
// because getfbid sends no map while queryBindEmail sends {}.
const OJson kNoMap = OJson::value_t::discarded;

// Gives each test known settings, a known account id and the two facades under test. The facades
// come from GetInstance, so state a test writes to them can still be there for the next one.
class SdkServicesTest : public SdkTesting::SdkFacadeTest {
protected:
    // The members below have initialisers that run before this body, which is why platform can
    // already be used in it. The user id "u1" set here is the one expected in the advert events
    // and role requests.
    SdkServicesTest() {
        VelkitV4::SdkSettingsValues settings;
        settings.opGameIdWithoutSdk = "og-fixed";
        settings.messageTemplateId = "tpl-7";
        VelkitV4::SdkSettings::Set(settings);
        platform->tallow_ticket_json = OJson{{"tallow_user_id", "u1"}};
    }
    // PlayerReportInfo keeps its values in static members. Without the reset, the role written by
    // one test would show up in the reports of later ones.
    ~SdkServicesTest() override { PlayerReportInfo::Reset(); }
    std::shared_ptr<SDKPlatform> platform = SDKPlatform::GetInstance();
    std::shared_ptr<SDKAgent> agent = SDKAgent::GetInstance();
};

// One row is one request: the action that triggers it, the module and method it should reach, and
// the exact parameters.
struct RequestRow {
    const char* name;
    std::function<void()> act;
    const char* module;
    const char* method;
    OJson params;  // kNoMap: no map at all ("")
    // True when the request must stay unsent in a build without the SDK. False means it is sent in
    // both builds.
    bool gated;
};

// Empty text becomes kNoMap instead of going to the parser, which would throw on it.
OJson Parsed(const std::string& text) { return text.empty() ? kNoMap : OJson::parse(text); }

// Discarded values are settled before the comparison, since nlohmann's == is not a dependable test
// for them. For the rest, ordered_json compares members in sequence, so the same members in
// another order count as different.
bool Same(const OJson& a, const OJson& b) {
    if (a.is_discarded() || b.is_discarded()) return a.is_discarded() && b.is_discarded();
    return a == b;
}

// Used in failure messages, so that a missing map can be told from an empty object, which prints
// as {}.
std::string Show(const OJson& j) { return j.is_discarded() ? std::string("<no map>") : j.dump(); }

// Runs the whole table twice, as an SDK build and then without the SDK. A new request needs just a
// new row, with its gate stated.
TEST_F(SdkServicesTest, EveryRequestHasItsShapeAndGate) {
    auto& p = *platform;
    auto& a = *agent;
    // The values differ from one another, down to "s" for the server id and "S" for its name, so
    // two swapped arguments in a role report make the row fail.
    const OJson role = {{"role_id", "r"},   {"role_name", "n"},   {"level", "7"}, {"vip_grade", "2"},
                        {"server_id", "s"}, {"server_name", "S"}, {"opSid", "o"}, {"roleCreateTime", "t"}};
    // productId and pointRate are numbers on purpose, to show that they are turned into text on
    // the way out.
    const OJson pay = {{"price", "1.99"}, {"productId", 3},    {"productName", "Gems"}, {"productDesc", "d"},
                       {"pointRate", 10}, {"pointName", "pt"}, {"orderTitle", "ot"},    {"payExtraJson", "{\"x\":1}"}};
    // What pay must become: 3 is now "3", 10 is now "10", and payExtraJson has been renamed
    // payExtra with its content still a string.
    const OJson paySent = {{"price", "1.99"},    {"productId", "3"},       {"productName", "Gems"},
                           {"productDesc", "d"}, {"pointRate", "10"},      {"pointName", "pt"},
                           {"orderTitle", "ot"}, {"payExtra", "{\"x\":1}"}};
    // These three ids open the server and role queries. The rows add their own members behind
    // them.
    const OJson ids = {
        {"opid", FakeQnSdk::kOpId}, {"opgameid", FakeQnSdk::kOpGameId}, {"qn_game_id", FakeQnSdk::kGameId}};
    // Takes base by value, so ids stays unchanged from row to row. Assigning a new key to an
    // ordered_json appends it, so the members listed in a row are expected after the ids, in the
    // order written.
    const auto with = [](OJson base, std::initializer_list<std::pair<const char*, OJson>> more) {
        for (const auto& [k, v] : more)
            base[k] = v;
        return base;
    };
    // Makes the action for one role report. The level-up goes through SDKManager and the other two
    // go straight to the platform object, yet the same role map is expected from all three.
    const auto rr = [&](const char* fn) {
        return [&p, fn] {
            const std::string r = "r", n = "n", l = "7", v = "2", s = "s", sn = "S", o = "o", t = "t";
            if (std::string(fn) == "enterGame")
                p.VelkitEnterGame(r, n, l, v, s, sn, o, t);
            else if (std::string(fn) == "createRole")
                p.VelkitCreateRole(r, n, l, v, s, sn, o, t);
            else
                SDKManager::VelkitLevelUp(r, n, l, v, s, sn, o, t);
        };
    };
    // The lambdas capture locals of this test by reference, so the table must not outlive the test
    // body. Rows that reach the same method by different routes, such as VelkitPay and the agent's
    // Pay, may differ in their gate.
    const std::vector<RequestRow> rows = {
        {"VelkitPay", [&] { p.VelkitPay(pay); }, "platform", "pay", paySent, false},
        {"Pay", [&] { a.Pay(pay.dump(), true); }, "platform", "pay", paySent, true},
        {"PayGoods", [&] { a.PayGoods(pay.dump()); }, "platform", "pay", paySent, true},
        {"getProductsInfo",
         [&] { p.getProductsInfo("a,b", "c"); },
         "platform",
         "getProductsInfos",
         {{"products", "a,b"}, {"productsSubs", "c"}},
         false},
        {"agent getProductsInfo",
         [&] { a.getProductsInfo("a", "c"); },
         "platform",
         "getProductsInfos",
         {{"products", "a"}, {"productsSubs", "c"}},
         true},
        {"VelkitAccountInfo",
         [] { SDKManager::VelkitAccountInfo(); },
         "platform",
         "accountInfoJson",
         {{"isMask", false}},
         false},
        {"VelkitFacebookId", [] { SDKManager::VelkitFacebookId(); }, "platform", "getfbid", kNoMap, false},
        {"VelkitVyrUserName", [] { SDKManager::VelkitVyrUserName(); }, "platform", "queryVyrUserName", kNoMap, false},
        {"VelkitAccountLink(4)",
         [] { SDKManager::VelkitAccountLink(VelkitThirdPlatformType(4)); },
         "platform",
         "showAccountLinkJson",
         {{"bindType", "Facebook"}},
         false},
        {"VelkitAccountLink(8)",
         [] { SDKManager::VelkitAccountLink(VelkitThirdPlatformType(8)); },
         "platform",
         "showAccountLinkJson",
         {{"bindType", ""}},
         false},
        {"VelkitQueryBindEmail", [] { SDKManager::VelkitQueryBindEmail(); }, "platform", "queryBindEmail",
         OJson::object(), false},
        {"VelkitShowBindEmail", [] { SDKManager::VelkitShowBindEmail(); }, "platform", "showBindEmail", OJson::object(),
         false},
        {"GetAutheInfo", [&] { a.GetAutheInfo(); }, "platform", "autheInfoJson", {{"isMask", "1"}}, true},
        {"ShowAuthenticationPanel",
         [&] { a.ShowAuthenticationPanel("phone"); },
         "platform",
         "showAuthennticationView",
         {{"type", "phone"}},
         true},
        {"GetAgeSignals", [] { SDKManager::GetAgeSignals(); }, "platform", "getAgeSignals", kNoMap, true},
        {"VelkitEnterGame", rr("enterGame"), "platform", "enterGame", role, false},
        {"VelkitCreateRole", rr("createRole"), "platform", "createRole", role, false},
        {"VelkitLevelUp", rr("levelUp"), "platform", "levelUp", role, false},
        {"VelkitOpenHomePage", [] { SDKManager::VelkitOpenHomePage(); }, "platform", "openHomePage", kNoMap, false},
        {"VelkitOpenForum", [&] { p.VelkitOpenForum(); }, "platform", "openForum", kNoMap, false},
        {"VelkitOpenUserCenter", [&] { p.VelkitOpenUserCenter(); }, "platform", "openUserCenter", kNoMap, false},
        {"VelkitOpenCustomServer", [] { SDKManager::VelkitOpenCustomServer(); }, "platform", "openCustomerService",
         kNoMap, false},
        {"VelkitExit", [&] { p.VelkitExit(); }, "platform", "exit", kNoMap, false},
        {"VelkitSetSdkOrientation",
         [&] { p.VelkitSetSdkOrientation(1); },
         "platform",
         "setSDKOrientation",
         {{"orientation", 1}},
         false},
        {"SetSdkLanguage(fr)",
         [] { SDKManager::SetSdkLanguage("fr"); },
         "platform",
         "setLanguagePath",
         {{"languagePath", "fr"}},
         true},
        {"EReport", [&] { p.EReport("e1", "d1"); }, "platform", "report", {{"event_id", "e1"}, {"desc", "d1"}}, true},
        {"VelkitPreLoadAbroadAd",
         [] { SDKManager::VelkitPreLoadAbroadAd("g", "ad1", "", ""); },
         "ad_realize",
         "preLoadAd",
         {{"platformType", "g"},
          {"adUnitId", "ad1"},
          {"opgameId", FakeQnSdk::kOpGameId},
          {"sceneId", ""},
          {"clientIp", ""}},
         false},
        {"VelkitShowAbroadAd",
         [] { SDKManager::VelkitShowAbroadAd("g", "ad1", "s1", "1.1.1.1"); },
         "ad_realize",
         "showAdRealize",
         {{"platformType", "g"},
          {"adUnitId", "ad1"},
          {"opgameId", FakeQnSdk::kOpGameId},
          {"sceneId", "s1"},
          {"clientIp", "1.1.1.1"}},
         false},
        {"VelkitOpenGDPRWindow", [] { SDKManager::VelkitOpenGDPRWindow(); }, "ad_realize", "openGDPR", kNoMap, false},
        {"CheckZvkState",
         [] { SDKManager::CheckZvkState("u", "g", "o", ""); },
         "zvksdk",
         "checkZvkState",
         {{"userId", "u"}, {"gameId", "g"}, {"opId", "o"}, {"extend", ""}},
         true},
        {"QueryServerMap()", [] { SDKManager::VelkitQueryServerMap(""); }, "rolmesh", "queryServers",
         with(ids, {{"pageNo", "1"}, {"pageSize", "1"}}), false},
        {"QueryServerMap(pk)", [] { SDKManager::VelkitQueryServerMap("pk"); }, "rolmesh", "queryServers",
         with(ids, {{"packageId", "pk"}, {"pageNo", "1"}, {"pageSize", "1"}}), false},
        {"QueryRecoServerMap", [] { SDKManager::VelkitQueryRecoServerMap(""); }, "rolmesh", "queryRecoServers",
         with(ids, {{"pageNo", "1"}, {"pageSize", "1"}, {"isCache", "1"}}), false},
        {"QueryLastRole", [] { SDKManager::VelkitQueryLastRole("pk"); }, "rolmesh", "queryLastRole",
         with(ids, {{"tallow_user_id", "u1"}, {"packageId", "pk"}}), false},
        {"QueryRoleMap", [] { SDKManager::VelkitQueryRoleMap(""); }, "rolmesh", "queryRoles",
         with(ids, {{"tallow_user_id", "u1"}}), false},
        {"SetROLMESHUpdateInterval",
         [] { SDKManager::VelkitRolmeshSetUpdateInterval(30); },
         "rolmesh",
         "setUpdateInterval",
         {{"seconds", 30}},
         false},
        {"VelkitGAdLogin",
         [&] { p.VelkitGAdLogin("u1"); },
         "advert",
         "track",
         {{"event_id", "ad_login"}, {"event_value", "u1"}},
         false},
        {"VelkitTrackMainBuildingLv(12)",
         [] { SDKManager::VelkitTrackMainBuildingLv(12); },
         "advert",
         "track",
         {{"event_id", "ad_levelup12"}},
         false},
        {"VelkitAdPay",
         [&] { p.VelkitAdPay(); },
         "advert",
         "track",
         {{"event_id", "ad_pay"},
          {"orderId", "10000000000000001"},
          {"amount", "0.99"},
          {"way", 0},
          {"currency", "RMB"},
          {"type", 1},
          {"discount", 0},
          {"itemId", "itemId"}},
         false},
        {"VelkitAdLevelUp", [&] { p.VelkitAdLevelUp(); }, "advert", "track", OJson::object(), false},
        {"VelkitAdTrigger a|1|b|2",
         [&] { p.VelkitAdTrigger("E", "a|1|b|2"); },
         "advert",
         "track",
         {{"event_id", "E"}, {"a", "1"}, {"b", "2"}},
         false},
        {"VelkitAdTrigger a|1|b",
         [&] { p.VelkitAdTrigger("E", "a|1|b"); },
         "advert",
         "track",
         {{"event_id", "E"}},
         false},
        {"VelkitAdTrigger empty value",
         [&] { p.VelkitAdTrigger("E", "a|"); },
         "advert",
         "track",
         {{"event_id", "E"}, {"a", ""}},
         false},
        {"VelkitOpenCMPWindow", [&] { p.VelkitOpenCMPWindow(); }, "advert", "startCmp", kNoMap, false},
        {"VelkitGetCampaign", [&] { p.VelkitGetCampaign(); }, "advert", "getCampaign", kNoMap, false},
        {"VelkitShare",
         [&] {
             // platform comes first and "extra" is present in this input, while the expected map
             // has platform last and no "extra". The row thus checks both the fixed member order
             // and the filter on keys.
             p.VelkitShare(R"({"platform":7,"title":"t","titleUrl":"u","content":"c","images":["i"],"url":"w",)"
                           R"("extra":1})");
         },
         "mobsharesdk",
         "mobShare",
         {{"title", "t"}, {"titleUrl", "u"}, {"content", "c"}, {"images", {"i"}}, {"url", "w"}, {"platform", 7}},
         false},
        {"VelkitShare KakaoTalk",
         [&] { p.VelkitShare(R"({"platform":9,"templateid":12,"templateargs":{"a":1.5},"url":"w"})"); },
         "mobsharesdk",
         "mobShare",
         {{"templateid", 12}, {"templateargs", {{"a", 1.5}}}, {"url", "w"}, {"platform", 9}},
         false},
        {"OpenH5View",
         [&] { a.OpenH5View("http://h5", "tk", "g", "o", "3", "s", "S", "r", "n", "9", "fr"); },
         "h5sdk",
         "openH5View",
         {{"h5url", "http://h5"},
          {"ticket", "tk"},
          {"gameId", "g"},
          {"opid", "o"},
          {"vip_grade", "3"},
          {"server_id", "s"},
          {"server_name", "S"},
          {"role_id", "r"},
          {"role_name", "n"},
          {"level", "9"},
          {"extend",
           {{"lang_key", "fr"}, {"avatar", ""}, {"ingame_siteid", "1"}, {"showToolbar", "1"}, {"orientation", "1"}}}},
         false},
    };
    for (bool sdk : {true, false}) {
        // The configuration is rewritten before each pass, and the requests must follow it
        // although the platform and agent objects stay the same.
        SdkTesting::WriteAppConfig(sdk);
        for (const RequestRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (sdk ? " (SDK build)" : " (no SDK)"));
            // Clearing per row keeps the count below to the calls of this one action.
            fake->ClearCalls();
            row.act();
            // Filtering by module and method leaves out side calls, such as the hasForum question
            // before openForum or the advert event after enterGame. Those have checks of their own
            // in the next test.
            const Strings sent = Sent(row.module, row.method);
            // A gated row proves itself here by sending nothing, so its parameters are not looked
            // at in this pass.
            if (!sdk && row.gated) {
                EXPECT_TRUE(sent.empty());
                continue;
            }
            // A fatal check, because sent[0] is read next. When it fails it ends the whole test,
            // so the rows after it do not run, and the trace names the row that stopped it.
            ASSERT_EQ(sent.size(), 1u);
            // Without the SDK the ids answer empty; only the presence of the request matters there.
            if (sdk) {
                // Both sides are compared as parsed JSON, so spacing does not matter, but member
                // order does, and so does the difference between "7" and 7.
                EXPECT_TRUE(Same(Parsed(sent[0]), row.params)) << Show(Parsed(sent[0])) << "\n" << Show(row.params);
            }
        }
    }
}

// Covers what the table cannot show: inputs that stop a request, the fallback id, and the order of
// several calls made by one report.
TEST_F(SdkServicesTest, EdgeRequestsSendNothingOrTheirFallbacks) {
    auto& p = *platform;
    SDKManager::SetSdkLanguage("");
    agent->ShowAuthenticationPanel("");
    // opId is empty in this call and userId in the next. Each is enough to cancel the check
    // although the remaining values are filled.
    SDKManager::CheckZvkState("u", "g", "", "e");
    SDKManager::CheckZvkState("", "g", "o", "e");
    // With a false answer the forum must stay closed, and the question itself is the one call left
    // on record.
    fake->Answer("platform", "hasForum", Engine::JavaValue(false));
    p.VelkitOpenForum();
    // A key given twice must throw instead of overwriting the first value. In the next line the
    // repeated key is event_id, which the event already carries itself.
    EXPECT_ANY_THROW(p.VelkitAdTrigger("E", "a|1|a|2"));
    EXPECT_ANY_THROW(p.VelkitAdTrigger("E", "event_id|x"));
    // A call other than a yes/no question means that one of the inputs above got through. The
    // message prints it with its parameters.
    for (const auto& call : fake->Calls())
        EXPECT_EQ(call.javaMethod, "invokeBool") << call.module << "/" << call.method << " " << call.params;
    // The loop alone would also pass on an empty record, so the count confirms that the forum
    // question was asked.
    EXPECT_EQ(fake->Calls().size(), 1u) << "only the hasForum question";

    // Without the SDK the abroad adverts carry the build's fixed operator game id.
    SdkTesting::WriteAppConfig(false);
    // The table skips the parameters of the pass without the SDK, so the fallback for opgameId is
    // checked here.
    SDKManager::VelkitPreLoadAbroadAd("g", "ad1", "", "");
    EXPECT_EQ(OJson::parse(Sent("ad_realize", "preLoadAd").at(0))["opgameId"], "og-fixed");

    // Role reports also track the advert events with the account id or the level.
    SdkTesting::WriteAppConfig(true);
    // Removes the advert call made above, so the counts that follow belong to the two role
    // reports.
    fake->ClearCalls();
    // With true as the first argument one call reports both a new role and its entry, each to the
    // platform module and to rolmesh.
    SDKManager::VelkitLoginTracking(true, "r", "n", "7", "2", "s", "S", "o", "t");
    SDKManager::VelkitLevelUp("r", "n", "8", "2", "s", "S", "o", "t");
    // Compared as raw text and as a full list, which fixes the order of the events too: create,
    // login, then level-up. The first two carry the account id "u1" and the last the new level
    // "8".
    EXPECT_EQ(Sent("advert", "track"), (Strings{R"({"event_id":"ad_createrole","event_value":"u1"})",
                                                R"({"event_id":"ad_login","event_value":"u1"})",
                                                R"({"event_id":"ad_levelup","event_value":"8"})"}));
    // The level-up report must add nothing to these counts, so each method is expected exactly
    // once.
    EXPECT_EQ(Sent("platform", "createRole").size(), 1u);
    EXPECT_EQ(Sent("platform", "enterGame").size(), 1u);
    EXPECT_EQ(Sent("rolmesh", "createRole").size(), 1u);
    EXPECT_EQ(Sent("rolmesh", "enterGame").size(), 1u);
    fake->ClearCalls();
    // With false the role already exists: the createRole report is gone, while the entry is still
    // reported.
    SDKManager::VelkitLoginTracking(false, "r", "n", "7", "2", "s", "S", "o", "t");
    EXPECT_EQ(Sent("platform", "createRole").size(), 0u);
    EXPECT_EQ(Sent("rolmesh", "enterGame").size(), 1u);
}

// Takes each pay member in turn, once missing and once null, and tries the three routes that lead
// to a pay request. A member that stops being required makes its own case fail.
TEST_F(SdkServicesTest, PayDataWithAMissingOrNullMemberSendsNothingAndKeepsTheFlag) {
    const OJson pay = {{"price", "1"},     {"productId", "3"}, {"productName", "G"}, {"productDesc", "d"},
                       {"pointRate", "1"}, {"pointName", "p"}, {"orderTitle", "o"},  {"payExtraJson", "{}"}};
    for (const auto& [key, value] : pay.items()) {
        for (bool null : {false, true}) {
            SCOPED_TRACE(key + (null ? " null" : " missing"));
            // Every case starts from a fresh full copy, so exactly one member is wrong at a time.
            OJson data = pay;
            if (null)
                data[key] = nullptr;
            else
                data.erase(key);
            fake->ClearCalls();
            // The platform object is shared by all cases, so the flag is put back first. Otherwise
            // one failure would carry over into the cases after it.
            platform->isSubscription = false;
            // Pay is called with true, so the check below fails if the flag is raised before the
            // pay data has been accepted.
            EXPECT_ANY_THROW(agent->Pay(data.dump(), true));
            EXPECT_FALSE(platform->isSubscription);
            EXPECT_ANY_THROW(agent->PayGoods(data.dump()));
            EXPECT_ANY_THROW(platform->VelkitPay(data));
            // Covers the three attempts together: none may leave a pay call behind, not even an
            // incomplete one.
            EXPECT_TRUE(Sent("platform", "pay").empty());
        }
    }
}

TEST_F(SdkServicesTest, RoleReportsSendTheRoleRecordWithItsTypesAndTheLocalClockSeconds) {
    PlayerReportInfo::role_level = 12;
    // This is 2^53 + 1, which a double cannot hold. If the id passed through one on its way, it
    // would arrive as 9007199254740992.
    PlayerReportInfo::role_id = 9007199254740993;
    // The quote inside the name checks that the text is escaped. Without escaping, the request
    // would not parse.
    PlayerReportInfo::role_name = "N\"q";
    PlayerReportInfo::role_abTypes = "ab";
    // Larger than a 32-bit integer can hold, so a narrower type anywhere on the path changes the
    // value.
    PlayerReportInfo::server_id = 5000000000;
    PlayerReportInfo::vip_level = 3;
    PlayerReportInfo::role_create_time = "100";
    // The zone is process-wide, so it is put back after the reports. In POSIX notation the sign is
    // reversed, so "CST-8" means eight hours ahead of UTC.
    const char* old = std::getenv("TZ");
    // A copy is needed because the pointer from getenv may no longer be valid once setenv has
    // replaced the variable.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    SDKManager::VelkitRolmeshReportEnterGame();
    SDKManager::VelkitRolmeshReportCreateRole();
    SDKManager::VelkitRolmeshReportUpdateRole();
    SDKManager::VelkitRolmeshReportDeleteRole();
    // Restored before the checks, so a failing one cannot leave later tests in the changed zone. A
    // variable that was not set before is removed, not set to an empty string.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    // Level, role id, server id and vip grade stay JSON numbers, whereas the platform role reports
    // send strings. The creation time is text here as well.
    const OJson base = {{"opid", FakeQnSdk::kOpId},
                        {"qn_game_id", FakeQnSdk::kGameId},
                        {"tallow_user_id", "u1"},
                        {"level", 12},
                        {"role_id", 9007199254740993},
                        {"role_name", "N\"q"},
                        {"role_abTypes", "ab"},
                        {"server_id", 5000000000},
                        {"vip_grade", 3},
                        {"roleCreateTime", "100"}};
    // 2024-01-01T00:00:00Z read on a clock eight hours ahead.
    const std::string local = std::to_string(1704067200 + 8 * 3600);
    // The time is appended after the shared members, under a name that depends on the report:
    // roleLoginTime for entering and roleUpdateTime for an update.
    OJson enter = base, update = base;
    enter["roleLoginTime"] = local;
    update["roleUpdateTime"] = local;
    EXPECT_EQ(OJson::parse(Sent("rolmesh", "enterGame").at(0)), enter);
    // Creating and deleting a role add no time of their own, so they must equal the shared record
    // exactly.
    EXPECT_EQ(OJson::parse(Sent("rolmesh", "createRole").at(0)), base);
    EXPECT_EQ(OJson::parse(Sent("rolmesh", "updateRole").at(0)), update);
    // The delete report goes to the method named deleteRoleNew, so its name does not follow the
    // pattern of the other three.
    EXPECT_EQ(OJson::parse(Sent("rolmesh", "deleteRoleNew").at(0)), base);
}

}  // namespace
