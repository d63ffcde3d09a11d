#include "launcher/support/SingletonComponent.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/reflect/TypeRegistry.h"
#include "log/Debug.h"

namespace Travok::Framework::Core::SingletonDetail {

std::string ShortTypeName(const std::type_info& type) {
    if (const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(std::type_index(type)))
        return info->Name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // Template arguments may hold "::" too: cut at the last separator before any '<'.
    const std::string::size_type angle = name.find('<');
    const std::string::size_type colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void WarnEmptyName(const std::string& className) {
    Debug::LogWarningFormat("Singleton Instance objName is Empty, use className {0} ", className);
}

void WarnQuitting() { Debug::LogWarning("应用关闭中不能实例化对象..."); }

}  // namespace Travok::Framework::Core::SingletonDetail
