/*
 * Checks an in-process HTTP server from the client's side, over real sockets on 127.0.0.1. The
 * fixture tests send engine requests through Fetch, which runs frames until the answer is in, then
 * compare the answer and what the server recorded. The load tests use RawConnection instead, so
 * that one thread can keep many requests open, and park the handlers in a Gate until the wanted
 * state is reached. Declaration order matters there: gate, server, then OpenWhenLeaving, so that
 * on leaving the gate opens first, the server stops next and the gate goes last.
 */
#include "testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/net/WebRequest.h"
#include "testing/net/FrameLoop.h"

using Engine::WebRequest;
using Testing::Fault;
using Testing::LoopbackServer;
using Testing::RecordedRequest;
using Testing::ServerResponse;

namespace {

// Returns the request it was given so that calls can be chained. The expectation does not end the
// test: after a failed wait the caller's own checks still run, on an unfinished request.
std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> r) {
    r->SendWebRequest();
    EXPECT_GT(Testing::RunFramesUntil([&] { return r->IsDone(); }), 0) << r->Url();
    return r;
}

std::shared_ptr<WebRequest> Fetch(const std::string& url) { return Fetch(WebRequest::Get(url)); }

// A temporary tree with pub/a.json to serve and secret.txt one level above pub, where a path that
// escapes pub would find it.
class Folder {
public:
    Folder() {
        std::random_device d;
        // The random number keeps test processes that run side by side out of each other's
        // folders.
        path = std::filesystem::temp_directory_path() / ("loopback-test-" + std::to_string(d()));
        std::filesystem::create_directories(path / "pub");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a server reads it.
        std::ofstream(path / "pub" / "a.json") << "{\"a\":1}";
        std::ofstream(path / "secret.txt") << "secret";
    }
    ~Folder() {
        // With an error code a failed removal is not thrown as a filesystem error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A plain client connection, for tests that decide exactly when each request goes out.
class RawConnection {
public:
    // A failed connect does not throw; it leaves m_Connected false, and each Send then answers
    // false.
    explicit RawConnection(int port) : m_Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Limits each recv to 20 seconds, so a server that never answers gives an empty response
        // instead of a hanging test.
        timeval timeout{20, 0};
        ::setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        m_Connected = ::connect(m_Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { Close(); }
    // A copy would close the same descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Only a request handed over whole counts as sent. It carries no Connection header, and
    // HTTP/1.1 then keeps the connection open by default, which the keep-alive test depends on.
    // MSG_NOSIGNAL turns a write to a closed peer into an error; SIGPIPE would end the whole test
    // process.
    bool Send(const std::string& path) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        return m_Connected && ::send(m_Fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                                  static_cast<ssize_t>(request.size());
    }
    // One response: the header block and a body of the announced length; empty on a time-out or a close.
    std::string ReadResponse() {
        std::size_t end;
        // One recv may bring half a header block or more than a whole response, so the search
        // starts over after each Fill.
        while ((end = m_Pending.find("\r\n\r\n")) == std::string::npos)
            if (!Fill()) return {};
        std::size_t length = 0;
        const std::size_t at = m_Pending.find("Content-Length: ");
        // A match beyond the header block belongs to a body or to the next response and is
        // ignored. 16 is the length of "Content-Length: "; stoul stops at the line end. Without
        // the header the body counts as empty.
        if (at != std::string::npos && at < end) length = std::stoul(m_Pending.substr(at + 16));
        // end is where the blank line's four bytes begin: with end = 40 and a body of 4, 48 bytes
        // are needed.
        while (m_Pending.size() < end + 4 + length)
            if (!Fill()) return {};
        std::string response = m_Pending.substr(0, end + 4 + length);
        // Bytes past this response stay behind as the start of the next one.
        m_Pending.erase(0, end + 4 + length);
        return response;
    }
    // May be called repeatedly: the descriptor is set to -1, so the destructor does not close it
    // again after an early Close.
    void Close() {
        if (m_Fd >= 0) ::close(m_Fd);
        m_Fd = -1;
    }

private:
    bool Fill() {
        char buffer[4096];
        const ssize_t n = ::recv(m_Fd, buffer, sizeof buffer, 0);
        // Zero means that the peer closed, a negative value an error or the time-out; callers
        // treat them alike.
        if (n <= 0) return false;
        m_Pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    int m_Fd;
    bool m_Connected = false;
    // Bytes received but not yet returned by ReadResponse.
    std::string m_Pending;
};

// Holds requests in their handler until opened; counts those that arrived.
class Gate {
public:
    // Counts the arrival before it blocks, so WaitForArrivals can see handlers that are still
    // held. The wait gives up the lock, which lets further handlers in; once the gate is open they
    // pass straight through.
    void Pass() {
        std::unique_lock<std::mutex> lock(m_Lock);
        ++m_Arrived;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_Open; });
    }
    // Counts arrivals since the gate was made, not the handlers held at the moment; false after 20
    // seconds.
    bool WaitForArrivals(int count) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_Arrived >= count; });
    }
    // Opening is final and may be repeated: tests open the gate themselves and OpenWhenLeaving
    // does so again.
    void Open() {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Open = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_Arrived = 0;
    bool m_Open = false;
};

