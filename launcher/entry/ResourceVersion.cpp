#include "launcher/entry/ResourceVersion.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/codeload/CodeModule.h"
#include "engine/codeload/MetadataImage.h"
#include "engine/log/Log.h"

namespace Travok::Launcher {
namespace {

ResourceVersion::PayloadVerifier& Verifier() {
    static ResourceVersion::PayloadVerifier verifier;
    return verifier;
}
void ForgetVerifier() { Verifier() = nullptr; }
ENGINE_PROCESS_RESET_HOOK(&ForgetVerifier);

const std::vector<std::string>& NoNames() {
    static const std::vector<std::string> none;
    return none;
}

class ListReader {
public:
    explicit ListReader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    std::vector<std::string> ReadList(const char* which) {
        const int32_t count = ReadInt32();
        if (count < 0) throw std::runtime_error(std::string("negative ") + which + " count " + std::to_string(count));
        // Every name takes at least its one-byte length: a count beyond the bytes left cannot be right.
        if (static_cast<uint64_t>(count) > Left())
            throw std::runtime_error(std::string(which) + " count " + std::to_string(count) + " exceeds the " +
                                     std::to_string(Left()) + " bytes left");
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) names.push_back(ReadString());
        return names;
    }

private:
    uint64_t Left() const noexcept { return m_Bytes.size() - m_Pos; }

    int32_t ReadInt32() {
        if (Left() < 4) throw std::runtime_error("the file ends inside a count");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_Bytes[m_Pos + static_cast<std::size_t>(i)]) << (8 * i);
        m_Pos += 4;
        return static_cast<int32_t>(v);
    }

    std::string ReadString() {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift == 35) throw std::runtime_error("a name length takes more than five bytes");
            if (Left() < 1) throw std::runtime_error("the file ends inside a name length");
            const uint8_t b = m_Bytes[m_Pos++];
            // The fifth byte may only carry the top four bits of a 32-bit length.
            if (shift == 28 && (b & 0xF0) != 0) throw std::runtime_error("a name length takes more than five bytes");
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        if (length > 0x7FFFFFFFu) throw std::runtime_error("a negative name length");
        if (length > Left())
            throw std::runtime_error("a name of " + std::to_string(length) + " bytes exceeds the " +
                                     std::to_string(Left()) + " bytes left");
        std::string name(reinterpret_cast<const char*>(m_Bytes.data() + m_Pos), length);
        m_Pos += length;
        return name;
    }

    std::span<const uint8_t> m_Bytes;
    std::size_t m_Pos = 0;
};

void AppendString(std::vector<uint8_t>& out, const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
        out.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), s.begin(), s.end());
}

void AppendInt32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The key stream repeats every 256 bytes: one block of it, read as whole words.
struct KeyBlock {
    std::array<uint64_t, 32> words{};
    explicit KeyBlock(uint8_t addend) {
        std::array<uint8_t, 256> bytes{};
        for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i + addend);
        std::memcpy(words.data(), bytes.data(), bytes.size());
    }
};

void XorWith(std::span<uint8_t> buffer, const KeyBlock& key) noexcept {
    uint8_t* p = buffer.data();
    std::size_t left = buffer.size();
    while (left >= 256) {
        for (std::size_t w = 0; w < 32; ++w) {
            uint64_t v;
            std::memcpy(&v, p + w * 8, 8);
            v ^= key.words[w];
            std::memcpy(p + w * 8, &v, 8);
        }
        p += 256;
        left -= 256;
    }
    const auto* tail = reinterpret_cast<const uint8_t*>(key.words.data());
    for (std::size_t i = 0; i < left; ++i) p[i] ^= tail[i];
}

}  // namespace

void ResourceVersion::SetPayloadVerifier(PayloadVerifier verifier) { Verifier() = std::move(verifier); }

