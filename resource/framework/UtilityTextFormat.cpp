#include "resource/framework/UtilityTextFormat.h"

#include "engine/base/Exceptions.h"

namespace Travok::Managers::ResourceManagerV2::Framework::UtilityTextFormat {

namespace {

const char* const kBadFormat = "Input string was not in a correct format.";

// Splits "X8" into its letter and its precision (-1 when none is given).
bool ParseSpec(std::string_view spec, char& letter, int& precision) {
    letter = 0;
    precision = -1;
    if (spec.empty()) return true;
    letter = spec[0];
    if (spec.size() > 1) {
        int p = 0;
        for (size_t i = 1; i < spec.size(); ++i) {
            if (spec[i] < '0' || spec[i] > '9') return false;
            p = p * 10 + (spec[i] - '0');
            if (p > 999) return false;
        }
        precision = p;
    }
    return true;
}

void Group(std::string& digits) {
    // digits holds only [0-9]; insert thousands separators.
    std::string grouped;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        grouped.push_back(digits[i]);
        const size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) grouped.push_back(',');
    }
    digits.swap(grouped);
}

std::string FixedDigits(double magnitude, int decimals) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof(buf), magnitude, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

}  // namespace

void WriteText(std::string& out, std::string_view value) { out.append(value.data(), value.size()); }

void WriteUnsigned(std::string& out, uint64_t value, std::string_view spec) {
    char letter;
    int precision;
    if (!ParseSpec(spec, letter, precision)) throw Engine::FormatException(kBadFormat);
    std::string digits;
    switch (letter) {
        case 0:
        case 'D':
        case 'd':
        case 'G':
        case 'g':
            digits = std::to_string(value);
            break;
        case 'X':
        case 'x': {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof(buf), value, 16);
            digits.assign(buf, r.ptr);
            if (letter == 'X')
                for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        }
        case 'N':
        case 'n':
        case 'F':
        case 'f': {
            digits = std::to_string(value);
            if (letter == 'N' || letter == 'n') Group(digits);
            const int decimals = precision < 0 ? 2 : precision;
            if (decimals > 0) digits += "." + std::string(static_cast<size_t>(decimals), '0');
            out += digits;
            return;
        }
        default:
            throw Engine::FormatException(kBadFormat);
    }
    if (precision > 0 && digits.size() < static_cast<size_t>(precision))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    out += digits;
}

void WriteSigned(std::string& out, int64_t value, std::string_view spec, size_t width) {
    if (!spec.empty() && (spec[0] == 'X' || spec[0] == 'x')) {
        // Hex shows the two's complement bits of the value's own width.
        uint64_t bits = static_cast<uint64_t>(value);
        if (width < 8) bits &= (uint64_t{1} << (8 * width)) - 1;
        WriteUnsigned(out, bits, spec);
        return;
    }
    if (value < 0) {
        out.push_back('-');
        WriteUnsigned(out, static_cast<uint64_t>(0) - static_cast<uint64_t>(value), spec);
    } else {
        WriteUnsigned(out, static_cast<uint64_t>(value), spec);
    }
}

void WriteDouble(std::string& out, double value, std::string_view spec, bool isSingle) {
    char letter;
    int precision;
    if (!ParseSpec(spec, letter, precision)) throw Engine::FormatException(kBadFormat);
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
        return;
    }
    switch (letter) {
        case 0:
        case 'G':
        case 'g':
        case 'R':
        case 'r': {
            char buf[64];
            auto r = isSingle ? std::to_chars(buf, buf + sizeof(buf), static_cast<float>(value))
                              : std::to_chars(buf, buf + sizeof(buf), value);
            std::string text(buf, r.ptr);
            const size_t e = text.find('e');
            if (e != std::string::npos) {
                // "1e+20" is written "1E+20"; the exponent keeps at least two digits.
                std::string mant = text.substr(0, e);
                std::string exp = text.substr(e + 1);
                char sign = '+';
                if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
                    sign = exp[0];
                    exp.erase(0, 1);
                }
                if (exp.size() < 2) exp.insert(0, 2 - exp.size(), '0');
                text = mant + "E" + sign + exp;
            }
            out += text;
            return;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            const int decimals = precision < 0 ? 2 : precision;
            std::string text = FixedDigits(std::fabs(value), decimals);
            const bool negative = value < 0 && text.find_first_not_of("0.") != std::string::npos;
            if (letter == 'N' || letter == 'n') {
                const size_t dot = text.find('.');
                std::string whole = text.substr(0, dot);
                Group(whole);
                text = whole + (dot == std::string::npos ? "" : text.substr(dot));
            }
            if (negative) out.push_back('-');
            out += text;
            return;
        }
        case 'P':
        case 'p': {
            const int decimals = precision < 0 ? 2 : precision;
            std::string text = FixedDigits(std::fabs(value) * 100.0, decimals);
            if (value < 0 && text.find_first_not_of("0.") != std::string::npos) out.push_back('-');
            out += text + " %";
            return;
        }
        default:
            throw Engine::FormatException(kBadFormat);
    }
}

std::string FormatArgs(const char* format, const Arg* args, size_t count) {
    std::string out;
    out.reserve(64);
    const std::string_view f(format);
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw Engine::FormatException(kBadFormat);
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // {index[,alignment][:spec]}
        ++i;
        size_t index = 0;
        bool anyDigit = false;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            index = index * 10 + static_cast<size_t>(f[i] - '0');
            if (index > 1000000) throw Engine::FormatException(kBadFormat);
            anyDigit = true;
            ++i;
        }
        if (!anyDigit) throw Engine::FormatException(kBadFormat);
        while (i < f.size() && f[i] == ' ') ++i;
        long alignment = 0;
        if (i < f.size() && f[i] == ',') {
            ++i;
            while (i < f.size() && f[i] == ' ') ++i;
            bool negative = false;
            if (i < f.size() && f[i] == '-') {
                negative = true;
                ++i;
            }
            bool alignDigit = false;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                alignment = alignment * 10 + (f[i] - '0');
                if (alignment > 1000000) throw Engine::FormatException(kBadFormat);
                alignDigit = true;
                ++i;
            }
            if (!alignDigit) throw Engine::FormatException(kBadFormat);
            if (negative) alignment = -alignment;
            while (i < f.size() && f[i] == ' ') ++i;
        }
        std::string spec;
        if (i < f.size() && f[i] == ':') {
            ++i;
            while (i < f.size() && f[i] != '}') {
                if (f[i] == '{') throw Engine::FormatException(kBadFormat);
                spec.push_back(f[i]);
                ++i;
            }
        }
        if (i >= f.size() || f[i] != '}') throw Engine::FormatException(kBadFormat);
        ++i;
        if (index >= count)
            throw Engine::FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
                "list.");
        std::string piece;
        args[index].write(piece, args[index].value, spec);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (piece.size() < width) {
            if (alignment > 0) piece.insert(0, width - piece.size(), ' ');
            else piece.append(width - piece.size(), ' ');
        }
        out += piece;
    }
    return out;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::UtilityTextFormat
