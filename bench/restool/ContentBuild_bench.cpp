// `content build` of a 200 MB source tree (200 files of 1 MB, half text-like and half random, so compression
// has real work on both kinds). Anchor: `cp -r` of the same tree in the same run; "ratio" is build / copy.
#include <benchmark/benchmark.h>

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

void BM_ContentBuild200MB(benchmark::State& state) {
    static Tree tree;
    double build = 0, copy = 0;
    for (auto _ : state) {
        ContentBuildOptions options;
        options.sourceFolder = tree.root + "/src";
        options.outputFolder = tree.root + "/out";
        options.applicableGameVersion = "1.0";
        options.internalResourceVersion = "1";
        const auto t0 = std::chrono::steady_clock::now();
        ContentBuilder::Build(options);
        const auto t1 = std::chrono::steady_clock::now();
        const std::string command = "cp -r '" + tree.root + "/src' '" + tree.root + "/copy'";
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp -r failed");
        const auto t2 = std::chrono::steady_clock::now();
        build += std::chrono::duration<double>(t1 - t0).count();
        copy += std::chrono::duration<double>(t2 - t1).count();
        fs::remove_all(tree.root + "/out");
        fs::remove_all(tree.root + "/copy");
    }
    state.counters["ratio"] = copy > 0 ? build / copy : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_ContentBuild200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
