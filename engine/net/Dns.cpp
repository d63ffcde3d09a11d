#include "engine/net/Dns.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/MainThread.h"

namespace Engine {
namespace {

int ErrorCodeFor(int gai) {
    switch (gai) {
        case EAI_NONAME: return 11001;
#ifdef EAI_NODATA
        case EAI_NODATA: return 11004;
#endif
        case EAI_AGAIN: return 11002;
        case EAI_FAIL: return 11003;
        default: return 10022;
    }
}

// The answer for a name that needs no resolver: an address literal, or a name that can never resolve.
bool AnswerWithoutResolver(const std::string& host, std::vector<IPAddress>& addresses) {
    IPAddress literal;
    if (IPAddress::TryParse(host, literal)) {
        addresses = {literal};
        return true;
    }
    if (host.empty() || host.find('\0') != std::string::npos || Dns::IsReservedInvalidName(host))
        throw SocketException(11001, "Name or service not known");
    return false;
}

struct TestTable {
    std::mutex lock;
    std::map<std::string, Dns::TestAnswer> answers;
};
TestTable& Table() {
    static TestTable* table = new TestTable();  // resolver threads may still read it at exit
    return *table;
}

bool AnswerFromTestTable(const std::string& host, std::vector<IPAddress>& addresses) {
    Dns::TestAnswer answer;
    {
        TestTable& t = Table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.answers.find(host);
        if (it == t.answers.end()) return false;
        answer = it->second;
    }
    if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
    if (!answer.error.empty()) throw SocketException(11001, answer.error);
    addresses = std::move(answer.addresses);
    return true;
}

std::vector<IPAddress> Resolve(const std::string& host) {
    std::vector<IPAddress> answered;
    if (AnswerWithoutResolver(host, answered)) return answered;
    if (AnswerFromTestTable(host, answered)) return answered;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        std::string message = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
        throw SocketException(ErrorCodeFor(rc), message);
    }
    std::vector<IPAddress> out;
    for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
        IPAddress ip;
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            std::array<uint8_t, 4> b{};
            std::memcpy(b.data(), &sin->sin_addr, 4);
            ip = IPAddress::FromV4(b);
        } else if (a->ai_family == AF_INET6 && a->ai_addrlen >= sizeof(sockaddr_in6)) {
            const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
            std::array<uint8_t, 16> b{};
            std::memcpy(b.data(), &sin6->sin6_addr, 16);
            ip = IPAddress::FromV6(b, sin6->sin6_scope_id);
        } else {
            continue;
        }
        if (std::find(out.begin(), out.end(), ip) == out.end()) out.push_back(ip);
    }
    freeaddrinfo(list);
    return out;
}

// A few resolver threads, started on demand: a lookup blocks its thread for as long as the resolver takes,
// so one slow name must not hold up every other.
class ResolverPool {
public:
    static ResolverPool& Instance() {
        static ResolverPool pool;
        return pool;
    }

    void Run(std::function<void()> job) {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Jobs.push_back(std::move(job));
        // An idle thread stays counted until it has taken a job, so the jobs that no idle thread will take
        // are those beyond the idle count: each of them gets a thread of its own, up to the bound.
        if (m_Jobs.size() > m_Idle && m_Threads.size() < Dns::kResolverThreads)
            m_Threads.emplace_back([this] { Work(); });
        m_Wake.notify_one();
    }

private:

    ResolverPool() { MainThread::Pending(); }  // the main-thread queue must outlive the resolver threads

    ~ResolverPool() {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Stop = true;
            m_Jobs.clear();
        }
        m_Wake.notify_all();
        for (auto& t : m_Threads) t.join();
    }

    void Work() {
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;) {
            ++m_Idle;
            m_Wake.wait(lock, [&] { return m_Stop || !m_Jobs.empty(); });
            --m_Idle;
            if (m_Stop) return;
            auto job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Threads;
    std::size_t m_Idle = 0;
    bool m_Stop = false;
};

}  // namespace

bool Dns::IsReservedInvalidName(std::string_view host) {
    while (!host.empty() && host.back() == '.') host.remove_suffix(1);
    constexpr std::string_view kInvalid = "invalid";
    if (host.size() < kInvalid.size()) return false;
    std::string_view tail = host.substr(host.size() - kInvalid.size());
    for (std::size_t i = 0; i < kInvalid.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kInvalid[i]) return false;
    return host.size() == kInvalid.size() || host[host.size() - kInvalid.size() - 1] == '.';
}

std::vector<IPAddress> Dns::GetHostAddresses(const std::string& hostNameOrAddress) { return Resolve(hostNameOrAddress); }

void Dns::PostAnswer(const std::shared_ptr<HostLookup>& lookup, std::vector<IPAddress> addresses,
                     std::shared_ptr<const SocketException> error) {
    // The posted work holds the lookup until it has completed on the main thread.
    MainThread::Post([lookup, addresses = std::move(addresses), error = std::move(error)]() mutable {
        lookup->m_Addresses = std::move(addresses);
        lookup->m_Error = std::move(error);
        lookup->Complete();
    });
}

std::shared_ptr<HostLookup> Dns::GetHostAddressesAsync(const std::string& hostNameOrAddress) {
    auto lookup = std::make_shared<HostLookup>(hostNameOrAddress);
    // Literals and names that can never resolve are answered at once: no resolver thread, no waiting.
    try {
        std::vector<IPAddress> answered;
        if (AnswerWithoutResolver(hostNameOrAddress, answered)) {
            PostAnswer(lookup, std::move(answered), nullptr);
            return lookup;
        }
    } catch (const SocketException& e) {
        PostAnswer(lookup, {}, std::make_shared<SocketException>(e));
        return lookup;
    }
    ResolverPool::Instance().Run([lookup] {
        std::vector<IPAddress> addresses;
        std::shared_ptr<const SocketException> error;
        try {
            addresses = Resolve(lookup->HostName());
        } catch (const SocketException& e) {
            error = std::make_shared<SocketException>(e);
        } catch (const std::exception& e) {
            error = std::make_shared<SocketException>(10022, e.what());
        }
        Dns::PostAnswer(lookup, std::move(addresses), std::move(error));
    });
    return lookup;
}

}  // namespace Engine

namespace Engine {

void Dns::SetTestAnswer(const std::string& host, TestAnswer answer) {
    TestTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.answers[host] = std::move(answer);
}

void Dns::ClearTestAnswers() {
    TestTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.answers.clear();
}

}  // namespace Engine
