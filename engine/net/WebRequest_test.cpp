/*
 * Drives requests against a loopback server or local files and checks what the request, its
 * operation and its download handler report. A sent request makes progress only as frames drain
 * the main-thread queue, so the tests send first and then run frames until the state they wait for
 * is reached. Server faults delay, throttle or cut the answers, and a recording handler notes the
 * pieces as they arrive. The fixture binds the main thread first and gives each test its own
 * folder and server.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/base/Exceptions.h"
#include "engine/base/MainThread.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/WebUtility.h"
#include "testing/net/FrameLoop.h"
#include "testing/net/LoopbackServer.h"

using Engine::DownloadHandlerScript;
using Engine::MainThread;
using Engine::WebRequest;
using Engine::WebRequestAsyncOperation;
using Engine::WebRequestError;
using Testing::Fault;
using Testing::LoopbackServer;
using Testing::RunFramesUntil;
using Testing::ServerResponse;

namespace {

// The same length and seed give the same bytes, since the output of std::mt19937 is fixed by the
// standard. A test can therefore call this again for the expected content, as the first one does
// with (10000, 1), and does not have to keep a copy.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Copies by iterator range, so zero bytes inside a binary body survive and lengths stay
// comparable.
std::string AsText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Owns a directory for as long as the object lives: the constructor creates it under the system's
// temporary folder and the destructor removes it with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device d;
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folders.
        m_Path = std::filesystem::temp_directory_path() / ("webreq-" + std::to_string(d()) + std::to_string(d()));
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder() {
        // With an error code, a folder that cannot be removed is ignored; the throwing overload
        // would end the process if it failed inside this destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    // The name may contain subfolders: "a/data.bin" creates "a" first. Writing a name again
    // replaces the file's content.
    std::filesystem::path Write(const std::string& name, const std::string& content) const {
        std::filesystem::path p = m_Path / name;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned. Binary mode keeps line-break bytes
        // unchanged on every platform.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// Sends and runs frames until the request ends; fails the test when it never does.
void SendAndWait(const std::shared_ptr<WebRequest>& r, int maxFrames = 5000) {
    // A fatal assertion returns from this helper only. The calling test records the failure and
    // runs on, so its later checks may then see a request that has not ended.
    r->SendWebRequest();
    ASSERT_GT(RunFramesUntil([&] { return r->IsDone(); }, maxFrames), 0) << "request to " << r->Url() << " never ended";
}

// Records every piece it is given, and the thread it was given on.
class PieceRecorder : public DownloadHandlerScript {
public:
    PieceRecorder() = default;
    // Only the start address of the caller's buffer is remembered, to compare with the pointer of
    // each piece. The default constructor leaves it null, which turns that comparison off.
    explicit PieceRecorder(std::span<uint8_t> buffer) : DownloadHandlerScript(buffer), m_BufferStart(buffer.data()) {}

    // One entry for each piece delivered, including a piece that is then refused.
    std::vector<int> sizes;
    std::string body;
    bool offMainThread = false;
    bool outsideBuffer = false;
    bool completed = false;
    // Stays -1 unless a content length is reported, so a missing report differs from a reported
    // length of 0.
    int64_t announced = -1;
    int stopAfter = -1;  // return false on this piece (0-based)
    bool throwOnFirst = false;

protected:
    bool ReceiveData(const uint8_t* data, int length) override {
        // Thrown before anything is recorded, so sizes and body stay empty in this case.
        if (throwOnFirst) throw std::runtime_error("disk full");
        if (!MainThread::IsMainThread()) offMainThread = true;
        if (m_BufferStart != nullptr && data != m_BufferStart) outsideBuffer = true;
        sizes.push_back(length);
        // The bytes are copied at once, because the next piece is written over the same buffer.
        body.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        // The piece is counted before the decision. With stopAfter = 2 the sizes 1 and 2 pass, and
        // the third piece gives 3 <= 2, which refuses it. A negative value accepts everything.
        return stopAfter < 0 || static_cast<int>(sizes.size()) <= stopAfter;
    }
    void ReceiveContentLength(uint64_t length) override { announced = static_cast<int64_t>(length); }
    void CompleteContent() override { completed = true; }

private:
    const uint8_t* m_BufferStart = nullptr;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The thread that runs the test becomes the main thread, which PieceRecorder compares
        // against when it notes where a piece was delivered.
        MainThread::BindToCurrentThread();
        server.ServeFolder(folder.Path());
    }
    // Declared before the server and so destroyed after it: the directory outlives the server that
    // reads from it.
    TempFolder folder;
    LoopbackServer server;
};

}  // namespace

TEST_F(WebRequestTest, GetKeepsTheWholeBodyAndSendsTheCallersHeaders) {
    folder.Write("a/data.bin", RandomBytes(10000, 1));
    // The query must reach the server without becoming part of the file name, so path and query
    // are checked separately below.
    auto r = WebRequest::Get(server.Url("/a/data.bin?v=3"));
    r->SetRequestHeader("X-Client", "engine test");
    r->SetRequestHeader("x-client", "replaced");  // same header, case ignored: replaced, not doubled
    SendAndWait(r);
    EXPECT_FALSE(r->IsNetworkError()) << r->Error();
    EXPECT_FALSE(r->IsHttpError());
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(AsText(r->GetDownloadHandler()->Data()), RandomBytes(10000, 1));
    EXPECT_TRUE(r->GetDownloadHandler()->IsDone());
    EXPECT_EQ(r->DownloadedBytes(), 10000u);
    EXPECT_FLOAT_EQ(r->DownloadProgress(), 1.0f);
    // The lower-case name shows that response headers are looked up without regard to case.
    EXPECT_EQ(r->GetResponseHeader("content-length"), "10000");

    auto seen = server.LastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "GET");
    EXPECT_EQ(seen->path, "/a/data.bin");
    EXPECT_EQ(seen->query, "v=3");
    EXPECT_EQ(seen->Header("X-Client"), "replaced");
    EXPECT_FALSE(seen->HasHeader("Expect"));
}

TEST_F(WebRequestTest, RangeHeadersSelectThePartOfTheFileTheServerSends) {
    const std::string content = RandomBytes(1000, 2);
    folder.Write("r.bin", content);
    // The file has 1000 bytes and both ends of a range are included: 10-19 is ten bytes, hence
    // substr(10, 10). A range of -5 means the last five bytes, which start at 995.
    struct Case {
        const char* range;
        int64_t status;
        std::string body;
    } cases[] = {
        {"bytes=0-", 206, content},
        {"bytes=100-", 206, content.substr(100)},
        {"bytes=10-19", 206, content.substr(10, 10)},  // Content-Range checked below
        {"bytes=-5", 206, content.substr(995)},
    };
    for (const Case& c : cases) {
        auto r = WebRequest::Get(server.Url("/r.bin"));
        r->SetRequestHeader("Range", c.range);
        SendAndWait(r);
        EXPECT_EQ(r->ResponseCode(), c.status) << c.range;
        EXPECT_FALSE(r->IsHttpError()) << c.range;
        EXPECT_EQ(AsText(r->GetDownloadHandler()->Data()), c.body) << c.range;
        EXPECT_EQ(server.LastRequest()->Header("Range"), c.range);
        if (std::string(c.range) == "bytes=10-19") {
            EXPECT_EQ(r->GetResponseHeader("Content-Range"), "bytes 10-19/1000");
        }
    }
    // A start past the end cannot be served: the download manager tells this status apart.
    auto r = WebRequest::Get(server.Url("/r.bin"));
    // The start 5000 lies beyond the 1000 bytes. The server does answer, so this counts as an HTTP
    // error and leaves the network flag off.
    r->SetRequestHeader("Range", "bytes=5000-");
    SendAndWait(r);
    EXPECT_EQ(r->ResponseCode(), 416);
    EXPECT_TRUE(r->IsHttpError());
    EXPECT_FALSE(r->IsNetworkError());
}

TEST_F(WebRequestTest, StreamingHandlerGetsPiecesOfAtMostItsBufferOnTheMainThread) {
    const std::string content = RandomBytes(300000, 3);
    folder.Write("big.bin", content);

    // Default buffer: 4096 bytes.
    auto own = std::make_shared<PieceRecorder>();
    // Create sets no handler, so the recorder is installed by hand, and this has to happen before
    // sending.
    auto r = WebRequest::Create(server.Url("/big.bin"));
    r->SetDownloadHandler(own);
    SendAndWait(r);
    ASSERT_FALSE(r->IsNetworkError()) << r->Error();
    // The body is the pieces joined in arrival order, so equality also rules out lost, repeated or
    // swapped pieces.
    EXPECT_EQ(own->body, content);
    EXPECT_EQ(own->announced, 300000);
    EXPECT_TRUE(own->completed);
    EXPECT_FALSE(own->offMainThread);
    // The maximum below is dereferenced, which is undefined for an empty vector, so the test has
    // to stop here if no piece came.
    ASSERT_FALSE(own->sizes.empty());
    EXPECT_LE(*std::max_element(own->sizes.begin(), own->sizes.end()), 4096);
    // The integer division gives 73, a lower bound: with at most 4096 bytes each, 300000 bytes
    // need at least 74 pieces.
    EXPECT_GE(own->sizes.size(), 300000u / 4096);

    // The caller's buffer: pieces land at its start and never exceed it.
    std::vector<uint8_t> buffer(1000);
    auto theirs = std::make_shared<PieceRecorder>(std::span<uint8_t>(buffer));
    auto r2 = WebRequest::Create(server.Url("/big.bin"));
    r2->SetDownloadHandler(theirs);
    SendAndWait(r2);
    EXPECT_EQ(theirs->body, content);
    EXPECT_FALSE(theirs->outsideBuffer);
    EXPECT_LE(*std::max_element(theirs->sizes.begin(), theirs->sizes.end()), 1000);
}

TEST_F(WebRequestTest, AFastLargeBodyWaitsForSlowFramesInsteadOfPilingUpInMemory) {
    // 50 << 20 is 52,428,800 bytes, or 50 MiB.
    const std::string content = RandomBytes(50 << 20, 9);
    server.Route("GET", "/large", [&content](const Testing::RecordedRequest&, Testing::ServerResponse& out) {
        out.body = content;
        out.contentType = "application/octet-stream";
    });
    // The peak is shared by all transfers in the process, so what earlier tests left there must be
    // cleared before this request is sent.
    Engine::NetDetail::ResetPeakQueuedBodyBytes();
    auto r = WebRequest::Get(server.Url("/large"));
    r->SendWebRequest();
    // Frames of 100 ms: the network is far faster than the frames take the pieces.
    ASSERT_GT(Testing::RunFramesUntil([&] { return r->IsDone(); }, 3000, std::chrono::milliseconds(100)), 0);
    ASSERT_FALSE(r->IsNetworkError()) << r->Error();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 50 MiB strings on a mismatch.
    EXPECT_TRUE(AsText(r->GetDownloadHandler()->Data()) == content);
    const int64_t peak = Engine::NetDetail::PeakQueuedBodyBytes();
    RecordProperty("peakQueuedBodyBytes", std::to_string(peak));
    // The peak may pass the limit by 1 MiB (1 << 20 bytes) before the test fails.
    EXPECT_LE(peak, Engine::NetDetail::kMaxQueuedBodyBytes + (int64_t{1} << 20)) << "bytes waiting for a frame: " << peak;
    // A value above zero after the end would mean that some pieces were counted when queued but
    // not taken off again.
    EXPECT_EQ(Engine::NetDetail::QueuedBodyBytes(), 0);
}

// Large bodies reuse the buffers of earlier ones that were let go: each still holds its own bytes only.
TEST_F(WebRequestTest, LargeBodiesOneAfterAnotherHoldOnlyTheirOwnBytes) {
    // The sizes differ on purpose: a 6 MiB body placed in a buffer that held 8 MiB would show up
    // to 2 MiB of old bytes if the length were not reset. The second round also puts the larger
    // body after the smaller one.
    const std::string first = RandomBytes(8 << 20, 21), second = RandomBytes(6 << 20, 22);
    folder.Write("first.bin", first);
    folder.Write("second.bin", second);
    for (int round = 0; round < 2; ++round) {
        // The pairs carry pointers, so the large strings are not copied into the list.
        for (const auto& [path, content] : {std::pair{"/first.bin", &first}, std::pair{"/second.bin", &second}}) {
            // The request is local to the loop body, so its handler and bytes are released before
            // the next request starts.
            auto r = WebRequest::Get(server.Url(path));
            SendAndWait(r);
            ASSERT_FALSE(r->IsNetworkError()) << r->Error();
            EXPECT_TRUE(AsText(r->GetDownloadHandler()->Data()) == *content) << path << " in round " << round;
        }
    }
}

TEST_F(WebRequestTest, HttpErrorStatusesSetTheHttpFlagWithTheStatusLine) {
    server.Route("GET", "/boom", [](const Testing::RecordedRequest&, ServerResponse& res) {
        res.status = 500;
        res.body = "server says no";
    });
    // The first path has neither a route nor a file, so the server answers 404 itself; the second
    // is the route above. In both cases the whole status line becomes the error text.
    struct Case {
        const char* path;
        int64_t code;
        const char* error;
    } cases[] = {
        {"/missing.bin", 404, "HTTP/1.1 404 Not Found"},
        {"/boom", 500, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        auto r = WebRequest::Get(server.Url(c.path));
        SendAndWait(r);
        EXPECT_TRUE(r->IsHttpError()) << c.path;
        EXPECT_FALSE(r->IsNetworkError()) << c.path;
        EXPECT_EQ(r->ResponseCode(), c.code) << c.path;
        EXPECT_EQ(r->Error(), c.error) << c.path;
    }
    // The error page itself is still the response body, for callers that log it.
    auto r = WebRequest::Get(server.Url("/boom"));
    SendAndWait(r);
    EXPECT_EQ(r->GetDownloadHandler()->Text(), "server says no");
}

TEST_F(WebRequestTest, ABodyCutShortIsANetworkErrorNotASuccess) {
    folder.Write("cut.bin", RandomBytes(50000, 4));
    struct Case {
        const char* name;
        Fault fault;
    } cases[] = {
        {"truncated", Fault{.truncateAfterBytes = 20000}},
        {"dropped", Fault{.dropBody = true}},
        {"chunked closed mid-body", Fault{.closeChunkedAfterBytes = 10000}},
    };
    for (const Case& c : cases) {
        // Faults stay registered, so without this a later case would run with the earlier cuts
        // still in place.
        server.ClearFaults();
        server.AddFault("/cut.bin", c.fault);
        auto handler = std::make_shared<PieceRecorder>();
        auto r = WebRequest::Create(server.Url("/cut.bin"));
        r->SetDownloadHandler(handler);
        SendAndWait(r);
        EXPECT_TRUE(r->IsNetworkError()) << c.name;
        // All three ways of losing the body must map to the same error kind, whether the length
        // was announced or the body was sent in chunks.
        EXPECT_EQ(r->NetworkError(), WebRequestError::ConnectionClosed) << c.name << ": " << r->ErrorDetail();
        EXPECT_EQ(r->Error(), "Failed to receive data") << c.name;
        // A network error takes precedence: IsHttpError is false whenever one is set, whatever
        // status had arrived.
        EXPECT_FALSE(r->IsHttpError()) << c.name;
        EXPECT_FALSE(handler->completed) << c.name << ": a partial body must not count as complete";
        // Pieces that arrived before the cut may already have reached the handler. A handler that
        // stores data as it comes must therefore wait for CompleteContent before treating the
        // result as whole.
        EXPECT_LT(handler->body.size(), 50000u) << c.name;
    }
}

TEST_F(WebRequestTest, NoServerOnThePortIsACannotConnectError) {
    // The port comes from a server that is destroyed at the end of the inner block, so it was
    // valid a moment ago and nothing should be listening on it now.
    int port;
    {
        LoopbackServer gone;
        port = gone.Port();
    }
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/x");
    SendAndWait(r);
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->NetworkError(), WebRequestError::CannotConnect);
    EXPECT_EQ(r->Error(), "Cannot connect to destination host");
    // No response was received, so the code keeps its initial 0.
    EXPECT_EQ(r->ResponseCode(), 0);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnceAndStillRaisesTheCompletionOnce) {
    folder.Write("slow.bin", RandomBytes(100000, 5));
    // 100000 bytes at 40000 per second take about 2.5 seconds, which leaves most of the body
    // outstanding when the first piece triggers the abort.
    server.AddFault("/slow.bin", Fault{.throttleBytesPerSecond = 40000});
    auto handler = std::make_shared<PieceRecorder>();
    auto r = WebRequest::Create(server.Url("/slow.bin"));
    r->SetDownloadHandler(handler);
    int completions = 0;
    auto op = r->SendWebRequest();
    // The cast in the callback is valid because SendWebRequest creates a WebRequestAsyncOperation.
    // Operation and request must both already be done when the callback runs.
    op->AddCompleted([&](Engine::AsyncOperation& o) {
        ++completions;
        EXPECT_TRUE(o.IsDone());
        EXPECT_TRUE(static_cast<WebRequestAsyncOperation&>(o).Request()->IsDone());
    });
    ASSERT_GT(RunFramesUntil([&] { return !handler->body.empty(); }), 0);
    r->Abort();
    // No frame runs between Abort and these checks, so the state has to change inside the call
    // itself.
    EXPECT_TRUE(r->IsDone());
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->NetworkError(), WebRequestError::Aborted);
    EXPECT_EQ(r->Error(), "Request aborted");
    // Taken after the abort, as the reference for showing that later frames add nothing.
    const std::size_t atAbort = handler->body.size();
    Testing::RunFrames(100);  // pieces already queued or still arriving must not reach the handler
    EXPECT_EQ(handler->body.size(), atAbort);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handler->completed);
    r->Abort();  // a second abort changes nothing
    Testing::RunFrames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRequestTest, ADisposedRequestReportsNothingMoreEvenWhenItsObjectIsGone) {
    folder.Write("d.bin", RandomBytes(200000, 6));
    // 200000 bytes at 400000 per second last about half a second, so Dispose comes while data is
    // still arriving.
    server.AddFault("/d.bin", Fault{.throttleBytesPerSecond = 400000});
    int completions = 0;
    auto handler = std::make_shared<PieceRecorder>();
    // Watches the object without keeping it alive, so the end of the inner block shows whether
    // anything else still holds it.
    std::weak_ptr<WebRequest> weak;
    {
        auto r = WebRequest::Create(server.Url("/d.bin"));
        weak = r;
        r->SetDownloadHandler(handler);
        r->SendWebRequest()->AddCompleted([&](Engine::AsyncOperation&) { ++completions; });
        ASSERT_GT(RunFramesUntil([&] { return !handler->body.empty(); }), 0);
        r->Dispose();
        EXPECT_TRUE(r->IsDisposed());
        // This request has been sent and disposed, and the disposed state decides which exception
        // is raised.
        EXPECT_THROW(r->SendWebRequest(), Engine::ObjectDisposedException);
    }
    // The operation holds the request and the request holds the operation, a cycle that would keep
    // both alive. Dispose has to break it, along with whatever keeps a request in flight alive,
    // before the last local reference goes.
    EXPECT_TRUE(weak.expired()) << "a disposed request must not keep itself alive";
    const std::size_t atDispose = handler->body.size();
    Testing::RunFrames(100);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(handler->body.size(), atDispose);

    // Dropped right after sending, without dispose: queued pieces find no request and are skipped.
    {
        auto r = WebRequest::Create(server.Url("/d.bin"));
        r->SetDownloadHandler(std::make_shared<PieceRecorder>());
        r->SendWebRequest();
        r->Dispose();
    }
    Testing::RunFrames(50);
}

TEST_F(WebRequestTest, ARequestDroppedAfterSendingStillCompletes) {
    folder.Write("k.txt", "kept alive");
    // Declared outside the inner block because the callback fills it after the local request
    // pointer is gone.
    std::string body;
    {
        auto r = WebRequest::Get(server.Url("/k.txt"));
        r->SendWebRequest()->AddCompleted([&](Engine::AsyncOperation& op) {
            // The request is reached through the operation, as the caller no longer has a pointer
            // of its own.
            body = static_cast<WebRequestAsyncOperation&>(op).Request()->GetDownloadHandler()->Text();
        });
    }
    ASSERT_GT(RunFramesUntil([&] { return !body.empty(); }), 0);
    EXPECT_EQ(body, "kept alive");
}

TEST_F(WebRequestTest, ATransportTimeOutEndsTheRequestWhileFramesKeepRunning) {
    server.Route("GET", "/never", [](const Testing::RecordedRequest&, ServerResponse& res) { res.body = "late"; });
    // The server waits 5000 ms and the request gives up after 200 ms. The 3000 ms bound on the
    // measured time lies between the two, so passing it means the time-out ended the request and
    // not the late answer.
    server.AddFault("/never", Fault{.delay = std::chrono::milliseconds(5000)});
    auto r = WebRequest::Get(server.Url("/never"));
    r->SetTimeoutMilliseconds(200);
    auto started = std::chrono::steady_clock::now();
    r->SendWebRequest();
    int frames = RunFramesUntil([&] { return r->IsDone(); }, 3000);
    auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_GT(frames, 0);
    // A frame loop that waited on the network would finish in a frame or two; a loaded machine may stretch
    // each 1 ms frame, so the bound stays low.
    EXPECT_GT(frames, 5);
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    EXPECT_EQ(r->NetworkError(), WebRequestError::Timeout);
    EXPECT_EQ(r->Error(), "Request timeout");

    EXPECT_EQ(WebRequest::Create("x")->Timeout(), 0);
    auto s = WebRequest::Create("x");
    // Seconds are stored as milliseconds and divided by 1000 when read, so 7 comes back as 7. For
    // the same reason the 200 ms set above would read back as 0 although a limit is in force.
    s->SetTimeout(7);
    EXPECT_EQ(s->Timeout(), 7);
}

TEST_F(WebRequestTest, PostBodiesArriveAsTheServerShouldSeeThem) {
    // The reply states the size the server received, which lets a test check the request body and
    // the response body in one exchange.
    server.Route("POST", "/post", [](const Testing::RecordedRequest& req, ServerResponse& res) {
        res.body = "got " + std::to_string(req.body.size());
    });

    // Form of text fields: url-encoded pairs.
    Engine::WebForm form;
    // The value contains a space, '&' and '=', which would split or alter the pair if they were
    // sent unescaped.
    form.AddField("name", "a b&c=d");
    form.AddField("count", 42);
    auto r1 = WebRequest::Post(server.Url("/post"), form);
    SendAndWait(r1);
    auto s1 = server.LastRequest();
    EXPECT_EQ(s1->method, "POST");
    EXPECT_EQ(s1->Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(s1->Param("name"), "a b&c=d");
    EXPECT_EQ(s1->Param("count"), "42");

    // Form with a file: multipart parts.
    Engine::WebForm files;
    files.AddField("kind", "log");
    files.AddBinaryData("upload", {0, 1, 2, 255}, "x.bin", "application/x-test");
    auto r2 = WebRequest::Post(server.Url("/post"), files);
    SendAndWait(r2);
    auto s2 = server.LastRequest();
    ASSERT_EQ(s2->parts.size(), 2u);
    // Parts are matched by name, not by position. Without this flag, two parts called "kind" would
    // pass the loop unnoticed.
    bool sawFile = false;
    for (const auto& p : s2->parts) {
        if (p.name == "upload") {
            sawFile = true;
            EXPECT_EQ(p.fileName, "x.bin");
            EXPECT_EQ(p.contentType, "application/x-test");
            // The explicit length of 4 is needed: the literal starts with a zero byte, so a plain
            // conversion would give an empty string.
            EXPECT_EQ(p.content, std::string("\0\1\2\xff", 4));
        } else {
            EXPECT_EQ(p.name, "kind");
            EXPECT_EQ(p.content, "log");
        }
    }
    EXPECT_TRUE(sawFile);

    // Text posted as a whole: escaped as one form value, so '&' and '=' do not split it.
    auto r3 = WebRequest::Post(server.Url("/post"), std::string_view("k=v&x=é y"));
    SendAndWait(r3);
    auto s3 = server.LastRequest();
    EXPECT_EQ(s3->body, Engine::WebUtility::EscapeUrl("k=v&x=é y"));
    // Spelled out as well, so the test does not rest on EscapeUrl alone: '=' gives %3D, '&' gives
    // %26, the space gives '+', and 'é' gives one escape for each of its two UTF-8 bytes, C3 and
    // A9.
    EXPECT_EQ(s3->body, "k%3Dv%26x%3D%C3%A9+y");
    EXPECT_EQ(s3->Header("Content-Type"), "application/x-www-form-urlencoded");

    // Empty text: still a POST, with an empty body.
    auto r4 = WebRequest::Post(server.Url("/post"), std::string_view(""));
    SendAndWait(r4);
    auto s4 = server.LastRequest();
    EXPECT_EQ(s4->method, "POST");
    EXPECT_EQ(s4->body, "");
    // An explicit zero length tells the server that the body is empty, so it does not wait for
    // one.
    EXPECT_EQ(s4->Header("Content-Length"), "0");

    // Raw JSON, large, without 100-continue: no Expect header and the body arrives whole.
    std::string json = "{\"k\":\"" + std::string(2 << 20, 'x') + "\"}";
    auto r5 = WebRequest::Post(server.Url("/post"), std::vector<uint8_t>(json.begin(), json.end()),
                               "application/json;charset=utf-8");
    // Has to precede sending, like the other setters, which raise an exception afterwards.
    r5->SetUseHttpContinue(false);
    SendAndWait(r5);
    auto s5 = server.LastRequest();
    EXPECT_FALSE(s5->HasHeader("Expect"));
    EXPECT_EQ(s5->Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(s5->body, json);
    // Confirms that the response to a large upload is kept too, not just that the upload arrived.
    EXPECT_EQ(r5->GetDownloadHandler()->Text(), "got " + std::to_string(json.size()));

    // The same with 100-continue left on (the default) asks for it.
    auto r6 = WebRequest::Post(server.Url("/post"), std::vector<uint8_t>(json.begin(), json.end()), "application/json");
    SendAndWait(r6);
    EXPECT_EQ(server.LastRequest()->Header("Expect"), "100-continue");
    EXPECT_EQ(server.LastRequest()->body, json);
}

TEST_F(WebRequestTest, FileAddressesAreReadFromDisk) {
    const std::string content = RandomBytes(9000, 7);
    auto path = folder.Write("local/f.bin", content);
    auto handler = std::make_shared<PieceRecorder>();
    auto r = WebRequest::Create("file://" + path.string());
    r->SetDownloadHandler(handler);
    SendAndWait(r);
    EXPECT_FALSE(r->IsNetworkError()) << r->Error() << " " << r->ErrorDetail();
    // A file transfer has no response code, so it stays 0 and cannot count as an HTTP error.
    EXPECT_FALSE(r->IsHttpError());
    EXPECT_EQ(handler->body, content);
    // The default 4096-byte buffer applies to local files as well: the 9000 bytes need at least
    // three pieces.
    EXPECT_LE(*std::max_element(handler->sizes.begin(), handler->sizes.end()), 4096);

    // A local file larger than the bound on queued body bytes: curl cannot pause a local read, so it is not asked to.
    const std::string large = RandomBytes(static_cast<size_t>(Engine::NetDetail::kMaxQueuedBodyBytes * 3), 8);
    auto big = WebRequest::Get("file://" + folder.Write("local/big.bin", large).string());
    SendAndWait(big);
    EXPECT_FALSE(big->IsNetworkError()) << big->Error() << " " << big->ErrorDetail();
    EXPECT_TRUE(AsText(big->GetDownloadHandler()->Data()) == large);

    auto missing = WebRequest::Get("file://" + (folder.Path() / "nope.bin").string());
    SendAndWait(missing);
    EXPECT_TRUE(missing->IsNetworkError());
    // A missing file is reported on the network side, since there is no status such as 404 to
    // carry it.
    EXPECT_EQ(missing->NetworkError(), WebRequestError::FileNotReadable);
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNeverIntoLocalFiles) {
    folder.Write("target.txt", "arrived");
    // The handler builds the address when it is called, from the server captured by reference.
    server.Route("GET", "/moved", [&](const Testing::RecordedRequest&, ServerResponse& res) {
        res.status = 302;
        res.headers.emplace_back("Location", server.Url("/target.txt"));
    });
    auto secret = folder.Write("secret.txt", "local secret");
    server.Route("GET", "/sneaky", [&](const Testing::RecordedRequest&, ServerResponse& res) {
        res.status = 302;
        res.headers.emplace_back("Location", "file://" + secret.string());
    });
    auto ok = WebRequest::Get(server.Url("/moved"));
    SendAndWait(ok);
    // The code is that of the final response; the 302 on the way is not what the caller sees.
    EXPECT_EQ(ok->ResponseCode(), 200);
    EXPECT_EQ(ok->GetDownloadHandler()->Text(), "arrived");

    auto bad = WebRequest::Get(server.Url("/sneaky"));
    SendAndWait(bad);
    EXPECT_TRUE(bad->IsNetworkError());
    // The error flag alone would not show whether the file had been read, so the body is searched
    // for its text too.
    EXPECT_EQ(bad->GetDownloadHandler()->Text().find("local secret"), std::string::npos);

    auto other = WebRequest::Get("ftp://127.0.0.1/x");
    SendAndWait(other);
    // The kind must be UnsupportedProtocol and not CannotConnect: it is the scheme that is
    // refused, whether or not a server listens there.
    EXPECT_EQ(other->NetworkError(), WebRequestError::UnsupportedProtocol);
}

TEST_F(WebRequestTest, HttpsChecksTheServersCertificate) {
    // A second server beside the fixture's, with a certificate that the default trust store does
    // not vouch for.
    LoopbackServer tls(LoopbackServer::Options{.tls = true});
    tls.Route("GET", "/hello", [](const Testing::RecordedRequest&, ServerResponse& res) { res.body = "secure"; });

    auto untrusted = WebRequest::Get(tls.Url("/hello"));
    SendAndWait(untrusted);
    EXPECT_TRUE(untrusted->IsNetworkError());
    EXPECT_EQ(untrusted->NetworkError(), WebRequestError::SecureChannel) << untrusted->ErrorDetail();
    EXPECT_EQ(tls.RequestCount(), 0) << "nothing may be sent over an unverified connection";

    // The setting is static and applies to requests sent afterwards. That is why the untrusted
    // request runs first, and why the default is restored once this request has ended; otherwise
    // later tests would inherit this authority.
    WebRequest::SetCertificateAuthorityFile(tls.CertificateFile().string());
    auto trusted = WebRequest::Get(tls.Url("/hello"));
    SendAndWait(trusted);
    WebRequest::SetCertificateAuthorityFile("");
    EXPECT_FALSE(trusted->IsNetworkError()) << trusted->ErrorDetail();
    EXPECT_EQ(trusted->GetDownloadHandler()->Text(), "secure");
}

TEST_F(WebRequestTest, ProgressRisesWhileTheBodyArrives) {
    folder.Write("p.bin", RandomBytes(60000, 8));
    // 60000 bytes at 300000 per second take about 0.2 seconds, long enough for several frames to
    // see a partly received body.
    server.AddFault("/p.bin", Fault{.throttleBytesPerSecond = 300000});
    auto r = WebRequest::Get(server.Url("/p.bin"));
    auto op = r->SendWebRequest();
    bool sawMiddle = false;
    float last = 0;
    bool monotonic = true;
    // The condition doubles as a probe that samples the progress once per check. Equal values in a
    // row are allowed, as a frame may bring no new bytes; only a fall clears the flag.
    RunFramesUntil([&] {
        float p = op->Progress();
        if (p < last) monotonic = false;
        last = p;
        if (p > 0.0f && p < 1.0f) sawMiddle = true;
        return op->IsDone();
    });
    EXPECT_TRUE(sawMiddle);
    EXPECT_TRUE(monotonic);
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
}

TEST_F(WebRequestTest, AHandlerThatRefusesDataStopsTheRequest) {
    folder.Write("s.bin", RandomBytes(100000, 9));
    auto handler = std::make_shared<PieceRecorder>();
    // Pieces 0 and 1 are accepted and the third is refused, which gives the three recorded sizes
    // below. At 4096 bytes at most, the body needs at least 25 pieces, so plenty would follow if
    // the refusal were ignored.
    handler->stopAfter = 2;
    auto r = WebRequest::Create(server.Url("/s.bin"));
    r->SetDownloadHandler(handler);
    SendAndWait(r);
    EXPECT_EQ(r->NetworkError(), WebRequestError::Aborted);
    EXPECT_EQ(handler->sizes.size(), 3u);
    EXPECT_FALSE(handler->completed);
}

TEST_F(WebRequestTest, AHandlerThatFailsEndsTheRequestAndTheFailureReachesTheFrame) {
    folder.Write("t.bin", RandomBytes(50000, 10));
    auto handler = std::make_shared<PieceRecorder>();
    handler->throwOnFirst = true;
    auto r = WebRequest::Create(server.Url("/t.bin"));
    r->SetDownloadHandler(handler);
    r->SendWebRequest();
    std::string caught;
    // Drains the queue itself instead of using SendAndWait, because the exception thrown in the
    // handler is handed to the callback given to Drain. The pause of 1 ms leaves the worker thread
    // time to deliver.
    for (int frame = 0; frame < 5000 && !r->IsDone(); ++frame) {
        MainThread::Drain([&](const std::exception& e) { caught = e.what(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(caught, "disk full");
    // A handler that throws ends the request with the same error kind as one that refuses a piece.
    EXPECT_EQ(r->NetworkError(), WebRequestError::Aborted);
    EXPECT_FALSE(handler->completed);
}

TEST_F(WebRequestTest, MisuseIsRefused) {
    auto r = WebRequest::Create(server.Url("/x"));
    // A line break inside a value would start a further header line in the request, so the value
    // is rejected as a whole.
    EXPECT_THROW(r->SetRequestHeader("X-Bad", "a\r\nInjected: 1"), Engine::ArgumentException);
    // Neither a space nor an empty string is allowed in an HTTP token, which a header name has to
    // be.
    EXPECT_THROW(r->SetRequestHeader("Bad Name", "v"), Engine::ArgumentException);
    EXPECT_THROW(r->SetRequestHeader("", "v"), Engine::ArgumentException);
    r->SendWebRequest();
    // No frame has run since sending, so the request is still in flight: having been sent is
    // enough to refuse both calls.
    EXPECT_THROW(r->SendWebRequest(), Engine::InvalidOperationException);
    EXPECT_THROW(r->SetRequestHeader("X-Late", "v"), Engine::InvalidOperationException);
    // Lets the request end before the fixture is torn down. Its result does not matter here.
    RunFramesUntil([&] { return r->IsDone(); });

    // An empty address raises nothing when sent; the failure arrives through the normal end of the
    // request, so callers handle it like other network errors.
    auto empty = WebRequest::Get("");
    SendAndWait(empty);
    EXPECT_TRUE(empty->IsNetworkError());
}
