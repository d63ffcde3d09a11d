#pragma once
// ResourcesAndroidUtility: the resource module's calls into its Java class "ResourcesAndroidUtility",
// which reads streaming assets from the application package or from its expansion (obb) file.
#include "engine/java/JavaObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResourcesAndroidUtility {
public:
    static constexpr const char* JavaClassName = "ResourcesAndroidUtility";

    // Whether the streaming-assets folder lies in an expansion file (its path ends with ".obb!/assets",
    // case ignored); computed once.
    static bool IsObb();
    // The Java class, looked up once.
    static const Engine::JavaClass& ResourcesAndroidUtilityClass();
    // An input stream over an asset inside the expansion file, or a null object.
    static Engine::JavaObject GetStreamingAssetsInputStream(const std::string& path);
    // On Android, a "jar:file://" address inside the streaming-assets folder is read whole through the
    // Java class; otherwise, or when the Java side has nothing, a leading "file://" is dropped and the
    // file is read from disk (its errors pass through). An asset name that could leave the assets
    // folder ("..", an absolute path) raises ResFrameworkException.
    static std::vector<uint8_t> ReadFileAllBytes(const std::string& url);
    // The application's version code from the host activity's package manager; asked once.
    static int32_t BundleVersionCode();
    // Forgets the cached answers (for tests that change the platform or the Java side).
    static void ResetCaches();
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
