#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/base/MainThread.h"
#include "engine/net/Dns.h"

namespace Engine::NetDetail {

class Transfer;
namespace {
void RequestResume(const std::shared_ptr<Transfer>& t);

std::atomic<int64_t> g_QueuedBodyBytes{0};
std::atomic<int64_t> g_PeakQueuedBodyBytes{0};

// Emptied body buffers, shared by every transfer, so a steady stream of pieces reuses the same few.
class PiecePool {
public:
    std::vector<uint8_t> Take() {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Free.empty()) return {};
        std::vector<uint8_t> piece = std::move(m_Free.back());
        m_Free.pop_back();
        return piece;
    }
    void Give(std::vector<uint8_t>&& piece) {
        piece.clear();
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Free.size() < kMaxFree) m_Free.push_back(std::move(piece));
    }

private:
    static constexpr size_t kMaxFree = 16;
    std::mutex m_Lock;
    std::vector<std::vector<uint8_t>> m_Free;
};

PiecePool& Pieces() {
    static PiecePool* pool = new PiecePool;  // never destroyed: transfers may still go during exit
    return *pool;
}
}  // namespace

// One transfer. Its TransferSpec and sink are fixed before the worker sees it; the curl handle and the parse
// state below are touched by the worker only; `cancelled` is the one field shared across threads.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    TransferSpec spec;
    std::weak_ptr<TransferSink> sink;
    std::atomic<bool> cancelled{false};

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    HeaderList responseHeaders;
    bool headersPosted = false;
    bool pausedForQueue = false;             // worker only: curl holds the body until resumed
    bool localFile = false;                  // curl refuses to pause a local-file read: it is never bounded
    std::atomic<int64_t> queuedBytes{0};     // body bytes posted and not yet delivered
    std::atomic<bool> wantsResume{false};    // the worker paused, or is about to; the main thread resumes it

    // Body pieces on their way to the main thread.
    std::mutex bodyLock;
    std::vector<std::vector<uint8_t>> body;
    bool deliveryPosted = false;
    std::vector<std::vector<uint8_t>> delivering;  // main thread only

    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headerList != nullptr) curl_slist_free_all(headerList);
    }

    // Posts work for the sink; it runs only while the transfer is not cancelled and the sink still exists.
    template <class F>
    void PostToSink(F&& call) {
        MainThread::Post([self = shared_from_this(), call = std::forward<F>(call)]() mutable {
            if (self->cancelled.load(std::memory_order_acquire)) return;
            if (auto s = self->sink.lock()) call(*s);
        });
    }

    // Queues one body piece. Pieces wait in the transfer's own queue, and one posted item delivers all that
    // arrived by the time it runs, so a fast body costs one post per frame rather than one per piece. Their
    // bytes count as queued until the main thread has taken them, delivered or not, so a cancelled transfer
    // or a receiver that went away never leaves the count (and a paused body) behind.
    void PushBody(const char* data, size_t length) {
        std::vector<uint8_t> piece = Pieces().Take();
        piece.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
        const auto n = static_cast<int64_t>(length);
        queuedBytes.fetch_add(n);
        const int64_t total = g_QueuedBodyBytes.fetch_add(n) + n;
        for (int64_t peak = g_PeakQueuedBodyBytes.load(); total > peak;)
            if (g_PeakQueuedBodyBytes.compare_exchange_weak(peak, total)) break;
        bool post;
        {
            std::lock_guard<std::mutex> guard(bodyLock);
            body.push_back(std::move(piece));
            post = !deliveryPosted;
            deliveryPosted = true;
        }
        if (post) MainThread::Post([self = shared_from_this()] { self->DeliverBody(); });
    }

    // Main thread: hands every queued piece to the sink in order; emptied buffers go back to the pool.
    // The list is swapped out whole, so a sink that runs the queue from inside still sees each piece once.
    void DeliverBody() {
        std::vector<std::vector<uint8_t>> pieces = std::move(delivering);
        {
            std::lock_guard<std::mutex> guard(bodyLock);
            pieces.swap(body);
            deliveryPosted = false;
        }
        std::size_t i = 0;
        try {
            for (; i < pieces.size(); ++i) {
                std::vector<uint8_t>& piece = pieces[i];
                if (!cancelled.load(std::memory_order_acquire))
                    if (auto s = sink.lock()) s->OnTransferData(piece.data(), piece.size());
                Recycle(piece);
            }
        } catch (...) {
            for (; i < pieces.size(); ++i) Recycle(pieces[i]);
            pieces.clear();
            delivering = std::move(pieces);
            throw;
        }
        pieces.clear();
        delivering = std::move(pieces);
    }

    void Recycle(std::vector<uint8_t>& piece) {
        const auto n = static_cast<int64_t>(piece.size());
        Pieces().Give(std::move(piece));
        Taken(n);
    }

    // Main thread: the main thread has taken `n` queued bytes; a paused body goes on.
    void Taken(int64_t n) {
        queuedBytes.fetch_sub(n);
        g_QueuedBodyBytes.fetch_sub(n);
        if (wantsResume.exchange(false) && !cancelled.load(std::memory_order_acquire))
            RequestResume(shared_from_this());
    }

    // Worker: whether a piece of `length` bytes must wait for the main thread to take what is queued.
    bool QueueIsFull(size_t length) const {
        const int64_t queued = queuedBytes.load();
        return queued > 0 && queued + static_cast<int64_t>(length) > kMaxQueuedBodyBytes;
    }

    void PostHeadersOnce() {
        if (headersPosted) return;
        headersPosted = true;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        PostToSink([code, length, line = statusLine, headers = responseHeaders](TransferSink& s) mutable {
            s.OnTransferHeaders(code, static_cast<int64_t>(length), std::move(line), std::move(headers));
        });
    }
};

