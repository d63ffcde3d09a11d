/*
 * Chooses the stream class for a file from the start of its path and, for package paths, from
 * whether an expansion file is in use; it also registers the helper and its base type for
 * reflection.
 */
#include "resource/runtime/helpers/DefaultFileSystemHelper.h"

#include "engine/reflect/Registration.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/runtime/android/AndroidFileSystemStream.h"
#include "resource/runtime/android/AndroidInputStream.h"
#include "resource/runtime/android/ResourcesAndroidUtility.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::FileSystemHelperBase,
                     "Travok.Managers.ResourceManagerV2.Runtime.FileSystemHelperBase", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DefaultFileSystemHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.DefaultFileSystemHelper", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::FileSystemHelperBase>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

std::unique_ptr<Framework::FileSystem::FileSystemStream> DefaultFileSystemHelper::CreateFileSystemStream(
    const std::string& fullPath, Framework::FileSystem::FileSystemAccess access, bool createNew) {
    // Passing 0 to rfind tests position 0 alone, so "/data/jar:x" is opened as an ordinary file.
    if (fullPath.rfind("jar:", 0) == 0) {
        if (!ResourcesAndroidUtility::IsObb()) return std::make_unique<AndroidFileSystemStream>(fullPath, access, createNew);
        // This stream receives the path alone; the caller's access mode and createNew flag are
        // dropped here.
        return std::make_unique<AndroidInputStream>(fullPath);
    }
    return std::make_unique<Framework::FileSystem::CommonFileSystemStream>(fullPath, access, createNew);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
