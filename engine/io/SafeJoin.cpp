/*
 * Checks a relative path segment by segment and, when it passes, appends it to a base folder with
 * forward slashes. Refusal is the one scan behind both public functions, so the yes-or-no check
 * and the throwing join cannot disagree.
 */
#include "engine/io/SafeJoin.h"

#include "engine/base/Exceptions.h"

namespace Engine {
namespace {

// Empty when the path is acceptable, else the reason.
const char* Refusal(std::string_view relative) {
    if (relative.empty()) return "is empty";
    size_t start = 0;
    while (true) {
        size_t end = relative.find_first_of("/\\", start);
        std::string_view segment =
            relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty segment at start 0 means a leading separator; later it means a doubled or
        // trailing one. For "a/" the second pass starts at 2, the string's length, which substr
        // accepts and answers with an empty view.
        if (segment.empty()) return start == 0 ? "is absolute" : "has an empty segment";
        if (segment == "." || segment == "..") return "has a '.' or '..' segment";
        if (segment.find(':') != std::string_view::npos) return "has a drive letter or ':'";
        if (segment.find('\0') != std::string_view::npos) return "has a NUL character";
        if (end == std::string_view::npos) return nullptr;
        start = end + 1;
    }
}

}  // namespace

bool IsSafeRelativePath(std::string_view relative) { return Refusal(relative) == nullptr; }

std::string SafeJoin(const std::string& base, std::string_view relative) {
    if (const char* why = Refusal(relative)) {
        std::string shown(relative);
        for (char& c : shown)
            if (c == '\0') c = '?';
        throw ArgumentException("Path '" + shown + "' " + why + ".");
    }
    std::string result = base;
    if (!result.empty() && result.back() != '/') result += '/';
    // Only the appended part is rewritten below; a backslash in the base stays as given.
    size_t from = result.size();
    result.append(relative);
    for (size_t i = from; i < result.size(); ++i)
        if (result[i] == '\\') result[i] = '/';
    return result;
}

}  // namespace Engine
