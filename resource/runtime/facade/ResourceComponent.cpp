/*
 * Fronts the resource manager with one scene component: it configures the manager once at start,
 * then checks or forwards asset, binary, atlas and update calls. FirstRun chooses the manager, and
 * its early returns decide how much of the setup happens. ApplyResourceMode attaches the update
 * runtime for the two updatable modes only, and calls such as UpdateResources throw without it.
 * Update runs per frame, starting unloads of unused assets and draining the release agent. Sprite
 * atlases go through tables shared by the whole process, not owned by an instance. Calls that pass
 * through Manager() throw until FirstRun has set a manager.
 */
#include "resource/runtime/facade/ResourceComponent.h"

#include <cctype>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "resource/framework/filesystem/IFileSystemManager.h"
#include "resource/framework/objectpool/IObjectPoolManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/helpers/BuiltinVersionListSerializer.h"
#include "resource/runtime/components/Helper.h"
#include "resource/runtime/helpers/LoadResourceAgentHelperBase.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/helpers/EngineObjects.h"
#include "resource/runtime/facade/ResGCReleaseAgent.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "resource/runtime/helpers/ResourceHelperBase.h"
#include "resource/runtime/settings/ResourcePaths.h"
#include "resource/runtime/settings/ResourceSettings.h"
#include "resource/runtime/settings/ResourceUserSettings.h"
#include "resource/runtime/components/ComponentRegistry.h"
#include "resource/runtime/facade/UpdatableResourcesRuntime.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResourceComponent", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

// The atlas tables live in a function-local static and outlast each component, so a process reset
// has to empty them explicitly.
ENGINE_PROCESS_RESET_HOOK(&ResourceComponent::ResetAtlasTables);

namespace {

using Framework::Resource::LoadResourceStatus;

// The names scenes carry by default are the helpers' former names; they mean the module's own helpers.
constexpr const char* kLegacyResourceHelper = "ResFramework.Runtime.DefaultResourceHelper";
constexpr const char* kLegacyLoadResourceAgentHelper = "ResFramework.Runtime.DefaultLoadResourceAgentHelper";
// Resolve substitutes this name and the next for the legacy ones. Another configured name is
// passed on as it is.
constexpr const char* kResourceHelper = "Travok.Managers.ResourceManagerV2.Runtime.DefaultResourceHelper";
constexpr const char* kLoadResourceAgentHelper = "Travok.Managers.ResourceManagerV2.Runtime.DefaultLoadResourceAgentHelper";

// Both maps are keyed by atlas tag. requestMap keeps the callbacks waiting for a tag until an
// atlas with that tag is registered. cachedAtlas holds weak references only, so an entry can exist
// while its atlas is gone: readers must Lock() and test the result instead of relying on the key
// being present.
struct AtlasTables {
    std::unordered_map<std::string, std::vector<Engine::SpriteAtlasManager::AtlasCallback>> requestMap;
    std::unordered_map<std::string, Engine::WeakRef<Engine::SpriteAtlas>> cachedAtlas;
};
// Built on first use, so the tables exist whenever a component or the reset hook first asks for
// them. Every component in the process gets the same object.
AtlasTables& Atlases() {
    static AtlasTables s_Tables;
    return s_Tables;
}

// Accepts names such as "Assets/ui.png" or "ASSETS/ui.png". Only the prefix is tested, so
// "assets/" with nothing after it passes too.
bool StartsWithAssetsIgnoringCase(const std::string& name) {
    // Must stay lower case, because only the characters of the name are lowered before the
    // comparison. The array has 8 bytes with its terminator, hence the "- 1" and "i + 1" below,
    // which leave 7 characters to compare.
    static constexpr char kPrefix[] = "assets/";
    if (name.size() < sizeof(kPrefix) - 1) return false;
    // The length test above keeps name[i] in range for these 7 steps. The cast to unsigned char is
    // needed because tolower is undefined for negative values, which bytes above 127 become where
    // char is signed.
    for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i]) return false;
    return true;
}

// The match is exact and case-sensitive. A name that differs from the legacy one in a single
// character is taken as a custom type name and returned unchanged.
std::string Resolve(const std::string& name, const char* legacy, const char* actual) {
    return name == legacy ? std::string(actual) : name;
}

}  // namespace

// Starting from the legacy names means an unconfigured component resolves to the module's own
// helpers, just as a scene that stored those names does.
ResourceComponent::ResourceComponent()
    : m_ResourceHelperTypeName(kLegacyResourceHelper), m_LoadResourceAgentHelperTypeName(kLegacyLoadResourceAgentHelper) {}

// Copies the configured settings but not the running state: the manager, the update runtime, the
// created resource helper, the unload operation and the atlas subscription are left out, so a
// clone has to go through its own FirstRun. A new setting must be added to this list, or clones
// silently fall back to its default. The copied references still point at the source's objects
// until RemapReferences runs.
ResourceComponent::ResourceComponent(const ResourceComponent& other)
    : ResFrameworkComponent(other),
      m_ResourceMode(other.m_ResourceMode),
      m_UpdateCheckMode(other.m_UpdateCheckMode),
      m_ReadWritePathType(other.m_ReadWritePathType),
      m_MinUnloadUnusedAssetsInterval(other.m_MinUnloadUnusedAssetsInterval),
      m_MaxUnloadUnusedAssetsInterval(other.m_MaxUnloadUnusedAssetsInterval),
      m_AssetAutoReleaseInterval(other.m_AssetAutoReleaseInterval),
      m_AssetCapacity(other.m_AssetCapacity),
      m_AssetExpireTime(other.m_AssetExpireTime),
      m_AssetPriority(other.m_AssetPriority),
      m_ResourceAutoReleaseInterval(other.m_ResourceAutoReleaseInterval),
      m_ResourceCapacity(other.m_ResourceCapacity),
      m_ResourceExpireTime(other.m_ResourceExpireTime),
      m_ResourcePriority(other.m_ResourcePriority),
      m_UpdatePrefixUri(other.m_UpdatePrefixUri),
      m_GenerateReadWriteVersionListLength(other.m_GenerateReadWriteVersionListLength),
      m_UpdateRetryCount(other.m_UpdateRetryCount),
      m_InstanceRoot(other.m_InstanceRoot),
      m_ResourceHelperTypeName(other.m_ResourceHelperTypeName),
      m_CustomResourceHelper(other.m_CustomResourceHelper),
      m_LoadResourceAgentHelperTypeName(other.m_LoadResourceAgentHelperTypeName),
      m_CustomLoadResourceAgentHelper(other.m_CustomLoadResourceAgentHelper),
      m_LoadResourceAgentHelperCount(other.m_LoadResourceAgentHelperCount),
      m_GUISpriteAtlasPrefixedUrl(other.m_GUISpriteAtlasPrefixedUrl) {}

ResourceComponent::~ResourceComponent() = default;

// Second half of cloning: the copy constructor took over the source's references, and here they
// are translated through the clone context. Without it a clone could parent its agents under the
// source's instance root. A new reference field needs a line here as well as in the copy
// constructor.
void ResourceComponent::RemapReferences(const Engine::CloneContext& context) {
    ResFrameworkComponent::RemapReferences(context);
    m_InstanceRoot = context.Remap(m_InstanceRoot);
    m_CustomResourceHelper = context.Remap(m_CustomResourceHelper);
    m_CustomLoadResourceAgentHelper = context.Remap(m_CustomLoadResourceAgentHelper);
    m_ResourceHelper = context.Remap(m_ResourceHelper);
}

// Single access point for the forwarding methods. It turns a missing manager into an exception
// with a message instead of a null dereference, for instance when a call arrives before Start or
// after FirstRun gave up early.
ResourceComponent::IResourceManager& ResourceComponent::Manager() const {
    if (!m_ResourceManager) throw Engine::NullReferenceException("The resource component has no resource manager.");
    return *m_ResourceManager;
}

