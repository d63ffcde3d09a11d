#pragma once
// A real HTTP server on 127.0.0.1 for tests and the demo, on a port the system picks.
//
//   ServeFolder   static files from a folder (Range requests answered with 206 / 416)
//   Route         handlers written in the test, matched before the folders
//   Requests      every request as the server saw it (method, path, query, headers, body, form parts)
//   AddFault      misbehaviour on demand: a status, a delay, a throttle, a truncated or dropped body, a
//                 chunked body cut off mid-way
//
// Handlers run on the server's own threads. The server stops (and unblocks any delay) in its destructor.
// By default every connection is closed after one exchange so the destructor never waits for idle clients;
// Options::keepAlive keeps connections open (the benchmark), at the price of a short wait when stopping.
// The server must not be what a test or benchmark measures: its listen queue takes large bursts of
// connections, each connection gets a thread of its own (the pool grows on demand up to maxThreads), and
// once every thread is taken and connections wait, each answer asks its client to close the connection, so
// kept-alive connections make room instead of holding a thread while idle.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Testing {

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;    // decoded, without the query
    std::string query;   // raw text after '?', empty when none
    HeaderPairs headers;
    std::string body;    // raw body; empty for multipart bodies, whose parts are in `parts`
    std::vector<FormPart> parts;
    HeaderPairs params;  // decoded query and url-encoded form fields

    std::string Header(std::string_view name) const;  // case ignored; empty when absent
    bool HasHeader(std::string_view name) const;
    std::string Param(std::string_view name) const;
};

struct ServerResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HeaderPairs headers;
};

using RouteHandler = std::function<void(const RecordedRequest&, ServerResponse&)>;

struct Fault {
    int status = 0;                         // answer with this status (the body stays), 0 = keep
    std::chrono::milliseconds delay{0};     // wait before answering
    int64_t throttleBytesPerSecond = 0;     // send the body no faster than this, 0 = no limit
    int64_t truncateAfterBytes = -1;        // announce the full length, send this many bytes, close
    bool dropBody = false;                  // send the headers, then close without any body
    int64_t closeChunkedAfterBytes = -1;    // send the body chunked and close after this many bytes
    int times = -1;                         // how many requests it affects, -1 = all
};

class LoopbackServer {
public:
    struct Options {
        bool tls = false;        // https with a fresh self-signed certificate for 127.0.0.1 and localhost
        bool keepAlive = false;
        int threads = 32;      // started at once
        int maxThreads = 256;  // the most the pool grows to (at least `threads`)
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const;
    std::string BaseUrl() const;                 // "http://127.0.0.1:<port>" (https with tls)
    std::string Url(std::string_view path) const; // BaseUrl() + path ("/" added when missing)

    // Files under `folder` answer GET and HEAD below `mountPath` ("/" = everything). Paths are joined safely.
    void ServeFolder(const std::filesystem::path& folder, std::string mountPath = "/");
    // Exact path, or a prefix when `path` ends in '*'. Method "*" matches any. A later route wins.
    void Route(std::string method, std::string path, RouteHandler handler);
    // Affects requests whose path starts with `pathPrefix`; the newest matching fault applies.
    void AddFault(std::string pathPrefix, Fault fault);
    void ClearFaults();

    // Connections accepted and waiting for a free thread (only once the pool has reached maxThreads).
    int WaitingConnections() const;

    std::vector<RecordedRequest> Requests() const;
    int RequestCount() const;
    std::optional<RecordedRequest> LastRequest() const;
    void ClearRequests();

    // tls only: the certificate (PEM) and a file holding it, for clients that must trust it.
    const std::string& CertificatePem() const;
    const std::filesystem::path& CertificateFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Testing
