// The role-extra envelope and the reports on it, the role-behaviour report, loading tasks and the ping line,
// posted to the loopback server and read back entry by entry.
#include <gtest/gtest.h>

#include <set>

#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "platform/tracing/TracingTestSupport.h"

namespace {

using Travok::Modules::Update::DependencyInjection;
using Travok::Modules::Update::PlayerReportInfo;
using TracingTesting::Entries;
using TracingTesting::Keys;
using TracingTesting::ValueOf;
using TracingTesting::ValuesOf;

// Names in the exact order the report writes them, because the tests compare whole key lists and
// not sets. A dotted name stands for an entry inside an object, so device_id.udid follows its
// parent device_id.
const std::vector<std::string> kEnvelope = {
    "gameid",       "opgame_id",   "op_id",       "country",     "language",   "timestamp",
    "time_zone",    "ad_user",     "channel_id",  "device_type", "device_os",  "device_id",
    "device_id.udid", "game_ver",  "role_id",     "role_name",   "role_power", "role_level",
    "role_type",    "vip_level",   "role_paid",   "role_unionid", "city_level", "server_id",
    "server_type",  "client_ip",   "account",     "role_regtime", "account_regtime", "account_first_ingame_time"};

// The head comes in by value, so the insert changes a private copy and kEnvelope stays usable for
// the next comparison.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class RoleReports : public TracingTesting::ReportTest {
protected:
    // Checks the count with EXPECT and not ASSERT, since a fatal gtest assertion can stand only in
    // a function returning void. With no body it returns an empty string instead of calling
    // front() on an empty vector.
    std::string OnlyBody(const std::string& action) {
        const auto bodies = Bodies(action);
        EXPECT_EQ(bodies.size(), 1u);
        return bodies.empty() ? std::string() : bodies.front();
    }
};

// Sends one record with each value of the flag. With true the caller's entries follow the envelope
// directly; with false extra_1, extra_2 and extra_10 are put between the two.
TEST_F(RoleReports, TheEnvelopeThenABlankThenTheCallersEntries) {
    PlayerReportInfo::server_id = 12;
    PlayerReportInfo::role_level = 7;
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::Portrait);
    // A fixed clock makes the time text predictable: 3.25 seconds must come out with three
    // decimals, as 3.250 in extra_10.
    Engine::Time::SetRealtimeSource([] { return 3.25; });
    Tracing()->ClientRoleExtra(R"({"log_type":"x"})", true);
    Tracing()->ClientRoleExtra(R"({"log_type":"y"})", false);
    ASSERT_TRUE(WaitForRequests(2));
    auto bodies = Bodies("clientRoleExtra");
    ASSERT_EQ(bodies.size(), 2u);
    // The two posts are in flight together, so the server may see them in either order.
    if (bodies[0].find(R"("log_type":"x")") == std::string::npos) std::swap(bodies[0], bodies[1]);
    // The envelope holds 29 entries; its device id object brings one nested entry.
    EXPECT_EQ(kEnvelope.size(), 30u);
    const Entries apm = *TracingTesting::ReadEntries(bodies[0]);
    EXPECT_EQ(Keys(apm), With(kEnvelope, {"log_type"}));
    // Compares raw text because parsed entries would hide the spacing: a comma and one blank must
    // join the envelope's last entry to the caller's first.
    EXPECT_NE(bodies[0].find(R"("account_first_ingame_time":"", "log_type":"x"})"), std::string::npos) << bodies[0];
    const Entries plain = *TracingTesting::ReadEntries(bodies[1]);
    EXPECT_EQ(Keys(plain), With(kEnvelope, {"extra_1", "extra_2", "extra_10", "log_type"}));
    // The 7 is the role_level set above, and the 12 in the next check is the server_id. A change
    // in how either is read shows up here.
    EXPECT_EQ(ValueOf(plain, "extra_1"), "7_1");
    EXPECT_EQ(ValueOf(plain, "extra_2"), "12_12");
    EXPECT_EQ(ValueOf(plain, "extra_10"), " - 3.250");
    EXPECT_EQ(ValueOf(plain, "game_ver"), "1.2.3");
    EXPECT_EQ(ValueOf(plain, "device_type"), "");  // a platform the SDK does not name
}

