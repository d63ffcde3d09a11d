/*
 * Drives the entry scene up to the hand-over to the game. Awake chooses the resource mode and,
 * where needed, attaches the update side before Start runs. Start loads the code modules at once,
 * then a routine waits a frame, initialises the resource framework and loads the main scene.
 * Failures go to DemoShell::Fail, which requests a quit with exit code 1; in Start's chain a
 * failure also ends the steps that follow.
 */
#include "demo/DemoLauncher.h"

#include <cctype>
#include <exception>

#include "demo/DemoShell.h"
#include "engine/codeload/CodeModule.h"
#include "engine/core/SceneObject.h"
#include "engine/io/File.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/scenes/SceneManager.h"
#include "log/BrummLogger.h"
#include "log/BrummModuler.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/facade/UpdatableResourcesRuntime.h"
#include "resource/runtime/facade/ResourceComponent.h"

ENGINE_REGISTER_TYPE(Demo::DemoLauncher, "Demo.DemoLauncher", "Demo").Base<Engine::Component>();

namespace Demo {
namespace {

using namespace Engine;

// A resource component that offers the version-list operations attaches its update side by itself.
template <class R>
constexpr bool kComponentAttachesUpdateSide = requires(R& r) { r.CheckVersionList(std::string(), std::string()); };

// The hash written by `cmake -E sha256sum`: "<64 hex digits>  <file>".
std::string ReadExpectedHash(const std::string& path) {
    // A missing file gives an empty string, which LoadCodeModules reports as "not checked".
    if (!File::Exists(path)) return {};
    const std::string text = File::ReadAllText(path);
    std::string hex;
    // Takes the leading hex digits and stops at the first other character, normally the space
    // before the file name. The cast matters because isxdigit is undefined for negative char
    // values.
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) break;
        hex += c;
    }
    // A SHA-256 is 32 bytes, so exactly 64 digits count; 63 or 65 give an empty string.
    return hex.size() == 64 ? hex : std::string();
}

}  // namespace

void DemoLauncher::Awake() {
    namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;
    using Travok::Managers::ResourceManagerV2::Framework::Resource::ResourceMode;
    Ref<Runtime::ResourceComponent> resource = FindObjectOfType<Runtime::ResourceComponent>();
    // A scene without a resource component is allowed: InitialiseResources notes it and the
    // hand-over goes on.
    if (!resource) return;
    resource->SetResourceMode(m_UpdateResources ? ResourceMode::Updatable : ResourceMode::Package);
    if (m_UpdateResources) PrepareUpdateSide();
}

void DemoLauncher::PrepareUpdateSide() {
    namespace Framework = Travok::Managers::ResourceManagerV2::Framework;
    namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;
    // Decided at compile time by whether the component has CheckVersionList. This is not a
    // template, so the body must still compile even when the branch is dropped.
    if constexpr (!kComponentAttachesUpdateSide<Runtime::ResourceComponent>) {
        try {
            auto manager = Framework::ResFrameworkEntry::GetModule<Framework::Resource::IResourceManager>();
            // Leaves early when there is no manager or when it already has an update side, so a
            // second one is never attached here.
            if (!manager || Framework::Resource::UpdatableResources::Of(*manager)) return;
            manager->SetResourceMode(Framework::Resource::ResourceMode::Updatable);
            Runtime::UpdatableResourcesRuntime::Attach(*manager);
        } catch (const std::exception& e) {
            // Only requests the quit; Awake returns normally afterwards.
            DemoShell::Fail(std::string("the resource update side cannot be attached: ") + e.what());
        }
    }
}

