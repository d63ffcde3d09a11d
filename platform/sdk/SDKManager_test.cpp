// The facade: gated values, the login start, payment, tracking tables, the server address, the listener maps,
// the clock and the main-thread hand-off.
#include "platform/sdk/SDKManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "engine/java/JavaBridge.h"
#include "engine/player/WallClock.h"
#include "launcher/support/DebugAgent.h"
#include "launcher/support/LauncherSdk.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/SdkFacadeTestSupport.h"
#include "prefs/LocalPrefs.h"

namespace {

using Travok::Daxel::SDK::SDKPlatform;
using Travok::Gameplay::Managers::SDKManager;
using Travok::Manager::E_TRACING_ID;
using Strings = std::vector<std::string>;

class SDKManagerTest : public SdkTesting::SdkFacadeTest {
protected:
    std::shared_ptr<SDKPlatform> platform = SDKPlatform::GetInstance();
};

TEST_F(SDKManagerTest, CachedValuesAreGatedByTheInit) {
    auto& p = *platform;
    p.SdkInfo_OpId = "op";
    p.SdkInfo_GameId = "g";
    p.SdkInfo_Language = "en";
    p.SdkInfo_IpCountry = "c";
    p.SdkInfo_QNDeviceId = "qn";
    p.SdkInfo_DeviceInfo = R"({"model":"M1"})";
    p.SdkInfo_DeviceIdGroup = "grp";
    p.SdkInfo_Ip = "1.2.3.4";
    p.SdkInfo_AppStoreCountryCode = "US";
    p.campaign = "a_b";
    p.SdkInfo_OpGameId = "og";
    p.SdkInfo_DeviceId = "dev";
    p.tallow_ticket_json = nlohmann::ordered_json{{"tallow_user_id", "u"}};
    const struct {
        const char* name;
        std::string (*get)();
        const char* after;
    } gated[] = {{"GetOpId", &SDKManager::GetOpId, "op"},
                 {"GetGameId", &SDKManager::GetGameId, "g"},
                 {"GetLanguage", &SDKManager::GetLanguage, "en"},
                 {"GetCountry", &SDKManager::GetCountry, "c"},
                 {"GetQNDeviceID", &SDKManager::GetQNDeviceID, "qn"},
                 {"GetDeviceInfo", &SDKManager::GetDeviceInfo, R"({"model":"M1"})"},
                 {"GetDeviceIDGroup", &SDKManager::GetDeviceIDGroup, "grp"},
                 {"GetClientIp", &SDKManager::GetClientIp, "1.2.3.4"},
                 {"GetAppStoreCountryCode", &SDKManager::GetAppStoreCountryCode, "US"},
                 {"GetSdkCampaign", &SDKManager::GetSdkCampaign, "a_b"}};
    for (bool init : {false, true}) {
        p.VelkitInitSuccess = init;
        for (const auto& row : gated) EXPECT_EQ(row.get(), init ? row.after : "") << row.name << " init " << init;
        EXPECT_EQ(SDKManager::VelkitIsLogin(), init);
        EXPECT_EQ(SDKManager::GetOpGameId(), "og");
        EXPECT_EQ(SDKManager::GetDeviceID(), "dev");
        EXPECT_EQ(SDKManager::GetTallowUserId(), "u");
    }
    EXPECT_EQ(SDKManager::GetDeviceModel(), "M1");
    p.SdkInfo_DeviceInfo = R"({"model":"M2"})";
    EXPECT_EQ(SDKManager::GetDeviceModel(), "M1") << "found once, never asked again";
}

TEST_F(SDKManagerTest, StartLoginFollowsTheBuildAndTheFirstStart) {
    using Halvorn::LocalPreferences::LocalPrefs;
    platform->VelkitInitSuccess = true;
    SdkTesting::WriteAppConfig(false);
    SDKManager::StartLoginVelkit();
    EXPECT_TRUE(fake->Calls().empty());
    EXPECT_TRUE(tracer->Lines().empty());
    EXPECT_FALSE(LocalPrefs::HasKey("FirstEnterGame"));

    SdkTesting::WriteAppConfig(true);
    LocalPrefs::SetInt("FirstEnterGame", 1);
    SDKManager::StartLoginVelkit();
    EXPECT_EQ(fake->CallsOf("platform", "openLoginPage").size(), 1u);
    EXPECT_EQ(fake->CallsOf("platform", "login").size(), 1u);
    EXPECT_TRUE(fake->CallsOf("platform", "otherFunction").empty());
    EXPECT_EQ(tracer->LinesOf("Trace"),
              (Strings{"Trace ON_SDK_LOGIN_PAGE_OPEN(206)", "Trace ON_SDK_LOGIN(207) VelkitLogin"}));
}

TEST_F(SDKManagerTest, PayWritesThePriceAsItsShortestText) {
    SDKManager::VelkitPay(1.99f, 3, "gem", "desc", 10, "pt", "title", R"({"k":1})", true);
    EXPECT_EQ(Sent("platform", "pay"),
              (Strings{R"({"price":"1.99","productId":"3","productName":"gem","productDesc":"desc","pointRate":"10",)"
                       R"("pointName":"pt","orderTitle":"title","payExtra":"{\"k\":1}"})"}));
    EXPECT_TRUE(platform->isSubscription);
    EXPECT_EQ(tracer->TracedIds(), (std::vector<E_TRACING_ID>{E_TRACING_ID::ON_SDK_PAY}));
}

TEST_F(SDKManagerTest, RetentionAndSizePayTables) {
    const struct {
        void (*call)(int32_t);
        int32_t arg;
        const char* event;
    } rows[] = {{&SDKManager::VelkitRetentionTracking, 2, "ad_2retention"},
                {&SDKManager::VelkitRetentionTracking, 3, "ad_3retention"},
                {&SDKManager::VelkitRetentionTracking, 7, "ad_7retention"},
                {&SDKManager::VelkitRetentionTracking, 5, nullptr},
                {&SDKManager::VelkitGAdSizePay, 1, "ad_smallpay"},
                {&SDKManager::VelkitGAdSizePay, 2, "ad_middlepay"},
                {&SDKManager::VelkitGAdSizePay, 3, "ad_highpay"},
                {&SDKManager::VelkitGAdSizePay, 0, nullptr}};
    for (const auto& row : rows) {
        fake->ClearCalls();
        row.call(row.arg);
        const Strings expected =
            row.event ? Strings{std::string(R"({"event_id":")") + row.event + "\"}"} : Strings{};
        EXPECT_EQ(Sent("advert", "track"), expected) << row.arg;
    }
}

TEST_F(SDKManagerTest, ServerAddressPrefersTheOverrideThenTheReviewAddress) {
    using Travok::Gameplay::Managers::DebugAgent;
    using Travok::Managers::ResourceManagement::AppConfig;
    EXPECT_EQ(SDKManager::SDK_serverIP(), "http://server.example/");
    AppConfig::SetReviewServerPath("http://review.example/");
    EXPECT_EQ(SDKManager::SDK_serverIP(), "http://review.example/");
    DebugAgent::SetOverridesAllowed(true);
    std::ofstream(Engine::Application::PersistentDataPath() + "/fAgent.dat") << R"({"server_ip": "10.0.0.9"})";
    DebugAgent::GetInstance()->Load();
    EXPECT_EQ(SDKManager::SDK_serverIP(), "10.0.0.9");
}

TEST_F(SDKManagerTest, ListenerMapsReplaceRemoveAndSurviveChangesDuringDelivery) {
    Strings heard;
    SDKManager::AddClientIpResponseCallback("a", [&](const std::string& ip, const std::string&) {
        heard.push_back("first " + ip);
    });
    SDKManager::AddClientIpResponseCallback("a", [&](const std::string& ip, const std::string& c) {
        heard.push_back("a " + ip + " " + c);
        SDKManager::RemoveClientIpResponseCallback("b");
        SDKManager::AddClientIpResponseCallback("c", [&](const std::string&, const std::string&) {
            heard.push_back("c");
        });
    });
    SDKManager::AddClientIpResponseCallback("b", [&](const std::string&, const std::string&) { heard.push_back("b"); });
    SDKManager::GetInstance()->OnClientIpResponse("1.1.1.1", "CN");
    EXPECT_EQ(heard, (Strings{"a 1.1.1.1 CN"})) << "b was removed before its turn; c came after the snapshot";
    heard.clear();
    SDKManager::RemoveClientIpResponseCallback("a");
    SDKManager::GetInstance()->OnClientIpResponse("2", "US");
    EXPECT_EQ(heard, (Strings{"c"}));

    heard.clear();
    SDKManager::AddCountryCodeResponseCallback("1", [&](const std::string&) { throw std::runtime_error("boom"); });
    SDKManager::AddCountryCodeResponseCallback("2", [&](const std::string& code) { heard.push_back(code); });
    EXPECT_THROW(SDKManager::GetInstance()->OnCountryCodeResponse("JP"), std::runtime_error);
    EXPECT_TRUE(heard.empty()) << "a throwing listener stops the delivery";
    SDKManager::RemoveCountryCodeResponseCallback("1");
    SDKManager::GetInstance()->OnCountryCodeResponse("JP");
    EXPECT_EQ(heard, (Strings{"JP"}));
    SDKManager::GetInstance()->Dispose();
    heard.clear();
    SDKManager::GetInstance()->OnCountryCodeResponse("JP");
    EXPECT_TRUE(heard.empty()) << "Dispose empties both maps";
}

TEST_F(SDKManagerTest, TimestampIsTheLocalClockReading) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    const auto fixed = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'704'067'200'123));
    Engine::WallClock::SetSource([fixed] { return fixed; });
    EXPECT_EQ(SDKManager::GetTimestamp(), 1'704'067'200'123 + 8 * 3'600'000);
    if (old) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    Engine::WallClock::Reset();
}

