/*
 * Turns UTF-16 text with markup into one TextUnit per code unit, so that unit i always describes
 * text[i] and tags keep their places. Parse first fills in plain units and joins surrogate pairs,
 * then collects tags as tokens, marks those that pair up, and walks the text again to apply
 * colour, size and style. Malformed markup is no error: its characters stay in the text as
 * literals. ParseColor and ParseSize read the attribute values and leave their output alone when
 * they return false.
 */
#include "engine/ui/text/RichTextParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

enum class TagName : uint8_t { Color, Bold, Italic, Size, Quad };

// One tag as read from the text. Reading it does not make it count: valid is set later, for a quad
// at once and for other tags when their pair is found.
struct Token {
    int32_t start = 0, end = 0;  // [start, end) units of the tag
    TagName name = TagName::Bold;
    bool closing = false;
    bool valid = false;
    Color32 color{};
    float size = 0;
    float ratio = 0;
};

char16_t Lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c - 'A' + 'a') : c; }

// Only the first argument is folded, so the second must already be lower case. Folding covers
// ASCII letters only.
bool EqualsLower(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != static_cast<char16_t>(b[i])) return false;
    return true;
}

// An empty result also stands for failure: one unit above 0x7E discards the whole string, and
// ParseFloat refuses an empty one.
std::string Narrow(std::u16string_view v) {
    std::string s;
    for (char16_t c : v) {
        if (c > 0x7E) return std::string();
        s.push_back(static_cast<char>(c));
    }
    return s;
}

bool ParseFloat(std::u16string_view value, float& out) {
    std::string s = Narrow(value);
    if (s.empty()) return false;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The number must fill the whole value, so "20px" is refused. strtod also takes "inf" and
    // "nan", which is why callers test with isfinite.
    if (end != s.c_str() + s.size()) return false;
    out = static_cast<float>(d);
    return true;
}

int Hex(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Attributes "size=20 width=2" of a quad tag.
bool ParseQuad(std::u16string_view body, float& size, float& ratio) {
    // A quad needs a size, while the width ratio falls back to 1. The body "size=20 width=2" gives
    // size 20 and ratio 2.
    bool haveSize = false;
    ratio = 1.0f;
    size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && body[i] == ' ') ++i;
        if (i >= body.size()) break;
        size_t eq = body.find(u'=', i);
        if (eq == std::u16string_view::npos) return false;
        // The key is everything up to the next equals sign, so a stray word joins it: "foo
        // size=20" has the key "foo size" and is refused.
        std::u16string_view key = body.substr(i, eq - i);
        size_t vEnd = body.find(u' ', eq + 1);
        if (vEnd == std::u16string_view::npos) vEnd = body.size();
        std::u16string_view value = body.substr(eq + 1, vEnd - eq - 1);
        if (EqualsLower(key, "size")) {
            if (!RichTextParser::ParseSize(value, size)) return false;
            haveSize = true;
        } else if (EqualsLower(key, "width")) {
            if (!RichTextParser::ParseSize(value, ratio)) return false;
        } else if (!EqualsLower(key, "material") && !EqualsLower(key, "x") && !EqualsLower(key, "y") &&
                   !EqualsLower(key, "height")) {
            return false;
        } else {
            // These keys are accepted without effect, but a value that is no finite number still
            // rejects the tag.
            float ignored = 0;
            if (!ParseFloat(value, ignored) || !std::isfinite(ignored)) return false;
        }
        // vEnd lies beyond the equals sign, so each round moves forward and the loop ends.
        i = vEnd;
    }
    return haveSize;
}

