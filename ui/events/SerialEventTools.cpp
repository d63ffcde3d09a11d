/*
 * Shortens an assembly-qualified type name in two passes: the text from the earliest version
 * marker on is cut first, and only then can the end of the name be tested for an engine module.
 */
#include "ui/events/SerialEventTools.h"

namespace Travok::UI::KrEvents {

std::string SerialEventTools::TidyAssemblyTypeName(const std::string& assemblyTypeName) {
    if (assemblyTypeName.empty()) return assemblyTypeName;
    std::string text = assemblyTypeName;

    std::size_t cut = std::string::npos;
    for (const char* marker : {", Version=", ", Culture=", ", PublicKeyToken="}) {
        const std::size_t at = text.find(marker);
        // An absent marker gives npos, the largest size_t, so it can't lower the cut.
        if (at < cut) cut = at;
    }
    if (cut != std::string::npos) text.resize(cut);

    std::string modulePrefix = ", ";
    modulePrefix += kEngineCoreAssembly;
    modulePrefix += '.';
    const std::size_t module = text.find(modulePrefix);
    constexpr std::string_view kModule = "Module";
    if (module != std::string::npos && text.size() >= kModule.size() &&
        text.compare(text.size() - kModule.size(), kModule.size(), kModule) == 0) {
        text.resize(module);
        text += ", ";
        text += kEngineCoreAssembly;
    }
    return text;
}

}  // namespace Travok::UI::KrEvents
