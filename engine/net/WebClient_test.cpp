#include "engine/net/WebClient.h"

#include <gtest/gtest.h>

#include "engine/base/MainThread.h"
#include "engine/net/Uri.h"
#include "testing/net/FrameLoop.h"
#include "testing/net/LoopbackServer.h"

using Engine::DownloadDataCompletedEventArgs;
using Engine::WebClient;
using Engine::WebException;
using Engine::WebExceptionStatus;
using Testing::Fault;
using Testing::LoopbackServer;
using Testing::RunFramesUntil;
using Testing::ServerResponse;

namespace {

struct Outcome {
    bool done = false;
    bool onMainThread = false;
    DownloadDataCompletedEventArgs args;
};

// Starts a download on a client that the caller does not keep, as the launcher does.
std::shared_ptr<Outcome> Download(const std::string& url, int timeoutMs) {
    auto outcome = std::make_shared<Outcome>();
    auto client = WebClient::Create();
    client->SetTimeout(timeoutMs);
    client->DownloadDataCompleted.Add([outcome](const DownloadDataCompletedEventArgs& e) {
        outcome->done = true;
        outcome->onMainThread = Engine::MainThread::IsMainThread();
        outcome->args = e;
    });
    client->DownloadDataAsync(url);
    return outcome;
}

const WebException* AsWebException(const DownloadDataCompletedEventArgs& e) {
    return dynamic_cast<const WebException*>(e.Error.get());
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::MainThread::BindToCurrentThread();
        server.Route("GET", "/doc", [](const Testing::RecordedRequest&, ServerResponse& res) { res.body = "{\"v\":1}"; });
    }
    LoopbackServer server;
};

}  // namespace

TEST_F(WebClientTest, DownloadsTheBodyAndCompletesOnTheMainThreadAfterTheClientWasDropped) {
    auto o = Download(server.Url("/doc"), 2000);
    ASSERT_GT(RunFramesUntil([&] { return o->done; }), 0);
    EXPECT_TRUE(o->onMainThread);
    EXPECT_EQ(o->args.Error, nullptr);
    EXPECT_FALSE(o->args.Cancelled);
    EXPECT_EQ(std::string(o->args.Result.begin(), o->args.Result.end()), "{\"v\":1}");
}

TEST_F(WebClientTest, FailuresArriveAsWebExceptionsWithTheirStatus) {
    int closedPort;
    {
        LoopbackServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        std::string url;
        WebExceptionStatus status;
        std::string message;
    } cases[] = {
        {server.Url("/missing"), WebExceptionStatus::ProtocolError, "The remote server returned an error: (404) Not Found."},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", WebExceptionStatus::ConnectFailure,
         "Unable to connect to the remote server"},
        {"http://no-such-host.invalid/v.json", WebExceptionStatus::NameResolutionFailure,
         "The remote name could not be resolved: 'no-such-host.invalid'"},
    };
    for (const Case& c : cases) {
        auto o = Download(c.url, 2000);
        ASSERT_GT(RunFramesUntil([&] { return o->done; }), 0) << c.url;
        const WebException* e = AsWebException(o->args);
        ASSERT_NE(e, nullptr) << c.url;
        EXPECT_STREQ(e->TypeName(), "WebException");
        EXPECT_EQ(e->Status(), c.status) << c.url;
        EXPECT_EQ(std::string(e->Message()), c.message) << c.url;
        EXPECT_TRUE(o->args.Result.empty());
    }
}

TEST_F(WebClientTest, TheTimeOutInMillisecondsEndsTheDownloadWhileFramesRun) {
    server.AddFault("/doc", Fault{.delay = std::chrono::milliseconds(4000)});
    auto o = Download(server.Url("/doc"), 150);
    int frames = RunFramesUntil([&] { return o->done; }, 3000);
    ASSERT_GT(frames, 0);
    EXPECT_GT(frames, 5) << "frames must go on while the client waits";
    const WebException* e = AsWebException(o->args);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Status(), WebExceptionStatus::Timeout);
    EXPECT_EQ(std::string(e->Message()), "The operation has timed out.");
}

TEST_F(WebClientTest, CancelledDownloadsSaySo) {
    server.AddFault("/doc", Fault{.delay = std::chrono::milliseconds(4000)});
    auto client = WebClient::Create();
    bool done = false;
    DownloadDataCompletedEventArgs seen;
    client->DownloadDataCompleted.Add([&](const DownloadDataCompletedEventArgs& e) {
        done = true;
        seen = e;
    });
    client->DownloadDataAsync(server.Url("/doc"));
    EXPECT_TRUE(client->IsBusy());
    EXPECT_THROW(client->DownloadDataAsync(server.Url("/doc")), Engine::InvalidOperationException);
    client->CancelAsync();
    ASSERT_GT(RunFramesUntil([&] { return done; }), 0);
    EXPECT_TRUE(seen.Cancelled);
    ASSERT_NE(AsWebException(seen), nullptr);
    EXPECT_EQ(AsWebException(seen)->Status(), WebExceptionStatus::RequestCanceled);
    EXPECT_FALSE(client->IsBusy());
}

TEST_F(WebClientTest, AnUnusableAddressFailsWhenStarting) {
    auto client = WebClient::Create();
    EXPECT_THROW(client->DownloadDataAsync("not an address"), Engine::UriFormatException);
    EXPECT_THROW(client->DownloadDataAsync("http://"), Engine::UriFormatException);
    EXPECT_THROW(client->DownloadDataAsync("gopher://x/"), Engine::NotSupportedException);
    EXPECT_FALSE(client->IsBusy());
    try {
        client->DownloadDataAsync("");
        FAIL();
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.TypeName(), "UriFormatException");
        EXPECT_STREQ(e.Message(), "Invalid URI: The URI is empty.");
    }
}
