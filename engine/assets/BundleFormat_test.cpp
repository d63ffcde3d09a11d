/*
 * Tests the bundle format by writing small bundles and then damaging them. A shared three-entry
 * bundle is read back, cut at every length, altered byte by byte and given huge header numbers.
 * One table is built by hand to reach a range check that the writer's own output would never
 * trigger. The other tests cover kinds chosen by extension and the names that Add refuses.
 */
#include "engine/assets/BundleFormat.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/AssetBundle.h"
#include "engine/base/Exceptions.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

// The middle entry carries a dependency, so a record with a variable-length tail sits between two
// without one.
std::vector<uint8_t> SmallBundle() {
    BundleWriter w;
    w.Add("Assets/Text/hello.txt", BundleEntryKind::Text, std::string_view("hello"));
    w.Add("Assets/Data/blob.bytes", BundleEntryKind::Binary, std::vector<uint8_t>{0, 1, 2, 255}, {"Assets/Text/hello.txt"});
    w.Add("Assets/Scenes/Main.scene", BundleEntryKind::Scene, std::string_view(R"({"objects": []})"));
    return w.Build();
}

}  // namespace

TEST(BundleFormat, WriterAndReaderAgreeOnEveryField) {
    auto bytes = SmallBundle();
    std::string why;
    auto entries = BundleReader::ReadEntries(bytes, true, &why);
    ASSERT_TRUE(entries) << why;
    ASSERT_EQ(entries->size(), 3u);
    const BundleEntry& blob = (*entries)[1];
    EXPECT_EQ(blob.name, "Assets/Data/blob.bytes");
    EXPECT_EQ(blob.kind, BundleEntryKind::Binary);
    EXPECT_EQ(blob.length, 4u);
    // Reads the payload through its stored offset, which proves that Build's second pass ran:
    // offsets from the measuring pass start at 0 and would land in the header.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + blob.offset, bytes.begin() + blob.offset + 4),
              (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(blob.dependencies, std::vector<std::string>{"Assets/Text/hello.txt"});
    EXPECT_EQ((*entries)[2].kind, BundleEntryKind::Scene);
    // The payloads follow each other after the table, and the header's total covers them exactly.
    EXPECT_EQ((*entries)[0].offset + (*entries)[0].length, blob.offset);
    auto header = BundleReader::ReadHeader(bytes, bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->totalLength, bytes.size());
    EXPECT_EQ(header->entryCount, 3u);
}

TEST(BundleFormat, KindsFollowTheExtensionIgnoringCase) {
    struct Case {
        const char* path;
        BundleEntryKind kind;
    } cases[] = {
        {"a/Main.scene", BundleEntryKind::Scene},       {"a/b.PREFAB", BundleEntryKind::Template},
        {"x.template", BundleEntryKind::Template},      {"t/tex.Png", BundleEntryKind::Texture},
        {"ui/Common.spriteatlas", BundleEntryKind::Atlas}, {"appConfig.txt", BundleEntryKind::Text},
        {"c.JSON", BundleEntryKind::Text},              {"d.bytes", BundleEntryKind::Binary},
        {"noext", BundleEntryKind::Binary},             {"scene", BundleEntryKind::Binary},
    };
    // The mixed-case paths exercise the lowering, while "scene" and "noext" show that a name
    // without a dot falls through to Binary.
    for (const auto& c : cases) EXPECT_EQ(BundleEntryKindFromPath(c.path), c.kind) << c.path;
}

TEST(BundleFormat, WriterRefusesNamesThatWouldCollideOrCannotBeStored) {
    BundleWriter w;
    w.Add("Assets/A.txt", BundleEntryKind::Text, std::string_view("a"));
    EXPECT_THROW(w.Add("assets/a.TXT", BundleEntryKind::Text, std::string_view("b")), ArgumentException);
    EXPECT_THROW(w.Add("", BundleEntryKind::Text, std::string_view("b")), ArgumentException);
    // The explicit length of 3 keeps the NUL and the 'b' in the string; without it the literal
    // would end at 'a'.
    EXPECT_THROW(w.Add(std::string("a\0b", 3), BundleEntryKind::Text, std::string_view("b")), ArgumentException);
    EXPECT_THROW(w.Add("dep.txt", BundleEntryKind::Text, std::string_view("b"), {""}), ArgumentException);
    EXPECT_THROW(w.Add("k.txt", static_cast<BundleEntryKind>(9), std::string_view("b")), ArgumentException);
    // Only the first Add took effect, so the refused ones left nothing behind.
    EXPECT_EQ(w.Count(), 1u);
}

TEST(BundleFormat, EveryTruncationIsRefusedAndEveryLoadSurvivesIt) {
    Testing::TestPlayer player;
    auto bytes = SmallBundle();
    // Cuts shorter than 32 bytes fail as too short for a header. Longer ones fail because the
    // stored total length exceeds the bytes present.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(BundleReader::ReadEntries(cut)) << n;
        EXPECT_FALSE(AssetBundle::LoadFromMemory(cut)) << n;
    }
    // Extra bytes after the bundle (a bundle inside a larger file) are not part of it.
    auto longer = bytes;
    longer.insert(longer.end(), 100, 0xAB);
    EXPECT_TRUE(BundleReader::ReadEntries(longer));
}

