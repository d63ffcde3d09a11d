/*
 * Builds bundle bytes and checks them again on the way in. BundleWriter collects entries through
 * Add, and Build lays out header, entry table and payloads in that order. ReadEntries starts with
 * ReadHeader, then compares the table's CRC, and only then walks the records. The writer throws on
 * bad input, while the reader answers nullopt with a reason. Both sides compare names through the
 * same lowering, so names the writer accepts are unique to the reader too.
 */
#include "engine/assets/BundleFormat.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/base/Exceptions.h"
#include "engine/io/ByteCursor.h"
#include "engine/io/File.h"

namespace Engine {

namespace {

// Lowers A to Z only and ignores the locale. Bytes of multi-byte UTF-8 characters pass unchanged,
// so names that differ only in the case of an accented letter stay distinct.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Writes in place, so the buffer must already reach past the field. Shifting byte by byte keeps
// the format little-endian whatever the machine's own order.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Append32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Seven bits per byte, lowest group first, with the high bit set while more bytes follow: 300
// (0x12C) becomes 0xAC, 0x02, and 127 stays one byte.
void Append7Bit(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}
void AppendString(std::vector<uint8_t>& out, std::string_view s) {
    Append7Bit(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to uint32_t before the shift, because a byte of 0x80 or more shifted by 24
// would not fit a signed int.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Get64(const uint8_t* p) { return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }


bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

void CheckName(const std::string& name, const char* what) {
    if (name.empty()) throw ArgumentException(std::string("A bundle ") + what + " name is empty.");
    if (name.find('\0') != std::string::npos)
        throw ArgumentException(std::string("A bundle ") + what + " name holds a NUL character.");
}

}  // namespace

const char* BundleEntryKindName(BundleEntryKind kind) noexcept {
    switch (kind) {
        case BundleEntryKind::Binary: return "Binary";
        case BundleEntryKind::Text: return "Text";
        case BundleEntryKind::Texture: return "Texture";
        case BundleEntryKind::Atlas: return "Atlas";
        case BundleEntryKind::Template: return "Template";
        case BundleEntryKind::Scene: return "Scene";
    }
    return "Unknown";
}

// The tested endings include the dot, so "Main.SCENE" is a Scene but a file named just "scene" is
// Binary.
BundleEntryKind BundleEntryKindFromPath(std::string_view path) noexcept {
    const std::string p = Lower(path);
    if (EndsWith(p, ".scene")) return BundleEntryKind::Scene;
    if (EndsWith(p, ".prefab") || EndsWith(p, ".template")) return BundleEntryKind::Template;
    if (EndsWith(p, ".png")) return BundleEntryKind::Texture;
    if (EndsWith(p, ".spriteatlas")) return BundleEntryKind::Atlas;
    for (const char* ext : {".txt", ".json", ".xml", ".csv", ".yaml", ".yml", ".md", ".html", ".htm"})
        if (EndsWith(p, ext)) return BundleEntryKind::Text;
    return BundleEntryKind::Binary;
}

uint32_t BundleCrc32(std::span<const uint8_t> bytes) noexcept {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

// ---- writer ----

void BundleWriter::Add(std::string name, BundleEntryKind kind, std::vector<uint8_t> payload,
                       std::vector<std::string> dependencies) {
    CheckName(name, "entry");
    if (static_cast<uint8_t>(kind) >= kBundleEntryKindCount)
        throw ArgumentException("Unknown bundle entry kind " + std::to_string(static_cast<int>(kind)) + ".");
    // Dependencies are checked for form only: they need not name an entry of this bundle, nor one
    // added earlier.
    for (const auto& d : dependencies) CheckName(d, "dependency");
    const std::string key = Lower(name);
    // Every check runs before the push_back below, so a refused entry leaves the writer unchanged.
    // The scan lowers each earlier name again, which makes the cost of adding grow with the number
    // of entries.
    for (const auto& item : m_Items)
        if (Lower(item.name) == key) throw ArgumentException("The bundle already has an entry '" + item.name + "'.");
    m_Items.push_back({std::move(name), kind, std::move(payload), std::move(dependencies)});
}

void BundleWriter::Add(std::string name, BundleEntryKind kind, std::string_view payload,
                       std::vector<std::string> dependencies) {
    Add(std::move(name), kind, std::vector<uint8_t>(payload.begin(), payload.end()), std::move(dependencies));
}

std::vector<uint8_t> BundleWriter::Build() const {
    // The table's size depends on the offsets only through their fixed width, so it is measured first.
    std::vector<uint8_t> table;
    // Rewrites the whole table with the payloads packed back to back from firstPayload, and
    // returns the offset just past the last one, which is the bundle's total length.
    auto writeTable = [&](uint64_t firstPayload) {
        table.clear();
        uint64_t offset = firstPayload;
        for (const auto& item : m_Items) {
            AppendString(table, item.name);
            table.push_back(static_cast<uint8_t>(item.kind));
            Append64(table, offset);
            Append64(table, item.payload.size());
            Append32(table, BundleCrc32(item.payload));
            Append7Bit(table, item.dependencies.size());
            for (const auto& d : item.dependencies) AppendString(table, d);
            offset += item.payload.size();
        }
        return offset;
    };
    writeTable(0);
    if (table.size() > UINT32_MAX || m_Items.size() > UINT32_MAX)
        throw ArgumentException("The bundle's entry table is too large.");
    // The second pass stores the real offsets. One entry "a" with no dependencies and a 5-byte
    // payload takes 1+1+1+8+8+4+1 = 24 table bytes, so its payload starts at 32+24 = 56 and the
    // total is 61.
    const uint64_t total = writeTable(BundleHeader::kSize + table.size());

    std::vector<uint8_t> out(BundleHeader::kSize, 0);
    out.reserve(static_cast<size_t>(total));
    std::memcpy(out.data(), BundleHeader::kMagic, 4);
    Put16(out, 4, BundleHeader::kVersion);
    Put16(out, 6, 0);
    Put64(out, 8, total);
    Put32(out, 16, static_cast<uint32_t>(m_Items.size()));
    Put32(out, 20, static_cast<uint32_t>(table.size()));
    Put32(out, 24, BundleCrc32(table));
    Put32(out, 28, 0);
    out.insert(out.end(), table.begin(), table.end());
    // Must keep the order of m_Items and add no padding, because writeTable computed the offsets
    // on that assumption.
    for (const auto& item : m_Items) out.insert(out.end(), item.payload.begin(), item.payload.end());
    return out;
}

// Build runs before the file call, so if it throws the existing file is not touched.
void BundleWriter::WriteTo(const std::string& path) const { File::WriteAllBytesAtomic(path, Build()); }

// ---- reader ----

std::optional<BundleHeader> BundleReader::ReadHeader(std::span<const uint8_t> first, uint64_t available,
                                                     std::string* why) {
    if (first.size() < BundleHeader::kSize || available < BundleHeader::kSize) {
        Fail(why, "shorter than a bundle header");
        return std::nullopt;
    }
    const uint8_t* p = first.data();
    if (std::memcmp(p, BundleHeader::kMagic, 4) != 0) {
        Fail(why, "not a bundle (bad magic)");
        return std::nullopt;
    }
    if (Get16(p + 4) != BundleHeader::kVersion) {
        Fail(why, "unsupported bundle version " + std::to_string(Get16(p + 4)));
        return std::nullopt;
    }
    BundleHeader h;
    h.totalLength = Get64(p + 8);
    h.entryCount = Get32(p + 16);
    h.tableLength = Get32(p + 20);
    h.tableCrc = Get32(p + 24);
    // The lower bound also keeps the subtraction in the next check from wrapping around.
    if (h.totalLength < BundleHeader::kSize || h.totalLength > available) {
        Fail(why, "truncated: the bundle says " + std::to_string(h.totalLength) + " bytes, " +
                      std::to_string(available) + " are there");
        return std::nullopt;
    }
    if (h.tableLength > h.totalLength - BundleHeader::kSize) {
        Fail(why, "the entry table runs past the bundle's end");
        return std::nullopt;
    }
    // The smallest record: 1-byte name length + 1 name byte, kind, offset, length, CRC, dependency count.
    constexpr uint64_t kMinRecord = 1 + 1 + 1 + 8 + 8 + 4 + 1;
    // The product is taken in 64 bits: 0xFFFFFFFF entries times 24 would wrap in 32 bits and could
    // pass. Passing this check also limits the reserve in ReadEntries to what the table could
    // hold.
    if (static_cast<uint64_t>(h.entryCount) * kMinRecord > h.tableLength) {
        Fail(why, "the entry count does not fit the table");
        return std::nullopt;
    }
    return h;
}

std::optional<std::vector<BundleEntry>> BundleReader::ReadEntries(std::span<const uint8_t> bundle,
                                                                  bool checkPayloads, std::string* why) {
    std::optional<BundleHeader> h = ReadHeader(bundle, bundle.size(), why);
    if (!h) return std::nullopt;
    std::span<const uint8_t> table = bundle.subspan(BundleHeader::kSize, h->tableLength);
    // Compared before parsing, so damage to the table is reported as such and not as some odd
    // malformed entry.
    if (BundleCrc32(table) != h->tableCrc) {
        Fail(why, "the entry table is damaged (CRC mismatch)");
        return std::nullopt;
    }
    const uint64_t payloadStart = BundleHeader::kSize + static_cast<uint64_t>(h->tableLength);
    ByteCursor c(table);
    std::vector<BundleEntry> entries;
    entries.reserve(h->entryCount);
    std::unordered_set<std::string> names;
    for (uint32_t i = 0; i < h->entryCount; ++i) {
        BundleEntry e;
        uint8_t kind;
        uint64_t depCount;
        // The reads follow the record's field order and each one advances the cursor, so
        // reordering them would misread the table. The first failed read or an empty name ends the
        // chain.
        if (!c.Str(e.name) || e.name.empty() || !c.Byte(kind) || !c.U64(e.offset) || !c.U64(e.length) ||
            !c.U32(e.crc) || !c.Var(depCount)) {
            Fail(why, "entry " + std::to_string(i) + " is malformed");
            return std::nullopt;
        }
        if (kind >= kBundleEntryKindCount) {
            Fail(why, "entry '" + e.name + "' has unknown kind " + std::to_string(kind));
            return std::nullopt;
        }
        e.kind = static_cast<BundleEntryKind>(kind);
        // The length is compared with the room left, not added to the offset: offset 56 plus
        // length 2^64 - 1 would wrap to 55 and pass. The offset must be tested first, or the
        // subtraction itself could wrap. An empty payload may sit exactly at the end.
        if (e.offset < payloadStart || e.offset > h->totalLength || e.length > h->totalLength - e.offset) {
            Fail(why, "entry '" + e.name + "' lies outside the bundle");
            return std::nullopt;
        }
        if (depCount > c.Left()) {  // each dependency takes at least one byte
            Fail(why, "entry '" + e.name + "' has more dependencies than the table holds");
            return std::nullopt;
        }
        e.dependencies.reserve(static_cast<size_t>(depCount));
        for (uint64_t d = 0; d < depCount; ++d) {
            std::string dep;
            if (!c.Str(dep) || dep.empty()) {
                Fail(why, "entry '" + e.name + "' has a malformed dependency");
                return std::nullopt;
            }
            e.dependencies.push_back(std::move(dep));
        }
        // Only the lowered form goes into the set; the entry keeps its original spelling.
        if (!names.insert(Lower(e.name)).second) {
            Fail(why, "entry '" + e.name + "' appears twice");
            return std::nullopt;
        }
        // Relies on the range check above for a valid subspan. With checkPayloads false a damaged
        // payload is not noticed here, but the entry still carries its stored CRC for a later
        // comparison.
        if (checkPayloads &&
            BundleCrc32(bundle.subspan(static_cast<size_t>(e.offset), static_cast<size_t>(e.length))) != e.crc) {
            Fail(why, "entry '" + e.name + "' is damaged (CRC mismatch)");
            return std::nullopt;
        }
        entries.push_back(std::move(e));
    }
    // Leftover bytes mean that the entry count and the table length disagree, even though the CRC
    // matched.
    if (c.Left() != 0) {
        Fail(why, "the entry table has bytes after its last entry");
        return std::nullopt;
    }
    return entries;
}

}  // namespace Engine
