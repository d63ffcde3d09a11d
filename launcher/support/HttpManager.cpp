/*
 * Sends the launcher's HTTP requests and turns a failed binary download into a text that begins
 * with the host's addresses. Such a failure is answered at once from the shared cache, or it
 * starts an asynchronous lookup and joins the pending list. The lookup's completion and the
 * per-frame CheckDeadlines then race, and Answer lets the first one through. ResolveUri uses the
 * same cache but blocks. Cache, list and bound sit in one static state without a lock, so the code
 * relies on running on the main thread.
 */
#include "launcher/support/HttpManager.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Utf16.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/net/Dns.h"
#include "engine/net/Uri.h"
#include "engine/net/WebClient.h"
#include "engine/net/WebRequest.h"
#include "engine/player/Player.h"
#include "launcher/support/LauncherTracing.h"

namespace Travok::Modules::Update {
namespace {

using Travok::Manager::LauncherTracing;

// One failure text waiting for its host lookup.
struct PendingResolve {
    std::string url;
    std::string suffix;  // "-<kind>-<message>" or empty
    HttpManager::UrlFailureCallback onFailure;
    // In seconds on the engine's real-time clock, the same clock CheckDeadlines reads.
    double deadline = 0;
    // Set once by Answer; it settles the race between the lookup and the deadline.
    bool answered = false;
};

struct State {
    // Keyed by the whole address text and not by the host, so two paths on one host are looked up
    // separately.
    std::map<std::string, std::string> resultCache;
    std::vector<std::shared_ptr<PendingResolve>> pending;
    std::chrono::milliseconds resolveTimeout{3000};
};

State& S() {
    static State state;
    return state;
}

void ForgetHttp() { HttpManager::Reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetHttp);

std::string JoinAddresses(const std::vector<Engine::IPAddress>& addresses) {
    std::string out;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i) out += "-";
        out += addresses[i].ToString();
    }
    return out;
}

std::string ErrorSuffix(const std::exception& e) {
    return std::string("-") + Engine::Log::ExceptionTypeName(e) + "-" + HttpManager::ShrinkErrorMessage(e.what());
}

// The host to look up; raises for text that is not an absolute address with a host.
std::string HostOf(const std::string& url) {
    const Engine::Uri uri(url);
    if (uri.Host().empty()) throw Engine::FormatException("Invalid URI: The hostname could not be parsed.");
    return uri.DnsSafeHost();
}

// The resolved part is either the joined addresses or, when the lookup failed, a shortened error
// message.
void Answer(const std::shared_ptr<PendingResolve>& p, const std::string& resolved) {
    if (p->answered) return;
    // Marked before the callback runs, so that anything the callback sets off already finds this
    // failure answered.
    p->answered = true;
    if (p->onFailure) p->onFailure(p->url, resolved + p->suffix);
}

void CheckDeadlines();

void Watch(const std::shared_ptr<PendingResolve>& p) {
    S().pending.push_back(p);
    const Engine::Delegate<void()> check(&CheckDeadlines);
    // One handler serves the whole list, however many lookups are waiting.
    if (!Engine::Player::HasPhaseHandler(Engine::FramePhase::Operations, check))
        Engine::Player::AddPhaseHandler(Engine::FramePhase::Operations, check);
}

