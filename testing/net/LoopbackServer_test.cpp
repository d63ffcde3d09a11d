#include "testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/base/MainThread.h"
#include "engine/net/WebRequest.h"
#include "testing/net/FrameLoop.h"

using Engine::WebRequest;
using Testing::Fault;
using Testing::LoopbackServer;
using Testing::RecordedRequest;
using Testing::ServerResponse;

namespace {

std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> r) {
    r->SendWebRequest();
    EXPECT_GT(Testing::RunFramesUntil([&] { return r->IsDone(); }), 0) << r->Url();
    return r;
}

std::shared_ptr<WebRequest> Fetch(const std::string& url) { return Fetch(WebRequest::Get(url)); }

class Folder {
public:
    Folder() {
        std::random_device d;
        path = std::filesystem::temp_directory_path() / ("loopback-test-" + std::to_string(d()));
        std::filesystem::create_directories(path / "pub");
        std::ofstream(path / "pub" / "a.json") << "{\"a\":1}";
        std::ofstream(path / "secret.txt") << "secret";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

class LoopbackServerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::MainThread::BindToCurrentThread(); }
    LoopbackServer server;
    Folder folder;
};

}  // namespace

TEST_F(LoopbackServerTest, ListensOnALoopbackPortOfItsOwn) {
    LoopbackServer other;
    EXPECT_GT(server.Port(), 0);
    EXPECT_NE(server.Port(), other.Port());
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(server.Url("x"), server.BaseUrl() + "/x");
}

TEST_F(LoopbackServerTest, RecordsEachRequestAsItArrived) {
    server.Route("PUT", "/put", [](const RecordedRequest&, ServerResponse& res) { res.status = 201; });
    auto r = WebRequest::Create(server.Url("/put?a=1&b=x%20y"), "PUT");
    r->SetRequestHeader("X-Trace", "t-1");
    r->SetUploadData({'h', 'i'}, "text/plain");
    Fetch(r);
    EXPECT_EQ(r->ResponseCode(), 201);
    ASSERT_EQ(server.RequestCount(), 1);
    RecordedRequest seen = server.Requests()[0];
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.path, "/put");
    EXPECT_EQ(seen.query, "a=1&b=x%20y");
    EXPECT_EQ(seen.Param("b"), "x y");
    EXPECT_EQ(seen.Header("x-trace"), "t-1");
    EXPECT_EQ(seen.body, "hi");
    EXPECT_FALSE(seen.HasHeader("REMOTE_ADDR")) << "pseudo headers of the library are not what the client sent";
    server.ClearRequests();
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_FALSE(server.LastRequest());
}

TEST_F(LoopbackServerTest, RoutesWinOverFoldersAndTheNewestMatchingRouteWins) {
    server.ServeFolder(folder.path / "pub", "/files");
    server.Route("*", "/files/*", [](const RecordedRequest&, ServerResponse& res) { res.body = "prefix route"; });
    server.Route("GET", "/files/a.json", [](const RecordedRequest&, ServerResponse& res) { res.body = "exact route"; });
    EXPECT_EQ(Fetch(server.Url("/files/a.json"))->GetDownloadHandler()->Text(), "exact route");
    EXPECT_EQ(Fetch(server.Url("/files/other"))->GetDownloadHandler()->Text(), "prefix route");

    LoopbackServer plain;
    plain.ServeFolder(folder.path / "pub", "/files");
    auto file = Fetch(plain.Url("/files/a.json"));
    EXPECT_EQ(file->GetDownloadHandler()->Text(), "{\"a\":1}");
    EXPECT_EQ(file->GetResponseHeader("Content-Type"), "application/json");
    EXPECT_EQ(Fetch(plain.Url("/files/none.json"))->ResponseCode(), 404);
    EXPECT_EQ(Fetch(plain.Url("/elsewhere/a.json"))->ResponseCode(), 404);
}

TEST_F(LoopbackServerTest, PathsCannotLeaveTheServedFolder) {
    server.ServeFolder(folder.path / "pub");
    for (const char* path : {"/%2e%2e/secret.txt", "/..%2fsecret.txt", "/pub/..%2F..%2Fsecret.txt"}) {
        auto r = Fetch(server.Url(path));
        EXPECT_EQ(r->ResponseCode(), 404) << path;
        EXPECT_EQ(r->GetDownloadHandler()->Text().find("secret"), std::string::npos) << path;
    }
}

TEST_F(LoopbackServerTest, FaultsApplyToTheirPathsForAsManyRequestsAsAsked) {
    server.Route("GET", "/flaky", [](const RecordedRequest&, ServerResponse& res) { res.body = "fine"; });
    server.AddFault("/flaky", Fault{.status = 503, .times = 2});
    EXPECT_EQ(Fetch(server.Url("/flaky"))->ResponseCode(), 503);
    EXPECT_EQ(Fetch(server.Url("/flaky"))->ResponseCode(), 503);
    auto third = Fetch(server.Url("/flaky"));
    EXPECT_EQ(third->ResponseCode(), 200);
    EXPECT_EQ(third->GetDownloadHandler()->Text(), "fine");
    EXPECT_EQ(server.RequestCount(), 3) << "faulty requests are recorded too";

    server.AddFault("/other", Fault{.status = 500});
    EXPECT_EQ(Fetch(server.Url("/flaky"))->ResponseCode(), 200) << "a fault of another path does not apply";
}

TEST_F(LoopbackServerTest, AThrottledBodyTakesAtLeastItsSizeOverTheRate) {
    server.Route("GET", "/slow", [](const RecordedRequest&, ServerResponse& res) { res.body = std::string(30000, 'x'); });
    server.AddFault("/slow", Fault{.throttleBytesPerSecond = 150000});
    auto started = std::chrono::steady_clock::now();
    auto r = Fetch(server.Url("/slow"));
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r->GetDownloadHandler()->Data().size(), 30000u);
    EXPECT_GE(took, std::chrono::milliseconds(150)) << "30 KB at 150 KB/s needs about 200 ms";
}

TEST_F(LoopbackServerTest, StoppingDoesNotWaitForADelayedAnswer) {
    auto started = std::chrono::steady_clock::now();
    {
        LoopbackServer slow;
        slow.AddFault("/", Fault{.delay = std::chrono::seconds(30)});
        auto r = WebRequest::Get(slow.Url("/wait"));
        r->SendWebRequest();
        Testing::RunFramesUntil([&] { return slow.RequestCount() == 1; });
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(LoopbackServerTls, OffersItsCertificateAndRemovesItsFileWhenStopped) {
    std::filesystem::path file;
    {
        LoopbackServer tls(LoopbackServer::Options{.tls = true});
        EXPECT_EQ(tls.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
        EXPECT_NE(tls.CertificatePem().find("BEGIN CERTIFICATE"), std::string::npos);
        file = tls.CertificateFile();
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    LoopbackServer plain;
    EXPECT_TRUE(plain.CertificatePem().empty());
}
