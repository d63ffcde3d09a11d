#pragma once
// BaseComponent: runs the resource framework inside the engine. When created it installs the framework's
// version, log and zip helpers (named by type in its serialised fields) and starts a routine that drives the
// framework once per frame from the frame after; on low memory it asks the resource component to unload
// unused assets at once; when the application quits the routine stops; when destroyed it shuts the
// framework down (modules in reverse priority order).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "resource/runtime/components/ResFrameworkComponent.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {
class IResourceManager;
}

namespace Travok::Managers::ResourceManagerV2::Runtime {

class BaseComponent final : public ResFrameworkComponent {
public:
    BaseComponent();
    BaseComponent(const BaseComponent& other);
    ~BaseComponent() override;

    // True while the engine is not playing; false on a device (the editor's own setting is not built here).
    static bool EditorResourceMode();

    std::shared_ptr<Framework::Resource::IResourceManager> EditorResourceHelper() const { return m_EditorResourceHelper; }
    void SetEditorResourceHelper(std::shared_ptr<Framework::Resource::IResourceManager> helper) {
        m_EditorResourceHelper = std::move(helper);
    }

    // Destroys the scene object that carries this component (at the end of the frame).
    void Shutdown();

    const std::string& VersionHelperTypeName() const { return m_VersionHelperTypeName; }
    void SetVersionHelperTypeName(std::string name) { m_VersionHelperTypeName = std::move(name); }
    const std::string& LogHelperTypeName() const { return m_LogHelperTypeName; }
    void SetLogHelperTypeName(std::string name) { m_LogHelperTypeName = std::move(name); }
    const std::string& ZipHelperTypeName() const { return m_ZipHelperTypeName; }
    void SetZipHelperTypeName(std::string name) { m_ZipHelperTypeName = std::move(name); }

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_VersionHelperTypeName", m_VersionHelperTypeName);
        v.Field("m_LogHelperTypeName", m_LogHelperTypeName);
        v.Field("m_ZipHelperTypeName", m_ZipHelperTypeName);
    }

protected:
    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void InstallVersionHelper();
    void InstallLogHelper();
    void InstallZipHelper();
    void HandleLowMemory();
    void Unsubscribe();

    std::string m_VersionHelperTypeName;
    std::string m_LogHelperTypeName;
    std::string m_ZipHelperTypeName;
    std::shared_ptr<Framework::Resource::IResourceManager> m_EditorResourceHelper;
    bool m_LowMemorySubscribed = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
