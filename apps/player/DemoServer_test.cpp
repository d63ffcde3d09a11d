// The player's content network in-process: the version-control document made per request, the fault switches of
// addresses and mounts, a flaky path, and the keys that switch them.
#include "apps/player/DemoServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/player/FaultKeys.h"
#include "engine/net/WebRequest.h"
#include "engine/player/Application.h"
#include "testing/net/FrameLoop.h"

using Player::DemoServer;

namespace {

// Runs frames until the request is done. A time-out is noted with EXPECT, since gtest's ASSERT
// macros cannot be used in a function that returns a value, so the caller gets the request back
// even then.
std::shared_ptr<Engine::WebRequest> Fetch(const std::string& url) {
    auto r = Engine::WebRequest::Get(url);
    r->SendWebRequest();
    EXPECT_GT(Testing::RunFramesUntil([&] { return r->IsDone(); }), 0) << url;
    return r;
}

// Gives each test a small content folder and a server of its own, so faults and the request log
// start empty every time.
class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, the counter the tests
        // within one process.
        cdn = std::filesystem::temp_directory_path() /
              ("demo_server_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(cdn / "hotdll");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before any request reads it.
        std::ofstream(cdn / "version.json") << R"({"InternalResourceVersion": "5", "VersionListLength": 120,
            "VersionListHashCode": -7, "VersionListZipLength": 90, "VersionListZipHashCode": 33})";
        std::ofstream(cdn / "texts.dat") << "texts";
        std::ofstream(cdn / "hotdll" / "game.dat") << "code";
        // opKey keeps its default "123-456", the key under which the tests look up the entry.
        DemoServer::Document doc;
        doc.clientVersion = "1.0.0";
        doc.resLatestVersion = "5";
        doc.carrierLimitDownloadSize = 9;
        server = std::make_unique<DemoServer>(cdn, "Demo", "Android", doc);
    }
    void TearDown() override {
        // The server goes first, as it serves from the folder removed next. The reset then clears
        // the reachability that the key test changes, which would otherwise carry over to later
        // tests.
        server.reset();
        std::filesystem::remove_all(cdn);
        Engine::Application::Reset();
    }
    std::string Mount(int i, const std::string& file) const {
        return server->BaseUrl() + DemoServer::kMounts[i] + "Demo/Android/" + file;
    }

    std::filesystem::path cdn;
    std::unique_ptr<DemoServer> server;
};

TEST_F(DemoServerTest, TheDocumentIsMadePerRequestWithTheServersAddressAndTheListValues) {
    // All three addresses must give the same document, whichever one a client reaches.
    const auto urls = server->VersionControlUrls();
    for (const std::string& url : urls) {
        auto r = Fetch(url);
        ASSERT_FALSE(r->IsHttpError() || r->IsNetworkError()) << url;
        const auto doc = nlohmann::json::parse(r->GetDownloadHandler()->Text());
        const auto& entry = doc.at("clientVersionMap").at("123-456");
        EXPECT_EQ(entry.at("cdnAddress"), server->BaseUrl() + "/cdnA/");
        EXPECT_EQ(entry.at("cdnAddressTwo"), server->BaseUrl() + "/cdnC/");
        // This "5" comes from the Document passed in SetUp, not from the InternalResourceVersion
        // in the file, which the server does not copy.
        EXPECT_EQ(entry.at("resLatestVersion"), "5");
        EXPECT_EQ(entry.at("clientVersion"), "1.0.0");
        EXPECT_EQ(entry.at("VersionListLength"), 120);
        // A negative hash has to survive the trip as a signed integer.
        EXPECT_EQ(entry.at("VersionListHashCode"), -7);
        EXPECT_EQ(entry.at("carrierLimitDownloadSize"), 9);
    }
    // The list values are read again for every request: a rebuilt content folder is served as it is now.
    std::ofstream(cdn / "version.json") << R"({"VersionListLength": 121})";
    // The rewritten file holds a single key, so 121 can only come from a fresh read; the other
    // list values are now sent as 0.
    const auto doc = nlohmann::json::parse(Fetch(urls[1])->GetDownloadHandler()->Text());
    EXPECT_EQ(doc["clientVersionMap"]["123-456"]["VersionListLength"], 121);
    EXPECT_EQ(Fetch(Mount(1, "texts.dat"))->GetDownloadHandler()->Text(), "texts") << "every mount serves the folder";
}

