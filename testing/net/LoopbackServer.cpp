#include "testing/net/LoopbackServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/io/SafeJoin.h"

namespace Testing {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Find(const HeaderPairs& pairs, std::string_view name) {
    for (const auto& [n, v] : pairs)
        if (EqualsNoCase(n, name)) return v;
    return "";
}

std::string ContentTypeFor(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".txt") return "text/plain";
    if (ext == ".json") return "application/json";
    if (ext == ".html" || ext == ".htm") return "text/html";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

// A fresh key and self-signed certificate for the loopback names, in memory.
struct Credentials {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pem;

    Credentials() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (key == nullptr || cert == nullptr) throw std::runtime_error("cannot make a test certificate");
        X509_set_version(cert, 2);
        uint32_t serial = 0;
        RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(serial & 0x7fffffff));
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        const std::pair<int, const char*> extensions[] = {
            {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_subject_key_identifier, "hash"},
        };
        for (const auto& [nid, value] : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            if (ext == nullptr) throw std::runtime_error("cannot make a test certificate extension");
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign the test certificate");
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<std::size_t>(length));
        BIO_free(bio);
    }
    ~Credentials() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// The system's default queue of 5 drops connections of a burst, which the client's kernel retries a
// second later; this one takes the bursts of the launcher and the benchmarks.
constexpr int kListenBacklog = 1024;

// How many connections wait for a thread; shared by the pool and the handlers, and outlives both.
struct PoolLoad {
    std::atomic<int> waiting{0};
};

// The server's task queue: a thread for every connection, started when a connection finds none free, up to
// a limit. A fixed pool lets idle kept-alive connections hold every thread while new ones wait their turn.
class GrowingPool : public httplib::TaskQueue {
public:
    GrowingPool(std::size_t initial, std::size_t limit, std::shared_ptr<PoolLoad> load)
        : m_Limit(std::max(initial, limit)), m_Load(std::move(load)) {
        std::lock_guard<std::mutex> guard(m_Lock);
        while (m_Threads.size() < initial) Start();
    }
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Jobs.push_back(std::move(fn));
        // An idle thread counts as free until it has taken a job, so only jobs beyond the idle count need one.
        if (m_Jobs.size() > m_Idle && m_Threads.size() < m_Limit) Start();
        Publish();
        m_Wake.notify_one();
    }

    void shutdown() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Stop = true;
            threads.swap(m_Threads);
        }
        m_Wake.notify_all();
        for (auto& t : threads) t.join();
    }

private:
    // Under the lock. A thread counts as free from its start, so a job never looks unserved while it starts.
    void Start() {
        ++m_Idle;
        m_Threads.emplace_back([this] { Work(); });
    }
    void Work() {
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;) {
            m_Wake.wait(lock, [&] { return m_Stop || !m_Jobs.empty(); });
            // Accepted connections are still served when stopping, as the library's own pool does.
            if (m_Jobs.empty()) return;
            --m_Idle;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            Publish();
            lock.unlock();
            job();
            lock.lock();
            ++m_Idle;
            Publish();
        }
    }
    void Publish() {
        m_Load->waiting.store(m_Jobs.size() > m_Idle ? static_cast<int>(m_Jobs.size() - m_Idle) : 0);
    }

    const std::size_t m_Limit;
    const std::shared_ptr<PoolLoad> m_Load;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Threads;
    std::size_t m_Idle = 0;
    bool m_Stop = false;
};

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const { return Find(headers, name); }

bool RecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (EqualsNoCase(n, name)) return true;
    return false;
}

std::string RecordedRequest::Param(std::string_view name) const {
    for (const auto& [n, v] : params)
        if (n == name) return v;
    return "";
}

struct LoopbackServer::Impl {
    struct RouteEntry {
        std::string method;
        std::string path;
        RouteHandler handler;
    };
    struct Mount {
        std::string prefix;
        std::filesystem::path folder;
    };
    struct FaultEntry {
        std::string prefix;
        Fault fault;
    };

