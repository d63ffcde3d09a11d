/*
 * Checks BinaryReader against fixed byte sequences and against what BinaryWriter produces. The
 * same round trip runs over a memory stream, a stream that cannot seek and a file, so both of the
 * reader's routes are covered. Other tests feed malformed or truncated data and expect a
 * particular exception type, and the last one covers who closes the stream.
 */
#include "engine/io/BinaryReader.h"

#include "engine/base/Exceptions.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

using namespace Engine;

namespace {

// Returns the writer's raw output so it can be compared byte for byte; wide selects the 64-bit
// form, which matters for negatives: -1 takes 5 bytes narrow and 10 wide.
std::vector<uint8_t> Encode7(int64_t v, bool wide) {
    MemoryStream s;
    BinaryWriter w(s);
    if (wide) w.Write7BitEncodedInt64(v);
    else w.Write7BitEncodedInt(static_cast<int32_t>(v));
    return s.ToArray();
}

// A stream that hides its type, so the reader takes its general (non-memory) path.
class OpaqueStream : public Stream {
public:
    explicit OpaqueStream(std::vector<uint8_t> bytes) : m_Inner(std::move(bytes)) {}
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    // Makes Remaining return -1 and Require do nothing, so the end is found only by reading.
    bool CanSeek() const override { return false; }
    int64_t Length() const override { throw NotSupportedException(); }
    int64_t Position() const override { throw NotSupportedException(); }
    void SetPosition(int64_t) override { throw NotSupportedException(); }
    void SetLength(int64_t) override { throw NotSupportedException(); }
    // At most one byte per call, so a multi-byte value arrives only if the reader's side keeps
    // asking for the rest.
    size_t Read(uint8_t* b, size_t n) override { return m_Inner.Read(b, n > 1 ? 1 : n); }  // dribbles
    void Write(const uint8_t*, size_t) override { throw NotSupportedException(); }

private:
    MemoryStream m_Inner;
};

}  // namespace