// An object without entries is still a valid record, with or without blanks around it. Anything
// that is not exactly one JSON object must be logged as an error and not sent.
TEST_F(RoleReports, CallerRecordsMustBeOneObject) {
    Tracing()->ClientRoleExtra("{}", true);
    Tracing()->ClientRoleBehavior(" { } ");
    ASSERT_TRUE(WaitForRequests(2));
    const std::string extra = OnlyBody("clientRoleExtra");
    EXPECT_TRUE(TracingTesting::ReadEntries(extra)) << extra;
    // The expected tail is 31 characters long, hence the 31. It proves that an empty caller object
    // leaves no dangling comma after the envelope's last entry.
    EXPECT_EQ(extra.substr(extra.size() - 31), R"("account_first_ingame_time":""})");
    EXPECT_TRUE(TracingTesting::ReadEntries(OnlyBody("clientRoleBehavior")));

    // Requests and log lines of the accepted records are dropped first, so both counts at the end
    // belong to the rejected ones alone.
    server.ClearRequests();
    player.Log().Clear();
    // An array, a bare word, a truncated object and two objects in a row. Each goes through both
    // reports, which gives 4 * 2 = 8 errors; the single call after the loop must add none.
    for (const char* bad : {"[1]", "x", "{\"a\":", "{\"a\":1} {\"b\":2}"}) {
        Tracing()->ClientRoleExtra(bad, false);
        Tracing()->ClientRoleBehavior(bad);
    }
    Tracing()->ClientRoleExtra("", false);
    // There is no request to wait for, so the test gives a wrongly sent one time to arrive before
    // it checks for zero.
    Settle();
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 8);
}

// This report does not share the envelope: order and some names differ. The list shows 27 entries
// of its own, not counting the nested device_id.udid, and then the caller's action and n.
TEST_F(RoleReports, BehaviourHasItsOwnTwentySevenEntries) {
    PlayerReportInfo::vip_level = 5;
    PlayerReportInfo::role_abTypes = "ab";
    Tracing()->ClientRoleBehavior(R"({"action":"open","n":"1"})");
    ASSERT_TRUE(WaitForRequests(1));
    const Entries e = Only("clientRoleBehavior");
    EXPECT_EQ(Keys(e), (std::vector<std::string>{
                           "gameid", "opgame_id", "op_id", "country", "language", "timestamp", "time_zone",
                           "device_type", "device_os", "device_id", "device_id.udid", "game_ver", "ad_user",
                           "server_id", "account", "account_regtime", "account_first_ingame_time", "client_ip",
                           "role_id", "role_name", "role_level", "role_vip", "role_power", "role_paid", "role_type",
                           "role_unionid", "extra_1", "extra_2", "action", "n"}));
    // The same player field goes out under another name here: vip_level becomes role_vip, while
    // the envelope keeps vip_level. Likewise role_type is filled from role_abTypes.
    EXPECT_EQ(ValueOf(e, "role_vip"), "5");
    EXPECT_EQ(ValueOf(e, "role_type"), "ab");
}

// Two treatments of the same characters meet in one record: the message and the argument lose
// them, while the player's name keeps them through escaping.
TEST_F(RoleReports, ErrorRecordsLoseQuotesAndLineFeedsOfTheirMessageAndArguments) {
    PlayerReportInfo::role_name = "Ann \"the\"\nBold";
    Tracing()->ClientReportError("desc", "E1", "a\"b\nc", "x\"y");
    ASSERT_TRUE(WaitForRequests(1));
    const Entries e = Only("clientRoleExtra");
    // log_type sits before extra_3, since extra_1, extra_2 and extra_10 belong to the part added
    // ahead of the caller's entries.
    EXPECT_EQ(Keys(e), With(kEnvelope, {"extra_1", "extra_2", "extra_10", "log_type", "extra_3", "extra_4",
                                        "extra_5", "extra_6"}));
    EXPECT_EQ(ValueOf(e, "log_type"), "客户端错误上报日志");
    EXPECT_EQ(ValueOf(e, "extra_5"), "abc");
    EXPECT_EQ(ValueOf(e, "extra_6"), "xy");
    EXPECT_EQ(ValueOf(e, "role_name"), "Ann \"the\"\nBold");  // escaped, so the report stays whole
}