TEST(BundleFormat, EveryFlippedByteIsCaughtByTheChecks) {
    auto bytes = SmallBundle();
    std::string why;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // ReadHeader does not look at these bytes and no CRC covers the header, so a change here
        // goes unnoticed.
        if (i >= 28 && i < 32) continue;  // reserved
        if (i == 6 || i == 7) continue;   // flags
        auto bad = bytes;
        // XOR with a nonzero value changes the byte whatever it held. In the table or a payload,
        // CRC-32 detects any change confined to one byte.
        bad[i] ^= 0x5A;
        EXPECT_FALSE(BundleReader::ReadEntries(bad, true, &why)) << "byte " << i;
    }
}

TEST(BundleFormat, HugeCountsAndLengthsAreRefusedBeforeAnythingIsAllocated) {
    auto base = SmallBundle();
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    auto put64 = [](std::vector<uint8_t>& b, size_t at, uint64_t v) {
        for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    std::string why;
    auto a = base;
    // So many records of at least 24 bytes cannot fit the small table, and ReadHeader stops before
    // ReadEntries reserves room for them.
    put32(a, 16, 0xFFFFFFFFu);  // entry count
    EXPECT_FALSE(BundleReader::ReadEntries(a, true, &why));
    EXPECT_NE(why.find("entry count"), std::string::npos) << why;
    auto b = base;
    put64(b, 8, ~0ull);  // total length
    EXPECT_FALSE(BundleReader::ReadEntries(b, true, &why));
    EXPECT_NE(why.find("truncated"), std::string::npos) << why;
    auto c = base;
    // Larger than the total length minus the 32 header bytes, so it is refused before a span of
    // that size is taken.
    put32(c, 20, 0xFFFFFFF0u);  // table length
    EXPECT_FALSE(BundleReader::ReadEntries(c, true, &why));
}

TEST(BundleFormat, AHandMadeTableWithAnEntryOutsideTheBundleIsRefused) {
    // One entry whose offset + length overflows 64 bits, with a valid table CRC, so only the range check stops it.
    std::vector<uint8_t> table = {1, 'a', 1};
    // 56 is the 32-byte header plus this table's 3+8+8+4+1 = 24 bytes, so the offset alone is
    // valid and only the length is wrong.
    for (int i = 0; i < 8; ++i) table.push_back(i == 0 ? 56 : 0);  // offset: the first payload byte
    for (int i = 0; i < 8; ++i) table.push_back(0xFF);             // length 2^64 - 1
    // The value does not matter, because the range is checked before the payload's CRC.
    for (int i = 0; i < 4; ++i) table.push_back(0);                // crc
    table.push_back(0);                                            // no dependencies
    std::vector<uint8_t> bytes(32, 0);
    std::memcpy(bytes.data(), "TVAB", 4);
    bytes[4] = 1;
    // Eight spare bytes give the bundle a real payload area, 56 up to 64, so the offset lies
    // inside it.
    const uint64_t total = 32 + table.size() + 8;
    for (int i = 0; i < 8; ++i) bytes[8 + i] = uint8_t(total >> (8 * i));
    bytes[16] = 1;
    bytes[20] = uint8_t(table.size());
    const uint32_t crc = BundleCrc32(table);
    for (int i = 0; i < 4; ++i) bytes[24 + i] = uint8_t(crc >> (8 * i));
    bytes.insert(bytes.end(), table.begin(), table.end());
    bytes.resize(total, 0);
    std::string why;
    EXPECT_FALSE(BundleReader::ReadEntries(bytes, true, &why));
    EXPECT_NE(why.find("outside the bundle"), std::string::npos) << why;
}
