// Initialisation and login on the fake device: the bridge start, the init result and what follows it, the guest
// login, the ticket, logout, the failure paths and the initialisation listeners.
#include "platform/sdk/SDKPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/SceneObject.h"
#include "launcher/support/LauncherSdk.h"
#include "platform/sdk/SDKAgent.h"
#include "platform/sdk/SDKCallBack.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/SdkFacadeTestSupport.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/VelkitCallbackReceiver.h"
#include "prefs/LocalPrefs.h"

namespace {

using Testing::FakeQnSdk;
using Travok::Daxel::SDK::SDKAgent;
using Travok::Daxel::SDK::SDKPlatform;
using Travok::Gameplay::Managers::LauncherSdk;
using Travok::Gameplay::Managers::SDKManager;
using Travok::Manager::E_TRACING_ID;
using Ids = std::vector<E_TRACING_ID>;
using Strings = std::vector<std::string>;

// Drives the login platform against a fake Android device and checks both sides of it: the
// requests that reach the SDK, and the script lines and trace ids that come out. Many tests call
// the platform's callback methods directly, while the first goes the long way through the agent,
// the receiver component and the frame loop. There a message from the bridge is seen only after a
// player step, so the order of steps and assertions matters. LoggedIn leaves a platform that holds
// a ticket and empties the recorders, so that later assertions see only what the test itself
// caused. Separate groups cover the Base64 decoder and a player without a Java bridge.
class SDKPlatformTest : public SdkTesting::SdkFacadeTest {
protected:
    // The platform member is initialised before this body runs, so the singleton is already
    // fetched when the settings are set. The host given here comes back in the reportNetworkInfo
    // request that the first test expects.
    SDKPlatformTest() {
        VelkitV4::SdkSettingsValues settings;
        settings.reportHost = "report.example";
        VelkitV4::SdkSettings::Set(settings);
    }
    std::shared_ptr<SDKPlatform> platform = SDKPlatform::GetInstance();