// ---------------------------------------------------------------------------------------------------------
// First run

void ResourceComponent::Start() { FirstRun(); }

// The order matters: atlas events first, then the manager, the paths, the mode, the settings, the
// helper and finally the agents. Each early return leaves the later steps undone, so a step placed
// further down is not reached in editor mode or after a failure.
void ResourceComponent::FirstRun() {
    // Subscribed ahead of the early returns, so atlas requests reach the component even when the
    // rest of the setup stops. The m_AtlasSubscribed flag set below tells OnDestroy that there is
    // something to remove.
    Engine::SpriteAtlasManager::AtlasRequested().Add(Engine::MakeDelegate(this, &ResourceComponent::OnAtlasRequested));
    // Atlases the loader brings in (dependencies of other assets included) are registered as they arrive.
    ResourceEngineHelper::SpriteAtlasLoaded().Add(Engine::MakeDelegate(this, &ResourceComponent::RegisterSpriteAtlas));
    m_AtlasSubscribed = true;

    Engine::Ref<BaseComponent> base = ComponentRegistry::GetComponent<BaseComponent>();
    // Returning here leaves m_ResourceManager null, so later forwarded calls throw from Manager().
    if (!base) {
        Log::Fatal("Base component is invalid.");
        return;
    }
    // Has to be read before the next statement, which uses it to choose between the base
    // component's editor helper and the framework's own resource manager module.
    m_EditorResourceMode = BaseComponent::EditorResourceMode();
    m_ResourceManager = m_EditorResourceMode ? base->EditorResourceHelper()
                                             : Framework::ResFrameworkEntry::GetModule<IResourceManager>();

    // Created before the manager is tested, so the agent exists even if the manager turns out to
    // be missing. The component keeps a shared reference, drains the agent in Update and withdraws
    // it as the current one in OnDestroy.
    m_ResGCReleaseAgent = std::make_shared<Runtime::ResGCReleaseAgent>();
    ResGCReleaseAgent::SetCurrent(m_ResGCReleaseAgent);

    if (!m_ResourceManager) {
        Log::Fatal("Resource manager is invalid.");
        return;
    }

    // Both paths are set before the editor mode return further down, so the editor helper receives
    // them too.
    const std::string readOnlyPath = ResourcePaths::ReadOnlyPath();
    Engine::Log::Info("SetReadOnlyPath: " + readOnlyPath);
    m_ResourceManager->SetReadOnlyPath(readOnlyPath);

    // The resolved type replaces the configured one in the field, so the path lookup and the log
    // line below work with the resolved value.
    m_ReadWritePathType = ResourcePaths::ResolveReadWritePathType(m_ReadWritePathType);
    const std::optional<std::string> readWritePath = ResourcePaths::ResolveReadWritePath(m_ReadWritePathType);
    // No resolved path means the manager's read-write path is not set here at all; the log then
    // shows an empty string for it.
    if (readWritePath) m_ResourceManager->SetReadWritePath(*readWritePath);
    Engine::Log::Info(Engine::Format("ReadWritePathType: {0}, ReadWritePath: {1}", m_ReadWritePathType,
                                     readWritePath.value_or(std::string())));

    // Editor mode is complete at this point. The object pools, file systems, resource helper and
    // agents below are set up only for the framework's manager, and AddLoadResourceAgentHelper
    // returns early in this mode for the same reason.
    if (m_EditorResourceMode) {
        Engine::Log::Info("Resource mode: Editor");
        return;
    }

    // Inside the editor the user's setting wins over the component's. With m_ResourceMode set to
    // Updatable and the user setting Unspecified, the mode becomes Package. Only the local
    // variable changes; the configured field keeps its value.
    ResourceMode mode = m_ResourceMode;
    if (Engine::Application::IsEditor()) {
        const ResourceMode userMode = ResourceUserSettings::GetResourceMode();
        mode = userMode != ResourceMode::Unspecified ? userMode : ResourceMode::Package;
    }
    ApplyResourceMode(mode);
    Engine::Log::Info(Engine::Format("Resource mode: {0}", mode));

    m_ResourceManager->SetObjectPoolManager(
        Framework::ResFrameworkEntry::GetModule<Framework::ObjectPool::IObjectPoolManager>());
    m_ResourceManager->SetFileSystemManager(
        Framework::ResFrameworkEntry::GetModule<Framework::FileSystem::IFileSystemManager>());

    // The configured fields seed the manager here. Later changes go through the matching setters,
    // which write the field and the manager together.
    m_ResourceManager->SetAssetAutoReleaseInterval(m_AssetAutoReleaseInterval);
    m_ResourceManager->SetAssetCapacity(m_AssetCapacity);
    m_ResourceManager->SetAssetExpireTime(m_AssetExpireTime);
    m_ResourceManager->SetAssetPriority(m_AssetPriority);
    m_ResourceManager->SetResourceAutoReleaseInterval(m_ResourceAutoReleaseInterval);
    m_ResourceManager->SetResourceCapacity(m_ResourceCapacity);
    m_ResourceManager->SetResourceExpireTime(m_ResourceExpireTime);
    m_ResourceManager->SetResourcePriority(m_ResourcePriority);

    // Tests the effective mode rather than m_ResourceMode, so an editor override to Package also
    // skips the update settings.
    if (mode == ResourceMode::Updatable || mode == ResourceMode::UpdatableWhilePlaying) {
        m_ResourceManager->SetUpdatePrefixUri(m_UpdatePrefixUri);
        m_ResourceManager->SetGenerateReadWriteVersionListLength(m_GenerateReadWriteVersionListLength);
        m_ResourceManager->SetUpdateRetryCount(m_UpdateRetryCount);
        m_ResourceManager->SetUpdateCheckMode(m_UpdateCheckMode);
    }

    // Resolve turns the legacy default name into the module's own helper. A null result ends the
    // setup here, before the load callbacks, the instance root and the agents exist.
    m_ResourceHelper = Helper::CreateHelper<ResourceHelperBase>(
        Resolve(m_ResourceHelperTypeName, kLegacyResourceHelper, kResourceHelper), m_CustomResourceHelper);
    if (!m_ResourceHelper) {
        Log::Error("Can not create resource helper.");
        return;
    }
    {
        Engine::Ref<Engine::SceneObject> holder = m_ResourceHelper->GetSceneObject();
        holder->SetName("Resource Helper");
        holder->GetTransform()->SetParent(GetTransform());
        // Set after parenting, so the local scale ends up as one whatever the change of parent did
        // to it.
        holder->GetTransform()->SetLocalScale(Engine::Vector3::one);
    }
    m_ResourceManager->SetResourceHelper(m_ResourceHelper.Shared());

    // The first callback lets the manager ask for more load agents, which OnAgentNotEnough answers
    // by doubling their number. The second passes a hanging load on to the QELResource hook.
    m_ResourceManager->SetLoadResourceCallbacks(Engine::MakeDelegate(this, &ResourceComponent::OnAgentNotEnough),
                                                Engine::MakeDelegate(this, &ResourceComponent::OnHanging));

    // A root assigned in the scene is kept; otherwise one is made below this component. It must
    // exist before the loop that follows, because each agent helper is parented to it.
    if (!m_InstanceRoot) {
        Engine::Ref<Engine::SceneObject> root = Engine::SceneObject::Create("Load Resource Agent Instances");
        root->GetTransform()->SetParent(GetTransform());
        root->GetTransform()->SetLocalScale(Engine::Vector3::one);
        m_InstanceRoot = root->GetTransform();
    }

    // A count of 3 creates the helpers with indexes 0, 1 and 2. ResetAgentCount carries on from
    // that count, so the indexes stay unique as the set grows.
    for (int32_t i = 0; i < m_LoadResourceAgentHelperCount; ++i) AddLoadResourceAgentHelper(i);
}

