/*
 * Parses JSON text by recursive descent into one flat array of values, and looks members up in
 * that array. ParseDocument drives the parse: ParseValue picks a parser by the next character, and
 * arrays and objects call back into ParseValue for what they hold. The parsers share one cursor,
 * m_Pos, and leave it just past what they read, so the order of their calls is the grammar. A
 * container appends itself before its children and fills in its span afterwards; Find uses those
 * spans to step from member to member. A syntax error leaves through Fail, which throws, so no
 * half-built document is returned.
 */
#include "engine/serial/JsonValue.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"

namespace Engine {

namespace {
// Bounds the recursion from ParseValue through ParseArray and ParseObject, and with it the stack
// used. The root has depth 0, so a value at depth 512 still parses and one at 513 is refused.
constexpr int kMaxDepth = 512;
}

class JsonParser {
public:
    JsonParser(JsonDocument& doc, std::string_view text) : m_Doc(doc), m_Text(text) {
        // Lengths, counts and spans are stored in 32 bits. A value takes at least one character of
        // text, so this one limit covers them all.
        if (text.size() >= 0xFFFFFFFFu) Fail("text too long");
        m_Doc.m_Arena.reserve(text.size() + 1);
        // Only an estimate: [1,2,3,4,5,6,7,8] has 17 characters, which reserves 3 places for its 9
        // values, and the array then grows and moves.
        m_Doc.m_Values.reserve(text.size() / 8 + 1);
    }

    void ParseDocument() {
        if (m_Text.substr(0, 3) == "\xEF\xBB\xBF") m_Pos = 3;  // a byte-order mark some editors write
        SkipSpace();
        ParseValue(0);
        SkipSpace();
        // ParseValue stops after one value, so leftovers are caught here: the second {} of "{}
        // {}", or the 1 of "01".
        if (m_Pos != m_Text.size()) Fail("unexpected text after the end of the document");
    }

private:
    // Finds line and column by rescanning the text up to m_Pos, so the parsers need not track
    // them. Columns count bytes, so a two-byte character advances the column by two.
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
    // The '\0' given at the end matches no token, so callers compare without a bounds test. A NUL
    // byte in the text looks the same, which is why error paths ask AtEnd() to choose their
    // message.
    char Peek() const noexcept { return AtEnd() ? '\0' : m_Text[m_Pos]; }

