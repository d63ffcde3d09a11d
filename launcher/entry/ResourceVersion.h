#pragma once
// ResourceVersion: the payload list version.dat and the unscrambled payloads it names.
//
//   version.dat      int32 n, n names, int32 m, m names (little-endian; a name is a 7-bit-group length and UTF-8
//                    bytes); the metadata images first, then the code modules in load order. Bytes after the
//                    second list are ignored.
//   scramble         byte i XOR low8(i + K), K the build's addend (TRAVOK_PAYLOAD_ADDEND, shared with restool);
//                    the same operation restores it.
//   loading          metadata images in the loader's super-set mode, then code modules in list order; a
//                    verification hook sees every payload before it is loaded.
//
// Reading checks every count and length against the bytes left before anything is allocated; a damaged list
// keeps a list read completely and empties the one being read and any later one.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#ifndef TRAVOK_PAYLOAD_ADDEND
#define TRAVOK_PAYLOAD_ADDEND 0x5A
#endif

namespace Travok::Launcher {

class ResourceVersion {
public:
    static inline const std::string SubDir = "hotdll";
    static inline const std::string FileName = "version.dat";
    static constexpr uint8_t kAddend = static_cast<uint8_t>(TRAVOK_PAYLOAD_ADDEND);

    // Sees each payload (unscrambled) before it is loaded; false refuses it. Empty: everything passes.
    using PayloadVerifier = std::function<bool(const std::string& name, std::span<const uint8_t> bytes)>;
    static void SetPayloadVerifier(PayloadVerifier verifier);

    // True when both lists were read; on false the error is logged (and given in *error when asked).
    bool Deserialize(std::span<const uint8_t> buffer, std::string* error = nullptr);
    // Gives each list still missing an empty one.
    void Reset();
    bool HasLists() const noexcept { return m_Aot.has_value() && m_Hot.has_value(); }
    const std::vector<std::string>& AotAssemblyNames() const noexcept;
    const std::vector<std::string>& HotUpdateAssemblyNames() const noexcept;

    // Null (and "Get asset <name> failed" logged) when nothing is stored under the name.
    const std::vector<uint8_t>* GetAssetData(const std::string& assetName) const;
    // Unscrambles the buffer in place and keeps it under the name (replacing an earlier one).
    void AddAsset(const std::string& asset, std::vector<uint8_t>&& buffer);
    bool HasAsset(const std::string& assetName) const { return m_Assets.count(assetName) != 0; }
    void ClearAssets() noexcept { m_Assets.clear(); }
    std::size_t AssetCount() const noexcept { return m_Assets.size(); }

    static void Xor(std::span<uint8_t> buffer) noexcept;
    // The same with another addend (tools serving a pipeline of another build).
    static void Xor(std::span<uint8_t> buffer, uint8_t addend) noexcept;

    // Metadata images of the stored payloads, in list order; results are logged, failures do not stop it.
    void LoadMetadataForAOTAssemblies() const;
    // Code modules of the stored payloads, in list order. A module that fails to load (or is refused) is
    // logged and stops the list, since later modules may depend on it: false then.
    // With expectedSha256 (name to hex), each module is also checked by the loader against its listed hash.
    bool LoadHotUpdateAssemblies(const std::map<std::string, std::string>* expectedSha256 = nullptr) const;
    // Deferred-loading hooks; they do nothing.
    void DelayLoadMetadataForAOTAssemblies() const {}
    void DelayLoadHotUpdateAssemblies() const {}

    // version.dat for the lists (the build side's writer).
    static std::vector<uint8_t> Serialize(const std::vector<std::string>& aot, const std::vector<std::string>& hot);

private:
    bool Verified(const std::string& name, std::span<const uint8_t> bytes) const;

    std::optional<std::vector<std::string>> m_Aot;
    std::optional<std::vector<std::string>> m_Hot;
    std::map<std::string, std::vector<uint8_t>> m_Assets;
};

}  // namespace Travok::Launcher
