#pragma once
// Composite formatting and default text forms, invariant culture.
//
//   Format("{0} took {1:F2} ms", name, ms)   composite format: {index[,alignment][:formatString]}, "{{" and "}}"
//   AppendFormat(out, fmt, args...)          the same, appended to an existing string
//   ToText(v) / ToText(v, "X8")              a value's default text, or a number in a numeric format
//   ENGINE_ENUM_NAMES(Type, {Type::A, "A"}, ...)   member names used by ToText and Format for an enumeration
//
// Arguments: bool, char, every integer type, float, double, strings (std::string, std::string_view, char
// pointers and literals; a null pointer prints nothing), nullptr (prints nothing), registered enumerations,
// and any type with an ADL-visible `std::string ToText(const T&)` (the format string is then ignored) or
// `void AppendFormatted(std::string& out, const T&, std::string_view formatString)`.
//
// Numeric formats: standard C, D, E, F, G, N, P, R, X (letter and optional precision 0..99), else custom
// ("0", "#", ".", ",", "%", E+0, quotes, "\", up to three ";" sections). Midpoints round away from zero.
// A missing argument or a malformed placeholder raises FormatException; so does a numeric format letter that
// does not apply ("D" on a double, "R" on an integer, an unknown letter).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Exceptions.h"

namespace Engine {

// ---- enumeration names ----

// One member of an enumeration's name table.
struct EnumName {
    uint64_t bits;  // the value's bit pattern, sign-extended for signed enumerations
    const char* name;
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    constexpr EnumName(E value, const char* n)
        : bits(static_cast<uint64_t>(static_cast<std::underlying_type_t<E>>(value))), name(n) {}
};
using EnumNameList = std::span<const EnumName>;

// Declares the member names of an enumeration; use it in the namespace that declares the enumeration (for an
// enumeration nested in a class, the namespace around the class). The first name listed for a value wins.
#define ENGINE_ENUM_NAMES(Type, ...)                                                 \
    [[maybe_unused]] inline ::Engine::EnumNameList EngineEnumNames(Type) {           \
        static constexpr ::Engine::EnumName kNames[] = {__VA_ARGS__};                \
        return ::Engine::EnumNameList(kNames, sizeof kNames / sizeof kNames[0]);     \
    }

namespace FormatDetail {
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EngineEnumNames(e) } -> std::same_as<EnumNameList>;
};
template <class E>
EnumNameList NamesOf() {
    if constexpr (NamedEnum<E>)
        return EngineEnumNames(E{});
    else
        return {};
}
const char* FindName(EnumNameList names, uint64_t bits) noexcept;
const EnumName* FindValue(EnumNameList names, std::string_view name, bool ignoreCase) noexcept;
}  // namespace FormatDetail

