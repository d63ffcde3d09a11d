#pragma once
// Font: a font asset, either a FreeType face (TrueType or collection bytes) or the deterministic metric font,
// with its glyph atlas.
//
// Sections: FontStyle, CharacterInfo, Font (creation, the default font, glyph requests, line metrics, atlas).
//
// Metric fonts (tests, benchmarks): advance 0.5 x size (1.0 x size for full-width and CJK characters), ascent
// 0.8 x size, descent 0.2 x size, line height 1.0 x size; a glyph is a solid box from the baseline's descent to
// its ascent across the advance; spaces and control characters have no box. A per-character table can
// override the advance (as a multiple of the size).
//
// The atlas is an alpha texture (white RGB, coverage in alpha) that doubles in size when full; texel (0, 0)
// stays transparent so a quad whose coordinates are zeroed draws nothing. Every growth raises textureRebuilt,
// after which texts regenerate their coordinates.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/base/Delegate.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One glyph of a font at a size and style, in pixels relative to the pen position on the baseline.
struct CharacterInfo {
    char32_t index = 0;
    int32_t size = 0;
    FontStyle style = FontStyle::Normal;
    float advance = 0;
    // Glyph box: x from minX to maxX right of the pen, y from minY to maxY above the baseline.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    Vector2 uvBottomLeft{}, uvBottomRight{}, uvTopRight{}, uvTopLeft{};
    // The character came from no font: the missing glyph stands for it.
    bool missing = false;

    float GlyphWidth() const noexcept { return maxX - minX; }
    float GlyphHeight() const noexcept { return maxY - minY; }
};

class Font : public Object {
public:
    struct Impl;
    static constexpr int32_t kMaxSize = 4096;
    static constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";
    static constexpr const char* kFallbackFontFile = "wqy-microhei.ttc";

    Font();
    ~Font() override;

    // A FreeType font from TrueType, OpenType or collection bytes (first face of a collection). Raises
    // FormatException "Font '<name>' cannot be read: FreeType error <code> (<text>)" for bytes FreeType refuses.
    static Ref<Font> CreateFromBytes(std::string name, std::span<const uint8_t> bytes);
    // The same from a file; IOException when it cannot be read.
    static Ref<Font> LoadFromFile(const std::string& path);
    static Ref<Font> CreateMetric(std::string name = "Metric");

    // The engine's built-in font files ("DejaVuSans.ttf", "wqy-microhei.ttc"); the folder is set by the build
    // and can be moved (an empty folder returns to the build's).
    static std::string BuiltinFolder();
    static void SetBuiltinFolder(std::string folder);
    // The default font: DejaVu Sans falling back to WenQuanYi Micro Hei, made once; a metric font instead
    // while metric defaults are switched on (tests) or when the built-in files cannot be read (logged).
    static Ref<Font> GetDefault();
    static void SetMetricDefault(bool on);
    static bool MetricDefault() noexcept;
    // Forgets the default font, the metric switch and a moved folder (tests that restart in-process).
    static void ResetDefault();

    // Raised with the font whenever its atlas was rebuilt (grown); every earlier coordinate is stale.
    static Event<Ref<Font>>& textureRebuilt();

    bool IsMetric() const noexcept;
    // Fonts asked, in order, for characters this one lacks.
    void SetFallbacks(std::vector<Ref<Font>> fallbacks);
    const std::vector<Ref<Font>>& Fallbacks() const noexcept { return m_Fallbacks; }
    // Metric fonts: the advance of one character as a multiple of the size (0 or below: back to the rule).
    void SetMetricAdvance(char32_t c, float ratioOfSize);

    // Whether this font or a fallback has a glyph for the character.
    bool HasCharacter(char32_t c) const;
    // Makes sure the glyphs are in the atlas (UTF-8 characters); may grow the atlas and raise textureRebuilt.
    void RequestCharactersInTexture(std::string_view characters, int32_t size, FontStyle style = FontStyle::Normal);
    void RequestCharactersInTexture(std::u16string_view characters, int32_t size, FontStyle style = FontStyle::Normal);
    // The glyph after a request (requesting it when needed); false only for a size below 1.
    bool GetCharacterInfo(char32_t c, CharacterInfo& info, int32_t size, FontStyle style = FontStyle::Normal);

    // Line metrics in pixels at a size (of this font, not its fallbacks).
    float LineHeight(int32_t size) const;
    float Ascent(int32_t size) const;
    float Descent(int32_t size) const;

    // The atlas as a texture (made again after changes); its size.
    Ref<Texture2D> Texture();
    Vector2Int TextureSize() const noexcept;
    // Coverage of one atlas texel (0 to 255), rows bottom up; 0 outside.
    uint8_t AtlasAlpha(int32_t x, int32_t y) const noexcept;
    // Atlas growths so far.
    int32_t RebuildCount() const noexcept;

    // Full-width and CJK characters (East Asian wide and full-width ranges).
    static bool IsWide(char32_t c) noexcept;

private:
    friend struct Impl;
    std::unique_ptr<Impl> m_Impl;
    std::vector<Ref<Font>> m_Fallbacks;
};

}  // namespace Engine