    std::string LoginArgs(const std::string& user = "u1") const {
        nlohmann::json a = {{"tallow_ticket", FakeQnSdk::MakeTicket(user, "x", 5, "1.1.1.1")},
                            {"userinfo", {{"login_sdk_name", "vyr"}}}};
        return a.dump();
    }
    // Goes through the real success handler instead of setting the ticket by hand, so the state is
    // what a login leaves behind. The init flag is set directly because no bridge is started.
    // Clearing must come last, since the login itself calls the script and sends SDK requests.
    void LoggedIn() {
        platform->VelkitInitSuccess = true;
        platform->OnVelkitLoginSuccess(LoginArgs());
        script.calls.clear();
        tracer->Clear();
        fake->ClearCalls();
    }
};

TEST_F(SDKPlatformTest, EndToEndInitThenGuestLoginThenLogout) {
    auto receiver = Engine::SceneObject::Create(Travok::Gameplay::VelkitCallbackReceiver::kObjectName);
    receiver->AddComponent<Travok::Gameplay::VelkitCallbackReceiver>();
    int raised = 0, launcherRaised = 0;
    // Both listeners are added before the start, so the single init has to reach each of them
    // exactly once.
    platform->AddInitSuccessCallBack([&] { ++raised; });
    LauncherSdk::InitSuccess().Add([&] { ++launcherRaised; });

    SDKAgent::GetInstance()->OnVelkitInit(Travok::Gameplay::VelkitCallbackReceiver::kObjectName);
    EXPECT_EQ(Sent("push", "registerPush"), (Strings{R"({"lang":"en","showType":"1"})"}));
    EXPECT_FALSE(platform->VelkitInitSuccess) << "the init arrives next frame";
    player.Step();
    EXPECT_TRUE(platform->VelkitInitSuccess);
    EXPECT_EQ(tracer->TracedIds(), (Ids{E_TRACING_ID::CS_ON_SDK_INIT_SUCCESS}));
    EXPECT_EQ(Sent("advert", "track"),
              (Strings{R"({"event_id":"ad_SDK_Load_SDK"})", R"({"event_id":"ad_open"})"}));
    EXPECT_EQ(Sent("stats", "reportNetworkInfo"),
              (Strings{R"({"event_id":"sdk","event_label":"collect_sdk_network_info","desc":"sdk上报","stack":"",)"
                       R"("extra":{"host":"report.example","timeInterval":"11","op_id":"1001"}})"}));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(launcherRaised, 1);
    EXPECT_EQ(Sent("advert", "getCampaign").size(), 1u);

    // A repeated init result must not bind the receiver a second time or notify listeners again,
    // so both counts stay at 1.
    fake->Push("platform", "init", FakeQnSdk::InitResult());
    player.Step();
    EXPECT_EQ(fake->CallCount("setReceiveCallBack"), 1u);
    EXPECT_EQ(raised, 1);

    // A first start: the login page, the guest login, answered from the fake's worker thread.
    nlohmann::json data = {{"otherFuncName", "GuestLogin"},
                           {"parameters", nlohmann::json::parse(FakeQnSdk::LoginResult())["data"].dump()}};
    // The login data sits under parameters as dumped text, so it has to be parsed a second time on
    // arrival. The rule must be in place before StartLoginVelkit, which sends the request at once.
    fake->Reply("platform", "otherFunction", {FakeQnSdk::Result(1, "", data.dump())}, FakeQnSdk::Timing::Delayed,
                std::chrono::milliseconds(5));
    tracer->Clear();
    SDKManager::StartLoginVelkit();
    EXPECT_EQ(fake->CallsOf("platform", "openLoginPage").size(), 1u);
    EXPECT_TRUE(Halvorn::LocalPreferences::LocalPrefs::HasKey("FirstEnterGame"));
    // The default of 9 tells a stored 0 apart from a missing key, which would return 9.
    EXPECT_EQ(Halvorn::LocalPreferences::LocalPrefs::GetInt("FirstEnterGame", 9), 0);
    EXPECT_EQ(Sent("platform", "otherFunction"), (Strings{R"({"otherFuncName":"GuestLogin"})"}));
    // No frame has run since the request, so the flag is still set even if the worker has already
    // answered after its 5 ms.
    EXPECT_TRUE(SDKManager::VelkitIsRequestLogin());
    // Waiting for the worker only guarantees that the message was sent. It still takes a frame to
    // deliver it, hence the StepUntil that follows.
    ASSERT_TRUE(fake->WaitForWorkers());
    ASSERT_TRUE(player.StepUntil([&] { return !script.calls.empty(); }));
    const std::string ticket = FakeQnSdk::MakeTicket(FakeQnSdk::kUser, FakeQnSdk::kUserId, FakeQnSdk::kTicketTime,
                                                     FakeQnSdk::kIp);
    // A fresh login passes six arguments, the last being the login name "guest"; the ticket
    // appears twice. The resend in a later test has no login name and stops at five.
    EXPECT_EQ(script.calls, (Strings{"L_LoginManager.VelkitLoginSuccessCallback(\"" + ticket + "\", \"10001\", i:" +
                                     std::to_string(FakeQnSdk::kTicketTime) + ", \"" + ticket +
                                     "\", \"127.0.0.1\", \"guest\")"}));
    EXPECT_EQ(tracer->TracedIds(),
              (Ids{E_TRACING_ID::ON_SDK_LOGIN_PAGE_OPEN, E_TRACING_ID::ON_SDK_LOGIN, E_TRACING_ID::ON_SDK_LOGIN_SUCCESS}));
    EXPECT_EQ(Sent("push", "bindUser"), (Strings{R"({"tallow_user_id":"10001"})"}));
    EXPECT_EQ(SDKManager::GetTallowUserId(), "10001");
    EXPECT_TRUE(SDKManager::VelkitIsLogin());
    EXPECT_FALSE(SDKManager::VelkitIsRequestLogin());

    // Gives the device id a value so that the check after logout proves it was cleared rather than
    // never filled.
    platform->SdkInfo_DeviceId = "dev";
    script.calls.clear();
    SDKManager::VelkitLogout();
    player.Step();
    EXPECT_FALSE(platform->ticket.has_value());
    EXPECT_FALSE(platform->VelkitIsLogin());
    EXPECT_EQ(platform->SdkInfo_DeviceId, "");
    EXPECT_EQ(script.calls, (Strings{"L_LoginManager.VelkitLoginOutSuccessCallback()"}));
}

// Walks the same login calls through three states: not initialised, initialised, and already
// logged in. In the first and the last, no login request may reach the SDK.
TEST_F(SDKPlatformTest, LoginRequestsFollowTheState) {
    // Before the init: the script hears it, the step is traced, the quit dialog opens.
    platform->VelkitLogin();
    platform->VelkitThirdLogin(VelkitV4::VelkitThirdPlatformType::Google);
    EXPECT_EQ(script.calls, (Strings{"L_LoginManager.VelktInitFailedCallback(\"\")",
                                     "L_LoginManager.VelktInitFailedCallback(\"\")"}));
    EXPECT_EQ(tracer->LinesOf("Trace"), (Strings{"Trace ON_SDK_LOGIN_FAILED_INIT_ERROR(215) VelkitLogin",
                                                 "Trace ON_SDK_LOGIN_FAILED_INIT_ERROR(215) VelkitThirdLogin"}));
    EXPECT_TRUE(fake->CallsOf("platform", "login").empty());
    EXPECT_FALSE(platform->VelkitIsRequestLogin);

    tracer->Clear();
    platform->VelkitInitSuccess = true;
    // The value 0 has no login function name. It is traced with its number, and the request still
    // goes out, with an empty otherFuncName.
    platform->VelkitThirdLogin(static_cast<VelkitV4::VelkitThirdPlatformType>(0));
    EXPECT_EQ(tracer->LinesOf("Trace"), (Strings{"Trace ON_SDK_LOGIN_PARAM_ERROR(213) VelkitThirdLogin:0",
                                                 "Trace ON_SDK_LOGIN(207) VelkitThirdLogin"}));
    EXPECT_EQ(Sent("platform", "otherFunction"), (Strings{R"({"otherFuncName":""})"}));

    // Also wipes the traces and SDK calls of the two earlier states, which the checks below rely
    // on.
    LoggedIn();
    platform->VelkitLogin();
    platform->VelkitLogin();
    EXPECT_EQ(tracer->LinesOf("Trace"), (Strings{"Trace ON_SDK_ALREADY_LOGIN(214) VelkitLogin",
                                                 "Trace ON_SDK_ALREADY_LOGIN(214) VelkitLogin"}));
    EXPECT_TRUE(fake->CallsOf("platform", "login").empty());
}

TEST_F(SDKPlatformTest, CancelKeepsTheTicketErrorClearsItAndAResendCarriesFiveArguments) {
    LoggedIn();
    platform->VelkitIsRequestLogin = true;
    // The quotes are part of the message. The recorder adds its own pair around text, so the
    // expected line shows them doubled, proving that the message is passed on unchanged.
    platform->OnVelkitLoginCancel(-11609, "\"c\"");
    EXPECT_TRUE(platform->VelkitIsLogin());
    EXPECT_FALSE(platform->VelkitIsRequestLogin);
    // The ticket survived the cancel, so a resend can be built from the stored values without
    // asking the SDK.
    platform->VelkitLoginSuccessCallback();
    const std::string t = *platform->ticket;
    EXPECT_EQ(script.calls, (Strings{"L_LoginManager.VelkitLoginCancelledCallback(i:-11609, \"\"c\"\")",
                                     "L_LoginManager.VelkitLoginSuccessCallback(\"" + t + "\", \"u1\", i:5, \"" + t +
                                         "\", \"1.1.1.1\")"}));
    script.calls.clear();
    platform->OnVelkitLoginError(-7, "\"e\"");
    EXPECT_FALSE(platform->VelkitIsLogin());
    EXPECT_FALSE(platform->ticket.has_value());
    EXPECT_EQ(script.calls, (Strings{"L_LoginManager.VelkitLoginFailedCallback(i:-7, \"\"e\"\")"}));
    // With a script hook installed, neither the cancel nor the error leaves a trace; the next test
    // shows the traces that appear without one.
    EXPECT_TRUE(tracer->Lines().empty()) << tracer->Dump();
}

TEST_F(SDKPlatformTest, WithoutTheScriptHookTheRetryDialogsStartTheLoginAgain) {
    // Removes the script hook that the fixture installed, which sends cancel and error down the
    // built-in dialog route.
    Travok::Modules::Update::DependencyInjection::Reset();
    platform->VelkitInitSuccess = true;
    platform->OnVelkitLoginCancel(-10105, "m");
    EXPECT_TRUE(tracer->LinesOf("Trace") ==
                (Strings{"Trace ON_SDK_LOGIN_PAGE_OPEN(206)", "Trace ON_SDK_LOGIN(207) VelkitThirdLogin"}))
        << tracer->Dump();
    tracer->Clear();
    platform->OnVelkitLoginError(-5, "m");
    // The error route has two more ids in front, for the tips dialog and its confirmation, and
    // then joins the same login page and login steps as the cancel. The test presses nothing, so
    // the whole chain runs within the one call.
    EXPECT_EQ(tracer->TracedIds(), (Ids{E_TRACING_ID::ON_SDK_LOGIN_ERROR_TIPS, E_TRACING_ID::ON_SDK_LOGIN_ERROR_TIPS_OK,
                                        E_TRACING_ID::ON_SDK_LOGIN_PAGE_OPEN, E_TRACING_ID::ON_SDK_LOGIN}));
}

TEST_F(SDKPlatformTest, ALoginSuccessThatDoesNotDecodeLeavesTheEarlierLoginIntact) {
    const auto ticketOf = [](const nlohmann::json& j) { return FakeQnSdk::Base64(j.dump()); };
    const nlohmann::json full = {{"tallow_user_id", "u2"}, {"user_id", "x"}, {"time", 1}, {"ip", "i"}};
    // Copies the complete ticket and drops one key, so each such row fails for that key alone.
    auto without = [&](const char* key) {
        auto j = full;
        j.erase(key);
        return ticketOf(j);
    };
    const auto args = [](const std::string& ticket, bool userinfo = true) {
        nlohmann::json a = {{"tallow_ticket", ticket}};
        if (userinfo) a["userinfo"] = {{"login_sdk_name", "n"}};
        return a.dump();
    };
    // Each row damages one layer: the outer JSON, the Base64, the JSON inside the ticket, a
    // required field or a field's type. "time as text" shows that "1" is not accepted for the
    // number 1.
    const struct {
        const char* what;
        std::string args;
    } rows[] = {
        {"no ticket", R"({"userinfo":{"login_sdk_name":"n"}})"},
        {"not Base64", args("@@@@")},
        {"not JSON", args(FakeQnSdk::Base64("not json"))},
        {"no user_id", args(without("user_id"))},
        {"no tallow_user_id", args(without("tallow_user_id"))},
        {"time as text", args(ticketOf({{"tallow_user_id", "u"}, {"user_id", "x"}, {"time", "1"}, {"ip", "i"}}))},
        {"no ip", args(without("ip"))},
        {"no login_sdk_name", args(ticketOf(full), false)},
        {"not JSON at all", "{"},
    };
    LoggedIn();
    const std::string before = *platform->ticket;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Set again for every row, because the flag must drop even when decoding throws; otherwise
        // a failed login would look as if it were still pending.
        platform->VelkitIsRequestLogin = true;
        EXPECT_ANY_THROW(platform->OnVelkitLoginSuccess(row.args));
        EXPECT_FALSE(platform->VelkitIsRequestLogin);
        EXPECT_EQ(platform->ticket, before);
        // The tickets that decode carry "u2" or "u", so a handler that stored fields before
        // checking all of them would show up here as a changed user id.
        EXPECT_EQ(platform->GetTallowUserId(), "u1");
    }
    EXPECT_TRUE(script.calls.empty());
    EXPECT_TRUE(fake->CallsOf("push", "bindUser").empty());