bool ResourceVersion::Deserialize(std::span<const uint8_t> buffer, std::string* error) {
    ListReader reader(buffer);
    bool aotDone = false;
    try {
        m_Aot = reader.ReadList("metadata-image");
        aotDone = true;
        m_Hot = reader.ReadList("code-module");
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("version.dat is damaged: ") + e.what());
        if (error) *error = e.what();
        if (!aotDone) m_Aot = std::vector<std::string>();
        m_Hot = std::vector<std::string>();
        return false;
    }
}

void ResourceVersion::Reset() {
    if (!m_Aot) m_Aot = std::vector<std::string>();
    if (!m_Hot) m_Hot = std::vector<std::string>();
}

const std::vector<std::string>& ResourceVersion::AotAssemblyNames() const noexcept { return m_Aot ? *m_Aot : NoNames(); }
const std::vector<std::string>& ResourceVersion::HotUpdateAssemblyNames() const noexcept {
    return m_Hot ? *m_Hot : NoNames();
}

const std::vector<uint8_t>* ResourceVersion::GetAssetData(const std::string& assetName) const {
    auto it = m_Assets.find(assetName);
    if (it == m_Assets.end()) {
        Engine::Log::Error("Get asset " + assetName + " failed");
        return nullptr;
    }
    return &it->second;
}

void ResourceVersion::AddAsset(const std::string& asset, std::vector<uint8_t>&& buffer) {
    Xor(buffer);
    m_Assets[asset] = std::move(buffer);
}

void ResourceVersion::Xor(std::span<uint8_t> buffer) noexcept {
    static const KeyBlock key(kAddend);
    XorWith(buffer, key);
}

void ResourceVersion::Xor(std::span<uint8_t> buffer, uint8_t addend) noexcept { XorWith(buffer, KeyBlock(addend)); }

bool ResourceVersion::Verified(const std::string& name, std::span<const uint8_t> bytes) const {
    const PayloadVerifier& verify = Verifier();
    if (!verify || verify(name, bytes)) return true;
    Engine::Log::Error("Payload " + name + " failed its verification and is not loaded.");
    return false;
}

void ResourceVersion::LoadMetadataForAOTAssemblies() const {
    for (const std::string& name : AotAssemblyNames()) {
        const std::vector<uint8_t>* bytes = GetAssetData(name);
        if (!bytes || !Verified(name, *bytes)) continue;
        const Engine::MetadataMode mode = Engine::MetadataMode::SuperSet;
        const Engine::MetadataLoadResult result = Engine::MetadataImages::Load(*bytes, mode);
        Engine::Log::Info(Engine::Format("LoadMetadataForAOTAssembly:{0}. mode:{1} ret:{2}", name,
                                         Engine::MetadataModeName(mode), Engine::MetadataLoadResultName(result)));
    }
}

bool ResourceVersion::LoadHotUpdateAssemblies(const std::map<std::string, std::string>* expectedSha256) const {
    for (const std::string& name : HotUpdateAssemblyNames()) {
        const std::vector<uint8_t>* bytes = GetAssetData(name);
        if (!bytes) continue;
        if (!Verified(name, *bytes)) return false;
        try {
            std::string_view expected;
            if (expectedSha256) {
                auto it = expectedSha256->find(name);
                if (it != expectedSha256->end()) expected = it->second;
            }
            Engine::CodeModules::Load(*bytes, name, expected);
        } catch (const std::exception& e) {
            Engine::Log::Error("LoadHotUpdateAssemblies:" + name + " failed: " + Engine::Log::DescribeException(e) +
                               "; the modules after it are not loaded.");
            return false;
        }
        Engine::Log::Info("LoadHotUpdateAssemblies:" + name + ".");
    }
    return true;
}

std::vector<uint8_t> ResourceVersion::Serialize(const std::vector<std::string>& aot, const std::vector<std::string>& hot) {
    std::vector<uint8_t> out;
    AppendInt32(out, static_cast<int32_t>(aot.size()));
    for (const std::string& s : aot) AppendString(out, s);
    AppendInt32(out, static_cast<int32_t>(hot.size()));
    for (const std::string& s : hot) AppendString(out, s);
    return out;
}

}  // namespace Travok::Launcher
