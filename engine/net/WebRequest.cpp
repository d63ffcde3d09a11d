#include "engine/net/WebRequest.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/base/MainThread.h"
#include "engine/net/WebUtility.h"

namespace Engine {
namespace {

std::mutex g_CaLock;
std::string g_CaFile;

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool IsToken(const std::string& s) {
    if (s.empty()) return false;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

const char* ReasonPhrase(int64_t code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 416: return "Range Not Satisfiable";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "";
    }
}

// "HTTP/1.1 404 Not Found" as the server said it, with the usual phrase filled in when it gave none.
std::string HttpErrorText(const std::string& statusLine, int64_t code) {
    std::string line = statusLine;
    std::size_t first = line.find(' ');
    std::size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    bool hasReason = second != std::string::npos && second + 1 < line.size();
    if (line.empty()) line = "HTTP/1.1 " + std::to_string(code);
    if (!hasReason) {
        const char* phrase = ReasonPhrase(code);
        if (*phrase != '\0') line += std::string(" ") + phrase;
    }
    return line;
}

WebRequestError FromTransfer(NetDetail::TransferError e) {
    using T = NetDetail::TransferError;
    switch (e) {
        case T::None: return WebRequestError::None;
        case T::MalformedUrl: return WebRequestError::MalformedUrl;
        case T::UnsupportedProtocol: return WebRequestError::UnsupportedProtocol;
        case T::CannotResolveHost: return WebRequestError::CannotResolveHost;
        case T::CannotConnect: return WebRequestError::CannotConnect;
        case T::Timeout: return WebRequestError::Timeout;
        case T::SecureChannel: return WebRequestError::SecureChannel;
        case T::ConnectionClosed: return WebRequestError::ConnectionClosed;
        case T::SendFailure: return WebRequestError::SendFailure;
        case T::TooManyRedirects: return WebRequestError::TooManyRedirects;
        case T::FileNotReadable: return WebRequestError::FileNotReadable;
        case T::Other: return WebRequestError::Other;
    }
    return WebRequestError::Other;
}

// Requests in flight, held until they end. At exit the ones still running are disposed, which lets go
// of their operations and the handlers waiting on them (nobody can receive their end any more).
class InFlight {
public:
    static InFlight& Instance() {
        static InFlight registry;
        return registry;
    }
    void Add(std::shared_ptr<WebRequest> r) { m_Requests.emplace(r.get(), std::move(r)); }
    void Remove(WebRequest* r) { m_Requests.erase(r); }

private:
    ~InFlight() {
        auto requests = std::move(m_Requests);
        m_Requests.clear();
        for (auto& [raw, r] : requests) r->Dispose();
    }
    std::unordered_map<WebRequest*, std::shared_ptr<WebRequest>> m_Requests;
};

}  // namespace

const char* WebRequestErrorText(WebRequestError error) {
    switch (error) {
        case WebRequestError::None: return "";
        case WebRequestError::MalformedUrl: return "Malformed URL";
        case WebRequestError::UnsupportedProtocol: return "Unsupported protocol";
        case WebRequestError::CannotResolveHost: return "Cannot resolve destination host";
        case WebRequestError::CannotConnect: return "Cannot connect to destination host";
        case WebRequestError::Timeout: return "Request timeout";
        case WebRequestError::SecureChannel: return "Unable to complete SSL connection";
        case WebRequestError::ConnectionClosed: return "Failed to receive data";
        case WebRequestError::SendFailure: return "Failed to send data";
        case WebRequestError::TooManyRedirects: return "Redirect limit exceeded";
        case WebRequestError::FileNotReadable: return "Cannot read file";
        case WebRequestError::Aborted: return "Request aborted";
        case WebRequestError::Other: return "Unknown network error";
    }
    return "Unknown network error";
}

// --- factories ---

WebRequest::WebRequest(std::string url, std::string method) : m_Url(std::move(url)), m_Method(std::move(method)) {}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(method)));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto r = Create(std::move(url), kMethodGet);
    r->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    auto r = Create(std::move(url), kMethodPost);
    r->SetUploadData(form.Data(), form.ContentType());
    r->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view text) {
    std::string escaped = WebUtility::EscapeUrl(text);
    return Post(std::move(url), std::vector<uint8_t>(escaped.begin(), escaped.end()),
                "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<uint8_t> body, std::string contentType) {
    auto r = Create(std::move(url), kMethodPost);
    r->SetUploadData(std::move(body), contentType.empty() ? "application/octet-stream" : std::move(contentType));
    r->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
    return r;
}

WebRequest::~WebRequest() { NetDetail::CancelTransfer(m_Transfer); }

// --- set-up ---

void WebRequest::RequireNotSent(const char* what) const {
    if (m_Disposed) throw ObjectDisposedException("Cannot access a disposed object. Object name: 'WebRequest'.");
    if (m_Sent) throw InvalidOperationException(std::string(what) + " cannot be changed once the request is sent.");
}

void WebRequest::SetUrl(std::string url) {
    RequireNotSent("The address");
    m_Url = std::move(url);
}

void WebRequest::SetMethod(std::string method) {
    RequireNotSent("The method");
    if (!IsToken(method)) throw ArgumentException("The method must be an HTTP token.");
    m_Method = std::move(method);
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    RequireNotSent("A header");
    if (!IsToken(name)) throw ArgumentException("Header name is not a valid HTTP token: '" + name + "'.");
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw ArgumentException("Header value of '" + name + "' holds a line break or NUL.");
    for (auto& [n, v] : m_RequestHeaders) {
        if (EqualsNoCase(n, name)) {
            v = value;
            return;
        }
    }
    m_RequestHeaders.emplace_back(name, value);
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
    for (const auto& [n, v] : m_RequestHeaders)
        if (EqualsNoCase(n, name)) return v;
    return "";
}

void WebRequest::SetUploadData(std::vector<uint8_t> body, std::string contentType) {
    RequireNotSent("The body");
    m_UploadData = std::move(body);
    m_HasUpload = true;
    if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
}

void WebRequest::SetUseHttpContinue(bool value) {
    RequireNotSent("The continue setting");
    m_UseHttpContinue = value;
}

void WebRequest::SetTimeout(int seconds) { SetTimeoutMilliseconds(seconds <= 0 ? 0 : int64_t{seconds} * 1000); }

void WebRequest::SetTimeoutMilliseconds(int64_t ms) {
    RequireNotSent("The time-out");
    m_TimeoutMs = ms <= 0 ? 0 : ms;
}

void WebRequest::SetRedirectLimit(int limit) {
    RequireNotSent("The redirect limit");
    m_RedirectLimit = limit < 0 ? 0 : limit;
}

void WebRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
    RequireNotSent("The download handler");
    m_DownloadHandler = std::move(handler);
}

