/*
 * Holds the pack's bytes and position in plain members behind the stream interface the pack code
 * uses. The caller passes in the starting bytes, lets the pack work on them, and takes the result
 * from Bytes().
 */
#pragma once
// MemoryFileSystemStream: a pack stream over bytes in memory, so packs can be fuzzed without disk.
#include "resource/framework/filesystem/FileSystemStream.h"

#include <vector>

namespace Fuzz {

class MemoryFileSystemStream final : public Travok::Managers::ResourceManagerV2::Framework::FileSystem::FileSystemStream {
public:
    explicit MemoryFileSystemStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

    int64_t Position() const override { return m_Position; }
    void SetPosition(int64_t value) override { m_Position = value; }
    int64_t Length() const override { return static_cast<int64_t>(m_Bytes.size()); }
    void SetLength(int64_t length) override;
    void Seek(int64_t offset, Engine::SeekOrigin origin) override;
    int ReadByte() override;
    int32_t Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void WriteByte(uint8_t value) override;
    void Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) override;
    // Writes reach the vector at once, so there is nothing to flush.
    void Flush() override {}
    // Closing keeps the bytes; they go only with the object.
    void Close() override {}

    // A view of the live bytes, not a snapshot: copy it before the stream is written again or
    // destroyed.
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    int64_t m_Position = 0;
};

}  // namespace Fuzz
