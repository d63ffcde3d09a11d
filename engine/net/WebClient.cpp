/*
 * Runs one download at a time for a client and reports its end through the `DownloadDataCompleted`
 * event. `DownloadDataAsync` checks the address, stores the request as the busy mark and sends it;
 * `Finish` runs on completion, clears the mark, turns the outcome into an exception or a body and
 * raises the event. `CancelAsync` only aborts the request, so a cancelled download is reported
 * through `Finish` too.
 */
#include "engine/net/WebClient.h"

#include "engine/net/Uri.h"
#include "engine/net/WebRequest.h"

namespace Engine {
namespace {

// Returns null for a code not listed; the message then ends after the number, as in "(418)."
// against "(404) Not Found."
const char* ReasonFor(int64_t code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 410: return "Gone";
        case 416: return "Requested Range Not Satisfiable";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Server Unavailable";
        case 504: return "Gateway Timeout";
        default: return nullptr;
    }
}

// Returns null when the request succeeded, which `Finish` takes as the sign to deliver the body.
std::shared_ptr<const WebException> ExceptionFor(const WebRequest& r) {
    using S = WebExceptionStatus;
    // An HTTP error counts only if the transfer itself worked; otherwise the network error decides
    // the message.
    if (!r.IsNetworkError() && r.IsHttpError()) {
        int64_t code = r.ResponseCode();
        const char* reason = ReasonFor(code);
        std::string text = "The remote server returned an error: (" + std::to_string(code) + ")";
        text += reason != nullptr ? std::string(" ") + reason + "." : std::string(".");
        return std::make_shared<WebException>(text, S::ProtocolError, code);
    }
    switch (r.NetworkError()) {
        case WebRequestError::None: return nullptr;
        case WebRequestError::CannotResolveHost: {
            // A valid placeholder, needed as a target for `TryCreate` because the empty
            // constructor is private. If the request's URL can't be parsed, the message quotes it
            // whole.
            Uri uri("http://invalid");
            std::string host = Uri::TryCreate(r.Url(), uri) ? uri.DnsSafeHost() : r.Url();
            return std::make_shared<WebException>("The remote name could not be resolved: '" + host + "'",
                                                  S::NameResolutionFailure);
        }
        case WebRequestError::CannotConnect:
            return std::make_shared<WebException>("Unable to connect to the remote server", S::ConnectFailure);
        case WebRequestError::Timeout:
            return std::make_shared<WebException>("The operation has timed out.", S::Timeout);
        case WebRequestError::SecureChannel:
            return std::make_shared<WebException>(
                "The SSL connection could not be established: the remote certificate or handshake was refused.",
                S::SecureChannelFailure);
        case WebRequestError::ConnectionClosed:
            return std::make_shared<WebException>(
                "The underlying connection was closed: The connection was closed unexpectedly.", S::ConnectionClosed);
        case WebRequestError::SendFailure:
            return std::make_shared<WebException>(
                "The underlying connection was closed: An unexpected error occurred on a send.", S::SendFailure);
        case WebRequestError::TooManyRedirects:
            return std::make_shared<WebException>("Too many automatic redirections were attempted.", S::ProtocolError);
        case WebRequestError::Aborted:
            return std::make_shared<WebException>("The request was aborted: The request was canceled.",
                                                  S::RequestCanceled);
        default:
            return std::make_shared<WebException>("An exception occurred during a WebClient request.", S::UnknownError);
    }
}

}  // namespace

// The object must belong to a `shared_ptr`, as `DownloadDataAsync` calls `shared_from_this`.
std::shared_ptr<WebClient> WebClient::Create() { return std::shared_ptr<WebClient>(new WebClient()); }

void WebClient::DownloadDataAsync(const std::string& address) {
    // Set from sending until `Finish`, so a second call in between throws and leaves the running
    // download alone.
    if (m_Request) throw InvalidOperationException("WebClient does not support concurrent I/O operations.");
    // Malformed text throws here, before any member has changed, so the client stays usable.
    Uri uri(address);
    if (uri.Scheme() != "http" && uri.Scheme() != "https" && uri.Scheme() != "file")
        throw NotSupportedException("The URI prefix is not recognized.");

    auto request = WebRequest::Get(address);
    request->SetTimeoutMilliseconds(m_Timeout > 0 ? m_Timeout : 0);
    // Clears a cancellation left from an earlier download. Both members are set before sending,
    // because `Finish` compares and reads them.
    m_Cancelled = false;
    m_Request = request;
    // The handler holds the client: a download in progress keeps it alive.
    request->SendWebRequest()->AddCompleted([self = shared_from_this()](AsyncOperation& op) {
        self->Finish(static_cast<WebRequestAsyncOperation&>(op).Request());
    });
}

void WebClient::CancelAsync() {
    if (!m_Request) return;
    // Set before the abort, so that `Finish` sees it even if the abort completes the request at
    // once.
    m_Cancelled = true;
    m_Request->Abort();
}

void WebClient::Finish(const std::shared_ptr<WebRequest>& request) {
    // Ignores a completion that doesn't belong to the current request.
    if (request != m_Request) return;
    // Cleared before the event is raised, so a handler may start the next download on this client.
    m_Request.reset();
    DownloadDataCompletedEventArgs args;
    args.Error = ExceptionFor(*request);
    // Both conditions are needed: a cancel that came too late to abort the request leaves its real
    // outcome. A cancelled download carries an `Error` as well, with the status `RequestCanceled`.
    args.Cancelled = m_Cancelled && request->NetworkError() == WebRequestError::Aborted;
    // Taken before `Dispose`, while the request still has its handler; on failure `Result` is left
    // unset, even if part of the body arrived.
    if (!args.Error) args.Result = request->GetDownloadHandler()->Data();
    request->Dispose();
    DownloadDataCompleted.Invoke(args);
}

}  // namespace Engine
