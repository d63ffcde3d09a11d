/*
 * Checks 7-bit numbers and scrambled strings against fixed expected bytes, then their failure
 * cases, and finally line reading from StringExtension. Written captures what a writer call
 * produces, and MessageOf turns an expected exception into its text. Reads run over memory
 * streams, some cut short or given a spare byte to show where reading stops.
 */
#include "resource/framework/base/BinaryExtension.h"

#include "engine/base/Exceptions.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/StringExtension.h"

#include <gtest/gtest.h>

#include <array>

using Engine::BinaryReader;
using Engine::BinaryWriter;
using Engine::MemoryStream;
using Travok::Managers::ResourceManagerV2::Framework::ResFrameworkException;

namespace {

// Four different bytes, so a key position that is off by one changes the result.
const std::array<uint8_t, 4> kKey{0x11, 0x22, 0x33, 0x44};

template <typename Fn>
std::vector<uint8_t> Written(Fn fn) {
    MemoryStream s;
    BinaryWriter w(s);
    fn(w);
    return s.ToArray();
}

// Only ResFrameworkException is caught; another type escapes and fails the test. The fallback text
// matches no expected message, so a call that does not throw fails the comparison too.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ResFrameworkException& e) {
        return e.Message();
    }
    return "(no ResFrameworkException)";
}

}  // namespace