// The cases sit on the edges of the format: 127 is the largest one-byte value, and 128 needs a
// second byte because its low seven bits are zero and the remaining 1 moves up. Negatives fill the
// maximum length.
TEST(BinaryReader, SevenBitIntegersMatchTheKnownEncodings) {
    struct Case {
        int64_t value;
        bool wide;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, false, {0x00}},
        {127, false, {0x7F}},
        {128, false, {0x80, 0x01}},
        {300, false, {0xAC, 0x02}},
        {16384, false, {0x80, 0x80, 0x01}},
        {-1, false, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {2147483647, false, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {-1, true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {INT64_MAX, true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode7(c.value, c.wide), c.bytes) << c.value;
        MemoryStream s(c.bytes);
        BinaryReader r(s);
        // The conditional widens the 32-bit result to int64_t with its sign, so the narrow -1
        // still compares equal.
        EXPECT_EQ(c.wide ? r.Read7BitEncodedInt64() : r.Read7BitEncodedInt(), c.value);
        // Nothing may be left over: a decoder that stopped early could still return the right
        // value for some inputs.
        EXPECT_EQ(r.Remaining(), 0);
    }
}

TEST(BinaryReader, RefusesOverlongSevenBitIntegers) {
    // The fifth byte is one above the 0x0F limit, so it carries a bit that does not fit in 32.
    std::vector<uint8_t> five{0xFF, 0xFF, 0xFF, 0xFF, 0x10};
    MemoryStream a(five);
    EXPECT_THROW(BinaryReader(a).Read7BitEncodedInt(), FormatException);
    // Nine continuation bytes use up 63 bits; the tenth, 0x02, would set bit 64.
    std::vector<uint8_t> ten(9, 0xFF);
    ten.push_back(0x02);
    MemoryStream b(ten);
    EXPECT_THROW(BinaryReader(b).Read7BitEncodedInt64(), FormatException);
    // Both bytes announce a successor, so the third read meets the end. That is a truncation, not
    // a format error.
    std::vector<uint8_t> cut{0x80, 0x80};
    MemoryStream c(cut);
    EXPECT_THROW(BinaryReader(c).Read7BitEncodedInt(), EndOfStreamException);
}

TEST(BinaryReader, RoundTripsEveryKindLittleEndianOnEveryStreamKind) {
    MemoryStream s;
    BinaryWriter w(s);
    w.WriteByte(0xAB);
    w.WriteSByte(-2);
    w.WriteBoolean(true);
    w.WriteInt16(-12345);
    w.WriteUInt16(0xBEEF);
    w.WriteInt32(0x01020304);
    w.WriteUInt32(0xFFFFFFFE);
    w.WriteInt64(-5);
    w.WriteUInt64(0x0102030405060708ULL);
    w.WriteSingle(1.5f);
    w.WriteDouble(-0.0);
    // Two characters but three UTF-8 bytes, so a length counted in characters would misplace the
    // reads after it.
    w.WriteString("h\xC3\xA9");
    w.WriteString("");
    std::vector<uint8_t> bytes = s.ToArray();
    // Little-endian on the wire, whatever the machine.
    EXPECT_EQ(bytes[7], 0x04);
    // The Int32 starts at offset 7, after 1 + 1 + 1 + 2 + 2 bytes, so its highest byte, 0x01, is
    // at offset 10.
    EXPECT_EQ(bytes[10], 0x01);

    // Reads must follow the order of the writes above, since the data carries no type tags.
    auto check = [](Stream& in) {
        BinaryReader r(in);
        EXPECT_EQ(r.ReadByte(), 0xAB);
        EXPECT_EQ(r.ReadSByte(), -2);
        EXPECT_TRUE(r.ReadBoolean());
        EXPECT_EQ(r.ReadInt16(), -12345);
        EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
        EXPECT_EQ(r.ReadInt32(), 0x01020304);
        EXPECT_EQ(r.ReadUInt32(), 0xFFFFFFFEu);
        EXPECT_EQ(r.ReadInt64(), -5);
        EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708ULL);
        EXPECT_EQ(r.ReadSingle(), 1.5f);
        double z = r.ReadDouble();
        // -0.0 == 0.0 is true, so the sign bit needs its own test.
        EXPECT_TRUE(z == 0.0 && std::signbit(z));
        EXPECT_EQ(r.ReadString(), "h\xC3\xA9");
        EXPECT_EQ(r.ReadString(), "");
        EXPECT_THROW(r.ReadByte(), EndOfStreamException);
    };
    MemoryStream memory(bytes);
    check(memory);
    OpaqueStream opaque(bytes);
    check(opaque);
    // The process id keeps test processes running at the same time from sharing a file.
    std::string path = (std::filesystem::temp_directory_path() / ("br_" + std::to_string(::getpid()))).string();
    {
        FileStream f(path, FileMode::Create, FileAccess::ReadWrite);
        f.Write(bytes);
        // Writing left the position at the end, so reading needs a rewind.
        f.SetPosition(0);
        check(f);
    }
    std::filesystem::remove(path);
}

TEST(BinaryReader, LengthsFromTheDataAreCheckedBeforeAllocating) {
    // A string claiming 2 GB in a 6-byte stream must fail at once, not try to allocate.
    std::vector<uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'};
    MemoryStream a(huge);
    // The length decodes to 2147483647 with one byte left, so Require throws before the string is
    // built.
    EXPECT_THROW(BinaryReader(a).ReadString(), EndOfStreamException);
    std::vector<uint8_t> negative{0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    MemoryStream b(negative);
    // The length decodes to -1 and is refused before the remaining bytes are considered.
    EXPECT_THROW(BinaryReader(b).ReadString(), IOException);
    MemoryStream c(std::vector<uint8_t>{1, 2, 3});
    BinaryReader rc(c);
    EXPECT_THROW(rc.ReadBytes(4), EndOfStreamException);
    // Succeeds because the failed ReadBytes(4) threw in Require, before consuming anything.
    EXPECT_EQ(rc.ReadBytes(3).size(), 3u);
    // Cut-off fixed-width values are errors, not partial reads.
    MemoryStream d(std::vector<uint8_t>{1, 2, 3});
    EXPECT_THROW(BinaryReader(d).ReadInt32(), EndOfStreamException);
}

// The leaveOpen case comes first because the next Close really closes the stream. The writer is
// tested on one stream and the reader on another.
TEST(BinaryReader, CloseClosesTheStreamUnlessLeftOpen) {
    MemoryStream a;
    BinaryWriter(a, true).Close();
    EXPECT_FALSE(a.IsClosed());
    BinaryWriter(a).Close();
    EXPECT_TRUE(a.IsClosed());
    MemoryStream b(std::vector<uint8_t>{1});
    { BinaryReader r(b); }
    EXPECT_FALSE(b.IsClosed());  // destruction alone does not close
    BinaryReader(b).Close();
    EXPECT_TRUE(b.IsClosed());
}
