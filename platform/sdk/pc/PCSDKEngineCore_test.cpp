// The PC core against the fake native library, loaded for real with dlopen.
#include "platform/sdk/pc/PCSDKEngineCore.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "platform/sdk/bridge/SdkOperatorIds.h"
#include "platform/sdk/bridge/SdkTestSupport.h"
#include "platform/sdk/bridge/Velkit.h"
#include "platform/sdk/pc/PCSDKLoom.h"
#include "platform/sdk/pc/VelkitCallWindows.h"

namespace {

using PCSDKEngineCore::PCSDKLoom;
using SdkTesting::Delivery;
using SdkTesting::RecordingManager;
namespace Core = PCSDKEngineCore;

// The fake's own exports, for its script and its records.
struct FakeLibrary {
    FakeLibrary() {
        // Opening a file that is already loaded gives back the same library, so these exports
        // script and read the very copy that Init loads, statics included. RTLD_LOCAL keeps its
        // symbols out of the global lookup.
        handle = dlopen(PCSDK_FAKE_PATH, RTLD_NOW | RTLD_LOCAL);
        script = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "PCSDKFake_Script"));
        recorded = reinterpret_cast<size_t (*)(char*, size_t)>(dlsym(handle, "PCSDKFake_Recorded"));
        live = reinterpret_cast<int (*)()>(dlsym(handle, "PCSDKFake_LiveThreads"));
        reset = reinterpret_cast<void (*)()>(dlsym(handle, "PCSDKFake_Reset"));
    }
    // The recorded calls, one "module\tmethod\tparams" line each.
    std::vector<std::string> Calls() const {
        // The first call passes no buffer and only asks for the byte count; the second fills the
        // text. The count covers one closing byte, which pop_back drops, so it must be at least 1
        // even when nothing was recorded.
        std::string text(recorded(nullptr, 0), '\0');
        recorded(text.data(), text.size());
        text.pop_back();
        std::vector<std::string> out;
        std::istringstream lines(text);
        // An empty text yields no lines at all, so a test can check for "no native call" with
        // Calls().empty().
        for (std::string line; std::getline(lines, line);)
            out.push_back(line);
        return out;
    }
    void* handle = nullptr;
    void (*script)(const char*) = nullptr;
    size_t (*recorded)(char*, size_t) = nullptr;
    int (*live)() = nullptr;
    void (*reset)() = nullptr;
};

// A manager of the PC interface that records, as the game code's own might.
class PcRecorder : public Core::ICallBackManager {
public:
    void OnCallBack(const std::string& m, const std::string& f, const std::string& r) override {
        // The thread is noted at the moment of delivery, which lets a test tell a dispatched
        // callback from one made directly on a library thread.
        callbacks.push_back({m, f, r, Engine::MainThread::IsMainThread()});
    }
    void OnException(int32_t code, const std::string& msg) override { exceptions.emplace_back(code, msg); }
    std::vector<Delivery> callbacks;
    std::vector<std::pair<int32_t, std::string>> exceptions;
};

class PcCoreTest : public SdkTesting::SdkTestBase {
protected:
    PcCoreTest() : SdkTestBase(Engine::RuntimePlatform::WindowsPlayer, false) {
        EXPECT_NE(fakeLib.handle, nullptr) << dlerror();
        // The library stays loaded between tests, so the script and the records of the previous
        // test must be cleared here. The member fakeLib is built before this body runs, so its
        // pointers are already looked up.
        fakeLib.reset();
        Core::Velkit::SetLibraryPath(PCSDK_FAKE_PATH);
    }
    // The body runs before recorder and fakeLib are destroyed, so the native threads are gone
    // while both still exist. After a test that destroyed the component, getInstance makes a new
    // one and that one is destroyed.
    ~PcCoreTest() override {
        // The source's threads end before the next test.
        if (auto core = Core::Velkit::getInstance()) Engine::Object::DestroyImmediate(core->GetSceneObject());
    }