// The report must go out whether the hook is unset, or set and throwing. A failing hook costs one
// warning and must not reach the caller of UploadError.
TEST_F(RoleReports, UploadErrorHandsTheMessageToTheCrashHook) {
    std::vector<std::string> hooked;
    Tracing()->UploadError("热更错误", "timeout");  // without a hook
    DependencyInjection::BuglyReportException = [&](const std::string& kind, const std::string& message,
                                                    const std::string& stack) {
        // The call is recorded before the throw, so the test can check the hook's arguments and
        // its failure in one go.
        hooked.push_back(kind + "|" + message + "|" + stack);
        throw Engine::InvalidOperationException("hook down");
    };
    Tracing()->UploadError("热更错误", "timeout");
    ASSERT_TRUE(WaitForRequests(2));
    const auto bodies = Bodies("clientRoleExtra");
    ASSERT_EQ(bodies.size(), 2u);
    // Both calls pass the same arguments, so it does not matter which of the two posts arrived
    // second.
    const Entries e = *TracingTesting::ReadEntries(bodies[1]);
    EXPECT_EQ(ValueOf(e, "extra_3"), "热更错误");
    EXPECT_EQ(ValueOf(e, "extra_4"), "");
    EXPECT_EQ(ValueOf(e, "extra_5"), "");
    EXPECT_EQ(ValueOf(e, "extra_6"), "timeout");
    // Exactly one entry, as the first call ran before the hook was set. Kind and message are
    // folded into one text of the form kind = {msg = message}.
    EXPECT_EQ(hooked, (std::vector<std::string>{"CustomError|热更错误 = {msg = timeout}|"}));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "crash-report hook failed"));
}

TEST_F(RoleReports, DnsErrorsNameTheAddressAndTheClientAddress) {
    Tracing()->ClientReportDnsError("HttpManager", "http://cdn.example/x", "no such host");
    ASSERT_TRUE(WaitForRequests(1));
    const Entries e = Only("clientRoleExtra");
    EXPECT_EQ(ValueOf(e, "extra_3"), "DNS解析失败");
    EXPECT_EQ(ValueOf(e, "extra_4"), "HttpManager");
    EXPECT_EQ(ValueOf(e, "extra_5"), "no such host");
    // Address and client address share one entry. Nothing follows clientIp= because this test
    // gives the player no client address.
    EXPECT_EQ(ValueOf(e, "extra_6"), "uri=http://cdn.example/x, clientIp=");
}

TEST_F(RoleReports, QualityRecordCarriesExtraTenTwice) {
    Engine::Screen::SetResolution(2340, 1080);
    Tracing()->ClientReportQuality("45", "lower", "medium");
    ASSERT_TRUE(WaitForRequests(1));
    const Entries e = Only("clientRoleExtra");
    EXPECT_EQ(ValueOf(e, "log_type"), "画质调整弹窗日志");
    // ValueOf yields a single value, so the repeated name needs ValuesOf, which keeps both in the
    // order written. The first comes from the part added ahead of the record, the second from the
    // quality record itself.
    const auto tens = ValuesOf(e, "extra_10");
    ASSERT_EQ(tens.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the time itself open.
    EXPECT_EQ(tens[0].rfind(" - ", 0), 0u);  // the envelope's time text first
    EXPECT_EQ(tens[1], "0");                  // then the graphics memory
    EXPECT_EQ(ValueOf(e, "extra_11"), "2340*1080");
    EXPECT_EQ(ValueOf(e, "extra_12"), "1");  // no memory off Android (0) minus the failing use (-1)
    EXPECT_EQ(ValueOf(e, "extra_13"), "0");
    EXPECT_EQ(ValueOf(e, "extra_16"), "NULL");
}

TEST_F(RoleReports, DownloadWhilePlayingReportsEachTenthOnceRising) {
    // Progress is cut down to tenths: 0.05 gives 0, 0.12 gives 10, 0.15 gives 10 again and is
    // dropped, 0.95 gives 90 and 1.0 gives 100. The tenths skipped between 10 and 90 are not made
    // up for, so five calls send four reports.
    for (float p : {0.05f, 0.12f, 0.15f, 0.95f, 1.0f}) Tracing()->ClientReportDownloadWhilePlaying(p);
    Tracing()->ClientReportDownloadStart("pack1");
    Tracing()->ClientReportDownloadLoading("unzip");
    // Four progress reports plus the start and the loading report make six. The pause afterwards
    // lets an unwanted seventh arrive and spoil the comparison.
    ASSERT_TRUE(WaitForRequests(6));
    Settle();
    // A multiset ignores the order of arrival yet still counts duplicates, so a tenth reported
    // twice would fail.
    std::multiset<std::string> thirds;
    for (const std::string& body : Bodies("clientRoleExtra")) {
        const Entries e = *TracingTesting::ReadEntries(body);
        EXPECT_EQ(ValueOf(e, "log_type"), "加载日志");
        thirds.insert(ValueOf(e, "extra_3") + "/" + ValueOf(e, "extra_4"));
    }
    EXPECT_EQ(thirds, (std::multiset<std::string>{"0/<absent>", "10/<absent>", "90/<absent>", "100/<absent>",
                                                  "pack1/开始下载", "unzip/<absent>"}));
}

// A task that is not configured is logged as an error, and only while loading reports are wanted.
// Neither call may send a request, which the final count checks for both.
TEST_F(RoleReports, LoadingTasksEndInTheMissingTaskError) {
    Tracing()->ClientReportLoading("LoadMap");
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "Loading加载配置错误，缺少 LoadMap 任务"));
    player.Log().Clear();
    Tracing()->SetNeedLoadingReport(false);
    Tracing()->ClientReportLoading("LoadMap");
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 0);
    Settle(5);
    EXPECT_EQ(server.RequestCount(), 0);
}

