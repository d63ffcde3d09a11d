// The loading-step report over real HTTP: the step table, the entries in order for each kind of build, the
// value forms, escaping, and what a failed post leads to.
#include "platform/tracing/EventTracingManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "launcher/support/ClientReportConfig.h"
#include "launcher/support/LauncherTracing.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/tracing/DeviceReportInfo.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "platform/tracing/SystemReportInfo.h"
#include "platform/tracing/TracingTable.h"
#include "platform/tracing/TracingTestSupport.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/sdk/FakeQnSdk.h"
#include "testing/tracing/FakeDeviceToolkit.h"

namespace {

using Travok::Manager::E_TRACING_ID;
using Travok::Manager::EventTracingManager;
using Travok::Manager::ReportJson;
using Travok::Modules::Update::DependencyInjection;
using Travok::Modules::Update::PlayerReportInfo;
using TracingTesting::Entries;
using TracingTesting::Keys;
using TracingTesting::ValueOf;

// Expected key order at the front of a loading-step entry. Keys() results are compared as whole
// vectors, so a moved, added or missing key fails the comparison. extra_2 is kept out of this list
// because it disappears when the extra text is empty; the tests that expect it add it by hand.
const std::vector<std::string> kHead = {"log_type", "event_id", "loading_step", "is_key_loading_step", "extra_1"};
// A dotted name stands for a member of a nested object and follows its parent, so extra_6 is
// listed first and extra_6.cpu_name after it. The device id entries further down use the same
// form.
const std::vector<std::string> kDevice = {"extra_9",
                                          "extra_5",
                                          "extra_6",
                                          "extra_6.cpu_name",
                                          "extra_6.cpu_count",
                                          "extra_6.cpu_max_freq",
                                          "extra_6.battery_temperature",
                                          "extra_6.screen_inch",
                                          "extra_7",
                                          "extra_7.graphicsDeviceName",
                                          "extra_7.graphicsDeviceType",
                                          "extra_7.isEmulator",
                                          "extra_7.astc",
                                          "extra_7.gpuInstancing"};
const std::vector<std::string> kRole = {"role_id",      "role_name",    "role_power",      "role_level",
                                        "vip_level",    "role_paid",    "role_type",       "role_unionid",
                                        "city_level",   "server_id",    "server_type",     "client_ip",
                                        "account",      "role_regtime", "account_regtime", "account_first_ingame_time"};
const std::vector<std::string> kSdkDevice = {"phone_number", "factory",      "model",   "jailbreak",
                                             "resolution",   "package_name", "version", "net_operator",
                                             "net_type",     "is_vpn",       "is_notify"};
const std::vector<std::string> kMemory = {"availabel_mem_size", "total_mem_size", "availabel_disk_size",
                                          "total_disk_size", "battery_remain"};
const std::vector<std::string> kSdkValues = {"is_harmony_os", "device_name", "os",         "language",
                                             "country",       "op_id",       "opgame_id",  "quendo_id",
                                             "gameid",        "game_ver"};
// device_id comes last on purpose: its members differ by build, so a test appends the ones it
// expects, such as device_id.udid without the SDK or device_id.android_id with it.
const std::vector<std::string> kClock = {"createtime_local", "timestamp", "time_zone", "ds",
                                         "ad_user",          "channel_id", "qn_ad_id", "device_id"};

// Concatenates the key lists in argument order, with no sorting and no removal of duplicates,
// because the order is itself part of what is checked.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Stub device agent whose getters return different numbers, so a joined text shows which value
// landed where: extra_4 reads 55_20_40 for average, minimum and period frame rate, and extra_8
// reads "3_2, 60_58" for grade, quality, target and current.
class Agent final : public Travok::Modules::Update::IDeviceAgent {
public:
    bool grading = true;
    // Makes the average frame rate getter throw while the other getters keep answering, which
    // isolates the failure to the one entry built from it.
    bool throwOnFps = false;
    int grade = 3;
    // Counters that let a test tell a fresh query from an answer the manager had kept.
    int resets = 0, gradeQueries = 0;
    int32_t getAvgFps() override {
        if (throwOnFps) throw Engine::InvalidOperationException("fps broken");
        return 55;
    }
    int32_t getMinFps() override { return 20; }
    void resetCalulateFps() override { ++resets; }
    bool IsDevicesGradingInited() override { return grading; }
    int32_t GetRecommondDeviceGrade() override {
        ++gradeQueries;
        return grade;
    }
    int32_t GetDeviceQuality() override { return 2; }
    int32_t getTargetFps() override { return 60; }
    int32_t getCurrentFps() override { return 58; }
    std::string GetSystemLang() override { return "en"; }
    std::string GetDeviceId() override { return "agent-id"; }
    int32_t getPeriodFps() override { return 40; }
};

class LoadingStepReport : public TracingTesting::ReportTest {
protected:
    // The defaults describe a build without the SDK on Linux; the SDK fixture below passes true
    // and Android instead.
    explicit LoadingStepReport(bool sdk = false, Engine::RuntimePlatform p = Engine::RuntimePlatform::LinuxPlayer)
        : ReportTest(sdk, p) {}
    // Traces one fixed step and returns the entries of the single clientReport it causes. It waits
    // for a count of one request, so a test that calls it again clears the recorded requests
    // first.
    Entries TraceRunUpdate(const std::string& extra = "s1") {
        Tracing()->Trace(E_TRACING_ID::CS_ON_RUN_UPDATE, extra);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns Entries.
        EXPECT_TRUE(WaitForRequests(1));
        return Only("clientReport");
    }
};

TEST_F(LoadingStepReport, WithoutTheSdkTheEntriesEndWithTheEngineDeviceId) {
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::Portrait);
    // Start at 10:00 on a device at UTC+8, 12.3456 s after the application started.
    Engine::WallClock::SetSource([] { return Engine::WallClock::TimePoint(std::chrono::seconds(1728871200)); });
    // 1728871200 is 02:00 UTC, so the eight-hour offset yields the 10:00 in extra_5 and
    // createtime_local, while timestamp stays the unshifted number of seconds.
    Engine::WallClock::SetLocalOffset(std::chrono::hours(8));
    Engine::Time::SetRealtimeSource([] { return 12.3456; });
    // The clock source and offset have to be in place before this call, since Start fixes the date
    // text that later opens extra_5.
    Tracing()->Start();
    const Entries e = TraceRunUpdate();
    // Neither the frame-rate entries nor the SDK lists are expected here: with no agent and no
    // SDK, the role block is followed directly by the clock block.
    EXPECT_EQ(Keys(e), Join({kHead, {"extra_2"}, kDevice, kRole, kClock, {"device_id.udid"}}));
    EXPECT_EQ(ValueOf(e, "log_type"), "ClientReport");
    EXPECT_EQ(ValueOf(e, "event_id"), "1070");
    EXPECT_EQ(ValueOf(e, "loading_step"), "CS_ON_RUN_UPDATE");
    EXPECT_EQ(ValueOf(e, "is_key_loading_step"), "1");
    EXPECT_EQ(ValueOf(e, "extra_1"), "1");
    EXPECT_EQ(ValueOf(e, "extra_2"), "s1");
    EXPECT_EQ(ValueOf(e, "extra_9"), "velkit:热更启动");
    // The seconds are cut, not rounded: 12.3456 gives 12.345, where rounding would give 12.346.
    EXPECT_EQ(ValueOf(e, "extra_5"), "2024-10-14 10:00:00 - 12.345");
    EXPECT_EQ(ValueOf(e, "extra_6.cpu_name"), "NULL");
    EXPECT_EQ(ValueOf(e, "extra_7.isEmulator"), "0");
    EXPECT_EQ(ValueOf(e, "extra_7.gpuInstancing"), "True");
    EXPECT_EQ(ValueOf(e, "role_id"), "0");
    EXPECT_EQ(ValueOf(e, "createtime_local"), "2024-10-14 10:00:00");
    EXPECT_EQ(ValueOf(e, "timestamp"), "1728871200");
    EXPECT_EQ(ValueOf(e, "time_zone"), "UTC+08:00");
    EXPECT_EQ(ValueOf(e, "ds"), "20241014");
    EXPECT_EQ(ValueOf(e, "device_id.udid"), Engine::SystemInfo::DeviceUniqueIdentifier());
    EXPECT_EQ(Tracing()->LastEventId(), "1070");