void WebRequest::SetCertificateAuthorityFile(std::string path) {
    std::lock_guard<std::mutex> guard(g_CaLock);
    g_CaFile = std::move(path);
}

// --- sending ---

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    if (m_Disposed) throw ObjectDisposedException("Cannot access a disposed object. Object name: 'WebRequest'.");
    if (m_Sent) throw InvalidOperationException("The request has already been sent; a request is sent only once.");
    m_Sent = true;
    auto self = shared_from_this();
    m_Operation = std::make_shared<WebRequestAsyncOperation>(self);
    auto op = m_Operation;

    NetDetail::TransferSpec spec;
    spec.url = m_Url;
    spec.method = m_Method;
    spec.headers = m_RequestHeaders;
    spec.body = std::move(m_UploadData);
    spec.hasBody = m_HasUpload;
    spec.useHttpContinue = m_UseHttpContinue;
    spec.timeoutMs = m_TimeoutMs;
    spec.redirectLimit = m_RedirectLimit;
    {
        std::lock_guard<std::mutex> guard(g_CaLock);
        spec.caBundlePath = g_CaFile;
    }
    std::shared_ptr<NetDetail::TransferSink> sink(self, static_cast<NetDetail::TransferSink*>(this));
    m_Transfer = NetDetail::StartTransfer(std::move(spec), sink);
    InFlight::Instance().Add(self);
    return op;
}

