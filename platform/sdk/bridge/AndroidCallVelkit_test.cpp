/*
 * Tests the callback decoder by feeding it message texts and comparing what came out on three
 * sides: the calls kept by two recording managers, the setReceiveCallBack calls seen by the fake
 * SDK, and the captured log lines. Fresh rebuilds the bridge before each table row or scenario,
 * and Feed then sends texts through the real singleton. The tables cover routing and refusals, and
 * the single tests cover sequences in which the flag, the log level or a throwing handler matters.
 */
#include "platform/sdk/bridge/AndroidCallVelkit.h"

#include <gtest/gtest.h>

#include "log/Debug.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/SdkTestSupport.h"
#include "platform/sdk/bridge/Velkit.h"

namespace {

using SdkTesting::Delivery;
using SdkTesting::RecordingManager;
using Testing::FakeQnSdk;
using VelkitV4::Velkit;
using VelkitV4::Classes::AndroidCallVelkit;

std::string Msg(const std::string& module, const std::string& method, const std::string& result) {
    return FakeQnSdk::Message(module, method, result);
}

// A table test runs all its rows in one fixture object, so the fixture's own setup is not enough
// to separate them. Each row calls Fresh for that.
class DecoderTest : public SdkTesting::SdkTestBase {
protected:
    DecoderTest() { fake = &FakeQnSdk::Install(false); }

    // A fresh bridge: no managers, no flag, no calls, no lines.
    void Fresh(bool withMain, bool withPay) {
        // Both singletons are reset, since the managers live in Velkit and the init flag lives in
        // AndroidCallVelkit.
        Velkit::Reset();
        AndroidCallVelkit::Reset();
        fake->ClearRules();
        // Both managers are created even when they are not registered, so a test can check that an
        // unregistered one received nothing.
        main = std::make_shared<RecordingManager>();
        pay = std::make_shared<RecordingManager>();
        if (withMain) Velkit::getInstance().Init("VelkitCallbackReceiver", main);
        if (withPay) Velkit::getInstance().InitPayCallBack(pay);
        // Cleared last, so that calls or lines caused by the setup above do not count towards a
        // test's expectations.
        fake->ClearCalls();
        log.Clear();
    }
    static void Feed(const std::string& text) { AndroidCallVelkit::GetInstance().CallBack(text); }

