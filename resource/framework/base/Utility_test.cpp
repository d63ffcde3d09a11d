/*
 * Exercises the static Utility helpers group by group, from text formatting to random numbers and
 * task statistics. Expected values come largely from outside the code under test: literals, zlib's
 * crc32, or a slow bytewise or bitwise definition written out in the test. Framework failures are
 * compared by message through MessageOf, engine failures by exception type. Several helpers keep
 * static state, such as the screen DPI, the scratch buffer, the random seed and the task counters,
 * so a test either sets that state first or depends on no earlier test having changed it.
 */
#include "resource/framework/base/Utility.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <thread>

#include "testing/ResFrameworkTestSupport.h"

namespace fw = Travok::Managers::ResourceManagerV2::Framework;
using fw::ResFrameworkException;
using fw::Utility;

namespace {

using fw::TestSupport::MessageOf;

// Repeatable pseudo-random bytes: the same size and seed give the same data on each run, so a
// failing position can be reproduced.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of a generator that wraps at 2^32 repeat after
        // very short cycles. From seed 1 the first state is 0x41C67EA6, so the first byte is 0xC6.
        v[i] = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

// A fresh directory for one test, deleted with all its contents when the object goes out of scope.
// The process id keeps parallel test processes apart, and the counter keeps directories within one
// process apart.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("resfw_util_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, which matters in a
        // destructor: an exception leaving it would end the test program.
        std::filesystem::remove_all(path, ec);
    }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Text

TEST(UtilityText, FormatsPlaceholdersAndSpecifiers) {
    EXPECT_EQ(Utility::Text::Format("{0}.{1}", "Travok.A", "Asset Pool"), "Travok.A.Asset Pool");
    // x8 pads with zeros to eight digits. On the next line a negative int is shown as its 32-bit
    // two's complement, hence eight F digits.
    EXPECT_EQ(Utility::Text::Format("{0:x8}", 0x1234), "00001234");
    EXPECT_EQ(Utility::Text::Format("{0:X}", -1), "FFFFFFFF");
    // The float nearest to 1.005 lies slightly below it, at about 1.004999995, so two decimals
    // give 1.00 and not 1.01.
    EXPECT_EQ(Utility::Text::Format("{0:F2}", 1.005f), "1.00");
    EXPECT_EQ(Utility::Text::Format("{0:F2}", 2.5), "2.50");
    // Doubled braces stand for literal ones: "{{" gives "{", "{0}" gives 7 and "}}" gives "}".
    EXPECT_EQ(Utility::Text::Format("{{{0}}}", 7), "{7}");
    EXPECT_EQ(Utility::Text::Format("{1}{0}", true, false), "FalseTrue");
    // The number after the comma is a minimum width: positive aligns to the right, negative to the
    // left.
    EXPECT_EQ(Utility::Text::Format("[{0,4}|{1,-4}]", 1, 2), "[   1|2   ]");
    EXPECT_EQ(Utility::Text::Format(std::string("{0}"), std::string("s")), "s");
}

TEST(UtilityText, MissingFormatAndBadPlaceholdersFail) {
    // The cast gives the null the type const char*, so the call takes a C-string format instead of
    // a bare nullptr_t.
    EXPECT_EQ(MessageOf([] { Utility::Text::Format(static_cast<const char*>(nullptr), 1); }), "Format is invalid.");
    // Three kinds of malformed format: an index with no matching argument, a placeholder left open
    // and a lone closing brace. These surface as the engine's exception, unlike the null format
    // above.
    EXPECT_THROW(Utility::Text::Format("{1}", 1), Engine::FormatException);
    EXPECT_THROW(Utility::Text::Format("{0", 1), Engine::FormatException);
    EXPECT_THROW(Utility::Text::Format("}", 1), Engine::FormatException);
}

// Four threads format 8000 different strings at once; a buffer shared between threads would show
// up as text from another thread.
TEST(UtilityText, ThreadsFormatIndependently) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run. Mismatches are
        // counted in an atomic and asserted once, after the joins.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i)
                if (Utility::Text::Format("{0}-{1}", t, i) != std::to_string(t) + "-" + std::to_string(i)) ++wrong;
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Path

