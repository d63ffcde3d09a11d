#pragma once
// AndroidFileSystemStream: a pack's read-only stream over an asset inside the application package,
// read through the Android asset manager (or, with an expansion file, through the resource module's
// Java class). Seeking rewinds the Java stream and skips forward.
#include "engine/java/JavaObject.h"
#include "resource/framework/filesystem/FileSystemAccess.h"
#include "resource/framework/filesystem/FileSystemStream.h"

#include <string>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class AndroidFileSystemStream final : public Framework::FileSystem::FileSystemStream {
public:
    static constexpr const char* SplitFlag = "!/assets/";
    static constexpr int32_t SplitFlagLength = 9;

    // Raises ResFrameworkException for an empty path, an access other than Read, create-new, a path
    // without "!/assets/", an asset that does not open, and when the host activity or its asset
    // manager cannot be reached (then on every later use too).
    AndroidFileSystemStream(const std::string& fullPath, Framework::FileSystem::FileSystemAccess access, bool createNew);
    ~AndroidFileSystemStream() override;
    // Forgets the set-up, so the next stream sets up again (for tests that change the Java side).
    static void ResetStatics();

    // Raises "Get position is not supported in AndroidFileSystemStream.".
    int64_t Position() const override;
    void SetPosition(int64_t value) override { Seek(value, Engine::SeekOrigin::Begin); }
    // The asset's whole length (the bytes already passed plus the Java stream's available()).
    int64_t Length() const override;
    void SetLength(int64_t length) override;
    void Seek(int64_t offset, Engine::SeekOrigin origin) override;
    int ReadByte() override;
    int32_t Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void WriteByte(uint8_t value) override;
    void Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) override;
    void Flush() override;
    void Close() override;

private:
    void Skip(int64_t count);

    Engine::JavaObject m_FileStream;
    int64_t m_Position = 0;  // bytes passed since the start of the asset
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
