// The hand-over's code check over 8 MiB of code payloads (two metadata images and two modules of 2 MiB each):
// signature, version and every payload's SHA-256 (target: under 20 ms). Anchor: CodeModules::Sha256Hex over the
// same bytes in the same run; the check should stay within 5% of it (the signature over the small manifest is
// the only extra work). The manifest alone is measured too.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/codeload/CodeManifest.h"
#include "engine/codeload/CodeModule.h"
#include "launcher/entry/ResourceVersion.h"
#include "launcher/update/ResourceUpdateStart.h"

namespace {

using Travok::Gameplay::Modules::Update::ResourceUpdateStart;
using Travok::Launcher::ResourceVersion;

constexpr std::size_t kPayloadBytes = 2u << 20;
const std::vector<std::string> kAot = {"meta1.bytes", "meta2.bytes"};
const std::vector<std::string> kHot = {"Game.so", "GameUI.so"};

struct Package {
    ResourceVersion version;
    std::vector<std::vector<uint8_t>> plain;
    std::vector<uint8_t> manifest;
    std::string publicKey;

    Package() {
        version.Deserialize(ResourceVersion::Serialize(kAot, kHot));
        const Engine::CodeManifest::KeyPair keys = Engine::CodeManifest::GenerateKeyPair();
        publicKey = keys.publicKeyHex;
        Engine::CodeManifest m("106");
        uint8_t seed = 1;
        for (const auto* list : {&kAot, &kHot}) {
            for (const std::string& name : *list) {
                std::vector<uint8_t> bytes(kPayloadBytes);
                for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31u + seed);
                ++seed;
                m.Add(name, bytes);
                plain.push_back(bytes);
                ResourceVersion::Xor(bytes);  // AddAsset unscrambles
                version.AddAsset(name, std::move(bytes));
            }
        }
        const std::string file = m.Write(keys.privateKeyPem);
        manifest.assign(file.begin(), file.end());
    }
};

Package& P() {
    static Package package;
    return package;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(4 * kPayloadBytes));
}

void BM_VerifyCode8MiB(benchmark::State& state) {
    Package& p = P();
    const std::optional<std::vector<uint8_t>> manifest = p.manifest;
    for (auto _ : state) {
        const auto check = ResourceUpdateStart::VerifyCode(p.version, manifest, p.publicKey, "106");
        if (!check.Passed()) state.SkipWithError(check.Reason().c_str());
        benchmark::DoNotOptimize(check);
    }
    SetBytes(state);
}
BENCHMARK(BM_VerifyCode8MiB)->Unit(benchmark::kMillisecond);

void BM_AnchorSha256Hex8MiB(benchmark::State& state) {
    Package& p = P();
    for (auto _ : state) {
        for (const std::vector<uint8_t>& bytes : p.plain) benchmark::DoNotOptimize(Engine::CodeModules::Sha256Hex(bytes));
    }
    SetBytes(state);
}
BENCHMARK(BM_AnchorSha256Hex8MiB)->Unit(benchmark::kMillisecond);

void BM_ManifestSignatureOnly(benchmark::State& state) {
    Package& p = P();
    for (auto _ : state) {
        Engine::CodeManifest m;
        benchmark::DoNotOptimize(Engine::CodeManifest::Read(p.manifest, p.publicKey, m));
    }
}
BENCHMARK(BM_ManifestSignatureOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