TEST(UtilityPath, RegularAndRemotePaths) {
    struct Case {
        const char* in;
        const char* regular;
        const char* remote;
    } cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt", "file:///a/b/c.txt"},
        {"/data/app/x", "/data/app/x", "file:///data/app/x"},
        {"C:\\Games\\x", "C:/Games/x", "file:///C:/Games/x"},
        {"http://h/a\\b", "http://h/a/b", "http://h/a/b"},
        {"jar:file:///a!/assets", "jar:file:///a!/assets", "jar:file:///a!/assets"},
        {"", "", "file:///"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utility::Path::GetRegularPath(c.in), c.regular) << c.in;
        EXPECT_EQ(Utility::Path::GetRemotePath(c.in), c.remote) << c.in;
    }
}

TEST(UtilityPath, RemoveEmptyDirectoryRemovesOnlyEmptyTrees) {
    TempDir tmp;
    namespace fs = std::filesystem;
    const fs::path empty = tmp.path / "empty";
    // Nested folders make the removal work from the bottom up: "a" counts as empty only once "b"
    // is gone.
    fs::create_directories(empty / "a" / "b");
    fs::create_directories(empty / "c");
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the removal runs.
    std::ofstream(tmp.path / "empty.meta") << "meta";
    EXPECT_TRUE(Utility::Path::RemoveEmptyDirectory(empty.string()));
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_FALSE(fs::exists(tmp.path / "empty.meta")) << "the .meta companion goes with the folder";

    const fs::path full = tmp.path / "full";
    fs::create_directories(full / "gone");
    fs::create_directories(full / "kept");
    std::ofstream(full / "kept" / "file.bin") << "x";
    EXPECT_FALSE(Utility::Path::RemoveEmptyDirectory(full.string()));
    EXPECT_FALSE(fs::exists(full / "gone")) << "empty subfolders are removed even when the parent stays";
    EXPECT_TRUE(fs::exists(full / "kept" / "file.bin"));

    // A folder that does not exist is an ordinary false, whereas an empty name is a caller error
    // and throws.
    EXPECT_FALSE(Utility::Path::RemoveEmptyDirectory((tmp.path / "missing").string()));
    EXPECT_EQ(MessageOf([] { Utility::Path::RemoveEmptyDirectory(""); }), "Directory name is invalid.");
}

TEST(UtilityPath, RemoveEmptyDirectoryDoesNotFollowLinks) {
    TempDir tmp;
    namespace fs = std::filesystem;
    // "inner" is left empty on purpose: code that walked through the link would see it as
    // removable and delete it, which the last check would catch.
    fs::create_directories(tmp.path / "outside" / "inner");
    fs::create_directories(tmp.path / "dir");
    fs::create_directory_symlink(tmp.path / "outside", tmp.path / "dir" / "link");
    // False, because the link itself counts as content and keeps "dir" from being empty.
    EXPECT_FALSE(Utility::Path::RemoveEmptyDirectory((tmp.path / "dir").string()));
    EXPECT_TRUE(fs::exists(tmp.path / "outside" / "inner")) << "a linked folder's contents are not ours to delete";
}

// ---------------------------------------------------------------------------------------------------------
// Verifier

TEST(UtilityVerifier, KnownVectors) {
    const std::string nine = "123456789";
    std::vector<uint8_t> bytes(nine.begin(), nine.end());
    EXPECT_EQ(Utility::Verifier::GetCrc32(std::vector<uint8_t>{}), 0);
    // The checksum is returned as a signed int32, and this value has its top bit set, so it is
    // compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(Utility::Verifier::GetCrc32(bytes)), 0xCBF43926u);
    EXPECT_EQ(Utility::Verifier::GetCrc32(bytes, 0, 0), 0);
    // Checksum bytes are written with the highest first, the reverse of the order
    // Utility::Converter uses.
    EXPECT_EQ(Utility::Verifier::GetCrc32Bytes(static_cast<int32_t>(0xCBF43926u)),
              (std::vector<uint8_t>{0xCB, 0xF4, 0x39, 0x26}));
}

TEST(UtilityVerifier, MatchesZlibForAnyRange) {
    const auto data = Pattern(100000);
    // Covers the whole buffer, starts that are not aligned, a length of one 4096-byte block and
    // the very last byte, so the leading and trailing remainders of a wide implementation are
    // checked as well as its main loop.
    for (auto [offset, length] : {std::pair{0, 100000}, {1, 7}, {3, 4096}, {99999, 1}, {12345, 54321}}) {
        // zlib starts a new checksum from 0 and does the inversion before and after by itself, so
        // the results compare directly.
        const uint32_t expected = static_cast<uint32_t>(crc32(0, data.data() + offset, static_cast<uInt>(length)));
        EXPECT_EQ(static_cast<uint32_t>(Utility::Verifier::GetCrc32(data, offset, length)), expected)
            << offset << "+" << length;
    }
}

