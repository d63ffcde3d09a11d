/*
 * Builds one settings provider on first use and serves a single cached record through static
 * accessors. Each getter checks for the editor and then reads that record; each setter writes into
 * it through SetProperty, which also saves and notifies. Reset is hooked to the process reset and
 * drops the provider, so the next access loads again.
 */
#include "resource/runtime/settings/ResourceUserSettings.h"

#include "engine/base/ProcessResetHooks.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "resource/runtime/settings/ResourceSettings.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Framework::Resource::ResourceUserSettings,
                     "Travok.Managers.ResourceManagerV2.Framework.Resource.ResourceUserSettings", "Assembly-CSharp");

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ENGINE_PROCESS_RESET_HOOK(&ResourceUserSettings::Reset);

namespace {
std::unique_ptr<Runtime::SettingsProvider>& ProviderSlot() {
    static std::unique_ptr<Runtime::SettingsProvider> s_Provider;
    return s_Provider;
}
}  // namespace

Runtime::SettingsProvider& ResourceUserSettings::Provider() {
    auto& slot = ProviderSlot();
    if (!slot) {
        // Runtime true with project false makes the provider read and write a file instead of
        // loading a text resource.
        slot = std::make_unique<Runtime::SettingsProvider>(Engine::TypeOf<ResourceUserSettings>(),
                                                           Runtime::ResourceSettings::PackageName, true, false, "");
        // Replaces the default name made from the type's name, and has to come before the first
        // load, which builds its path from it.
        slot->SetFileName("Settings.json");
    }
    return *slot;
}

std::shared_ptr<ResourceUserSettings> ResourceUserSettings::Settings() {
    return Provider().SettingsAs<ResourceUserSettings>();
}

void ResourceUserSettings::RequireEditor(const std::string& memberName) {
    if (!Engine::Application::IsEditor())
        throw Runtime::MemberAccessException("Run only in the editor. member: " + memberName);
}

bool ResourceUserSettings::EditorMode() {
    RequireEditor("EditorMode");
    return Settings()->editorMode;
}

void ResourceUserSettings::SetEditorMode(bool value) {
    RequireEditor("EditorMode");
    auto s = Settings();
    // The linked write goes straight to SetProperty, not SetResourceMode, so the two setters don't
    // call each other. Setting false leaves the resource mode as it was.
    if (Provider().SetProperty("EditorMode", s->editorMode, value) && value)
        Provider().SetProperty("ResourceMode", s->resourceMode, ResourceMode::Unspecified);
}

ResourceMode ResourceUserSettings::GetResourceMode() {
    RequireEditor("ResourceMode");
    return Settings()->resourceMode;
}

void ResourceUserSettings::SetResourceMode(ResourceMode value) {
    RequireEditor("ResourceMode");
    auto s = Settings();
    // The comparison yields the editor mode: Unspecified gives true, any other mode false.
    if (Provider().SetProperty("ResourceMode", s->resourceMode, value))
        Provider().SetProperty("EditorMode", s->editorMode, value == ResourceMode::Unspecified);
}

std::optional<std::string> ResourceUserSettings::Variant() {
    RequireEditor("Variant");
    return Settings()->variant;
}

void ResourceUserSettings::SetVariant(std::optional<std::string> value) {
    RequireEditor("Variant");
    Provider().SetProperty("Variant", Settings()->variant, std::move(value));
}

// References obtained from Provider() dangle after this, while records held by shared pointer stay
// alive.
void ResourceUserSettings::Reset() { ProviderSlot().reset(); }

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
