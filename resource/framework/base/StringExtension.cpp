/*
 * Splits a text into lines one call at a time, with the caller's position carrying the progress
 * between calls.
 */
#include "resource/framework/base/StringExtension.h"

std::optional<std::string> StringExtension::ReadLine(std::string_view text, int& position) {
    while (position >= 0 && static_cast<size_t>(position) < text.size()) {
        size_t start = static_cast<size_t>(position);
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            position = static_cast<int>(text.size());
            return std::string(text.substr(start));
        }
        size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        position = static_cast<int>(next);
        // An empty line loops on instead: "\n\nab" from 0 moves position to 1, then 2, then
        // returns "ab" with position 4.
        if (end > start) return std::string(text.substr(start, end - start));
    }
    return std::nullopt;
}