// Sets the mode and registers the version list readers and writers that the mode needs, each under
// the list version it handles. Package mode needs the package list only, while the updatable modes
// also need the updatable, local and resource pack lists plus the update runtime. For another mode
// nothing is registered. It uses m_ResourceManager directly, so the caller must have checked it.
void ResourceComponent::ApplyResourceMode(ResourceMode mode) {
    using B = BuiltinVersionListSerializer;
    m_ResourceManager->SetResourceMode(mode);
    if (mode == ResourceMode::Package) {
        auto& package = m_ResourceManager->GetPackageVersionListSerializer();
        package->RegisterDeserializeCallback(0, &B::PackageVersionListDeserializeCallback_V0);
        package->RegisterDeserializeCallback(1, &B::PackageVersionListDeserializeCallback_V1);
        package->RegisterDeserializeCallback(2, &B::PackageVersionListDeserializeCallback_V2);
        package->RegisterDeserializeCallback(3, &B::PackageVersionListDeserializeCallback_V3);
    } else if (mode == ResourceMode::Updatable || mode == ResourceMode::UpdatableWhilePlaying) {
        // The same four readers as in the Package branch. A new package list version has to be
        // added in both places, or one group of modes will be unable to read it.
        auto& package = m_ResourceManager->GetPackageVersionListSerializer();
        package->RegisterDeserializeCallback(0, &B::PackageVersionListDeserializeCallback_V0);
        package->RegisterDeserializeCallback(1, &B::PackageVersionListDeserializeCallback_V1);
        package->RegisterDeserializeCallback(2, &B::PackageVersionListDeserializeCallback_V2);
        package->RegisterDeserializeCallback(3, &B::PackageVersionListDeserializeCallback_V3);

        auto& updatable = m_ResourceManager->GetUpdatableVersionListSerializer();
        updatable->RegisterDeserializeCallback(0, &B::UpdatableVersionListDeserializeCallback_V0);
        updatable->RegisterDeserializeCallback(1, &B::UpdatableVersionListDeserializeCallback_V1);
        updatable->RegisterDeserializeCallback(2, &B::UpdatableVersionListDeserializeCallback_V2);
        updatable->RegisterDeserializeCallback(3, &B::UpdatableVersionListDeserializeCallback_V3);
        // These read just the header of a list. Version 0 has its own reader, and versions 1, 2
        // and 3 share one, although its name mentions only the first two.
        updatable->RegisterTryGetHeaderCallback(0, &B::UpdatableVersionListTryGetHeaderCallback_V0);
        updatable->RegisterTryGetHeaderCallback(1, &B::UpdatableVersionListTryGetHeaderCallback_V1_V2);
        updatable->RegisterTryGetHeaderCallback(2, &B::UpdatableVersionListTryGetHeaderCallback_V1_V2);
        updatable->RegisterTryGetHeaderCallback(3, &B::UpdatableVersionListTryGetHeaderCallback_V1_V2);

        // The read-only list gets readers and no writers. Its readers are the same functions as
        // those of the read-write list below, so a change to one of them affects both lists.
        auto& readOnly = m_ResourceManager->GetReadOnlyVersionListSerializer();
        readOnly->RegisterDeserializeCallback(0, &B::LocalVersionListDeserializeCallback_V0);
        readOnly->RegisterDeserializeCallback(1, &B::LocalVersionListDeserializeCallback_V1);
        readOnly->RegisterDeserializeCallback(2, &B::LocalVersionListDeserializeCallback_V2);
        readOnly->RegisterDeserializeCallback(3, &B::LocalVersionListDeserializeCallback_V3);

        // This list is both written and read back, so it needs a serializer and a deserializer for
        // each version. Adding only one of the pair would produce a list that can be written but
        // not loaded, or the reverse.
        auto& readWrite = m_ResourceManager->GetReadWriteVersionListSerializer();
        readWrite->RegisterSerializeCallback(0, &B::LocalVersionListSerializeCallback_V0);
        readWrite->RegisterSerializeCallback(1, &B::LocalVersionListSerializeCallback_V1);
        readWrite->RegisterSerializeCallback(2, &B::LocalVersionListSerializeCallback_V2);
        readWrite->RegisterSerializeCallback(3, &B::LocalVersionListSerializeCallback_V3);
        readWrite->RegisterDeserializeCallback(0, &B::LocalVersionListDeserializeCallback_V0);
        readWrite->RegisterDeserializeCallback(1, &B::LocalVersionListDeserializeCallback_V1);
        readWrite->RegisterDeserializeCallback(2, &B::LocalVersionListDeserializeCallback_V2);
        readWrite->RegisterDeserializeCallback(3, &B::LocalVersionListDeserializeCallback_V3);

        m_ResourceManager->GetResourcePackVersionListSerializer()->RegisterDeserializeCallback(
            0, &B::ResourcePackVersionListDeserializeCallback_V0);

        // The update side: version list, check, downloads, packs, with the download module.
        m_UpdatableResources = UpdatableResourcesRuntime::Attach(*m_ResourceManager);
        // Has to follow Attach: while m_UpdatableResources is empty the call returns without
        // subscribing.
        SubscribeUpdateEvents(true);
    }
}

// Adds or removes the six update handlers from one list, so both directions stay in step: an event
// added here is automatically removed by OnDestroy.
void ResourceComponent::SubscribeUpdateEvents(bool subscribe) {
    // Outside the updatable modes there is no runtime to listen to, which lets OnDestroy call this
    // without checking the mode.
    if (!m_UpdatableResources) return;
    auto& u = *m_UpdatableResources;
    // Generic because the events and handlers differ in type. Removal passes a newly built
    // delegate, so it depends on two delegates with the same object and method comparing equal.
    auto apply = [subscribe](auto& event, auto handler) {
        if (subscribe)
            event.Add(handler);
        else
            event.Remove(handler);
    };
    apply(u.ResourceApplySuccess, Engine::MakeDelegate(this, &ResourceComponent::OnResourceApplySuccess));
    apply(u.ResourceApplyFailure, Engine::MakeDelegate(this, &ResourceComponent::OnResourceApplyFailure));
    apply(u.ResourceUpdateStart, Engine::MakeDelegate(this, &ResourceComponent::OnResourceUpdateStart));
    apply(u.ResourceUpdateChanged, Engine::MakeDelegate(this, &ResourceComponent::OnResourceUpdateChanged));
    apply(u.ResourceUpdateSuccess, Engine::MakeDelegate(this, &ResourceComponent::OnResourceUpdateSuccess));
    apply(u.ResourceUpdateFailure, Engine::MakeDelegate(this, &ResourceComponent::OnResourceUpdateFailure));
}

// Generates a handler that raises the component's own event of the same name:
// OnResourceApplySuccess invokes ResourceApplySuccess. Listeners receive this component as the
// sender in place of the one the update runtime passed, with the event arguments unchanged. The
// Count() test avoids building the sender object when nobody listens.
#define TRAVOK_RELAY(Name, Args)                                                                   \
    void ResourceComponent::On##Name(const Object&, const Framework::Resource::Args& e) {          \
        if (Name.Count() > 0) Name.Invoke(EngineObjects::FromEngineObject(Engine::Ref<Engine::Object>(this)), e); \
    }
