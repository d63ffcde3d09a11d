/*
 * Connects a scene component to the framework's file-system manager. Awake fetches the manager,
 * creates a helper by type name or from a custom one, and installs it through a small link object.
 * From then on the manager asks the link for streams, and the link passes the request to the
 * helper as long as that exists. The public operations forward to the manager and throw when Awake
 * has not obtained one.
 */
#include "resource/runtime/components/FileSystemComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/runtime/helpers/DefaultFileSystemHelper.h"
#include "resource/runtime/components/Helper.h"
#include "resource/runtime/helpers/Log.h"

// ComponentRegistry finds this component by the registered name, so the text must stay equal to
// FileSystemComponentTypeName there.
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::FileSystemComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.FileSystemComponent", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

using namespace Framework::FileSystem;

// The manager keeps a plain helper; the engine owns the component. Once the component is destroyed
// the manager gets no streams instead of a dangling helper.
class HelperLink final : public IFileSystemHelper {
public:
    // The manager shares ownership of the link, while the link holds the helper only through an
    // engine reference.
    explicit HelperLink(Engine::Ref<FileSystemHelperBase> helper) : m_Helper(std::move(helper)) {}
    std::unique_ptr<FileSystemStream> CreateFileSystemStream(const std::string& fullPath, FileSystemAccess access,
                                                             bool createNew) override {
        // Tested on every request, because the helper can go away at any time after the link was
        // installed. Callers must expect a null stream.
        if (!m_Helper) return nullptr;
        return m_Helper->CreateFileSystemStream(fullPath, access, createNew);
    }

private:
    Engine::Ref<FileSystemHelperBase> m_Helper;
};

}  // namespace

// Copies only the two helper settings; the copy has no manager until its own Awake, which also
// creates a helper of its own.
FileSystemComponent::FileSystemComponent(const FileSystemComponent& other)
    : ResFrameworkComponent(other),
      m_FileSystemHelperTypeName(other.m_FileSystemHelperTypeName),
      m_CustomFileSystemHelper(other.m_CustomFileSystemHelper) {}

// Does all the setup in one step, with no separate Start. There are no event subscriptions to
// undo, and the link covers the case of a destroyed helper.
void FileSystemComponent::Awake() {
    ResFrameworkComponent::Awake();
    try {
        m_FileSystemManager = Framework::ResFrameworkEntry::GetModule<IFileSystemManager>();
    } catch (const Framework::ResFrameworkException&) {
        // An exception and an empty result are handled alike by the check that follows.
        m_FileSystemManager.reset();
    }
    if (!m_FileSystemManager) {
        Log::Fatal("File system manager is invalid.");
        return;
    }
    // The default name scenes carry is the helper's former name; it means the default helper.
    std::string typeName = m_FileSystemHelperTypeName == DefaultHelperTypeName
                               ? std::string("Travok.Managers.ResourceManagerV2.Runtime.DefaultFileSystemHelper")
                               : m_FileSystemHelperTypeName;
    // Called without an index, since the manager takes a single helper, whereas the download
    // component creates several.
    Engine::Ref<FileSystemHelperBase> helper = Helper::CreateHelper<FileSystemHelperBase>(typeName, m_CustomFileSystemHelper);
    if (!helper) {
        Log::Error("Can not create fileSystem helper.");
        // The manager stays set here, so the forwarding methods still reach it, but this component
        // has installed no helper in it.
        return;
    }
    Engine::Ref<Engine::SceneObject> holder = helper->GetSceneObject();
    holder->SetName("FileSystem Helper");
    // Places the helper's object under this component in the scene; the scale is set afterwards so
    // that it is relative to the new parent.
    holder->GetTransform()->SetParent(GetTransform());
    holder->GetTransform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    // Installed last, once the helper is named and placed. The manager gets the link and never the
    // component itself.
    m_FileSystemManager->SetFileSystemHelper(std::make_shared<HelperLink>(helper));
}

// Turns a missing manager into a ResFrameworkException for all the operations below.
IFileSystemManager& FileSystemComponent::Manager() const {
    if (!m_FileSystemManager) throw Framework::ResFrameworkException("File system manager is invalid.");
    return *m_FileSystemManager;
}

int32_t FileSystemComponent::Count() const { return Manager().Count(); }
bool FileSystemComponent::HasFileSystem(const std::string& fullPath) const { return Manager().HasFileSystem(fullPath); }
std::shared_ptr<IFileSystem> FileSystemComponent::GetFileSystem(const std::string& fullPath) const {
    return Manager().GetFileSystem(fullPath);
}
std::shared_ptr<IFileSystem> FileSystemComponent::CreateFileSystem(const std::string& fullPath, FileSystemAccess access,
                                                                   int32_t maxFileCount, int32_t maxBlockCount) {
    return Manager().CreateFileSystem(fullPath, access, maxFileCount, maxBlockCount);
}
std::shared_ptr<IFileSystem> FileSystemComponent::LoadFileSystem(const std::string& fullPath, FileSystemAccess access) {
    return Manager().LoadFileSystem(fullPath, access);
}
// The flag goes to the manager unchanged; it separates dropping the file system from also deleting
// its file on disk.
void FileSystemComponent::DestroyFileSystem(const std::shared_ptr<IFileSystem>& fileSystem, bool deletePhysicalFile) {
    Manager().DestroyFileSystem(fileSystem, deletePhysicalFile);
}
std::vector<std::shared_ptr<IFileSystem>> FileSystemComponent::GetAllFileSystems() const {
    return Manager().GetAllFileSystems();
}
// Fills the caller's vector instead of returning a new one; the pointer is handed on without a
// check here.
void FileSystemComponent::GetAllFileSystems(std::vector<std::shared_ptr<IFileSystem>>* results) const {
    Manager().GetAllFileSystems(results);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
