#pragma once
// RichTextParser: the markup pass of text generation. Splits UTF-16 text into units that draw and units that
// belong to tags, with the colour, style and size each drawing unit carries.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/ui/text/Font.h"

namespace Engine {

struct TextUnit {
    enum class Kind : uint8_t { Glyph, Tag, LineFeed, LowSurrogate, Quad };
    Kind kind = Kind::Glyph;
    char32_t code = 0;          // the whole code point on a high surrogate
    float size = 0;             // size in the caller's units (before scaling)
    FontStyle style = FontStyle::Normal;
    bool hasColor = false;
    Color32 color{};
    float quadWidthRatio = 0;   // quads: width = size x ratio
};

class RichTextParser {
public:
    // Fills units (one per UTF-16 unit of text). Without rich text only line feeds and surrogates are told apart.
    static void Parse(std::u16string_view text, bool richText, float baseSize, FontStyle baseStyle,
                      std::vector<TextUnit>& units);
    // "#rrggbb", "#rrggbbaa" or a colour name; false for anything else.
    static bool ParseColor(std::u16string_view value, Color32& color);
    // Tag sizes: not finite is refused, below 0 counts as 0, above 4096 as 4096.
    static bool ParseSize(std::u16string_view value, float& size);
};

}  // namespace Engine
