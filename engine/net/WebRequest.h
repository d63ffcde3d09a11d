#pragma once
// Web requests over HTTP, HTTPS (certificates checked) and file:// addresses.
//
//   WebRequest                 one request: method, headers, body to send, download handler; state flags
//   WebRequestAsyncOperation   what SendWebRequest returns: an AsyncOperation (done, progress, completed
//                              handlers) that routines can await
//
// Transfers run on one engine worker thread. Everything a request reports (headers, body pieces, the end)
// arrives on the main thread through the main-thread queue, so a request changes state only while the
// player drains that queue at the start of a frame; no call here waits on the network.
// Requests are main-thread objects, always held through std::shared_ptr (made by the factories below).
// A request in flight keeps itself alive until it ends, so a caller may drop it after sending and still
// get its completion; Dispose (or dropping the last reference before sending) stops it for good.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebForm.h"

namespace Engine {

class WebRequest;

// Why a request failed on the network side (IsNetworkError), or None.
enum class WebRequestError {
    None,
    MalformedUrl,
    UnsupportedProtocol,
    CannotResolveHost,
    CannotConnect,
    Timeout,
    SecureChannel,
    ConnectionClosed,
    SendFailure,
    TooManyRedirects,
    FileNotReadable,
    Aborted,
    Other,
};

// What SendWebRequest returns. It completes (Engine::AsyncOperation) on the main thread when the request
// ends, also when it is aborted; a request disposed first leaves it incomplete for good.
class WebRequestAsyncOperation : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : m_Request(std::move(request)) {}
    const std::shared_ptr<WebRequest>& Request() const { return m_Request; }

private:
    std::shared_ptr<WebRequest> m_Request;
};

class WebRequest : public std::enable_shared_from_this<WebRequest>, private NetDetail::TransferSink {
public:
    static constexpr const char* kMethodGet = "GET";
    static constexpr const char* kMethodPost = "POST";
    static constexpr const char* kMethodPut = "PUT";
    static constexpr const char* kMethodHead = "HEAD";
    static constexpr const char* kMethodDelete = "DELETE";

    // A request with no download handler (the body is not kept).
    static std::shared_ptr<WebRequest> Create(std::string url, std::string method = kMethodGet);
    // GET that keeps the body (DownloadHandlerBuffer).
    static std::shared_ptr<WebRequest> Get(std::string url);
    // POST of a form, encoded as the form says; keeps the response body.
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // POST of a text that is escaped as a whole (WebUtility::EscapeUrl) and sent as
    // application/x-www-form-urlencoded; keeps the response body.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string_view text);
    // POST of raw bytes with the given content type ("application/octet-stream" when empty); keeps the
    // response body.
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<uint8_t> body, std::string contentType);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // --- set-up (before SendWebRequest; afterwards these raise InvalidOperationException) ---
    const std::string& Url() const { return m_Url; }
    void SetUrl(std::string url);
    const std::string& Method() const { return m_Method; }
    void SetMethod(std::string method);
    // Raises ArgumentException for a name that is not an HTTP token or a value with a line break or NUL.
    // Setting a header again replaces it. "Accept-Encoding" also makes the engine decode that encoding.
    void SetRequestHeader(const std::string& name, const std::string& value);
    std::string GetRequestHeader(const std::string& name) const;
    // The body to send and its content type.
    void SetUploadData(std::vector<uint8_t> body, std::string contentType);
    bool UseHttpContinue() const { return m_UseHttpContinue; }
    void SetUseHttpContinue(bool value);
    // Transport time-out for the whole request in seconds; 0 (the default) means none.
    int Timeout() const { return static_cast<int>(m_TimeoutMs / 1000); }
    void SetTimeout(int seconds);
    // Engine-internal finer form, used by the web client.
    void SetTimeoutMilliseconds(int64_t ms);
    int RedirectLimit() const { return m_RedirectLimit; }
    void SetRedirectLimit(int limit);
    const std::shared_ptr<DownloadHandler>& GetDownloadHandler() const { return m_DownloadHandler; }
    void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);

    // Starts the transfer. Raises InvalidOperationException when already sent, ObjectDisposedException
    // after Dispose. A request whose address is empty or unusable ends (next frame) with a network error.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
    // Stops the transfer: the request ends with a network error "Request aborted" and its completion is
    // still raised. Does nothing before sending or after the end.
    void Abort();
    // Stops the transfer if any and lets go of the download handler; nothing of this request is raised
    // afterwards (its operation never completes). Safe to call more than once.
    void Dispose();

    // --- state (main thread) ---
    bool IsDone() const { return m_Done; }
    bool IsDisposed() const { return m_Disposed; }
    bool IsNetworkError() const { return m_NetworkError != WebRequestError::None; }
    bool IsHttpError() const { return m_NetworkError == WebRequestError::None && m_ResponseCode >= 400; }
    WebRequestError NetworkError() const { return m_NetworkError; }
    // Empty when the request succeeded; else a short text such as "Cannot connect to destination host" or
    // "HTTP/1.1 404 Not Found".
    const std::string& Error() const { return m_Error; }
    // The transport's own description of a network error, for logs.
    const std::string& ErrorDetail() const { return m_ErrorDetail; }
    // 0 until a response arrives (file:// transfers have none).
    int64_t ResponseCode() const { return m_ResponseCode; }
    uint64_t DownloadedBytes() const { return m_DownloadedBytes; }
    // Received / announced length, 0 while unknown, 1 once done.
    float DownloadProgress() const;
    // Value of a response header (case ignored), empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    const NetDetail::HeaderList& ResponseHeaders() const { return m_ResponseHeaders; }

    // Where https trust anchors come from for requests sent afterwards: a PEM file, or the system's store
    // when empty (the default). For private deployments and tests with their own authority.
    static void SetCertificateAuthorityFile(std::string path);

private:
    WebRequest(std::string url, std::string method);

    void RequireNotSent(const char* what) const;
    void End(WebRequestError error, std::string detail);
    void RaiseCompleted();

    void OnTransferHeaders(long responseCode, int64_t contentLength, std::string statusLine,
                           NetDetail::HeaderList headers) override;
    void OnTransferData(const uint8_t* data, std::size_t length) override;
    void OnTransferDone(NetDetail::TransferOutcome outcome) override;

    std::string m_Url;
    std::string m_Method;
    NetDetail::HeaderList m_RequestHeaders;
    std::vector<uint8_t> m_UploadData;
    bool m_HasUpload = false;
    bool m_UseHttpContinue = true;
    int64_t m_TimeoutMs = 0;
    int m_RedirectLimit = 32;
    std::shared_ptr<DownloadHandler> m_DownloadHandler;

    bool m_Sent = false;
    bool m_Done = false;
    bool m_Disposed = false;
    WebRequestError m_NetworkError = WebRequestError::None;
    std::string m_Error;
    std::string m_ErrorDetail;
    int64_t m_ResponseCode = 0;
    std::string m_StatusLine;
    int64_t m_ContentLength = -1;
    uint64_t m_DownloadedBytes = 0;
    NetDetail::HeaderList m_ResponseHeaders;

    std::shared_ptr<NetDetail::Transfer> m_Transfer;
    // Held until the end (the operation holds the request back); the engine holds requests in flight.
    std::shared_ptr<WebRequestAsyncOperation> m_Operation;
};

// The fixed short text of a network error kind, as Error() gives it.
const char* WebRequestErrorText(WebRequestError error);

}  // namespace Engine