// Reads the tag that starts at text[pos] == '<'; false when it is no tag.
bool ReadTag(std::u16string_view text, int32_t pos, Token& t) {
    const size_t close = text.find(u'>', static_cast<size_t>(pos) + 1);
    if (close == std::u16string_view::npos) return false;
    std::u16string_view inner = text.substr(static_cast<size_t>(pos) + 1, close - static_cast<size_t>(pos) - 1);
    // In "<b <i>" the first bracket is no tag. Refusing it lets the caller go on and find the real
    // one at the second.
    if (inner.find(u'<') != std::u16string_view::npos) return false;
    t.start = pos;
    t.end = static_cast<int32_t>(close) + 1;
    if (!inner.empty() && inner[0] == u'/') {
        std::u16string_view name = inner.substr(1);
        // On a false return the token may be half filled, so the caller must drop it. There is no
        // closing form for a quad.
        t.closing = true;
        if (EqualsLower(name, "color")) t.name = TagName::Color;
        else if (EqualsLower(name, "b")) t.name = TagName::Bold;
        else if (EqualsLower(name, "i")) t.name = TagName::Italic;
        else if (EqualsLower(name, "size")) t.name = TagName::Size;
        else return false;
        return true;
    }
    if (EqualsLower(inner, "b")) {
        t.name = TagName::Bold;
        return true;
    }
    if (EqualsLower(inner, "i")) {
        t.name = TagName::Italic;
        return true;
    }
    const size_t eq = inner.find(u'=');
    if (eq == std::u16string_view::npos) {
        return false;
    }
    std::u16string_view key = inner.substr(0, eq);
    std::u16string_view value = inner.substr(eq + 1);
    // Strips one pair of matching quotes. The length test keeps a lone quote from counting as both
    // ends, where size() - 2 would wrap around.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (EqualsLower(key, "color")) {
        t.name = TagName::Color;
        return RichTextParser::ParseColor(value, t.color);
    }
    if (EqualsLower(key, "size")) {
        t.name = TagName::Size;
        return RichTextParser::ParseSize(value, t.size);
    }
    // The slice drops the five leading characters and the final slash: "quad size=20/" has 13
    // units, leaving 7, "size=20". A space at index 4 and a slash at the end mean at least 6
    // units, so the length cannot wrap around.
    if (inner.size() >= 5 && EqualsLower(inner.substr(0, 5), "quad ") && inner.back() == u'/') {
        t.name = TagName::Quad;
        return ParseQuad(inner.substr(5, inner.size() - 6), t.size, t.ratio);
    }
    return false;
}

struct NamedColor {
    const char* name;
    uint32_t rgba;
};
// Names must be lower case, since the comparison folds only the text's side. Values hold red in
// the highest byte and alpha in the lowest.
constexpr NamedColor kNames[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},   {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},  {"navy", 0x000080ff},    {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},  {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
};

}  // namespace

