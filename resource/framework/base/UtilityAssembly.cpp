/*
 * Finds reflected types by name in the engine's type registry and remembers the ones it has found.
 * A lookup goes to the shared cache first, then to the registry with the plain name, then once per
 * assembly with a qualified name. The cache stores pointers it does not own and has no removal, so
 * the registry's type objects have to outlive it.
 */
#include "resource/framework/base/UtilityAssembly.h"

#include <mutex>
#include <unordered_map>

#include "engine/reflect/TypeRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

namespace {
struct TypeCache {
    std::mutex lock;
    std::unordered_map<std::string, const Engine::TypeInfo*> types;
};
TypeCache& Cache() {
    static TypeCache s_Cache;
    return s_Cache;
}
}  // namespace

std::vector<std::string> Utility::Assembly::GetAssemblies() { return Engine::TypeRegistry::Instance().Assemblies(); }

std::vector<const Engine::TypeInfo*> Utility::Assembly::GetTypes() { return Engine::TypeRegistry::Instance().Types(); }

void Utility::Assembly::GetTypes(std::vector<const Engine::TypeInfo*>* results) {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
    *results = GetTypes();
}

const Engine::TypeInfo* Utility::Assembly::GetType(const std::string& typeName) {
    if (typeName.empty()) throw ResFrameworkException("Type name is invalid.");
    TypeCache& cache = Cache();
    {
        // Held for the map access alone. Two threads may then search for the same name at once,
        // and the later emplace leaves the existing entry in place.
        std::lock_guard<std::mutex> lock(cache.lock);
        auto it = cache.types.find(typeName);
        if (it != cache.types.end()) return it->second;
    }
    const Engine::TypeRegistry& registry = Engine::TypeRegistry::Instance();
    const Engine::TypeInfo* type = registry.GetType(typeName);
    if (type == nullptr) {
        for (const std::string& assembly : registry.Assemblies()) {
            // With the assembly "Assembly-CSharp", the name "A.B" is tried as "A.B,
            // Assembly-CSharp"; the first assembly that has it wins.
            type = registry.FindByAssemblyQualifiedName(Text::Format("{0}, {1}", typeName, assembly));
            if (type != nullptr) break;
        }
    }
    if (type != nullptr) {
        std::lock_guard<std::mutex> lock(cache.lock);
        cache.types.emplace(typeName, type);
    }
    return type;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
