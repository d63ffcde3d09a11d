/*
 * Rewrites one log line in a single pass, replacing colour tags with terminal escape sequences or
 * removing them. Render keeps a stack of open colours, ParseColor decides whether a tag's value is
 * a colour at all, and Emit writes the sequence. The stack is kept without ANSI output too,
 * because it decides which closing tags are dropped.
 */
#include "engine/log/ConsoleMarkup.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

struct NamedColor {
    std::string_view name;
    Rgb rgb;
};

// Names match exactly, in lower case. The array size must equal the number of entries: a spare
// slot would have an empty name, and "<color=>" would then pass as black.
constexpr std::array<NamedColor, 20> kNames{{
    {"aqua", {0, 255, 255}},     {"black", {0, 0, 0}},         {"blue", {0, 0, 255}},
    {"brown", {165, 42, 42}},    {"cyan", {0, 255, 255}},      {"darkblue", {0, 0, 160}},
    {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},       {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},   {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}},  {"maroon", {128, 0, 0}},      {"navy", {0, 0, 128}},
    {"olive", {128, 128, 0}},    {"orange", {255, 165, 0}},    {"purple", {128, 0, 128}},
    {"red", {255, 0, 0}},        {"white", {255, 255, 255}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Rgb> ParseColor(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        // Checked before any conversion, since HexDigit's -1 would otherwise be computed into a
        // colour.
        for (char c : digits)
            if (HexDigit(c) < 0) return std::nullopt;
        // A single digit is doubled by the factor 17: '8' gives 136, the same as "88". A pair such
        // as "3e" gives 3 * 16 + 14 = 62.
        const auto at = [&](size_t i, size_t width) {
            return static_cast<uint8_t>(width == 1 ? HexDigit(digits[i]) * 17
                                                   : HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]));
        };
        // The alpha digits of the four and eight digit forms must be valid hex but are then
        // ignored.
        if (digits.size() == 3 || digits.size() == 4) return Rgb{at(0, 1), at(1, 1), at(2, 1)};
        if (digits.size() == 6 || digits.size() == 8) return Rgb{at(0, 2), at(2, 2), at(4, 2)};
        return std::nullopt;
    }
    for (const NamedColor& named : kNames)
        if (named.name == value) return named.rgb;
    return std::nullopt;
}

void Emit(std::string& out, const Rgb& c) {
    out += "\033[38;2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b) + 'm';
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";
constexpr std::string_view kReset = "\033[0m";

}  // namespace

std::string ConsoleMarkup::Render(std::string_view line, bool ansi) {
    std::string out;
    out.reserve(line.size());
    std::vector<Rgb> open;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '<') {
            out += line[i++];
            continue;
        }
        const std::string_view rest = line.substr(i);
        if (rest.starts_with(kClose) && !open.empty()) {
            open.pop_back();
            if (ansi) {
                // The reset ends every colour at once, so the enclosing one has to be emitted
                // again.
                out += kReset;
                if (!open.empty()) Emit(out, open.back());
            }
            i += kClose.size();
            continue;
        }
        if (rest.starts_with(kOpen)) {
            // Positions are relative to rest: in "<color=red>" end is 10, the value is the 3
            // characters from 7, and i moves on by 11.
            const size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                if (auto color = ParseColor(rest.substr(kOpen.size(), end - kOpen.size()))) {
                    open.push_back(*color);
                    if (ansi) Emit(out, *color);
                    i += end + 1;
                    continue;
                }
            }
        }
        // Only the '<' is copied and scanning resumes right after it, so a good tag inside a bad
        // one still counts: "<color=<color=red>" prints "<color=" and then opens red.
        out += line[i++];
    }
    // A colour left open must not bleed into the next line of the terminal.
    if (ansi && !open.empty()) out += kReset;
    return out;
}

}  // namespace Engine