    std::shared_ptr<RecordingManager> main, pay;
};

TEST_F(DecoderTest, RoutingTable) {
    const std::string init = Msg("platform", "init", FakeQnSdk::InitResult());
    const std::string payOk = Msg("platform", "pay", R"({"code":1})");
    // One row: which managers are registered, the texts fed in order, and the full result expected
    // on each side. The two delivery lists are complete, so an empty list means that the manager
    // must not be called.
    struct Case {
        const char* what;
        bool withMain, withPay;
        std::vector<std::string> messages;
        std::vector<Delivery> toMain, toPay;
        std::size_t acknowledgements;
        const char* warning;  // the one warning expected, or none
    };
    // In the row with three init messages the first one sets the flag and is delivered, and the
    // other two take the acknowledgement branch. That gives one delivery and 2 acknowledgements.
    const Case cases[] = {
        {"first init reaches the manager",
         true,
         false,
         {init},
         {{"platform", "init", FakeQnSdk::InitResult()}},
         {},
         0,
         nullptr},
        {"a second init is only acknowledged",
         true,
         false,
         {init, init, init},
         {{"platform", "init", FakeQnSdk::InitResult()}},
         {},
         2,
         nullptr},
        {"init without a manager is dropped with a warning",
         false,
         false,
         {init},
         {},
         {},
         0,
         "SDK callback platform/init dropped: no callback manager"},
        {"pay goes to the pay manager", true, true, {payOk}, {}, {{"platform", "pay", R"({"code":1})"}}, 0, nullptr},
        {"pay without a pay manager goes to the main one",
         true,
         false,
         {payOk},
         {{"platform", "pay", R"({"code":1})"}},
         {},
         0,
         nullptr},
        {"pay with only a pay manager", false, true, {payOk}, {}, {{"platform", "pay", R"({"code":1})"}}, 0, nullptr},
        {"other modules go to the main manager",
         true,
         true,
         {Msg("stats", "report", "{}"), Msg("tools", "getClientIPInfo", R"({"code":1})")},
         {{"stats", "report", "{}"}, {"tools", "getClientIPInfo", R"({"code":1})"}},
         {},
         0,
         nullptr},
        {"other modules without a manager are dropped",
         false,
         true,
         {Msg("push", "onMessage", "{}")},
         {},
         {},
         0,
         "SDK callback push/onMessage dropped: no callback manager"},
        {"a number or boolean result passes as its JSON text",
         true,
         false,
         {R"({"modulename":"tools","methodname":"n","result":12})",
          R"({"modulename":"tools","methodname":"b","result":true})"},
         {{"tools", "n", "12"}, {"tools", "b", "true"}},
         {},
         0,
         nullptr},
    };
    for (const Case& c : cases) {
        // Without this, an init delivered in one row would leave the flag set, and the next row's
        // init would be acknowledged instead of delivered.
        Fresh(c.withMain, c.withPay);
        for (const std::string& m : c.messages)
            Feed(m);
        // Whole lists are compared, so a missing, extra or reordered delivery fails the row.
        EXPECT_EQ(main->callbacks, c.toMain) << c.what;
        EXPECT_EQ(pay->callbacks, c.toPay) << c.what;
        EXPECT_TRUE(main->exceptions.empty()) << c.what;
        EXPECT_EQ(fake->CallCount("setReceiveCallBack"), c.acknowledgements) << c.what;
        EXPECT_EQ(log.Count(Engine::LogType::Error), 0) << c.what;
        if (c.warning) {
            // Comparing the full list also proves that the warning was written once.
            EXPECT_EQ(log.Messages(Engine::LogType::Warning), std::vector<std::string>{c.warning}) << c.what;
        } else {
            // Rows without a warning must leave the log empty at every level, not just free of
            // errors.
            EXPECT_EQ(log.Count(), 0) << c.what;
        }
    }
}

// The two messages carry different codes, so the delivered payload shows which of them arrived.
TEST_F(DecoderTest, AnInitBeforeTheManagerIsDroppedAndTheNextOneDelivered) {
    Fresh(false, false);
    Feed(Msg("platform", "init", R"({"code":0})"));
    EXPECT_FALSE(AndroidCallVelkit::GetInstance().isReceiveCallBack()) << "a dropped init leaves the flag clear";
    // Registers the manager without calling Fresh, so the decoder instance that dropped the first
    // message also handles the second.
    Velkit::getInstance().Init("VelkitCallbackReceiver", main);
    Feed(Msg("platform", "init", R"({"code":1})"));
    EXPECT_EQ(main->callbacks, (std::vector<Delivery>{{"platform", "init", R"({"code":1})"}}));
    EXPECT_TRUE(AndroidCallVelkit::GetInstance().isReceiveCallBack());
    // Zero acknowledgements confirms that the second message took the delivery branch, as a first
    // init does.
    EXPECT_EQ(fake->CallCount("setReceiveCallBack"), 0u);
}

TEST_F(DecoderTest, EachMalformedFormIsOneErrorLineAndOneReportAndReachesNoHandler) {
    // The message object is one level; 64 more inside "result" make 65.
    const std::string deep = R"({"modulename":"platform","methodname":"login","result":)" + std::string(64, '[') +
                             std::string(64, ']') + "}";
    // The explicit length carries the string past the NUL, where construction from a plain literal
    // would stop. The NUL sits at index 19, which is the offset its row expects.
    const std::string nul("{\"modulename\":\"plat\0form\",\"methodname\":\"init\",\"result\":\"\"}", 57);
    // 1024 * 1024 is 1048576 bytes, twice the limit of 524288. The size is checked before parsing,
    // so the fault is the length although the text is well-formed JSON.
    const std::string big = Msg("platform", "login", std::string(1024 * 1024, 'x'));
    struct Case {
        const char* what;
        std::string text;
        std::string fault;  // reported with -100 and written in the line
        std::string route;  // in the line when known
    };
    // Route is filled in only after the text has parsed as an object within the depth limit. The
    // deep message therefore expects no route although its names are readable, while a missing
    // methodname gives "platform/?". In the invalid UTF-8 row, C3 at offset 15 opens a two-byte
    // sequence that 28 cannot continue, so the fault is at 16.
    const Case cases[] = {
        {"empty text", "", "empty message", ""},
        {"not JSON", "{\"modulename\":", "not JSON at offset 14", ""},
        {"missing methodname", R"({"modulename":"platform","result":"{}"})", "missing \"methodname\"", "platform/?"},
        {"missing result", R"({"modulename":"platform","methodname":"login"})", "missing \"result\"", "platform/login"},
        {"module not a string", R"({"modulename":7,"methodname":"x","result":""})", "\"modulename\" is a number",
         "?/x"},
        {"result an object", R"({"modulename":"platform","methodname":"login","result":{"code":1}})",
         "\"result\" is an object", "platform/login"},
        {"result an array", R"({"modulename":"platform","methodname":"login","result":[1]})", "\"result\" is an array",
         "platform/login"},
        {"result null", R"({"modulename":"platform","methodname":"login","result":null})", "\"result\" is null",
         "platform/login"},
        {"not an object", "[1,2]", "not a JSON object but an array", ""},
        {"nesting beyond 64", deep, "nested deeper than 64", ""},
        {"NUL byte", nul, "not JSON at offset 19", ""},
        {"invalid UTF-8", "{\"modulename\":\"\xC3\x28\",\"methodname\":\"x\",\"result\":\"\"}", "not JSON at offset 16",
         ""},
        {"1 MB text", big, "longer than 524288 bytes", ""},
    };
    for (const Case& c : cases) {
        // Both managers are registered, so empty callback lists mean that the text was refused and
        // not that nobody was there to receive it.
        Fresh(true, true);
        Feed(c.text);
        EXPECT_TRUE(main->callbacks.empty() && pay->callbacks.empty()) << c.what;
        // An assertion that stops the test, because the next line reads element 0.
        ASSERT_EQ(main->exceptions.size(), 1u) << c.what;
        EXPECT_EQ(main->exceptions[0], std::make_pair(-100, c.fault)) << c.what;
        const auto errors = log.Messages(Engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(log.Count(), 1) << c.what << ": the raw text only at debug level";
        const std::string& line = errors[0];
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
        // The size in the line is that of the raw text as it was fed, including any bytes after a
        // NUL.
        EXPECT_NE(line.find("(" + std::to_string(c.text.size()) + " bytes)"), std::string::npos) << line;
        if (!c.route.empty()) {
            EXPECT_NE(line.find("SDK callback " + c.route + " refused"), std::string::npos) << line;
        }
    }
}

// With no manager, Report ends after its log lines, so the log is the only trace of the refusal.
TEST_F(DecoderTest, WithoutAManagerABadMessageStillWritesItsLineAndTheRawTextOnlyAtDebugLevel) {
    Fresh(false, false);
    const std::string text = R"({"modulename":"platform","methodname":"login","result":{"ticket":"secret"}})";
    Feed(text);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(
        log.Messages(Engine::LogType::Error)[0],
        "SDK callback platform/login refused: \"result\" is an object (" + std::to_string(text.size()) + " bytes)");
    // The fault names the JSON type of "result" and not its content, so the payload stays out of
    // the error line.
    EXPECT_FALSE(log.Contains("secret"));

    Debug::SetLogLevel(VelkitV4::SdkLog::kDebugLevel);
    // Drops the line from the first feed, so the count of 2 below is the error line plus the raw
    // text of the second feed.
    log.Clear();
    Feed(text);
    EXPECT_EQ(log.Count(), 2);
    // The text is valid UTF-8 and under the 4096-byte limit, so it is logged unchanged and without
    // a trailing "...".
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, "SDK callback text: " + text));
}