// Text passes unchanged, including the bar that separates fields in a ping line. Booleans come out
// with a capital letter, and an absent key gives an empty text instead of an error.
TEST(DeviceInfoByKey, TextFormsAndAbsentKeys) {
    const nlohmann::json data = {{"s", "a|b"}, {"n", 12}, {"f", 1.5}, {"t", true}};
    EXPECT_EQ(Travok::Manager::EventTracingManager::GetDeviceInfoByKey(data, "s"), "a|b");
    EXPECT_EQ(Travok::Manager::EventTracingManager::GetDeviceInfoByKey(data, "n"), "12");
    EXPECT_EQ(Travok::Manager::EventTracingManager::GetDeviceInfoByKey(data, "f"), "1.5");
    EXPECT_EQ(Travok::Manager::EventTracingManager::GetDeviceInfoByKey(data, "t"), "True");
    EXPECT_EQ(Travok::Manager::EventTracingManager::GetDeviceInfoByKey(data, "none"), "");
}

// ---- ping ----

class PingReport : public TracingTesting::ReportTest {
protected:
    // A complete ping with mixed value types. Of the extras only the first and the tenth are
    // present, so the gap between them can be checked.
    static nlohmann::json Ping() {
        nlohmann::json p = {{"account", "acc"}, {"sdkTime", 99},      {"serverId", "s1"},    {"reconnect", false},
                            {"ping1", 10},      {"ping2", 11},        {"ping3", 12},         {"ping4", 13},
                            {"serverIp", "10.0.0.1"}, {"serverPing1", 1}, {"serverPing2", 2}, {"serverPing3", 3},
                            {"serverPing4", 4}, {"serverPing5", 5},   {"extra_1", "e1"},     {"extra_10", "e10"}};
        return p;
    }
};

