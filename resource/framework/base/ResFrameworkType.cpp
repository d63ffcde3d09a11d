/*
 * Turns run-time type information into readable dotted names: the type's name is demangled through
 * the C++ ABI, "::" becomes a dot, and the short form cuts that result after its last dot outside
 * angle brackets.
 */
#include "resource/framework/base/ResFrameworkType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Travok::Managers::ResourceManagerV2::Framework {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it is owned here with std::free as its
    // deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the raw name is used instead of raising an error.
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
    std::string result;
    result.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            result.push_back('.');
            ++i;
        } else {
            result.push_back(name[i]);
        }
    }
    return result;
}

std::string ShortTypeName(const std::type_info& type) {
    const std::string full = FullTypeName(type);
    // The last dot outside template arguments.
    int depth = 0;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < full.size(); ++i) {
        // "A.B<C.D>" gives "B<C.D>": the dot inside the brackets is met at depth 1 and skipped.
        if (full[i] == '<') ++depth;
        else if (full[i] == '>') --depth;
        else if (full[i] == '.' && depth == 0) cut = i;
    }
    return cut == std::string::npos ? full : full.substr(cut + 1);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
