#pragma once
// DefaultFileSystemHelper: picks the stream by the path: a "jar:" path is a package asset (read
// through the asset manager, or whole from the expansion file), anything else an ordinary file.
#include "resource/runtime/helpers/FileSystemHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DefaultFileSystemHelper : public FileSystemHelperBase {
public:
    // The type name the file-system component asks for by default.
    static constexpr const char* LegacyTypeName = "ResFramework.Runtime.DefaultFileSystemHelper";

    std::unique_ptr<Framework::FileSystem::FileSystemStream> CreateFileSystemStream(
        const std::string& fullPath, Framework::FileSystem::FileSystemAccess access, bool createNew) override;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
