// Download bookkeeping per event at 100 and 10,000 files (the cost per completed file should not grow with the
// count: at most 1 us per event, 10,000 within 1.5x of 100), and the size text against snprintf("%.2f").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "launcher/update/UpdateLengthBook.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate;

// Each file: start, three changes, success (five events).
void BM_BookkeepingPerFile(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i) names.push_back("Assets/Res/file_" + std::to_string(i) + ".bundle");
    for (auto _ : state) {
        UpdateLengthBook book;
        book.Reserve(names.size());
        for (const std::string& n : names) book.Started(n);
        for (int step = 1; step <= 3; ++step)
            for (const std::string& n : names) book.Changed(n, step * 1000);
        for (const std::string& n : names) book.Succeeded(n, 4000);
        benchmark::DoNotOptimize(book.ProgressTotal(4000LL * files));
    }
    state.SetItemsProcessed(state.iterations() * files * 5);
    state.counters["per_file"] = benchmark::Counter(static_cast<double>(state.iterations()) * files,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BookkeepingPerFile)->Arg(100)->Arg(10000);

void BM_ByteLengthString(benchmark::State& state) {
    int64_t n = 12582912;
    for (auto _ : state) {
        std::string s = GetByteLengthString(n);
        benchmark::DoNotOptimize(s);
        n += 4097;
    }
}
BENCHMARK(BM_ByteLengthString);

void BM_AnchorSnprintfF2(benchmark::State& state) {
    double v = 12.0;
    for (auto _ : state) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f MB", v);
        std::string s(buffer);
        benchmark::DoNotOptimize(s);
        v += 0.0039;
    }
}
BENCHMARK(BM_AnchorSnprintfF2);

}  // namespace
