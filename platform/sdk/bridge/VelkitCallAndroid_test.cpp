#include "platform/sdk/bridge/VelkitCallAndroid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/java/JavaValue.h"
#include "platform/sdk/bridge/SdkTestSupport.h"

namespace {

using Testing::FakeQnSdk;
using VelkitV4::VelkitCallAndroid;

// One operation of the caller: how to call it, how the fake answers it, what the call should look like.
struct Operation {
    const char* name;
    std::function<std::string()> call;  // the result as text ("" for none)
    FakeQnSdk::Call recorded;           // thread flag not compared
    std::string answered;               // result when the Java side answers
    std::string failure;                // result when it raises or there is no Java object
    bool raisesToCaller;                // the error reaches the caller instead of a warning
    std::function<void(FakeQnSdk&)> answer, fail;
};

std::vector<Operation> Operations() {
    const auto caller = []() -> const VelkitCallAndroid& { return VelkitCallAndroid::getInstance(); };
    const std::string text = R"({"ticket":"secret-ticket"})";
    return {
        {"SetSceneObject",
         [=] {
             caller().SetSceneObject("Receiver");
             return std::string();
         },
         {"setSceneObject", "Receiver", "CallBack", ""},
         "",
         "",
         true,
         [](FakeQnSdk&) {},
         [](FakeQnSdk& f) { f.ThrowOnJava("setSceneObject", "no activity"); }},
        {"Invoke",
         [=] {
             caller().Invoke("platform", "login", text);
             return std::string();
         },
         {"invoke", "platform", "login", text},
         "",
         "",
         false,
         [](FakeQnSdk&) {},
         [](FakeQnSdk& f) { f.Throw("platform", "login", "no activity"); }},
        {"InvokeInt",
         [=] { return std::to_string(caller().InvokeInt("tools", "count", text)); },
         {"invokeInt", "tools", "count", text},
         "42",
         "0",
         false,
         [](FakeQnSdk& f) { f.Answer("tools", "count", Engine::JavaValue(int32_t{42})); },
         [](FakeQnSdk& f) { f.Throw("tools", "count", "no activity"); }},
        {"InvokeBool",
         [=] { return std::string(caller().InvokeBool("platform", "hasForum", "") ? "true" : "false"); },
         {"invokeBool", "platform", "hasForum", ""},
         "true",
         "false",
         false,
         [](FakeQnSdk& f) { f.Answer("platform", "hasForum", Engine::JavaValue(true)); },
         [](FakeQnSdk& f) { f.Throw("platform", "hasForum", "no activity"); }},
        {"InvokeFloat",
         [=] { return std::to_string(caller().InvokeFloat("tools", "scale", text)); },
         {"invokeFloat", "tools", "scale", text},
         std::to_string(2.5f),
         std::to_string(0.0f),
         false,
         [](FakeQnSdk& f) { f.Answer("tools", "scale", Engine::JavaValue(2.5f)); },
         [](FakeQnSdk& f) { f.Throw("tools", "scale", "no activity"); }},
        {"InvokeString",
         [=] { return caller().InvokeString("quendo", "getValue", text); },
         {"invokeString", "quendo", "getValue", text},
         "1001",
         "",
         false,
         [](FakeQnSdk& f) { f.Answer("quendo", "getValue", Engine::JavaValue(std::string("1001"))); },
         [](FakeQnSdk& f) { f.Throw("quendo", "getValue", "no activity"); }},
        {"OpenLog",
         [=] {
             caller().OpenLog(true);
             return std::string();
         },
         {"openLog", "", "", "true"},
         "",
         "",
         false,
         [](FakeQnSdk&) {},
         [](FakeQnSdk& f) { f.ThrowOnJava("openLog", "no activity"); }},
        {"ForbidMoudle",
         [=] {
             caller().ForbidMoudle("advert");
             return std::string();
         },
         {"forbidMoudle", "advert", "", ""},
         "",
         "",
         false,
         [](FakeQnSdk&) {},
         [](FakeQnSdk& f) { f.ThrowOnJava("forbidMoudle", "no activity"); }},
        {"SetReceiveCallBack",
         [=] {
             caller().SetReceiveCallBack();
             return std::string();
         },
         {"setReceiveCallBack", "", "", ""},
         "",
         "",
         true,
         [](FakeQnSdk&) {},
         [](FakeQnSdk& f) { f.ThrowOnJava("setReceiveCallBack", "no activity"); }},
    };
}

void ExpectRecorded(const FakeQnSdk& fake, const FakeQnSdk::Call& want, const char* what) {
    auto calls = fake.Calls();
    ASSERT_EQ(calls.size(), 1u) << what << ": exactly its one table call";
    EXPECT_EQ(calls[0].javaMethod, want.javaMethod) << what;
    EXPECT_EQ(calls[0].module, want.module) << what;
    EXPECT_EQ(calls[0].method, want.method) << what;
    EXPECT_EQ(calls[0].params, want.params) << what;
    EXPECT_TRUE(calls[0].onMainThread) << what;
}

class BridgeOnAndroid : public SdkTesting::SdkTestBase {
protected:
    BridgeOnAndroid() { fake = &FakeQnSdk::Install(false); }
};

TEST_F(BridgeOnAndroid, EachOperationMakesItsTableCallAndAnswersOrFailsAsTheTableSays) {
    ASSERT_TRUE(VelkitCallAndroid::getInstance().HasJavaObject());
    EXPECT_EQ(VelkitCallAndroid::getInstance().methodName(), "CallBack");
    for (const Operation& op : Operations()) {
        // Answers.
        fake->ClearRules();
        fake->ClearCalls();
        log.Clear();
        op.answer(*fake);
        EXPECT_EQ(op.call(), op.answered) << op.name;
        ExpectRecorded(*fake, op.recorded, op.name);
        EXPECT_EQ(log.Count(), 0) << op.name << ": an answered call logs nothing";

        // Throws.
        fake->ClearRules();
        fake->ClearCalls();
        log.Clear();
        op.fail(*fake);
        if (op.raisesToCaller) {
            EXPECT_THROW(op.call(), Engine::JavaException) << op.name;
            EXPECT_EQ(log.Count(), 0) << op.name << ": the caller reports it";
        } else {
            std::string result;
            EXPECT_NO_THROW(result = op.call()) << op.name;
            EXPECT_EQ(result, op.failure) << op.name;
            const auto warnings = log.Messages(Engine::LogType::Warning);
            ASSERT_EQ(warnings.size(), 1u) << op.name << ": one warning for a failed request";
            EXPECT_NE(warnings[0].find("no activity"), std::string::npos) << warnings[0];
            if (!op.recorded.module.empty() && !op.recorded.method.empty()) {
                EXPECT_NE(warnings[0].find(op.recorded.module + "/" + op.recorded.method), std::string::npos)
                    << warnings[0];
            }
            EXPECT_EQ(warnings[0].find("secret-ticket"), std::string::npos) << "never the parameter text";
        }
        ExpectRecorded(*fake, op.recorded, op.name);
    }
}

class BridgeOffAndroid : public SdkTesting::SdkTestBase {
protected:
    BridgeOffAndroid() : SdkTestBase(Engine::RuntimePlatform::LinuxPlayer) {}
};

TEST_F(BridgeOffAndroid, WithoutAJavaObjectEveryOperationAnswersItsFailureValueSilently) {
    EXPECT_FALSE(VelkitCallAndroid::getInstance().HasJavaObject());
    for (const Operation& op : Operations()) {
        op.answer(*fake);
        std::string result;
        EXPECT_NO_THROW(result = op.call()) << op.name;
        EXPECT_EQ(result, op.failure) << op.name;
    }
    EXPECT_TRUE(fake->Calls().empty()) << "no Java call is made off Android";
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(BridgeOnAndroid, RequestsMayComeFromAnyThread) {
    fake->Answer("quendo", "getValue", Engine::JavaValue(std::string("1001")));
    std::vector<std::thread> threads;
    std::atomic<int> right{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                if (VelkitCallAndroid::getInstance().InvokeString("quendo", "getValue", "") == "1001") ++right;
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(right.load(), 200);
    auto calls = fake->Calls();
    EXPECT_EQ(calls.size(), 200u);
    EXPECT_FALSE(calls[0].onMainThread);
}

}  // namespace
