/*
 * Keeps one process-wide state object with an ordered list of registered components, a set of
 * cached references and the shared loader pool. Registration and lookup walk the list from its
 * first node and compare run-time types, so cost grows with the number of components and the
 * earliest match wins. The cached references are a separate store: setting one doesn't register
 * the component, and removing a component from the list leaves its cached reference in place. Only
 * Reset empties both stores.
 */
#include "resource/runtime/components/ComponentRegistry.h"

#include "engine/reflect/TypeInfo.h"
#include "resource/framework/base/ResFrameworkLinkedList.h"
#include "resource/framework/base/ResFrameworkType.h"
#include "resource/runtime/helpers/Log.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

// An unset slot is an empty reference, which the getters hand back as it is. The file-system,
// web-request and download slots use the base component type, and the header's templates cast them
// on reading.
struct RegistryState {
    Framework::ResFrameworkLinkedList<Engine::Ref<ResFrameworkComponent>> components;
    Engine::Ref<BaseComponent> base;
    Engine::Ref<ResFrameworkComponent> fileSystem;
    Engine::Ref<ResourceComponent> resource;
    Engine::Ref<ResFrameworkComponent> webRequest;
    Engine::Ref<ResourceUpdate::ResourceUpdateComponent> resourceUpdate;
    Engine::Ref<ResFrameworkComponent> download;
    std::shared_ptr<Runtime::ResLoaderPool> loaderPool;
};

// Never destroyed: components held here must not be released after the engine's own statics are gone.
RegistryState& State() {
    // Built on the first call, so code that runs during static initialization can already use it.
    // Reset empties this object but never replaces it.
    static RegistryState* s_State = new RegistryState();
    return *s_State;
}

// Gives the type of the object itself, not of the reference, which is why RegisterComponent turns
// away an empty reference before asking.
const std::type_info& TypeOfComponent(const Engine::Ref<ResFrameworkComponent>& c) { return c.Type(); }

}  // namespace

// The name from the engine's type registration wins; the name derived from the C++ type is used
// only for a type the engine doesn't know.
std::string ComponentRegistry::FullTypeNameOf(const std::type_info& type) {
    if (const Engine::TypeInfo* info = Engine::TypeOfIndex(type)) return info->FullName();
    return Framework::FullTypeName(type);
}

std::string ComponentRegistry::ShortTypeNameOf(const std::type_info& type) {
    if (const Engine::TypeInfo* info = Engine::TypeOfIndex(type)) return info->Name();
    return Framework::ShortTypeName(type);
}

// Uniqueness is by exact type, not by instance: a second DownloadComponent is logged and left out,
// while a class and its subclass can both be listed. The caller gets no result, so a refusal shows
// only in the log.
void ComponentRegistry::RegisterComponent(const Engine::Ref<ResFrameworkComponent>& component) {
    if (component.IsEmpty()) {
        Log::Error("Resource Framework component is invalid.");
        return;
    }
    auto& list = State().components;
    const std::type_info& type = TypeOfComponent(component);
    for (auto* node = list.First(); node != nullptr; node = node->Next()) {
        if (TypeOfComponent(node->Value()) == type) {
            Log::Error("Resource Framework component type '{0}' is already exist.", FullTypeNameOf(type));
            return;
        }
    }
    list.AddLast(component);
}

// Matches by object identity, unlike registration. If a second component of a type was refused
// earlier, unregistering it finds nothing and leaves the first one listed. An unknown component is
// ignored without a log entry.
void ComponentRegistry::UnRegisterComponent(const Engine::Ref<ResFrameworkComponent>& component) {
    if (component.IsEmpty()) {
        Log::Error("Resource Framework component is invalid.");
        return;
    }
    auto& list = State().components;
    for (auto* node = list.First(); node != nullptr; node = node->Next()) {
        if (node->Value().Get() == component.Get()) {
            // Returning straight after the removal matters, because the loop would otherwise read
            // Next from a removed node.
            list.Remove(node);
            return;
        }
    }
}

// Empties the list only; the cached components and the loader pool stay until Reset.
void ComponentRegistry::Clear() { State().components.Clear(); }

// Returns a copy, so a caller can register or unregister components while going through the
// result.
std::vector<Engine::Ref<ResFrameworkComponent>> ComponentRegistry::GetComponents() {
    std::vector<Engine::Ref<ResFrameworkComponent>> out;
    for (auto* node = State().components.First(); node != nullptr; node = node->Next()) out.push_back(node->Value());
    return out;
}

// A base type doesn't match its subclasses: asking for ResFrameworkComponent won't return a
// registered DownloadComponent.
Engine::Ref<ResFrameworkComponent> ComponentRegistry::GetComponent(const std::type_info& type) {
    for (auto* node = State().components.First(); node != nullptr; node = node->Next())
        if (TypeOfComponent(node->Value()) == type) return node->Value();
    return {};
}

// Two types from different namespaces can share a short name and both be registered; the short
// name then yields the one registered first, so the full name is the precise key.
Engine::Ref<ResFrameworkComponent> ComponentRegistry::GetComponent(const std::string& typeName) {
    for (auto* node = State().components.First(); node != nullptr; node = node->Next()) {
        const std::type_info& type = TypeOfComponent(node->Value());
        if (FullTypeNameOf(type) == typeName || ShortTypeNameOf(type) == typeName) return node->Value();
    }
    return {};
}

Engine::Ref<BaseComponent> ComponentRegistry::Base() { return State().base; }
void ComponentRegistry::SetBase(const Engine::Ref<BaseComponent>& value) { State().base = value; }
Engine::Ref<ResourceComponent> ComponentRegistry::Resource() { return State().resource; }
void ComponentRegistry::SetResource(const Engine::Ref<ResourceComponent>& value) { State().resource = value; }
Engine::Ref<ResourceUpdate::ResourceUpdateComponent> ComponentRegistry::ResourceUpdate() {
    return State().resourceUpdate;
}
void ComponentRegistry::SetResourceUpdate(const Engine::Ref<ResourceUpdate::ResourceUpdateComponent>& value) {
    State().resourceUpdate = value;
}
void ComponentRegistry::SetFileSystem(const Engine::Ref<ResFrameworkComponent>& value) { State().fileSystem = value; }
void ComponentRegistry::SetWebRequest(const Engine::Ref<ResFrameworkComponent>& value) { State().webRequest = value; }
void ComponentRegistry::SetDownload(const Engine::Ref<ResFrameworkComponent>& value) { State().download = value; }
Engine::Ref<ResFrameworkComponent> ComponentRegistry::FileSystemSlot() { return State().fileSystem; }
Engine::Ref<ResFrameworkComponent> ComponentRegistry::WebRequestSlot() { return State().webRequest; }
Engine::Ref<ResFrameworkComponent> ComponentRegistry::DownloadSlot() { return State().download; }
std::shared_ptr<Runtime::ResLoaderPool> ComponentRegistry::ResLoaderPool() { return State().loaderPool; }
// The pool is shared: a caller that still holds the pointer keeps the old pool alive after it is
// replaced here or dropped by Reset.
void ComponentRegistry::SetResLoaderPool(std::shared_ptr<Runtime::ResLoaderPool> value) {
    State().loaderPool = std::move(value);
}

void ComponentRegistry::Reset() {
    RegistryState& s = State();
    s.components.Clear();
    s.base.Reset();
    s.fileSystem.Reset();
    s.resource.Reset();
    s.webRequest.Reset();
    s.resourceUpdate.Reset();
    s.download.Reset();
    s.loaderPool.reset();
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
