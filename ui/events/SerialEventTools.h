#pragma once
// Helpers shared by the stored listener records.
#include <string>
#include <string_view>

#include "engine/reflect/TypeRegistry.h"

namespace Travok::UI::KrEvents {

class SerialEventTools {
public:
    // The engine's core assembly, as the type registry names it; its modules are "<core>.<Name>Module".
    static constexpr std::string_view kEngineCoreAssembly = Engine::TypeRegistry::kCoreAssembly;

    // Drops the ", Version=", ", Culture=" and ", PublicKeyToken=" parts of an assembly-qualified name and
    // names an engine module's type by the core assembly, so stored names survive engine upgrades.
    static std::string TidyAssemblyTypeName(const std::string& assemblyTypeName);
};

}  // namespace Travok::UI::KrEvents
