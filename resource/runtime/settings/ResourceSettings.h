#pragma once
// ResourceSettings: the module's project settings (streaming-assets sub-folder, sprite-atlas folder, download
// compression header, platform-name style, options), read on a device from the built-in text resource
// "ProjectSettings/Packages/com.travok.managers.resourcemanagment2/Settings" (JSON, keys as the field names,
// enumerations as integers, missing keys keep their defaults). The static members are the front over the one
// record of the process.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/player/Application.h"
#include "resource/runtime/settings/SettingsProvider.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResourceSettings {
public:
    enum class PlatformNameStyles : int32_t { Default = 0, Invariant = 1, Lower = 2 };
    enum class ResourceOptions : int32_t { None = 0, AutoGCStackTrace = 1 };

    static constexpr const char* PackageName = "com.travok.managers.resourcemanagment2";

    // ---- the record ----
    std::string streamingAssetsPath;
    std::optional<std::string> atlasPath;
    bool downloadHeaderGzip = false;
    PlatformNameStyles platformNameStyle = PlatformNameStyles::Default;
    bool editorModeReloadShader = false;
    ResourceOptions options = ResourceOptions::None;

    template <class V>
    void VisitFields(V& v) {
        v.Field("streamingAssetsPath", streamingAssetsPath);
        v.Field("atlasPath", atlasPath);
        v.Field("downloadHeaderGzip", downloadHeaderGzip);
        v.Field("platformNameStyle", platformNameStyle);
        v.Field("editorModeReloadShader", editorModeReloadShader);
        v.Field("options", options);
    }

    // ---- the front ----
    static SettingsProvider& Provider();
    static std::shared_ptr<ResourceSettings> Settings();
    // The empty string when not set.
    static std::string StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string value);
    static std::optional<std::string> AtlasPath();
    static void SetAtlasPath(std::optional<std::string> value);
    static bool DownloadRequestHeaderGzip();
    static void SetDownloadRequestHeaderGzip(bool value);
    static bool EditorModeReloadShader();
    static void SetEditorModeReloadShader(bool value);
    static PlatformNameStyles PlatformNameStyle();
    static void SetPlatformNameStyle(PlatformNameStyles value);
    static ResourceOptions Options();
    static void SetOptions(ResourceOptions value);

    // The platform's folder name in remote paths ("Android", "IOS" or "iOS", "Windows", "MacOS", else the
    // platform's member name), lower-cased in the Lower style.
    static std::string GetPlatformName(Engine::RuntimePlatform platform);

    // Forgets the loaded record (tests that restart in-process).
    static void Reset();
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