TRAVOK_RELAY(ResourceApplySuccess, ResourceApplySuccessEventArgs)
TRAVOK_RELAY(ResourceApplyFailure, ResourceApplyFailureEventArgs)
TRAVOK_RELAY(ResourceUpdateStart, ResourceUpdateStartEventArgs)
TRAVOK_RELAY(ResourceUpdateChanged, ResourceUpdateChangedEventArgs)
TRAVOK_RELAY(ResourceUpdateSuccess, ResourceUpdateSuccessEventArgs)
TRAVOK_RELAY(ResourceUpdateFailure, ResourceUpdateFailureEventArgs)
#undef TRAVOK_RELAY

Framework::Resource::UpdatableResources& ResourceComponent::Updatable(const char* operation) const {
    // The update runtime exists only after ApplyResourceMode ran with one of the updatable modes.
    // The checks after this line merely choose the exception: no manager, no mode yet, or the
    // wrong mode. In Package mode, UpdateResources fails with "You can not use UpdateResources
    // without updatable resource mode."
    if (m_UpdatableResources) return *m_UpdatableResources;
    if (Manager().GetResourceMode() == ResourceMode::Unspecified)
        throw Framework::ResFrameworkException("You must set resource mode first.");
    throw Framework::ResFrameworkException(
        Engine::Format("You can not use {0} without updatable resource mode.", operation));
}

// Creates one agent helper, hangs it under the instance root and hands it to the manager. FirstRun
// uses it for the initial set and ResetAgentCount for growth, so m_InstanceRoot must already be
// set.
void ResourceComponent::AddLoadResourceAgentHelper(int32_t index) {
    if (m_EditorResourceMode) return;
    Engine::Ref<LoadResourceAgentHelperBase> helper = Helper::CreateHelper<LoadResourceAgentHelperBase>(
        Resolve(m_LoadResourceAgentHelperTypeName, kLegacyLoadResourceAgentHelper, kLoadResourceAgentHelper),
        m_CustomLoadResourceAgentHelper, index);
    // A failed creation is logged and skips this index; the calling loop goes on with the next
    // one.
    if (!helper) {
        Log::Error("Can not create load resource agent helper.");
        return;
    }
    Engine::Ref<Engine::SceneObject> holder = helper->GetSceneObject();
    holder->SetName(Engine::Format("Load Resource Agent Helper - {0}", index));
    holder->GetTransform()->SetParent(m_InstanceRoot);
    holder->GetTransform()->SetLocalScale(Engine::Vector3::one);
    Manager().AddLoadResourceAgentHelper(helper.Shared());
}

// Helpers are only ever added here. Going from 3 to 6 creates the indexes 3, 4 and 5, and both the
// field and the manager get 6. Going from 6 to 4 creates nothing and tells the manager 4, while
// the field stays at 6.
void ResourceComponent::ResetAgentCount(int32_t count) {
    for (int32_t i = m_LoadResourceAgentHelperCount; i < count; ++i) AddLoadResourceAgentHelper(i);
    // The field records how far helper creation has got, not the current limit. Lowering it would
    // make a later increase create the same indexes again.
    if (count > m_LoadResourceAgentHelperCount) m_LoadResourceAgentHelperCount = count;
    Manager().SetLoadResourceAgentHelperCount(count);
}

// Runs when the manager reports too few agents: 4 become 8, then 16. A count of 0 stays 0, since
// doubling does not change it. DefaultRapidPriority serves here purely as the upper limit.
void ResourceComponent::OnAgentNotEnough() {
    // Doubling without overflow: the count saturates at the largest int.
    const int32_t doubled = m_LoadResourceAgentHelperCount > DefaultRapidPriority / 2 ? DefaultRapidPriority
                                                                                     : m_LoadResourceAgentHelperCount * 2;
    ResetAgentCount(doubled);
}

void ResourceComponent::OnHanging() {
    // The hook is optional, so it is tested before the call.
    if (QELResource::DispatchLoadResourceHanging) QELResource::DispatchLoadResourceHanging();
}

// ---------------------------------------------------------------------------------------------------------
// Every frame

void ResourceComponent::Update() {
    // Unscaled time keeps the unload intervals running at their normal pace when the game is
    // paused or slowed. The counter also grows while an unload is in progress, so the intervals
    // are measured from one start to the next.
    m_LastUnloadUnusedAssetsOperationElapseSeconds += Engine::Time::UnscaledDeltaTime();
    // Only one unload runs at a time; a request made meanwhile keeps its flag and is looked at
    // again once the operation is gone. With a minimum of 60 and a maximum of 300 seconds, a
    // preordered unload asked for at second 20 starts at 60, a forced one at the next update, and
    // without a request one starts at 300.
    if (m_AsyncOperation == nullptr &&
        (m_ForceUnloadUnusedAssets || m_LastUnloadUnusedAssetsOperationElapseSeconds >= m_MaxUnloadUnusedAssetsInterval ||
         (m_PreorderUnloadUnusedAssets &&
          m_LastUnloadUnusedAssetsOperationElapseSeconds >= m_MinUnloadUnusedAssetsInterval))) {
        // One unload answers both kinds of request, so both flags are cleared and the interval
        // starts again whichever condition triggered it.
        m_ForceUnloadUnusedAssets = false;
        m_PreorderUnloadUnusedAssets = false;
        m_LastUnloadUnusedAssetsOperationElapseSeconds = 0.0f;
        m_AsyncOperation = Engine::Resources::UnloadUnusedAssets();
    }
    // A separate test rather than an else, so an operation that is already done is released in the
    // same frame. Dropping it is what allows the next unload to start.
    if (m_AsyncOperation != nullptr && m_AsyncOperation->IsDone()) {
        m_AsyncOperation.reset();
        m_PerformGCCollect = false;
    }
    // Drained each frame, whether or not an unload is running. The agent is null if FirstRun
    // stopped before creating it.
    if (m_ResGCReleaseAgent) m_ResGCReleaseAgent->UnloadReal();
}

// Only leaves a request for Update, which waits until the minimum interval since the last unload
// has passed. Several calls before then result in a single unload.
void ResourceComponent::UnloadUnusedAssets(bool performGCCollect) {
    m_PreorderUnloadUnusedAssets = true;
    if (performGCCollect) m_PerformGCCollect = true;
}

// Like UnloadUnusedAssets but without waiting for the minimum interval. A running unload still has
// to finish first.
void ResourceComponent::ForceUnloadUnusedAssets(bool performGCCollect) {
    m_ForceUnloadUnusedAssets = true;
    if (performGCCollect) m_PerformGCCollect = true;
}

// Runs the callback on the next frame. It is captured by value because the caller's argument may
// be gone by then, and an empty callback is skipped.
void ResourceComponent::Delay(const Framework::ResFrameworkAction<>& callback) {
    StartCoroutine([callback]() -> Engine::Routine {
        co_await Engine::NextFrame{};
        if (callback) callback();
    });
}

// Undoes the subscriptions made by FirstRun and ApplyResourceMode. Delegates bound to this
// component must not stay behind in the static atlas events, which outlive it.
void ResourceComponent::OnDestroy() {
    SubscribeUpdateEvents(false);
    if (m_AtlasSubscribed) {
        Engine::SpriteAtlasManager::AtlasRequested().Remove(
            Engine::MakeDelegate(this, &ResourceComponent::OnAtlasRequested));
        ResourceEngineHelper::SpriteAtlasLoaded().Remove(
            Engine::MakeDelegate(this, &ResourceComponent::RegisterSpriteAtlas));
        m_AtlasSubscribed = false;
    }
    // These tables belong to the process, not to this instance, so destroying one component also
    // empties the cache for the others. Callbacks still waiting for an atlas are dropped without
    // being called.
    Atlases().cachedAtlas.clear();
    Atlases().requestMap.clear();
    // Loaders dropped from now on must not hand their requests to an agent nobody drains.
    if (m_ResGCReleaseAgent) ResGCReleaseAgent::ClearCurrent(m_ResGCReleaseAgent.get());
}