// 300 is 2 * 128 + 44: the low seven bits 0x2C with the top bit set give 0xAC, and 0x02 follows.
// 127 and 128 sit on either side of the point where a second byte becomes necessary.
TEST(BinaryExtension, SevenBitNumbersMatchTheFormatTable) {
    struct Case {
        uint64_t value;
        bool wide;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, false, {0x00}},
        {127, false, {0x7F}},
        {128, false, {0x80, 0x01}},
        {300, false, {0xAC, 0x02}},
        {16384, false, {0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, false, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {2147483647, false, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {~0ull, true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {300, true, {0xAC, 0x02}},
    };
    for (const auto& c : cases) {
        auto bytes = Written([&](BinaryWriter& w) {
            if (c.wide) BinaryExtension::Write7BitEncodedUInt64(w, c.value);
            else BinaryExtension::Write7BitEncodedUInt32(w, static_cast<uint32_t>(c.value));
        });
        EXPECT_EQ(bytes, c.bytes) << c.value;
        // Decodes the table's bytes, not the ones just written, so a mistake shared by writer and
        // reader cannot cancel out.
        MemoryStream s(c.bytes);
        BinaryReader r(s);
        if (c.wide) EXPECT_EQ(BinaryExtension::Read7BitEncodedUInt64(r), c.value);
        else EXPECT_EQ(BinaryExtension::Read7BitEncodedUInt32(r), c.value);
    }
    // The signed forms write the unsigned pattern.
    EXPECT_EQ(Written([](BinaryWriter& w) { BinaryExtension::Write7BitEncodedInt32(w, -1); }),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    MemoryStream s(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    BinaryReader r(s);
    EXPECT_EQ(BinaryExtension::Read7BitEncodedInt32(r), -1);
}

TEST(BinaryExtension, TooManyContinuationBytesFailWithoutReadingFurther) {
    // Five (ten) bytes with the top bit set: the error comes after the last allowed byte, and the
    // byte after it stays unread.
    for (bool wide : {false, true}) {
        size_t limit = wide ? 10 : 5;
        std::vector<uint8_t> bytes(limit, 0x80);
        // This spare byte would end the number normally if a decoder read one byte too many, and
        // no error would be raised.
        bytes.push_back(0x01);
        MemoryStream s(bytes);
        BinaryReader r(s);
        EXPECT_EQ(MessageOf([&] {
                      if (wide) BinaryExtension::Read7BitEncodedInt64(r);
                      else BinaryExtension::Read7BitEncodedInt32(r);
                  }),
                  "7 bit encoded int is invalid.");
        EXPECT_EQ(s.Position(), static_cast<int64_t>(limit));
    }
    // A number that breaks off after a continuation byte surfaces as the stream's own exception,
    // not as the invalid-number one.
    MemoryStream cut(std::vector<uint8_t>{0x80});
    BinaryReader r(cut);
    EXPECT_THROW(BinaryExtension::Read7BitEncodedInt32(r), Engine::EndOfStreamException);
}

TEST(BinaryExtension, ScrambledStringsStoreLengthAndXoredBytes) {
    auto bytes = Written([](BinaryWriter& w) { BinaryExtension::WriteEncryptedString(w, "abcde", kKey); });
    // The fifth character uses the first key byte again.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 'a' ^ 0x11, 'b' ^ 0x22, 'c' ^ 0x33, 'd' ^ 0x44, 'e' ^ 0x11}));
    MemoryStream s(bytes);
    BinaryReader r(s);
    EXPECT_EQ(BinaryExtension::ReadEncryptedString(r, kKey), std::optional<std::string>("abcde"));

    // None and empty are the same single zero byte and read back as none.
    EXPECT_EQ(Written([](BinaryWriter& w) { BinaryExtension::WriteEncryptedString(w, "", kKey); }),
              std::vector<uint8_t>{0});
    EXPECT_EQ(Written([](BinaryWriter& w) {
                  BinaryExtension::WriteEncryptedString(w, std::optional<std::string>(), kKey);
              }),
              std::vector<uint8_t>{0});
    MemoryStream zero(std::vector<uint8_t>{0});
    BinaryReader rz(zero);
    EXPECT_EQ(BinaryExtension::ReadEncryptedString(rz, kKey), std::nullopt);
}

TEST(BinaryExtension, ScrambledStringLengthLimits) {
    // 255 bytes are 31 whole 8-byte words and 7 left over, so both loops of the four-byte key path
    // run.
    std::string longest(255, 'x');
    auto bytes = Written([&](BinaryWriter& w) { BinaryExtension::WriteEncryptedString(w, longest, kKey); });
    ASSERT_EQ(bytes.size(), 256u);
    MemoryStream s(bytes);
    BinaryReader r(s);
    EXPECT_EQ(BinaryExtension::ReadEncryptedString(r, kKey), longest);

    std::string tooMany(256, 'x');
    // Only 100 characters but 300 bytes: the limit counts UTF-8 bytes.
    std::string tooWide;
    for (int i = 0; i < 100; ++i) tooWide += "\xE4\xB8\xAD";  // 100 three-byte characters, 300 bytes
    for (const std::string& value : {tooMany, tooWide}) {
        MemoryStream out;
        BinaryWriter w(out);
        EXPECT_EQ(MessageOf([&] { BinaryExtension::WriteEncryptedString(w, value, kKey); }),
                  "String '" + value + "' is too long.");
        EXPECT_EQ(out.Length(), 0);  // nothing half-written
    }
    // A cut-off string is an end of stream.
    MemoryStream cut(std::vector<uint8_t>{3, 1, 2});
    // The length byte promises 3 bytes and only 2 follow.
    BinaryReader rc(cut);
    EXPECT_THROW(BinaryExtension::ReadEncryptedString(rc, kKey), Engine::EndOfStreamException);
}

// The CR LF after a and the run of terminators between b and c yield no empty lines, and d is
// returned although nothing terminates it.
TEST(StringExtension, ReadLineSkipsEmptyLinesAndTakesEveryTerminator) {
    std::string text = "a\r\nb\n\n\rc\rd";
    int position = 0;
    std::vector<std::string> lines;
    while (auto line = StringExtension::ReadLine(text, position)) lines.push_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(position, static_cast<int>(text.size()));
    int negative = -1;
    EXPECT_EQ(StringExtension::ReadLine(text, negative), std::nullopt);
    int inTail = 0;
    // Text made only of terminators gives none instead of an empty line.
    EXPECT_EQ(StringExtension::ReadLine("\n\n", inTail), std::nullopt);
}
