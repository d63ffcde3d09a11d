#pragma once
// Text: the text graphic, laid out by a TextGenerator for its rectangle; also a layout element.
//
// Population generates the text at (rectangle size x pixels per unit) and copies the quads back scaled by
// units per pixel, plus the pixel-rounding offset of the first vertex (0 while pixel perfect is off). While it
// generates, the font-atlas rebuilt callback is held off; outside that, an atlas rebuild of its font re-dirties
// the text (or updates it at once when it happens inside a canvas update).
// Pixels per unit: the canvas's scale factor (1 without a canvas).
// Preferred width: the widest line unwrapped; preferred height: wrapped at the rectangle's width; in units.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/graphics/MaskableGraphic.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"

namespace Engine {

class Text : public MaskableGraphic, public ILayoutElement {
public:
    Text();
    Text(const Text& other);
    ~Text() override;

    // Text is UTF-8; generation counts UTF-16 units.
    const std::string& text() const noexcept { return m_Text; }
    virtual void SetText(std::string_view value);

    Ref<Font> font() const noexcept { return m_Font; }
    void SetFont(Ref<Font> f);
    int32_t fontSize() const noexcept { return m_FontSize; }
    void SetFontSize(int32_t size);
    FontStyle fontStyle() const noexcept { return m_FontStyle; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const noexcept { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    bool alignByGeometry() const noexcept { return m_AlignByGeometry; }
    void SetAlignByGeometry(bool on);
    bool supportRichText() const noexcept { return m_RichText; }
    void SetSupportRichText(bool on);
    bool resizeTextForBestFit() const noexcept { return m_BestFit; }
    void SetResizeTextForBestFit(bool on);
    int32_t resizeTextMinSize() const noexcept { return m_MinSize; }
    void SetResizeTextMinSize(int32_t size);
    int32_t resizeTextMaxSize() const noexcept { return m_MaxSize; }
    void SetResizeTextMaxSize(int32_t size);
    HorizontalWrapMode horizontalOverflow() const noexcept { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const noexcept { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float lineSpacing() const noexcept { return m_LineSpacing; }
    void SetLineSpacing(float s);
    // Generate four vertices for units that draw nothing (off by default).
    bool generateInvisibleVertices() const noexcept { return m_InvisibleVertices; }
    void SetGenerateInvisibleVertices(bool on);

    float pixelsPerUnit() const;
    // The font's atlas, else white.
    Ref<Texture2D> mainTexture() const override;

    // Settings for a generation at the given extents (in pixels of generation).
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The generator of the rectangle (last population) and the one preferred sizes use.
    TextGenerator& cachedTextGenerator() { return m_Generator; }
    TextGenerator& cachedTextGeneratorForLayout() { return m_LayoutGenerator; }
    // Aligns a generation's anchor to the rectangle's corner (what a pivot does for generation).
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);

    // Font atlas rebuilt: regenerate (skipped while this text itself is generating).
    void FontTextureChanged();
    bool FontTextureCallbackHeld() const noexcept { return m_DisableFontTextureRebuiltCallback; }

    // ILayoutElement
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

    void VisitFields(FieldVisitor& v);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    using MaskableGraphic::OnPopulateMesh;
    void OnEnable() override;
    void OnDisable() override;
    // Hold or release the atlas-rebuilt callback around a population of one's own.
    void HoldFontTextureCallback(bool hold) noexcept { m_DisableFontTextureRebuiltCallback = hold; }

    std::string m_Text;
    Ref<Font> m_Font;
    int32_t m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_AlignByGeometry = false;
    bool m_RichText = true;
    bool m_BestFit = false;
    int32_t m_MinSize = 10;
    int32_t m_MaxSize = 40;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 1.0f;
    bool m_InvisibleVertices = false;

private:
    void FontChanged();
    void Track(bool on);

    mutable TextGenerator m_Generator;
    mutable TextGenerator m_LayoutGenerator;
    bool m_DisableFontTextureRebuiltCallback = false;
    bool m_Tracked = false;
    Font* m_TrackedFont = nullptr;
};

// Upper case by the invariant simple mapping of Latin, Greek and Cyrillic letters (other text unchanged).
std::string ToUpperInvariant(std::string_view text);

}  // namespace Engine
