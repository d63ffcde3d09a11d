#include "resource/runtime/helpers/DefaultZipHelper.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Stream.h"
#include "engine/reflect/Registration.h"

// Made by name by the engine-side base component.
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DefaultZipHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.DefaultZipHelper", "Assembly-CSharp")
    .Interface<Travok::Managers::ResourceManagerV2::Framework::Utility::ZipUtil::IZipHelper>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

constexpr int kLevel = 6;
constexpr int kGzipWindowBits = 15 + 16;  // deflate window, gzip wrapper
// Deflate cannot expand data by more than about 1032 to 1, so a larger trailer claim is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Zeroes a work buffer when it goes out of scope, also when a failure passes through.
template <size_t N>
struct ScrubbedBuffer {
    std::array<uint8_t, N> bytes{};
    ~ScrubbedBuffer() { std::memset(bytes.data(), 0, N); }
};

[[noreturn]] void Fail(const char* message) { throw Engine::IOException(message); }

void CheckExpected(int64_t expectedLength, uint64_t produced) {
    if (expectedLength >= 0 && produced > static_cast<uint64_t>(expectedLength))
        Fail("The decompressed data is longer than expected.");
}

// A zlib deflate stream writing a gzip member with the fixed header time.
class GzipWriter {
public:
    explicit GzipWriter(Engine::Stream& target) : m_Target(target) {
        std::memset(&m_Z, 0, sizeof m_Z);
        if (deflateInit2(&m_Z, kLevel, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            Fail("The gzip compressor could not be started.");
        std::memset(&m_Header, 0, sizeof m_Header);
        const uint8_t* t = DefaultZipHelper::HeaderTimeBytes;
        m_Header.time = static_cast<uLong>(t[0]) | (static_cast<uLong>(t[1]) << 8) | (static_cast<uLong>(t[2]) << 16) |
                        (static_cast<uLong>(t[3]) << 24);
        m_Header.os = 255;  // unknown: the output does not depend on the machine
        deflateSetHeader(&m_Z, &m_Header);
    }
    ~GzipWriter() { deflateEnd(&m_Z); }
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void Write(const uint8_t* data, size_t size) {
        while (size > 0) {
            const uInt chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
            m_Z.next_in = const_cast<Bytef*>(data);
            m_Z.avail_in = chunk;
            Pump(Z_NO_FLUSH);
            data += chunk;
            size -= chunk;
        }
    }
    void Finish() {
        m_Z.next_in = nullptr;
        m_Z.avail_in = 0;
        Pump(Z_FINISH);
    }

private:
    void Pump(int flush) {
        for (;;) {
            m_Z.next_out = m_Out.bytes.data();
            m_Z.avail_out = static_cast<uInt>(m_Out.bytes.size());
            const int rc = deflate(&m_Z, flush);
            if (rc == Z_STREAM_ERROR) Fail("The gzip compressor failed.");
            const size_t produced = m_Out.bytes.size() - m_Z.avail_out;
            if (produced > 0) m_Target.Write(m_Out.bytes.data(), produced);
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (m_Z.avail_in == 0 && m_Z.avail_out != 0)) return;
        }
    }

    Engine::Stream& m_Target;
    z_stream m_Z;
    gz_header m_Header;
    ScrubbedBuffer<16384> m_Out;
};

// Inflates gzip members (one after another, as concatenated files are) from a source of input chunks.
class GzipReader {
public:
    GzipReader(Engine::Stream& target, int64_t expectedLength) : m_Target(target), m_ExpectedLength(expectedLength) {
        std::memset(&m_Z, 0, sizeof m_Z);
        if (inflateInit2(&m_Z, kGzipWindowBits) != Z_OK) Fail("The gzip decompressor could not be started.");
    }
    ~GzipReader() { inflateEnd(&m_Z); }
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Feeds one chunk of compressed input.
    void Feed(const uint8_t* data, size_t size) {
        m_Z.next_in = const_cast<Bytef*>(data);
        m_Z.avail_in = static_cast<uInt>(size);
        m_SawInput = m_SawInput || size > 0;
        while (m_Z.avail_in > 0) {
            if (m_MemberDone) {
                // Another member follows; anything else after a member is not gzip data.
                if (inflateReset(&m_Z) != Z_OK) Fail("The gzip decompressor failed.");
                m_MemberDone = false;
            }
            m_Z.next_out = m_Out.bytes.data();
            m_Z.avail_out = static_cast<uInt>(m_Out.bytes.size());
            const uInt availBefore = m_Z.avail_in;
            const int rc = inflate(&m_Z, Z_NO_FLUSH);
            const size_t produced = m_Out.bytes.size() - m_Z.avail_out;
            if (rc == Z_BUF_ERROR && produced == 0 && m_Z.avail_in == availBefore)
                Fail("The gzip decompressor made no progress.");
            if (produced > 0) {
                m_Produced += produced;
                CheckExpected(m_ExpectedLength, m_Produced);
                m_Target.Write(m_Out.bytes.data(), produced);
            }
            if (rc == Z_STREAM_END) {
                m_MemberDone = true;
            } else if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR) {
                Fail("The archive entry was compressed using an unsupported compression method, or the data is "
                     "corrupt.");
            } else if (rc == Z_MEM_ERROR) {
                Fail("The gzip decompressor ran out of memory.");
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                Fail("The gzip decompressor failed.");
            }
        }
    }

