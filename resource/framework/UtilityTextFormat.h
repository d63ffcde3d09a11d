/*
 * Formats by erasing argument types: Format packs its arguments into an array of Arg, each a
 * pointer plus a writer chosen at compile time, and hands the array to FormatArgs. The writers
 * append to one output string. Values are not copied, so an Arg is usable only while the value it
 * points at lives; in Format the arguments outlive the call.
 */
#pragma once
// The formatter behind Utility::Text::Format: composite formatting with numbered placeholders, alignment
// and the usual specifiers ("{0}", "{1,-8}", "{2:x8}", "{0:F2}", "{{"). Kept in this one header so the
// framework can switch to the engine's formatter without touching its callers.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "resource/framework/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::UtilityTextFormat {

// One argument, type-erased: a pointer to the value and the routine that writes it with a specifier.
struct Arg {
    const void* value;
    void (*write)(std::string& out, const void* value, std::string_view spec);
};

void WriteSigned(std::string& out, int64_t value, std::string_view spec, size_t width);
void WriteUnsigned(std::string& out, uint64_t value, std::string_view spec);
void WriteDouble(std::string& out, double value, std::string_view spec, bool isSingle);
void WriteText(std::string& out, std::string_view value);
std::string FormatArgs(const char* format, const Arg* args, size_t count);

template <typename T>
void WriteValue(std::string& out, const void* p, std::string_view spec) {
    const T& v = *static_cast<const T*>(p);
    // bool and char are tested before the integral branches because std::is_integral_v holds for
    // both; further down they would be written as numbers.
    if constexpr (std::is_same_v<T, bool>) {
        WriteText(out, v ? "True" : "False");
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>) WriteSigned(out, static_cast<int64_t>(v), spec, sizeof(U));
        else WriteUnsigned(out, static_cast<uint64_t>(v), spec);
    } else if constexpr (std::is_same_v<T, char>) {
        out.push_back(v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // The size goes along because widening hides it: int16_t -1 and int32_t -1 both arrive as
        // int64_t -1, and only 2 against 4 tells them apart.
        WriteSigned(out, static_cast<int64_t>(v), spec, sizeof(T));
    } else if constexpr (std::is_integral_v<T>) {
        WriteUnsigned(out, static_cast<uint64_t>(v), spec);
    } else if constexpr (std::is_floating_point_v<T>) {
        WriteDouble(out, static_cast<double>(v), spec, std::is_same_v<T, float>);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        WriteText(out, std::string_view(v));
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        WriteText(out, v == nullptr ? std::string_view() : std::string_view(v));
    } else {
        // Any other type needs a ToString member, or the instantiation does not compile.
        out += v.ToString();
    }
}

template <typename T>
Arg MakeArg(const T& v) {
    using D = std::decay_t<T>;
    // A string literal deduces T as an array such as char[4], whose address is that of its first
    // character. The text is read up to the first zero and the specifier is ignored.
    if constexpr (std::is_array_v<T>) {
        return Arg{&v, [](std::string& out, const void* p, std::string_view) {
                       WriteText(out, std::string_view(static_cast<const char*>(p)));
                   }};
    } else {
        return Arg{&v, &WriteValue<D>};
    }
}

template <typename... Args>
std::string Format(const char* format, const Args&... args) {
    // An array of zero elements is not allowed, so a call without arguments passes null and a
    // count of 0.
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, nullptr, 0);
    } else {
        const Arg packed[] = {MakeArg(args)...};
        return FormatArgs(format, packed, sizeof...(Args));
    }
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::UtilityTextFormat