    // Frames until the predicate holds; bounded by real time, as the library's threads run on their own.
    bool StepUntil(const std::function<bool()>& done) {
        // The predicate is checked before the first frame, so a condition that already holds costs
        // no step. A timeout returns false instead of failing by itself; callers wrap the call in
        // ASSERT_TRUE.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            player.Step();
        }
        return true;
    }

    FakeLibrary fakeLib;
    std::shared_ptr<PcRecorder> recorder = std::make_shared<PcRecorder>();
};

TEST_F(PcCoreTest, GetInstanceMakesOneSurvivingObjectAndTheDispatcher) {
    auto core = Core::Velkit::getInstance();
    ASSERT_TRUE(core);
    EXPECT_EQ(core->GetSceneObject()->Name(), "[PCSDK]");
    EXPECT_TRUE(core->GetSceneObject()->IsDontDestroyOnLoad());
    EXPECT_EQ(Core::Velkit::getInstance(), core);
    EXPECT_TRUE(PCSDKLoom::Current()) << "the dispatcher exists before any callback";
}

TEST_F(PcCoreTest, InitFailuresAreMinusOneNamingTheFileOrTheSymbol) {
    // The field named is the text the exception message must contain: the path when the file can't
    // be opened, the function when a lookup or the init fails.
    struct Case {
        const char* what;
        std::string library;
        const char* script;
        std::string named;
    };
    const Case cases[] = {
        {"missing library", "/no/such/folder/libpcsdkcore.so", "", "/no/such/folder/libpcsdkcore.so"},
        {"missing symbol", PCSDK_PARTIAL_PATH, "", "PCSDKSource_Invoke"},
        {"a false init", PCSDK_FAKE_PATH, "init false", "PCSDKSource_Init answered false"},
    };
    for (const Case& c : cases) {
        recorder->exceptions.clear();
        log.Clear();
        // The three cases share one process, one component and one recorder, so the records, the
        // log and the script start afresh each time; otherwise the counts of exactly 1 below would
        // add up over the cases.
        fakeLib.reset();
        fakeLib.script(c.script);
        // This replaces the path set by the fixture and has to come before Init, which is what
        // loads the file.
        Core::Velkit::SetLibraryPath(c.library);
        Core::Velkit::getInstance()->Init("12345", recorder);
        ASSERT_EQ(recorder->exceptions.size(), 1u) << c.what;
        EXPECT_EQ(recorder->exceptions[0].first, -1) << c.what;
        EXPECT_NE(recorder->exceptions[0].second.find(c.named), std::string::npos) << recorder->exceptions[0].second;
        EXPECT_EQ(log.Count(Engine::LogType::Error), 1) << c.what;
        EXPECT_EQ(Core::Velkit::pcsdkInstance(), nullptr) << c.what;
    }
    // After a failed init a request makes no native call.
    fakeLib.reset();
    // Clearing here makes the count of 1 below belong to Invoke alone. The recorder from the
    // failed Init is still the manager, which is why it hears of the refused request.
    recorder->exceptions.clear();
    Core::Velkit::getInstance()->Invoke("platform", "pay", "{}");
    EXPECT_TRUE(fakeLib.Calls().empty());
    EXPECT_EQ(recorder->exceptions.size(), 1u);
}

TEST_F(PcCoreTest, InvokeBeforeInitMakesNoNativeCallAndReportsMinus100) {
    auto core = Core::Velkit::getInstance();
    core->Invoke("platform", "pay", "{}");  // no manager yet: only the line
    // One error line is the whole effect: with no manager set there is nobody to receive the -100.
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "PC SDK request platform/pay not sent"));
    EXPECT_TRUE(fakeLib.Calls().empty());
}

