// LocalPrefs: saving and loading a store of 10,000 keys, encrypted (target: under 20 ms each).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <openssl/evp.h>

#include <chrono>
#include <vector>

#include "prefs/LocalPrefs.h"
#include "prefs/Rijndael.h"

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

// Decrypting and decoding a 446 KB store text (some multi-byte characters) against a bare EVP AES-256-CBC
// decrypt of the same bytes, timed side by side in each iteration.
void BM_DecryptStore446KB(benchmark::State& state) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string iv(Rijndael::DefaultIVText);
    std::string text;
    for (int i = 0; text.size() < 446u * 1024; ++i)
        text += "<string name=\"player.setting." + std::to_string(i) + "\">caf\xC3\xA9 value " + std::to_string(i) +
                "</string>\n";
    const Rijndael crypto;
    const std::vector<uint8_t> soup = *crypto.Encrypt(text, key, iv);
    std::vector<uint8_t> plain(soup.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string back = crypto.Decrypt(soup, key, iv);
        benchmark::DoNotOptimize(back.data());
        auto t1 = std::chrono::steady_clock::now();
        int n1 = 0, n2 = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const uint8_t*>(key.data()),
                           reinterpret_cast<const uint8_t*>(iv.data()));
        EVP_DecryptUpdate(ctx, plain.data(), &n1, soup.data(), static_cast<int>(soup.size()));
        EVP_DecryptFinal_ex(ctx, plain.data() + n1, &n2);
        benchmark::DoNotOptimize(plain.data());
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        anchor += std::chrono::duration<double>(t2 - t1).count();
        if (back.size() != text.size()) state.SkipWithError("the text did not come back");
    }
    EVP_CIPHER_CTX_free(ctx);
    state.counters["ratio"] = anchor > 0 ? ours / anchor : 0;
    state.counters["anchor_us"] = benchmark::Counter(anchor * 1e6, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(soup.size()));
}
BENCHMARK(BM_DecryptStore446KB)->Unit(benchmark::kMicrosecond);

}  // namespace