    // Called at the end of the input: a member cut short is an error.
    void Finish() {
        if (!m_SawInput) return;  // no data at all reads as nothing
        // Drain what inflate still holds back.
        for (;;) {
            if (m_MemberDone) return;
            m_Z.next_out = m_Out.bytes.data();
            m_Z.avail_out = static_cast<uInt>(m_Out.bytes.size());
            const int rc = inflate(&m_Z, Z_FINISH);
            const size_t produced = m_Out.bytes.size() - m_Z.avail_out;
            if (produced > 0) {
                m_Produced += produced;
                CheckExpected(m_ExpectedLength, m_Produced);
                m_Target.Write(m_Out.bytes.data(), produced);
            }
            if (rc == Z_STREAM_END) return;
            if (produced == 0) Fail("The gzip data ends before its end.");
        }
    }

    uint64_t Produced() const { return m_Produced; }

private:
    Engine::Stream& m_Target;
    int64_t m_ExpectedLength;
    z_stream m_Z;
    uint64_t m_Produced = 0;
    bool m_MemberDone = false;
    bool m_SawInput = false;
    ScrubbedBuffer<16384> m_Out;
};

bool ValidRange(std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
    return offset >= 0 && length >= 0 && static_cast<size_t>(offset) + static_cast<size_t>(length) <= bytes.size() &&
           (bytes.data() != nullptr || length == 0);
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Where the members of a whole buffer go: a writable memory stream is written in place (grown as members
// need), any other stream gets each member from a scratch buffer.
class MemberSink {
public:
    explicit MemberSink(Engine::Stream& target) : m_Target(target) {
        auto* memory = dynamic_cast<Engine::MemoryStream*>(&target);
        if (memory != nullptr && memory->CanWrite() && memory->Position() <= memory->Length()) {
            m_Memory = memory;
            m_At = static_cast<size_t>(memory->Position());
            m_OldLength = memory->Buffer().size();
        }
    }

    // Whether n more bytes fit what the target can hold.
    bool Fits(uint64_t n) const { return m_At + m_Written + n <= static_cast<uint64_t>(INT32_MAX); }

    // Room for at least n more bytes past what is written.
    uint8_t* Room(size_t n) {
        if (m_Memory != nullptr) {
            Engine::MemoryStream::Bytes& buffer = m_Memory->Buffer();
            if (buffer.size() < m_At + m_Written + n) buffer.resize(m_At + m_Written + n);
            return buffer.data() + m_At + m_Written;
        }
        if (m_ScratchSize < n) {
            m_Scratch.reset(new uint8_t[n]);  // no fill: libdeflate writes it
            m_ScratchSize = n;
        }
        return m_Scratch.get();
    }
    size_t RoomSize() const {
        return m_Memory != nullptr ? m_Memory->Buffer().size() - m_At - m_Written : m_ScratchSize;
    }

    void Commit(size_t n) {
        if (m_Memory == nullptr && n > 0) m_Target.Write(m_Scratch.get(), n);
        m_Written += n;
    }

    // Leaves the target holding exactly what was committed, its position after it.
    void Settle() {
        if (m_Memory == nullptr) return;
        Engine::MemoryStream::Bytes& buffer = m_Memory->Buffer();
        const size_t end = std::max(m_At + m_Written, m_OldLength);
        if (buffer.size() > end) buffer.resize(end);
        m_Memory->SetPosition(static_cast<int64_t>(m_At + m_Written));
    }

    size_t Written() const { return m_Written; }

private:
    Engine::Stream& m_Target;
    Engine::MemoryStream* m_Memory = nullptr;
    size_t m_At = 0;
    size_t m_OldLength = 0;
    size_t m_Written = 0;
    std::unique_ptr<uint8_t[]> m_Scratch;
    size_t m_ScratchSize = 0;
};

// Unpacks the members of a whole buffer one by one with libdeflate. A member that libdeflate cannot finish
// within the bounds (corrupt, cut short, longer than expected, more than deflate can expand to) is handed with
// the rest of the input to the streaming reader, which says exactly what is wrong with it; what was unpacked
// before it stays written.
void UnpackMembers(const uint8_t* in, size_t inSize, Engine::Stream& target, int64_t expectedLength) {
    MemberSink sink(target);
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    const uint64_t limit = std::min<uint64_t>(static_cast<uint64_t>(inSize) * kMaxDeflateRatio,
                                              expectedLength >= 0 ? static_cast<uint64_t>(expectedLength) : UINT64_MAX);
    // A first guess at a member's size: the last trailer's claim (exact for one member), then the ratio so far.
    uint64_t guess = 0;
    if (inSize >= 18)
        guess = static_cast<uint64_t>(in[inSize - 4]) | (static_cast<uint64_t>(in[inSize - 3]) << 8) |
                (static_cast<uint64_t>(in[inSize - 2]) << 16) | (static_cast<uint64_t>(in[inSize - 1]) << 24);
    size_t pos = 0;
    while (d && pos < inSize) {
        const uint64_t left = limit - std::min<uint64_t>(limit, sink.Written());
        const size_t remainingIn = inSize - pos;
        if (sink.Written() > 0 && pos > 0)
            guess = std::max<uint64_t>(guess, static_cast<uint64_t>(
                                                  static_cast<double>(sink.Written()) / static_cast<double>(pos) *
                                                  static_cast<double>(remainingIn) * 1.05) + 64);
        uint64_t room = std::min<uint64_t>(std::max<uint64_t>(std::max<uint64_t>(guess, sink.RoomSize()), 4096), left);
        bool done = false;
        for (;;) {
            if (!sink.Fits(room)) break;
            uint8_t* out = sink.Room(static_cast<size_t>(room));
            size_t inUsed = 0, outUsed = 0;
            const libdeflate_result rc =
                libdeflate_gzip_decompress_ex(d.get(), in + pos, remainingIn, out, static_cast<size_t>(room), &inUsed,
                                              &outUsed);
            if (rc == LIBDEFLATE_SUCCESS) {
                sink.Commit(outUsed);
                pos += inUsed;
                done = true;
                break;
            }
            if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room >= left) break;
            room = std::min<uint64_t>(room * 2, left);
        }
        if (!done) break;
    }
    sink.Settle();
    if (pos >= inSize && d) return;
    const int64_t rest = expectedLength >= 0 ? expectedLength - static_cast<int64_t>(sink.Written()) : expectedLength;
    GzipReader reader(target, rest);
    reader.Feed(in + pos, inSize - pos);
    reader.Finish();
}

}  // namespace