    // Through the router the failure ends in the script's exception hook.
    Travok::Daxel::SDK::SDKCallBack router;
    try {
        router.OnCallBack("platform", "login", R"({"code":1,"data":{"tallow_ticket":"%%"}})");
        // Reached only if the router swallows the decoding error; ADD_FAILURE records that without
        // throwing.
        ADD_FAILURE();
    } catch (const std::exception& e) {
        router.OnException(-100, e.what());
    }
    ASSERT_EQ(script.calls.size(), 1u);
    // rfind with position 0 tests for a prefix, so the wording of the exception may vary while the
    // hook's name and the code -100 are fixed.
    EXPECT_EQ(script.calls[0].rfind("L_LoginManager.VelkitCallbackException(i:-100, ", 0), 0u) << script.calls[0];
}

TEST_F(SDKPlatformTest, LogoutAsksTheSdkFirst) {
    LoggedIn();
    // The SDK answers that it has no logout, so the platform must ask once and then send no logout
    // request.
    fake->Answer("platform", "hasLogout", Engine::JavaValue(false));
    platform->VelkitLogout();
    EXPECT_EQ(fake->CallsOf("platform", "hasLogout").size(), 1u);
    EXPECT_TRUE(fake->CallsOf("platform", "logout").empty());
}

TEST_F(SDKPlatformTest, FailedCampaignsAreRequestedAgainThreeTimesInAll) {
    Travok::Daxel::SDK::SDKCallBack router;
    // Four failures give three new requests, so the retries are capped. The success afterwards is
    // still accepted, cap or not.
    for (int i = 0; i < 4; ++i) router.OnCallBack("advert", "getCampaign", R"({"code":0})");
    EXPECT_EQ(fake->CallsOf("advert", "getCampaign").size(), 3u);
    router.OnCallBack("advert", "getCampaign", R"({"code":1,"data":"x_y"})");
    EXPECT_EQ(platform->campaign, "x_y");
}

