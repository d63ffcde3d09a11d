#pragma once
// FileStream: an unbuffered stream over a file of the platform. Reads and writes are positioned
// (pread/pwrite at the stream's own position), so ReadAt never disturbs the position and several
// threads may ReadAt the same open file.
#include "engine/io/Stream.h"

#include <string>

namespace Engine {

enum class FileMode {
    CreateNew = 1,     // create; fails when the file exists
    Create = 2,        // create or truncate
    Open = 3,          // open an existing file (FileNotFoundException when missing)
    OpenOrCreate = 4,  // open or create
    Truncate = 5,      // open an existing file and empty it
    Append = 6,        // open or create, position at the end, write only
};

enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };

class FileStream final : public Stream {
public:
    using Stream::Read;
    using Stream::Write;
    FileStream(const std::string& path, FileMode mode, FileAccess access);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    const std::string& Name() const { return m_Path; }

    bool CanRead() const override { return m_Fd >= 0 && (static_cast<int>(m_Access) & 1); }
    bool CanWrite() const override { return m_Fd >= 0 && (static_cast<int>(m_Access) & 2); }
    bool CanSeek() const override { return m_Fd >= 0; }
    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    void SetLength(int64_t length) override;
    size_t Read(uint8_t* buffer, size_t count) override;
    size_t ReadAt(int64_t position, uint8_t* buffer, size_t count) override;
    void Write(const uint8_t* data, size_t count) override;
    // Writes at the given position without moving the stream's position.
    void WriteAt(int64_t position, const uint8_t* data, size_t count);
    // Writes are unbuffered, so Flush has nothing to pass on; Flush(true) also forces them to disk.
    void Flush() override {}
    void Flush(bool toDisk);
    void Close() override;
    bool IsClosed() const override { return m_Fd < 0; }

private:
    void CheckOpen() const;

    std::string m_Path;
    FileAccess m_Access;
    int m_Fd = -1;
    int64_t m_Position = 0;
};

}  // namespace Engine