    Options options;
    std::unique_ptr<Credentials> credentials;
    std::filesystem::path certDir;
    std::filesystem::path certFile;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    int listenSocket = -1;
    std::shared_ptr<PoolLoad> load = std::make_shared<PoolLoad>();

    mutable std::mutex lock;
    std::vector<RecordedRequest> recorded;
    std::vector<RouteEntry> routes;
    std::vector<Mount> mounts;
    std::vector<FaultEntry> faults;

    std::mutex stopLock;
    std::condition_variable stopCv;
    bool stopping = false;

    // False when the server is stopping, so handlers give up at once.
    bool SleepFor(std::chrono::nanoseconds d) {
        std::unique_lock<std::mutex> l(stopLock);
        return !stopCv.wait_for(l, d, [&] { return stopping; });
    }
    bool Stopping() {
        std::lock_guard<std::mutex> l(stopLock);
        return stopping;
    }

    RecordedRequest Record(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        std::size_t q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        for (const auto& [n, v] : req.headers) {
            // The library adds the peer's addresses as pseudo headers; they were not sent.
            if (n == "REMOTE_ADDR" || n == "REMOTE_PORT" || n == "LOCAL_ADDR" || n == "LOCAL_PORT") continue;
            r.headers.emplace_back(n, v);
        }
        r.body = req.body;
        for (const auto& [n, f] : req.files) r.parts.push_back(FormPart{f.name, f.filename, f.content_type, f.content});
        for (const auto& [n, v] : req.params) r.params.emplace_back(n, v);
        return r;
    }

    std::optional<Fault> TakeFault(const std::string& path) {
        std::lock_guard<std::mutex> l(lock);
        for (auto it = faults.rbegin(); it != faults.rend(); ++it) {
            if (path.compare(0, it->prefix.size(), it->prefix) != 0 || it->fault.times == 0) continue;
            if (it->fault.times > 0) --it->fault.times;
            return it->fault;
        }
        return std::nullopt;
    }

