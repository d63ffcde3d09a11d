#pragma once
#include "resource/framework/filesystem/FileSystemAccess.h"
#include "resource/framework/filesystem/FileSystemStream.h"

#include <memory>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

// Makes the stream a pack works through, chosen by the path.
class IFileSystemHelper {
public:
    virtual ~IFileSystemHelper() = default;
    // None when no stream can be made.
    virtual std::unique_ptr<FileSystemStream> CreateFileSystemStream(const std::string& fullPath,
                                                                     FileSystemAccess access, bool createNew) = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