    void SkipSpace() noexcept {
        while (m_Pos < m_Text.size()) {
            const char c = m_Text[m_Pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++m_Pos;
        }
    }

    // substr clips at the end of the text, so "tru" just compares unequal. What follows the word
    // is not looked at: "truex" passes here and fails in the caller at the x.
    void Expect(std::string_view word) {
        if (m_Text.substr(m_Pos, word.size()) != word) Fail("invalid literal");
        m_Pos += word.size();
    }

    std::size_t NewValue(JsonValue::Kind kind) {
        m_Doc.m_Values.emplace_back();
        m_Doc.m_Values.back().m_Kind = kind;
        return m_Doc.m_Values.size() - 1;
    }
    // Look a value up again by index after any call that can append; a reference kept across
    // ParseValue would dangle once m_Values grows.
    JsonValue& At(std::size_t i) { return m_Doc.m_Values[i]; }

    // Appends one value (and everything below it); answers its index.
    std::size_t ParseValue(int depth) {
        if (depth > kMaxDepth) Fail("nesting too deep");
        switch (Peek()) {
            case '{': return ParseObject(depth);
            case '[': return ParseArray(depth);
            case '"': {
                std::string_view text = ParseString();
                const std::size_t i = NewValue(JsonValue::Kind::String);
                At(i).m_Text = text.data();
                At(i).m_TextLength = static_cast<uint32_t>(text.size());
                return i;
            }
            case 't': {
                Expect("true");
                const std::size_t i = NewValue(JsonValue::Kind::Bool);
                At(i).m_Bool = true;
                return i;
            }
            case 'f':
                Expect("false");
                return NewValue(JsonValue::Kind::Bool);
            case 'n':
                Expect("null");
                return NewValue(JsonValue::Kind::Null);
            default:
                if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return ParseNumber();
                Fail(AtEnd() ? "unexpected end of text" : "unexpected character");
        }
    }

    // Checks the number's grammar without converting it, and stores a view of the characters read.
    std::size_t ParseNumber() {
        const std::size_t start = m_Pos;
        // Steps over a run of digits and answers its length, so that zero can be refused where the
        // grammar needs a digit, as in "1." and "1e+".
        auto digits = [&] {
            const std::size_t from = m_Pos;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++m_Pos;
            return m_Pos - from;
        };
        if (Peek() == '-') ++m_Pos;
        // A leading zero stands alone. The digits after it are left unread, and the caller rejects
        // them.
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
        const std::size_t i = NewValue(JsonValue::Kind::Number);
        At(i).m_Text = m_Text.data() + start;
        At(i).m_TextLength = static_cast<uint32_t>(m_Pos - start);
        return i;
    }

    // Encodes one code point as one to four bytes. U+00E9 takes the second branch: 0xC0 | 3 and
    // 0x80 | 0x29 give C3 A9. Surrogates must be replaced before the call, since the third branch
    // would encode them.
    void AppendUtf8(uint32_t cp) {
        std::vector<char>& out = m_Doc.m_Arena;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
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

    // Checks one UTF-8 sequence at m_Pos and steps over it.
    void SkipUtf8() {
        const std::size_t n = Utf8::SequenceLength(m_Text, m_Pos);
        // m_Pos has not moved yet, so the error points at the start of the bad sequence.
        if (n == 0) Fail("invalid UTF-8");
        m_Pos += n;
    }

    // A string's value: a view of the text when it has no escapes, else of its decoded copy in the arena.
    std::string_view ParseString() {
        // The caller has already seen the quote. Keys and string values both come through here.
        ++m_Pos;  // opening quote
        const std::size_t start = m_Pos;
        for (;;) {
            if (AtEnd()) Fail("unterminated string");
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and
            // fail the control character test below.
            const unsigned char c = static_cast<unsigned char>(m_Text[m_Pos]);
            if (c == '"') {
                std::string_view plain = m_Text.substr(start, m_Pos - start);
                ++m_Pos;
                return plain;
            }
            // m_Pos stays on the backslash, so the second loop decodes this escape itself.
            if (c == '\\') break;
            if (c < 0x20) Fail("control character in string");
            if (c >= 0x80)
                SkipUtf8();
            else
                ++m_Pos;
        }
        // Escapes: decode from the start into the arena.
        std::vector<char>& arena = m_Doc.m_Arena;
        // An offset to where this string begins; strings decoded earlier lie before it and are
        // still viewed.
        const std::size_t from = arena.size();
        arena.insert(arena.end(), m_Text.begin() + static_cast<std::ptrdiff_t>(start),
                     m_Text.begin() + static_cast<std::ptrdiff_t>(m_Pos));
        for (;;) {
            if (AtEnd()) Fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(m_Text[m_Pos]);
            if (c == '"') {
                ++m_Pos;
                return std::string_view(arena.data() + from, arena.size() - from);
            }
            if (c < 0x20) Fail("control character in string");
            if (c >= 0x80) {
                const std::size_t at = m_Pos;
                SkipUtf8();
                arena.insert(arena.end(), m_Text.begin() + static_cast<std::ptrdiff_t>(at),
                             m_Text.begin() + static_cast<std::ptrdiff_t>(m_Pos));
                continue;
            }
            if (c != '\\') {
                arena.push_back(static_cast<char>(c));
                ++m_Pos;
                continue;
            }
            // From here each case must consume the whole escape; the character after the backslash
            // is taken in one step, and only 'u' reads further.
            ++m_Pos;  // backslash
            if (AtEnd()) Fail("unterminated string");
            const char e = m_Text[m_Pos++];
            switch (e) {
                case '"': arena.push_back('"'); break;
                case '\\': arena.push_back('\\'); break;
                case '/': arena.push_back('/'); break;
                case 'b': arena.push_back('\b'); break;
                case 'f': arena.push_back('\f'); break;
                case 'n': arena.push_back('\n'); break;
                case 'r': arena.push_back('\r'); break;
                case 't': arena.push_back('\t'); break;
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
                    // Catches a high surrogate left without its partner and a low one that came
                    // first. A joined pair is at least 0x10000 and passes untouched.
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    AppendUtf8(cp);
                    break;
                }
                default: Fail("invalid escape");
            }
        }
    }

    std::size_t ParseArray(int depth) {
        // Appended before the elements so that they follow it in the array; its span is not known
        // until they are parsed.
        const std::size_t self = NewValue(JsonValue::Kind::Array);
        ++m_Pos;
        SkipSpace();
        uint32_t count = 0;
        if (Peek() == ']') {
            ++m_Pos;
        } else {
            for (;;) {
                SkipSpace();
                // After a comma a value is required, so "[1,]" fails inside this call, on the
                // bracket.
                ParseValue(depth + 1);
                ++count;
                SkipSpace();
                if (Peek() == ',') {
                    ++m_Pos;
                    continue;
                }
                if (Peek() == ']') {
                    ++m_Pos;
                    break;
                }
                Fail(AtEnd() ? "unexpected end of text" : "expected ',' or ']'");
            }
        }
        // Everything appended since self belongs to it. For [1,[2]] the values are outer, 1,
        // inner, 2: the inner span is 4 - 2 = 2, the outer span 4, and the outer count 2.
        At(self).m_Span = static_cast<uint32_t>(m_Doc.m_Values.size() - self);
        At(self).m_Count = count;
        return self;
    }

    std::size_t ParseObject(int depth) {
        const std::size_t self = NewValue(JsonValue::Kind::Object);
        ++m_Pos;
        SkipSpace();
        uint32_t count = 0;
        // Members seen so far, to find a repeated name: a list for small objects, a map for large ones.
        std::vector<std::pair<std::string_view, std::size_t>> seen;
        // Stays empty until 16 different names have been seen; from then on it alone is searched.
        // Its keys are views, which stay valid because neither the text nor the arena moves.
        std::unordered_map<std::string_view, std::size_t> index;
        if (Peek() == '}') {
            ++m_Pos;
        } else {
            for (;;) {
                SkipSpace();
                if (Peek() != '"') Fail(AtEnd() ? "unexpected end of text" : "expected a member name");
                const std::string_view key = ParseString();
                SkipSpace();
                if (Peek() != ':') Fail("expected ':'");
                ++m_Pos;
                SkipSpace();
                const std::size_t member = ParseValue(depth + 1);
                // The key was read before its value existed, so it is attached only now, through
                // the index ParseValue returned.
                At(member).m_Key = key.data();
                At(member).m_KeyLength = static_cast<uint32_t>(key.size());

                std::size_t earlier = 0;
                bool repeated = false;
                if (index.empty() && seen.size() < 16) {
                    for (const auto& [name, at] : seen)
                        if (name == key) {
                            earlier = at;
                            repeated = true;
                        }
                    if (!repeated) seen.emplace_back(key, member);
                    // Runs once, when the sixteenth name is added. Filling the map makes the test
                    // above fail for each later member.
                    if (seen.size() == 16) index.insert(seen.begin(), seen.end());
                } else {
                    auto [it, added] = index.try_emplace(key, member);
                    if (!added) {
                        earlier = it->second;
                        it->second = member;
                        repeated = true;
                    }
                }
                if (repeated) {
                    // A replaced member keeps its place in the array, so spans still add up;
                    // readers skip it by this flag, and it is not counted again.
                    At(earlier).m_Shadowed = true;  // the later member counts
                    // The list must point at the newest member, or a third use of the name would
                    // flag the first one again. With {"a":1,"a":2,"a":3}, index 1 is flagged, then
                    // index 2, and index 3 remains.
                    for (auto& entry : seen)
                        if (entry.second == earlier) entry.second = member;
                } else {
                    ++count;
                }
                SkipSpace();
                if (Peek() == ',') {
                    ++m_Pos;
                    continue;
                }
                if (Peek() == '}') {
                    ++m_Pos;
                    break;
                }
                Fail(AtEnd() ? "unexpected end of text" : "expected ',' or '}'");
            }
        }
        At(self).m_Span = static_cast<uint32_t>(m_Doc.m_Values.size() - self);
        At(self).m_Count = count;
        return self;
    }

    JsonDocument& m_Doc;
    std::string_view m_Text;
    // Never passes m_Text.size(), which the substr calls rely on: they throw for a start beyond
    // the end.
    std::size_t m_Pos = 0;
};

JsonDocument JsonDocument::ParseView(std::string_view text) {
    JsonDocument doc;
    JsonParser(doc, text).ParseDocument();
    // Returning the document keeps its views valid, as moving a vector hands over its buffer
    // without relocating the elements.
    return doc;
}

JsonDocument JsonDocument::Parse(std::string_view text) {
    JsonDocument doc;
    // The copy must be complete before parsing starts, because numbers and strings without escapes
    // point straight into it.
    doc.m_Source.assign(text.begin(), text.end());
    JsonParser(doc, std::string_view(doc.m_Source.data(), doc.m_Source.size())).ParseDocument();
    return doc;
}

const JsonValue* JsonValue::Find(std::string_view key, const JsonValue** hint) const {
    // Array elements have no names, and a scalar has nothing below it to walk.
    if (m_Kind != Kind::Object) return nullptr;
    const JsonValue* first = this + 1;
    const JsonValue* last = this + m_Span;
    // A hint outside this object, such as one left from another object or one at its end, is
    // ignored. A hint inside must stand at the start of a member, since the walk moves by whole
    // spans.
    const JsonValue* start = hint != nullptr && *hint != nullptr && *hint > this && *hint < last ? *hint : first;
    // From the hint to the end, then from the first member to the hint.
    for (int pass = 0; pass < 2; ++pass) {
        const JsonValue* from = pass == 0 ? start : first;
        const JsonValue* to = pass == 0 ? last : start;
        for (const JsonValue* p = from; p < to; p += p->m_Span) {
            if (!p->m_Shadowed && p->Key() == key) {
                // The next member's start, or the object's end after the last member. A failed
                // search leaves the hint as it was.
                if (hint != nullptr) *hint = p + p->m_Span;
                return p;
            }
        }
        if (start == first) break;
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
