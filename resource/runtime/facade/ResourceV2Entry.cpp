/*
 * InitBuiltinComponents reads the registry and fills the cached references that the facade works
 * through; Shutdown takes the same state down again and ends in a restart, a quit or nothing. The
 * components must have registered before initialisation, as a missing one is cached as an empty
 * reference. The shut-down flag is raised by Shutdown and lowered by the next initialisation or by
 * Reset.
 */
#include "resource/runtime/facade/ResourceV2Entry.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/java/JavaObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/SystemInfo.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenes/SceneManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResGCReleaseAgent.h"
#include "resource/runtime/facade/ResLoaderPool.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/settings/ResourceUserSettings.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Statics survive a restart inside the same process, so the reset is hooked in to stop one run's
// registry and flag from reaching the next.
ENGINE_PROCESS_RESET_HOOK(&ResourceV2Entry::Reset);

namespace {

bool s_ShutDown = false;

// Makers whose devices end the Java process instead of taking the engine's quit.
constexpr const char* kHardExitModels[] = {"moto", "lenovo", "blu", "infinix", "taimen"};

}  // namespace

void ResourceV2Entry::InitBuiltinComponents() {
    SetBase(GetComponent<BaseComponent>());
    // This component is looked up by type name, so no header for its class is needed here.
    SetFileSystem(GetComponent(std::string(FileSystemComponentTypeName)));
    SetResource(GetComponent<ResourceComponent>());
    SetWebRequest(GetComponent(std::string(WebRequestComponentTypeName)));
    SetResourceUpdate(GetComponent<ResourceUpdate::ResourceUpdateComponent>());
    SetDownload(GetComponent(std::string(DownloadComponentTypeName)));
    // Each initialisation starts with a new, empty pool and drops its hold on any earlier one.
    SetResLoaderPool(std::make_shared<Runtime::ResLoaderPool>());
    s_ShutDown = false;

    // Cleared first, so a variant from an earlier run does not linger when the editor setting is
    // absent or empty, or outside the editor.
    QELResource::SetcurrentVariant(std::nullopt);
    if (Engine::Application::IsEditor()) {
        const std::optional<std::string> variant = ResourceUserSettings::Variant();
        if (variant && !variant->empty()) QELResource::SetcurrentVariant(variant);
    }

    const Engine::Ref<ResourceComponent> resource = Resource();
    // The manager counts as initialised again only once something sets the flag, as
    // OnResourceSuccessFinish does at the end of an update.
    if (resource && resource->ResourceManager()) resource->ResourceManager()->SetInitializated(false);
}

void ResourceV2Entry::Shutdown(ShutdownType shutdownType) {
    // The base component is looked up in the registry itself, so this has to come before Clear
    // empties it.
    if (Engine::Ref<BaseComponent> base = GetComponent<BaseComponent>()) base->Shutdown();
    Clear();
    s_ShutDown = true;
    // The pool is emptied before the reference is dropped, because other holders could keep the
    // pool object alive.
    if (const std::shared_ptr<Runtime::ResLoaderPool> pool = ResLoaderPool()) pool->Clear();
    SetResLoaderPool(nullptr);
    // Loaders reclaimed from now on leave their requests alone: the component that could release them is gone.
    ResGCReleaseAgent::SetCurrent(nullptr);
    // This relies on the cached reference outliving Clear: the component is destroyed only later,
    // and its manager must stop reporting itself as initialised now.
    const Engine::Ref<ResourceComponent> resource = Resource();
    if (resource && resource->ResourceManager()) resource->ResourceManager()->SetInitializated(false);

    // The follow-up comes last, so a reloaded scene registers its components into a registry that
    // is already empty.
    switch (shutdownType) {
        case ShutdownType::Quit:
            QuitApplication();
            break;
        case ShutdownType::Restart:
            Engine::SceneManager::LoadScene(ResFrameworkSceneId, Engine::LoadSceneMode::Single);
            break;
        case ShutdownType::None:
            break;
    }
}

void ResourceV2Entry::QuitApplication() {
    try {
        std::string model = Engine::SystemInfo::DeviceModel();
        // Only an Android device can end its Java process; an unnamed device quits like any other.
        if (!model.empty() && Engine::Application::Platform() == Engine::RuntimePlatform::Android) {
            // The listed words are lower case, so the model is lowered before the search:
            // "MOTOROLA moto g(7)" becomes "motorola moto g(7)", which contains "moto". New words
            // must be lower case too. The unsigned char parameter matters because tolower is
            // undefined for negative values other than EOF.
            std::transform(model.begin(), model.end(), model.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            for (const char* word : kHardExitModels) {
                if (model.find(word) != std::string::npos) {
                    // The process ends before the frame that would destroy the components: the framework shuts
                    // down here, so downloads placed since the last list write are recorded.
                    Framework::ResFrameworkEntry::Shutdown();
                    // Values set but not yet written would be lost with the process, so they are
                    // saved before the exit call.
                    Engine::Prefs::Save();
                    Engine::JavaClass("java.lang.System").CallStatic("exit", int32_t{0});
                    // Where the exit call does return, as under the test player, this keeps the
                    // engine's quit from being requested as well.
                    return;
                }
            }
        }
        Engine::Application::Quit();
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format("GameClientServices :: Quit has exception {0}",
                                          Engine::Log::DescribeException(e)));
    }
}

bool ResourceV2Entry::IsShutDown() { return s_ShutDown; }

void ResourceV2Entry::Reset() {
    ComponentRegistry::Reset();
    s_ShutDown = false;
    ResGCReleaseAgent::SetCurrent(nullptr);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