TEST(SDKPlatformBase64, DecodingIsStrict) {
    // Whitespace is skipped and the charset name ignores case, but missing padding, the character
    // "-" and data after padding all raise. "/w==" is valid Base64 for a byte that is not UTF-8
    // and becomes U+FFFD. An unknown charset returns the input undecoded.
    const struct {
        const char* in;
        const char* type;
        std::string out;
        bool raises;
    } rows[] = {
        {"aGk=", "utf-8", "hi", false},
        {" aG\nk= ", "UTF-8", "hi", false},
        {"aGk", "utf-8", "", true},
        {"aG-k", "utf-8", "", true},
        {"aGk=aGk=", "utf-8", "", true},
        {"/w==", "utf-8", "\xEF\xBF\xBD", false},
        {"aGk=", "klingon", "aGk=", false},
        {"", "utf-8", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        if (row.raises) {
            EXPECT_ANY_THROW(SDKPlatform::DecodeBase64(row.type, row.in));
        } else {
            EXPECT_EQ(SDKPlatform::DecodeBase64(row.type, row.in), row.out);
        }
    }
}

class SDKPlatformOffAndroid : public SdkTesting::SdkFacadeTest {
protected:
    // Overrides the fixture's Android default; the SDK stays enabled in the app config, so only
    // the platform differs.
    SDKPlatformOffAndroid() : SdkFacadeTest(Engine::RuntimePlatform::LinuxPlayer) {}
};

TEST_F(SDKPlatformOffAndroid, WithoutAJavaBridgeTheLauncherHearsInitUnavailableNextFrame) {
    int unavailable = 0;
    LauncherSdk::InitUnavailable().Add([&] { ++unavailable; });
    EXPECT_FALSE(SDKPlatform::IsBridgeAvailable());
    SDKAgent::GetInstance()->OnVelkitInit("VelkitCallbackReceiver");
    EXPECT_EQ(unavailable, 0);
    player.Step();
    EXPECT_EQ(unavailable, 1);
    // Three more frames prove that the notice is given once and not repeated on every step.
    player.Steps(3);
    EXPECT_EQ(unavailable, 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "no Java bridge"));
    EXPECT_FALSE(SDKManager::VelkitInitSuccess());
    // The field is filled on purpose, so the empty language comes from the manager's own check and
    // not from an empty value.
    SDKPlatform::GetInstance()->SdkInfo_Language = "en";
    EXPECT_EQ(SDKManager::GetLanguage(), "");
}

TEST_F(SDKPlatformTest, InitListenersComeAndGoFromEightThreadsWhileRaised) {
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    // This listener is never removed, so each raise calls at least one listener. That makes the
    // number of raises a lower bound for calls, whatever the threads do.
    platform->AddInitSuccessCallBack([&] { calls.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200 && !stop.load(); ++i) {
                // Each thread removes only the id it was just given, so up to 1600 add and remove
                // pairs (8 times 200) run against the raises on the main thread.
                auto id = platform->AddInitSuccessCallBack([&] { calls.fetch_add(1); });
                platform->RemoveInitSuccessCallBack(id);
            }
        });
    }
    int raises = 0;
    for (; raises < 200; ++raises) platform->RaiseInitSuccessCallBack();
    for (auto& thread : threads) thread.join();
    EXPECT_GE(calls.load(), raises);
    // Counting restarts after the join, when no thread can add anything. One raise must then give
    // exactly 1, and a listener left behind would push it higher.
    calls = 0;
    platform->RaiseInitSuccessCallBack();
    EXPECT_EQ(calls.load(), 1) << "every added and removed listener is gone";
}

}  // namespace