// Declared after the server: opens the gate before the server stops, which waits for its handlers.
struct OpenWhenLeaving {
    Gate& gate;
    ~OpenWhenLeaving() { gate.Open(); }
};

// The /hold handler keeps a reference to the gate, so the gate has to outlive the server. /ping
// does not touch the gate and shows whether a thread is free to answer.
void HoldAndPing(LoopbackServer& server, Gate& gate) {
    server.Route("GET", "/hold", [&gate](const RecordedRequest&, ServerResponse& out) {
        gate.Pass();
        out.body = "held";
    });
    server.Route("GET", "/ping", [](const RecordedRequest&, ServerResponse& out) { out.body = "pong"; });
}

// GoogleTest builds a new fixture for each test, so routes, faults and recorded requests do not
// carry over.
class LoopbackServerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::MainThread::BindToCurrentThread(); }
    LoopbackServer server;
    Folder folder;
};

}  // namespace

TEST_F(LoopbackServerTest, ListensOnALoopbackPortOfItsOwn) {
    // Both servers are alive at once, so equal ports would mean that one of them is not listening
    // on its own.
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
    // Has to stop the test on failure, as the next line indexes the first element.
    ASSERT_EQ(server.RequestCount(), 1);
    RecordedRequest seen = server.Requests()[0];
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.path, "/put");
    // The query is kept as sent, with %20, while Param gives the decoded value. The header is
    // looked up in another case than it was set in.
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
    // The file a.json exists in the folder and matches both routes, so three sources compete for
    // the first URL. For /files/other only the prefix route fits.
    server.ServeFolder(folder.path / "pub", "/files");
    server.Route("*", "/files/*", [](const RecordedRequest&, ServerResponse& res) { res.body = "prefix route"; });
    server.Route("GET", "/files/a.json", [](const RecordedRequest&, ServerResponse& res) { res.body = "exact route"; });
    EXPECT_EQ(Fetch(server.Url("/files/a.json"))->GetDownloadHandler()->Text(), "exact route");
    EXPECT_EQ(Fetch(server.Url("/files/other"))->GetDownloadHandler()->Text(), "prefix route");

    // A second server without routes shows what the folder alone answers: the type follows from
    // the extension, and both a missing file and a path outside the prefix give 404.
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
    // %2e is a dot and %2f a slash. Each path, once decoded and resolved, names the existing
    // secret.txt, so a 404 means that it was refused, not that there was nothing to find.
    for (const char* path : {"/%2e%2e/secret.txt", "/..%2fsecret.txt", "/pub/..%2F..%2Fsecret.txt"}) {
        auto r = Fetch(server.Url(path));
        EXPECT_EQ(r->ResponseCode(), 404) << path;
        EXPECT_EQ(r->GetDownloadHandler()->Text().find("secret"), std::string::npos) << path;
    }
}

TEST_F(LoopbackServerTest, FaultsApplyToTheirPathsForAsManyRequestsAsAsked) {
    server.Route("GET", "/flaky", [](const RecordedRequest&, ServerResponse& res) { res.body = "fine"; });
    // The first two requests use up the fault; the third reaches the route again.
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
    // 30000 bytes at 150000 per second take 0.2 s. The test sets only a lower limit, 150 ms,
    // because a busy machine can make the transfer longer but not faster; the size check rules out
    // a body that was cut short.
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
        // The inner scope ends the server while the answer is still due: the delay is 30 s, the
        // limit below 10 s.
        LoopbackServer slow;
        slow.AddFault("/", Fault{.delay = std::chrono::seconds(30)});
        auto r = WebRequest::Get(slow.Url("/wait"));
        r->SendWebRequest();
        // Leaving before the request has arrived would stop an idle server and prove nothing.
        Testing::RunFramesUntil([&] { return slow.RequestCount() == 1; });
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(LoopbackServerLoad, ManyConnectionsAtOnceEachGetAThreadOfTheirOwn) {
    constexpr int kConnections = 96;
    Gate gate;
    LoopbackServer server;
    OpenWhenLeaving open{gate};
    HoldAndPing(server, gate);
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < kConnections; ++i) {
        // Each held handler blocks its thread, so 96 arrivals need 96 threads at the same time.
        // With fewer, the count would stall and the wait below would run out.
        connections.push_back(std::make_unique<RawConnection>(server.Port()));
        ASSERT_TRUE(connections.back()->Send("/hold"));
    }
    EXPECT_TRUE(gate.WaitForArrivals(kConnections)) << "every request reaches its handler while the others wait";
    gate.Open();
    for (auto& c : connections) EXPECT_EQ(c->ReadResponse().substr(0, 15), "HTTP/1.1 200 OK");
}

