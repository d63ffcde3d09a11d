/*
 * Packs and unpacks gzip data through Utility::ZipUtil with a DefaultZipHelper behind it, checking
 * the bytes written, the bytes restored and the messages raised on bad input. Inputs come from a
 * repeatable generator, so results can be compared byte for byte, and a stream with short reads
 * covers sources that deliver data piecemeal. The helper is installed through a static call: the
 * fixture sets it before each of its tests and clears it afterwards, while the plain ZipUtil test
 * does both itself. Further tests compare the stream and buffer forms of Verifier::GetCrc32 and
 * create the helper from its type name.
 */
#include "resource/runtime/helpers/DefaultZipHelper.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/io/MemoryStream.h"
#include "testing/ResFrameworkTestSupport.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

using Framework::ResFrameworkException;
using Framework::Utility;

using Framework::TestSupport::MessageOf;

// Repeats a 16-character text and flips the lowest bit of some bytes, so the data packs well but
// is not trivially periodic. The seed is fixed, so a shorter result is always a prefix of a longer
// one.
std::vector<uint8_t> Compressible(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t seed = 5;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bit 28 of the generator decides the flip. The first step turns seed 5 into 1222621274,
        // whose top four bits are 4, so the bit is 0 and the first byte stays 'r'.
        v[i] = static_cast<uint8_t>("resource bundle "[i % 16] ^ ((seed >> 28) & 1));
    }
    return v;
}

// Chunks read back a stream in pieces no larger than asked, to exercise block boundaries.
class TrickleStream final : public Engine::Stream {
public:
    explicit TrickleStream(std::vector<uint8_t> bytes, size_t step) : m_Bytes(std::move(bytes)), m_Step(step) {}
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    // Refusing to seek makes a reader take the data strictly forward, as it must from a network
    // source.
    bool CanSeek() const override { return false; }
    int64_t Length() const override { return static_cast<int64_t>(m_Bytes.size()); }
    int64_t Position() const override { return static_cast<int64_t>(m_Pos); }
    void SetPosition(int64_t) override { throw Engine::NotSupportedException(); }
    void SetLength(int64_t) override { throw Engine::NotSupportedException(); }
    size_t Read(uint8_t* buffer, size_t count) override {
        // The smallest of the three limits wins, so a read may return less than asked before the
        // end. Once everything is consumed the last limit is 0, and the 0 returned marks the end
        // of the stream.
        const size_t n = std::min({count, m_Step, m_Bytes.size() - m_Pos});
        std::memcpy(buffer, m_Bytes.data() + m_Pos, n);
        m_Pos += n;
        return n;
    }
    void Write(const uint8_t*, size_t) override { throw Engine::NotSupportedException(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Step;
    size_t m_Pos = 0;
};

// Clearing the helper in TearDown keeps one test's helper from leaking into the next, which
// matters to tests that expect none to be set.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override { Utility::ZipUtil::SetZipHelper(std::make_shared<DefaultZipHelper>()); }
    void TearDown() override { Utility::ZipUtil::SetZipHelper(nullptr); }
};

}  // namespace

