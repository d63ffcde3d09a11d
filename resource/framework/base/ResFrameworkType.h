#pragma once
// Type names as the framework shows them: the full dotted name of a C++ type, so
// Travok::Managers::ResourceManagerV2::Framework::Resource::IResourceManager reads
// "Travok.Managers.ResourceManagerV2.Framework.Resource.IResourceManager".
#include <string>
#include <typeinfo>

namespace Travok::Managers::ResourceManagerV2::Framework {

// The full dotted name of the type (template arguments, if any, kept as the compiler writes them).
std::string FullTypeName(const std::type_info& type);
// The name without its namespace.
std::string ShortTypeName(const std::type_info& type);

template <typename T>
const std::string& FullTypeNameOf() {
    static const std::string s_Name = FullTypeName(typeid(T));
    return s_Name;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
