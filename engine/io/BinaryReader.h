#pragma once
// BinaryReader: little-endian numbers, .NET-compatible 7-bit encoded integers and length-prefixed
// UTF-8 strings from a Stream. Every read is bounds-checked: a value cut off by the end of the
// stream raises EndOfStreamException, and a length read from the data is checked against the bytes
// that remain (on a seekable stream) before anything is allocated.
// Close() closes the stream unless the reader was made with leaveOpen; destruction does not.
#include "engine/io/MemoryStream.h"
#include "engine/io/Stream.h"

#include <string>
#include <vector>

namespace Engine {

class BinaryReader {
public:
    explicit BinaryReader(Stream& stream, bool leaveOpen = false);

    Stream& BaseStream() const { return m_Stream; }
    void Close();

    uint8_t ReadByte() {
        if (m_Memory) {
            int b = m_Memory->ReadByte();
            if (b < 0) ThrowEnd();
            return static_cast<uint8_t>(b);
        }
        return ReadByteSlow();
    }
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
    // 0 is false, any other byte true.
    bool ReadBoolean() { return ReadByte() != 0; }
    int16_t ReadInt16() { return static_cast<int16_t>(ReadLE<uint16_t>()); }
    uint16_t ReadUInt16() { return ReadLE<uint16_t>(); }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadLE<uint32_t>()); }
    uint32_t ReadUInt32() { return ReadLE<uint32_t>(); }
    int64_t ReadInt64() { return static_cast<int64_t>(ReadLE<uint64_t>()); }
    uint64_t ReadUInt64() { return ReadLE<uint64_t>(); }
    float ReadSingle();
    double ReadDouble();

    // Exactly count bytes (EndOfStreamException when fewer remain).
    std::vector<uint8_t> ReadBytes(size_t count);
    void ReadExact(uint8_t* buffer, size_t count) {
        if (m_Memory) {
            if (!m_Memory->TryReadExact(buffer, count)) ThrowEnd();
            return;
        }
        ReadExactSlow(buffer, count);
    }
    // Exactly count bytes in place when the stream is in memory (a pointer into its bytes, valid until
    // it is written), else null with nothing consumed; EndOfStreamException when fewer remain.
    const uint8_t* TakeInPlace(size_t count) {
        if (!m_Memory) return nullptr;
        const uint8_t* at = m_Memory->TryTake(count);
        if (!at) ThrowEnd();
        return at;
    }
    // The unread bytes of an in-memory stream without consuming them (null otherwise); consume what
    // was used with TakeInPlace.
    const uint8_t* PeekInPlace(size_t& available) const {
        if (!m_Memory) return nullptr;
        available = m_Memory->Remaining();
        return available ? m_Memory->Data() + (m_Memory->Size() - available) : nullptr;
    }
    // Up to count bytes; fewer only at the end.
    size_t Read(uint8_t* buffer, size_t count) { return m_Stream.ReadFully(buffer, count); }

    // At most 5 bytes; a fifth byte above 0x0F raises FormatException.
    int32_t Read7BitEncodedInt();
    // At most 10 bytes; a tenth byte above 0x01 raises FormatException.
    int64_t Read7BitEncodedInt64();
    // A 7-bit byte count, then that many bytes, taken as UTF-8 without validation (so any bytes
    // read back unchanged). A negative count raises IOException.
    std::string ReadString();

    // Bytes left before the end of a seekable stream; -1 when the stream cannot tell.
    int64_t Remaining() const;
    // Raises EndOfStreamException unless at least count bytes remain (a no-op when unknown). Call it
    // before reserving room for count items of at least one byte each.
    void Require(uint64_t count) const;

private:
    template <typename T>
    T ReadLE() {
        uint8_t b[sizeof(T)];
        ReadExact(b, sizeof(T));
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(b[i]) << (8 * i));
        return v;
    }
    uint8_t ReadByteSlow();
    void ReadExactSlow(uint8_t* buffer, size_t count);
    [[noreturn]] static void ThrowEnd();

    Stream& m_Stream;
    MemoryStream* m_Memory;
    bool m_LeaveOpen;
};

}  // namespace Engine
