/*
 * Joins two roles in one class: a module with the framework's lifecycle calls, and the
 * implementation of IFileSystemManager that other code opens packs through. Both work on the same
 * table of packs, which creating and loading fill and destroying or shutting down empties. The
 * helper is held beside it and supplies the streams for new entries.
 */
#pragma once
// FileSystemManager: the framework module that opens file packs by path through the installed
// stream helper. Priority 0; shutting down closes every pack without deleting files.
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/framework/filesystem/IFileSystemManager.h"
#include "resource/framework/core/ResFrameworkModule.h"
#include "resource/framework/base/ResFrameworkOrderedMap.h"

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class FileSystemManager final : public ResFrameworkModule, public IFileSystemManager {
public:
    int32_t Priority() const override { return 0; }
    // Packs do their work inside the calls made on them, so there is nothing to advance per frame.
    void Update(float, float) override {}
    void Shutdown() override;

    int32_t Count() const override { return static_cast<int32_t>(m_FileSystems.size()); }
    void SetFileSystemHelper(std::shared_ptr<IFileSystemHelper> fileSystemHelper) override;
    bool HasFileSystem(const std::string& fullPath) override;
    std::shared_ptr<IFileSystem> GetFileSystem(const std::string& fullPath) override;
    std::shared_ptr<IFileSystem> CreateFileSystem(const std::string& fullPath, FileSystemAccess access,
                                                  int32_t maxFileCount, int32_t maxBlockCount) override;
    std::unique_ptr<FileSystemStream> CreateFileSystemStream(const std::string& fullPath,
                                                             FileSystemAccess access) override;
    std::shared_ptr<IFileSystem> LoadFileSystem(const std::string& fullPath, FileSystemAccess access) override;
    void DestroyFileSystem(const std::shared_ptr<IFileSystem>& fileSystem, bool deletePhysicalFile) override;
    std::vector<std::shared_ptr<IFileSystem>> GetAllFileSystems() override;
    void GetAllFileSystems(std::vector<std::shared_ptr<IFileSystem>>* results) override;

private:
    // Keyed by regular path; lookups must convert their argument the same way or they miss.
    // Holding a shared_ptr keeps a pack open after its opener lets go.
    ResFrameworkOrderedMap<std::string, std::shared_ptr<FileSystem>> m_FileSystems;
    std::shared_ptr<IFileSystemHelper> m_FileSystemHelper;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
