/*
 * Keeps the process-wide list of framework components and the slots for the built-in ones.
 * Components register as they wake; InitBuiltinComponents then looks the built-in ones up in that
 * list, fills the slots and makes the loader pool. Shutdown tears this down and then quits,
 * reloads the framework scene or does neither. List and slots are separate, so clearing or
 * unregistering from the list leaves a slot holding its component. Nothing here takes a lock
 * around the shared state.
 */
#include "resource/runtime/ResourceV2Entry.h"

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
#include "engine/reflect/TypeInfo.h"
#include "engine/scenes/SceneManager.h"
#include "resource/framework/ResFrameworkLinkedList.h"
#include "resource/framework/ResFrameworkType.h"
#include "resource/runtime/BaseComponent.h"
#include "resource/runtime/Log.h"
#include "resource/runtime/QELResource.h"
#include "resource/runtime/ResGCReleaseAgent.h"
#include "resource/runtime/ResLoaderPool.h"
#include "resource/runtime/ResourceComponent.h"
#include "resource/runtime/ResourceUpdateComponent.h"
#include "resource/runtime/ResourceUserSettings.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Lets a process reset empty the state, which would otherwise last as long as the process.
ENGINE_PROCESS_RESET_HOOK(&ResourceV2Entry::Reset);

namespace {

struct EntryState {
    // In order of registration, with at most one component of each type.
    Framework::ResFrameworkLinkedList<Engine::Ref<ResFrameworkComponent>> components;
    Engine::Ref<BaseComponent> base;
    Engine::Ref<ResFrameworkComponent> fileSystem;
    Engine::Ref<ResourceComponent> resource;
    Engine::Ref<ResFrameworkComponent> webRequest;
    Engine::Ref<ResourceUpdate::ResourceUpdateComponent> resourceUpdate;
    Engine::Ref<ResFrameworkComponent> download;
    std::shared_ptr<Runtime::ResLoaderPool> loaderPool;
    // Set by Shutdown and taken back by InitBuiltinComponents or Reset.
    bool shutDown = false;
};

// Never destroyed: components held here must not be released after the engine's own statics are gone.
EntryState& State() {
    static EntryState* s_State = new EntryState();
    return *s_State;
}

const std::type_info& TypeOfComponent(const Engine::Ref<ResFrameworkComponent>& c) { return c.Type(); }

// Makers whose devices end the Java process instead of taking the engine's quit.
constexpr const char* kHardExitModels[] = {"moto", "lenovo", "blu", "infinix", "taimen"};

}  // namespace

// Prefers the name the type was registered under with the engine and falls back to one derived
// from the C++ type, so unregistered types have a name as well.
std::string ResourceV2Entry::FullTypeNameOf(const std::type_info& type) {
    if (const Engine::TypeInfo* info = Engine::TypeOfIndex(type)) return info->FullName();
    return Framework::FullTypeName(type);
}

std::string ResourceV2Entry::ShortTypeNameOf(const std::type_info& type) {
    if (const Engine::TypeInfo* info = Engine::TypeOfIndex(type)) return info->Name();
    return Framework::ShortTypeName(type);
}

void ResourceV2Entry::RegisterComponent(const Engine::Ref<ResFrameworkComponent>& component) {
    if (component.IsEmpty()) {
        Log::Error("Resource Framework component is invalid.");
        return;
    }
    auto& list = State().components;
    const std::type_info& type = TypeOfComponent(component);
    for (auto* node = list.First(); node != nullptr; node = node->Next()) {
        // Types have to be equal, so a base type and one derived from it can both be registered.
        // Registering the same component twice is reported as a duplicate too.
        if (TypeOfComponent(node->Value()) == type) {
            Log::Error("Resource Framework component type '{0}' is already exist.", FullTypeNameOf(type));
            return;
        }
    }
    list.AddLast(component);
}

