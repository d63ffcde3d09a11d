#pragma once
// FileSystemHelperBase: the engine component that makes the streams file packs work through; the
// file-system component creates one by type name and hands it to the pack manager.
#include "engine/core/Component.h"
#include "resource/framework/filesystem/IFileSystemHelper.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class FileSystemHelperBase : public Engine::Component, public Framework::FileSystem::IFileSystemHelper {
public:
    std::unique_ptr<Framework::FileSystem::FileSystemStream> CreateFileSystemStream(
        const std::string& fullPath, Framework::FileSystem::FileSystemAccess access, bool createNew) override = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
