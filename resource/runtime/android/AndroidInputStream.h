#pragma once
// AndroidInputStream: a pack's stream over a package asset that lies in an expansion file, read whole
// into memory when the stream is made.
#include "resource/framework/filesystem/FileSystemStream.h"

#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class AndroidInputStream final : public Framework::FileSystem::FileSystemStream {
public:
    static constexpr const char* SplitFlag = "!/assets/";
    static constexpr int32_t SplitFlagLength = 9;

    // Raises ResFrameworkException "Can not find split flag in full path."; a missing asset fails
    // here (with the platform's file error), not on the first read.
    explicit AndroidInputStream(const std::string& fullPath);

    int64_t Position() const override { return m_Position; }
    void SetPosition(int64_t value) override;
    int64_t Length() const override { return static_cast<int64_t>(m_Buffer.size()); }
    void SetLength(int64_t length) override;
    void Seek(int64_t offset, Engine::SeekOrigin origin) override;
    // The byte at the position, or -1 at the end.
    int ReadByte() override;
    int32_t Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void WriteByte(uint8_t value) override;
    void Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void Flush() override {}
    void Close() override {}
    size_t ReadAt(int64_t position, uint8_t* buffer, size_t count) override;

private:
    std::vector<uint8_t> m_Buffer;
    int64_t m_Position = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
