// 2,000 files of 16 KB from the loopback server with 8 requests in flight: through the engine's web
// requests (completions drained on this thread as frames would), and through the curl command's own
// parallel mode on the same files, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/net/WebRequest.h"
#include "testing/net/LoopbackServer.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kFileSize = 16 * 1024;
constexpr int kInFlight = 8;

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path curlConfig;
    std::unique_ptr<Testing::LoopbackServer> server;
    std::vector<std::string> urls;

    Fixture() {
        std::random_device d;
        folder = std::filesystem::temp_directory_path() / ("net-bench-" + std::to_string(d()));
        std::filesystem::create_directories(folder / "files");
        std::mt19937 rng(7);
        std::string content(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (char& c : content) c = static_cast<char>(rng());
            char name[32];
            std::snprintf(name, sizeof name, "files/%04d.bin", i);
            std::ofstream(folder / name, std::ios::binary) << content;
        }
        server = std::make_unique<Testing::LoopbackServer>(
            Testing::LoopbackServer::Options{.tls = false, .keepAlive = true, .threads = 32});
        server->ServeFolder(folder);
        curlConfig = folder / "curl.cfg";
        std::ofstream cfg(curlConfig);
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/files/%04d.bin", i);
            urls.push_back(server->Url(name));
            cfg << "url = \"" << urls.back() << "\"\noutput = \"/dev/null\"\n";
        }
        Engine::MainThread::BindToCurrentThread();
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void BM_EngineWebRequests(benchmark::State& state) {
    Fixture& f = TheFixture();
    uint64_t bytes = 0;
    for (auto _ : state) {
        int next = 0, done = 0, failed = 0;
        std::deque<std::shared_ptr<Engine::WebRequest>> inFlight;
        auto start = [&] {
            auto r = Engine::WebRequest::Get(f.urls[static_cast<std::size_t>(next++)]);
            r->SendWebRequest();
            inFlight.push_back(std::move(r));
        };
        while (next < kInFlight) start();
        while (done < kFiles) {
            if (Engine::MainThread::Drain() == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
            int finished = 0;
            for (auto it = inFlight.begin(); it != inFlight.end();) {
                if (!(*it)->IsDone()) {
                    ++it;
                    continue;
                }
                if ((*it)->IsNetworkError() || (*it)->IsHttpError() ||
                    (*it)->GetDownloadHandler()->Data().size() != static_cast<std::size_t>(kFileSize))
                    ++failed;
                bytes += (*it)->DownloadedBytes();
                ++done;
                ++finished;
                it = inFlight.erase(it);
            }
            for (; finished > 0 && next < kFiles; --finished) start();
        }
        if (failed != 0) state.SkipWithError("some requests failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["files"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineWebRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CurlCommandParallel(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::string command = "curl --silent --fail --parallel --parallel-max " + std::to_string(kInFlight) + " -K '" +
                          f.curlConfig.string() + "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the curl command failed (is the curl package installed?)");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileSize);
    state.counters["files"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurlCommandParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
