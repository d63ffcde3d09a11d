#pragma once
// Joining a path that came from outside (a version list, a server, a stored document) onto a folder
// we own. The relative part is split on '/' and '\\' and every segment is checked, so the result
// can only name something under the base.
#include <string>
#include <string_view>

namespace Engine {

// Returns base + "/" + relative with '\\' turned into '/'.
// Raises ArgumentException when relative is empty, absolute ("/x", "\\x"), carries a drive letter or
// any ':' ("C:x", "a:b"), or has an empty, "." or ".." segment ("a//b", "a/", "./a", "../a"), or a
// NUL character. The check is lexical: symbolic links below the base are not followed.
std::string SafeJoin(const std::string& base, std::string_view relative);

// The same checks without joining: true when relative may be passed to SafeJoin.
bool IsSafeRelativePath(std::string_view relative);

}  // namespace Engine
