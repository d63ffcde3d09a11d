#pragma once
// The asset bundle container: our own format, little-endian.
//
//   header (32 bytes)
//     0  magic "TVAB"          4  version (u16, 1)       6  flags (u16, 0)
//     8  total length (u64, header included: a bundle inside a larger file knows where it ends)
//    16  entry count (u32)    20  table length (u32)    24  CRC-32 of the table (u32)    28  reserved (u32, 0)
//   table (table length bytes), one record per entry:
//     name (7-bit length, UTF-8), kind (u8), payload offset from the bundle's start (u64), payload length (u64),
//     CRC-32 of the payload (u32), dependency count (7-bit), dependency names (7-bit length, UTF-8 each)
//   payloads, each inside [32 + table length, total length)
//
// Every count and length is checked against the bytes that remain before anything is allocated; names are
// unique ignoring ASCII case. BundleWriter builds a bundle, BundleReader checks one and reads its table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class BundleEntryKind : uint8_t {
    Binary = 0,    // raw bytes (BinaryAsset)
    Text = 1,      // UTF-8 text (TextAsset)
    Texture = 2,   // PNG picture: a Texture2D and a full-size Sprite of the same name
    Atlas = 3,     // sprite atlas description (JSON): a SpriteAtlas and its sprites
    Template = 4,  // template document: a scene object hierarchy kept outside every scene
    Scene = 5,     // scene document, loaded by scene name
};
inline constexpr uint8_t kBundleEntryKindCount = 6;
// "Binary", "Text", ... ; "Unknown" outside the enumeration.
const char* BundleEntryKindName(BundleEntryKind kind) noexcept;
// The kind a file becomes from its extension (case ignored): .scene; .prefab .template; .png; .spriteatlas;
// .txt .json .xml .csv .yaml .yml .md .html .htm; anything else is binary.
BundleEntryKind BundleEntryKindFromPath(std::string_view path) noexcept;

struct BundleEntry {
    std::string name;
    BundleEntryKind kind = BundleEntryKind::Binary;
    uint64_t offset = 0;  // from the bundle's first byte
    uint64_t length = 0;
    uint32_t crc = 0;
    std::vector<std::string> dependencies;
};

struct BundleHeader {
    static constexpr uint8_t kMagic[4] = {'T', 'V', 'A', 'B'};
    static constexpr uint16_t kVersion = 1;
    static constexpr size_t kSize = 32;
    uint64_t totalLength = 0;
    uint32_t entryCount = 0;
    uint32_t tableLength = 0;
    uint32_t tableCrc = 0;
};

// CRC-32 (the zlib polynomial).
uint32_t BundleCrc32(std::span<const uint8_t> bytes) noexcept;

class BundleWriter {
public:
    // Raises ArgumentException for an empty name, a name already added (case ignored), a name or dependency
    // with a NUL character, or an unknown kind.
    void Add(std::string name, BundleEntryKind kind, std::vector<uint8_t> payload,
             std::vector<std::string> dependencies = {});
    void Add(std::string name, BundleEntryKind kind, std::string_view payload,
             std::vector<std::string> dependencies = {});
    size_t Count() const noexcept { return m_Items.size(); }
    // The bundle's bytes; entries in the order added.
    std::vector<uint8_t> Build() const;
    // Build, then replace the file in one step (temporary file and rename).
    void WriteTo(const std::string& path) const;

private:
    struct Item {
        std::string name;
        BundleEntryKind kind;
        std::vector<uint8_t> payload;
        std::vector<std::string> dependencies;
    };
    std::vector<Item> m_Items;
};

class BundleReader {
public:
    // The header of bytes that may be the start of a bundle (at least kSize bytes); nullopt with a reason when
    // they are not. `available` is how many bytes the source holds from the header on.
    static std::optional<BundleHeader> ReadHeader(std::span<const uint8_t> first, uint64_t available,
                                                  std::string* why = nullptr);
    // Checks the whole bundle (header, table, every payload's range and CRC when checkPayloads) and answers
    // its entries; nullopt with a reason for anything malformed or truncated. Bytes after the bundle's
    // total length are ignored.
    static std::optional<std::vector<BundleEntry>> ReadEntries(std::span<const uint8_t> bundle,
                                                               bool checkPayloads = true,
                                                               std::string* why = nullptr);
};

}  // namespace Engine