TEST_F(ZipTest, OutputIsDeterministicAndCarriesTheFixedTime) {
    const auto input = Compressible(100000);
    const auto a = Utility::ZipUtil::Compress(input);
    const auto b = Utility::ZipUtil::Compress(input);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // A gzip member has at least a 10-byte header and an 8-byte trailer, so 18 bytes make the
    // header slices below valid to take.
    ASSERT_GE(a->size(), 18u);
    // The gzip magic 1F 8B, method 08 for deflate, and flags 00, meaning no optional fields follow
    // the 10-byte header.
    EXPECT_EQ(std::vector<uint8_t>(a->begin(), a->begin() + 4), (std::vector<uint8_t>{0x1F, 0x8B, 0x08, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(a->begin() + 4, a->begin() + 8), (std::vector<uint8_t>{0x19, 0x86, 0x02, 0x20}));
    Engine::MemoryStream source(input);
    const auto viaStream = Utility::ZipUtil::Compress(&source);
    ASSERT_TRUE(viaStream);
    EXPECT_EQ(*viaStream, *a) << "the stream form writes the very same bytes";
    // Each input byte carries about one unpredictable bit, roughly 12500 bytes in total, so a
    // limit of 25000 leaves room for coding overhead.
    EXPECT_LT(a->size(), input.size() / 4);

    // A stream that already holds other bytes keeps them; the time goes into the gzip header itself.
    Engine::MemoryStream prefixed(std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 9, 9});
    prefixed.SetPosition(8);
    Utility::ZipUtil::Compress(input, &prefixed);
    const auto bytes = prefixed.ToArray();
    // If the time were patched in at absolute offset 4 of the stream, it would land on these nines
    // instead of in the header, which starts at offset 8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), std::vector<uint8_t>(8, 9));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), *a);
}

TEST_F(ZipTest, WholeBufferGzipIsDeterministicCarriesTheFixedTimeAndRoundTrips) {
    const auto input = Compressible(100000);
    // The three levels cover stored blocks, the fastest and the smallest output. Each is compared
    // only with itself, since the packed bytes depend on the level.
    for (const int level : {0, 1, 12}) {
        SCOPED_TRACE(level);
        const auto a = DefaultZipHelper::GzipWhole(input, level);
        EXPECT_EQ(DefaultZipHelper::GzipWhole(input, level), a);
        ASSERT_GE(a.size(), 18u);
        EXPECT_EQ(std::vector<uint8_t>(a.begin() + 4, a.begin() + 8), (std::vector<uint8_t>{0x19, 0x86, 0x02, 0x20}));
        const auto unpacked = Utility::ZipUtil::Decompress(a);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, input);
    }
}

TEST_F(ZipTest, RoundTripsThroughEveryForm) {
    // The sizes cover empty input, a single byte, both sides of the 4096-byte CachedBytesLength,
    // and data spanning many blocks.
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{300000}}) {
        const auto input = Compressible(size);
        const auto packed = Utility::ZipUtil::Compress(input);
        ASSERT_TRUE(packed);
        const auto unpacked = Utility::ZipUtil::Decompress(*packed);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, input) << size;
        // 777 does not divide 4096, so the short reads do not line up with blocks of that size.
        TrickleStream trickle(*packed, 777);
        const auto streamed = Utility::ZipUtil::Decompress(&trickle);
        ASSERT_TRUE(streamed);
        EXPECT_EQ(*streamed, input) << size;
        // The bound is inclusive: 4096 bytes pass with an expected length of 4096, and only a
        // longer output is refused.
        EXPECT_EQ(*Utility::ZipUtil::Decompress(*packed, static_cast<int64_t>(size)), input)
            << "an expected length equal to the data is fine";
    }
}

TEST_F(ZipTest, ReadsFilesWrittenByOtherGzipWriters) {
    // Two members back to back, written by zlib with its own header, as `cat a.gz b.gz` gives.
    auto gzipOf = [](const std::vector<uint8_t>& data) {
        z_stream z{};
        // Window bits 31 are 15 for the largest window plus 16, which tells zlib to write a gzip
        // header and trailer instead of its own wrapper.
        deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the worst-case packed size, so the single deflate call with Z_FINISH
        // can complete without needing more output space.
        std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    };
    const auto first = Compressible(5000);
    const auto second = Compressible(70);
    auto joined = gzipOf(first);
    const auto tail = gzipOf(second);
    joined.insert(joined.end(), tail.begin(), tail.end());
    auto expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    // Both members must come out, 5070 bytes in all. A reader that stopped at the first trailer
    // would return only 5000.
    EXPECT_EQ(*Utility::ZipUtil::Decompress(joined), expected);
    Engine::MemoryStream s(joined);
    EXPECT_EQ(*Utility::ZipUtil::Decompress(&s), expected);

    // A trailer whose stated size disagrees with the data is refused, not trusted.
    auto lying = gzipOf(first);
    // The last four bytes hold the unpacked size, lowest byte first. 5000 is 0x1388, so flipping
    // the lowest bit of 0x88 makes the trailer claim 5001 while the data and checksum stay right.
    lying[lying.size() - 4] ^= 0x01;
    EXPECT_THROW(Utility::ZipUtil::Decompress(lying), ResFrameworkException) << "the size check of the trailer";
}

