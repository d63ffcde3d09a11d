#include "engine/base/Format.h"

// Sections: error texts; the digit buffer and how numbers fill it; standard numeric formats; custom numeric
// formats; argument dispatch; the composite-format parser.
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/base/Utf16.h"

namespace Engine {

namespace FormatDetail {

const char* FindName(EnumNameList names, uint64_t bits) noexcept {
    for (const EnumName& n : names)
        if (n.bits == bits) return n.name;
    return nullptr;
}

const EnumName* FindValue(EnumNameList names, std::string_view name, bool ignoreCase) noexcept {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const EnumName& n : names) {
        std::string_view candidate(n.name);
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = ignoreCase ? lower(candidate[i]) == lower(name[i]) : candidate[i] == name[i];
        if (same) return &n;
    }
    return nullptr;
}

}  // namespace FormatDetail

namespace {

// ---- error texts ----

[[noreturn]] void ThrowInvalidString() { throw FormatException("Input string was not in a correct format."); }
[[noreturn]] void ThrowIndex() {
    throw FormatException(
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
}
[[noreturn]] void ThrowBadSpecifier() { throw FormatException("Format specifier was invalid."); }
[[noreturn]] void ThrowBadEnumSpecifier() {
    throw FormatException("Format string can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".");
}

constexpr int kMaxPrecision = 99;
// The default text writes an integer part of up to this many digits (or the shortest digits, if more) in
// full, and switches to exponent form beyond: 1e14 is "100000000000000", 1e15 "1E+15", 1e7f "1E+07".
constexpr int kDoubleDefaultDigits = 15;
constexpr int kSingleDefaultDigits = 7;
constexpr int kDoubleCustomDigits = 15;  // custom formats see a double through 15 significant digits
constexpr int kSingleCustomDigits = 7;
constexpr std::size_t kWidthLimit = 1000000;
constexpr std::size_t kIndexLimit = 1000000;
const char kCurrencySymbol[] = "\xC2\xA4";
const char kPerMille[] = "\xE2\x80\xB0";

// ---- the digit buffer ----

// A number as decimal digits: value = 0.d1 d2 d3 ... x 10^scale. No leading or trailing zeros; zero has no
// digits. Floating values keep their sign when they round to zero ("-0.00"); integers do not.
struct Number {
    char digits[440];
    int count = 0;
    int scale = 0;
    bool negative = false;
    bool isFloat = false;
};

// Reads the output of to_chars (fixed or scientific, no sign) into the buffer.
void Load(Number& nb, const char* first, const char* last) {
    int count = 0, total = 0, intDigits = -1, leadingZeros = 0;
    bool nonZero = false;
    const char* p = first;
    for (; p < last && *p != 'e'; ++p) {
        if (*p == '.') {
            intDigits = total;
            continue;
        }
        ++total;
        if (!nonZero) {
            if (*p == '0') {
                ++leadingZeros;
                continue;
            }
            nonZero = true;
        }
        nb.digits[count++] = *p;
    }
    if (intDigits < 0) intDigits = total;
    int exp = 0;
    if (p < last) {
        ++p;
        bool neg = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        std::from_chars(p, last, exp);
        if (neg) exp = -exp;
    }
    while (count > 0 && nb.digits[count - 1] == '0') --count;
    nb.count = count;
    nb.scale = count == 0 ? 0 : intDigits + exp - leadingZeros;
}

void LoadUnsigned(Number& nb, uint64_t magnitude, bool negative) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    Load(nb, buf, r.ptr);
    nb.negative = negative && magnitude != 0;
    nb.isFloat = false;
}

// Adds one unit in the last place (the caller has dropped the digits past it).
void IncrementLast(Number& nb) {
    int i = nb.count;
    while (i > 0 && nb.digits[i - 1] == '9') --i;
    if (i == 0) {
        nb.digits[0] = '1';
        nb.count = 1;
        ++nb.scale;
    } else {
        ++nb.digits[i - 1];
        nb.count = i;
    }
}

// Rounds half up at digit position pos (digits kept), as the formats do on exact digits.
void RoundNumber(Number& nb, int pos) {
    int i = 0;
    while (i < pos && i < nb.count) ++i;
    if (i == pos && i < nb.count && nb.digits[i] >= '5') {
        while (i > 0 && nb.digits[i - 1] == '9') --i;
        if (i > 0) {
            ++nb.digits[i - 1];
        } else {
            ++nb.scale;
            nb.digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && nb.digits[i - 1] == '0') --i;
    }
    if (i == 0) {
        if (!nb.isFloat) nb.negative = false;
        nb.scale = 0;
    }
    nb.count = i;
}

// The only decimal position at which a double can lie exactly halfway between two roundings, as a count of
// digits after the point; INT_MIN when it has none. With v = m * 2^e (m odd), v * 10^k is an odd multiple of
// 1/2 only for k = -1 - e, and for negative k only when 5^-k divides m.
int MidpointPosition(double a) {
    uint64_t bits = std::bit_cast<uint64_t>(a);
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int e;
    if (biased == 0) {
        e = -1074;
    } else {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (m == 0) return INT_MIN;
    int tz = std::countr_zero(m);
    m >>= tz;
    e += tz;
    int k = -1 - e;
    if (k >= 0) return k;
    if (k < -22) return INT_MIN;  // 5^23 exceeds every 53-bit mantissa
    uint64_t p5 = 1;
    for (int i = 0; i < -k; ++i) p5 *= 5;
    return m % p5 == 0 ? k : INT_MIN;
}

enum class Digits { Shortest, Significant, Fraction };

// Fills the buffer from a finite double: the shortest round-trip digits, `count` significant digits, or
// `count` digits after the point. Exact midpoints round away from zero.
void LoadDouble(Number& nb, double v, Digits mode, int count, bool single) {
    nb.negative = std::signbit(v);
    nb.isFloat = true;
    const double a = std::fabs(v);
    if (a == 0.0) {
        nb.count = 0;
        nb.scale = 0;
        return;
    }
    char buf[512];
    std::to_chars_result r;
    if (mode == Digits::Shortest) {
        r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        Load(nb, buf, r.ptr);
        return;
    }
    const int mid = MidpointPosition(a);
    if (mode == Digits::Fraction) {
        if (mid == count) {
            // One more digit is exact here and ends in 5: drop it and round away from zero.
            r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, count + 1);
            Load(nb, buf, r.ptr);
            if (nb.count > 0 && nb.count - nb.scale == count + 1 && nb.digits[nb.count - 1] == '5') {
                --nb.count;
                IncrementLast(nb);
                return;
            }
        }
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, count);
        Load(nb, buf, r.ptr);
        return;
    }
    if (mid != INT_MIN) {
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, count);
        Load(nb, buf, r.ptr);
        if (nb.count <= count) return;  // the value has no more digits than asked for: exact
        if (nb.count == count + 1 && nb.count - nb.scale == mid + 1 && nb.digits[nb.count - 1] == '5') {
            --nb.count;
            IncrementLast(nb);
            return;
        }
    }
    r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, count - 1);
    Load(nb, buf, r.ptr);
}

