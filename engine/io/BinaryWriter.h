#pragma once
// BinaryWriter: the counterpart of BinaryReader (little-endian numbers, 7-bit encoded integers,
// strings as a 7-bit byte count and UTF-8 bytes). Close() closes the stream unless the writer was
// made with leaveOpen; destruction does not.
#include "engine/io/MemoryStream.h"
#include "engine/io/Stream.h"

#include <span>
#include <string_view>

namespace Engine {

class BinaryWriter {
public:
    explicit BinaryWriter(Stream& stream, bool leaveOpen = false);

    Stream& BaseStream() const { return m_Stream; }
    void Flush() { m_Stream.Flush(); }
    void Close();

    void WriteByte(uint8_t value) {
        if (m_Memory) m_Memory->WriteByte(value);
        else m_Stream.WriteByte(value);
    }
    void WriteSByte(int8_t value) { WriteByte(static_cast<uint8_t>(value)); }
    // Written as 1 or 0.
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt16(int16_t value) { WriteLE(static_cast<uint16_t>(value)); }
    void WriteUInt16(uint16_t value) { WriteLE(value); }
    void WriteInt32(int32_t value) { WriteLE(static_cast<uint32_t>(value)); }
    void WriteUInt32(uint32_t value) { WriteLE(value); }
    void WriteInt64(int64_t value) { WriteLE(static_cast<uint64_t>(value)); }
    void WriteUInt64(uint64_t value) { WriteLE(value); }
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteBytes(const uint8_t* data, size_t count) {
        if (m_Memory) m_Memory->Write(data, count);
        else m_Stream.Write(data, count);
    }
    void WriteBytes(std::span<const uint8_t> data) { WriteBytes(data.data(), data.size()); }
    // A negative value is written as its unsigned 32-bit (64-bit) pattern.
    void Write7BitEncodedInt(int32_t value) {
        if (static_cast<uint32_t>(value) < 0x80) WriteByte(static_cast<uint8_t>(value));
        else Write7BitEncodedIntSlow(value);
    }
    void Write7BitEncodedInt64(int64_t value);
    // The UTF-8 bytes of text with their count in front.
    void WriteString(std::string_view text);

private:
    void Write7BitEncodedIntSlow(int32_t value);
    template <typename T>
    void WriteLE(T v) {
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        WriteBytes(b, sizeof(T));
    }

    Stream& m_Stream;
    MemoryStream* m_Memory;
    bool m_LeaveOpen;
};

}  // namespace Engine