    // The request line is checked apart from the body: the action and the report version travel in
    // the query, not in the JSON entries.
    const Testing::RecordedRequest request = *server.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api");
    EXPECT_EQ(request.query, "action=clientReport&report_version=20241014");
    EXPECT_EQ(request.Header("Content-Type"), "application/json;charset=utf-8");
}

// With no Start call the date part is empty, so only the separator and the seconds remain: " -
// 5.000". The empty extra must drop the extra_2 key altogether, not send it with an empty value.
TEST_F(LoadingStepReport, BeforeAnyStartAnEmptyExtraIsLeftOutAndTheTimeTextStartsWithTheHyphen) {
    Engine::Time::SetRealtimeSource([] { return 5.0; });
    const Entries e = TraceRunUpdate("");
    EXPECT_EQ(ValueOf(e, "extra_2"), "<absent>");
    EXPECT_EQ(ValueOf(e, "extra_5"), " - 5.000");
}

TEST_F(LoadingStepReport, StartKeepsItsFirstText) {
    Engine::WallClock::SetSource([] { return Engine::WallClock::TimePoint(std::chrono::seconds(1728871200)); });
    Engine::WallClock::SetLocalOffset(std::chrono::hours(0));
    Tracing()->Start();
    // One hour later (1728874800 - 1728871200 = 3600). If the second Start replaced the text,
    // extra_5 would show 03:00:00 instead of 02:00:00.
    Engine::WallClock::SetSource([] { return Engine::WallClock::TimePoint(std::chrono::seconds(1728874800)); });
    Tracing()->Start();
    Engine::Time::SetRealtimeSource([] { return 1.0; });
    EXPECT_EQ(ValueOf(TraceRunUpdate(), "extra_5"), "2024-10-14 02:00:00 - 1.000");
}