TEST(UtilityVerifier, TableFormAgreesWithAcceleratedForm) {
    const auto data = Pattern(5000, 7);
    // The default polynomial runs on the accelerated routine; feeding it in pieces must not matter.
    Utility::Verifier::Crc32 fast;
    // The second piece starts where the first ended, at 1234, and covers the other 3766 bytes, so
    // the running state has to carry over between calls.
    fast.HashCore(data, 0, 1234);
    fast.HashCore(data, 1234, 5000 - 1234);
    EXPECT_EQ(fast.HashFinal(), static_cast<uint32_t>(crc32(0, data.data(), 5000)));

    // A different seed exercises the linearity the accelerated path relies on; compare with a bitwise CRC.
    auto bitwise = [&](uint32_t poly, uint32_t seed) {
        // The plain definition, lowest bit first: the seed is the raw starting register, each byte
        // is folded in and shifted out over eight steps, and the result is inverted at the end.
        uint32_t v = seed;
        for (uint8_t b : data) {
            v ^= b;
            for (int k = 0; k < 8; ++k) v = (v & 1) ? (poly ^ (v >> 1)) : (v >> 1);
        }
        return ~v;
    };
    Utility::Verifier::Crc32 seeded(Utility::Verifier::Crc32::DefaultPolynomial, 0x12345678u);
    seeded.HashCore(data, 0, 5000);
    EXPECT_EQ(seeded.HashFinal(), bitwise(0xEDB88320u, 0x12345678u));

    // A polynomial other than the default, which takes the table route and is held against the
    // same bitwise reference.
    Utility::Verifier::Crc32 castagnoli(0x82F63B78u, 0xFFFFFFFFu);
    castagnoli.HashCore(data, 0, 5000);
    EXPECT_EQ(castagnoli.HashFinal(), bitwise(0x82F63B78u, 0xFFFFFFFFu));
    // Returns the register to the seed given at construction. Without it the 5000 bytes hashed
    // before would still count and the check value below could not match.
    castagnoli.Initialize();
    const std::string nine = "123456789";
    castagnoli.HashCore(reinterpret_cast<const uint8_t*>(nine.data()), nine.size());
    EXPECT_EQ(castagnoli.HashFinal(), 0xE3069283u) << "CRC-32C check value";
}

TEST(UtilityVerifier, RangeAndResultChecks) {
    std::vector<uint8_t> data(10);
    // Lambdas capture the pair, not its bindings: clang 14 cannot capture structured bindings.
    for (const auto& range : {std::pair{-1, 1}, {0, -1}, {5, 6}, {11, 0}}) {
        EXPECT_EQ(MessageOf([&] { Utility::Verifier::GetCrc32(data, range.first, range.second); }),
                  "Offset or length is invalid.");
    }
    std::vector<uint8_t> out(6);
    // Four bytes at offset 2 end exactly at 6, the buffer's size; offset 3 would need 7 and is
    // refused below.
    Utility::Verifier::GetCrc32Bytes(0x01020304, out, 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(MessageOf([&] { Utility::Verifier::GetCrc32Bytes(1, out, 3); }), "Offset or length is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::Verifier::GetCrc32Bytes(1, std::span<uint8_t>()); }), "Result is invalid.");
}

// ---------------------------------------------------------------------------------------------------------
// Encryption

TEST(UtilityEncryption, XorMatchesBytewiseDefinitionForEveryAlignment) {
    const auto original = Pattern(300, 3);
    // Code lengths of 4, 1, 3 and 8 cover keys that divide a machine word evenly and one that does
    // not, so its phase shifts from word to word.
    for (const std::vector<uint8_t>& code :
         {std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}, std::vector<uint8_t>{0x5A}, std::vector<uint8_t>{1, 2, 3},
          std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}}) {
        for (int start : {0, 1, 3, 7, 13}) {
            // The last length reaches exactly the end of the data when the start is 13; the
            // smaller starts leave a tail that must stay unchanged.
            for (int length : {0, 1, 7, 8, 31, 33, 200, 300 - 13}) {
                auto data = original;
                Utility::Encryption::GetSelfXorBytes(data, start, length, code);
                for (int p = 0; p < 300; ++p) {
                    const bool inside = p >= start && p < start + length;
                    // The code byte is chosen by the position in the whole buffer, not by the
                    // distance from start. With start 3 and a 4-byte code, the first byte changed
                    // uses code[3].
                    const uint8_t want = inside ? static_cast<uint8_t>(original[p] ^ code[p % code.size()]) : original[p];
                    ASSERT_EQ(data[p], want) << "code " << code.size() << " start " << start << " len " << length
                                             << " at " << p;
                }
                Utility::Encryption::GetSelfXorBytes(data, start, length, code);
                ASSERT_EQ(data, original) << "applying the XOR twice restores the data";
            }
        }
    }
}