// The member name of an enumeration value, or null when the value has none (or the type has no table).
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
const char* EnumNameOf(E value) {
    return FormatDetail::FindName(FormatDetail::NamesOf<E>(),
                                  static_cast<uint64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

// Parses a member name (ordinal, or ASCII case-insensitive) into value; false when no member has that name.
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
bool TryParseEnum(std::string_view name, E& value, bool ignoreCase = false) {
    const EnumName* found = FormatDetail::FindValue(FormatDetail::NamesOf<E>(), name, ignoreCase);
    if (found == nullptr) return false;
    value = static_cast<E>(static_cast<std::underlying_type_t<E>>(found->bits));
    return true;
}

// ---- default text forms (the numeric and enumeration ones follow FormatArg) ----

inline std::string ToText(bool v) { return v ? "True" : "False"; }
inline std::string ToText(const std::string& v) { return v; }
inline std::string ToText(std::string_view v) { return std::string(v); }
inline std::string ToText(const char* v) { return v ? std::string(v) : std::string(); }
std::string ToText(std::u16string_view v);
std::string ToText(char32_t v);  // a lone surrogate or a value past U+10FFFF gives U+FFFD
inline std::string ToText(char16_t v) { return ToText(static_cast<char32_t>(v)); }
inline std::string ToText(char v) { return std::string(1, v); }
// Shortest text that reads back as the same value: "0.1", "1E-45", "3.4028235E+38", "-0", "NaN", "-Infinity".
std::string ToText(float v);
std::string ToText(double v);

// ---- one formattable argument ----

// A type-erased view of one argument; it refers to the value and must not outlive it. Built implicitly by
// Format; callers with a run-time argument list (a log facade taking an argument array) build a span of them.
class FormatArg {
public:
    using AppendFn = void (*)(std::string& out, const void* value, std::string_view formatString);

    FormatArg() noexcept : m_Kind(Kind::Null) {}
    FormatArg(std::nullptr_t) noexcept : m_Kind(Kind::Null) {}

    template <class T>
    FormatArg(const T& v) noexcept {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            m_Kind = Kind::Bool;
            m_U = v ? 1 : 0;
        } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t> ||
                             std::is_same_v<U, char8_t>) {
            m_Kind = Kind::Char;
            m_Size = sizeof(U);
            m_U = static_cast<uint64_t>(static_cast<std::make_unsigned_t<U>>(v));
        } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            m_Kind = Kind::Signed;
            m_Size = sizeof(U);
            m_I = v;
        } else if constexpr (std::is_integral_v<U>) {
            m_Kind = Kind::Unsigned;
            m_Size = sizeof(U);
            m_U = v;
        } else if constexpr (std::is_same_v<U, float>) {
            m_Kind = Kind::Float;
            m_D = v;
        } else if constexpr (std::is_floating_point_v<U>) {
            m_Kind = Kind::Double;
            m_D = static_cast<double>(v);
        } else if constexpr (std::is_enum_v<U>) {
            using B = std::underlying_type_t<U>;
            m_Kind = Kind::Enum;
            m_Size = sizeof(B);
            m_Signed = std::is_signed_v<B>;
            m_Enum.bits = static_cast<uint64_t>(static_cast<B>(v));
            m_Enum.names = &FormatDetail::NamesOf<U>;
        } else if constexpr (std::is_pointer_v<U> && (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>)) {
            if (v == nullptr) {
                m_Kind = Kind::Null;
            } else {
                m_Kind = Kind::String;
                m_Str = {v, std::char_traits<char>::length(v)};
            }
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            m_Kind = Kind::String;
            const std::string_view s = v;
            m_Str = {s.data(), s.size()};
        } else if constexpr (requires(std::string & out, std::string_view f) { AppendFormatted(out, v, f); }) {
            m_Kind = Kind::Custom;
            m_Custom = {&v, [](std::string& out, const void* p, std::string_view f) {
                            AppendFormatted(out, *static_cast<const T*>(p), f);
                        }};
        } else if constexpr (requires { { ToText(v) } -> std::convertible_to<std::string>; }) {
            m_Kind = Kind::Custom;
            m_Custom = {&v, [](std::string& out, const void* p, std::string_view) {
                            out += ToText(*static_cast<const T*>(p));
                        }};
        } else {
            static_assert(sizeof(T) == 0, "no text form for this type: give it a ToText or AppendFormatted overload");
        }
    }

    // Appends the argument in the given format string (empty: the default text form).
    void Append(std::string& out, std::string_view formatString) const;
    // A guess of the text's length, to size the result once.
    std::size_t SizeHint() const noexcept { return m_Kind == Kind::String ? m_Str.size : 12; }

private:
    enum class Kind : uint8_t { Null, Bool, Char, Signed, Unsigned, Float, Double, String, Enum, Custom };
    struct Str {
        const char* data;
        std::size_t size;
    };
    struct EnumValue {
        uint64_t bits;
        EnumNameList (*names)();
    };
    struct CustomValue {
        const void* value;
        AppendFn append;
    };
    union {
        int64_t m_I;
        uint64_t m_U = 0;
        double m_D;
        Str m_Str;
        EnumValue m_Enum;
        CustomValue m_Custom;
    };
    Kind m_Kind;
    uint8_t m_Size = 0;
    bool m_Signed = false;
};

// ---- composite formatting ----

// Appends the composite format with a run-time argument list to out. On failure out is left as it was.
void AppendFormatArgs(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <class... Args>
void AppendFormat(std::string& out, std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    AppendFormatArgs(out, format, list);
}

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    std::string out;
    AppendFormat(out, format, args...);
    return out;
}

// ---- text forms of integers and enumerations; numbers in a format ----

template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char> && !std::is_same_v<T, char16_t> &&
                                            !std::is_same_v<T, char32_t>>>
std::string ToText(T v) {
    std::string out;
    FormatArg(v).Append(out, {});
    return out;
}

// Member name, or the number for a value without a name.
template <class E, class = std::enable_if_t<std::is_enum_v<E>>, class = void>
std::string ToText(E v) {
    std::string out;
    FormatArg(v).Append(out, {});
    return out;
}

// A number in a numeric format string, as "{0:<formatString>}" would write it: ToText(255, "X4") is "00FF".
template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>>
std::string ToText(T v, std::string_view formatString) {
    std::string out;
    FormatArg(v).Append(out, formatString);
    return out;
}

}  // namespace Engine