TEST_F(ZipTest, TruncatedCorruptOrOversizedInputFailsCleanly) {
    const auto input = Compressible(50000);
    const auto packed = *Utility::ZipUtil::Compress(input);
    const std::string prefix = "Can not decompress with exception 'IOException: ";
    // The cuts fall inside the 10-byte header, just after it in the packed data, halfway through,
    // and one byte short of a full trailer.
    for (size_t cut : {size_t{5}, size_t{20}, packed.size() / 2, packed.size() - 1}) {
        std::vector<uint8_t> truncated(packed.begin(), packed.begin() + cut);
        // rfind with position 0 matches only at the start, so this tests for the prefix and leaves
        // the detail after it open.
        EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(truncated); }).rfind(prefix, 0), 0u) << cut;
        Engine::MemoryStream s(truncated);
        EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(&s); }).rfind(prefix, 0), 0u) << cut;
    }
    const std::vector<uint8_t> notGzip(100, 'x');
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(notGzip); }).rfind(prefix, 0), 0u);
    auto corrupt = packed;
    corrupt[packed.size() / 2] ^= 0xFF;
    // Only the exception type is checked, because a damaged byte may show up as an invalid code or
    // only later as a checksum mismatch.
    EXPECT_THROW(Utility::ZipUtil::Decompress(corrupt), ResFrameworkException);

    // An expected length stops a longer output before it is all produced.
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(packed, 49999); }),
              "Can not decompress with exception 'IOException: The decompressed data is longer than expected.'.");
    Engine::MemoryStream bounded(packed);
    Engine::MemoryStream out;
    EXPECT_THROW(Utility::ZipUtil::Decompress(&bounded, &out, 1000), ResFrameworkException);
    // The slack allows for output written in blocks before the bound is noticed: at most 17384 of
    // the 50000 bytes may reach the stream.
    EXPECT_LE(out.Length(), 1000 + 16384) << "output stops soon after the bound";

    // A tiny bomb: 8 MB of zeros in a few KB.
    const auto bomb = *Utility::ZipUtil::Compress(std::vector<uint8_t>(8 << 20, 0));
    EXPECT_LT(bomb.size(), 20000u);
    // The bound is 1048576 bytes against 8388608 of real output, so the small packed size alone
    // gives no warning.
    EXPECT_THROW(Utility::ZipUtil::Decompress(bomb, 1 << 20), ResFrameworkException);
}

// Calls the helper directly, because ZipUtil raises on such arguments before they get there. The
// helper itself answers false.
TEST_F(ZipTest, HelperDeclinesBadArgumentsWithoutWriting) {
    DefaultZipHelper helper;
    const std::vector<uint8_t> six(6, 1);
    Engine::MemoryStream s;
    // Offset 2 plus length 5 ends at 7, one past the six bytes available.
    EXPECT_FALSE(helper.Compress(six, 2, 5, &s));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_FALSE(helper.Compress(six, -1, 2, &s));
    EXPECT_FALSE(helper.Compress(six, 0, 6, nullptr));
    EXPECT_FALSE(helper.Compress(nullptr, &s));
    EXPECT_FALSE(helper.Decompress(six, 0, 7, &s));
    EXPECT_FALSE(helper.Decompress(&s, nullptr));
    // The length is still 0, so no call wrote even a gzip header before refusing.
    EXPECT_EQ(s.Length(), 0);
}

