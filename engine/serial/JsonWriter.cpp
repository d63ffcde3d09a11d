#include "engine/serial/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "engine/serial/FloatText.h"

namespace Engine {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

void JsonWriter::AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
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
        const std::size_t n = Utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    out += '"';
}

void JsonWriter::NewLine() {
    m_Out += '\n';
    m_Out.append(m_Levels.size() * 4, ' ');
}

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
    BeforeValue();
    m_Out += bracket;
    m_Levels.push_back({array, true});
}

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
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.append(buffer, r.ptr);
}

void JsonWriter::UInt(uint64_t value) {
    BeforeValue();
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.append(buffer, r.ptr);
}

void JsonWriter::Float(float value) {
    BeforeValue();
    if (std::isfinite(value)) {
        m_Out += ShortestText(value);
    } else {
        m_Out += '"';
        m_Out += ShortestText(value);
        m_Out += '"';
    }
}

void JsonWriter::Double(double value) {
    BeforeValue();
    if (std::isfinite(value)) {
        m_Out += ShortestText(value);
    } else {
        m_Out += '"';
        m_Out += ShortestText(value);
        m_Out += '"';
    }
}

}  // namespace Engine