std::vector<uint8_t> DefaultZipHelper::GzipWhole(std::span<const uint8_t> bytes, int level) {
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(std::clamp(level, 0, 12)), libdeflate_free_compressor);
    if (!compressor) Fail("The gzip compressor could not be started.");
    std::vector<uint8_t> out(libdeflate_gzip_compress_bound(compressor.get(), bytes.size()));
    const size_t size = libdeflate_gzip_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
    if (size < 8) Fail("The gzip compressor failed.");
    out.resize(size);
    std::copy(std::begin(HeaderTimeBytes), std::end(HeaderTimeBytes), out.begin() + 4);
    return out;
}

bool DefaultZipHelper::Compress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                                Engine::Stream* compressedStream) {
    if (compressedStream == nullptr || !ValidRange(bytes, offset, length)) return false;
    GzipWriter writer(*compressedStream);
    writer.Write(bytes.data() + offset, static_cast<size_t>(length));
    writer.Finish();
    return true;
}

bool DefaultZipHelper::Compress(Engine::Stream* stream, Engine::Stream* compressedStream) {
    if (stream == nullptr || compressedStream == nullptr) return false;
    GzipWriter writer(*compressedStream);
    ScrubbedBuffer<CachedBytesLength> buffer;
    for (size_t n; (n = stream->Read(buffer.bytes.data(), buffer.bytes.size())) > 0;) writer.Write(buffer.bytes.data(), n);
    writer.Finish();
    return true;
}

