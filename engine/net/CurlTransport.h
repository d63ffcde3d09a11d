#pragma once
// Internal to engine/net: the one worker thread that runs every HTTP and file transfer on a libcurl multi
// handle. Callers describe a transfer, hand it over with a weak receiver, and get its events as work posted
// to the main thread (Engine::MainThread), in order: headers once, body pieces, then the outcome. A receiver
// that has gone away, or a transfer that was cancelled, gets nothing more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::NetDetail {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct TransferSpec {
    std::string url;
    std::string method = "GET";
    HeaderList headers;          // sent as given, after validation by the caller
    std::vector<uint8_t> body;   // sent when hasBody
    bool hasBody = false;
    bool useHttpContinue = false;
    int64_t timeoutMs = 0;       // whole transfer; 0 = no limit
    int redirectLimit = 32;      // 0 = redirects are not followed
    std::string caBundlePath;    // empty = the system's trust store
};

// How a transfer ended, as the engine classifies it.
enum class TransferError {
    None,
    MalformedUrl,
    UnsupportedProtocol,
    CannotResolveHost,
    CannotConnect,
    Timeout,
    SecureChannel,     // TLS handshake or certificate check failed
    ConnectionClosed,  // nothing, or not the whole body, arrived
    SendFailure,
    TooManyRedirects,
    FileNotReadable,
    Other,
};

struct TransferOutcome {
    TransferError error = TransferError::None;
    std::string detail;  // the transport's own words, for logs
    long responseCode = 0;
};

// Called on the main thread only.
class TransferSink {
public:
    virtual ~TransferSink() = default;
    virtual void OnTransferHeaders(long responseCode, int64_t contentLength, std::string statusLine,
                                   HeaderList headers) = 0;
    // A piece of the body; the bytes are the transport's and valid during the call only.
    virtual void OnTransferData(const uint8_t* data, std::size_t length) = 0;
    virtual void OnTransferDone(TransferOutcome outcome) = 0;
};

class Transfer;

// Starts a transfer on the worker (starting the worker on first use). Safe from any thread.
std::shared_ptr<Transfer> StartTransfer(TransferSpec spec, std::weak_ptr<TransferSink> sink);

// Stops a transfer at once; nothing more is posted for it. Safe from any thread, any number of times.
void CancelTransfer(const std::shared_ptr<Transfer>& transfer);

// Transfers the worker is running or about to run; for tests and the benchmark.
int ActiveTransferCount();

// Back-pressure: a transfer stops reading from the network while this many of its body bytes wait for the
// main thread, and goes on once the main thread has taken some, so a slow frame never lets a fast body pile
// up in memory.
constexpr int64_t kMaxQueuedBodyBytes = int64_t{4} << 20;
// Body bytes posted to the main thread and not yet delivered, over all transfers, now and at most since the
// last reset; for tests and the benchmark.
int64_t QueuedBodyBytes();
int64_t PeakQueuedBodyBytes();
void ResetPeakQueuedBodyBytes();

}  // namespace Engine::NetDetail
