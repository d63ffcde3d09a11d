#pragma once
// ComponentRegistry: the registry of the resource framework's engine components (at most one per exact
// run-time type, in registration order), the cached built-in components and the batch-loader pool. The
// components register here as they wake; ResourceV2Entry builds on it to start and end the module.
// Main thread only.
//
// The file-system, download and web-request components live with their own Parts of the module; their
// cached references are held as framework components found by type name and read back as the caller's
// type (`ComponentRegistry::Download()` where DownloadComponent is complete).
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "resource/runtime/components/ResFrameworkComponent.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class BaseComponent;
class ResourceComponent;
class ResLoaderPool;
class FileSystemComponent;
class WebRequestComponent;
class DownloadComponent;
namespace ResourceUpdate {
class ResourceUpdateComponent;
}

enum class ShutdownType : uint8_t { None = 0, Restart = 1, Quit = 2 };

class ComponentRegistry {
public:
    // Full type names of the built-in components found by name.
    static constexpr const char* FileSystemComponentTypeName = "Travok.Managers.ResourceManagerV2.Runtime.FileSystemComponent";
    static constexpr const char* WebRequestComponentTypeName = "Travok.Managers.ResourceManagerV2.Runtime.WebRequestComponent";
    static constexpr const char* DownloadComponentTypeName = "Travok.Managers.ResourceManagerV2.Runtime.DownloadComponent";

    static void RegisterComponent(const Engine::Ref<ResFrameworkComponent>& component);
    static void UnRegisterComponent(const Engine::Ref<ResFrameworkComponent>& component);
    static void Clear();
    // Registered components in registration order.
    static std::vector<Engine::Ref<ResFrameworkComponent>> GetComponents();

    template <class T>
    static Engine::Ref<T> GetComponent() {
        return GetComponent(typeid(T)).template As<T>();
    }
    // The first registered component of exactly this run-time type; none when none.
    static Engine::Ref<ResFrameworkComponent> GetComponent(const std::type_info& type);
    // The first registered component whose type's full or short name equals the text (ordinal).
    static Engine::Ref<ResFrameworkComponent> GetComponent(const std::string& typeName);

    // ---- cached built-in components ----
    static Engine::Ref<BaseComponent> Base();
    static void SetBase(const Engine::Ref<BaseComponent>& value);
    static Engine::Ref<ResourceComponent> Resource();
    static void SetResource(const Engine::Ref<ResourceComponent>& value);
    static Engine::Ref<ResourceUpdate::ResourceUpdateComponent> ResourceUpdate();
    static void SetResourceUpdate(const Engine::Ref<ResourceUpdate::ResourceUpdateComponent>& value);
    template <class T = FileSystemComponent>
    static Engine::Ref<T> FileSystem() {
        return FileSystemSlot().template As<T>();
    }
    template <class T = WebRequestComponent>
    static Engine::Ref<T> WebRequest() {
        return WebRequestSlot().template As<T>();
    }
    template <class T = DownloadComponent>
    static Engine::Ref<T> Download() {
        return DownloadSlot().template As<T>();
    }
    static void SetFileSystem(const Engine::Ref<ResFrameworkComponent>& value);
    static void SetWebRequest(const Engine::Ref<ResFrameworkComponent>& value);
    static void SetDownload(const Engine::Ref<ResFrameworkComponent>& value);
    static Engine::Ref<ResFrameworkComponent> FileSystemSlot();
    static Engine::Ref<ResFrameworkComponent> WebRequestSlot();
    static Engine::Ref<ResFrameworkComponent> DownloadSlot();

    static std::shared_ptr<Runtime::ResLoaderPool> ResLoaderPool();
    static void SetResLoaderPool(std::shared_ptr<Runtime::ResLoaderPool> value);

    // The type names a component is known by (registered full name, else the C++ dotted name).
    static std::string FullTypeNameOf(const std::type_info& type);
    static std::string ShortTypeNameOf(const std::type_info& type);

    // Forgets the registered and cached components and the loader pool.
    static void Reset();
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
