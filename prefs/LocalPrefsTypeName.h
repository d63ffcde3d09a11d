#pragma once
// Short names of value kinds for the store's error texts, as the system has always named them.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/base/MathTypes.h"

namespace Halvorn::LocalPreferences::Detail {

// The demangled type name without namespaces or template arguments.
std::string ShortNameFromTypeInfo(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) return "Boolean";
    else if constexpr (std::is_same_v<U, char>) return "Char";
    else if constexpr (std::is_same_v<U, std::int8_t>) return "SByte";
    else if constexpr (std::is_same_v<U, std::uint8_t>) return "Byte";
    else if constexpr (std::is_same_v<U, std::int16_t>) return "Int16";
    else if constexpr (std::is_same_v<U, std::uint16_t>) return "UInt16";
    else if constexpr (std::is_same_v<U, std::int32_t>) return "Int32";
    else if constexpr (std::is_same_v<U, std::uint32_t>) return "UInt32";
    else if constexpr (std::is_same_v<U, std::int64_t> || std::is_same_v<U, long long>) return "Int64";
    else if constexpr (std::is_same_v<U, std::uint64_t> || std::is_same_v<U, unsigned long long>) return "UInt64";
    else if constexpr (std::is_same_v<U, float>) return "Single";
    else if constexpr (std::is_same_v<U, double>) return "Double";
    else if constexpr (std::is_same_v<U, std::string>) return "String";
    else return ShortNameFromTypeInfo(typeid(U));
}

}  // namespace Halvorn::LocalPreferences::Detail