void DemoLauncher::Start() {
    const DemoConfig& config = DemoShell::Config();
    std::string logger = "no BrummLogger";
    // Both the logger and its settings can be null, so each is tested before the modules are
    // counted. If either is missing, the text stays "no BrummLogger".
    if (auto accepted = LogSystem::BrummLogger::Accepted(); accepted && accepted->logSetting)
        logger = "its BrummLogger lists " + std::to_string(accepted->logSetting->logModules.size()) + " log modules";
    DemoShell::Say("Boot: scene '" + GetSceneObject()->GetScene().Name() + "' from the bundle is running; " + logger);

    // The failure has already been reported, and without the routine the main scene is never
    // loaded.
    if (!LoadCodeModules()) return;

    // Captures a copy of the configuration, not the reference, so the routine keeps its values
    // across the waits even if DemoShell::Reset clears the shared state.
    StartCoroutine([this, config]() -> Routine {
        // The resource components of this scene have run their first frame by now.
        co_await NextFrame();
        if (!InitialiseResources()) co_return;
        auto load = SceneManager::LoadSceneAsync(config.mainScene, LoadSceneMode::Additive);
        // A null load means the scene name is unknown, so it is checked before the wait.
        if (!load) {
            DemoShell::Fail("the scenes bundle has no scene '" + config.mainScene + "'");
            co_return;
        }
        // The scene must have finished loading before it is looked up by name and made active.
        co_await load;
        SceneManager::SetActiveScene(SceneManager::GetSceneByName(config.mainScene));
        DemoShell::Say("Boot: hand-over: scene '" + config.mainScene + "' loaded additively and made active");
    });
}

bool DemoLauncher::InitialiseResources() {
    namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;
    try {
        if (!Runtime::ResourceV2Entry::GetComponent<Runtime::ResourceComponent>()) {
            DemoShell::Say("Boot: scene 'Entry' carries no resource component: the resource step is left out");
            // True, because having no resource component is no failure; false would stop the
            // routine before the main scene.
            return true;
        }
        // The facade is initialised before its pool is set up and before the component is fetched
        // from it.
        Runtime::QELResource::Initialize();
        Runtime::QELResource::InitPool();
        Ref<Runtime::ResourceComponent> resource = Runtime::QELResource::Resource();
        const std::string& server = DemoShell::Environment().contentServerUrl;
        // An empty address leaves the component's own setting untouched, and the message below
        // says "none".
        if (!server.empty()) resource->SetUpdatePrefixUri(server);
        DemoShell::Say("Boot: resource framework initialised: mode " + ToText(resource->GetResourceMode()) +
                       ", read-only '" + resource->ReadOnlyPath() + "', read-write '" + resource->ReadWritePath() +
                       "', update address " + (server.empty() ? std::string("none") : server));
    } catch (const std::exception& e) {
        DemoShell::Fail(std::string("the resource framework cannot start: ") + e.what());
        return false;
    }
    return true;
}

bool DemoLauncher::LoadCodeModules() {
    const DemoConfig& config = DemoShell::Config();
    const std::string folder = Application::StreamingAssetsPath() + "/" + config.codeModuleFolder;
    // Modules load in the order of the configuration, and the first failure ends the loop. Modules
    // loaded before it are not unloaded here.
    for (const std::string& name : config.codeModules) {
        // A module named "Game" is read from Game.so in the module folder, and its hash from
        // Game.so.sha256.
        const std::string path = folder + "/" + name + ".so";
        try {
            const std::vector<uint8_t> bytes = File::ReadAllBytes(path);
            const std::string expected = ReadExpectedHash(path + ".sha256");
            // Taken before the load so that the types behind this index can be credited to the
            // module: with 40 types before and 43 after, entries 40 to 42 are listed. This relies
            // on the registry adding new types at the end.
            const size_t typesBefore = TypeRegistry::Instance().Types().size();
            const CodeModule& module = CodeModules::Load(bytes, name, expected);
            const std::vector<const TypeInfo*> types = TypeRegistry::Instance().Types();
            std::string registered;
            for (size_t i = typesBefore; i < types.size(); ++i) registered += (registered.empty() ? "" : ", ") + types[i]->FullName();
            DemoShell::Say("Boot: code module '" + module.name + "' loaded from " + std::to_string(bytes.size()) +
                           " bytes (sha256 " + module.sha256.substr(0, 12) + "..." +
                           (expected.empty() ? ", not checked" : ", as expected") + "); it registered " +
                           (registered.empty() ? std::string("no types") : registered));
        } catch (const std::exception& e) {
            DemoShell::Fail("the code module '" + path + "' cannot be loaded: " + e.what());
            return false;
        }
    }
    return true;
}

}  // namespace Demo