bool RichTextParser::ParseColor(std::u16string_view value, Color32& color) {
    if (!value.empty() && value[0] == u'#') {
        // Six or eight digits after the hash; with six, alpha keeps its 255.
        if (value.size() != 7 && value.size() != 9) return false;
        uint8_t ch[4] = {0, 0, 0, 255};
        // Each step reads the digits at i + 1 and i + 2 into channel i / 2. "#ff8000" becomes 255,
        // 128, 0 with alpha 255.
        for (size_t i = 0; i + 1 < value.size(); i += 2) {
            const int hi = Hex(value[i + 1]), lo = Hex(value[i + 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        color = Color32(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    for (const NamedColor& n : kNames) {
        if (EqualsLower(value, n.name)) {
            color = Color32(static_cast<uint8_t>(n.rgba >> 24), static_cast<uint8_t>(n.rgba >> 16),
                            static_cast<uint8_t>(n.rgba >> 8), static_cast<uint8_t>(n.rgba));
            return true;
        }
    }
    return false;
}

bool RichTextParser::ParseSize(std::u16string_view value, float& size) {
    float v = 0;
    if (!ParseFloat(value, v) || !std::isfinite(v)) return false;
    // Out-of-range numbers are pulled in, not refused: "-5" gives 0 and "9999" gives 4096. The
    // width ratio of a quad goes through the same limits.
    size = std::clamp(v, 0.0f, 4096.0f);
    return true;
}

void RichTextParser::Parse(std::u16string_view text, bool richText, float baseSize, FontStyle baseStyle,
                           std::vector<TextUnit>& units) {
    const int32_t n = static_cast<int32_t>(text.size());
    // Whatever the caller's vector held is replaced, also when the text is empty.
    units.assign(static_cast<size_t>(n), TextUnit{});
    for (int32_t i = 0; i < n; ++i) {
        TextUnit& u = units[static_cast<size_t>(i)];
        const char16_t c = text[static_cast<size_t>(i)];
        u.size = baseSize;
        u.style = baseStyle;
        u.code = c;
        if (c == u'\n') {
            u.kind = TextUnit::Kind::LineFeed;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[static_cast<size_t>(i) + 1] >= 0xDC00 &&
                   text[static_cast<size_t>(i) + 1] < 0xE000) {
            const char32_t low = text[static_cast<size_t>(i) + 1];
            // For example D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The high unit
            // carries the whole code point.
            u.code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
            units[static_cast<size_t>(i) + 1].kind = TextUnit::Kind::LowSurrogate;
            units[static_cast<size_t>(i) + 1].code = text[static_cast<size_t>(i) + 1];
            units[static_cast<size_t>(i) + 1].size = baseSize;
            units[static_cast<size_t>(i) + 1].style = baseStyle;
            // The low half is already filled in; visiting it would turn it into a lone surrogate.
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            u.code = 0xFFFD;  // a lone surrogate draws as the replacement character
        }
    }
    if (!richText || text.find(u'<') == std::u16string_view::npos) return;

    // Tags, then pairs: only a closing tag that meets its own innermost opening counts; the rest is literal.
    std::vector<Token> tokens;
    for (int32_t i = 0; i < n; ++i) {
        if (text[static_cast<size_t>(i)] != u'<') continue;
        Token t;
        if (ReadTag(text, i, t)) {
            if (t.name == TagName::Quad) t.valid = true;
            tokens.push_back(t);
            // The loop's own increment then lands on the first unit after the tag.
            i = t.end - 1;
        }
    }
    // Indices of opening tags still waiting for their partner, innermost last. In "<b><i></b>" the
    // closing tag meets the italic one on top, so nothing pairs and all three stay literal.
    std::vector<size_t> open;
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.name == TagName::Quad) continue;
        if (!t.closing) {
            open.push_back(k);
        } else if (!open.empty() && tokens[open.back()].name == t.name) {
            tokens[open.back()].valid = true;
            t.valid = true;
            open.pop_back();
        }
    }

    // The innermost colour or size is at the back. Popping needs no check for empty, because valid
    // tags are properly nested pairs.
    std::vector<Color32> colors;
    std::vector<float> sizes;
    // Depths, not flags: in "<b><b>x</b>y</b>" the y is still bold after the first closing tag.
    int32_t bold = 0, italic = 0;
    size_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        while (k < tokens.size() && (!tokens[k].valid || tokens[k].end <= i)) ++k;
        // Tokens that found no partner were skipped above, so their characters take the path for
        // ordinary text below, with the attributes in force.
        if (k < tokens.size() && tokens[k].start == i) {
            const Token& t = tokens[k];
            if (t.name == TagName::Quad) {
                for (int32_t j = t.start; j < t.end; ++j) units[static_cast<size_t>(j)].kind = TextUnit::Kind::Tag;
                // The first unit stands for the whole quad and the rest remain tag units. It must
                // be set after the loop, which marks it as a tag too.
                TextUnit& q = units[static_cast<size_t>(t.start)];
                q.kind = TextUnit::Kind::Quad;
                q.size = t.size;
                q.quadWidthRatio = t.ratio;
                // A quad takes the surrounding colour, but its size comes from its own attribute.
                q.hasColor = !colors.empty();
                if (q.hasColor) q.color = colors.back();
            } else {
                for (int32_t j = t.start; j < t.end; ++j) {
                    TextUnit& u = units[static_cast<size_t>(j)];
                    u.kind = TextUnit::Kind::Tag;
                }
                const int delta = t.closing ? -1 : 1;
                switch (t.name) {
                    case TagName::Color:
                        if (t.closing) colors.pop_back(); else colors.push_back(t.color);
                        break;
                    case TagName::Size:
                        if (t.closing) sizes.pop_back(); else sizes.push_back(t.size);
                        break;
                    case TagName::Bold: bold += delta; break;
                    case TagName::Italic: italic += delta; break;
                    default: break;
                }
            }
            // tag units carry the attributes in force after them
            for (int32_t j = t.start; j < t.end; ++j) {
                TextUnit& u = units[static_cast<size_t>(j)];
                // Passes over a quad's first unit, which would otherwise lose the size just given
                // to it.
                if (u.kind != TextUnit::Kind::Tag) continue;
                u.size = sizes.empty() ? baseSize : sizes.back();
            }
            i = t.end - 1;
            ++k;
            continue;
        }
        TextUnit& u = units[static_cast<size_t>(i)];
        if (!colors.empty()) {
            u.hasColor = true;
            u.color = colors.back();
        }
        if (!sizes.empty()) u.size = sizes.back();
        // Bits are added to the base style, so a bold base stays bold outside any tag. This relies
        // on FontStyle using 1 for bold and 2 for italic.
        int32_t style = static_cast<int32_t>(baseStyle);
        if (bold > 0) style |= 1;
        if (italic > 0) style |= 2;
        u.style = static_cast<FontStyle>(style);
    }
}

}  // namespace Engine
