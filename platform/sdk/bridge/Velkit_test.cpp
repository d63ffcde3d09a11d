#include "platform/sdk/bridge/Velkit.h"

#include <gtest/gtest.h>

#include "platform/sdk/bridge/SdkTestSupport.h"

namespace {

using SdkTesting::RecordingManager;
using Testing::FakeQnSdk;
using VelkitV4::SdkParams;
using VelkitV4::Velkit;

class VelkitOnAndroid : public SdkTesting::SdkTestBase {};

class VelkitOffAndroid : public SdkTesting::SdkTestBase {
protected:
    VelkitOffAndroid() : SdkTestBase(Engine::RuntimePlatform::LinuxPlayer) {}
};

TEST_F(VelkitOffAndroid, InitSucceedsSilentlyAndEveryRequestAnswersItsFailureValue) {
    auto manager = std::make_shared<RecordingManager>();
    Velkit::getInstance().Init("VelkitCallbackReceiver", manager);
    EXPECT_TRUE(Velkit::getInstance().IsInitialized());
    EXPECT_EQ(Velkit::getInstance().callbackImp(), manager);
    EXPECT_EQ(Velkit::getInstance().InvokeString("quendo", "getValue", SdkParams{{"key", "opid"}}), "");
    EXPECT_EQ(Velkit::getInstance().InvokeInt("tools", "x"), 0);
    EXPECT_FALSE(Velkit::getInstance().InvokeBool("platform", "hasForum"));
    EXPECT_EQ(Velkit::getInstance().InvokeFloat("tools", "x"), 0.0f);
    Velkit::getInstance().Invoke("platform", "login");
    player.Steps(2);
    EXPECT_TRUE(fake->Calls().empty());
    EXPECT_TRUE(manager->callbacks.empty());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(VelkitOnAndroid, ASecondInitKeepsTheFirstManagerButRegistersTheNameAgain) {
    auto first = std::make_shared<RecordingManager>();
    auto second = std::make_shared<RecordingManager>();
    Velkit::getInstance().Init("Receiver", first);
    Velkit::getInstance().Init("Receiver2", second);
    EXPECT_EQ(Velkit::getInstance().callbackImp(), first);
    auto calls = fake->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].module, "Receiver");
    EXPECT_EQ(calls[1].module, "Receiver2");
    EXPECT_EQ(calls[1].method, "CallBack");
    EXPECT_EQ(fake->ReceiverName(), "Receiver2");

    auto pay1 = std::make_shared<RecordingManager>();
    Velkit::getInstance().InitPayCallBack(pay1);
    Velkit::getInstance().InitPayCallBack(std::make_shared<RecordingManager>());
    EXPECT_EQ(Velkit::getInstance().payCallBackImp(), pay1);
}

TEST_F(VelkitOnAndroid, ARefusedRegistrationIsReportedOnlyToAManagerAlreadySetAndKeepsTheFlag) {
    struct Case {
        const char* what;
        bool initFirst;    // a successful Init before the refused one
        bool giveManager;  // the refused Init brings a manager
        bool reported;     // OnException(-2, ...) reached the manager
        bool initialized;  // IsInitialized afterwards
    };
    const Case cases[] = {
        {"first Init, no manager anywhere", false, false, false, false},
        {"first Init brings the manager", false, true, true, false},
        {"after a successful Init", true, false, true, true},
    };
    for (const Case& c : cases) {
        Velkit::Reset();
        fake->ClearRules();
        auto manager = std::make_shared<RecordingManager>();
        if (c.initFirst) Velkit::getInstance().Init("Receiver", manager);
        fake->ThrowOnJava("setSceneObject", "activity gone");
        Velkit::getInstance().Init("Receiver", c.giveManager ? manager : nullptr);
        EXPECT_EQ(Velkit::getInstance().IsInitialized(), c.initialized) << c.what;
        if (c.reported) {
            ASSERT_EQ(manager->exceptions.size(), 1u) << c.what;
            EXPECT_EQ(manager->exceptions[0].first, -2) << c.what;
            EXPECT_NE(manager->exceptions[0].second.find("activity gone"), std::string::npos) << c.what;
        } else {
            EXPECT_TRUE(manager->exceptions.empty()) << c.what;
        }
    }
}

TEST_F(VelkitOnAndroid, RequestsSendTheEmptyTextWithoutAMapAndAnObjectWithOne) {
    Velkit::getInstance().Invoke("platform", "logout");
    Velkit::getInstance().Invoke("platform", "pay", SdkParams{});
    Velkit::getInstance().Invoke("rolmesh", "queryServers", SdkParams{{"opid", "1001"}, {"pageNo", "1"}});
    auto calls = fake->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].params, "");
    EXPECT_EQ(calls[1].params, "{}");
    EXPECT_EQ(calls[2].params, R"({"opid":"1001","pageNo":"1"})");
    EXPECT_EQ(calls[2].javaMethod, "invoke");
    EXPECT_EQ(Velkit::getInstance().InvokeString("quendo", "getValue", SdkParams{{"key", "opid"}}), FakeQnSdk::kOpId);
    EXPECT_TRUE(Velkit::getInstance().InvokeBool("platform", "hasUserCenter"));

    // Bad bytes in a value are repaired and the request still goes out.
    fake->ClearCalls();
    log.Clear();
    Velkit::getInstance().Invoke("mobsharesdk", "mobShare", SdkParams{{"content", std::string("caf\xE9")}});
    ASSERT_EQ(fake->Calls().size(), 1u);
    EXPECT_EQ(fake->Calls()[0].params, "{\"content\":\"caf\xEF\xBF\xBD\"}");
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1);
}

}  // namespace