TEST_F(SDKManagerTest, OnAndroidTheCmpWindowOpensFromTheUiThread) {
    SDKManager::VelkitOpenCMPWindow();
    ASSERT_TRUE(Engine::JavaBridge::WaitForUiThread(std::chrono::seconds(10)));
    const auto calls = fake->CallsOf("advert", "startCmp");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].onMainThread);
    SDKManager::VelkitOpenCMPWindow();
    ASSERT_TRUE(Engine::JavaBridge::WaitForUiThread(std::chrono::seconds(10)));
    EXPECT_EQ(fake->CallsOf("advert", "startCmp").size(), 2u);
}

TEST_F(SDKManagerTest, TheLauncherSeamReachesTheFacade) {
    using Travok::Gameplay::Managers::LauncherSdk;
    SDKManager::InstallLauncherSdk();
    auto& sdk = LauncherSdk::Get();
    EXPECT_EQ(sdk.GetPlatform(), "Android");
    platform->SdkInfo_Language = "fr";
    EXPECT_EQ(sdk.GetLanguage(), "") << "gated until the init";
    platform->VelkitInitSuccess = true;
    EXPECT_EQ(sdk.GetLanguage(), "fr");
    sdk.Invoke("stats", "report", R"({"a":"1","b":2,"c":true})");
    sdk.Invoke("stats", "ping", "");
    EXPECT_EQ(Sent("stats", "report"), (Strings{R"({"a":"1","b":2,"c":true})"}));
    EXPECT_EQ(Sent("stats", "ping"), (Strings{""}));
    sdk.SetSdkOrientation(1);
    EXPECT_EQ(Sent("platform", "setSDKOrientation"), (Strings{R"({"orientation":1})"}));
    sdk.StartLogin();
    EXPECT_TRUE(sdk.IsRequestLogin());
    LauncherSdk::Set(nullptr);
}

class SDKManagerOffAndroid : public SdkTesting::SdkFacadeTest {
protected:
    SDKManagerOffAndroid() : SdkFacadeTest(Engine::RuntimePlatform::LinuxPlayer) {}
};

TEST_F(SDKManagerOffAndroid, ExecuteOnMainThreadPostsToTheNextFrame) {
    int ran = 0;
    bool onMain = false;
    SDKManager::ExecuteOnMainThread([&] {
        ++ran;
        onMain = Engine::MainThread::IsMainThread();
    });
    EXPECT_EQ(ran, 0);
    player.Step();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(SDKManager::GetPlatform(), std::nullopt);
}

}  // namespace
