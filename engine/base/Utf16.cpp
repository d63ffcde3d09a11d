#include "engine/base/Utf16.h"

#include "engine/base/Exceptions.h"

namespace Engine {

namespace Utf8 {

char32_t Decode(std::string_view text, std::size_t& pos) noexcept {
    const auto b0 = static_cast<unsigned char>(text[pos++]);
    if (b0 < 0x80) return b0;
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte; later bytes are always 80..BF
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;        // no overlong forms
        else if (b0 == 0xED) hi = 0x9F;   // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;        // no overlong forms
        else if (b0 == 0xF4) hi = 0x8F;   // nothing past U+10FFFF
    } else {
        return kReplacement;
    }
    for (int k = 0; k < need; ++k) {
        if (pos >= text.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < lo || b > hi) return kReplacement;  // the offending byte starts the next sequence
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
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

std::size_t SequenceLength(std::string_view text, std::size_t pos) noexcept {
    if (pos >= text.size()) return 0;
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
    std::size_t end = pos;
    // A well-formed U+FFFD in the input is a sequence; a repaired one is not.
    if (Decode(text, end) == kReplacement && text.substr(pos, end - pos) != "\xEF\xBF\xBD") return 0;
    return end - pos;
}

bool IsValid(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t n = SequenceLength(text, pos);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) Append(out, Decode(text, pos));
    return out;
}

}  // namespace Utf8

namespace Utf16 {
namespace {

constexpr char16_t Lead(char32_t cp) { return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)); }
constexpr char16_t Trail(char32_t cp) { return static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)); }
constexpr int Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Byte offset of the code point holding UTF-16 index `index` (or text.size() at the end); `inside` is set when
// the index is the trail half of a pair.
std::size_t OffsetOf(std::string_view text, int32_t index, bool& inside) {
    inside = false;
    std::size_t pos = 0;
    int32_t unit = 0;
    while (pos < text.size() && unit < index) {
        const std::size_t at = pos;
        const int n = Units(Utf8::Decode(text, pos));
        if (unit + n > index) {
            inside = true;
            return at;
        }
        unit += n;
    }
    return pos;
}

}  // namespace

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = Utf8::Decode(utf8, pos);
        if (cp >= 0x10000) {
            out += Lead(cp);
            out += Trail(cp);
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            Utf8::Append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            Utf8::Append(out, u);  // a lone surrogate appends U+FFFD
        }
    }
    return out;
}

int32_t Length(std::string_view utf8) noexcept {
    int64_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            ++units;
        } else {
            units += Units(Utf8::Decode(utf8, pos));
        }
    }
    return units > INT32_MAX ? INT32_MAX : static_cast<int32_t>(units);
}

char16_t At(std::string_view utf8, int32_t index) {
    if (index < 0) throw IndexOutOfRangeException();
    bool inside = false;
    std::size_t pos = OffsetOf(utf8, index, inside);
    if (pos >= utf8.size()) throw IndexOutOfRangeException();
    const char32_t cp = Utf8::Decode(utf8, pos);
    if (cp >= 0x10000) return inside ? Trail(cp) : Lead(cp);
    return static_cast<char16_t>(cp);
}

std::string Substring(std::string_view utf8, int32_t start, int32_t length) {
    if (start < 0) throw ArgumentOutOfRangeException("startIndex", "StartIndex cannot be less than zero.");
    const int32_t total = Length(utf8);
    if (start > total)
        throw ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0) throw ArgumentOutOfRangeException("length", "Length cannot be less than zero.");
    if (length > total - start)
        throw ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
    if (length == 0) return {};

    std::string out;
    bool startInside = false, endInside = false;
    std::size_t from = OffsetOf(utf8, start, startInside);
    std::size_t to = OffsetOf(utf8, start + length, endInside);
    if (startInside) {
        // The result begins with the trail half of a pair.
        Utf8::Append(out, Utf8::kReplacement);
        Utf8::Decode(utf8, from);
    }
    std::string_view middle = utf8.substr(from, to - from);
    if (Utf8::IsValid(middle))
        out.append(middle);
    else
        out += Utf8::Sanitize(middle);
    if (endInside) Utf8::Append(out, Utf8::kReplacement);  // ends with the lead half of a pair
    return out;
}

std::string Substring(std::string_view utf8, int32_t start) {
    if (start < 0) throw ArgumentOutOfRangeException("startIndex", "StartIndex cannot be less than zero.");
    const int32_t total = Length(utf8);
    if (start > total)
        throw ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    return Substring(utf8, start, total - start);
}

int32_t IndexOf(std::string_view utf8, std::string_view needle, int32_t start) {
    const int32_t total = Length(utf8);
    if (start < 0 || start > total)
        throw ArgumentOutOfRangeException("startIndex", "Index was out of range. Must be non-negative and less than or equal to the size of the collection.");
    if (needle.empty()) return start;
    if (!Utf8::IsValid(utf8) || !Utf8::IsValid(needle)) {
        // Search the repaired texts so that bytes of a broken sequence never match halfway through a character.
        const std::string text = Utf8::Sanitize(utf8);
        const std::string what = Utf8::Sanitize(needle);
        return IndexOf(text, what, start);
    }
    bool inside = false;
    std::size_t from = OffsetOf(utf8, start, inside);
    if (inside) Utf8::Decode(utf8, from);  // a match cannot begin with the trail half of a pair
    const std::size_t found = utf8.find(needle, from);
    if (found == std::string_view::npos) return -1;
    return Length(utf8.substr(0, found));
}

int CompareOrdinal(std::string_view a, std::string_view b) noexcept {
    std::size_t m = 0;
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    while (m < common && a[m] == b[m]) ++m;
    if (m == a.size() && m == b.size()) return 0;
    // Restart decoding just after the last ASCII byte of the common prefix: an ASCII byte always stands alone,
    // so both texts are at a character boundary there.
    std::size_t start = m;
    while (start > 0 && static_cast<unsigned char>(a[start - 1]) >= 0x80) --start;
    std::size_t pa = start, pb = start;
    while (pa < a.size() && pb < b.size()) {
        const char32_t ca = Utf8::Decode(a, pa);
        const char32_t cb = Utf8::Decode(b, pb);
        if (ca == cb) continue;
        const int ka = ca >= 0x10000 ? Lead(ca) : static_cast<int>(ca);
        const int kb = cb >= 0x10000 ? Lead(cb) : static_cast<int>(cb);
        if (ka != kb) return ka - kb;
        return static_cast<int>(Trail(ca)) - static_cast<int>(Trail(cb));  // same lead: both are pairs
    }
    if (pa < a.size()) return 1;
    if (pb < b.size()) return -1;
    return 0;
}

}  // namespace Utf16

}  // namespace Engine
