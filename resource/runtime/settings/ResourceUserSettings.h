#pragma once
// ResourceUserSettings: the editor's per-user settings of the module (editor mode, resource mode, variant),
// kept under the persistent-data folder. Every accessor outside the editor raises MemberAccessException.
// It depends on the engine-side settings provider, so it lives with the engine side of the module.
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Exceptions.h"
#include "resource/framework/resource/LoadResourceStatus.h"
#include "resource/runtime/settings/SettingsProvider.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {
// Access to a member that is not available here (editor-only settings outside the editor).
class MemberAccessException : public Engine::SystemException {
public:
    MemberAccessException() : Engine::SystemException("Cannot access a class member.") {}
    explicit MemberAccessException(const std::string& message) : Engine::SystemException(message) {}
    const char* TypeName() const noexcept override { return "MemberAccessException"; }
};
}

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceUserSettings {
public:
    bool editorMode = true;
    ResourceMode resourceMode = ResourceMode::Unspecified;
    std::optional<std::string> variant;

    template <class V>
    void VisitFields(V& v) {
        v.Field("editorMode", editorMode);
        v.Field("resourceMode", resourceMode);
        v.Field("variant", variant);
    }

    static Runtime::SettingsProvider& Provider();
    static std::shared_ptr<ResourceUserSettings> Settings();
    // Setting it to true also sets the resource mode to Unspecified.
    static bool EditorMode();
    static void SetEditorMode(bool value);
    // Setting it also sets the editor mode: on for Unspecified, off for the others.
    static ResourceMode GetResourceMode();
    static void SetResourceMode(ResourceMode value);
    static std::optional<std::string> Variant();
    static void SetVariant(std::optional<std::string> value);
    // Raises MemberAccessException "Run only in the editor. member: <name>" outside the editor.
    static void RequireEditor(const std::string& memberName);

    static void Reset();
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource

namespace Travok::Managers::ResourceManagerV2::Runtime {
using Framework::Resource::ResourceUserSettings;
}
