#pragma once
// JsonDocument / JsonValue: parsed JSON that keeps numbers as their text.
//
// Numbers stay text so each field converts from exactly what was written: "-0" stays negative zero, a float
// is rounded once from the decimal text, and a 64-bit integer keeps every digit. Strings are UTF-8 (escapes
// decoded; an escaped lone surrogate becomes U+FFFD). Objects keep their members in text order; of a name
// given twice only the last member counts.
//
// The values of a document lie in one array in document order (a value's children follow it), so a parse
// makes a handful of allocations whatever the size. Values and the texts they view stay valid while their
// document lives; a document made with the view option also needs the parsed text to stay.
//
// Parsing raises ArgumentException("JSON parse error: <reason> at line L, column C.") for text that is not
// JSON (also bytes that are not UTF-8, and nesting deeper than 512 levels).
#include <cstddef>
#include <cstdint>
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
    std::string_view Text() const noexcept { return {m_Text, m_TextLength}; }
    // The member name of a value inside an object.
    std::string_view Key() const noexcept { return {m_Key, m_KeyLength}; }

    // Array elements or object members (for members, Key() names them), in text order.
    class Iterator {
    public:
        Iterator(const JsonValue* p, const JsonValue* end) : m_P(p), m_End(end) { Skip(); }
        const JsonValue& operator*() const { return *m_P; }
        const JsonValue* operator->() const { return m_P; }
        Iterator& operator++() {
            m_P += m_P->m_Span;
            Skip();
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_P == b.m_P; }

    private:
        void Skip() {
            while (m_P != m_End && m_P->m_Shadowed) m_P += m_P->m_Span;
        }
        const JsonValue* m_P;
        const JsonValue* m_End;
    };
    Iterator begin() const noexcept { return Iterator(this + 1, this + m_Span); }
    Iterator end() const noexcept { return Iterator(this + m_Span, this + m_Span); }
    std::size_t Size() const noexcept { return m_Count; }

    // The member of that name, or null. `hint` (optional) holds where the search starts and is moved past the
    // member found, so members looked up in their written order are each found at once.
    const JsonValue* Find(std::string_view key, const JsonValue** hint = nullptr) const;

    // For messages: "null", "a boolean", "a number", "a string", "an array", "an object".
    const char* KindName() const noexcept;

private:
    friend class JsonParser;
    const char* m_Text = nullptr;
    const char* m_Key = nullptr;
    uint32_t m_TextLength = 0;
    uint32_t m_KeyLength = 0;
    uint32_t m_Span = 1;   // this value and everything below it, in values
    uint32_t m_Count = 0;  // elements or members that count
    Kind m_Kind = Kind::Null;
    bool m_Bool = false;
    bool m_Shadowed = false;  // a member whose name comes again later
};

class JsonDocument {
public:
    // Copies the text, so the document stands alone.
    static JsonDocument Parse(std::string_view text);
    // Views the text, which must outlive the document (no copy).
    static JsonDocument ParseView(std::string_view text);

    const JsonValue& Root() const noexcept { return m_Values.front(); }

private:
    friend class JsonParser;
    std::vector<char> m_Source;  // the copied text (empty for a view)
    std::vector<char> m_Arena;   // decoded strings; never longer than the text, so it never moves
    std::vector<JsonValue> m_Values;
};

}  // namespace Engine
