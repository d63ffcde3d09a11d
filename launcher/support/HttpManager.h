#pragma once
// HttpManager: the launcher's and the report layer's HTTP calls.
//
//   Get                     text GET over the engine's web request (time-out in seconds)
//   GetBinaryStrUseClient   text GET over the web client with a time-out; a failure text of the form
//                           "<addresses of the host>-<error kind>-<first line of the message, at most 80 units>"
//   PostJson                JSON POST with a 20 s time-out; failures as "responseCode:{0} errorMsg:{1}"
//   ResolveUri              the host's addresses joined with "-" (cached per address text; failures are not)
//
// Every callback runs on the main thread. The failure text's host lookup runs on the resolver thread and is
// bounded (ResolveTimeout, 3 s): past it the text carries the shortened "timed out" message and a DNS error
// report goes out; the caller's failure callback comes exactly once either way.
#include <chrono>
#include <functional>
#include <string>

namespace Travok::Modules::Update {

class HttpManager {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using UrlFailureCallback = std::function<void(const std::string& url, const std::string& text)>;

    static void Get(const std::string& url, TextCallback onSuccess, TextCallback onFailure, int timeout);
    static void GetBinaryStrUseClient(const std::string& url, TextCallback onSuccess, UrlFailureCallback onFailure,
                                      int timeout);
    static void PostJson(const std::string& url, const std::string& json, TextCallback onSuccess,
                         TextCallback onFailure);

    // Blocks the caller for the lookup; the launcher itself uses the bounded form inside GetBinaryStrUseClient.
    static std::string ResolveUri(const std::string& uriString);
    // Null or empty: empty. Cut before the first CR (else LF), then at most 80 UTF-16 units, never inside a pair.
    static std::string ShrinkErrorMessage(const std::string& errorMessage);

    static std::chrono::milliseconds ResolveTimeout() noexcept;
    static void SetResolveTimeout(std::chrono::milliseconds timeout) noexcept;
    static constexpr int kPostTimeoutSeconds = 20;

    // Empties the cache and pending lookups (a simulated new process).
    static void Reset();
};

}  // namespace Travok::Modules::Update
