// LocalPrefs: saving and loading a store of 10,000 keys, encrypted (target: under 20 ms each).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "prefs/LocalPrefs.h"

namespace {

namespace fs = std::filesystem;
using Halvorn::LocalPreferences::LocalPrefs;

constexpr int kKeys = 10000;

struct Folder {
    fs::path path;
    Folder() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("localprefs-bench-" + std::to_string(rd()));
        fs::create_directories(path);
        LocalPrefs::Reset();
        LocalPrefs::SetFilesPathOverride(path.string());
    }
    ~Folder() {
        LocalPrefs::Reset();
        LocalPrefs::SetFilesPathOverride(std::nullopt);
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A quarter each of ints, floats, strings and 3-vectors, with keys like the game's.
void Fill() {
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = "player.setting." + std::to_string(i);
        switch (i % 4) {
            case 0: LocalPrefs::SetInt(key, i * 7919); break;
            case 1: LocalPrefs::SetFloat(key, static_cast<float>(i) * 0.37f); break;
            case 2: LocalPrefs::SetString(key, std::string("value of setting number ") + std::to_string(i)); break;
            case 3: LocalPrefs::SetVector3(key, Engine::Vector3(i * 0.5f, -i * 0.25f, 1.0f / (i + 1))); break;
        }
    }
}

void BM_SaveEncrypted10k(benchmark::State& state) {
    Folder folder;
    Fill();
    for (auto _ : state) LocalPrefs::Save("PlayerData", true);
    state.counters["bytes"] = static_cast<double>(fs::file_size(folder.path / "PlayerDataQN.xg"));
}
BENCHMARK(BM_SaveEncrypted10k)->Unit(benchmark::kMillisecond);

// What a start-up pays: a new store object reading the encrypted file.
void BM_LoadEncrypted10k(benchmark::State& state) {
    Folder folder;
    Fill();
    LocalPrefs::Data().enableEncryption = true;
    LocalPrefs::Save("PlayerData", true);
    for (auto _ : state) {
        LocalPrefs::Reset();
        benchmark::DoNotOptimize(LocalPrefs::Data().ints.Count());
    }
    if (LocalPrefs::KeysCount<int>() != kKeys / 4) state.SkipWithError("load lost keys");
}
BENCHMARK(BM_LoadEncrypted10k)->Unit(benchmark::kMillisecond);

// A load over a store that already holds the values (the store keeps a copy until the read succeeded).
void BM_ReloadEncrypted10kOverFullStore(benchmark::State& state) {
    Folder folder;
    Fill();
    LocalPrefs::Save("PlayerData", true);
    for (auto _ : state) LocalPrefs::Load("PlayerData");
}
BENCHMARK(BM_ReloadEncrypted10kOverFullStore)->Unit(benchmark::kMillisecond);

}  // namespace
