#pragma once
// ResourcePaths: where the resource component's read-only and read-write folders are.
//
//   read-only    the streaming-assets folder joined with the settings' sub-folder (a sub-folder that would
//                leave it is refused and the folder itself is used)
//   read-write   by ReadWritePathType; Unspecified resolves to PersistentData, except on the Windows player:
//                PersistentData when <persistent-data>data exists, else UserDefine when the preference names
//                a usable folder, else PersistentDataInGame
//
// A user-defined folder (engine preference "ResourceManager_ReadWritePath") is used only when it is an
// absolute path of an existing folder that is neither a file-system root nor the home folder: the resource
// checker deletes files under the read-write folder. Otherwise PersistentData is used instead.
#include <optional>
#include <string>

#include "resource/runtime/settings/ReadWritePathType.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResourcePaths {
public:
    static constexpr const char* ReadWritePathPreference = "ResourceManager_ReadWritePath";

    static std::string ReadOnlyPath();
    // The type itself unless Unspecified.
    static ReadWritePathType ResolveReadWritePathType(ReadWritePathType type);
    // The folder of a resolved type; a refused user-defined folder falls back to PersistentData and `type`
    // says so afterwards. None for a value outside the enumeration.
    static std::optional<std::string> ResolveReadWritePath(ReadWritePathType& type);
    // "PersistentData" beside the streaming-assets folder, as a full path with forward slashes.
    static std::string PersistentDataPathInGame();
    // Whether a user-defined read-write folder may be used; the reason when not.
    static bool IsUsableUserReadWritePath(const std::string& path, std::string* reason = nullptr);
    // The path made absolute (against the working folder) and lexically normalised, with forward slashes; a
    // drive letter ("C:/") or a URL scheme ("jar:file://") counts as the root.
    static std::string GetFullPath(const std::string& path);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