TEST_F(PingReport, ThirtyOneFieldsWithSafeSeparators) {
    std::vector<std::pair<std::string, std::string>> posts;
    Travok::Manager::EventTracingManager::SetPost(
        [&](const std::string& url, const std::string& body, auto, auto) { posts.emplace_back(url, body); });
    VelkitV4::SdkSettingsValues settings;
    settings.eventLogHost = "events.test";
    settings.opIdWithoutSdk = "op-fixed";
    VelkitV4::SdkSettings::Set(settings);
    // The eight-hour offset is there to be ignored. If one side of the time calculation used local
    // time, field 1 would be 28800 seconds away from the expected 10.
    Engine::WallClock::SetLocalOffset(std::chrono::hours(8));
    Tracing()->Start();
    player.Steps(10, 1.0);  // ten seconds on the virtual wall clock
    nlohmann::json p = Ping();
    // Holds the field separator and both line-break characters. The bar must become a slash, and
    // CR and LF one blank each, which is why the expected text has two blanks.
    p["serverIp"] = "a|b\r\nc";
    Tracing()->PingReport(p.dump());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, Tracing()->LogServerUrl());
    EXPECT_EQ(posts[0].first, "https://events.test/logdata");
    std::vector<std::string> fields;
    std::string field;
    // The added bar closes the last field, which would otherwise never be pushed. Empty fields are
    // kept, so 30 bars in the line give 31 fields.
    for (char c : posts[0].second + "|") {
        if (c == '|') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    ASSERT_EQ(fields.size(), 31u) << posts[0].second;
    EXPECT_EQ(fields[0], "acc");
    EXPECT_EQ(fields[1], "10");  // UTC on both sides
    EXPECT_EQ(fields[2], "99");
    EXPECT_EQ(fields[4], "op-fixed");  // no SDK: the settings' operator id
    EXPECT_EQ(fields[6], "LinuxPlayer");
    EXPECT_EQ(fields[7], Engine::SystemInfo::DeviceUniqueIdentifier());
    EXPECT_EQ(fields[9], "False");
    // The 13 is the value of ping4 and only happens to equal the index.
    EXPECT_EQ(fields[13], "13");
    EXPECT_EQ(fields[14], "1.2.3");
    EXPECT_EQ(fields[15], "a/b  c");
    // The ten extras fill fields 21 to 30, so extra_n is at 20 + n. A missing one leaves its field
    // empty and does not shift those after it.
    EXPECT_EQ(fields[21], "e1");
    EXPECT_EQ(fields[23], "");  // no extra_3
    EXPECT_EQ(fields[30], "e10");
    // The post hook is static and refers to the local posts, so it is cleared before that vector
    // goes away.
    Travok::Manager::EventTracingManager::SetPost(nullptr);
    VelkitV4::SdkSettings::Reset();
}

// Unlike the extras, ping4 is required. A missing key, a non-object and broken JSON raise the same
// exception type, and all before anything is posted.
TEST_F(PingReport, ABadPingRaisesAndSendsNothing) {
    int posts = 0;
    Travok::Manager::EventTracingManager::SetPost([&](const std::string&, const std::string&, auto, auto) { ++posts; });
    nlohmann::json p = Ping();
    p.erase("ping4");
    EXPECT_THROW(Tracing()->PingReport(p.dump()), Engine::ArgumentException);
    EXPECT_THROW(Tracing()->PingReport("[1,2]"), Engine::ArgumentException);
    EXPECT_THROW(Tracing()->PingReport("{broken"), Engine::ArgumentException);
    EXPECT_EQ(posts, 0);
    Travok::Manager::EventTracingManager::SetPost(nullptr);
}

class SdkPingReport : public TracingTesting::ReportTest {
protected:
    // The flag sets this fixture apart from PingReport, whose operator id is checked without the
    // SDK.
    SdkPingReport() : ReportTest(true) {}
};

TEST_F(SdkPingReport, TheDeviceIdIsQuotedAndKeptFromTheFirstPing) {
    std::vector<std::string> lines;
    Travok::Manager::EventTracingManager::SetPost(
        [&](const std::string&, const std::string& body, auto, auto) { lines.push_back(body); });
    // No extras at all here, and reconnect is a number instead of a boolean; the ping must still
    // be accepted.
    const std::string ping = nlohmann::json({{"account", "a"},  {"sdkTime", "t"},   {"serverId", "s"},
                                             {"reconnect", 0},  {"ping1", 1},       {"ping2", 2},
                                             {"ping3", 3},      {"ping4", 4},       {"serverIp", "ip"},
                                             {"serverPing1", 1}, {"serverPing2", 2}, {"serverPing3", 3},
                                             {"serverPing4", 4}, {"serverPing5", 5}})
                                 .dump();
    Tracing()->PingReport(ping);
    Tracing()->PingReport(ping);
    ASSERT_EQ(lines.size(), 2u);
    // The player is not stepped between the two pings, so the time field cannot differ and whole
    // lines can be compared.
    EXPECT_EQ(lines[0], lines[1]);
    // Off the bridge the SDK has no device-id group: the empty object, quoted.
    EXPECT_NE(lines[0].find("|\"{}\"|"), std::string::npos) << lines[0];
    Travok::Manager::EventTracingManager::SetPost(nullptr);
}

}  // namespace
