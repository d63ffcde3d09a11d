#pragma once
// TextGenerator: lays a text out in a rectangle and makes its quads.
//
// Sections: TextAnchor and the wrap modes, TextGenerationSettings, UICharInfo / UILineInfo, TextGenerator.
//
// Everything is in pixels of generation: sizes are multiplied by the scale factor (a text graphic passes its
// pixels per unit), extents are already in pixels. The rectangle spans extents around the pivot, with y up.
//
// Outputs of Populate:
//   verts        four per quad, corners top-left, top-right, bottom-right, bottom-left. A quad is made for every
//                unit with a width that is not a space; with generateInvisibleVertices every other unit of a
//                shown line (tags, spaces, line feeds, low surrogates) gets four vertices at its cursor instead,
//                so the count is 4 x units.
//   characters   one per UTF-16 unit plus an end entry: cursor (left edge, top of its line) and width (0 for
//                tag units, line feeds and low surrogates; a quad tag's width sits on its first unit).
//   lines        the shown lines: first unit, top and height.
//   characterCountVisible   units on shown lines (all when everything fits, 0 when under truncation not even
//                the first line fits).
// Rich text: <color=#rrggbb|#rrggbbaa|name>, <b>, <i>, <size=n> with their closing tags, and the self-closed
// <quad size=n width=r/>. A tag that is malformed, unbalanced or carries a size that is not finite stays
// literal text; sizes below 0 count as 0 and above 4096 as 4096.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/ui/core/TextAnchor.h"
#include "engine/ui/graphics/UIVertex.h"
#include "engine/ui/text/Font.h"

namespace Engine {

enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    Ref<Font> font;
    Color color = Color::white;
    int32_t fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 10;
    int32_t resizeTextMaxSize = 40;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vector2 generationExtents{};
    Vector2 pivot{0.5f, 0.5f};
    bool generateOutOfBounds = false;
    // Four vertices at the cursor for every unit that draws nothing (see the header comment).
    bool generateInvisibleVertices = false;
};

struct UICharInfo {
    Vector2 cursorPos{};
    float charWidth = 0;
};

struct UILineInfo {
    int32_t startCharIdx = 0;
    int32_t height = 0;
    float topY = 0;
    float leading = 0;
};

class TextGenerator {
public:
    TextGenerator() = default;
    explicit TextGenerator(int32_t initialCapacity);

    // Generates when the text or the settings differ from the last generation; false without a font.
    bool PopulateWithErrors(std::string_view text, const TextGenerationSettings& settings);
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate() noexcept { m_Valid = false; }

    // Width of the widest line without wrapping, and height of the text wrapped at the extents' width, in
    // pixels of generation.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const noexcept { return m_Verts; }
    const std::vector<UICharInfo>& characters() const noexcept { return m_Chars; }
    const std::vector<UILineInfo>& lines() const noexcept { return m_Lines; }
    int32_t vertexCount() const noexcept { return static_cast<int32_t>(m_Verts.size()); }
    int32_t characterCount() const noexcept { return static_cast<int32_t>(m_Chars.size()); }
    int32_t lineCount() const noexcept { return static_cast<int32_t>(m_Lines.size()); }
    // Units on the shown lines.
    int32_t characterCountVisible() const noexcept { return m_VisibleCount; }
    // The size best fit chose (the settings' size without best fit), in the settings' units.
    int32_t fontSizeUsedForBestFit() const noexcept { return m_BestFitSize; }
    // Bounds of the quads, in pixels of generation.
    Rect rectExtents() const noexcept { return m_Extents; }

    // Settings compared for regeneration.
    static bool SameSettings(const TextGenerationSettings& a, const TextGenerationSettings& b);

    struct Layout;

private:
    void Generate(std::string_view text, const TextGenerationSettings& settings);

    std::vector<UIVertex> m_Verts;
    std::vector<UICharInfo> m_Chars;
    std::vector<UILineInfo> m_Lines;
    int32_t m_VisibleCount = 0;
    int32_t m_BestFitSize = 0;
    Rect m_Extents{};
    bool m_Valid = false;
    std::string m_LastText;
    TextGenerationSettings m_LastSettings;
};

}  // namespace Engine