// ---------------------------------------------------------------------------------------------------------
// Asset loads

bool ResourceComponent::CheckAssetName(const std::string& assetName, const LoadAssetCallbacks& callbacks,
                                       const UserData& userData) {
    // A bad name is reported through the failure callback as well as the log, so code waiting for
    // the load gets an answer. That callback runs before LoadAsset returns, so callers must be
    // ready for it by then.
    if (assetName.empty()) {
        Log::Error("Asset name is invalid.");
        if (callbacks.LoadAssetFailureCallback())
            callbacks.LoadAssetFailureCallback()(assetName, LoadResourceStatus::NotExist, "Asset name is invalid.", userData);
        return false;
    }
    // "Textures/a.png" is refused here, while "Assets/Textures/a.png" goes through. The log and
    // the callback receive the same message, with the name in it.
    if (!StartsWithAssetsIgnoringCase(assetName)) {
        const std::string message = Engine::Format("Asset name '{0}' is invalid.", assetName);
        Log::Error(message);
        if (callbacks.LoadAssetFailureCallback())
            callbacks.LoadAssetFailureCallback()(assetName, LoadResourceStatus::NotExist, message, userData);
        return false;
    }
    return true;
}

// The short overloads only fill in what is missing: no type, DefaultPriority and empty user data.
// They all end in the five-argument version, which is the place for a new check.
void ResourceComponent::LoadAsset(const std::string& n, const LoadAssetCallbacks& c) { LoadAsset(n, nullptr, DefaultPriority, c, {}); }
void ResourceComponent::LoadAsset(const std::string& n, const std::type_info* t, const LoadAssetCallbacks& c) {
    LoadAsset(n, t, DefaultPriority, c, {});
}
void ResourceComponent::LoadAsset(const std::string& n, int32_t p, const LoadAssetCallbacks& c) { LoadAsset(n, nullptr, p, c, {}); }
void ResourceComponent::LoadAsset(const std::string& n, const LoadAssetCallbacks& c, const UserData& u) {
    LoadAsset(n, nullptr, DefaultPriority, c, u);
}
void ResourceComponent::LoadAsset(const std::string& n, const std::type_info* t, int32_t p, const LoadAssetCallbacks& c) {
    LoadAsset(n, t, p, c, {});
}
void ResourceComponent::LoadAsset(const std::string& n, const std::type_info* t, const LoadAssetCallbacks& c,
                                  const UserData& u) {
    LoadAsset(n, t, DefaultPriority, c, u);
}
void ResourceComponent::LoadAsset(const std::string& n, int32_t p, const LoadAssetCallbacks& c, const UserData& u) {
    LoadAsset(n, nullptr, p, c, u);
}
// The name is checked before the manager is touched, so an invalid name is reported through the
// callback even when there is no manager; a valid one then throws from Manager().
void ResourceComponent::LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                  const LoadAssetCallbacks& callbacks, const UserData& userData) {
    if (!CheckAssetName(assetName, callbacks, userData)) return;
    Manager().LoadAsset(assetName, assetType, priority, callbacks, userData);
}

// Same pattern as the LoadAsset overloads, but a missing priority becomes DefaultRapidPriority. An
// explicit priority is passed on as given.
void ResourceComponent::LoadAssetRapid(const std::string& n, const LoadAssetCallbacks& c) {
    LoadAssetRapid(n, nullptr, DefaultRapidPriority, c, {});
}
void ResourceComponent::LoadAssetRapid(const std::string& n, const std::type_info* t, const LoadAssetCallbacks& c) {
    LoadAssetRapid(n, t, DefaultRapidPriority, c, {});
}
void ResourceComponent::LoadAssetRapid(const std::string& n, int32_t p, const LoadAssetCallbacks& c) {
    LoadAssetRapid(n, nullptr, p, c, {});
}
void ResourceComponent::LoadAssetRapid(const std::string& n, const LoadAssetCallbacks& c, const UserData& u) {
    LoadAssetRapid(n, nullptr, DefaultRapidPriority, c, u);
}
void ResourceComponent::LoadAssetRapid(const std::string& n, const std::type_info* t, int32_t p,
                                       const LoadAssetCallbacks& c) {
    LoadAssetRapid(n, t, p, c, {});
}
void ResourceComponent::LoadAssetRapid(const std::string& n, const std::type_info* t, const LoadAssetCallbacks& c,
                                       const UserData& u) {
    LoadAssetRapid(n, t, DefaultRapidPriority, c, u);
}
void ResourceComponent::LoadAssetRapid(const std::string& n, int32_t p, const LoadAssetCallbacks& c, const UserData& u) {
    LoadAssetRapid(n, nullptr, p, c, u);
}
// Shares the name check with LoadAsset and differs in calling the manager's separate rapid entry
// point, so the two are not interchangeable by priority alone.
void ResourceComponent::LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                       const LoadAssetCallbacks& callbacks, const UserData& userData) {
    if (!CheckAssetName(assetName, callbacks, userData)) return;
    Manager().LoadAssetRapid(assetName, assetType, priority, callbacks, userData);
}

// ---------------------------------------------------------------------------------------------------------
// Binaries

bool ResourceComponent::CheckBinaryName(const std::string& binaryAssetName) {
    // Applies the same naming rule as CheckAssetName but has no callbacks to notify. For a refused
    // name LoadBinary therefore returns with just a log entry, and the methods with a result
    // return empty, false or 0.
    if (binaryAssetName.empty()) {
        Log::Error("Binary asset name is invalid.");
        return false;
    }
    if (!StartsWithAssetsIgnoringCase(binaryAssetName)) {
        Log::Error("Binary asset name '{0}' is invalid.", binaryAssetName);
        return false;
    }
    return true;
}