TEST_F(DecoderTest, AHandlerThatRaisesKeepsItsEffectAndIsReportedOnceNotRetried) {
    Fresh(true, false);
    int effects = 0;
    // The counter goes up before the throw, which makes the part of the handler that already ran
    // visible to the test.
    main->onCallBack = [&](const Delivery&) {
        ++effects;
        throw std::runtime_error("handler broke");
    };
    Feed(Msg("platform", "init", R"({"code":1})"));
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(main->callbacks.size(), 1u) << "the effect before the error stays";
    EXPECT_EQ(main->exceptions, (std::vector<std::pair<int32_t, std::string>>{{-100, "handler broke"}}));
    EXPECT_TRUE(AndroidCallVelkit::GetInstance().isReceiveCallBack()) << "the init was delivered";
    ASSERT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Error, "SDK callback platform/init failed in its handler: handler broke"));
    // Moves the player on, so that a retry put off until later would have a chance to run and
    // raise the count to 2.
    player.Steps(2);
    EXPECT_EQ(effects, 1) << "never retried";

    // A manager whose exception report raises too: logged, nothing loops.
    main->onException = [](int32_t, const std::string&) { throw std::runtime_error("report broke"); };
    // The handler still throws, so this message reaches OnException, which now throws as well.
    // Report must catch that for Feed to return normally.
    Feed(Msg("stats", "report", "{}"));
    EXPECT_EQ(effects, 2);
    // One report is from the init above and one from this message. The failing report is not
    // itself reported, or there would be a third.
    EXPECT_EQ(main->exceptions.size(), 2u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "report broke"));
}

TEST_F(DecoderTest, AnAcknowledgementThatRaisesIsReportedWithMinus100) {
    Fresh(true, false);
    // The rule affects only the acknowledgement call. The first init does not make that call, so
    // it is delivered normally and sets the flag that sends the second one into the failing
    // branch.
    fake->ThrowOnJava("setReceiveCallBack", "ack refused");
    Feed(Msg("platform", "init", R"({"code":1})"));
    Feed(Msg("platform", "init", R"({"code":1})"));
    EXPECT_EQ(main->callbacks.size(), 1u);
    ASSERT_EQ(main->exceptions.size(), 1u);
    EXPECT_EQ(main->exceptions[0].first, -100);
    // Looks only for the text given to the fake, so other words around it in the exception message
    // do not matter.
    EXPECT_NE(main->exceptions[0].second.find("ack refused"), std::string::npos);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "SDK callback platform/init acknowledgement failed"));
    // The call that threw is still counted, so 1 means that it was made once and not repeated.
    EXPECT_EQ(fake->CallCount("setReceiveCallBack"), 1u);
}

}  // namespace