TEST(UtilityEncryption, QuickFormsCoverAtMost220Bytes) {
    const std::vector<uint8_t> code{1, 2, 3, 4};
    auto big = Pattern(300);
    const auto bigCopy = Utility::Encryption::GetQuickXorBytes(big, code);
    // Position 219 is the last one changed; from 220 on the copy equals the input.
    for (int p = 0; p < 300; ++p)
        ASSERT_EQ(bigCopy[p], p < 220 ? static_cast<uint8_t>(big[p] ^ code[p % 4]) : big[p]) << p;

    // Shorter data is covered whole, so a small resource still loads.
    auto small = Pattern(100);
    const auto smallCopy = Utility::Encryption::GetQuickXorBytes(small, code);
    for (int p = 0; p < 100; ++p) ASSERT_EQ(smallCopy[p], static_cast<uint8_t>(small[p] ^ code[p % 4]));
    // The in-place form has to give the same bytes as the copying form.
    Utility::Encryption::GetQuickSelfXorBytes(small, code);
    EXPECT_EQ(small, smallCopy);
}

TEST(UtilityEncryption, ArgumentChecks) {
    std::vector<uint8_t> data(10);
    const std::vector<uint8_t> code{1, 2, 3, 4};
    // A default span has a null pointer and counts as a missing code. The span over one element
    // with length 0 further down has a valid pointer, and so gets the separate length message.
    EXPECT_EQ(MessageOf([&] { Utility::Encryption::GetSelfXorBytes(data, std::span<const uint8_t>()); }),
              "Code is invalid.");
    const std::vector<uint8_t> empty;
    const uint8_t one = 0;
    EXPECT_EQ(MessageOf([&] { Utility::Encryption::GetSelfXorBytes(data, std::span<const uint8_t>(&one, 0)); }),
              "Code length is invalid.");
    for (const auto& range : {std::pair{-1, 1}, {0, -1}, {5, 6}})
        EXPECT_EQ(MessageOf([&] { Utility::Encryption::GetSelfXorBytes(data, range.first, range.second, code); }),
                  "Start index or length is invalid.");
    // Missing data is left alone.
    EXPECT_NO_THROW(Utility::Encryption::GetSelfXorBytes(std::span<uint8_t>(), code));
    EXPECT_TRUE(Utility::Encryption::GetXorBytes(std::span<const uint8_t>(), code).empty());
    // The copying form leaves the input untouched.
    const auto input = Pattern(16);
    const auto copy = Utility::Encryption::GetXorBytes(input, 2, 4, code);
    // The range covers positions 2 to 5. The first one uses code[2], again by absolute position,
    // and position 6 is the first byte after the range.
    EXPECT_EQ(copy[2], static_cast<uint8_t>(input[2] ^ code[2]));
    EXPECT_EQ(copy[6], input[6]);
}

// ---------------------------------------------------------------------------------------------------------
// Converter

