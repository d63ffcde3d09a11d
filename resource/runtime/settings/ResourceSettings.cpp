/*
 * Keeps one settings provider for the process and reads and writes the project settings through
 * it. Getters copy a field out of the provider's record; setters hand the provider a reference to
 * the field, and it compares, assigns and announces the change. The provider is built on first use
 * and dropped by Reset, after which the next access builds a new one.
 */
#include "resource/runtime/settings/ResourceSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/base/ProcessResetHooks.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceSettings,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResourceSettings", "Assembly-CSharp");

namespace Travok::Managers::ResourceManagerV2::Runtime {

ENGINE_PROCESS_RESET_HOOK(&ResourceSettings::Reset);

namespace {
// A function-local static is built on first call, so the slot is ready even if it is reached while
// other static objects are still being initialised.
std::unique_ptr<SettingsProvider>& ProviderSlot() {
    static std::unique_ptr<SettingsProvider> s_Provider;
    return s_Provider;
}
}  // namespace

SettingsProvider& ResourceSettings::Provider() {
    auto& slot = ProviderSlot();
    if (!slot) {
        // The two flags are runtime and project, as the provider's ToString labels them.
        slot = std::make_unique<SettingsProvider>(Engine::TypeOf<ResourceSettings>(), PackageName, true, true, "");
        slot->SetFileName("Settings.json");
    }
    return *slot;
}

std::shared_ptr<ResourceSettings> ResourceSettings::Settings() { return Provider().SettingsAs<ResourceSettings>(); }

std::string ResourceSettings::StreamingAssetsPath() { return Settings()->streamingAssetsPath; }
void ResourceSettings::SetStreamingAssetsPath(std::string value) {
    // The property name is what listeners receive and differs from the JSON key, here
    // "streamingAssetsPath". The temporary shared_ptr from Settings() lives until the call ends,
    // so the field reference stays valid throughout.
    Provider().SetProperty("StreamingAssetsPath", Settings()->streamingAssetsPath, std::move(value));
}
std::optional<std::string> ResourceSettings::AtlasPath() { return Settings()->atlasPath; }
void ResourceSettings::SetAtlasPath(std::optional<std::string> value) {
    Provider().SetProperty("AtlasPath", Settings()->atlasPath, std::move(value));
}
bool ResourceSettings::DownloadRequestHeaderGzip() { return Settings()->downloadHeaderGzip; }
void ResourceSettings::SetDownloadRequestHeaderGzip(bool value) {
    Provider().SetProperty("DownloadRequestHeaderGzip", Settings()->downloadHeaderGzip, value);
}
bool ResourceSettings::EditorModeReloadShader() { return Settings()->editorModeReloadShader; }
void ResourceSettings::SetEditorModeReloadShader(bool value) {
    Provider().SetProperty("EditorModeReloadShader", Settings()->editorModeReloadShader, value);
}
ResourceSettings::PlatformNameStyles ResourceSettings::PlatformNameStyle() { return Settings()->platformNameStyle; }
void ResourceSettings::SetPlatformNameStyle(PlatformNameStyles value) {
    Provider().SetProperty("PlatformNameStyle", Settings()->platformNameStyle, value);
}
ResourceSettings::ResourceOptions ResourceSettings::Options() { return Settings()->options; }
void ResourceSettings::SetOptions(ResourceOptions value) { Provider().SetProperty("Options", Settings()->options, value); }

std::string ResourceSettings::GetPlatformName(Engine::RuntimePlatform platform) {
    const PlatformNameStyles style = PlatformNameStyle();
    std::string name;
    switch (platform) {
        case Engine::RuntimePlatform::OSXEditor:
        case Engine::RuntimePlatform::OSXPlayer:
            name = "MacOS";
            break;
        case Engine::RuntimePlatform::WindowsPlayer:
        case Engine::RuntimePlatform::WindowsEditor:
            name = "Windows";
            break;
        case Engine::RuntimePlatform::IPhonePlayer:
            // Only Invariant gives "iOS"; Default gives "IOS", and Lower turns that into "ios"
            // below. The spelling matters wherever remote paths are case-sensitive.
            name = style == PlatformNameStyles::Invariant ? "iOS" : "IOS";
            break;
        case Engine::RuntimePlatform::Android:
            name = "Android";
            break;
        default:
            name = Engine::RuntimePlatformName(platform);
            break;
    }
    if (style == PlatformNameStyles::Lower)
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Destroys the provider, so a reference obtained earlier from Provider() dangles. A record held
// through Settings() stays alive, but later reads no longer go to it.
void ResourceSettings::Reset() { ProviderSlot().reset(); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
