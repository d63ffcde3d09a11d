#pragma once
// ResFrameworkEntry: the registry of the framework's modules. A module is created on first request by
// its interface, kept ordered by priority (ties in creation order), updated every frame in that order and
// shut down in reverse.
//
// Implementations make themselves known by their full type name with TRAVOK_RES_FRAMEWORK_MODULE in
// their .cpp; a request for Namespace.IName looks up Namespace.Name.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/Exceptions.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/core/ResFrameworkModule.h"
#include "resource/framework/base/ResFrameworkType.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

class ResFrameworkEntry {
public:
    using ModuleFactory = std::shared_ptr<ResFrameworkModule> (*)();

    // T must be a module interface (an abstract class that is not itself a module).
    template <typename T>
    static std::shared_ptr<T> GetModule() {
        const std::string& interfaceName = FullTypeNameOf<T>();
        if constexpr (!std::is_abstract_v<T> || std::is_base_of_v<ResFrameworkModule, T>) {
            throw ResFrameworkException(
                Utility::Text::Format("You must get module by interface, but '{0}' is not.", interfaceName));
        } else {
            std::shared_ptr<T> module = std::dynamic_pointer_cast<T>(GetModuleByInterfaceName(interfaceName));
            if (!module) throw Engine::InvalidCastException();
            return module;
        }
    }

    static void Update(float elapseSeconds, float realElapseSeconds);
    // Shuts every module down in reverse order and releases the framework's static state.
    static void Shutdown();

    // The modules in update order (for diagnostics and tests).
    static std::vector<std::shared_ptr<ResFrameworkModule>> GetAllModules();

    static void RegisterModuleType(const std::string& fullName, const std::type_info& type, ModuleFactory factory);

    template <typename M>
    struct Registrar {
        explicit Registrar(const char* fullName) {
            RegisterModuleType(fullName, typeid(M), [] { return std::shared_ptr<ResFrameworkModule>(new M()); });
        }
    };

private:
    static std::shared_ptr<ResFrameworkModule> GetModuleByInterfaceName(const std::string& interfaceName);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework

// Registers a module implementation under its full dotted name.
#define TRAVOK_RES_FRAMEWORK_MODULE_CAT2(a, b) a##b
#define TRAVOK_RES_FRAMEWORK_MODULE_CAT(a, b) TRAVOK_RES_FRAMEWORK_MODULE_CAT2(a, b)
#define TRAVOK_RES_FRAMEWORK_MODULE(Type, FullName)                                                            \
    static const ::Travok::Managers::ResourceManagerV2::Framework::ResFrameworkEntry::Registrar<Type>          \
        TRAVOK_RES_FRAMEWORK_MODULE_CAT(s_ResFrameworkModuleRegistrar_, __LINE__)(FullName)