void ResourceV2Entry::UnRegisterComponent(const Engine::Ref<ResFrameworkComponent>& component) {
    if (component.IsEmpty()) {
        Log::Error("Resource Framework component is invalid.");
        return;
    }
    auto& list = State().components;
    for (auto* node = list.First(); node != nullptr; node = node->Next()) {
        // Compares the object, not its type, so a rejected duplicate that unregisters itself does
        // not remove the one that was accepted. A component not in the list is passed over
        // silently.
        if (node->Value().Get() == component.Get()) {
            list.Remove(node);
            // Leaves at once, because the node just removed can no longer be used to step on.
            return;
        }
    }
}

void ResourceV2Entry::Clear() { State().components.Clear(); }

// Returns a copy, so the caller may register or unregister components while going through it.
std::vector<Engine::Ref<ResFrameworkComponent>> ResourceV2Entry::GetComponents() {
    std::vector<Engine::Ref<ResFrameworkComponent>> out;
    for (auto* node = State().components.First(); node != nullptr; node = node->Next()) out.push_back(node->Value());
    return out;
}

// Finds an exact type only: asking for a base type does not return a component derived from it.
Engine::Ref<ResFrameworkComponent> ResourceV2Entry::GetComponent(const std::type_info& type) {
    for (auto* node = State().components.First(); node != nullptr; node = node->Next())
        if (TypeOfComponent(node->Value()) == type) return node->Value();
    return {};
}

Engine::Ref<ResFrameworkComponent> ResourceV2Entry::GetComponent(const std::string& typeName) {
    for (auto* node = State().components.First(); node != nullptr; node = node->Next()) {
        const std::type_info& type = TypeOfComponent(node->Value());
        // Either the full or the short name will do. If two types share a short name, the one
        // registered first is returned.
        if (FullTypeNameOf(type) == typeName || ShortTypeNameOf(type) == typeName) return node->Value();
    }
    return {};
}

// Has to run after the components have registered; one that is missing leaves its slot empty.
// Running it again looks everything up afresh and replaces the loader pool.
void ResourceV2Entry::InitBuiltinComponents() {
    EntryState& s = State();
    s.base = GetComponent<BaseComponent>();
    // File system, web request and download are held as the base type and found by name, so this
    // code does not depend on their classes.
    s.fileSystem = GetComponent(std::string(FileSystemComponentTypeName));
    s.resource = GetComponent<ResourceComponent>();
    s.webRequest = GetComponent(std::string(WebRequestComponentTypeName));
    s.resourceUpdate = GetComponent<ResourceUpdate::ResourceUpdateComponent>();
    s.download = GetComponent(std::string(DownloadComponentTypeName));
    s.loaderPool = std::make_shared<Runtime::ResLoaderPool>();
    s.shutDown = false;

    // Cleared first, so outside the editor, or with no variant chosen in its settings, no variant
    // is left over from an earlier run.
    QELResource::SetcurrentVariant(std::nullopt);
    if (Engine::Application::IsEditor()) {
        const std::optional<std::string> variant = ResourceUserSettings::Variant();
        if (variant && !variant->empty()) QELResource::SetcurrentVariant(variant);
    }

    // The resource manager may be the one from before a restart, so its mark is taken back here as
    // well as in Shutdown.
    if (s.resource && s.resource->ResourceManager()) s.resource->ResourceManager()->SetInitializated(false);
}