TEST_F(PcCoreTest, BothInvokeFormsReachTheLibraryAndEachInitReplacesTheManager) {
    auto core = Core::Velkit::getInstance();
    // This first manager is thrown away on purpose: the second Init must replace it, though the
    // library is already loaded and a source already runs.
    core->Init("12345", std::make_shared<PcRecorder>());
    core->Init("12345", recorder);
    EXPECT_EQ(Core::Velkit::pcsdkCallbackImp(), recorder) << "Init replaces the manager each time";
    core->Invoke("rolmesh", "queryServers", R"({"opid":"1001"})");
    VelkitV4::SdkParams params{{"productId", int32_t{12}}, {"price", "0.99"}};
    // The parameters reach the library as JSON text in the order they were added; the int32_t
    // stays a bare number, while the price stays a quoted string.
    core->Invoke("platform", "pay", &params);
    // nullptr picks the SdkParams pointer overload, since that is a plain pointer conversion while
    // std::string would need a constructor. Null parameters arrive as an empty text, not as "{}"
    // or "null".
    core->Invoke("platform", "openLoginPage", nullptr);
    auto calls = fakeLib.Calls();
    // Two inits and three requests make 5 calls. calls[1] is the second init, so the requests
    // start at index 2.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "init\t12345\t");
    EXPECT_EQ(calls[2], "rolmesh\tqueryServers\t{\"opid\":\"1001\"}");
    EXPECT_EQ(calls[3], "platform\tpay\t{\"productId\":12,\"price\":\"0.99\"}");
    EXPECT_EQ(calls[4], "platform\topenLoginPage\t");
    EXPECT_TRUE(recorder->exceptions.empty());
}

