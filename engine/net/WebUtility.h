#pragma once
// Text escaping for URLs and HTML form bodies.
#include <string>
#include <string_view>

namespace Engine::WebUtility {

// Form escaping (application/x-www-form-urlencoded): letters, digits and "-._~" stay, a space becomes '+',
// every other byte becomes %XX (upper-case hex). The input is taken as bytes, so UTF-8 text escapes per byte.
std::string EscapeUrl(std::string_view bytes);

// The reverse: '+' becomes a space and %XX a byte; a '%' not followed by two hex digits is kept as it is.
std::string UnescapeUrl(std::string_view text);

}  // namespace Engine::WebUtility