TEST(UtilityConverter, LittleEndianRoundTrips) {
    EXPECT_EQ(Utility::Converter::GetBytes(int32_t{0x01020304}), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(Utility::Converter::GetBytes(true), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Utility::Converter::GetBytes(char16_t{0x4142}), (std::vector<uint8_t>{0x42, 0x41}));
    // 1.0f has the bit pattern 0x3F800000, stored lowest byte first.
    EXPECT_EQ(Utility::Converter::GetBytes(1.0f), (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(Utility::Converter::GetInt64(Utility::Converter::GetBytes(int64_t{-2})), -2);
    EXPECT_EQ(Utility::Converter::GetUInt16(Utility::Converter::GetBytes(uint16_t{65535})), 65535);
    EXPECT_EQ(Utility::Converter::GetDouble(Utility::Converter::GetBytes(-0.25)), -0.25);
    // Any nonzero byte reads as true, though true itself is written as 1.
    EXPECT_TRUE(Utility::Converter::GetBoolean(std::vector<uint8_t>{7}));

    std::vector<uint8_t> buffer(8);
    Utility::Converter::GetBytes(int32_t{-1}, buffer, 4);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Utility::Converter::GetInt32(buffer, 4), -1);
    // An int32 at index 5 would end at 9 in an 8-byte buffer. The int64 read from index 1 at the
    // end fails by the same sum.
    EXPECT_EQ(MessageOf([&] { Utility::Converter::GetBytes(int32_t{1}, buffer, 5); }), "Start index is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::Converter::GetBytes(int32_t{1}, buffer, -1); }), "Start index is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::Converter::GetBytes(int32_t{1}, std::span<uint8_t>()); }),
              "Buffer is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::Converter::GetInt64(buffer, 1); }), "Start index is invalid.");
}

TEST(UtilityConverter, TextAndDpi) {
    // The second letter takes two bytes in UTF-8, so five characters make six bytes. The hex
    // escape ends by itself because the "l" after it is not a hex digit.
    const std::string text = "h\xC3\xA9llo";
    const auto bytes = Utility::Converter::GetBytes(text);
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(Utility::Converter::GetString(bytes), text);
    // Index and count are in bytes, so 1 and 2 select exactly the two-byte letter.
    EXPECT_EQ(Utility::Converter::GetString(bytes, 1, 2), "\xC3\xA9");
    std::vector<uint8_t> buffer(8, 0xEE);
    // The return value is the number of bytes written. Two bytes at index 6 fill the 8-byte
    // buffer; three would need 9, and the engine's exception reports that.
    EXPECT_EQ(Utility::Converter::GetBytes(std::string("ab"), buffer, 6), 2);
    EXPECT_EQ(buffer[6], 'a');
    EXPECT_THROW(Utility::Converter::GetBytes(std::string("abc"), buffer, 6), Engine::ArgumentException);

    // Zero puts the static DPI back into its unset state, so the message check does not depend on
    // which tests ran before.
    Utility::Converter::SetScreenDpi(0);
    EXPECT_EQ(MessageOf([] { Utility::Converter::GetInchesFromPixels(1); }), "You must set screen DPI first.");
    Utility::Converter::SetScreenDpi(100);
    EXPECT_FLOAT_EQ(Utility::Converter::GetInchesFromPixels(50), 0.5f);
    // 100 pixels at 100 DPI are one inch, which is 2.54 centimetres.
    EXPECT_FLOAT_EQ(Utility::Converter::GetCentimetersFromPixels(100), 2.54f);
    EXPECT_FLOAT_EQ(Utility::Converter::GetPixelsFromInches(2), 200.0f);
    EXPECT_NEAR(Utility::Converter::GetPixelsFromCentimeters(2.54f), 100.0f, 1e-4);
}

// ---------------------------------------------------------------------------------------------------------
// Marshal

namespace {
// Fields of 4, 2 and 2 bytes leave no padding, so the record is 8 bytes, and the buffer limits
// below are worked out from that.
struct Record {
    int32_t a;
    uint16_t b;
    uint8_t c[2];
};
}  // namespace

TEST(UtilityMarshal, ScratchBufferGrowsInBlocks) {
    // The scratch buffer is static, so it is released first to start from a known size of zero.
    Utility::Marshal::FreeCachedHGlobal();
    EXPECT_EQ(Utility::Marshal::CachedHGlobalPtr(), nullptr);
    // 5000 is rounded up to two blocks of 4096, which makes 8192. The smaller request after it
    // leaves the size alone: the buffer shrinks only when freed.
    Utility::Marshal::EnsureCachedHGlobalSize(5000);
    EXPECT_EQ(Utility::Marshal::CachedHGlobalSize(), 8192);
    Utility::Marshal::EnsureCachedHGlobalSize(100);
    EXPECT_EQ(Utility::Marshal::CachedHGlobalSize(), 8192);
    EXPECT_EQ(MessageOf([] { Utility::Marshal::EnsureCachedHGlobalSize(-1); }), "Ensure size is invalid.");
    Utility::Marshal::FreeCachedHGlobal();
    EXPECT_EQ(Utility::Marshal::CachedHGlobalSize(), 0);
}

TEST(UtilityMarshal, RecordImagesRoundTrip) {
    const Record r{0x11223344, 0x5566, {7, 8}};
    const auto bytes = Utility::Marshal::StructureToBytes(r);
    ASSERT_EQ(bytes.size(), sizeof(Record));
    // The image is the record as it lies in memory, lowest byte first on a little-endian machine.
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_GE(Utility::Marshal::CachedHGlobalSize(), 4096) << "copies go through the scratch buffer";
    const Record back = Utility::Marshal::BytesToStructure<Record>(bytes);
    EXPECT_EQ(back.a, r.a);
    EXPECT_EQ(back.b, r.b);
    EXPECT_EQ(back.c[1], 8);

    std::vector<uint8_t> out(12, 0xEE);
    // 8 bytes from index 4 end exactly at 12. From index 5 they would end at 13, which both the
    // write and the read below refuse.
    Utility::Marshal::StructureToBytes(r, out, 4);
    EXPECT_EQ(Utility::Marshal::BytesToStructure<Record>(out, 4).a, r.a);
    EXPECT_EQ(MessageOf([&] { Utility::Marshal::StructureToBytes(r, out, 5); }), "Result length is not enough.");
    EXPECT_EQ(MessageOf([&] { Utility::Marshal::StructureToBytes(r, out, -1); }), "Start index is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::Marshal::StructureToBytes(r, -1); }), "Structure size is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::Marshal::BytesToStructure<Record>(out, 5); }), "Buffer length is not enough.");
    EXPECT_EQ(MessageOf([&] { Utility::Marshal::BytesToStructure<Record>(std::span<const uint8_t>()); }),
              "Buffer is invalid.");

    // A larger size than the record's pads with zeros instead of reading past the record.
    const auto padded = Utility::Marshal::StructureToBytes(r, 20);
    ASSERT_EQ(padded.size(), 20u);
    // The record fills 8 of the 20 bytes, so the remaining 12 are checked.
    EXPECT_TRUE(std::all_of(padded.begin() + sizeof(Record), padded.end(), [](uint8_t b) { return b == 0; }));
    // A smaller size fills only the leading bytes of the record.
    const Record partial = Utility::Marshal::BytesToStructure<Record>(4, bytes);
    EXPECT_EQ(partial.a, r.a);
    EXPECT_EQ(partial.b, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Random

TEST(UtilityRandom, SeededSequencesRepeatAndStayInRange) {
    Utility::Random::SetSeed(42);
    std::vector<int32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(Utility::Random::GetRandom(1000));
    // Setting the same seed again has to replay the same 20 values in the same order.
    Utility::Random::SetSeed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Utility::Random::GetRandom(1000), first[i]);

    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // The lower bound is included and the upper one is not, so the possible values are -3 to
        // 2. The 2000 draws are enough to expect all six, as checked after the loop.
        const int32_t r = Utility::Random::GetRandom(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 3);
        seen.insert(r);
        const double d = Utility::Random::GetRandomDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        ASSERT_GE(Utility::Random::GetRandom(), 0);
    }
    EXPECT_EQ(seen.size(), 6u);
    // An upper bound of 0, or equal bounds, leaves nothing to choose from and yields the lower
    // bound; a negative or reversed range throws.
    EXPECT_EQ(Utility::Random::GetRandom(0), 0);
    EXPECT_EQ(Utility::Random::GetRandom(INT32_MIN, INT32_MIN), INT32_MIN);
    EXPECT_THROW(Utility::Random::GetRandom(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Utility::Random::GetRandom(2, 1), Engine::ArgumentOutOfRangeException);

    std::vector<uint8_t> bytes(64);
    Utility::Random::GetRandomBytes(bytes);
    // A loose bound: 64 random bytes normally hold far more than 16 different values, while a
    // buffer left at zero holds one.
    EXPECT_GT(std::set<uint8_t>(bytes.begin(), bytes.end()).size(), 16u);
}

TEST(UtilityMisc, NullableAndStatistics) {
    EXPECT_FALSE(Utility::Nullable::IsNullable(3));
    EXPECT_TRUE(Utility::Nullable::IsNullable(std::optional<int>()));
    // Both calls count as tasks, and only the one flagged true also counts as a dependency. The
    // totals are checked as absolute numbers, so no earlier test in the process may have created
    // asset tasks.
    Utility::OnCreateAssetTask(nullptr, true);
    Utility::OnCreateAssetTask(nullptr, false);
    EXPECT_EQ(Utility::TotalAssetTask(), 2);
    EXPECT_EQ(Utility::TotalDependencyAssetTask(), 1);
    Utility::OnAssetTaskUpdate(5);
    // A second update in frame 5 adds nothing; frames 5 and 6 make two used frames, and the last
    // one is kept.
    Utility::OnAssetTaskUpdate(5);
    Utility::OnAssetTaskUpdate(6);
    EXPECT_EQ(Utility::TotalAssetTaskUsedFrame(), 2);
    EXPECT_EQ(Utility::LastAssetTaskUsedFrame(), 6);
}