bool DefaultZipHelper::Decompress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                                  Engine::Stream* decompressedStream, int64_t expectedLength) {
    if (decompressedStream == nullptr || !ValidRange(bytes, offset, length)) return false;
    const uint8_t* in = bytes.data() + offset;
    const size_t inSize = static_cast<size_t>(length);

    if (inSize == 0) return true;  // no data at all reads as nothing
    UnpackMembers(in, inSize, *decompressedStream, expectedLength);
    return true;
}

bool DefaultZipHelper::Decompress(Engine::Stream* stream, Engine::Stream* decompressedStream, int64_t expectedLength) {
    if (stream == nullptr || decompressedStream == nullptr) return false;
    // A memory stream is unpacked where it lies; any other stream of known length is read whole first. Either
    // way the output goes straight into the target.
    auto* memory = dynamic_cast<Engine::MemoryStream*>(stream);
    if (memory != nullptr && memory != decompressedStream && memory->CanRead() && memory->CanSeek() &&
        memory->Position() < static_cast<int64_t>(memory->Size())) {
        const size_t at = static_cast<size_t>(memory->Position());
        const size_t size = memory->Size() - at;
        memory->SetPosition(static_cast<int64_t>(memory->Size()));  // read to the end, as the reader would
        UnpackMembers(memory->Data() + at, size, *decompressedStream, expectedLength);
        return true;
    }
    if (stream->CanSeek() && stream->CanRead()) {
        const int64_t left = stream->Length() - stream->Position();
        if (left >= 0 && left <= static_cast<int64_t>(INT32_MAX)) {
            const size_t size = static_cast<size_t>(left);
            std::unique_ptr<uint8_t[]> input(new uint8_t[size == 0 ? 1 : size]);
            size_t got = 0;
            for (size_t n; got < size && (n = stream->Read(input.get() + got, size - got)) > 0;) got += n;
            // Whatever a stream gives beyond its stated length still belongs to the input.
            if (got == size) {
                uint8_t probe;
                if (stream->Read(&probe, 1) == 0) {
                    if (got > 0) UnpackMembers(input.get(), got, *decompressedStream, expectedLength);
                    return true;
                }
                GzipReader reader(*decompressedStream, expectedLength);
                reader.Feed(input.get(), got);
                reader.Feed(&probe, 1);
                ScrubbedBuffer<CachedBytesLength> buffer;
                for (size_t n; (n = stream->Read(buffer.bytes.data(), buffer.bytes.size())) > 0;)
                    reader.Feed(buffer.bytes.data(), n);
                reader.Finish();
                return true;
            }
            GzipReader reader(*decompressedStream, expectedLength);
            reader.Feed(input.get(), got);
            reader.Finish();
            return true;
        }
    }
    GzipReader reader(*decompressedStream, expectedLength);
    ScrubbedBuffer<CachedBytesLength> buffer;
    for (size_t n; (n = stream->Read(buffer.bytes.data(), buffer.bytes.size())) > 0;) reader.Feed(buffer.bytes.data(), n);
    reader.Finish();
    return true;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
