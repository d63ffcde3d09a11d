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

// Unpacks one whole member of known size in one go. A memory stream is written in place; any other stream
// gets the bytes from a scratch buffer. False (with nothing written) when the data is not exactly one member
// of that size, so the caller can fall back to the streaming reader.
bool UnpackWhole(libdeflate_decompressor* d, const uint8_t* in, size_t inSize, size_t size, Engine::Stream& target) {
    size_t inUsed = 0, outUsed = 0;
    auto* memory = dynamic_cast<Engine::MemoryStream*>(&target);
    if (memory != nullptr && memory->CanWrite() && memory->Position() <= static_cast<int64_t>(memory->Length())) {
        std::vector<uint8_t>& buffer = memory->Buffer();
        const size_t at = static_cast<size_t>(memory->Position());
        const size_t oldSize = buffer.size();
        if (at + size > static_cast<size_t>(INT32_MAX)) return false;
        if (buffer.size() < at + size) buffer.resize(at + size);
        const libdeflate_result rc =
            libdeflate_gzip_decompress_ex(d, in, inSize, buffer.data() + at, size, &inUsed, &outUsed);
        if (rc != LIBDEFLATE_SUCCESS || inUsed != inSize || outUsed != size) {
            if (buffer.size() > oldSize) buffer.resize(oldSize);
            return false;
        }
        memory->SetPosition(static_cast<int64_t>(at + size));
        return true;
    }
    std::unique_ptr<uint8_t[]> out(new uint8_t[size == 0 ? 1 : size]);
    const libdeflate_result rc = libdeflate_gzip_decompress_ex(d, in, inSize, out.get(), size, &inUsed, &outUsed);
    if (rc != LIBDEFLATE_SUCCESS || inUsed != inSize || outUsed != size) return false;
    if (size > 0) target.Write(out.get(), size);
    return true;
}

}  // namespace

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

    // One whole member whose trailer states a plausible size is unpacked in one go; anything else (several
    // members, a lying trailer, a bound that would be passed) goes through the streaming reader, which
    // decides exactly what is wrong with it.
    if (inSize >= 18) {
        const uint64_t claimed = static_cast<uint64_t>(in[inSize - 4]) | (static_cast<uint64_t>(in[inSize - 3]) << 8) |
                                 (static_cast<uint64_t>(in[inSize - 2]) << 16) |
                                 (static_cast<uint64_t>(in[inSize - 1]) << 24);
        const bool plausible = claimed <= static_cast<uint64_t>(inSize) * kMaxDeflateRatio &&
                               (expectedLength < 0 || claimed <= static_cast<uint64_t>(expectedLength));
        if (plausible) {
            std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
            if (d && UnpackWhole(d.get(), in, inSize, static_cast<size_t>(claimed), *decompressedStream)) return true;
        }
    }
    GzipReader reader(*decompressedStream, expectedLength);
    reader.Feed(in, inSize);
    reader.Finish();
    return true;
}

bool DefaultZipHelper::Decompress(Engine::Stream* stream, Engine::Stream* decompressedStream, int64_t expectedLength) {
    if (stream == nullptr || decompressedStream == nullptr) return false;
    GzipReader reader(*decompressedStream, expectedLength);
    ScrubbedBuffer<CachedBytesLength> buffer;
    for (size_t n; (n = stream->Read(buffer.bytes.data(), buffer.bytes.size())) > 0;) reader.Feed(buffer.bytes.data(), n);
    reader.Finish();
    return true;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