namespace {

constexpr long kReceiveBufferBytes = 256 * 1024;

// Cleared for good once the worker has been torn down at process exit, so late callers do not touch it.
std::atomic<bool> g_WorkerGone{false};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    if (t->cancelled.load(std::memory_order_acquire)) return 0;  // makes curl stop this transfer
    t->PostHeadersOnce();
    if (length == 0) return 0;
    if (!t->localFile && t->QueueIsFull(length)) {
        // Announced first and checked again: the main thread may have taken everything in between, and then
        // nothing would resume a paused body.
        t->wantsResume.store(true);
        if (t->QueueIsFull(length)) {
            t->pausedForQueue = true;
            return CURL_WRITEFUNC_PAUSE;  // curl keeps these bytes and hands them over again once resumed
        }
        t->wantsResume.store(false);
    }
    t->PushBody(data, length);
    return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    std::string_view line = Trim(std::string_view(data, length));
    if (line.substr(0, 5) == "HTTP/") {
        // Every response of a redirect chain starts afresh; the last one is the answer.
        t->statusLine = std::string(line);
        t->responseHeaders.clear();
    } else if (!line.empty() && !t->statusLine.empty()) {
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            t->responseHeaders.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
    }
    return length;
}

std::string HostOf(const std::string& url) {
    std::string host;
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return host;
    char* part = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part != nullptr) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    return host;
}

TransferError Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK: return TransferError::None;
        case CURLE_URL_MALFORMAT: return TransferError::MalformedUrl;
        case CURLE_UNSUPPORTED_PROTOCOL: return TransferError::UnsupportedProtocol;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return TransferError::CannotResolveHost;
        case CURLE_COULDNT_CONNECT: return TransferError::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT: return TransferError::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED: return TransferError::SecureChannel;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY: return TransferError::ConnectionClosed;
        case CURLE_SEND_ERROR: return TransferError::SendFailure;
        case CURLE_TOO_MANY_REDIRECTS: return TransferError::TooManyRedirects;
        case CURLE_FILE_COULDNT_READ_FILE:
        case CURLE_READ_ERROR: return TransferError::FileNotReadable;
        default: return TransferError::Other;
    }
}

class Worker {
public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }

    void Submit(std::shared_ptr<Transfer> t) {
        m_Active.fetch_add(1);
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(m_Multi);
    }

    void Resume(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Resumed.push_back(std::move(t));
        }
        curl_multi_wakeup(m_Multi);
    }

    void Cancel(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Cancelled.push_back(std::move(t));
        }
        curl_multi_wakeup(m_Multi);
    }

    int Active() const { return m_Active.load(); }

