#pragma once
// Utility::Assembly: types by name, through the engine's type registry. A name is tried as given, then
// qualified with each loaded assembly in turn; answers are cached, misses are not.
#include <string>
#include <vector>

#include "resource/framework/base/Utility.h"

namespace Engine {
class TypeInfo;
}

namespace Travok::Managers::ResourceManagerV2::Framework {

class Utility::Assembly {
public:
    static std::vector<std::string> GetAssemblies();
    static std::vector<const Engine::TypeInfo*> GetTypes();
    static void GetTypes(std::vector<const Engine::TypeInfo*>* results);
    // None when no registered type has that name.
    static const Engine::TypeInfo* GetType(const std::string& typeName);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
