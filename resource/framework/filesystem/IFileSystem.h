#pragma once
// IFileSystem: one open file pack: many named files inside one ordinary file.
#include "engine/io/Stream.h"
#include "resource/framework/filesystem/FileInfo.h"
#include "resource/framework/filesystem/FileSystemAccess.h"
#include "resource/framework/filesystem/FileSystemBuffer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    virtual const std::string& FullPath() const = 0;
    virtual FileSystemAccess Access() const = 0;
    virtual int32_t FileCount() const = 0;
    virtual int32_t MaxFileCount() const = 0;

    // The empty record for a name that is not in the pack.
    virtual FileInfo GetFileInfo(const std::string& name) = 0;
    virtual std::vector<FileInfo> GetAllFileInfos() = 0;
    virtual void GetAllFileInfos(std::vector<FileInfo>* results) = 0;
    virtual bool HasFile(const std::string& name) = 0;

    // Whole-file reads: none, false or 0 for a name that is not in the pack.
    virtual std::optional<std::vector<uint8_t>> ReadFile(const std::string& name) = 0;
    virtual bool ReadFile(const std::string& name, FileSystemBuffer* buffer) = 0;
    virtual int32_t ReadFile(const std::string& name, std::span<uint8_t> buffer) = 0;
    virtual int32_t ReadFile(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex) = 0;
    virtual int32_t ReadFile(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex, int32_t length) = 0;
    virtual int32_t ReadFile(const std::string& name, Engine::Stream* stream) = 0;

    // Segment reads: the offset is cut to the file's length and the length to what remains after it.
    virtual std::optional<std::vector<uint8_t>> ReadFileSegment(const std::string& name, int32_t length) = 0;
    virtual std::optional<std::vector<uint8_t>> ReadFileSegment(const std::string& name, int32_t offset, int32_t length) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, std::span<uint8_t> buffer) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, std::span<uint8_t> buffer, int32_t length) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex, int32_t length) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer, int32_t length) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer,
                                    int32_t startIndex, int32_t length) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, Engine::Stream* stream, int32_t length) = 0;
    virtual int32_t ReadFileSegment(const std::string& name, int32_t offset, Engine::Stream* stream, int32_t length) = 0;

    // Add or replace a file; false when the pack is full.
    virtual bool WriteFile(const std::string& name, std::span<const uint8_t> buffer) = 0;
    virtual bool WriteFile(const std::string& name, std::span<const uint8_t> buffer, int32_t startIndex) = 0;
    virtual bool WriteFile(const std::string& name, std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) = 0;
    virtual bool WriteFile(const std::string& name, Engine::Stream* stream) = 0;
    virtual bool WriteFile(const std::string& name, const std::string& filePath) = 0;

    virtual bool SaveAsFile(const std::string& name, const std::string& filePath) = 0;
    virtual bool RenameFile(const std::string& oldName, const std::string& newName) = 0;
    virtual bool DeleteFile(const std::string& name) = 0;
    // True once every file has been read whole at least once.
    virtual bool CheckCanReleaseFileStream() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
