// Web requests from the loopback server with 8 in flight, each body kept in memory (completions drained on
// this thread as frames would), against the curl command's own parallel mode on the same files in the same
// run: 2,000 files of 16 KB, and 20 files of 50 MB.
//
// The server runs in a child process of its own, so that the CPU counted for this process is the caller's
// alone: the main thread and the engine's transfer thread. Rounds alternate which side goes first; the
// counters are medians over the rounds: engine_s, curl_s, ratio (engine / curl), caller_cpu_s (user and
// system time of this process during the engine's round) and main_cpu_s (the main thread's share of it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/base/MainThread.h"
#include "engine/net/WebRequest.h"
#include "testing/net/LoopbackServer.h"

namespace {

constexpr int kInFlight = 8;

double ProcessCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A loopback server in a child process, started before the engine's transfer thread exists, serving one
// temporary folder; the child goes when the pipe to it closes at exit.
struct Server {
    std::filesystem::path folder;
    pid_t child = -1;
    int keepAlive = -1;
    int port = 0;

    Server() {
        std::random_device d;
        folder = std::filesystem::temp_directory_path() / ("net-bench-" + std::to_string(d()));
        std::filesystem::create_directories(folder);
        int toParent[2], fromParent[2];
        if (pipe(toParent) != 0 || pipe(fromParent) != 0) return;
        child = fork();
        if (child == 0) {
            close(toParent[0]);
            close(fromParent[1]);
            {
                Testing::LoopbackServer s(Testing::LoopbackServer::Options{.tls = false, .keepAlive = true, .threads = 32});
                s.ServeFolder(folder);
                const int p = s.Port();
                (void)!write(toParent[1], &p, sizeof p);
                char c;
                while (read(fromParent[0], &c, 1) > 0) {
                }
            }
            _exit(0);
        }
        close(toParent[1]);
        close(fromParent[0]);
        keepAlive = fromParent[1];
        if (read(toParent[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) port = 0;
        close(toParent[0]);
    }
    ~Server() {
        if (keepAlive >= 0) close(keepAlive);
        if (child > 0) waitpid(child, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Server& TheServer() {
    static Server server;
    return server;
}

// `count` files of `size` random bytes under the server's folder, and a curl configuration fetching them.
struct Files {
    int count;
    int size;
    std::filesystem::path curlConfig;
    std::vector<std::string> urls;

    Files(int n, int bytes) : count(n), size(bytes) {
        Server& server = TheServer();
        const std::string tag = std::to_string(n) + "x" + std::to_string(bytes);
        std::filesystem::create_directories(server.folder / tag);
        std::mt19937_64 rng(static_cast<uint64_t>(n));
        std::vector<uint64_t> block(static_cast<std::size_t>(size) / 8 + 1);
        curlConfig = server.folder / (tag + ".cfg");
        std::ofstream cfg(curlConfig);
        for (int i = 0; i < count; ++i) {
            for (auto& w : block) w = rng();
            const std::string name = tag + "/" + std::to_string(i) + ".bin";
            std::ofstream(server.folder / name, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), size);
            urls.push_back("http://127.0.0.1:" + std::to_string(server.port) + "/" + name);
            cfg << "url = \"" << urls.back() << "\"\noutput = \"/dev/null\"\n";
        }
    }
};

// One round through the engine; false when a request failed or a body came back short.
bool EngineRound(const Files& f, uint64_t& bytes) {
    int next = 0, done = 0;
    bool ok = true;
    std::deque<std::shared_ptr<Engine::WebRequest>> inFlight;
    auto start = [&] {
        auto r = Engine::WebRequest::Get(f.urls[static_cast<std::size_t>(next++)]);
        r->SendWebRequest();
        inFlight.push_back(std::move(r));
    };
    while (next < kInFlight && next < f.count) start();
    while (done < f.count) {
        if (Engine::MainThread::Drain() == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
        int finished = 0;
        for (auto it = inFlight.begin(); it != inFlight.end();) {
            if (!(*it)->IsDone()) {
                ++it;
                continue;
            }
            if ((*it)->IsNetworkError() || (*it)->IsHttpError() ||
                (*it)->GetDownloadHandler()->Data().size() != static_cast<std::size_t>(f.size))
                ok = false;
            bytes += (*it)->DownloadedBytes();
            ++done;
            ++finished;
            it = inFlight.erase(it);
        }
        for (; finished > 0 && next < f.count; --finished) start();
    }
    return ok;
}

void RunAgainstCurl(benchmark::State& state, Files& f) {
    if (TheServer().port == 0) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    Engine::MainThread::BindToCurrentThread();
    const std::string command = "curl --silent --fail --parallel --parallel-max " + std::to_string(kInFlight) +
                                " -K '" + f.curlConfig.string() + "' 2>/dev/null";
    std::vector<double> engine, curl, ratios, callerCpu, mainCpu, allocations;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const auto runCurl = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = std::system(command.c_str()) == 0;
            curl.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            return ok;
        };
        const auto runEngine = [&] {
            const double p0 = ProcessCpuSeconds(), m0 = ThreadCpuSeconds();
            const long a0 = g_Allocations.load();
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = EngineRound(f, bytes);
            engine.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            callerCpu.push_back(ProcessCpuSeconds() - p0);
            mainCpu.push_back(ThreadCpuSeconds() - m0);
            allocations.push_back(static_cast<double>(g_Allocations.load() - a0) / f.count);
            return ok;
        };
        bool curlOk, engineOk;
        if (engine.size() % 2 == 0) {
            engineOk = runEngine();
            curlOk = runCurl();
        } else {
            curlOk = runCurl();
            engineOk = runEngine();
        }
        if (!curlOk) {
            state.SkipWithError("the curl command failed (is the curl package installed?)");
            return;
        }
        if (!engineOk) {
            state.SkipWithError("some requests failed");
            return;
        }
        ratios.push_back(engine.back() / curl.back());
        state.SetIterationTime(engine.back());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["engine_s"] = Median(engine);
    state.counters["curl_s"] = Median(curl);
    state.counters["ratio"] = Median(ratios);
    state.counters["caller_cpu_s"] = Median(callerCpu);
    state.counters["main_cpu_s"] = Median(mainCpu);
    state.counters["allocs_per_file"] = Median(allocations);
}

void BM_WebRequests2000x16KB(benchmark::State& state) {
    TheServer();
    static Files files(2000, 16 * 1024);
    RunAgainstCurl(state, files);
}
void BM_WebRequests20x50MB(benchmark::State& state) {
    TheServer();
    static Files files(20, 50 * 1024 * 1024);
    RunAgainstCurl(state, files);
}

BENCHMARK(BM_WebRequests2000x16KB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_WebRequests20x50MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
