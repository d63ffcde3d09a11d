/*
 * Tests the Java bridge from the caller's side: JavaClass and JavaObject calls go to classes that
 * the tests register in JavaRegistry, so no Java machine is involved. A fake SDK class supplies
 * each kind of result and failure, and the built-in classes are used as they are defined. The
 * platform is application state that decides whether calls get through, so tests switch it on
 * before they expect one to succeed.
 */
#include "engine/java/JavaBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/java/JavaObject.h"
#include "engine/java/JavaRegistry.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "testing/TestPlayer.h"

using Engine::JavaBridge;
using Engine::JavaClass;
using Engine::JavaException;
using Engine::JavaInstance;
using Engine::JavaObject;
using Engine::JavaRef;
using Engine::JavaRegistry;
using Engine::JavaRunnable;
using Engine::JavaValue;

namespace {

// A fake of the SDK's Java class, as a test writes one.
void DefineFakeSdk(std::vector<std::string>& calls) {
    // Registered with slashes but looked up with dots in the tests, so both spellings must lead to
    // the same class. The invoke handler keeps a reference to calls, so the vector has to outlive
    // every call to it.
    JavaRegistry::Define("com/qn/engine/QnSDK")
        .StaticMethod("invoke",
                      [&calls](std::string m, std::string f, std::string json) { calls.push_back(m + "/" + f + ":" + json); })
        .StaticMethod("invokeInt", [](std::string, std::string, std::string) { return int32_t{42}; })
        .StaticMethod("invokeBool", [](std::string, std::string, std::string) { return true; })
        .StaticMethod("invokeFloat", [](std::string, std::string, std::string) { return 1.5f; })
        .StaticMethod("invokeString", [](std::string m, std::string, std::string) -> JavaValue {
            if (m == "none") return JavaValue();  // Java null
            return JavaValue("answer:" + m);
        })
        .StaticMethod("getFreeDiskSpace", [] { return int64_t{1} << 40; })
        .StaticMethod("fail", []() -> int32_t { throw JavaException("java.lang.IllegalStateException: not ready"); })
        .StaticMethod("crash", []() -> int32_t { throw std::runtime_error("native bug"); })
        .StaticMethod("names", [] { return std::vector<std::string>{"a", "b"}; })
        .StaticMethod("bytes", [](std::string name) -> JavaValue {
            // An empty name answers with Java null, and any other with its own characters: "ab"
            // gives the bytes 'a' and 'b'.
            if (name.empty()) return JavaValue();
            return JavaValue(std::vector<uint8_t>(name.begin(), name.end()));
        })
        .Constructor([](JavaInstance& self) { self.SetField("made", JavaValue(true)); })
        .Method("greet", [](JavaInstance& self, std::string who) {
            // The ending shows the state of the field "made": "!" while it is true, as the
            // constructor sets it, and "?" once it is false.
            return std::string("hi ") + who + (self.GetField("made").AsBoolean() ? "!" : "?");
        });
}

// GoogleTest builds a new fixture for each test, so calls starts empty every time.
class JavaBridgeTest : public ::testing::Test {
protected:
    static void OnAndroid() { Engine::Application::SetPlatform(Engine::RuntimePlatform::Android); }
    static void OffAndroid() { Engine::Application::SetPlatform(Engine::RuntimePlatform::LinuxPlayer); }
    // Starts the registry over with the built-in classes (its reset hook).
    Testing::TestPlayer player;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(JavaBridgeTest, OffAndroidEveryCallFailsAndTheJavaSideIsNeverReached) {
    // Defining classes works off Android too; only the calls are refused.
    DefineFakeSdk(calls);
    EXPECT_FALSE(JavaBridge::IsAvailable());
    const std::string kOff = "Java calls are only available on Android.";
    auto expectOff = [&](const std::function<void()>& call) {
        try {
            call();
            // Reached only when the call did not throw. ADD_FAILURE records the failure without
            // stopping, so the remaining calls are still checked.
            ADD_FAILURE() << "a bridge call succeeded off Android";
        } catch (const JavaException& e) {
            EXPECT_EQ(std::string(e.Message()), kOff);
            EXPECT_STREQ(e.TypeName(), "JavaException");
        }
    };
    expectOff([] { JavaClass("com.qn.engine.QnSDK"); });
    expectOff([] { JavaObject("com.qn.engine.QnSDK"); });
    // A class that does not exist gives the same platform message, which shows that the platform
    // is checked before the name is looked up.
    expectOff([] { JavaClass("no.such.Class"); });
    OnAndroid();
    // Both handles are made while Android is on and used after it is off. The platform must
    // therefore be checked on each call, not just when a handle is created.
    JavaClass sdk("com.qn.engine.QnSDK");
    JavaObject made("com.qn.engine.QnSDK");
    OffAndroid();
    expectOff([&] { sdk.CallStatic("invoke", "a", "b", ""); });
    expectOff([&] { made.Call<std::string>("greet", "x"); });
    expectOff([&] { JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity"); });
    // The refused invoke must not have reached the fake, whose handler would have added an entry.
    EXPECT_TRUE(calls.empty());
}

TEST_F(JavaBridgeTest, StaticAndInstanceCallsCarryTypedArgumentsAndResults) {
    OnAndroid();
    DefineFakeSdk(calls);
    JavaClass sdk("com.qn.engine.QnSDK");
    sdk.CallStatic("invoke", "platform", "login", "{\"a\":1}");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "platform/login:{\"a\":1}");
    EXPECT_EQ(sdk.CallStatic<int32_t>("invokeInt", "m", "f", ""), 42);
    EXPECT_TRUE(sdk.CallStatic<bool>("invokeBool", "m", "f", ""));
    EXPECT_FLOAT_EQ(sdk.CallStatic<float>("invokeFloat", "m", "f", ""), 1.5f);
    EXPECT_EQ(sdk.CallStatic<std::string>("invokeString", "stats", "f", ""), "answer:stats");
    // The requested result type decides how Java null arrives: a plain string becomes empty, while
    // an optional stays distinguishable as nullopt.
    EXPECT_EQ(sdk.CallStatic<std::string>("invokeString", "none", "f", ""), "") << "a null String reads as empty";
    EXPECT_EQ(sdk.CallStatic<std::optional<std::string>>("invokeString", "none", "f", ""), std::nullopt);
    // 2 to the power 40 does not fit in 32 bits, so a narrowing anywhere on the way would show.
    EXPECT_EQ(sdk.CallStatic<int64_t>("getFreeDiskSpace"), int64_t{1} << 40);
    EXPECT_EQ(sdk.CallStatic<std::vector<std::string>>("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sdk.CallStatic<std::optional<std::vector<uint8_t>>>("bytes", ""), std::nullopt);
    EXPECT_EQ(sdk.CallStatic<std::optional<std::vector<uint8_t>>>("bytes", "ab"), (std::vector<uint8_t>{'a', 'b'}));

    JavaObject made("com.qn.engine.QnSDK");
    EXPECT_EQ(made.ClassName(), "com.qn.engine.QnSDK");
    EXPECT_EQ(made.Call<std::string>("greet", "you"), "hi you!");
    EXPECT_TRUE(made.Get<bool>("made"));
    // Writing the field from outside must be visible to the method inside, so the greeting changes
    // from "hi you!" to "hi you?".
    made.Set("made", false);
    EXPECT_EQ(made.Call<std::string>("greet", "you"), "hi you?");
}

TEST_F(JavaBridgeTest, FailuresOfTheJavaSideArriveAsJavaExceptionsWithTheirMessage) {
    OnAndroid();
    DefineFakeSdk(calls);
    JavaClass sdk("com.qn.engine.QnSDK");
    // Each case pairs a call with the exact text expected. Failures in lookup, argument
    // conversion, the method body and result conversion must all arrive as the one exception type.
    // For "crash", a plain C++ runtime_error is reported as java.lang.RuntimeException with its
    // own text kept.
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"missing class", [] { JavaClass("com.travok.qel.toolkit.DeviceInfo"); },
         "java.lang.ClassNotFoundException: com.travok.qel.toolkit.DeviceInfo"},
        {"missing method", [&] { sdk.CallStatic<int32_t>("getNotchHeight"); },
         "java.lang.NoSuchMethodError: no static method 'getNotchHeight' with 0 arguments in com.qn.engine.QnSDK"},
        {"wrong argument count", [&] { sdk.CallStatic("invoke", "a"); },
         "java.lang.NoSuchMethodError: no static method 'invoke' with 1 argument in com.qn.engine.QnSDK"},
        {"thrown", [&] { sdk.CallStatic<int32_t>("fail"); }, "java.lang.IllegalStateException: not ready"},
        {"foreign failure", [&] { sdk.CallStatic<int32_t>("crash"); }, "java.lang.RuntimeException: native bug"},
        {"bad argument", [&] { sdk.CallStatic("invoke", 1, "b", "c"); },
         "java.lang.ClassCastException: int cannot be converted to String"},
        {"bad result", [&] { sdk.CallStatic<int32_t>("invokeString", "m", "f", ""); },
         "java.lang.ClassCastException: String cannot be converted to int"},
        {"missing field", [&] { sdk.GetStatic<int32_t>("nothing"); },
         "java.lang.NoSuchFieldError: no static field 'nothing' in com.qn.engine.QnSDK"},
        {"null object", [] { JavaObject().Call("x"); }, "java.lang.NullPointerException: the Java object is null"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " did not fail";
        } catch (const JavaException& e) {
            // Only JavaException is caught, so any other type would escape and fail the test.
            EXPECT_EQ(std::string(e.Message()), c.message) << c.what;
        }
    }
}

TEST_F(JavaBridgeTest, TheHostActivityRunsRunnablesOnItsOwnUiThreadInOrder) {
    OnAndroid();
    JavaObject activity = JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity");
    ASSERT_FALSE(activity.IsNull());
    EXPECT_EQ(activity.ClassName(), JavaBridge::kActivityClass);
    // Guards order, which is filled on the UI thread.
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> onUi{0}, onCaller{0};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 5; ++i) {
        // i is copied because the loop moves on before the job may run. The other locals are
        // captured by reference, so they must still exist when the jobs run.
        activity.Call("runOnUiThread", JavaRunnable([&, i] {
                          if (JavaBridge::IsUiThread()) ++onUi;
                          if (std::this_thread::get_id() == caller) ++onCaller;
                          std::lock_guard<std::mutex> l(lock);
                          order.push_back(i);
                      }));
    }
    // A runnable that throws is logged on the UI thread and does not stop the ones after it.
    activity.Call("runOnUiThread", JavaRunnable([] { throw std::runtime_error("ui failure"); }));
    // The 99 can only appear if the queue went on after the runnable that threw.
    activity.Call("runOnUiThread", JavaRunnable([&] {
                      std::lock_guard<std::mutex> l(lock);
                      order.push_back(99);
                  }));
    // Seven jobs have been posted by now, and the wait covers the throwing one too. Once it
    // succeeds no job is left running, so order can be read without the lock.
    ASSERT_TRUE(JavaBridge::WaitForUiThread(std::chrono::seconds(5)));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    // Only the five jobs from the loop count themselves, so the total is 5 and not 7.
    EXPECT_EQ(onUi.load(), 5);
    EXPECT_EQ(onCaller.load(), 0);
    EXPECT_FALSE(JavaBridge::IsUiThread());
    // Null is refused inside the call, before anything is queued, so the exception reaches the
    // caller and is not merely logged on the UI thread.
    EXPECT_THROW(activity.Call("runOnUiThread", nullptr), JavaException);
}

TEST_F(JavaBridgeTest, SystemExitIsAHardExitOfTheApplication) {
    OnAndroid();
    bool quitting = false;
    // Sets a flag if the normal quit sequence runs, which a hard exit must skip.
    Engine::Application::Quitting().Add([&] { quitting = true; });
    JavaClass("java/lang/System").CallStatic("exit", 3);
    // The test player records the exit and its code, so the process lives on and the checks can
    // run.
    EXPECT_TRUE(player.HardExited());
    EXPECT_EQ(player.HardExitCode(), 3);
    EXPECT_TRUE(Engine::Application::WasHardExit());
    EXPECT_FALSE(quitting) << "the engine's quit sequence does not run on a hard exit";
}

TEST_F(JavaBridgeTest, ClassesCanBeExtendedAndRemoved) {
    OnAndroid();
    // Define on a name that already exists adds to that class. The host activity was built before
    // this method was added, and the call below still finds it.
    JavaRegistry::Define(JavaBridge::kActivityClass).Method("getCurrentScreenOrientationForGame", [](JavaInstance&) {
        return int32_t{3};
    });
    JavaObject activity = JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity");
    EXPECT_EQ(activity.Call<int32_t>("getCurrentScreenOrientationForGame"), 3);
    EXPECT_TRUE(JavaRegistry::Remove(JavaBridge::kPlayerClass));
    // A removed class can no longer be opened by name, even a built-in one, until Reset defines
    // the built-in classes again.
    EXPECT_THROW((void)JavaClass(JavaBridge::kPlayerClass), JavaException);
    JavaRegistry::Reset();
    EXPECT_NO_THROW((void)JavaClass(JavaBridge::kPlayerClass));

    // A restart is a new process: classes defined by the run are gone, the built-in ones are back.
    JavaRegistry::Define("test.Extra");
    // Removing a built-in class next to adding an extra one lets the restart be checked both ways:
    // the extra class must vanish and the removed one must return.
    EXPECT_TRUE(JavaRegistry::Remove(JavaBridge::kPlayerClass));
    player.Restart();
    EXPECT_EQ(JavaRegistry::Find("test.Extra"), nullptr);
    EXPECT_NE(JavaRegistry::Find(JavaBridge::kPlayerClass), nullptr);
}