TEST_F(LoadingStepReport, TheDeviceAgentAddsFrameRatesAndGrading) {
    auto agent = std::make_shared<Agent>();
    DependencyInjection::DeviceAgent = agent;
    Entries e = TraceRunUpdate();
    // The agent's two entries sit between the device block and the role block, so adding an agent
    // shifts nothing before them.
    EXPECT_EQ(Keys(e), Join({kHead, {"extra_2"}, kDevice, {"extra_4", "extra_8"}, kRole, kClock, {"device_id.udid"}}));
    EXPECT_EQ(ValueOf(e, "extra_4"), "55_20_40");
    EXPECT_EQ(ValueOf(e, "extra_8"), "3_2, 60_58");
    // One report resets the frame-rate calculation once; a second reset would mean the figures
    // were restarted more often than they were reported.
    EXPECT_EQ(agent->resets, 1);
    // The trace above already fetched the grade for extra_8, so this call must answer from the
    // kept value and leave the query count at 1.
    EXPECT_EQ(Tracing()->RecommendDeviceGrade(), 3);
    EXPECT_EQ(agent->gradeQueries, 1);  // kept once answered

    // Without grading only the frame rates; a grade of -1 is asked again.
    server.ClearRequests();
    // The manager shares this same object, so the switch takes effect at once. The grade 3 is
    // still kept at this point, yet extra_8 must vanish: the entry follows the grading state, not
    // the presence of a kept grade.
    agent->grading = false;
    e = TraceRunUpdate();
    EXPECT_EQ(ValueOf(e, "extra_8"), "<absent>");
    EXPECT_EQ(ValueOf(e, "extra_4"), "55_20_40");
}

// -1 counts as no answer yet and is not kept. The first call returns -1, the second asks again and
// gets 4, which makes two queries in total.
TEST_F(LoadingStepReport, ARecommendedGradeOfMinusOneIsAskedAgain) {
    auto agent = std::make_shared<Agent>();
    agent->grade = -1;
    DependencyInjection::DeviceAgent = agent;
    EXPECT_EQ(Tracing()->RecommendDeviceGrade(), -1);
    agent->grade = 4;
    EXPECT_EQ(Tracing()->RecommendDeviceGrade(), 4);
    EXPECT_EQ(agent->gradeQueries, 2);
    // With the agent gone, 4 can only come from the value the manager kept.
    DependencyInjection::DeviceAgent.reset();
    EXPECT_EQ(Tracing()->RecommendDeviceGrade(), 4);
}

