#pragma once
// FileSystemStream: the stream a file pack reaches its bytes through (an ordinary file, or an asset
// inside the Android package). ReadAt and WriteAt are positioned operations; the default forms seek
// and then read or write, and streams that can do better (plain files) override them.
#include "engine/io/Stream.h"

#include <cstdint>
#include <span>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class FileSystemStream {
public:
    virtual ~FileSystemStream() = default;

    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t value) = 0;
    virtual int64_t Length() const = 0;
    virtual void SetLength(int64_t length) = 0;
    virtual void Seek(int64_t offset, Engine::SeekOrigin origin) = 0;
    // The next byte (0 to 255) or -1 at the end.
    virtual int ReadByte() = 0;
    // Up to length bytes into buffer from startIndex; fewer only at the end.
    virtual int32_t Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) = 0;
    virtual void WriteByte(uint8_t value) = 0;
    virtual void Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;

    // Up to count bytes at position; fewer only at the end.
    virtual size_t ReadAt(int64_t position, uint8_t* buffer, size_t count);
    virtual void WriteAt(int64_t position, const uint8_t* data, size_t count);

    // Copies up to length bytes from the position into target; returns the count copied.
    int32_t Read(Engine::Stream& target, int32_t length);
    // Copies up to length bytes from source (until it is exhausted) to the position.
    void Write(Engine::Stream& source, int32_t length);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