// Beside each faulty address or mount a neighbour is fetched too, to show that a fault stays with
// its own index.
TEST_F(DemoServerTest, FaultsSwitchOnAndOffPerAddressAndMount) {
    const auto urls = server->VersionControlUrls();
    server->SetVersionControlFault(1, true);
    server->SetMountFault(0, true);
    // Index 1 is /vc2, so urls[1] fails while urls[0] still answers.
    EXPECT_EQ(Fetch(urls[1])->ResponseCode(), 503);
    EXPECT_EQ(Fetch(urls[0])->ResponseCode(), 200);
    EXPECT_EQ(Fetch(Mount(0, "texts.dat"))->ResponseCode(), 404);
    EXPECT_EQ(Fetch(Mount(1, "texts.dat"))->ResponseCode(), 200);
    server->SetVersionControlFault(1, false);
    server->SetMountFault(0, false);
    EXPECT_EQ(Fetch(urls[1])->ResponseCode(), 200);
    EXPECT_EQ(Fetch(Mount(0, "texts.dat"))->ResponseCode(), 200);

    // A flaky path drops only the bodies below it, as many times as asked.
    server->SetMountFlaky(0, 1, "hotdll/");
    // texts.dat lies outside "hotdll/", so it arrives whole and does not use up the single drop.
    EXPECT_EQ(Fetch(Mount(0, "texts.dat"))->GetDownloadHandler()->Text(), "texts");
    // This fetch uses up the one drop; the same address then gives the full text on the next try.
    EXPECT_NE(Fetch(Mount(0, "hotdll/game.dat"))->GetDownloadHandler()->Text(), "code");
    EXPECT_EQ(Fetch(Mount(0, "hotdll/game.dat"))->GetDownloadHandler()->Text(), "code");
    int vc = 0;
    // Three version-control fetches were made above: urls[1] with 503, urls[0], then urls[1] again
    // with 200. A request answered by a fault is therefore logged as well.
    for (const std::string& path : server->RequestPaths())
        vc += path.starts_with("/vc");
    EXPECT_EQ(vc, 3) << "the request log keeps every request";
}

// The reports go to "<report address>api?action=...": answered, and kept in the log with their query and body.
TEST_F(DemoServerTest, ReportsArePostedToTheApiRouteAndAnsweredOk) {
    // Sent as raw bytes and compared again below, so the log must keep the body unchanged.
    const std::string body = R"({"event_id":1070})";
    auto r = Engine::WebRequest::Post(server->ReportBaseUrl() + "api?action=clientReport&report_version=1",
                                      std::vector<uint8_t>(body.begin(), body.end()), "application/json");
    r->SendWebRequest();
    ASSERT_GT(Testing::RunFramesUntil([&] { return r->IsDone(); }), 0);
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(r->GetDownloadHandler()->Text(), "ok");
    const auto last = server->Server().LastRequest();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->method, "POST");
    // The route matches although the address carries a query, because the server splits that off
    // into its own field.
    EXPECT_EQ(last->path, DemoServer::kReportPath);
    EXPECT_EQ(last->query, "action=clientReport&report_version=1");
    EXPECT_EQ(last->body, body);
}

// The keys are toggles, so the order of the table matters: each expected text depends on the
// presses before it.
TEST_F(DemoServerTest, KeysSwitchTheFaultsAndTheNetwork) {
    using Engine::NetworkReachability;
    const struct {
        const char* key;
        const char* said;
    } keys[] = {{"2", "version-control address 2 fails"},
                {"2", "version-control address 2 answers"},
                {"c", "content mount /cdnC/ fails"},
                {"w", "network carrier"},
                {"w", "network Wi-Fi"},
                {"n", "network off"},
                {"n", "network on (Wi-Fi)"}};
    // "w" and "n" act on the current reachability, so the table needs a known start, here Wi-Fi.
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    for (const auto& k : keys) {
        std::string said;
        ASSERT_TRUE(Player::FaultKeys::Apply(k.key, server.get(), said)) << k.key;
        EXPECT_EQ(said, k.said);
    }
    // "c" was pressed once and stays on; "2" was pressed twice and is off again; "w" and "n" each
    // came back to Wi-Fi.
    EXPECT_TRUE(server->MountFault(2));
    EXPECT_FALSE(server->VersionControlFault(1));
    EXPECT_EQ(Engine::Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    std::string said;
    // "4" and "d" lie one past their ranges; the other three fail because they are not exactly one
    // character long.
    for (const char* line : {"4", "d", "nn", "", "tap 1 2"})
        EXPECT_FALSE(Player::FaultKeys::Apply(line, server.get(), said));
    EXPECT_FALSE(Player::FaultKeys::Apply("1", nullptr, said)) << "no server: no server fault";
    // This leaves the network off; TearDown restores it.
    EXPECT_TRUE(Player::FaultKeys::Apply("n", nullptr, said)) << "the network needs no server";
}

}  // namespace
