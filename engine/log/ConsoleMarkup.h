#pragma once
// ConsoleMarkup: turns the colour markup of log lines ("<color=#rrggbb>...</color>", #rgb, #rgba, #rrggbbaa or
// a colour name) into ANSI 24-bit colours for a terminal, or drops it for a pipe or file. A tag that is not
// well formed, or a closing tag with nothing open, stays as literal text, as rich text keeps it.
#include <string>
#include <string_view>

namespace Engine {

class ConsoleMarkup {
public:
    static std::string Render(std::string_view line, bool ansi);
};

}  // namespace Engine
