#pragma once
// FileSystemComponent: the engine component of the file-pack module. When created it finds the pack
// manager, makes the stream helper (by type name, or from a helper the scene supplies) and hands it to
// the manager; its operations forward to the manager.
#include "resource/framework/filesystem/IFileSystemManager.h"
#include "resource/runtime/helpers/FileSystemHelperBase.h"
#include "resource/runtime/components/ResFrameworkComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class FileSystemComponent final : public ResFrameworkComponent {
public:
    // The helper type name scenes carry by default; it names DefaultFileSystemHelper.
    static constexpr const char* DefaultHelperTypeName = "ResFramework.Runtime.DefaultFileSystemHelper";

    FileSystemComponent() = default;
    FileSystemComponent(const FileSystemComponent& other);

    int32_t Count() const;
    bool HasFileSystem(const std::string& fullPath) const;
    std::shared_ptr<Framework::FileSystem::IFileSystem> GetFileSystem(const std::string& fullPath) const;
    std::shared_ptr<Framework::FileSystem::IFileSystem> CreateFileSystem(const std::string& fullPath,
                                                                         Framework::FileSystem::FileSystemAccess access,
                                                                         int32_t maxFileCount, int32_t maxBlockCount);
    std::shared_ptr<Framework::FileSystem::IFileSystem> LoadFileSystem(const std::string& fullPath,
                                                                       Framework::FileSystem::FileSystemAccess access);
    void DestroyFileSystem(const std::shared_ptr<Framework::FileSystem::IFileSystem>& fileSystem, bool deletePhysicalFile);
    std::vector<std::shared_ptr<Framework::FileSystem::IFileSystem>> GetAllFileSystems() const;
    void GetAllFileSystems(std::vector<std::shared_ptr<Framework::FileSystem::IFileSystem>>* results) const;

    const std::string& FileSystemHelperTypeName() const { return m_FileSystemHelperTypeName; }
    void SetFileSystemHelperTypeName(std::string name) { m_FileSystemHelperTypeName = std::move(name); }
    const Engine::Ref<FileSystemHelperBase>& CustomFileSystemHelper() const { return m_CustomFileSystemHelper; }
    void SetCustomFileSystemHelper(Engine::Ref<FileSystemHelperBase> helper) { m_CustomFileSystemHelper = std::move(helper); }

    // The custom helper is set in code: stored documents cannot hold object references as fields yet.
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_FileSystemHelperTypeName", m_FileSystemHelperTypeName);
    }

protected:
    void Awake() override;

private:
    Framework::FileSystem::IFileSystemManager& Manager() const;

    std::shared_ptr<Framework::FileSystem::IFileSystemManager> m_FileSystemManager;
    std::string m_FileSystemHelperTypeName = DefaultHelperTypeName;
    Engine::Ref<FileSystemHelperBase> m_CustomFileSystemHelper;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
