/*
 * Encodes values into the byte layout that BinaryReader decodes. Numbers are broken into bytes in
 * a small local buffer and sent on through WriteBytes in one call, which picks the memory or the
 * general stream.
 */
#include "engine/io/BinaryWriter.h"

#include "engine/base/Exceptions.h"

#include <bit>
#include <limits>

namespace Engine {

// The stream is held by reference and must outlive the writer.
BinaryWriter::BinaryWriter(Stream& stream, bool leaveOpen)
    : m_Stream(stream), m_Memory(dynamic_cast<MemoryStream*>(&stream)), m_LeaveOpen(leaveOpen) {
    if (!stream.CanWrite()) throw ArgumentException("Stream was not writable.");
}

void BinaryWriter::Close() {
    if (!m_LeaveOpen) m_Stream.Close();
}

void BinaryWriter::WriteSingle(float value) { WriteLE(std::bit_cast<uint32_t>(value)); }
void BinaryWriter::WriteDouble(double value) { WriteLE(std::bit_cast<uint64_t>(value)); }

// Emits seven bits at a time, lowest first, with 0x80 set while more follow: 300 gives 0xAC, then
// 300 >> 7 = 2 gives 0x02.
void BinaryWriter::Write7BitEncodedIntSlow(int32_t value) {
    uint8_t b[5];
    size_t n = 0;
    // Unsigned, so the shift brings in zeros and the loop ends; -1 takes all five bytes, the last
    // being 0x0F.
    uint32_t v = static_cast<uint32_t>(value);
    while (v >= 0x80) {
        b[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    b[n++] = static_cast<uint8_t>(v);
    WriteBytes(b, n);
}

void BinaryWriter::Write7BitEncodedInt64(int64_t value) {
    uint8_t b[10];
    size_t n = 0;
    uint64_t v = static_cast<uint64_t>(value);
    while (v >= 0x80) {
        b[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    b[n++] = static_cast<uint8_t>(v);
    WriteBytes(b, n);
}

void BinaryWriter::WriteString(std::string_view text) {
    // The count is a signed 32-bit value on the wire. Checking first means a refused string writes
    // nothing.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw ArgumentOutOfRangeException("value", "String is too long to be written.");
    Write7BitEncodedInt(static_cast<int32_t>(text.size()));
    WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace Engine
