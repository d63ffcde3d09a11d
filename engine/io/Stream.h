#pragma once
// Stream: the byte stream the engine and the system read and write through (files, memory, package
// assets). Reads may return fewer bytes than asked only at the end of the data.
#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class Stream {
public:
    virtual ~Stream() = default;

    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual bool CanSeek() const = 0;

    // Seekable streams only (NotSupportedException otherwise).
    virtual int64_t Length() const = 0;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual void SetLength(int64_t length) = 0;
    // Moves relative to the origin and returns the new position; a position below 0 raises IOException.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin);

    // Reads up to count bytes at the position and advances; 0 only at the end.
    virtual size_t Read(uint8_t* buffer, size_t count) = 0;
    // The next byte (0 to 255) or -1 at the end.
    virtual int ReadByte();
    // Reads up to count bytes at the given position; the stream's own position is left where it
    // was when the stream supports positioned reads, else it ends after the bytes read.
    virtual size_t ReadAt(int64_t position, uint8_t* buffer, size_t count);

    virtual void Write(const uint8_t* data, size_t count) = 0;
    virtual void WriteByte(uint8_t value);
    virtual void Flush() {}
    virtual void Close() {}
    virtual bool IsClosed() const { return false; }

    size_t Read(std::span<uint8_t> buffer) { return Read(buffer.data(), buffer.size()); }
    void Write(std::span<const uint8_t> data) { Write(data.data(), data.size()); }
    // Reads until count bytes are in or the end is reached; returns the count read.
    size_t ReadFully(uint8_t* buffer, size_t count);
    // Copies everything from the position to the end into target; returns the bytes copied.
    int64_t CopyTo(Stream& target);
};

}  // namespace Engine
