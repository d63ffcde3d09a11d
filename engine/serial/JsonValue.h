#pragma once
// JsonValue: a parsed JSON document that keeps numbers as their text.
//
// Numbers stay text so each field converts from exactly what was written: "-0" stays negative zero, a float
// is rounded once from the decimal text, and a 64-bit integer keeps every digit. Objects keep their members
// in text order; a name given twice keeps its first place and its last value. Strings are UTF-8 (escapes
// decoded; an escaped lone surrogate becomes U+FFFD).
//
// ParseJson raises ArgumentException("JSON parse error: <reason> at line L, column C.") for text that is
// not JSON (also bytes that are not UTF-8, and nesting deeper than 512 levels).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class JsonValue {
public:
    enum class Kind : unsigned char { Null, Bool, Number, String, Array, Object };

    Kind GetKind() const noexcept { return m_Kind; }
    bool IsNull() const noexcept { return m_Kind == Kind::Null; }
    bool IsBool() const noexcept { return m_Kind == Kind::Bool; }
    bool IsNumber() const noexcept { return m_Kind == Kind::Number; }
    bool IsString() const noexcept { return m_Kind == Kind::String; }
    bool IsArray() const noexcept { return m_Kind == Kind::Array; }
    bool IsObject() const noexcept { return m_Kind == Kind::Object; }

    bool Bool() const noexcept { return m_Bool; }
    // The string's value, or the number's text.
    const std::string& Text() const noexcept { return m_Text; }

    // Array elements or object member values.
    std::size_t Size() const noexcept { return m_Items.size(); }
    const JsonValue& operator[](std::size_t i) const { return m_Items[i]; }
    const std::vector<JsonValue>& Items() const noexcept { return m_Items; }
    // Object member names, parallel to Items().
    const std::vector<std::string>& Keys() const noexcept { return m_Keys; }

    // The member of that name, or null. `hint` (optional) is where the search starts and is left after the
    // member found, so visiting members in their written order finds each at once.
    const JsonValue* Find(std::string_view key, std::size_t* hint = nullptr) const;

    // A short description for messages: "null", "a boolean", "a number", "a string", "an array", "an object".
    const char* KindName() const noexcept;

private:
    friend class JsonParser;
    Kind m_Kind = Kind::Null;
    bool m_Bool = false;
    std::string m_Text;
    std::vector<JsonValue> m_Items;
    std::vector<std::string> m_Keys;
};

JsonValue ParseJson(std::string_view text);

}  // namespace Engine
