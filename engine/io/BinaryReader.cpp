/*
 * Decodes binary values from a Stream, with a direct route for MemoryStream and a general one for
 * other streams. Both routes turn missing bytes into EndOfStreamException through ThrowEnd.
 * Variable-length reads call Require before allocating, and ReadExact still catches a short stream
 * whose length is unknown.
 */
#include "engine/io/BinaryReader.h"

#include "engine/base/Exceptions.h"

#include <bit>

namespace Engine {

// Keeps a reference to the stream, which must outlive the reader. m_Memory is null unless the
// stream is a MemoryStream, and that choice holds for the reader's lifetime.
BinaryReader::BinaryReader(Stream& stream, bool leaveOpen)
    : m_Stream(stream), m_Memory(dynamic_cast<MemoryStream*>(&stream)), m_LeaveOpen(leaveOpen) {
    if (!stream.CanRead()) throw ArgumentException("Stream was not readable.");
}

void BinaryReader::Close() {
    if (!m_LeaveOpen) m_Stream.Close();
}

void BinaryReader::ThrowEnd() { throw EndOfStreamException(); }

uint8_t BinaryReader::ReadByteSlow() {
    int b = m_Stream.ReadByte();
    if (b < 0) ThrowEnd();
    return static_cast<uint8_t>(b);
}

void BinaryReader::ReadExactSlow(uint8_t* buffer, size_t count) {
    if (m_Stream.ReadFully(buffer, count) != count) ThrowEnd();
}

// The bits are reinterpreted, not converted, so negative zero and NaN patterns survive.
float BinaryReader::ReadSingle() { return std::bit_cast<float>(ReadLE<uint32_t>()); }
double BinaryReader::ReadDouble() { return std::bit_cast<double>(ReadLE<uint64_t>()); }

std::vector<uint8_t> BinaryReader::ReadBytes(size_t count) {
    Require(count);
    std::vector<uint8_t> bytes(count);
    ReadExact(bytes.data(), count);
    return bytes;
}

// Low groups come first: 0xAC 0x02 gives 0x2C + (2 << 7) = 44 + 256 = 300. Four bytes supply 28
// bits.
int32_t BinaryReader::Read7BitEncodedInt() {
    uint32_t result = 0;
    for (int shift = 0; shift < 28; shift += 7) {
        uint8_t b = ReadByte();
        result |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (b < 0x80) return static_cast<int32_t>(result);
    }
    uint8_t b = ReadByte();
    // Only four bits remain for the fifth byte; a larger value would overflow 32 bits or announce
    // a sixth byte.
    if (b > 0x0F) throw FormatException("Too many bytes in what should have been a 7-bit encoded integer.");
    result |= static_cast<uint32_t>(b) << 28;
    return static_cast<int32_t>(result);
}

int64_t BinaryReader::Read7BitEncodedInt64() {
    uint64_t result = 0;
    for (int shift = 0; shift < 63; shift += 7) {
        uint8_t b = ReadByte();
        result |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80) return static_cast<int64_t>(result);
    }
    uint8_t b = ReadByte();
    // Nine bytes supply 63 bits, leaving one for the tenth.
    if (b > 0x01) throw FormatException("Too many bytes in what should have been a 7-bit encoded integer.");
    result |= static_cast<uint64_t>(b) << 63;
    return static_cast<int64_t>(result);
}

std::string BinaryReader::ReadString() {
    int32_t length = Read7BitEncodedInt();
    // Must precede the cast to uint64_t, which would turn -1 into an enormous count.
    if (length < 0)
        throw IOException("BinaryReader encountered an invalid string length of " + std::to_string(length) + " characters.");
    Require(static_cast<uint64_t>(length));
    std::string text(static_cast<size_t>(length), '\0');
    ReadExact(reinterpret_cast<uint8_t*>(text.data()), text.size());
    return text;
}

int64_t BinaryReader::Remaining() const {
    if (m_Memory) return static_cast<int64_t>(m_Memory->Remaining());
    if (!m_Stream.CanSeek()) return -1;
    int64_t left = m_Stream.Length() - m_Stream.Position();
    // A position beyond the end counts as nothing left, keeping -1 free to mean unknown.
    return left < 0 ? 0 : left;
}

void BinaryReader::Require(uint64_t count) const {
    int64_t left = Remaining();
    if (left >= 0 && count > static_cast<uint64_t>(left)) ThrowEnd();
}

}  // namespace Engine
