#pragma once
// A web client for whole-body downloads with a time-out in milliseconds. The completion is raised on the
// main thread; a failure arrives as a WebException (kind name "WebException") with a message and a status.
// A download in progress keeps its client alive, so the caller may drop the client after starting it.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/Exceptions.h"

namespace Engine {

class WebRequest;

enum class WebExceptionStatus {
    Success,
    NameResolutionFailure,
    ConnectFailure,
    ReceiveFailure,
    SendFailure,
    ProtocolError,
    ConnectionClosed,
    TrustFailure,
    SecureChannelFailure,
    Timeout,
    RequestCanceled,
    UnknownError,
};

class WebException : public InvalidOperationException {
public:
    WebException(const std::string& message, WebExceptionStatus status, int64_t responseCode = 0)
        : InvalidOperationException(message), m_Status(status), m_ResponseCode(responseCode) {}
    const char* TypeName() const noexcept override { return "WebException"; }
    WebExceptionStatus Status() const noexcept { return m_Status; }
    // The HTTP status of a protocol error, else 0.
    int64_t ResponseCode() const noexcept { return m_ResponseCode; }

private:
    WebExceptionStatus m_Status;
    int64_t m_ResponseCode;
};

struct DownloadDataCompletedEventArgs {
    std::shared_ptr<const Exception> Error;  // null on success
    bool Cancelled = false;
    std::vector<uint8_t> Result;             // the body; empty on failure
};

class WebClient : public std::enable_shared_from_this<WebClient> {
public:
    static constexpr int kDefaultTimeout = 100000;

    static std::shared_ptr<WebClient> Create();

    // Milliseconds for the whole request; a value of 0 or less means no limit.
    int Timeout() const { return m_Timeout; }
    void SetTimeout(int milliseconds) { m_Timeout = milliseconds; }
    bool IsBusy() const { return static_cast<bool>(m_Request); }

    // Starts a GET of the address. Raises UriFormatException for text that is not an absolute address,
    // NotSupportedException for a scheme other than http, https and file, and InvalidOperationException
    // while another download of this client runs.
    void DownloadDataAsync(const std::string& address);
    // Ends the running download; its completion says Cancelled with a RequestCanceled WebException.
    void CancelAsync();

    Event<const DownloadDataCompletedEventArgs&> DownloadDataCompleted;

private:
    WebClient() = default;
    void Finish(const std::shared_ptr<WebRequest>& request);

    int m_Timeout = kDefaultTimeout;
    std::shared_ptr<WebRequest> m_Request;
    bool m_Cancelled = false;
};

}  // namespace Engine
