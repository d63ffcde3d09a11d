/*
 * Builds JSON text by appending to m_Out as the caller names each piece. Values, keys and opening
 * brackets first pass through BeforeValue, which uses the innermost level and m_AfterKey to place
 * commas and line breaks. Callers must pair each Begin with its End and give each key one value.
 */
#include "engine/serial/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "engine/base/Utf16.h"
#include "engine/serial/FloatText.h"

namespace Engine {

void JsonWriter::AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    AppendEscaped(out, s);
    out += '"';
}

// Copies s with JSON escapes added but no quotes. s must not view out, whose buffer may move as it
// grows.
void JsonWriter::AppendEscaped(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            // Copy the run of plain characters at once.
            std::size_t j = i + 1;
            while (j < s.size()) {
                const unsigned char d = static_cast<unsigned char>(s[j]);
                if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
                ++j;
            }
            out.append(s, i, j - i);
            i = j;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
            continue;
        }
        if (const std::size_t n = Utf8::SequenceLength(s, i); n != 0) {
            out.append(s, i, n);
            i += n;
        } else {
            // Not UTF-8: one U+FFFD per ill-formed sequence, as the engine repairs text everywhere.
            Utf8::Append(out, Utf8::Decode(s, i));
        }
    }
}

void JsonWriter::NewLine() {
    m_Out += '\n';
    m_Out.append(m_Levels.size() * 4, ' ');
}

// A key has already placed the comma and line break for its pair, so the value after it adds
// nothing. The outermost value has no level and needs no separator.
void JsonWriter::BeforeValue() {
    if (m_AfterKey) {
        m_AfterKey = false;
        return;
    }
    if (m_Levels.empty()) return;
    Level& level = m_Levels.back();
    if (!level.empty) m_Out += ',';
    level.empty = false;
    if (m_Pretty) NewLine();
}

void JsonWriter::Open(char bracket, bool array) {
    // Must run before the push, since the comma belongs to the enclosing level.
    BeforeValue();
    m_Out += bracket;
    m_Levels.push_back({array, true});
}

// Needs an open level. It is popped before NewLine so the bracket lines up with the parent's
// indentation; an empty container stays on one line, as {} or [].
void JsonWriter::Close(char bracket) {
    const bool empty = m_Levels.back().empty;
    m_Levels.pop_back();
    if (m_Pretty && !empty) NewLine();
    m_Out += bracket;
}

void JsonWriter::BeginObject() { Open('{', false); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('[', true); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendQuoted(m_Out, name);
    m_Out += m_Pretty ? ": " : ":";
    m_AfterKey = true;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    AppendQuoted(m_Out, text);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    m_Out += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    m_Out += "null";
}

void JsonWriter::Int(int64_t value) {
    BeforeValue();
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminator, hence the append up to r.ptr.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.append(buffer, r.ptr);
}

// Kept apart from Int because values above 9223372036854775807 do not fit int64_t.
void JsonWriter::UInt(uint64_t value) {
    BeforeValue();
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.append(buffer, r.ptr);
}

namespace {
// JSON has no NaN or infinities: those are written as the string tokens the reader takes back.
template <class F>
void AppendFloating(std::string& out, F value) {
    // The quotes go on only for non-finite values, so ordinary numbers stay JSON numbers.
    const bool finite = std::isfinite(value);
    if (!finite) out += '"';
    out += ShortestText(value);
    if (!finite) out += '"';
}
}  // namespace

void JsonWriter::Float(float value) {
    BeforeValue();
    // Passed on as a float: widened to double, 0.1f would have the shortest text
    // 0.10000000149011612.
    AppendFloating(m_Out, value);
}

void JsonWriter::Double(double value) {
    BeforeValue();
    AppendFloating(m_Out, value);
}

}  // namespace Engine