    bool FindRoute(const RecordedRequest& r, RouteHandler& out) {
        std::lock_guard<std::mutex> l(lock);
        for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
            if (it->method != "*" && it->method != r.method && !(r.method == "HEAD" && it->method == "GET")) continue;
            const std::string& p = it->path;
            bool match = !p.empty() && p.back() == '*' ? r.path.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0
                                                      : r.path == p;
            if (match) {
                out = it->handler;
                return true;
            }
        }
        return false;
    }

    bool ServeFile(const RecordedRequest& r, ServerResponse& out) {
        if (r.method != "GET" && r.method != "HEAD") return false;
        std::vector<Mount> copy;
        {
            std::lock_guard<std::mutex> l(lock);
            copy = mounts;
        }
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
            if (r.path.compare(0, it->prefix.size(), it->prefix) != 0) continue;
            std::string relative = r.path.substr(it->prefix.size());
            while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
            if (!Engine::IsSafeRelativePath(relative)) continue;
            std::filesystem::path file = Engine::SafeJoin(it->folder.string(), relative);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::ifstream in(file, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            out.status = 200;
            out.body = content.str();
            out.contentType = ContentTypeFor(file);
            return true;
        }
        return false;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r = Record(req);
        {
            std::lock_guard<std::mutex> l(lock);
            recorded.push_back(r);
        }
        std::optional<Fault> fault = TakeFault(r.path);

        ServerResponse answer;
        RouteHandler handler;
        if (FindRoute(r, handler)) {
            try {
                handler(r, answer);
            } catch (const std::exception& e) {
                answer = ServerResponse{};
                answer.status = 500;
                answer.body = std::string("route failed: ") + e.what();
            }
        } else if (!ServeFile(r, answer)) {
            answer.status = 404;
            answer.body = "Not Found";
        }

        if (fault && fault->delay.count() > 0 && !SleepFor(fault->delay)) {
            res.status = 503;
            res.set_header("Connection", "close");
            return;
        }
        if (fault && fault->status != 0) answer.status = fault->status;

        // A plain answer to a Range request is left to the library, which cuts the body, answers 206 with
        // Content-Range, or 416 when the range lies outside the body.
        res.status = (answer.status == 200 && !req.ranges.empty()) ? -1 : answer.status;
        for (const auto& [n, v] : answer.headers) res.set_header(n, v);
        // Every thread taken and connections waiting: this client closes and its thread serves the next one.
        if (options.keepAlive && load->waiting.load() > 0 && !res.has_header("Connection"))
            res.set_header("Connection", "close");

        bool shaped = fault && (fault->throttleBytesPerSecond > 0 || fault->truncateAfterBytes >= 0 ||
                                fault->dropBody || fault->closeChunkedAfterBytes >= 0);
        if (!shaped) {
            res.set_content(answer.body, answer.contentType);
            return;
        }
        auto body = std::make_shared<std::string>(std::move(answer.body));
        const std::size_t total = body->size();
        const int64_t bps = fault->throttleBytesPerSecond;
        // Without a throttle, pieces are cut small enough that a limit lands mid-body.
        const std::size_t slice = bps > 0 ? static_cast<std::size_t>(std::max<int64_t>(1, bps / 20)) : 4096;

        if (fault->closeChunkedAfterBytes >= 0) {
            const std::size_t limit = std::min<std::size_t>(total, static_cast<std::size_t>(fault->closeChunkedAfterBytes));
            const bool complete = static_cast<uint64_t>(fault->closeChunkedAfterBytes) >= total;
            res.set_chunked_content_provider(answer.contentType, [this, body, limit, complete, slice, bps](
                                                                      std::size_t offset, httplib::DataSink& sink) {
                if (offset >= limit) {
                    if (complete) {
                        sink.done();
                        return true;
                    }
                    return false;  // the library drops the connection without the last chunk
                }
                std::size_t n = std::min(slice, limit - offset);
                if (bps > 0 && !SleepFor(std::chrono::microseconds(static_cast<int64_t>(n) * 1000000 / bps)))
                    return false;
                sink.write(body->data() + offset, n);
                return true;
            });
            return;
        }

        int64_t limit64 = static_cast<int64_t>(total);
        if (fault->dropBody) limit64 = 0;
        else if (fault->truncateAfterBytes >= 0) limit64 = std::min(limit64, fault->truncateAfterBytes);
        const std::size_t limit = static_cast<std::size_t>(limit64);
        res.set_content_provider(total, answer.contentType, [this, body, limit, slice, bps](
                                                                std::size_t offset, std::size_t length,
                                                                httplib::DataSink& sink) {
            if (offset >= limit) return false;  // the library drops the connection short of the length
            std::size_t n = std::min({length, slice, limit - offset});
            if (bps > 0 && !SleepFor(std::chrono::microseconds(static_cast<int64_t>(n) * 1000000 / bps)))
                return false;
            sink.write(body->data() + offset, n);
            return true;
        });
    }
};

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : m_Impl(std::make_unique<Impl>()) {
    Impl& s = *m_Impl;
    s.options = options;
    if (options.tls) {
        s.credentials = std::make_unique<Credentials>();
        std::random_device device;
        s.certDir = std::filesystem::temp_directory_path() /
                    ("loopback-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(s.certDir);
        s.certFile = s.certDir / "cert.pem";
        std::ofstream(s.certFile, std::ios::binary) << s.credentials->pem;
        s.server = std::make_unique<httplib::SSLServer>(s.credentials->cert, s.credentials->key);
    } else {
        s.server = std::make_unique<httplib::Server>();
    }
    // Headers and body go out in separate writes; without this, delayed acknowledgements stall every
    // kept-alive exchange for tens of milliseconds.
    s.server->set_tcp_nodelay(true);
    const auto threads = static_cast<std::size_t>(std::max(2, options.threads));
    const auto maxThreads = static_cast<std::size_t>(std::max(options.threads, options.maxThreads));
    s.server->new_task_queue = [threads, maxThreads, load = s.load] { return new GrowingPool(threads, maxThreads, load); };
    // Only the listening socket passes here; it is remembered so that its queue can be made longer.
    s.server->set_socket_options([impl = m_Impl.get()](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        impl->listenSocket = sock;
    });
    if (options.keepAlive) {
        s.server->set_keep_alive_max_count(100000);
        s.server->set_keep_alive_timeout(1);
    } else {
        s.server->set_keep_alive_max_count(1);
    }
    auto handler = [impl = m_Impl.get()](const httplib::Request& req, httplib::Response& res) { impl->Handle(req, res); };
    const char* any = ".*";
    s.server->Get(any, handler);
    s.server->Post(any, handler);
    s.server->Put(any, handler);
    s.server->Patch(any, handler);
    s.server->Delete(any, handler);
    s.server->Options(any, handler);

    s.port = s.server->bind_to_any_port("127.0.0.1");
    if (s.port <= 0) throw std::runtime_error("the loopback server cannot bind a port");
    // Listening again on a listening socket only changes the length of its queue.
    if (s.listenSocket < 0 || ::listen(s.listenSocket, kListenBacklog) != 0)
        throw std::runtime_error("the loopback server cannot lengthen its listen queue");
    s.thread = std::thread([impl = m_Impl.get()] { impl->server->listen_after_bind(); });
    for (int i = 0; i < 2000 && !s.server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    Impl& s = *m_Impl;
    {
        std::lock_guard<std::mutex> l(s.stopLock);
        s.stopping = true;
    }
    s.stopCv.notify_all();
    s.server->stop();
    if (s.thread.joinable()) s.thread.join();
    s.server.reset();
    if (!s.certDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(s.certDir, ec);
    }
}

int LoopbackServer::Port() const { return m_Impl->port; }

std::string LoopbackServer::BaseUrl() const {
    return std::string(m_Impl->options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Impl->port);
}

std::string LoopbackServer::Url(std::string_view path) const {
    std::string p(path);
    if (p.empty() || p.front() != '/') p.insert(p.begin(), '/');
    return BaseUrl() + p;
}

void LoopbackServer::ServeFolder(const std::filesystem::path& folder, std::string mountPath) {
    if (mountPath.empty() || mountPath.front() != '/') mountPath.insert(mountPath.begin(), '/');
    std::lock_guard<std::mutex> l(m_Impl->lock);
    m_Impl->mounts.push_back(Impl::Mount{std::move(mountPath), folder});
}

void LoopbackServer::Route(std::string method, std::string path, RouteHandler handler) {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    m_Impl->routes.push_back(Impl::RouteEntry{std::move(method), std::move(path), std::move(handler)});
}

void LoopbackServer::AddFault(std::string pathPrefix, Fault fault) {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    m_Impl->faults.push_back(Impl::FaultEntry{std::move(pathPrefix), fault});
}

void LoopbackServer::ClearFaults() {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    m_Impl->faults.clear();
}

int LoopbackServer::WaitingConnections() const { return m_Impl->load->waiting.load(); }

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    return m_Impl->recorded;
}

int LoopbackServer::RequestCount() const {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    return static_cast<int>(m_Impl->recorded.size());
}

std::optional<RecordedRequest> LoopbackServer::LastRequest() const {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    if (m_Impl->recorded.empty()) return std::nullopt;
    return m_Impl->recorded.back();
}

void LoopbackServer::ClearRequests() {
    std::lock_guard<std::mutex> l(m_Impl->lock);
    m_Impl->recorded.clear();
}

const std::string& LoopbackServer::CertificatePem() const {
    static const std::string kNone;
    return m_Impl->credentials ? m_Impl->credentials->pem : kNone;
}

const std::filesystem::path& LoopbackServer::CertificateFile() const { return m_Impl->certFile; }

}  // namespace Testing