// ---- standard numeric formats ----

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(r.ptr - buf); n < minDigits; ++n) out += '0';
    out.append(buf, r.ptr);
}

void AppendFixed(std::string& out, Number& nb, int decimals, bool grouped) {
    RoundNumber(nb, nb.scale + decimals);
    int digPos = nb.scale;
    int i = 0;
    if (digPos > 0) {
        for (int k = 0; k < digPos; ++k) {
            out += i < nb.count ? nb.digits[i++] : '0';
            int rest = digPos - 1 - k;
            if (grouped && rest > 0 && rest % 3 == 0) out += ',';
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        if (digPos < 0) {
            int zeros = -digPos < decimals ? -digPos : decimals;
            out.append(static_cast<std::size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) out += i < nb.count ? nb.digits[i++] : '0';
    }
}

void AppendScientific(std::string& out, Number& nb, int precision, char expChar) {
    RoundNumber(nb, precision + 1);
    int i = 0;
    out += nb.count > 0 ? nb.digits[i++] : '0';
    if (precision > 0) {
        out += '.';
        for (int k = 0; k < precision; ++k) out += i < nb.count ? nb.digits[i++] : '0';
    }
    AppendExponent(out, nb.count == 0 ? 0 : nb.scale - 1, expChar, 3, true);
}

void AppendGeneral(std::string& out, Number& nb, int maxDigits, char expChar) {
    RoundNumber(nb, maxDigits);
    int digPos = nb.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    int i = 0;
    if (digPos > 0) {
        do {
            out += i < nb.count ? nb.digits[i++] : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    if (i < nb.count || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        while (i < nb.count) out += nb.digits[i++];
    }
    if (scientific) AppendExponent(out, nb.scale - 1, expChar, 2, true);
}

void AppendSign(std::string& out, const Number& nb) {
    if (nb.negative) out += '-';
}

// F, N, P, C, E and G on a filled buffer; G shows at most `generalDigits` significant digits.
void AppendStandard(std::string& out, Number& nb, char letter, int precision, int generalDigits) {
    switch (letter) {
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            int decimals = precision < 0 ? 2 : precision;
            RoundNumber(nb, nb.scale + decimals);  // before the sign: an integer that rounds to zero loses it
            AppendSign(out, nb);
            AppendFixed(out, nb, decimals, letter == 'N' || letter == 'n');
            return;
        }
        case 'P':
        case 'p': {
            int decimals = precision < 0 ? 2 : precision;
            nb.scale += nb.count ? 2 : 0;
            RoundNumber(nb, nb.scale + decimals);
            AppendSign(out, nb);
            AppendFixed(out, nb, decimals, true);
            out += " %";
            return;
        }
        case 'C':
        case 'c': {
            int decimals = precision < 0 ? 2 : precision;
            RoundNumber(nb, nb.scale + decimals);
            if (nb.negative) out += '(';
            out += kCurrencySymbol;
            AppendFixed(out, nb, decimals, true);
            if (nb.negative) out += ')';
            return;
        }
        case 'E':
        case 'e': {
            int p = precision < 0 ? 6 : precision;
            RoundNumber(nb, p + 1);
            AppendSign(out, nb);
            AppendScientific(out, nb, p, letter);
            return;
        }
        case 'G':
        case 'g': {
            RoundNumber(nb, generalDigits);
            AppendSign(out, nb);
            AppendGeneral(out, nb, generalDigits, letter == 'g' ? 'e' : 'E');
            return;
        }
        default:
            ThrowBadSpecifier();
    }
}

// Splits a format string into a standard letter and precision; false for a custom format.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    int n = 0;
    for (std::size_t i = 1; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9') return false;
        if (n > kMaxPrecision) continue;  // keep scanning: a letter-and-digits string stays standard
        n = n * 10 + (f[i] - '0');
    }
    if (n > kMaxPrecision) ThrowBadSpecifier();
    letter = c;
    precision = f.size() == 1 ? -1 : n;
    return true;
}

// ---- custom numeric formats ----

char At(std::string_view f, std::size_t i) { return i < f.size() ? f[i] : '\0'; }

bool IsPerMille(std::string_view f, std::size_t i) { return At(f, i) == '\x80' && At(f, i + 1) == '\xB0'; }

// Start of section 0, 1 or 2 of a ";"-separated format; a missing or empty section means section 0.
std::size_t FindSection(std::string_view f, int section) {
    if (section == 0) return 0;
    std::size_t src = 0;
    while (true) {
        if (src >= f.size()) return 0;
        char ch = f[src++];
        switch (ch) {
            case '\'':
            case '"':
                while (src < f.size() && f[src++] != ch) {
                }
                break;
            case '\\':
                if (src < f.size()) ++src;
                break;
            case ';':
                if (--section != 0) break;
                if (src < f.size() && f[src] != ';') return src;
                return 0;
            default:
                break;
        }
    }
}

void AppendCustom(std::string& out, Number& nb, std::string_view f) {
    std::size_t section = FindSection(f, nb.count == 0 ? 2 : (nb.negative ? 1 : 0));
    int digitCount, decimalPos, firstDigit, lastDigit, thousandPos, thousandCount, scaleAdjust;
    bool thousandSeps, scientific;
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        thousandPos = -1;
        thousandCount = 0;
        scaleAdjust = 0;
        thousandSeps = false;
        scientific = false;
        std::size_t src = section;
        char ch;
        while ((ch = At(f, src++)) != '\0' && ch != ';') {
            switch (ch) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    if (firstDigit == INT_MAX) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    scaleAdjust += 2;
                    break;
                case '\xE2':
                    if (IsPerMille(f, src)) {
                        scaleAdjust += 3;
                        src += 2;
                    }
                    break;
                case '\'':
                case '"':
                    while (At(f, src) != '\0' && At(f, src++) != ch) {
                    }
                    break;
                case '\\':
                    if (At(f, src) != '\0') ++src;
                    break;
                case 'E':
                case 'e':
                    if (At(f, src) == '0' || ((At(f, src) == '+' || At(f, src) == '-') && At(f, src + 1) == '0')) {
                        while (At(f, ++src) == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (nb.count != 0) {
            nb.scale += scaleAdjust;
            int pos = scientific ? digitCount : nb.scale + digitCount - decimalPos;
            RoundNumber(nb, pos);
            if (nb.count == 0) {
                std::size_t zero = FindSection(f, 2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        } else {
            nb.scale = 0;
        }
        break;
    }

    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = nb.scale > decimalPos ? nb.scale : decimalPos;
        adjust = nb.scale - decimalPos;
    }
    // A result that rounded to zero has no sign; a negative section writes its own.
    if (nb.negative && section == 0 && nb.count != 0) out += '-';

    int di = 0;
    auto separator = [&] {
        if (thousandSeps && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
    };
    bool decimalWritten = false;
    std::size_t src = section;
    char ch;
    while ((ch = At(f, src++)) != '\0' && ch != ';') {
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // Integer digits beyond the placeholders are all written at the first placeholder.
            while (adjust > 0) {
                out += di < nb.count ? nb.digits[di++] : '0';
                separator();
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char c;
                if (adjust < 0) {
                    ++adjust;
                    c = digPos <= firstDigit ? '0' : '\0';
                } else {
                    c = di < nb.count ? nb.digits[di++] : (digPos > lastDigit ? '0' : '\0');
                }
                if (c != '\0') {
                    out += c;
                    separator();
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                if (lastDigit < 0 || (decimalPos < digitCount && di < nb.count)) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '\xE2':
                if (IsPerMille(f, src)) {
                    out += kPerMille;
                    src += 2;
                } else {
                    out += ch;
                }
                break;
            case '%':
                out += '%';
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (At(f, src) != '\0' && At(f, src) != ch) out += f[src++];
                if (At(f, src) != '\0') ++src;
                break;
            case '\\':
                if (At(f, src) != '\0') out += f[src++];
                break;
            case 'E':
            case 'e': {
                if (!scientific) {
                    out += ch;
                    if (At(f, src) == '+' || At(f, src) == '-') out += f[src++];
                    while (At(f, src) == '0') out += f[src++];
                    break;
                }
                bool positiveSign = false;
                int zeros = 0;
                if (At(f, src) == '0')
                    ++zeros;
                else if (At(f, src) == '+' && At(f, src + 1) == '0')
                    positiveSign = true;
                else if (!(At(f, src) == '-' && At(f, src + 1) == '0')) {
                    out += ch;
                    break;
                }
                while (At(f, ++src) == '0') ++zeros;
                if (zeros > 10) zeros = 10;
                AppendExponent(out, nb.count == 0 ? 0 : nb.scale - decimalPos, ch, zeros, positiveSign);
                scientific = false;
                break;
            }
            default:
                out += ch;
                break;
        }
    }
}

// ---- argument kinds ----

void AppendInteger(std::string& out, std::string_view f, bool negative, uint64_t magnitude, uint64_t bits,
                   int size) {
    char letter;
    int precision;
    char buf[24];
    if (!ParseStandard(f, letter, precision)) {
        Number nb;
        LoadUnsigned(nb, magnitude, negative);
        AppendCustom(out, nb, f);
        return;
    }
    switch (letter) {
        case 'G':
        case 'g':
            if (precision > 0) break;
            [[fallthrough]];
        case 'D':
        case 'd': {
            if (negative) out += '-';
            auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
            for (int n = static_cast<int>(r.ptr - buf); n < precision; ++n) out += '0';
            out.append(buf, r.ptr);
            return;
        }
        case 'X':
        case 'x': {
            if (size < 8) bits &= (uint64_t{1} << (size * 8)) - 1;  // two's complement at the argument's width
            auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
            if (letter == 'X')
                for (char* p = buf; p < r.ptr; ++p)
                    if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
            for (int n = static_cast<int>(r.ptr - buf); n < precision; ++n) out += '0';
            out.append(buf, r.ptr);
            return;
        }
        case 'R':
        case 'r':
            ThrowBadSpecifier();
        default:
            break;
    }
    Number nb;
    LoadUnsigned(nb, magnitude, negative);
    AppendStandard(out, nb, letter, precision, precision);
}

void AppendFloating(std::string& out, std::string_view f, double v, bool single) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char letter;
    int precision;
    Number nb;
    if (!ParseStandard(f, letter, precision)) {
        LoadDouble(nb, v, Digits::Significant, single ? kSingleCustomDigits : kDoubleCustomDigits, single);
        AppendCustom(out, nb, f);
        return;
    }
    switch (letter) {
        case 'R':
        case 'r':
            precision = -1;
            letter = letter == 'R' ? 'G' : 'g';
            [[fallthrough]];
        case 'G':
        case 'g': {
            if (precision <= 0) {
                LoadDouble(nb, v, Digits::Shortest, 0, single);
                const int floor = single ? kSingleDefaultDigits : kDoubleDefaultDigits;
                AppendStandard(out, nb, letter, -1, nb.count > floor ? nb.count : floor);
            } else {
                LoadDouble(nb, v, Digits::Significant, precision, single);
                AppendStandard(out, nb, letter, precision, precision);
            }
            return;
        }
        case 'E':
        case 'e':
            LoadDouble(nb, v, Digits::Significant, (precision < 0 ? 6 : precision) + 1, single);
            break;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'C':
        case 'c':
            LoadDouble(nb, v, Digits::Fraction, precision < 0 ? 2 : precision, single);
            break;
        case 'P':
        case 'p':
            LoadDouble(nb, v, Digits::Fraction, (precision < 0 ? 2 : precision) + 2, single);
            break;
        default:
            ThrowBadSpecifier();
    }
    AppendStandard(out, nb, letter, precision, precision);
}

void AppendEnum(std::string& out, std::string_view f, uint64_t bits, bool isSigned, int size, EnumNameList names) {
    char letter = 'G';
    if (f.size() == 1) letter = f[0];
    else if (!f.empty()) ThrowBadEnumSpecifier();
    const bool negative = isSigned && static_cast<int64_t>(bits) < 0;
    const uint64_t magnitude = negative ? 0 - bits : bits;
    switch (letter) {
        case 'G':
        case 'g':
        case 'F':
        case 'f':
            if (const char* name = FormatDetail::FindName(names, bits)) {
                out += name;
                return;
            }
            [[fallthrough]];
        case 'D':
        case 'd':
            AppendInteger(out, {}, negative, magnitude, bits, size);
            return;
        case 'X':
        case 'x': {
            // Enumerations print every hex digit of their width.
            static const char* const kUpper[] = {"X2", "X4", "X8", "X16"};
            static const char* const kLower[] = {"x2", "x4", "x8", "x16"};
            const int slot = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
            AppendInteger(out, letter == 'X' ? kUpper[slot] : kLower[slot], negative, magnitude, bits, size);
            return;
        }
        default:
            ThrowBadEnumSpecifier();
    }
}

}  // namespace

// ---- dispatch ----

void FormatArg::Append(std::string& out, std::string_view f) const {
    switch (m_Kind) {
        case Kind::Null:
            return;
        case Kind::Bool:
            out += m_U ? "True" : "False";
            return;
        case Kind::Char:
            if (m_Size == 1)
                out += static_cast<char>(m_U);
            else
                Utf8::Append(out, static_cast<char32_t>(m_U));
            return;
        case Kind::String:
            out.append(m_Str.data, m_Str.size);
            return;
        case Kind::Signed: {
            if (f.empty()) {
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, m_I);
                out.append(buf, r.ptr);
                return;
            }
            const bool negative = m_I < 0;
            const uint64_t bits = static_cast<uint64_t>(m_I);
            AppendInteger(out, f, negative, negative ? 0 - bits : bits, bits, m_Size);
            return;
        }
        case Kind::Unsigned: {
            if (f.empty()) {
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, m_U);
                out.append(buf, r.ptr);
                return;
            }
            AppendInteger(out, f, false, m_U, m_U, m_Size);
            return;
        }
        case Kind::Float:
        case Kind::Double:
            AppendFloating(out, f, m_D, m_Kind == Kind::Float);
            return;
        case Kind::Enum:
            AppendEnum(out, f, m_Enum.bits, m_Signed, m_Size, m_Enum.names());
            return;
        case Kind::Custom:
            m_Custom.append(out, m_Custom.value, f);
            return;
    }
}

std::string ToText(std::u16string_view v) { return Utf16::ToUtf8(v); }

std::string ToText(char32_t v) {
    std::string out;
    Utf8::Append(out, v);
    return out;
}

std::string ToText(float v) {
    std::string out;
    AppendFloating(out, {}, v, true);
    return out;
}

std::string ToText(double v) {
    std::string out;
    AppendFloating(out, {}, v, false);
    return out;
}

// ---- the composite-format parser ----

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendComposite(std::string& out, std::string_view fmt, std::span<const FormatArg> args) {
    const char* p = fmt.data();
    const std::size_t n = fmt.size();
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t start = pos;
        while (pos < n && p[pos] != '{' && p[pos] != '}') ++pos;
        out.append(p + start, pos - start);
        if (pos == n) return;
        const char brace = p[pos++];
        if (pos < n && p[pos] == brace) {  // "{{" or "}}"
            out += brace;
            ++pos;
            continue;
        }
        if (brace == '}') ThrowInvalidString();

        // {index[,alignment][:formatString]}
        if (pos == n || !IsDigit(p[pos])) ThrowInvalidString();
        std::size_t index = 0;
        do {
            index = index * 10 + static_cast<std::size_t>(p[pos] - '0');
            if (++pos == n) ThrowInvalidString();
        } while (IsDigit(p[pos]) && index < kIndexLimit);
        if (index >= args.size()) ThrowIndex();

        while (pos < n && p[pos] == ' ') ++pos;
        bool leftAlign = false;
        std::size_t width = 0;
        if (pos < n && p[pos] == ',') {
            ++pos;
            while (pos < n && p[pos] == ' ') ++pos;
            if (pos == n) ThrowInvalidString();
            if (p[pos] == '-') {
                leftAlign = true;
                if (++pos == n) ThrowInvalidString();
            }
            if (!IsDigit(p[pos])) ThrowInvalidString();
            do {
                width = width * 10 + static_cast<std::size_t>(p[pos] - '0');
                if (++pos == n) ThrowInvalidString();
            } while (IsDigit(p[pos]) && width < kWidthLimit);
            if (width >= kWidthLimit) ThrowInvalidString();
        }
        while (pos < n && p[pos] == ' ') ++pos;

        std::string_view spec;
        if (pos < n && p[pos] == ':') {
            const std::size_t specStart = ++pos;
            while (true) {
                if (pos == n) ThrowInvalidString();
                if (p[pos] == '}') break;
                if (p[pos] == '{') ThrowInvalidString();  // braces cannot appear inside a format item
                ++pos;
            }
            spec = fmt.substr(specStart, pos - specStart);
        }
        if (pos == n || p[pos] != '}') ThrowInvalidString();
        ++pos;

        const std::size_t itemStart = out.size();
        args[index].Append(out, spec);
        if (width > 0) {
            // Width counts UTF-16 units, as 16-bit strings measure length.
            const std::size_t length =
                static_cast<std::size_t>(Utf16::Length(std::string_view(out).substr(itemStart)));
            if (length < width) {
                if (leftAlign)
                    out.append(width - length, ' ');
                else
                    out.insert(itemStart, width - length, ' ');
            }
        }
    }
}

}  // namespace

void AppendFormatArgs(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    const std::size_t base = out.size();
    std::size_t hint = format.size();
    for (const FormatArg& a : args) hint += a.SizeHint();
    out.reserve(base + hint);
    try {
        AppendComposite(out, format, args);
    } catch (...) {
        out.resize(base);
        throw;
    }
}

}  // namespace Engine