TEST(LoopbackServerLoad, TheListenQueueTakesLargeBursts) {
    LoopbackServer server;
    int somaxconn = 4096;
    // The kernel caps a listen backlog at this value. If the file cannot be opened, 4096 stays and
    // 1024 is expected; a system set to 128 expects 128.
    std::ifstream("/proc/sys/net/core/somaxconn") >> somaxconn;
    // The server's listening socket, found among this process's descriptors.
    int queue = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t size = sizeof listening;
        // Skips descriptors that are not IPv4 sockets, sockets on other ports, and connections
        // that share the server's port but do not listen.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != server.Port() ||
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0)
            continue;
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize), 0);
        queue = static_cast<int>(info.tcpi_sacked);  // a listening socket's longest queue
    }
    // queue is still -1 when no socket matched, which fails here too.
    EXPECT_GE(queue, std::min(1024, somaxconn));
}

TEST(LoopbackServerLoad, WithEveryThreadTakenAnswersAskKeptAliveClientsToClose) {
    Gate gate;
    // With threads equal to maxThreads the pool cannot grow, so two held requests occupy it
    // completely.
    LoopbackServer server(LoopbackServer::Options{.keepAlive = true, .threads = 2, .maxThreads = 2});
    OpenWhenLeaving open{gate};
    HoldAndPing(server, gate);
    {
        // Lives in a scope of its own: a connection kept open could go on occupying one of the two
        // threads needed below.
        RawConnection idle(server.Port());
        ASSERT_TRUE(idle.Send("/ping"));
        const std::string answer = idle.ReadResponse();
        EXPECT_NE(answer.find("pong"), std::string::npos);
        EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << "with threads free it stays open";
    }
    RawConnection first(server.Port()), second(server.Port());
    ASSERT_TRUE(first.Send("/hold"));
    ASSERT_TRUE(second.Send("/hold"));
    ASSERT_TRUE(gate.WaitForArrivals(2));
    RawConnection waiting(server.Port());
    ASSERT_TRUE(waiting.Send("/ping"));
    // Polls for about 20 s at least, since the server gives no signal when a connection starts to
    // wait.
    for (int i = 0; i < 20000 && server.WaitingConnections() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.WaitingConnections(), 1);
    gate.Open();
    // The first held answer finds the other connection waiting and closes; once its thread has taken that
    // connection nobody waits any more, so the second may stay open.
    int closed = 0;
    for (RawConnection* held : {&first, &second}) {
        const std::string answer = held->ReadResponse();
        EXPECT_NE(answer.find("held"), std::string::npos);
        if (answer.find("Connection: close") != std::string::npos) ++closed;
        // Hanging up frees the thread even if this answer left the connection open, so the waiting
        // client gets its turn.
        held->Close();
    }
    EXPECT_GE(closed, 1) << "another connection waited while both threads were taken";
    EXPECT_NE(waiting.ReadResponse().find("pong"), std::string::npos);
    EXPECT_EQ(server.WaitingConnections(), 0);
}

TEST(LoopbackServerTls, OffersItsCertificateAndRemovesItsFileWhenStopped) {
    std::filesystem::path file;
    {
        LoopbackServer tls(LoopbackServer::Options{.tls = true});
        EXPECT_EQ(tls.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
        EXPECT_NE(tls.CertificatePem().find("BEGIN CERTIFICATE"), std::string::npos);
        // Copied out of the scope so that the path can still be checked once the server is gone.
        file = tls.CertificateFile();
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    LoopbackServer plain;
    EXPECT_TRUE(plain.CertificatePem().empty());
}
