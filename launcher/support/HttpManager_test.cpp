// The HTTP helpers against the loopback server and the host-resolution table, and the script-facing resolver.
#include "launcher/support/HttpManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/Dns.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DNSHelper.h"
#include "launcher/support/DependencyInjection.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/launcher/ScriptedSdk.h"
#include "testing/net/LoopbackServer.h"

using Travok::Framework::Network::Helpers::DNSHelper;
using Travok::Framework::Network::Helpers::IpData;
using Travok::Modules::Update::DependencyInjection;
using Travok::Modules::Update::HttpManager;

namespace {

Engine::IPAddress Ip(const char* text) { return Engine::IPAddress::Parse(text); }

// Gives each test a loopback server with four fixed routes, a recording tracer, and a host table
// emptied before and after, so that no answer leaks into the next test.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Dns::ClearTestAnswers();
        tracer = Testing::RecordingTracer::Install();
        server.Route("GET", "/ok", [](const Testing::RecordedRequest&, Testing::ServerResponse& r) { r.body = "héllo"; });
        server.Route("GET", "/missing", [](const Testing::RecordedRequest&, Testing::ServerResponse& r) { r.status = 404; });
        server.Route("POST", "/report", [](const Testing::RecordedRequest&, Testing::ServerResponse& r) { r.body = "got"; });
        server.Route("POST", "/broken", [](const Testing::RecordedRequest&, Testing::ServerResponse& r) { r.status = 500; });
    }
    void TearDown() override { Engine::Dns::ClearTestAnswers(); }
    // Steps frames until the condition holds. The sleep of 1 ms gives the network and resolver
    // threads time to work between checks; without it the frames could run out before a reply
    // arrives.
    bool Until(const std::function<bool()>& done, int frames = 4000) {
        return player.StepUntil(
            [&] {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            frames);
    }
    struct Calls {
        std::vector<std::string> successes, failures;
        int Count() const { return static_cast<int>(successes.size() + failures.size()); }
    };
    // Runs one download to its end and returns what the callbacks delivered. They write into the
    // local c, so the function has to wait for an answer before it returns.
    Calls GetClient(const std::string& url, int timeout = 5) {
        Calls c;
        HttpManager::GetBinaryStrUseClient(
            url, [&](const std::string& t) { c.successes.push_back(t); },
            [&](const std::string& u, const std::string& t) {
                EXPECT_EQ(u, url);
                c.failures.push_back(t);
            },
            timeout);
        EXPECT_TRUE(Until([&] { return c.Count() > 0; }));
        // Five more frames give a wrongly repeated callback the chance to appear before the count
        // is checked.
        player.Steps(5);
        EXPECT_EQ(c.Count(), 1) << "exactly one callback";
        return c;
    }

    // Declared first, so the player is built before the server and the tracer and destroyed after
    // them.
    Testing::TestPlayer player;
    Testing::LoopbackServer server;
    std::shared_ptr<Testing::RecordingTracer> tracer;
};

TEST_F(HttpTest, GetAnswersTheBodyOrTheRequestsError) {
    std::string ok, failure;
    // Each call passes nullptr for the callback it does not expect, which also covers the guards
    // against empty callbacks. If the wrong outcome came, its text would stay empty and the wait
    // would fail.
    HttpManager::Get(server.Url("/ok"), [&](const std::string& t) { ok = t; }, nullptr, 5);
    HttpManager::Get(server.Url("/missing"), nullptr, [&](const std::string& t) { failure = t; }, 5);
    ASSERT_TRUE(Until([&] { return !ok.empty() && !failure.empty(); }));
    EXPECT_EQ(ok, "héllo");
    EXPECT_NE(failure.find("404"), std::string::npos) << failure;
}