TEST_F(PcCoreTest, LibraryCallbacksAndExceptionsArriveOnTheMainThreadWithTheirTexts) {
    // With "init none" the library sends no init callback, so the first callback recorded is the
    // echo of the request.
    fakeLib.script("init none\ninvoke echo 5");
    auto core = Core::Velkit::getInstance();
    core->Init("12345", recorder);
    core->Invoke("platform", "openWebURL", R"({"url":"https://example.invalid/\u00e9"})");
    ASSERT_TRUE(StepUntil([&] { return !recorder->callbacks.empty(); }));
    EXPECT_EQ(recorder->callbacks[0],
              (Delivery{"platform", "openWebURL", R"({"url":"https://example.invalid/\u00e9"})"}));
    EXPECT_TRUE(recorder->callbacks[0].onMainThread);

    // Native texts are copied and repaired; null reads as "".
    Core::Velkit::DisplayCallBack("platform", nullptr, "ab\xFF");
    Core::Velkit::DisplayException(-4, nullptr);
    // Both calls above only queue their delivery, so one frame is needed before the recorder is
    // read.
    player.Step();
    // The byte FF can't occur in UTF-8, so it is replaced by U+FFFD, whose encoding is the three
    // bytes EF BF BD. The texts before it are untouched.
    EXPECT_EQ(recorder->callbacks.back(), (Delivery{"platform", "", "ab\xEF\xBF\xBD"}));
    EXPECT_EQ(recorder->exceptions, (std::vector<std::pair<int32_t, std::string>>{{-4, ""}}));
}

TEST_F(PcCoreTest, DestroyingTheComponentJoinsTheLibrarysThreadsAndLaterRequestsFail) {
    fakeLib.script("init none\ninvoke echo 300");
    auto core = Core::Velkit::getInstance();
    core->Init("12345", recorder);
    core->Invoke("platform", "pay", "{}");
    // A live count of 1 proves that a thread is still busy before the destruction; without it, the
    // 0 below would hold even if nothing had been joined.
    EXPECT_EQ(fakeLib.live(), 1) << "the echo waits on the library's worker";
    Engine::Object::DestroyImmediate(core->GetSceneObject());
    EXPECT_EQ(fakeLib.live(), 0) << "destroy returns after every thread of the library ended";
    EXPECT_EQ(Core::Velkit::pcsdkInstance(), nullptr);
    // getInstance makes a fresh component, but that has no source until Init is called. The
    // manager outlives the old component, so the recorder gets the -100, and it gets it without a
    // frame step.
    Core::Velkit::getInstance()->Invoke("platform", "pay", "{}");
    EXPECT_EQ(recorder->exceptions.size(), 1u);
    EXPECT_EQ(recorder->exceptions[0].first, -100);
    EXPECT_EQ(fakeLib.Calls().size(), 2u) << "init and the one request before destruction";
}

TEST_F(PcCoreTest, TheLibrarysExceptionCodesReachTheAdapterAndTheFacadesManager) {
    fakeLib.script("init none\ninvoke exception -3");
    auto router = std::make_shared<RecordingManager>();
    // Two managers are chained here: the core delivers to the VelkitCallWindows adapter, which
    // passes the exception on to the manager registered with the facade, the router.
    VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", router);
    Core::Velkit::getInstance()->Init("12345", std::make_shared<VelkitV4::VelkitCallWindows>());
    Core::Velkit::getInstance()->Invoke("platform", "queryBad", "{}");
    EXPECT_TRUE(router->exceptions.empty()) << "delivered on the main thread, next frame";
    // A single frame has to be enough, so the exception must already be queued when Invoke
    // returns; StepUntil isn't used for that reason.
    player.Step();
    ASSERT_EQ(router->exceptions.size(), 1u);
    EXPECT_EQ(router->exceptions[0].first, -3);
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Error, "PCSDKErrorCode.InvalidCommand msg: request platform/queryBad failed"));
}

TEST_F(PcCoreTest, EightLibraryThreadsOfTenThousandCallbacksArriveOnceInOrderOnTheMainThread) {
    fakeLib.script("init none\ninvoke burst 8 10000");
    auto router = std::make_shared<RecordingManager>();
    VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", router);
    Core::Velkit::getInstance()->Init("12345", std::make_shared<VelkitV4::VelkitCallWindows>());
    Core::Velkit::getInstance()->Invoke("platform", "otherPCFunction", "{}");
    // Eight threads with 10000 callbacks each give 80000. The comparison is >= so that a surplus
    // ends the wait too and is caught by the exact check below.
    ASSERT_TRUE(StepUntil([&] { return router->callbacks.size() >= 80000; }));
    // Two further frames give a callback delivered twice the chance to show up before the exact
    // count.
    player.Steps(2);
    ASSERT_EQ(router->callbacks.size(), 80000u) << "none lost, none twice";
    // One counter per library thread holds the sequence number expected next. Order is required
    // only within a thread; callbacks of different threads may mix freely.
    std::vector<int> next(8, 0);
    for (const Delivery& d : router->callbacks) {
        ASSERT_TRUE(d.onMainThread);
        auto j = nlohmann::json::parse(d.result);
        const int t = j["thread"], i = j["seq"];
        // A lost, repeated or swapped callback fails here: once thread 3 has delivered 41, next[3]
        // is 42 and any other number from it is an error.
        ASSERT_EQ(i, next[t]) << "library thread " << t << " out of order";
        ++next[t];
    }
}

TEST_F(PcCoreTest, EndToEndTheFakesInitSetsTheOperatorIdsAndReachesTheRouterOnce) {
    fakeLib.script("init 4242 5353");
    auto router = std::make_shared<RecordingManager>();
    VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", router);
    Core::Velkit::getInstance()->Init("12345", std::make_shared<VelkitV4::VelkitCallWindows>());
    ASSERT_TRUE(StepUntil([&] { return !router->callbacks.empty(); }));
    // The extra frames after the first callback make the count of 1 meaningful, as a second
    // delivery would have arrived by then.
    player.Steps(3);
    ASSERT_EQ(router->callbacks.size(), 1u);
    EXPECT_EQ(router->callbacks[0].module, "platform");
    EXPECT_EQ(router->callbacks[0].method, "init");
    EXPECT_TRUE(router->callbacks[0].onMainThread);
    // Nothing in this test sets the ids; the two numbers of the script travel through the init
    // callback and the adapter to get here.
    EXPECT_EQ(VelkitV4::SdkOperatorIds::OpId(), "4242");
    EXPECT_EQ(VelkitV4::SdkOperatorIds::OpGameId(), "5353");
}

}  // namespace
