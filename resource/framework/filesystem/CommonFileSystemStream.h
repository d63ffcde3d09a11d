#pragma once
// CommonFileSystemStream: a pack's stream over an ordinary file of the platform.
#include "engine/io/FileStream.h"
#include "resource/framework/filesystem/FileSystemAccess.h"
#include "resource/framework/filesystem/FileSystemStream.h"

#include <memory>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class CommonFileSystemStream final : public FileSystemStream {
public:
    // Read opens an existing file for reading; Write and ReadWrite create (truncate) the file when
    // createNew is set and otherwise open an existing one. Raises ResFrameworkException "Full path is
    // invalid." or "Access is invalid."; the platform's errors (a missing file) pass through.
    CommonFileSystemStream(const std::string& fullPath, FileSystemAccess access, bool createNew);

    int64_t Position() const override { return m_FileStream->Position(); }
    void SetPosition(int64_t value) override { m_FileStream->SetPosition(value); }
    int64_t Length() const override { return m_FileStream->Length(); }
    void SetLength(int64_t length) override { m_FileStream->SetLength(length); }
    void Seek(int64_t offset, Engine::SeekOrigin origin) override { m_FileStream->Seek(offset, origin); }
    int ReadByte() override { return m_FileStream->ReadByte(); }
    int32_t Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void WriteByte(uint8_t value) override { m_FileStream->WriteByte(value); }
    void Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void Flush() override { m_FileStream->Flush(); }
    void Close() override { m_FileStream->Close(); }
    size_t ReadAt(int64_t position, uint8_t* buffer, size_t count) override {
        return m_FileStream->ReadAt(position, buffer, count);
    }
    void WriteAt(int64_t position, const uint8_t* data, size_t count) override {
        m_FileStream->WriteAt(position, data, count);
    }

private:
    std::unique_ptr<Engine::FileStream> m_FileStream;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