void ResourceComponent::LoadBinary(const std::string& name, const LoadBinaryCallbacks& callbacks) {
    LoadBinary(name, callbacks, {});
}
void ResourceComponent::LoadBinary(const std::string& name, const LoadBinaryCallbacks& callbacks, const UserData& userData) {
    if (!CheckBinaryName(name)) return;
    Manager().LoadBinary(name, callbacks, userData);
}
// An empty vector is also the answer to a refused name, so an empty result alone does not tell the
// caller why.
std::vector<uint8_t> ResourceComponent::LoadBinaryFromFileSystem(const std::string& name) {
    if (!CheckBinaryName(name)) return {};
    return Manager().LoadBinaryFromFileSystem(name);
}
bool ResourceComponent::LoadBinaryFromFileSystem(const std::string& name, Framework::FileSystem::FileSystemBuffer* buffer) {
    if (!CheckBinaryName(name)) return false;
    if (buffer == nullptr) {
        Log::Error("Buffer is null.");
        return false;
    }
    return Manager().LoadBinaryFromFileSystem(name, buffer);
}
// Offers the whole buffer, from index 0 over its full size.
int32_t ResourceComponent::LoadBinaryFromFileSystem(const std::string& name, std::span<uint8_t> buffer) {
    return LoadBinaryFromFileSystem(name, buffer, 0, static_cast<int32_t>(buffer.size()));
}
int32_t ResourceComponent::LoadBinaryFromFileSystem(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex) {
    // The length is what remains after startIndex: a buffer of 100 bytes with startIndex 20 gives
    // 80.
    return LoadBinaryFromFileSystem(name, buffer, startIndex, static_cast<int32_t>(buffer.size()) - startIndex);
}
int32_t ResourceComponent::LoadBinaryFromFileSystem(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex,
                                                    int32_t length) {
    if (!CheckBinaryName(name)) return 0;
    // Catches a span without storage, such as a default-constructed one. startIndex and length are
    // not compared with the buffer here but handed on as they are.
    if (buffer.data() == nullptr) {
        Log::Error("Buffer is invalid.");
        return 0;
    }
    return Manager().LoadBinaryFromFileSystem(name, buffer, startIndex, length);
}
// Reads from the beginning, offset 0. In the segment overloads, offset is the position in the
// stored binary, while startIndex is the position in the caller's buffer.
std::vector<uint8_t> ResourceComponent::LoadBinarySegmentFromFileSystem(const std::string& name, int32_t length) {
    return LoadBinarySegmentFromFileSystem(name, 0, length);
}
std::vector<uint8_t> ResourceComponent::LoadBinarySegmentFromFileSystem(const std::string& name, int32_t offset,
                                                                        int32_t length) {
    if (!CheckBinaryName(name)) return {};
    return Manager().LoadBinarySegmentFromFileSystem(name, offset, length);
}
int32_t ResourceComponent::LoadBinarySegmentFromFileSystem(const std::string& name, std::span<uint8_t> buffer,
                                                           int32_t length) {
    return LoadBinarySegmentFromFileSystem(name, 0, buffer, 0, length);
}
// An integer placed after the buffer is startIndex; in the next overload, an integer placed before
// the buffer is the offset. Moving the argument still compiles but selects the other meaning.
int32_t ResourceComponent::LoadBinarySegmentFromFileSystem(const std::string& name, std::span<uint8_t> buffer,
                                                           int32_t startIndex, int32_t length) {
    return LoadBinarySegmentFromFileSystem(name, 0, buffer, startIndex, length);
}
int32_t ResourceComponent::LoadBinarySegmentFromFileSystem(const std::string& name, int32_t offset,
                                                           std::span<uint8_t> buffer, int32_t length) {
    return LoadBinarySegmentFromFileSystem(name, offset, buffer, 0, length);
}
// The buffer overloads for segments all arrive here, so the name and buffer checks are made once,
// whichever one was called.
int32_t ResourceComponent::LoadBinarySegmentFromFileSystem(const std::string& name, int32_t offset,
                                                           std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    if (!CheckBinaryName(name)) return 0;
    if (buffer.data() == nullptr) {
        Log::Error("Buffer is invalid.");
        return 0;
    }
    return Manager().LoadBinarySegmentFromFileSystem(name, offset, buffer, startIndex, length);
}

// ---------------------------------------------------------------------------------------------------------
// Sprite atlases

void ResourceComponent::OnAtlasRequested(const std::string& tag, const AtlasCallback& callback) {
    RequestAtlas(tag, callback);
}

// Answers at once from the cache when the atlas is alive. Otherwise it queues the callback and
// starts a load, and RegisterSpriteAtlas gives the answer when an atlas with this tag arrives, by
// this load or another way.
void ResourceComponent::RequestAtlas(const std::string& tag, const AtlasCallback& callback) {
    AtlasTables& tables = Atlases();
    if (auto it = tables.cachedAtlas.find(tag); it != tables.cachedAtlas.end()) {
        // Lock() fails once the atlas is gone or UnRegisterSpriteAtlas has emptied the entry. The
        // request then falls through to a fresh load.
        if (Engine::Ref<Engine::SpriteAtlas> atlas = it->second.Lock()) {
            if (callback) callback(atlas);
            return;
        }
    }
    // Every waiting request keeps its callback: each is answered when the atlas arrives.
    if (callback) tables.requestMap[tag].push_back(callback);

    // The project setting comes first, then this component's prefix, then the built-in folder; an
    // empty setting counts as none. The folder must begin with "assets/" in some casing, or
    // CheckAssetName refuses the path, and it should have no trailing slash because one is added.
    // "Assets/UI" and the tag "Common" give "Assets/UI/Common.spriteatlas".
    std::string folder;
    if (std::optional<std::string> setting = ResourceSettings::AtlasPath(); setting && !setting->empty())
        folder = *setting;
    else if (!m_GUISpriteAtlasPrefixedUrl.empty())
        folder = m_GUISpriteAtlasPrefixedUrl;
    else
        folder = DefaultAtlasFolder;
    const std::string path = Engine::Format("{0}/{1}.spriteatlas", folder, tag);

    // The callbacks can run long after this method has returned, so they hold a Ref instead of a
    // bare this. Each request that misses the cache starts its own load, even when one for the
    // same tag is pending, and each successful load later gives back its own reference.
    Engine::Ref<ResourceComponent> self(this);
    LoadAssetRapid(
        path, nullptr, DefaultRapidPriority,
        LoadAssetCallbacks(
            [self](const std::string& assetName, const Object& asset, float, const UserData&) {
                // An asset of another type is not registered, and its waiting callbacks stay
                // queued. The load's reference is still given back below.
                if (Engine::Ref<Engine::SpriteAtlas> atlas = EngineObjects::ToEngineObject(asset).As<Engine::SpriteAtlas>())
                    self->RegisterSpriteAtlas(atlas);
                // The engine holds the atlas from now on; the load's reference goes one frame later.
                std::string name = assetName;
                // The name is copied because assetName is a reference that need not outlive this
                // callback.
                self->Delay([self, name]() {
                    // Tests the field instead of calling Manager(), which would throw inside the
                    // delayed routine if there were no manager.
                    if (self->m_ResourceManager) self->m_ResourceManager->UnloadAsset(name, nullptr);
                });
            },
            [path](const std::string& assetName, LoadResourceStatus status, const std::string& message, const UserData&) {
                // A failed load is only logged. The queued callbacks stay in requestMap and are
                // answered if an atlas with this tag is registered later.
                Engine::Log::Error(Engine::Format("[RequestAtlas Error] {0} asset: {1}, status: {2}, msg: {3}", path,
                                                  assetName, status, message));
            }),
        {});
}

// Reached both from the loader's event and from the success callback in RequestAtlas, so the same
// atlas can arrive twice. The second time the instance IDs match, the cache stays as it is, and
// only callbacks queued in between are answered.
void ResourceComponent::RegisterSpriteAtlas(const Engine::Ref<Engine::SpriteAtlas>& atlas) {
    if (!atlas) return;
    AtlasTables& tables = Atlases();
    // The key is the tag the atlas itself carries, not the name of the file it came from. A
    // waiting request is answered only if the two agree.
    const std::string tag = atlas->Tag();
    auto it = tables.cachedAtlas.find(tag);
    if (it != tables.cachedAtlas.end()) {
        Engine::Ref<Engine::SpriteAtlas> old = it->second.Lock();
        if (old) {
            // A second live atlas under the same tag replaces the first: with ID 10 cached and 12
            // arriving, 10 is destroyed and 12 takes its entry. The log call comes first because
            // it still reads the old atlas.
            if (old->GetInstanceID() != atlas->GetInstanceID()) {
                Log::Error("[RegisterSpriteAtlas] 向CacheAtlas注册已有纹理集  {0} cacheObj InstanceID {1} newatlasInstanceID {2}",
                           tag, old->GetInstanceID(), atlas->GetInstanceID());
                Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(old));
                it->second = Engine::WeakRef<Engine::SpriteAtlas>(atlas);
            }
        } else {
            // The entry is there but its atlas is gone or was unregistered, so the slot is simply
            // filled again.
            it->second = Engine::WeakRef<Engine::SpriteAtlas>(atlas);
        }
    } else {
        tables.cachedAtlas.emplace(tag, Engine::WeakRef<Engine::SpriteAtlas>(atlas));
    }
    // Runs after the cache has been updated, so a callback that asks for the same tag again finds
    // the atlas there.
    if (auto waiting = tables.requestMap.find(tag); waiting != tables.requestMap.end()) {
        std::vector<AtlasCallback> callbacks = std::move(waiting->second);
        // The list is moved out and its entry erased before the callbacks run. A callback may
        // request another atlas and so change requestMap, which must not happen while its contents
        // are being walked. It also ensures that each callback is answered once.
        tables.requestMap.erase(waiting);
        // No test for empty callbacks is needed, because RequestAtlas does not queue them.
        for (const AtlasCallback& callback : callbacks) callback(atlas);
    }
}

