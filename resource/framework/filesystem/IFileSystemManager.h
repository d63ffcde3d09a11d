#pragma once
// IFileSystemManager: opens file packs by path and keeps at most one open pack per path.
#include "resource/framework/filesystem/FileSystemAccess.h"
#include "resource/framework/filesystem/FileSystemStream.h"
#include "resource/framework/filesystem/IFileSystem.h"
#include "resource/framework/filesystem/IFileSystemHelper.h"

#include <memory>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class IFileSystemManager {
public:
    virtual ~IFileSystemManager() = default;

    virtual int32_t Count() const = 0;
    virtual void SetFileSystemHelper(std::shared_ptr<IFileSystemHelper> fileSystemHelper) = 0;
    // Paths are made regular ('\\' becomes '/') before they are looked up.
    virtual bool HasFileSystem(const std::string& fullPath) = 0;
    virtual std::shared_ptr<IFileSystem> GetFileSystem(const std::string& fullPath) = 0;
    virtual std::shared_ptr<IFileSystem> CreateFileSystem(const std::string& fullPath, FileSystemAccess access,
                                                          int32_t maxFileCount, int32_t maxBlockCount) = 0;
    virtual std::unique_ptr<FileSystemStream> CreateFileSystemStream(const std::string& fullPath,
                                                                     FileSystemAccess access) = 0;
    // A damaged pack raises ResFrameworkException "Load file system '{0}' failure.".
    virtual std::shared_ptr<IFileSystem> LoadFileSystem(const std::string& fullPath, FileSystemAccess access) = 0;
    virtual void DestroyFileSystem(const std::shared_ptr<IFileSystem>& fileSystem, bool deletePhysicalFile) = 0;
    virtual std::vector<std::shared_ptr<IFileSystem>> GetAllFileSystems() = 0;
    virtual void GetAllFileSystems(std::vector<std::shared_ptr<IFileSystem>>* results) = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