void WebRequest::Abort() {
    if (!m_Sent || m_Done || m_Disposed) return;
    NetDetail::CancelTransfer(m_Transfer);
    m_Done = true;
    m_NetworkError = WebRequestError::Aborted;
    m_Error = WebRequestErrorText(WebRequestError::Aborted);
    m_ErrorDetail = "Aborted by the caller";
    if (m_DownloadHandler) m_DownloadHandler->m_Done = true;
    // Raised from the queue, not from inside the caller's own code.
    std::weak_ptr<WebRequest> weak = weak_from_this();
    MainThread::Post([weak] {
        if (auto r = weak.lock()) r->RaiseCompleted();
    });
}

void WebRequest::Dispose() {
    if (m_Disposed) return;
    NetDetail::CancelTransfer(m_Transfer);
    m_Disposed = true;
    if (m_Sent && !m_Done) {
        m_Done = true;
        m_NetworkError = WebRequestError::Aborted;
        m_Error = WebRequestErrorText(WebRequestError::Aborted);
        m_ErrorDetail = "Disposed while in flight";
    }
    m_DownloadHandler.reset();
    m_Operation.reset();
    InFlight::Instance().Remove(this);  // may release the last reference: nothing after this line
}

// --- state ---

float WebRequest::DownloadProgress() const {
    if (m_Done) return 1.0f;
    if (m_ContentLength <= 0) return 0.0f;
    double p = static_cast<double>(m_DownloadedBytes) / static_cast<double>(m_ContentLength);
    return static_cast<float>(std::min(p, 1.0));
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    for (const auto& [n, v] : m_ResponseHeaders)
        if (EqualsNoCase(n, name)) return v;
    return "";
}

// --- transfer events (main thread) ---

void WebRequest::OnTransferHeaders(long responseCode, int64_t contentLength, std::string statusLine,
                                   NetDetail::HeaderList headers) {
    if (m_Done || m_Disposed) return;
    m_ResponseCode = responseCode;
    m_ContentLength = contentLength;
    m_StatusLine = std::move(statusLine);
    m_ResponseHeaders = std::move(headers);
    if (m_DownloadHandler && contentLength >= 0)
        m_DownloadHandler->ReceiveContentLength(static_cast<uint64_t>(contentLength));
}

void WebRequest::OnTransferData(const uint8_t* data, std::size_t length) {
    if (m_Done || m_Disposed) return;
    m_DownloadedBytes += length;
    if (m_Operation) m_Operation->SetProgress(DownloadProgress());
    if (!m_DownloadHandler) return;
    auto keep = shared_from_this();  // a handler may drop the last reference to us
    bool more;
    try {
        more = m_DownloadHandler->Deliver(data, length);
    } catch (...) {
        // A handler that fails cannot take the rest of the body: the request ends, and the failure goes on
        // to the frame's exception log.
        if (!m_Done && !m_Disposed) {
            NetDetail::CancelTransfer(m_Transfer);
            End(WebRequestError::Aborted, "The download handler failed");
        }
        throw;
    }
    if (!more && !m_Done && !m_Disposed) {
        NetDetail::CancelTransfer(m_Transfer);
        End(WebRequestError::Aborted, "The download handler stopped the request");
    }
}

void WebRequest::OnTransferDone(NetDetail::TransferOutcome outcome) {
    if (m_Done || m_Disposed) return;
    auto keep = shared_from_this();
    if (outcome.responseCode != 0) m_ResponseCode = outcome.responseCode;
    End(FromTransfer(outcome.error), std::move(outcome.detail));
}

void WebRequest::End(WebRequestError error, std::string detail) {
    m_Done = true;
    m_Transfer.reset();
    m_NetworkError = error;
    m_ErrorDetail = std::move(detail);
    if (error != WebRequestError::None)
        m_Error = WebRequestErrorText(error);
    else if (m_ResponseCode >= 400)
        m_Error = HttpErrorText(m_StatusLine, m_ResponseCode);
    std::exception_ptr failure;
    if (m_DownloadHandler) {
        m_DownloadHandler->m_Done = true;
        if (error == WebRequestError::None) {
            try {
                m_DownloadHandler->CompleteContent();
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    RaiseCompleted();
    if (failure) std::rethrow_exception(failure);
}

void WebRequest::RaiseCompleted() {
    std::shared_ptr<WebRequestAsyncOperation> op = std::move(m_Operation);
    m_Operation.reset();
    if (!op || m_Disposed) return;
    auto keep = shared_from_this();
    op->Complete();
    InFlight::Instance().Remove(this);
}

}  // namespace Engine