// Empties the weak reference but keeps the entry, and does not destroy the atlas. The next request
// for the tag loads it again; an unknown tag is ignored.
void ResourceComponent::UnRegisterSpriteAtlas(const std::string& key) {
    AtlasTables& tables = Atlases();
    if (auto it = tables.cachedAtlas.find(key); it != tables.cachedAtlas.end()) it->second.Reset();
}

// Counts queued callbacks, not running loads: a request made without a callback does not show up.
// find() is used so that asking about a tag does not create an entry for it.
int32_t ResourceComponent::PendingAtlasRequestCount(const std::string& tag) {
    auto it = Atlases().requestMap.find(tag);
    return it == Atlases().requestMap.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// Null can mean that the tag was never registered or that its atlas no longer exists. Unlike
// RequestAtlas, this starts no load.
Engine::Ref<Engine::SpriteAtlas> ResourceComponent::CachedAtlas(const std::string& tag) {
    auto it = Atlases().cachedAtlas.find(tag);
    return it == Atlases().cachedAtlas.end() ? Engine::Ref<Engine::SpriteAtlas>() : it->second.Lock();
}

// Called by the process reset hook. Waiting callbacks are discarded without being called, as in
// OnDestroy.
void ResourceComponent::ResetAtlasTables() {
    Atlases().cachedAtlas.clear();
    Atlases().requestMap.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Forwarded

std::string ResourceComponent::ReadOnlyPath() const { return Manager().ReadOnlyPath(); }
// The plain getters here ask the manager on each call and keep no copy, so they show its current
// state and throw as long as there is none.
std::string ResourceComponent::ReadWritePath() const { return Manager().ReadWritePath(); }
ResourceComponent::ResourceMode ResourceComponent::GetResourceMode() const { return Manager().GetResourceMode(); }
std::optional<std::string> ResourceComponent::CurrentVariant() const { return Manager().CurrentVariant(); }
std::shared_ptr<Framework::Resource::PackageVersionListSerializer> ResourceComponent::PackageVersionListSerializer() const {
    return Manager().GetPackageVersionListSerializer();
}
std::shared_ptr<Framework::Resource::UpdatableVersionListSerializer> ResourceComponent::UpdatableVersionListSerializer() const {
    return Manager().GetUpdatableVersionListSerializer();
}
std::shared_ptr<Framework::Resource::ReadOnlyVersionListSerializer> ResourceComponent::ReadOnlyVersionListSerializer() const {
    return Manager().GetReadOnlyVersionListSerializer();
}
std::shared_ptr<Framework::Resource::ReadWriteVersionListSerializer> ResourceComponent::ReadWriteVersionListSerializer() const {
    return Manager().GetReadWriteVersionListSerializer();
}
std::shared_ptr<Framework::Resource::ResourcePackVersionListSerializer>
ResourceComponent::ResourcePackVersionListSerializer() const {
    return Manager().GetResourcePackVersionListSerializer();
}
std::string ResourceComponent::ApplicableGameVersion() const { return Manager().ApplicableGameVersion(); }
std::string ResourceComponent::InternalResourceVersion() const { return Manager().InternalResourceVersion(); }
int32_t ResourceComponent::AssetCount() const { return Manager().AssetCount(); }
int32_t ResourceComponent::ResourceCount() const { return Manager().ResourceCount(); }
int32_t ResourceComponent::ResourceGroupCount() const { return Manager().ResourceGroupCount(); }
std::string ResourceComponent::ApplyingResourcePackPath() const { return Manager().ApplyingResourcePackPath(); }
int32_t ResourceComponent::ApplyWaitingCount() const { return Manager().ApplyWaitingCount(); }
std::shared_ptr<Framework::Resource::IResourceGroup> ResourceComponent::UpdatingResourceGroup() const {
    return Manager().UpdatingResourceGroup();
}
int32_t ResourceComponent::UpdateWaitingCount() const { return Manager().UpdateWaitingCount(); }
int32_t ResourceComponent::UpdateCandidateCount() const { return Manager().UpdateCandidateCount(); }
int32_t ResourceComponent::UpdatingCount() const { return Manager().UpdatingCount(); }
int32_t ResourceComponent::LoadTotalAgentCount() const { return Manager().LoadTotalAgentCount(); }
int32_t ResourceComponent::LoadFreeAgentCount() const { return Manager().LoadFreeAgentCount(); }
int32_t ResourceComponent::LoadWorkingAgentCount() const { return Manager().LoadWorkingAgentCount(); }
int32_t ResourceComponent::LoadWaitingTaskCount() const { return Manager().LoadWaitingTaskCount(); }
bool ResourceComponent::Initializated() const { return Manager().Initializated(); }
std::string ResourceComponent::PreDownloadPrefixUri() const { return Manager().PreDownloadPrefixUri(); }
// Passed to the manager only. Unlike the settings below, the value is not kept in a field, so it
// is not carried over to a clone.
void ResourceComponent::SetPreDownloadPrefixUri(const std::string& value) { Manager().SetPreDownloadPrefixUri(value); }

// Generates a getter that reads the manager and a setter that stores the value in the field and
// then passes it on. The field is written first, so if there is no manager yet the setter throws
// but the value is kept for FirstRun. The field is also what the copy constructor hands to a
// clone.
#define TRAVOK_STORED_FORWARD(Type, Name, Field)                        \
    Type ResourceComponent::Name() const { return Manager().Name(); }   \
    void ResourceComponent::Set##Name(Type value) {                     \
        Field = value;                                                  \
        Manager().Set##Name(value);                                     \
    }
TRAVOK_STORED_FORWARD(int32_t, GenerateReadWriteVersionListLength, m_GenerateReadWriteVersionListLength)
TRAVOK_STORED_FORWARD(int32_t, UpdateRetryCount, m_UpdateRetryCount)
TRAVOK_STORED_FORWARD(float, AssetAutoReleaseInterval, m_AssetAutoReleaseInterval)
TRAVOK_STORED_FORWARD(int32_t, AssetCapacity, m_AssetCapacity)
TRAVOK_STORED_FORWARD(float, AssetExpireTime, m_AssetExpireTime)
TRAVOK_STORED_FORWARD(int32_t, AssetPriority, m_AssetPriority)
TRAVOK_STORED_FORWARD(float, ResourceAutoReleaseInterval, m_ResourceAutoReleaseInterval)
TRAVOK_STORED_FORWARD(int32_t, ResourceCapacity, m_ResourceCapacity)
TRAVOK_STORED_FORWARD(float, ResourceExpireTime, m_ResourceExpireTime)
TRAVOK_STORED_FORWARD(int32_t, ResourcePriority, m_ResourcePriority)
TRAVOK_STORED_FORWARD(ResourceComponent::ResourceUpdateMode, UpdateCheckMode, m_UpdateCheckMode)
#undef TRAVOK_STORED_FORWARD

std::string ResourceComponent::UpdatePrefixUri() const { return Manager().UpdatePrefixUri(); }
// Same order as the generated setters, field first and then manager, but written out because it
// takes the string by reference. FirstRun passes this field on only in the updatable modes, while
// this setter forwards it in any mode.
void ResourceComponent::SetUpdatePrefixUri(const std::string& value) {
    m_UpdatePrefixUri = value;
    Manager().SetUpdatePrefixUri(value);
}

void ResourceComponent::SetCurrentVariant(const std::optional<std::string>& variant) { Manager().SetCurrentVariant(variant); }
void ResourceComponent::SetDecryptResourceCallback(const Framework::Resource::DecryptResourceCallback& callback) {
    Manager().SetDecryptResourceCallback(callback);
}
void ResourceComponent::InitResources(const Framework::Resource::InitResourcesCompleteCallback& callback) {
    Manager().InitResources(callback);
}
// The short form does not ignore other variants.
void ResourceComponent::CheckResources(const Framework::Resource::CheckResourcesCompleteCallback& callback) {
    CheckResources(false, callback);
}
void ResourceComponent::CheckResources(bool ignoreOtherVariant,
                                       const Framework::Resource::CheckResourcesCompleteCallback& callback) {
    // The check is also available without the update runtime: it then goes to the manager instead
    // of throwing, unlike the calls below that use Updatable().
    if (m_UpdatableResources)
        m_UpdatableResources->CheckResources(ignoreOtherVariant, callback);
    else
        Manager().CheckResources(ignoreOtherVariant, callback);
}
bool ResourceComponent::IsPackageDownloaded() const {
    return m_UpdatableResources ? m_UpdatableResources->IsPackageDownloaded() : Manager().IsPackageDownloaded();
}

// From here on most update calls go through Updatable(), which throws outside the updatable modes.
// The string is the operation name shown in that exception, so it has to follow a renamed method
// by hand.
Framework::Resource::CheckVersionListResult ResourceComponent::CheckVersionList(
    const std::string& latestInternalResourceVersion, const std::optional<std::string>& latestApplicableGameVersion) {
    return Updatable("CheckVersionList").CheckVersionList(latestInternalResourceVersion, latestApplicableGameVersion);
}
// The four numbers share one type, so a swapped pair compiles without a warning. The order is
// length and hash code of the list, then length and hash code of its zipped form.
void ResourceComponent::UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode,
                                          int32_t versionListZipLength, int32_t versionListZipHashCode,
                                          const std::shared_ptr<Framework::Resource::UpdateVersionListCallbacks>& callbacks) {
    Updatable("UpdateVersionList")
        .UpdateVersionList(versionListLength, versionListHashCode, versionListZipLength, versionListZipHashCode, callbacks);
}
void ResourceComponent::ApplyResources(const std::string& resourcePackPath,
                                       const Framework::Resource::ApplyResourcesCompleteCallback& callback) {
    Updatable("ApplyResources").ApplyResources(resourcePackPath, callback);
}
void ResourceComponent::UpdateResources(const Framework::Resource::UpdateResourcesCompleteCallback& callback) {
    Updatable("UpdateResources").UpdateResources(callback);
}
void ResourceComponent::UpdateResources(const std::string& resourceGroupName,
                                        const Framework::Resource::UpdateResourcesCompleteCallback& callback,
                                        const Framework::Resource::UpdateResourcesWaitingRetryCallback& waitingRetry) {
    Updatable("UpdateResources").UpdateResources(resourceGroupName, callback, waitingRetry);
}
bool ResourceComponent::VerifyResourcePack(const std::string& resourcePackPath) {
    return Updatable("VerifyResourcePack").VerifyResourcePack(resourcePackPath);
}
std::vector<Framework::Resource::DownloadInfo> ResourceComponent::GetUpdateResources() const {
    return Updatable("GetUpdateResources").GetUpdateResources();
}
std::vector<Framework::Resource::DownloadInfo> ResourceComponent::GetUpdateInBackgroundResources() const {
    return Updatable("GetUpdateInBackgroundResources").GetUpdateInBackgroundResources();
}
// Returns 0 without the update runtime, so it can be polled in any mode, whereas
// GetUpdateInBackgroundResources throws in that case.
int32_t ResourceComponent::GetUpdateInBackgroundResourceCount() const {
    return m_UpdatableResources ? m_UpdatableResources->GetUpdateInBackgroundResourceCount() : 0;
}
void ResourceComponent::MarkResourcePreDownloaded(const Framework::Resource::ResourceName& resourceName) {
    Updatable("MarkResourcePreDownloaded").MarkResourcePreDownloaded(resourceName);
}
bool ResourceComponent::CheckDownloadFile(const Framework::Resource::DownloadInfo& downloadInfo) {
    return Updatable("CheckDownloadFile").CheckDownloadFile(downloadInfo);
}
void ResourceComponent::RetryResourceUpdate() { Updatable("RetryResourceUpdate").RetryResourceUpdate(); }
void ResourceComponent::PauseResourceUpdate() { Updatable("PauseResourceUpdate").PauseResourceUpdate(); }
void ResourceComponent::ResumeResourceUpdate() { Updatable("ResumeResourceUpdate").ResumeResourceUpdate(); }
// Works in any mode with a manager: the update runtime answers if it is attached, otherwise the
// manager does. The downloaded size below follows the same rule.
int64_t ResourceComponent::GetUnpackedResourceSize() const {
    return m_UpdatableResources ? m_UpdatableResources->GetUnpackedResourceSize() : Manager().GetUnpackedResourceSize();
}
int64_t ResourceComponent::GetDownloadedUnpackedResourceSize() const {
    return m_UpdatableResources ? m_UpdatableResources->GetDownloadedUnpackedResourceSize()
                                : Manager().GetDownloadedUnpackedResourceSize();
}
void ResourceComponent::MarkResourceReady(const Framework::Resource::ResourceName& resourceName) {
    Manager().MarkResourceReady(resourceName);
}
bool ResourceComponent::IsResourceReady(const Framework::Resource::ResourceName& resourceName) const {
    return Manager().IsResourceReady(resourceName);
}
Framework::Resource::HasAssetResult ResourceComponent::HasAsset(const std::string& assetName) {
    return Manager().HasAsset(assetName);
}
void ResourceComponent::UnloadAsset(const Object& asset) { Manager().UnloadAsset(asset); }
// Releases by name instead of by object, for callers that did not keep the asset. The atlas
// loading above uses the manager's version of this call with a null type, matching the null type
// it loaded with.
void ResourceComponent::UnloadAsset(const std::string& assetName, const std::type_info* assetType) {
    Manager().UnloadAsset(assetName, assetType);
}
void ResourceComponent::UnloadAssetImmediately(const Object& asset) { Manager().UnloadAssetImmediately(asset); }
void ResourceComponent::UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType) {
    Manager().UnloadAssetImmediately(assetName, assetType);
}
void ResourceComponent::UnloadResource(const Object& asset) { Manager().UnloadResource(asset, true); }
std::string ResourceComponent::GetBinaryPath(const std::string& name) { return Manager().GetBinaryPath(name); }
// The four references are outputs handed straight to the manager; nothing is written to them here,
// so check the returned bool before using them.
bool ResourceComponent::GetBinaryPath(const std::string& name, bool& storageInReadOnly, bool& storageInFileSystem,
                                      std::string& relativePath, std::string& fileName) {
    return Manager().GetBinaryPath(name, storageInReadOnly, storageInFileSystem, relativePath, fileName);
}
int32_t ResourceComponent::GetBinaryLength(const std::string& name) { return Manager().GetBinaryLength(name); }
bool ResourceComponent::HasResourceGroup(const std::string& name) const { return Manager().HasResourceGroup(name); }
std::shared_ptr<Framework::Resource::IResourceGroup> ResourceComponent::GetResourceGroup() const {
    return Manager().GetResourceGroup();
}
std::shared_ptr<Framework::Resource::IResourceGroup> ResourceComponent::GetResourceGroup(const std::string& name) const {
    return Manager().GetResourceGroup(name);
}
// The vector is returned by value, so the caller owns it and may change it freely.
std::vector<Framework::TaskInfo> ResourceComponent::GetAllLoadAssetInfos() const { return Manager().GetAllLoadAssetInfos(); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