TEST(ZipUtilTest, ChecksComeBeforeTheHelper) {
    // With no helper set, even valid bytes must fail, and with the helper's own message. The later
    // calls need a helper in place to reach the argument checks.
    Utility::ZipUtil::SetZipHelper(nullptr);
    const std::vector<uint8_t> bytes(4);
    Engine::MemoryStream s;
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Compress(bytes); }), "Zip helper is invalid.");
    Utility::ZipUtil::SetZipHelper(std::make_shared<DefaultZipHelper>());
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Compress(bytes, 1, 4, &s); }), "Offset or length is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Compress(nullptr, &s); }), "Stream is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Compress(bytes, nullptr); }), "Compressed stream is invalid.");
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(bytes, nullptr); }), "Decompressed stream is invalid.");
    Utility::ZipUtil::SetZipHelper(nullptr);
}

TEST(VerifierStreamTest, StreamFormsMatchTheBufferForms) {
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::vector<uint8_t> code{0x11, 0x22, 0x33, 0x44};
    Engine::MemoryStream plain(data);
    EXPECT_EQ(Utility::Verifier::GetCrc32(&plain), Utility::Verifier::GetCrc32(data));
    TrickleStream trickleZero(data, 1000);
    // A scramble length of 0 leaves every byte as it is, so the result equals the plain checksum
    // even though a code is passed.
    EXPECT_EQ(Utility::Verifier::GetCrc32(&trickleZero, code, 0), Utility::Verifier::GetCrc32(data));

    // The scrambling works in place, so it is done on a copy and the streams still start from the
    // plain data.
    auto quick = data;
    Utility::Encryption::GetQuickSelfXorBytes(quick, code);
    TrickleStream trickleQuick(data, 100);  // the 220 scrambled bytes span three blocks
    // With reads of 100 bytes, the third one is scrambled only in its first 20, and the rest of
    // the data enters the checksum unchanged.
    EXPECT_EQ(Utility::Verifier::GetCrc32(&trickleQuick, code, 220), Utility::Verifier::GetCrc32(quick));

    auto full = data;
    Utility::Encryption::GetSelfXorBytes(full, code);
    Engine::MemoryStream whole(data);
    // A length of -1 scrambles the whole stream, and one beyond its end, 20000 for 10000 bytes,
    // has the same effect.
    EXPECT_EQ(Utility::Verifier::GetCrc32(&whole, code, -1), Utility::Verifier::GetCrc32(full));
    Engine::MemoryStream beyond(data);
    EXPECT_EQ(Utility::Verifier::GetCrc32(&beyond, code, 20000), Utility::Verifier::GetCrc32(full));

    // The cast selects the stream overload, which a bare nullptr would not name clearly.
    EXPECT_EQ(MessageOf([] { Utility::Verifier::GetCrc32(static_cast<Engine::Stream*>(nullptr)); }),
              "Stream is invalid.");
    Engine::MemoryStream s(data);
    EXPECT_EQ(MessageOf([&] { Utility::Verifier::GetCrc32(&s, std::span<const uint8_t>(), 4); }), "Code is invalid.");
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime

#include "engine/reflect/TypeInfo.h"
#include "resource/framework/base/UtilityAssembly.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

TEST(UtilityAssemblyTest, HelpersAreMadeByTypeName) {
    using Framework::Utility;
    const Engine::TypeInfo* type = Utility::Assembly::GetType("Travok.Managers.ResourceManagerV2.Runtime.DefaultZipHelper");
    ASSERT_NE(type, nullptr);
    auto helper = type->CreateAs<Utility::ZipUtil::IZipHelper>();
    ASSERT_NE(helper, nullptr);
    // The object was created through the interface, so the cast confirms that the name led to this
    // very class.
    EXPECT_NE(dynamic_cast<DefaultZipHelper*>(helper.get()), nullptr);
    // A name with an assembly suffix resolves to the same TypeInfo object, not merely an equal
    // one.
    EXPECT_EQ(Utility::Assembly::GetType("Travok.Managers.ResourceManagerV2.Runtime.DefaultZipHelper, Assembly-CSharp"),
              type);
    EXPECT_EQ(Utility::Assembly::GetType("Travok.Nothing.Here"), nullptr);
    EXPECT_EQ(Utility::Assembly::GetType("Travok.Nothing.Here"), nullptr) << "a miss stays a miss";
    EXPECT_EQ(MessageOf([] { Utility::Assembly::GetType(""); }), "Type name is invalid.");
    EXPECT_EQ(MessageOf([] { Utility::Assembly::GetTypes(nullptr); }), "Results is invalid.");
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime

namespace Travok::Managers::ResourceManagerV2::Runtime {
namespace {

// Many members of varied sizes (one empty), as a concatenated download gives: every form unpacks them all, and
// the bound and a bad member are still caught past the first members.
TEST_F(ZipTest, ManyMembersUnpackWholeAndKeepTheirChecks) {
    std::vector<uint8_t> joined, expected;
    std::vector<size_t> starts;
    for (size_t i = 0; i < 20; ++i) {
        // Sizes run from 1000 bytes at i = 0 to 58019 at i = 19, with an empty member at i = 7
        // that must not be taken for the end of the data.
        const auto part = Compressible(i == 7 ? 0 : 1000 + i * 3001);
        starts.push_back(joined.size());
        const auto packed = *Utility::ZipUtil::Compress(part);
        joined.insert(joined.end(), packed.begin(), packed.end());
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(*Utility::ZipUtil::Decompress(joined), expected);
    EXPECT_EQ(*Utility::ZipUtil::Decompress(joined, static_cast<int64_t>(expected.size())), expected);

    // A memory stream read from its position on, into a stream that already holds bytes.
    std::vector<uint8_t> prefixed(5, 'x');
    prefixed.insert(prefixed.end(), joined.begin(), joined.end());
    Engine::MemoryStream in(prefixed);
    // Skips the five 'x' bytes, which are not gzip data and would fail if reading began at 0.
    in.SetPosition(5);
    Engine::MemoryStream out(std::vector<uint8_t>{'a', 'b'});
    out.SetPosition(2);
    ASSERT_TRUE(Utility::ZipUtil::Decompress(&in, &out));
    EXPECT_EQ(in.Position(), static_cast<int64_t>(prefixed.size()));
    std::vector<uint8_t> withHead{'a', 'b'};
    withHead.insert(withHead.end(), expected.begin(), expected.end());
    EXPECT_EQ(out.ToArray(), withHead);
    EXPECT_EQ(out.Position(), static_cast<int64_t>(withHead.size()));
    TrickleStream trickle(joined, 777);
    EXPECT_EQ(*Utility::ZipUtil::Decompress(&trickle), expected);

    // The bound counts the output of all members together. No single member comes near it, so a
    // count restarted for each member would miss the one byte too many.
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(joined, static_cast<int64_t>(expected.size()) - 1); }),
              "Can not decompress with exception 'IOException: The decompressed data is longer than expected.'.");
    auto corrupt = joined;
    // 30 bytes in is past the 10-byte header, so the damage hits the packed data of member 12
    // after twelve good members.
    corrupt[starts[12] + 30] ^= 0xFF;
    EXPECT_THROW(Utility::ZipUtil::Decompress(corrupt), ResFrameworkException);
    Engine::MemoryStream corruptIn(corrupt);
    EXPECT_THROW(Utility::ZipUtil::Decompress(&corruptIn), ResFrameworkException);
    // Keeps fifteen whole members and just the 10-byte header of the next. Ending there must count
    // as truncation, not as a finished file.
    std::vector<uint8_t> cut(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(starts[15] + 10));
    const std::string prefix = "Can not decompress with exception 'IOException: ";
    EXPECT_EQ(MessageOf([&] { Utility::ZipUtil::Decompress(cut); }).rfind(prefix, 0), 0u);
}

}  // namespace
}  // namespace Travok::Managers::ResourceManagerV2::Runtime