// The cases differ in how the request fails, while the hosts resolve in all of them. The texts are
// compared by prefix or by a contained word, as the rest of the message is not fixed here.
TEST_F(HttpTest, ClientFailureTextsNameTheHostsAddressesAndTheFirstLine) {
    EXPECT_EQ(GetClient(server.Url("/ok")).successes, std::vector<std::string>{"héllo"});

    // The table gives this host two addresses, so the failure text must carry both, in order,
    // ahead of the error kind.
    Engine::Dns::SetTestAnswer("two.test", {{Ip("10.0.0.1"), Ip("10.0.0.2")}, "", {}});
    Calls twoAddresses = GetClient("http://two.test:9/x");
    ASSERT_EQ(twoAddresses.failures.size(), 1u);
    EXPECT_EQ(twoAddresses.failures[0].rfind("10.0.0.1-10.0.0.2-WebException-", 0), 0u) << twoAddresses.failures[0];

    Calls notFound = GetClient(server.Url("/missing"));
    ASSERT_EQ(notFound.failures.size(), 1u);
    EXPECT_EQ(notFound.failures[0].rfind("127.0.0.1-WebException-", 0), 0u) << notFound.failures[0];

    // The reply is held back for 2500 ms against a time-out of one second, a margin wide enough
    // for a slow machine.
    server.AddFault("/slow", Testing::Fault{0, std::chrono::milliseconds(2500)});
    Calls late = GetClient(server.Url("/slow"), 1);
    ASSERT_EQ(late.failures.size(), 1u) << "past the time-out";
    EXPECT_NE(late.failures[0].find("WebException"), std::string::npos);

    server.AddFault("/dropped", Testing::Fault{0, {}, 0, -1, true});
    server.Route("GET", "/dropped", [](const Testing::RecordedRequest&, Testing::ServerResponse& r) { r.body = "lost"; });
    EXPECT_EQ(GetClient(server.Url("/dropped")).failures.size(), 1u);
    // Failed requests alone must not produce a DNS report, since each host here could be resolved.
    EXPECT_TRUE(tracer->LinesOf("DnsError").empty()) << tracer->Dump();
}

TEST_F(HttpTest, AnUnresolvableHostIsReportedOnEveryFailure) {
    Engine::Dns::SetTestAnswer("nowhere.test", {{}, "Name or service not known", {}});
    // The same address is asked for twice: had the first failure been cached, the second round
    // would skip the lookup and its report would be missing.
    for (int i = 0; i < 2; ++i) {
        Calls c = GetClient("http://nowhere.test/x");
        ASSERT_EQ(c.failures.size(), 1u);
        EXPECT_EQ(c.failures[0].rfind("Name or service not known-WebException-", 0), 0u) << c.failures[0];
    }
    EXPECT_EQ(tracer->LinesOf("DnsError"),
              (std::vector<std::string>(2, "DnsError HttpManager | http://nowhere.test/x | Name or service not known")))
        << "failures are not cached";
}

// The failure text's lookup used to block the main thread; now it is bounded and comes once.
TEST_F(HttpTest, ASlowLookupIsCutAtTheBound) {
    // The lookup takes 1500 ms and the bound is 100 ms, so the deadline is sure to come first and
    // its message stands where the addresses would.
    HttpManager::SetResolveTimeout(std::chrono::milliseconds(100));
    Engine::Dns::SetTestAnswer("slow.test", {{Ip("10.1.1.1")}, "", std::chrono::milliseconds(1500)});
    Calls c = GetClient("http://slow.test/x");
    ASSERT_EQ(c.failures.size(), 1u);
    EXPECT_EQ(c.failures[0].rfind("Resolving the host of http://slow.test/x timed out-WebException-", 0), 0u)
        << c.failures[0];
    EXPECT_EQ(tracer->LinesOf("DnsError").size(), 1u);
    // This sleep alone is longer than the lookup, so the late answer is ready when the frames
    // below run, and the answered flag turns it away.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    player.Steps(5);  // the late answer changes nothing
}

TEST_F(HttpTest, PostJsonSendsTheHeaderAndFormatsFailures) {
    std::string ok, failure;
    HttpManager::PostJson(server.Url("/report"), R"({"a":1})", [&](const std::string& t) { ok = t; }, nullptr);
    ASSERT_TRUE(Until([&] { return !ok.empty(); }));
    EXPECT_EQ(ok, "got");
    // The server's own record is checked, so the body and the header are verified as sent and not
    // as set.
    auto request = server.LastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, R"({"a":1})");
    EXPECT_EQ(request->Header("Content-Type"), "application/json;charset=utf-8");
    // The 500 reply must show up as a number at the front of the failure text; what follows
    // errorMsg is left open.
    HttpManager::PostJson(server.Url("/broken"), "{}", nullptr, [&](const std::string& t) { failure = t; });
    ASSERT_TRUE(Until([&] { return !failure.empty(); }));
    EXPECT_EQ(failure.rfind("responseCode:500 errorMsg:", 0), 0u) << failure;
}

// The rows cover the empty text, the plain length limit, both kinds of line end and their order of
// preference, and the limit falling in or just after a surrogate pair.
TEST(HttpManagerShrink, CutsAtTheFirstLineAndEightyUnits) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // one pair of UTF-16 units
    const struct {
        std::string in, out;
    } rows[] = {
        {"", ""},
        {std::string(200, 'x'), std::string(80, 'x')},
        {"first line\r\nsecond", "first line"},
        {"only\nfeed", "only"},
        {"cr\rthen\nlf", "cr"},
        {std::string(79, 'y') + emoji + "z", std::string(79, 'y')},  // the pair would straddle unit 80
        {std::string(78, 'y') + emoji + "z", std::string(78, 'y') + emoji},
    };
    for (const auto& row : rows) EXPECT_EQ(HttpManager::ShrinkErrorMessage(row.in), row.out);
}

class DnsHelperTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        DependencyInjection::LuaAction = [this](const std::string& fn, const std::vector<Engine::Box>& args) {
            // A failed ASSERT leaves just this lambda, so a call with the wrong name or argument
            // count records no answer and the waiting test fails too.
            ASSERT_EQ(fn, "L_Net.onIpDataCallback");
            ASSERT_EQ(args.size(), 1u);
            answers.push_back(args[0].As<std::string>());
        };
    }
    std::vector<std::string> answers;
};

// The order of the rows matters: the first game.test row fills the cache that the second one is
// answered from.
TEST_F(DnsHelperTest, ParseIpTable) {
    Engine::Dns::SetTestAnswer("game.test", {{Ip("10.2.0.1"), Ip("fe80::1")}, "", {}});
    Engine::Dns::SetTestAnswer("empty.test", {{}, "", {}});
    // This name and the next have four dotted parts without being addresses, so they must go to
    // the lookup instead of being echoed like 10.0.0.1.
    Engine::Dns::SetTestAnswer("1.2.3.999", {{Ip("10.9.9.9")}, "", {}});
    Engine::Dns::SetTestAnswer("a.b.c.d", {{Ip("10.8.8.8")}, "", {}});
    const struct {
        const char* name;
        bool immediate;
        const char* json;
    } rows[] = {
        {"10.0.0.1", true, R"({"ipv6":[],"ipv4":["10.0.0.1"],"host":"10.0.0.1"})"},
        {"a.b.c.d", false, R"({"ipv6":[],"ipv4":["10.8.8.8"],"host":"a.b.c.d"})"},
        {"1.2.3.999", false, R"({"ipv6":[],"ipv4":["10.9.9.9"],"host":"1.2.3.999"})"},
        {"game.test", false, R"({"ipv6":["fe80::1"],"ipv4":["10.2.0.1"],"host":"game.test"})"},
        {"game.test", true, R"({"ipv6":["fe80::1"],"ipv4":["10.2.0.1"],"host":"game.test"})"},  // cached
        {"empty.test", false, R"({"ipv6":[],"ipv4":[],"host":"empty.test"})"},
        {"empty.test", false, R"({"ipv6":[],"ipv4":[],"host":"empty.test"})"},  // not cached: asked again
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answers.clear();
        DNSHelper::ParseIp(row.name);
        // Checked before a frame is stepped, so an answer counted here was given inside ParseIp
        // itself.
        EXPECT_EQ(answers.size(), row.immediate ? 1u : 0u);
        ASSERT_TRUE(Until([&] { return !answers.empty(); }));
        EXPECT_EQ(answers.back(), row.json);
        EXPECT_EQ(DNSHelper::LastDomainName(), row.name);
    }
    // A result without addresses is not kept, which is why the second empty.test row is again not
    // immediate.
    EXPECT_FALSE(DNSHelper::Cache().count("empty.test"));
}

TEST_F(DnsHelperTest, AFailedLookupFallsBackToTheSdkWhenItIsOn) {
    Travok::Managers::ResourceManagement::AppConfig::SetAppConfig("1.0.0", 1, "Dev", true, false, false, false, 0, "",
                                                                  "", "", "", false, "", "", "", "", false);
    auto sdk = Testing::ScriptedSdk::Install();
    // The quote in the name shows whether the request's JSON is escaped properly; pasted in as it
    // is, it would end the string early.
    Engine::Dns::SetTestAnswer("bad\"host.test", {{}, "no such host", {}});
    DNSHelper::ParseIp("bad\"host.test");
    ASSERT_TRUE(Until([&] { return !sdk->requests.empty(); }));
    EXPECT_TRUE(answers.empty()) << "the answer comes with the SDK's";
    EXPECT_EQ(sdk->requests[0].module, "stats");
    EXPECT_EQ(sdk->requests[0].method, "httpDNSParse");
    EXPECT_EQ(sdk->requests[0].json, R"({"host":"bad\"host.test"})") << "written with the JSON writer";
    // One line is expected, so the fallback to the SDK is reported once and the failed lookup adds
    // no second report.
    EXPECT_EQ(tracer->LinesOf("DnsError"),
              std::vector<std::string>{"DnsError DNSHelper | bad\"host.test | 本地DNS解析异常，尝试SDK解析"});
    // Plays an SDK reply without data. The script still gets its answer, with both lists empty and
    // a null host instead of the name that was asked for.
    DNSHelper::OnGetServerIpInfo(std::nullopt);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], R"({"ipv6":[],"ipv4":[],"host":null})");
}

}  // namespace