// An exception from the agent must stay inside the entry being built: extra_4 is dropped, extra_8
// and the rest of the report still go out.
TEST_F(LoadingStepReport, AFailingHookCostsOnlyItsFieldAndOneWarning) {
    auto agent = std::make_shared<Agent>();
    agent->throwOnFps = true;
    DependencyInjection::DeviceAgent = agent;
    // Clears earlier messages so that the count below covers this one trace.
    player.Log().Clear();
    const Entries e = TraceRunUpdate();
    EXPECT_EQ(ValueOf(e, "extra_4"), "<absent>");
    EXPECT_EQ(ValueOf(e, "extra_8"), "3_2, 60_58");
    int warnings = 0;
    // Counts just the warnings that name the manager, so unrelated warnings from other code do not
    // disturb the result.
    for (const std::string& m : player.Log().Messages(Engine::LogType::Warning))
        if (m.find("EventTracingManager") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << ::testing::PrintToString(player.Log().Messages());
}

// Walks the whole range of step ids and traces them all, with or without a table row, then
// compares the number of posts with the number of rows. Adding or removing a row means changing
// the 82 here.
TEST_F(LoadingStepReport, StepTableEveryMemberSendsItsRowOrNothing) {
    int expected = 0;
    for (const E_TRACING_ID* id = Travok::Manager::TracingIdsBegin(); id != Travok::Manager::TracingIdsEnd(); ++id) {
        // The trace comes before the lookup and does not depend on it, so an id without a row is
        // really exercised and has to stay silent.
        Tracing()->Trace(*id, "");
        if (Travok::Manager::FindTracingRow(*id) != nullptr) ++expected;
    }
    EXPECT_EQ(expected, 82);
    ASSERT_TRUE(WaitForRequests(expected));
    // Reaching the expected count does not show that nothing else follows; the pause gives surplus
    // posts time to arrive before the exact count is taken.
    Settle();
    const std::vector<std::string> bodies = Bodies("clientReport");
    ASSERT_EQ(bodies.size(), 82u);
    // Keyed by step name, so two bodies with the same name would leave one entry. The number of
    // bodies is therefore checked before this map is filled.
    std::map<std::string, Entries> byStep;
    for (const std::string& body : bodies) {
        const auto e = TracingTesting::ReadEntries(body);
        ASSERT_TRUE(e) << body;
        byStep[ValueOf(*e, "loading_step")] = *e;
    }
    // These ids have no row, so their names must not turn up among the posted steps.
    for (const char* silent : {"CS_ON_SHADER_WARMUP", "ON_SDK_PAY", "ON_SDK_GET_PRODUCTS_INFO"})
        EXPECT_EQ(byStep.count(silent), 0u) << silent;
    // A sample of rows with both key flags. Descriptions are compared byte for byte, so the
    // capital V in the ON_ENTER_LUA text and the full-width percent sign in the download text
    // matter.
    const struct {
        const char* step;
        const char* code;
        const char* key;
        const char* description;
    } rows[] = {
        {"CS_ON_ENGINE_INIT_OK", "1010", "1", "velkit:APP启动"},
        {"CS_ON_START_HOTUPDATE", "1040", "1", "velkit:Lua热更启动"},
        {"CS_ON_UPDATE_CHECK_RESOURCE", "1155", "0", "velkit:检查是否需要热更"},
        {"CS_ON_UPDATE_DOWNLOAD_0", "1270", "0", "velkit:热更下载0％"},
        {"CS_ON_UPDATE_LOAD_MAIN_SCENE_FINISH", "2030", "1", "velkit:加载主场景完成"},
        {"ON_ENTER_LUA", "2410", "1", "Velkit:进入Lua的main.lua里"},
        {"ON_SDK_LOGIN_FAILED_INIT_ERROR", "1068", "0", "velkit:SDK登录失败（未初始化）"},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(byStep.count(row.step), 1u) << row.step;
        const Entries& e = byStep[row.step];
        EXPECT_EQ(ValueOf(e, "event_id"), row.code) << row.step;
        EXPECT_EQ(ValueOf(e, "is_key_loading_step"), row.key) << row.step;
        EXPECT_EQ(ValueOf(e, "extra_9"), row.description) << row.step;
    }
}

TEST_F(LoadingStepReport, EscapedValuesReadBackAndEveryBodyParses) {
    // Two kinds of broken UTF-8: C3 announces a two-byte character but is followed by "(", and FF
    // can never occur in UTF-8. Each bad byte turns into U+FFFD (EF BF BD) while the "(" and the
    // "b" after it survive.
    const std::string invalid = std::string("a\xC3") + "(b\xFF";
    const struct {
        std::string in, back;
    } rows[] = {
        {"say \"hi\"", "say \"hi\""},
        {"back\\slash", "back\\slash"},
        {"two\nlines\r", "two\nlines\r"},
        {std::string("ctl\x01x"), std::string("ctl\x01x")},
        {"城市建设", "城市建设"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {invalid, "a\xEF\xBF\xBD(b\xEF\xBF\xBD"},
    };
    for (const auto& row : rows) {
        // Starts the count afresh for this row, since the wait and Only() below deal with a single
        // report.
        server.ClearRequests();
        // The same text takes two routes into the report, through the shared role fields and
        // through the extra argument, and must read back alike from both.
        PlayerReportInfo::role_name = row.in;
        Tracing()->ClientReport("1", "step", "0", "desc", row.in);
        ASSERT_TRUE(WaitForRequests(1));
        const Entries e = Only("clientReport");
        EXPECT_EQ(ValueOf(e, "role_name"), row.back);
        EXPECT_EQ(ValueOf(e, "extra_2"), row.back);
    }
}

// The results fit a value multiplied by 1000 as a float and cut to a 64-bit integer. 1e12f gives
// 999999986991104 thousandths, the float nearest to 1e15, hence 999999986991.104. 1e30f is clamped
// to 9223372036854775807 thousandths, and NaN becomes zero.
TEST(ReportFloatForm, ThreeTruncatedDecimals) {
    const struct {
        float in;
        const char* out;
    } rows[] = {
        {12.3456f, "12.345"}, {5.0f, "5.000"},   {0.0429f, "0.042"},
        {-1.5f, "-1.500"},    {0.0f, "0.000"},   {std::numeric_limits<float>::quiet_NaN(), "0.000"},
        {1e12f, "999999986991.104"}, {1e30f, "9223372036854775.807"},
    };
    for (const auto& row : rows) EXPECT_EQ(ReportJson::SecondsText(row.in), row.out) << row.in;
}

// A carriage return is kept although the line feed goes: a"b, LF, c, CR, d becomes abc, CR, d. An
// absent optional gives an empty text.
TEST(ReportSafeText, RemovesQuotesAndLineFeedsOnly) {
    EXPECT_EQ(EventTracingManager::GetSafeStr(std::string("a\"b\nc\rd")), "abc\rd");
    EXPECT_EQ(EventTracingManager::GetSafeStr(std::optional<std::string>()), "");
}

// The server answers 500 to the error report as well. That second failure must not produce a
// further report, or one broken server would start an endless chain; hence exactly two requests.
TEST_F(LoadingStepReport, AFailedPostSendsOneErrorReportAndNothingMore) {
    status = 500;
    std::vector<std::string> hooked;
    DependencyInjection::BuglyReportException = [&](const std::string& kind, const std::string& message,
                                                    const std::string&) { hooked.push_back(kind + "|" + message); };
    Tracing()->Trace(E_TRACING_ID::CS_ON_RUN_UPDATE, "s1");
    ASSERT_TRUE(WaitForRequests(2));
    // A longer pause than elsewhere, leaving time for a third request that should not come.
    Settle(60);
    EXPECT_EQ(server.RequestCount(), 2);
    EXPECT_EQ(Bodies("clientReport").size(), 1u);
    const Entries e = Only("clientRoleExtra");
    EXPECT_EQ(ValueOf(e, "extra_3"), "客户端打点上报失败");
    // rfind with position 0 compares as "starts with". The text after errorMsg: is left open; the
    // bracketed number is the event code of the step that failed.
    EXPECT_EQ(ValueOf(e, "extra_6").rfind("[1070] responseCode:500 errorMsg:", 0), 0u) << ValueOf(e, "extra_6");
    ASSERT_EQ(hooked.size(), 1u);
    // The hook gets the same failure in the form "name = {msg = args}", built by UploadErrorNow.
    EXPECT_EQ(hooked[0].rfind("CustomError|客户端打点上报失败 = {msg = [1070] responseCode:500", 0), 0u) << hooked[0];
}

// Event 3001 is asked for twice and posted once, while 3002 is not in the configuration and sends
// nothing. The description in extra_9 is put together from loading_type and extra_1: login and ok
// give login:ok.
TEST_F(LoadingStepReport, AConfiguredReportIsPostedOnce) {
    Travok::Modules::Update::ClientReportConfig::OnLoaded(
        R"({"ReportConfig":[{"event_id":3001,"loading_type":"login","loading_step":"LOGIN_OK","extra_1":"ok",)"
        R"("is_key_loading_step":1}]})");
    Tracing()->ClientReport(3001);
    Tracing()->ClientReport(3001);
    Tracing()->ClientReport(3002);
    ASSERT_TRUE(WaitForRequests(1));
    Settle();
    const Entries e = Only("clientReport");
    EXPECT_EQ(ValueOf(e, "event_id"), "3001");
    EXPECT_EQ(ValueOf(e, "loading_step"), "LOGIN_OK");
    EXPECT_EQ(ValueOf(e, "is_key_loading_step"), "1");
    EXPECT_EQ(ValueOf(e, "extra_9"), "login:ok");
    EXPECT_EQ(ValueOf(e, "extra_2"), "<absent>");
}

TEST_F(LoadingStepReport, TheSeamPostsCallsFromOtherThreadsToTheMainThread) {
    auto timeline = std::make_shared<Testing::RecordingTracer>();
    Travok::Manager::InstallTracing(timeline);
    // join() makes sure the call on the other thread has finished before the next line, so a count
    // of zero there shows that the call was queued and not carried out on that thread.
    std::thread([] { Travok::Manager::LauncherTracing::Trace(E_TRACING_ID::CS_ON_ENGINE_INIT_OK); }).join();
    EXPECT_EQ(server.RequestCount(), 0);
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(ValueOf(Only("clientReport"), "event_id"), "1010");
    // The recorder and the real report both see the one call. The 100 in brackets is not the event
    // code, which is 1010 in the body.
    EXPECT_EQ(timeline->Lines(), (std::vector<std::string>{"Trace CS_ON_ENGINE_INIT_OK(100)"}));
}

class SdkLoadingStepReport : public LoadingStepReport {
protected:
    // The base fixture and the toolkit member are constructed before this body runs, so the fake
    // SDK is installed last. The pointer merely refers to the installed fake; the fixture does not
    // delete it.
    SdkLoadingStepReport() : LoadingStepReport(true, Engine::RuntimePlatform::Android) {
        fake = &Testing::FakeQnSdk::Install();
    }
    Testing::FakeQnSdk* fake = nullptr;
    Testing::FakeDeviceToolkit toolkit;
};

// An SDK build lists its values even before initialisation, but the device, memory and extra_10
// entries are missing. The device id is an empty object and does not fall back to the engine's
// udid.
TEST_F(SdkLoadingStepReport, BeforeTheSdkInitialisesItsValuesAreEmptyAndTheDeviceIdIsAnEmptyObject) {
    toolkit.Answer("getMemoryState", std::string());
    const Entries e = TraceRunUpdate();
    EXPECT_EQ(Keys(e), Join({kHead, {"extra_2"}, kDevice, kRole, kSdkValues, kClock}));
    for (const char* key : {"op_id", "quendo_id", "gameid", "country", "device_name"})
        EXPECT_EQ(ValueOf(e, key), "") << key;
    EXPECT_EQ(ValueOf(e, "device_id"), "{}");
    // The version text does not depend on SDK initialisation, so it is filled in already.
    EXPECT_EQ(ValueOf(e, "game_ver"), "1.2.3_100000");
    EXPECT_FALSE(Tracing()->HasInitSdkDeviceInfo());
}

// With initialisation done, the device block, extra_10 and the memory block appear between the
// role and the SDK values. Mixed JSON types in the input show the text forms: false becomes False,
// true becomes True, and the number 0 stays 0.
TEST_F(SdkLoadingStepReport, AfterTheSdkInitialisesTheDeviceAndMemoryEntriesFollowTheRole) {
    auto sdk = Travok::Daxel::SDK::SDKPlatform::GetInstance();
    sdk->VelkitInitSuccess = true;
    sdk->SdkInfo_DeviceIdGroup = R"({"android_id":"a-1","oaid":"o-2"})";
    sdk->SdkInfo_DeviceInfo =
        R"({"device_id":"d1","device_name":"My \"Phone\"\n","phone_number":"","factory":"Acme","model":"X1",)"
        R"("os":"Android 14","jailbreak":false,"resolution":"1080*2340","package_name":"com.travok",)"
        R"("version":"1.2.3","net_operator":"op","net_type":"wifi","is_vpn":0,"is_notify":true,"language":"fr"})";
    Travok::Modules::Update::SystemReportInfo::disconnect_cnt = 1;
    Travok::Modules::Update::SystemReportInfo::connected_cnt = 2;
    Travok::Modules::Update::SystemReportInfo::reconnect_cnt = 3;
    // The parts are read in order: 1024 becomes the available memory, 4096 the total, and 512
    // opens extra_10.
    toolkit.Answer("getMemoryState", std::string("1024|4096|512"));
    toolkit.Answer("getAllDiskSpace", int64_t{64000});
    // Echoes the table and function names, so the language entry reveals which Lua function was
    // asked and that its answer wins over the "fr" in the device information.
    DependencyInjection::LuaFuncStr = [](const std::string& table, const std::string& fn) {
        return table + "." + fn;
    };
    const Entries e = TraceRunUpdate();
    EXPECT_EQ(Keys(e), Join({kHead, {"extra_2"}, kDevice, kRole, kSdkDevice, {"extra_10"}, kMemory, kSdkValues,
                             kClock, {"device_id.android_id", "device_id.oaid"}}));
    // The counters appear as disconnect, reconnect, connected: 1_3_2 from the values 1, 3 and 2
    // set above. The last part is the number that also ends game_ver.
    EXPECT_EQ(ValueOf(e, "extra_10"), "512,1_3_2,100000");
    EXPECT_EQ(ValueOf(e, "availabel_mem_size"), "1024");
    EXPECT_EQ(ValueOf(e, "total_mem_size"), "4096");
    EXPECT_EQ(ValueOf(e, "total_disk_size"), "64000");
    EXPECT_EQ(ValueOf(e, "jailbreak"), "False");
    EXPECT_EQ(ValueOf(e, "is_vpn"), "0");
    EXPECT_EQ(ValueOf(e, "is_notify"), "True");
    // The quotes and the line feed in the input are removed from the name, not escaped.
    EXPECT_EQ(ValueOf(e, "device_name"), "My Phone");
    EXPECT_EQ(ValueOf(e, "language"), "L_Store.loginData.staticGetLanguageId");
    EXPECT_EQ(ValueOf(e, "op_id"), Testing::FakeQnSdk::kOpId);
    EXPECT_EQ(ValueOf(e, "gameid"), Testing::FakeQnSdk::kGameId);
    EXPECT_EQ(ValueOf(e, "device_id.android_id"), "a-1");
    EXPECT_TRUE(Tracing()->HasInitSdkDeviceInfo());
}

// Unlike the device name, the quendo_id keeps its quote, backslash, line feed and control
// character through escaping; just the invalid FF byte is replaced.
TEST_F(SdkLoadingStepReport, SdkValuesAreEscapedToo) {
    auto sdk = Travok::Daxel::SDK::SDKPlatform::GetInstance();
    sdk->VelkitInitSuccess = true;
    sdk->SdkInfo_QNDeviceId = "q\"1\\\n\x01城\xF0\x9F\x98\x80\xFF";
    const Entries e = TraceRunUpdate();
    EXPECT_EQ(ValueOf(e, "quendo_id"), "q\"1\\\n\x01城\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// Initialisation counts as done only when the needed keys are all there. A short object still
// leaves the fields it could fill, here device_name, and the flag stays false so that a later call
// tries again.
TEST_F(SdkLoadingStepReport, DeviceInformationShortOfAKeyIsTriedAgainAndKeepsWhatWasCopied) {
    auto sdk = Travok::Daxel::SDK::SDKPlatform::GetInstance();
    sdk->VelkitInitSuccess = true;
    sdk->SdkInfo_DeviceInfo = R"({"device_id":"d1","device_name":"N"})";
    Tracing()->InitSdkDeviceInfo();
    EXPECT_FALSE(Tracing()->HasInitSdkDeviceInfo());
    EXPECT_EQ(Travok::Modules::Update::DeviceReportInfo::device_name, "N");
    // Text that does not parse must neither throw out of the call nor set the flag.
    sdk->SdkInfo_DeviceInfo = "not json";
    Tracing()->InitSdkDeviceInfo();
    EXPECT_FALSE(Tracing()->HasInitSdkDeviceInfo());
    // A device-id group that is not an object goes as {} with one warning.
    sdk->SdkInfo_DeviceIdGroup = "fake-device-group";
    player.Log().Clear();
    EXPECT_EQ(Tracing()->GetDeviceId(), "{}");
    EXPECT_EQ(Tracing()->GetDeviceId(), "{}");
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "device-id group is not a JSON object"));
}

}  // namespace
