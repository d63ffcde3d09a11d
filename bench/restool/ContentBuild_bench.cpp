// `content build` of a 200 MB source tree (200 files of 1 MB, half text-like and half random, so compression
// has real work on both kinds). Anchor: `cp -r` of the same tree to a fresh folder in the same run; "ratio" is
// build / copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "resource/tools/ContentBuilder.h"

namespace {

namespace fs = std::filesystem;
using Travok::Managers::ResourceManagerV2::Runtime::ContentBuilder;
using Travok::Managers::ResourceManagerV2::Runtime::ContentBuildOptions;

constexpr int kFiles = 200;
constexpr size_t kFileBytes = 1 << 20;

struct Tree {
    std::string root;
    Tree() {
        std::string pattern = (fs::temp_directory_path() / "contentbench_XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::mt19937 random(7);
        const std::string words = "castle road market tower harbour farm mill bridge square gate ";
        for (int i = 0; i < kFiles; ++i) {
            const fs::path dir = fs::path(root) / "src" / ("group" + std::to_string(i % 10));
            fs::create_directories(dir);
            std::string bytes(kFileBytes, '\0');
            for (size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = i % 2 ? static_cast<char>(random()) : words[(k * 7 + random() % 3) % words.size()];
            std::ofstream(dir / ("item" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
        }
    }
    ~Tree() { fs::remove_all(root); }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Three rounds, the build and the copy taking turns at going first, so both meet the same page cache and the
// same write-back; the counters are the medians, in seconds, and the median of the rounds' ratios.
void BM_ContentBuild200MB(benchmark::State& state) {
    static Tree tree;
    const int level = static_cast<int>(state.range(0));
    std::vector<double> builds, copies, ratios;
    for (auto _ : state) {
        const auto build = [&] {
            ContentBuildOptions options;
            options.sourceFolder = tree.root + "/src";
            options.outputFolder = tree.root + "/out";
            options.applicableGameVersion = "1.0";
            options.internalResourceVersion = "1";
            options.compressionLevel = level;
            const auto t0 = std::chrono::steady_clock::now();
            ContentBuilder::Build(options);
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        const auto copy = [&] {
            const std::string command = "cp -r '" + tree.root + "/src' '" + tree.root + "/copy'";
            const auto t0 = std::chrono::steady_clock::now();
            if (std::system(command.c_str()) != 0) state.SkipWithError("cp -r failed");
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        double b, c;
        if (builds.size() % 2 == 0) {
            b = build();
            c = copy();
        } else {
            c = copy();
            b = build();
        }
        builds.push_back(b);
        copies.push_back(c);
        ratios.push_back(c > 0 ? b / c : 0);
        fs::remove_all(tree.root + "/out");
        fs::remove_all(tree.root + "/copy");
    }
    state.counters["build_s"] = Median(builds);
    state.counters["copy_s"] = Median(copies);
    state.counters["ratio"] = Median(ratios);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileBytes));
}
// Argument: the gzip level (6 is the default, 1 the fastest).
BENCHMARK(BM_ContentBuild200MB)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
