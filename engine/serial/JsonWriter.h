#pragma once
// JsonWriter: writes JSON text, compact or indented, with proper escaping.
//
// Strings are written as UTF-8; control characters are escaped and byte sequences that are not UTF-8 become
// U+FFFD, so the text always parses again. Floats use the 32-bit shortest form (FloatText.h); NaN and the
// infinities, which JSON numbers cannot hold, are written as the strings "NaN", "Infinity" and "-Infinity".
// Indented output uses four spaces and "key": value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty = false) : m_Pretty(pretty) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);

    void String(std::string_view text);
    void Bool(bool value);
    void Null();
    void Int(int64_t value);
    void UInt(uint64_t value);
    void Float(float value);
    void Double(double value);

    const std::string& Text() const noexcept { return m_Out; }
    std::string Take() { return std::move(m_Out); }
    void Reserve(std::size_t n) { m_Out.reserve(n); }

    // Appends text as a quoted, escaped JSON string.
    static void AppendQuoted(std::string& out, std::string_view text);
    // The same escaping without the quotes, for a string value written in pieces.
    static void AppendEscaped(std::string& out, std::string_view text);

private:
    void BeforeValue();
    void Open(char bracket, bool array);
    void Close(char bracket);
    void NewLine();

    std::string m_Out;
    struct Level {
        bool array;
        bool empty;
    };
    std::vector<Level> m_Levels;
    bool m_AfterKey = false;
    bool m_Pretty;
};

}  // namespace Engine
