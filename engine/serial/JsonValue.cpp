#include "engine/serial/JsonValue.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace {
constexpr int kMaxDepth = 512;
}

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_Text(text) {}

    JsonValue ParseDocument() {
        JsonValue root;
        if (m_Text.substr(0, 3) == "\xEF\xBB\xBF") m_Pos = 3;  // a byte-order mark some editors write
        SkipSpace();
        ParseValue(root, 0);
        SkipSpace();
        if (m_Pos != m_Text.size()) Fail("unexpected text after the end of the document");
        return root;
    }

private:
    [[noreturn]] void Fail(const char* reason) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < m_Pos && i < m_Text.size(); ++i) {
            if (m_Text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw ArgumentException("JSON parse error: " + std::string(reason) + " at line " + std::to_string(line) +
                                ", column " + std::to_string(column) + ".");
    }

    bool AtEnd() const noexcept { return m_Pos >= m_Text.size(); }
    char Peek() const noexcept { return AtEnd() ? '\0' : m_Text[m_Pos]; }

    void SkipSpace() noexcept {
        while (m_Pos < m_Text.size()) {
            const char c = m_Text[m_Pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++m_Pos;
        }
    }

    void Expect(std::string_view word) {
        if (m_Text.substr(m_Pos, word.size()) != word) Fail("invalid literal");
        m_Pos += word.size();
    }

    void ParseValue(JsonValue& out, int depth) {
        if (depth > kMaxDepth) Fail("nesting too deep");
        switch (Peek()) {
            case '{': ParseObject(out, depth); return;
            case '[': ParseArray(out, depth); return;
            case '"':
                out.m_Kind = JsonValue::Kind::String;
                ParseString(out.m_Text);
                return;
            case 't':
                Expect("true");
                out.m_Kind = JsonValue::Kind::Bool;
                out.m_Bool = true;
                return;
            case 'f':
                Expect("false");
                out.m_Kind = JsonValue::Kind::Bool;
                return;
            case 'n':
                Expect("null");
                return;
            default:
                if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                    ParseNumber(out);
                    return;
                }
                Fail(AtEnd() ? "unexpected end of text" : "unexpected character");
        }
    }

    void ParseNumber(JsonValue& out) {
        const std::size_t start = m_Pos;
        auto digits = [&] {
            const std::size_t from = m_Pos;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++m_Pos;
            return m_Pos - from;
        };
        if (Peek() == '-') ++m_Pos;
        if (Peek() == '0') {
            ++m_Pos;
        } else if (digits() == 0) {
            Fail("invalid number");
        }
        if (Peek() == '.') {
            ++m_Pos;
            if (digits() == 0) Fail("invalid number");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_Pos;
            if (Peek() == '+' || Peek() == '-') ++m_Pos;
            if (digits() == 0) Fail("invalid number");
        }
        out.m_Kind = JsonValue::Kind::Number;
        out.m_Text.assign(m_Text.substr(start, m_Pos - start));
    }

    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    uint32_t Hex4() {
        if (m_Pos + 4 > m_Text.size()) Fail("invalid escape");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_Text[m_Pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                Fail("invalid escape");
        }
        return v;
    }

    // Validates one UTF-8 sequence starting at m_Pos and appends it.
    void CopyUtf8(std::string& out) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(m_Text[k]); };
        const unsigned char c = byte(m_Pos);
        std::size_t n;
        uint32_t cp;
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
            Fail("invalid UTF-8");
        }
        if (m_Pos + n > m_Text.size()) Fail("invalid UTF-8");
        for (std::size_t k = 1; k < n; ++k) {
            if ((byte(m_Pos + k) & 0xC0) != 0x80) Fail("invalid UTF-8");
            cp = (cp << 6) | (byte(m_Pos + k) & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail("invalid UTF-8");
        out.append(m_Text, m_Pos, n);
        m_Pos += n;
    }

    void ParseString(std::string& out) {
        ++m_Pos;  // opening quote
        for (;;) {
            if (AtEnd()) Fail("unterminated string");
            // Copy the run of plain characters at once.
            std::size_t run = m_Pos;
            while (run < m_Text.size()) {
                const unsigned char c = static_cast<unsigned char>(m_Text[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            out.append(m_Text, m_Pos, run - m_Pos);
            m_Pos = run;
            if (AtEnd()) Fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(m_Text[m_Pos]);
            if (c == '"') {
                ++m_Pos;
                return;
            }
            if (c < 0x20) Fail("control character in string");
            if (c >= 0x80) {
                CopyUtf8(out);
                continue;
            }
            ++m_Pos;  // backslash
            if (AtEnd()) Fail("unterminated string");
            const char e = m_Text[m_Pos++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = Hex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF && m_Text.substr(m_Pos, 2) == "\\u") {
                        const std::size_t save = m_Pos;
                        m_Pos += 2;
                        const uint32_t low = Hex4();
                        if (low >= 0xDC00 && low <= 0xDFFF)
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        else
                            m_Pos = save;  // the next escape stands on its own
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    AppendUtf8(out, cp);
                    break;
                }
                default: Fail("invalid escape");
            }
        }
    }

    void ParseArray(JsonValue& out, int depth) {
        out.m_Kind = JsonValue::Kind::Array;
        ++m_Pos;
        SkipSpace();
        if (Peek() == ']') {
            ++m_Pos;
            return;
        }
        out.m_Items.reserve(4);
        for (;;) {
            SkipSpace();
            out.m_Items.emplace_back();
            ParseValue(out.m_Items.back(), depth + 1);
            SkipSpace();
            if (Peek() == ',') {
                ++m_Pos;
                continue;
            }
            if (Peek() == ']') {
                ++m_Pos;
                return;
            }
            Fail(AtEnd() ? "unexpected end of text" : "expected ',' or ']'");
        }
    }

    void ParseObject(JsonValue& out, int depth) {
        out.m_Kind = JsonValue::Kind::Object;
        ++m_Pos;
        SkipSpace();
        if (Peek() == '}') {
            ++m_Pos;
            return;
        }
        std::unordered_map<std::string, std::size_t> index;  // names of large objects
        out.m_Keys.reserve(4);
        out.m_Items.reserve(4);
        for (;;) {
            SkipSpace();
            if (Peek() != '"') Fail(AtEnd() ? "unexpected end of text" : "expected a member name");
            std::string key;
            ParseString(key);
            SkipSpace();
            if (Peek() != ':') Fail("expected ':'");
            ++m_Pos;
            SkipSpace();
            JsonValue value;
            ParseValue(value, depth + 1);

            // A repeated name keeps its first place and takes the last value.
            std::size_t at = out.m_Keys.size();
            if (out.m_Keys.size() < 16) {
                for (std::size_t i = 0; i < out.m_Keys.size(); ++i)
                    if (out.m_Keys[i] == key) at = i;
            } else {
                if (index.empty())
                    for (std::size_t i = 0; i < out.m_Keys.size(); ++i) index.emplace(out.m_Keys[i], i);
                if (auto it = index.find(key); it != index.end()) at = it->second;
            }
            if (at < out.m_Keys.size()) {
                out.m_Items[at] = std::move(value);
            } else {
                if (!index.empty()) index.emplace(key, out.m_Keys.size());
                out.m_Keys.push_back(std::move(key));
                out.m_Items.push_back(std::move(value));
            }
            SkipSpace();
            if (Peek() == ',') {
                ++m_Pos;
                continue;
            }
            if (Peek() == '}') {
                ++m_Pos;
                return;
            }
            Fail(AtEnd() ? "unexpected end of text" : "expected ',' or '}'");
        }
    }

    std::string_view m_Text;
    std::size_t m_Pos = 0;
};

JsonValue ParseJson(std::string_view text) { return JsonParser(text).ParseDocument(); }

const JsonValue* JsonValue::Find(std::string_view key, std::size_t* hint) const {
    if (m_Kind != Kind::Object) return nullptr;
    const std::size_t n = m_Keys.size();
    const std::size_t start = hint != nullptr && *hint < n ? *hint : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (start + k) % n;
        if (m_Keys[i] == key) {
            if (hint != nullptr) *hint = i + 1;
            return &m_Items[i];
        }
    }
    return nullptr;
}

const char* JsonValue::KindName() const noexcept {
    switch (m_Kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Number: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "?";
}

}  // namespace Engine
