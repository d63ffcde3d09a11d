#include "resource/framework/core/ResFrameworkEntry.h"

#include <mutex>
#include <unordered_map>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkLinkedList.h"
#include "resource/framework/core/ResFrameworkLog.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

namespace {

struct ModuleType {
    const std::type_info* type;
    ResFrameworkEntry::ModuleFactory factory;
};

// Filled by static registrars while libraries load, possibly before main.
std::unordered_map<std::string, ModuleType>& ModuleTypes() {
    static std::unordered_map<std::string, ModuleType> s_Types;
    return s_Types;
}

ResFrameworkLinkedList<std::shared_ptr<ResFrameworkModule>>& Modules() {
    static ResFrameworkLinkedList<std::shared_ptr<ResFrameworkModule>> s_ResFrameworkModules;
    return s_ResFrameworkModules;
}

const char* const kNamespacePrefix = "Travok.Managers.ResourceManagerV2.";

std::shared_ptr<ResFrameworkModule> CreateModule(const std::string& fullName, const ModuleType& moduleType) {
    std::shared_ptr<ResFrameworkModule> module = moduleType.factory ? moduleType.factory() : nullptr;
    if (!module) throw ResFrameworkException(Utility::Text::Format("Can not create module '{0}'.", fullName));

    auto& modules = Modules();
    for (auto* current = modules.First(); current != nullptr; current = current->Next()) {
        if (current->Value()->Priority() < module->Priority()) {
            modules.AddBefore(current, module);
            return module;
        }
    }
    modules.AddLast(module);
    return module;
}

}  // namespace

void ResFrameworkEntry::RegisterModuleType(const std::string& fullName, const std::type_info& type,
                                           ModuleFactory factory) {
    ModuleTypes()[fullName] = ModuleType{&type, factory};
}

std::shared_ptr<ResFrameworkModule> ResFrameworkEntry::GetModuleByInterfaceName(const std::string& interfaceName) {
    if (interfaceName.rfind(kNamespacePrefix, 0) != 0)
        throw ResFrameworkException(
            Utility::Text::Format("You must get a ResourceManagerV2 module, but '{0}' is not.", interfaceName));

    const size_t dot = interfaceName.rfind('.');
    const std::string ns = interfaceName.substr(0, dot);
    const std::string name = interfaceName.substr(dot + 1);
    const std::string moduleName = Utility::Text::Format("{0}.{1}", ns, name.empty() ? name : name.substr(1));

    auto found = ModuleTypes().find(moduleName);
    if (found == ModuleTypes().end())
        throw ResFrameworkException(
            Utility::Text::Format("Can not find ResourceManagerV2 module type '{0}'.", moduleName));

    for (const auto& module : Modules()) {
        const auto& held = *module;
        if (typeid(held) == *found->second.type) return module;
    }
    return CreateModule(moduleName, found->second);
}

void ResFrameworkEntry::Update(float elapseSeconds, float realElapseSeconds) {
    for (auto* current = Modules().First(); current != nullptr; current = current->Next())
        current->Value()->Update(elapseSeconds, realElapseSeconds);
}

void ResFrameworkEntry::Shutdown() {
    auto& modules = Modules();
    for (auto* current = modules.Last(); current != nullptr; current = current->Previous())
        current->Value()->Shutdown();
    modules.Clear();
    ReferencePool::ClearAll();
    Utility::Marshal::FreeCachedHGlobal();
    ResFrameworkLog::SetLogHelper(nullptr, false);
}

std::vector<std::shared_ptr<ResFrameworkModule>> ResFrameworkEntry::GetAllModules() {
    std::vector<std::shared_ptr<ResFrameworkModule>> result;
    for (const auto& module : Modules()) result.push_back(module);
    return result;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