private:
    Worker() {
        MainThread::Pending();  // the main-thread queue must outlive this worker at exit
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        m_Thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Stop = true;
        }
        curl_multi_wakeup(m_Multi);
        if (m_Thread.joinable()) m_Thread.join();
        curl_multi_cleanup(m_Multi);
        g_WorkerGone.store(true);
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> incoming, cancelled, resumed;
            bool stop;
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                incoming.swap(m_Incoming);
                cancelled.swap(m_Cancelled);
                resumed.swap(m_Resumed);
                stop = m_Stop;
            }
            if (stop) {
                for (auto& t : incoming) t->cancelled.store(true);
                for (auto& [raw, t] : m_Running) {
                    t->cancelled.store(true);
                    Release(*t);
                }
                m_Running.clear();
                return;
            }
            for (auto& t : incoming) {
                if (t->cancelled.load()) {
                    m_Active.fetch_sub(1);
                    continue;
                }
                Begin(t);
            }
            for (auto& t : cancelled) {
                auto it = m_Running.find(t.get());
                if (it == m_Running.end()) continue;
                Release(*t);
                m_Running.erase(it);
                m_Active.fetch_sub(1);
            }
            for (auto& t : resumed) {
                if (!t->pausedForQueue || t->easy == nullptr || m_Running.count(t.get()) == 0) continue;
                // Cleared first: unpausing hands the held bytes over at once, and they may pause it again.
                t->pausedForQueue = false;
                curl_easy_pause(t->easy, CURLPAUSE_CONT);
            }
            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_Multi, &left)) {
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            }
            curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Begin(const std::shared_ptr<Transfer>& t) {
        const TransferSpec& spec = t->spec;
        if (std::string host = HostOf(spec.url); Dns::IsReservedInvalidName(host)) {
            Fail(t, TransferError::CannotResolveHost, "Could not resolve host: " + host);
            return;
        }
        CURL* e = curl_easy_init();
        t->easy = e;
        if (e == nullptr) {
            Fail(t, TransferError::Other, "Out of memory");
            return;
        }
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_URL, spec.url.c_str());
        t->localFile = EqualsNoCase(std::string_view(spec.url).substr(0, 5), "file:");
        // Outside input names the addresses: only web and local-file transfers, and redirects may not turn a
        // web address into a local file.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        if (spec.redirectLimit > 0) {
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(spec.redirectLimit));
        }
        if (spec.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(spec.timeoutMs));
        if (!spec.caBundlePath.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, spec.caBundlePath.c_str());
        // Larger reads than curl's default mean fewer, larger pieces for the main thread to write out.
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

        static const char kEmpty[] = "";
        const char* body = spec.body.empty() ? kEmpty : reinterpret_cast<const char*>(spec.body.data());
        if (spec.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (spec.hasBody || spec.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body);
            if (spec.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
        } else if (spec.method != "GET") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
        }

        for (const auto& [name, value] : spec.headers) {
            if (EqualsNoCase(name, "Accept-Encoding")) {
                // Asked for through curl so that it also decodes what it asked for.
                curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, value.c_str());
                continue;
            }
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t->headerList = curl_slist_append(t->headerList, line.c_str());
        }
        if (!spec.useHttpContinue) t->headerList = curl_slist_append(t->headerList, "Expect:");
        if (t->headerList != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

        if (curl_multi_add_handle(m_Multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            t->easy = nullptr;
            Fail(t, TransferError::Other, "The transfer could not be started");
            return;
        }
        m_Running.emplace(t.get(), t);
    }

    // Takes the handle out of the multi and frees it here, on the worker, where curl expects it.
    void Release(Transfer& t) {
        if (t.easy == nullptr) return;
        curl_multi_remove_handle(m_Multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    void Fail(const std::shared_ptr<Transfer>& t, TransferError error, std::string detail) {
        TransferOutcome outcome{error, std::move(detail), 0};
        t->PostToSink([outcome](TransferSink& s) { s.OnTransferDone(outcome); });
        m_Active.fetch_sub(1);
    }

    void Finish(CURL* easy, CURLcode code) {
        Transfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        auto it = m_Running.find(raw);
        if (it == m_Running.end()) return;
        std::shared_ptr<Transfer> t = std::move(it->second);
        m_Running.erase(it);

        TransferOutcome outcome;
        outcome.error = Classify(code);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
        if (code != CURLE_OK)
            outcome.detail = t->errorBuffer[0] != '\0' ? std::string(t->errorBuffer) : curl_easy_strerror(code);
        if (outcome.responseCode != 0 || !t->statusLine.empty()) t->PostHeadersOnce();
        Release(*t);
        t->PostToSink([outcome = std::move(outcome)](TransferSink& s) { s.OnTransferDone(outcome); });
        m_Active.fetch_sub(1);
    }

    std::mutex m_Lock;
    std::vector<std::shared_ptr<Transfer>> m_Incoming;
    std::vector<std::shared_ptr<Transfer>> m_Cancelled;
    std::vector<std::shared_ptr<Transfer>> m_Resumed;
    bool m_Stop = false;
    std::atomic<int> m_Active{0};
    CURLM* m_Multi = nullptr;
    std::unordered_map<Transfer*, std::shared_ptr<Transfer>> m_Running;  // worker thread only
    std::thread m_Thread;
};

void RequestResume(const std::shared_ptr<Transfer>& t) {
    if (!g_WorkerGone.load()) Worker::Instance().Resume(t);
}

}  // namespace

std::shared_ptr<Transfer> StartTransfer(TransferSpec spec, std::weak_ptr<TransferSink> sink) {
    auto t = std::make_shared<Transfer>();
    t->spec = std::move(spec);
    t->sink = std::move(sink);
    if (g_WorkerGone.load()) {
        t->cancelled.store(true);
        return t;
    }
    Worker::Instance().Submit(t);
    return t;
}

void CancelTransfer(const std::shared_ptr<Transfer>& transfer) {
    if (!transfer) return;
    if (transfer->cancelled.exchange(true, std::memory_order_acq_rel)) return;
    if (g_WorkerGone.load()) return;
    Worker::Instance().Cancel(transfer);
}

int ActiveTransferCount() { return g_WorkerGone.load() ? 0 : Worker::Instance().Active(); }

int64_t QueuedBodyBytes() { return g_QueuedBodyBytes.load(); }
int64_t PeakQueuedBodyBytes() { return g_PeakQueuedBodyBytes.load(); }
void ResetPeakQueuedBodyBytes() { g_PeakQueuedBodyBytes.store(g_QueuedBodyBytes.load()); }

}  // namespace Engine::NetDetail