// The order matters: the base component shuts down while the list and the loader pool are still
// there, and the chosen way of leaving comes last. With None only the teardown happens.
void ResourceV2Entry::Shutdown(ShutdownType shutdownType) {
    EntryState& s = State();
    // Looked up in the list and not in the slot, so it has to come before Clear; if no base
    // component is registered the step is skipped.
    if (Engine::Ref<BaseComponent> base = GetComponent<BaseComponent>()) base->Shutdown();
    Clear();
    s.shutDown = true;
    // Others may hold the pool through ResLoaderPool(), so it is emptied first; dropping this
    // pointer alone would leave its contents alive for them.
    if (s.loaderPool) s.loaderPool->Clear();
    s.loaderPool.reset();
    // Loaders reclaimed from now on leave their requests alone: the component that could release them is gone.
    ResGCReleaseAgent::SetCurrent(nullptr);
    // Still reachable after Clear, because the slot holds its own reference.
    if (s.resource && s.resource->ResourceManager()) s.resource->ResourceManager()->SetInitializated(false);

    switch (shutdownType) {
        case ShutdownType::Quit:
            QuitApplication();
            break;
        case ShutdownType::Restart:
            // IsShutDown() stays true across the reload until InitBuiltinComponents runs again.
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
            // The words are in lower case, so the model is lowered too. The unsigned char
            // parameter is needed because std::tolower is undefined for negative values, which a
            // plain char can have.
            std::transform(model.begin(), model.end(), model.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            for (const char* word : kHardExitModels) {
                // A match anywhere in the name counts: "XBLU-1" becomes "xblu-1", which contains
                // "blu".
                if (model.find(word) != std::string::npos) {
                    // Ending the Java process skips the engine's own quit, so preferences are
                    // written out now.
                    Engine::Prefs::Save();
                    // The literal is typed as a 32-bit integer to match the int that Java's
                    // System.exit takes.
                    Engine::JavaClass("java.lang.System").CallStatic("exit", int32_t{0});
                    return;
                }
            }
        }
        Engine::Application::Quit();
    } catch (const std::exception& e) {
        // A failed quit is logged and goes no further, so the caller carries on with the
        // application still running.
        Engine::Log::Error(Engine::Format("GameClientServices :: Quit has exception {0}",
                                          Engine::Log::DescribeException(e)));
    }
}

bool ResourceV2Entry::IsShutDown() { return State().shutDown; }

// These accessors read and write the slots directly. A slot is empty until InitBuiltinComponents
// or a setter fills it, and setting one does not register the component in the list.
Engine::Ref<BaseComponent> ResourceV2Entry::Base() { return State().base; }
void ResourceV2Entry::SetBase(const Engine::Ref<BaseComponent>& value) { State().base = value; }
Engine::Ref<ResourceComponent> ResourceV2Entry::Resource() { return State().resource; }
void ResourceV2Entry::SetResource(const Engine::Ref<ResourceComponent>& value) { State().resource = value; }
Engine::Ref<ResourceUpdate::ResourceUpdateComponent> ResourceV2Entry::ResourceUpdate() { return State().resourceUpdate; }
void ResourceV2Entry::SetResourceUpdate(const Engine::Ref<ResourceUpdate::ResourceUpdateComponent>& value) {
    State().resourceUpdate = value;
}
void ResourceV2Entry::SetFileSystem(const Engine::Ref<ResFrameworkComponent>& value) { State().fileSystem = value; }
void ResourceV2Entry::SetWebRequest(const Engine::Ref<ResFrameworkComponent>& value) { State().webRequest = value; }
void ResourceV2Entry::SetDownload(const Engine::Ref<ResFrameworkComponent>& value) { State().download = value; }
Engine::Ref<ResFrameworkComponent> ResourceV2Entry::FileSystemSlot() { return State().fileSystem; }
Engine::Ref<ResFrameworkComponent> ResourceV2Entry::WebRequestSlot() { return State().webRequest; }
Engine::Ref<ResFrameworkComponent> ResourceV2Entry::DownloadSlot() { return State().download; }
// Null before InitBuiltinComponents and after Shutdown, so callers have to check it.
std::shared_ptr<Runtime::ResLoaderPool> ResourceV2Entry::ResLoaderPool() { return State().loaderPool; }
void ResourceV2Entry::SetResLoaderPool(std::shared_ptr<Runtime::ResLoaderPool> value) {
    State().loaderPool = std::move(value);
}

// Empties the state in place, since State() keeps returning the same object. Unlike Shutdown it
// does not call the base component, clear the loader pool's contents or leave the application. A
// field added to EntryState needs a line here.
void ResourceV2Entry::Reset() {
    EntryState& s = State();
    s.components.Clear();
    s.base.Reset();
    s.fileSystem.Reset();
    s.resource.Reset();
    s.webRequest.Reset();
    s.resourceUpdate.Reset();
    s.download.Reset();
    s.loaderPool.reset();
    s.shutDown = false;
    ResGCReleaseAgent::SetCurrent(nullptr);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