void CheckDeadlines() {
    // Due entries are collected first and answered after the loop, because a callback may start
    // another download whose failure appends to the pending list and would invalidate the
    // iterator.
    std::vector<std::shared_ptr<PendingResolve>> due;
    auto& pending = S().pending;
    const double now = Engine::Time::RealtimeSinceStartupAsDouble();
    for (auto it = pending.begin(); it != pending.end();) {
        if ((*it)->answered) {
            it = pending.erase(it);
        } else if (now >= (*it)->deadline) {
            due.push_back(*it);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // Removed before the callbacks below run: if one of them queues a new lookup, Watch finds no
    // handler and adds it again. Removing it afterwards could leave that lookup without a deadline
    // check.
    if (pending.empty()) Engine::Player::RemovePhaseHandler(Engine::FramePhase::Operations, Engine::Delegate<void()>(&CheckDeadlines));
    for (const auto& p : due) {
        const std::string message = "Resolving the host of " + p->url + " timed out";
        LauncherTracing::ClientReportDnsError("HttpManager", p->url, message);
        Answer(p, HttpManager::ShrinkErrorMessage(message));
    }
}

// The failure text of url: the host's addresses (bounded lookup) followed by suffix, handed to onFailure once.
void FailWithResolvedText(const std::string& url, std::string suffix, HttpManager::UrlFailureCallback onFailure) {
    auto p = std::make_shared<PendingResolve>();
    p->url = url;
    p->suffix = std::move(suffix);
    p->onFailure = std::move(onFailure);
    State& s = S();
    // Tested by find and not by an empty text, since a lookup that succeeds with no addresses is
    // cached as an empty string.
    if (auto hit = s.resultCache.find(url); hit != s.resultCache.end()) {
        Answer(p, hit->second);
        return;
    }
    std::string host;
    try {
        host = HostOf(url);
    } catch (const std::exception& e) {
        LauncherTracing::ClientReportDnsError("HttpManager", url, e.what());
        // Without a host there is nothing to look up, so the parse error takes the place of the
        // addresses.
        Answer(p, HttpManager::ShrinkErrorMessage(e.what()));
        return;
    }
    // The bound is converted from milliseconds to seconds: 3000 ms adds 3.0.
    p->deadline = Engine::Time::RealtimeSinceStartupAsDouble() +
                  std::chrono::duration<double>(s.resolveTimeout).count();
    std::shared_ptr<Engine::HostLookup> lookup = Engine::Dns::GetHostAddressesAsync(host);
    // The handler shares p with the pending list, so the failure stays alive until both have let
    // go of it.
    lookup->AddCompleted([p, lookup](Engine::AsyncOperation&) {
        if (p->answered) return;  // the bound passed first
        if (lookup->Error()) {
            const std::string message = lookup->Error()->what();
            LauncherTracing::ClientReportDnsError("HttpManager", p->url, message);
            Answer(p, HttpManager::ShrinkErrorMessage(message));
            return;
        }
        const std::string joined = JoinAddresses(lookup->Addresses());
        // Reached by successful lookups within the bound; errors and late answers return above and
        // leave the cache as it was.
        S().resultCache[p->url] = joined;
        Answer(p, joined);
    });
    // If the handler has already run inside AddCompleted, there is no deadline left to watch.
    if (!p->answered) Watch(p);
}

}  // namespace

std::chrono::milliseconds HttpManager::ResolveTimeout() noexcept { return S().resolveTimeout; }
void HttpManager::SetResolveTimeout(std::chrono::milliseconds timeout) noexcept { S().resolveTimeout = timeout; }

void HttpManager::Get(const std::string& url, TextCallback onSuccess, TextCallback onFailure, int timeout) {
    std::shared_ptr<Engine::WebRequest> request = Engine::WebRequest::Get(url);
    request->SetTimeout(timeout);
    request->SendWebRequest()->AddCompleted([onSuccess, onFailure](Engine::AsyncOperation& op) {
        const std::shared_ptr<Engine::WebRequest>& r = static_cast<Engine::WebRequestAsyncOperation&>(op).Request();
        const bool failed = r->IsHttpError() || r->IsNetworkError();
        // The text is copied out here because Dispose releases the buffer it comes from.
        const std::string text = failed ? r->Error() : (r->GetDownloadHandler() ? r->GetDownloadHandler()->Text() : "");
        // Done with it: the request lets go of its buffer before the callbacks run.
        r->Dispose();
        if (failed) {
            if (onFailure) onFailure(text);
        } else if (onSuccess) {
            onSuccess(text);
        }
    });
}

void HttpManager::GetBinaryStrUseClient(const std::string& url, TextCallback onSuccess, UrlFailureCallback onFailure,
                                        int timeout) {
    std::shared_ptr<Engine::WebClient> client = Engine::WebClient::Create();
    // The caller counts in seconds and the web client in milliseconds, so 5 becomes 5000.
    client->SetTimeout(timeout * 1000);
    client->DownloadDataCompleted.Add([url, onSuccess, onFailure](const Engine::DownloadDataCompletedEventArgs& e) {
        if (!e.Error && !e.Result.empty()) {
            if (onSuccess) onSuccess(std::string(e.Result.begin(), e.Result.end()));
            return;
        }
        // An empty body without an error also counts as a failure; its suffix is empty, so the
        // text is the addresses alone.
        FailWithResolvedText(url, e.Error ? ErrorSuffix(*e.Error) : std::string(), onFailure);
    });
    try {
        client->DownloadDataAsync(url);
    } catch (const std::exception& e) {
        // A download that cannot even start takes the same way out, so the caller sees one form of
        // failure text.
        FailWithResolvedText(url, ErrorSuffix(e), onFailure);
    }
}

void HttpManager::PostJson(const std::string& url, const std::string& json, TextCallback onSuccess,
                           TextCallback onFailure) {
    std::shared_ptr<Engine::WebRequest> request = Engine::WebRequest::Create(url, Engine::WebRequest::kMethodPost);
    request->SetUseHttpContinue(false);
    request->SetUploadData(std::vector<uint8_t>(json.begin(), json.end()), "application/json;charset=utf-8");
    request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
    request->SetDownloadHandler(std::make_shared<Engine::DownloadHandlerBuffer>());
    request->SetTimeout(kPostTimeoutSeconds);
    request->SendWebRequest()->AddCompleted([onSuccess, onFailure](Engine::AsyncOperation& op) {
        const std::shared_ptr<Engine::WebRequest>& r = static_cast<Engine::WebRequestAsyncOperation&>(op).Request();
        if (r->IsHttpError() || r->IsNetworkError()) {
            if (onFailure) onFailure(Engine::Format("responseCode:{0} errorMsg:{1}", r->ResponseCode(), r->Error()));
        } else if (onSuccess) {
            onSuccess(r->GetDownloadHandler() ? r->GetDownloadHandler()->Text() : std::string());
        }
        // Unlike in Get, the request is released after the callbacks, as they are handed text read
        // straight from it.
        r->Abort();
        r->Dispose();
    });
}

std::string HttpManager::ResolveUri(const std::string& uriString) {
    State& s = S();
    if (auto hit = s.resultCache.find(uriString); hit != s.resultCache.end()) return hit->second;
    try {
        // HostOf raises inside the try, so a malformed address is reported and shortened just like
        // a failed lookup.
        const std::string joined = JoinAddresses(Engine::Dns::GetHostAddresses(HostOf(uriString)));
        s.resultCache[uriString] = joined;
        return joined;
    } catch (const std::exception& e) {
        LauncherTracing::ClientReportDnsError("HttpManager", uriString, e.what());
        return ShrinkErrorMessage(e.what());
    }
}

std::string HttpManager::ShrinkErrorMessage(const std::string& errorMessage) {
    std::string text = errorMessage;
    const std::string::size_type cr = text.find('\r');
    // A line feed counts only when the text holds no carriage return at all.
    const std::string::size_type cut = cr != std::string::npos ? cr : text.find('\n');
    if (cut != std::string::npos) text.resize(cut);
    std::u16string units = Engine::Utf16::FromUtf8(text);
    if (units.size() <= 80) return text;
    std::size_t keep = 80;
    // With 79 letters and then an emoji, unit 80 is the first half of the pair, so 79 units are
    // kept. With 78 letters the pair ends exactly at unit 80 and stays.
    if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;  // never half a pair
    units.resize(keep);
    return Engine::Utf16::ToUtf8(units);
}

void HttpManager::Reset() {
    State& s = S();
    s.resultCache.clear();
    s.pending.clear();
    s.resolveTimeout = std::chrono::milliseconds(3000);
}

}  // namespace Travok::Modules::Update
