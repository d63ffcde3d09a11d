// Composite formatting of typical log messages.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Format.h"

namespace {

void BM_FormatThreeArguments(benchmark::State& state) {
    const std::string path = "bundles/ui/main_menu.bundle";
    const std::string reason = "connection reset by peer";
    int ms = 1532;
    for (auto _ : state) {
        std::string s = Engine::Format("Load {0} failed after {1} ms: {2}", path, ms, reason);
        benchmark::DoNotOptimize(s);
        // A new number in each round keeps the formatted text from being the same constant
        // throughout.
        ++ms;
    }
}
BENCHMARK(BM_FormatThreeArguments);

void BM_FormatNumericSpecs(benchmark::State& state) {
    double progress = 0.4567;
    unsigned crc = 0xDEADBEEF;
    for (auto _ : state) {
        // By the usual composite format rules F2 means two decimals and x8 eight lower-case hex
        // digits, so the first round gives "45.67% crc deadbeef".
        std::string s = Engine::Format("{0:F2}% crc {1:x8}", progress * 100, crc);
        benchmark::DoNotOptimize(s);
        progress += 1e-7;
    }
}
BENCHMARK(BM_FormatNumericSpecs);

void BM_ToTextDouble(benchmark::State& state) {
    double v = 0.1;
    for (auto _ : state) {
        std::string s = Engine::ToText(v);
        benchmark::DoNotOptimize(s);
        // The small step changes the digits to be written, so the benchmark covers many values
        // instead of the short 0.1 alone.
        v += 1e-9;
    }
}
BENCHMARK(BM_ToTextDouble);

}  // namespace
