#pragma once
// StringExtension: line reading over a text, offered to game code.
#include <optional>
#include <string>
#include <string_view>

class StringExtension {
public:
    // The next non-empty line at or after position (lines end at CR, LF or CR LF; the last needs no
    // terminator), with position moved past its terminator. None at the end or for a negative position.
    static std::optional<std::string> ReadLine(std::string_view text, int& position);
};
