/*
 * Keeps the state of a text graphic and turns it into a mesh and preferred sizes. Setters store a
 * changed value and mark the graphic dirty; a later OnPopulateMesh packs the fields into
 * generation settings, runs m_Generator in pixels and scales the quads back to units. Preferred
 * sizes go through the separate m_LayoutGenerator, so measuring does not disturb the drawn result.
 * Enabled texts are also listed by font in one shared map, through which an atlas rebuild reaches
 * them. The upper-case mapping at the end stands apart from the class.
 */
#include "engine/ui/text/Text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Utf16.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

namespace {

// Texts by font, told when their font's atlas is rebuilt.
std::unordered_map<const Font*, std::vector<Text*>>& Tracked() {
    // Keys and entries are raw pointers that own nothing, so a text has to take itself out before
    // it dies; Track does that from OnDisable and the destructor.
    static std::unordered_map<const Font*, std::vector<Text*>> map;
    return map;
}

void OnFontTextureRebuilt(Ref<Font> font) {
    auto& map = Tracked();
    auto it = map.find(font.Get());
    if (it == map.end()) return;
    const std::vector<Text*> texts = it->second;  // a text may leave the list while told
    // Each text is looked up again just before its call, because an earlier call may have
    // untracked it, or erased the font's whole entry and left both iterator and list gone. The
    // copied list alone could hold pointers to texts that no longer exist.
    for (Text* t : texts) {
        auto now = map.find(font.Get());
        if (now == map.end() || std::find(now->second.begin(), now->second.end(), t) == now->second.end()) continue;
        t->FontTextureChanged();
    }
}

// One handler serves all texts and is added when the first text is tracked; the flag stops later
// calls from adding it again, which would tell each text twice per rebuild.
void Subscribe() {
    static bool done = false;
    if (done) return;
    done = true;
    Font::textureRebuilt().Add(&OnFontTextureRebuilt);
}

}  // namespace

Text::Text() = default;
// The tracking members and both generators are left at their defaults: the copy is not in the map
// yet and enters it through its own OnEnable. Copying m_Tracked would claim a list entry that
// belongs to the other text.
Text::Text(const Text& other)
    : MaskableGraphic(other), ILayoutElement(), m_Text(other.m_Text), m_Font(other.m_Font),
      m_FontSize(other.m_FontSize),
      m_FontStyle(other.m_FontStyle), m_Alignment(other.m_Alignment), m_AlignByGeometry(other.m_AlignByGeometry),
      m_RichText(other.m_RichText), m_BestFit(other.m_BestFit), m_MinSize(other.m_MinSize), m_MaxSize(other.m_MaxSize),
      m_HorizontalOverflow(other.m_HorizontalOverflow), m_VerticalOverflow(other.m_VerticalOverflow),
      m_LineSpacing(other.m_LineSpacing), m_InvisibleVertices(other.m_InvisibleVertices) {}

Text::~Text() { Track(false); }

// Always leaves the old list first, then joins the list of the current font if asked, so calling
// it twice with true never lists the text twice.
void Text::Track(bool on) {
    auto& map = Tracked();
    // m_TrackedFont serves only as a map key and is never dereferenced. By the time SetFont gets
    // here m_Font already holds the new font, so the old one is known only by this pointer.
    if (m_Tracked && m_TrackedFont) {
        auto it = map.find(m_TrackedFont);
        if (it != map.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            if (list.empty()) map.erase(it);
        }
    }
    m_Tracked = false;
    m_TrackedFont = nullptr;
    if (on && m_Font) {
        Subscribe();
        map[m_Font.Get()].push_back(this);
        m_Tracked = true;
        m_TrackedFont = m_Font.Get();
    }
}

void Text::SetText(std::string_view value) {
    if (value.empty()) {
        if (m_Text.empty()) return;
        m_Text.clear();
        SetVerticesDirty();
        return;
    }
    if (m_Text == value) return;
    m_Text.assign(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::FontChanged() {
    // An inactive text stays out of the map; OnEnable tracks it with whatever font is set by then.
    if (IsActive()) Track(true);
    SetAllDirty();
}

void Text::SetFont(Ref<Font> f) {
    if (m_Font == f) return;
    m_Font = std::move(f);
    FontChanged();
}

#define ENGINE_TEXT_SETTER(Name, field, Type)  \
    void Text::Name(Type v) {                  \
        if (field == v) return;                \
        field = v;                             \
        SetVerticesDirty();                    \
        SetLayoutDirty();                      \
    }
// In each of these setters an equal value returns before anything is dirtied, so assigning the
// same value repeatedly costs no rebuild.
ENGINE_TEXT_SETTER(SetFontStyle, m_FontStyle, FontStyle)
ENGINE_TEXT_SETTER(SetAlignment, m_Alignment, TextAnchor)
ENGINE_TEXT_SETTER(SetAlignByGeometry, m_AlignByGeometry, bool)
ENGINE_TEXT_SETTER(SetSupportRichText, m_RichText, bool)
ENGINE_TEXT_SETTER(SetResizeTextForBestFit, m_BestFit, bool)
ENGINE_TEXT_SETTER(SetHorizontalOverflow, m_HorizontalOverflow, HorizontalWrapMode)
ENGINE_TEXT_SETTER(SetVerticalOverflow, m_VerticalOverflow, VerticalWrapMode)
ENGINE_TEXT_SETTER(SetGenerateInvisibleVertices, m_InvisibleVertices, bool)
#undef ENGINE_TEXT_SETTER

void Text::SetFontSize(int32_t size) {
    // Clamped before the comparison, so repeating an out-of-range size compares equal to the
    // stored limit and dirties nothing.
    size = std::clamp(size, 0, Font::kMaxSize);
    if (m_FontSize == size) return;
    m_FontSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetResizeTextMinSize(int32_t size) {
    size = std::clamp(size, 0, Font::kMaxSize);
    if (m_MinSize == size) return;
    m_MinSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetResizeTextMaxSize(int32_t size) {
    size = std::clamp(size, 0, Font::kMaxSize);
    if (m_MaxSize == size) return;
    m_MaxSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetLineSpacing(float s) {
    // NaN never equals itself, so once stored it would dirty the text on each call and keep the
    // generator's settings comparison from ever matching.
    if (!std::isfinite(s) || m_LineSpacing == s) return;
    m_LineSpacing = s;
    SetVerticesDirty();
    SetLayoutDirty();
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    if (!c) return 1.0f;
    const float s = c->ScaleFactor();
    // A zero, negative or NaN scale falls back to 1, which lets callers divide by the result.
    return s > 0 ? s : 1.0f;
}

Ref<Texture2D> Text::mainTexture() const {
    if (m_Font) return m_Font->Texture();
    return MaskableGraphic::mainTexture();
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor) {
    // Anchors count row by row from the upper left, three to a row. Anchor 5 gives column 2 and
    // row 1, so x = 1 and y = 0.5; y is 1 at the top.
    const int32_t a = std::clamp(static_cast<int32_t>(anchor), 0, 8);
    const float x = 0.5f * static_cast<float>(a % 3);
    const float y = 1.0f - 0.5f * static_cast<float>(a / 3);
    return {x, y};
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.generationExtents = extents;
    s.font = m_Font;
    s.fontSize = m_FontSize;
    s.fontStyle = m_FontStyle;
    s.textAnchor = m_Alignment;
    s.alignByGeometry = m_AlignByGeometry;
    s.richText = m_RichText;
    s.resizeTextForBestFit = m_BestFit;
    s.resizeTextMinSize = m_MinSize;
    s.resizeTextMaxSize = m_MaxSize;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    s.lineSpacing = m_LineSpacing;
    s.color = m_Color;
    s.scaleFactor = pixelsPerUnit();
    // The pivot places the generated rectangle around the origin, so the vertices come out
    // relative to the rectangle's pivot point.
    s.pivot = rectTransform() ? rectTransform()->Pivot() : Vector2(0.5f, 0.5f);
    s.generateInvisibleVertices = m_InvisibleVertices;
    return s;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!m_Font) return;
    // Generating may add glyphs and rebuild the atlas, which would call back into this text and
    // invalidate the generator in mid-use. Both exits below must release the hold, or later
    // rebuilds would be ignored.
    HoldFontTextureCallback(true);
    const RectTransform* rt = rectTransform();
    const Vector2 size = rt ? rt->GetRect().Size() : Vector2();
    const float ppu = pixelsPerUnit();
    TextGenerationSettings s = GetGenerationSettings(size * ppu);
    m_Generator.PopulateWithErrors(m_Text, s);
    const std::vector<UIVertex>& verts = m_Generator.verts();
    const float unitsPerPixel = 1.0f / ppu;
    // Rounded down to whole quads, so 10 vertices would give 8.
    const size_t count = verts.size() / 4 * 4;
    if (count == 0) {
        HoldFontTextureCallback(false);
        return;
    }
    // The first vertex is converted to units and the distance to its pixel-adjusted place is added
    // to all vertices, so the text moves as a whole and glyph spacing stays intact.
    Vector2 roundingOffset = Vector2(verts[0].position.x, verts[0].position.y) * unitsPerPixel;
    roundingOffset = PixelAdjustPoint(roundingOffset) - roundingOffset;
    UIVertex quad[4];
    for (size_t i = 0; i < count; ++i) {
        UIVertex v = verts[i];
        // With a scale factor of 2, a vertex at 30 pixels lands at 15 units before the offset.
        v.position.x = v.position.x * unitsPerPixel + roundingOffset.x;
        v.position.y = v.position.y * unitsPerPixel + roundingOffset.y;
        quad[i & 3] = v;
        if ((i & 3) == 3) vh.AddUIVertexQuad(quad);
    }
    HoldFontTextureCallback(false);
}

void Text::FontTextureChanged() {
    if (m_DisableFontTextureRebuiltCallback) return;
    // Text and settings are unchanged after a rebuild, so without this the generator would hand
    // back its cached vertices with the old atlas coordinates.
    m_Generator.Invalidate();
    m_LayoutGenerator.Invalidate();
    if (!IsActive()) return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

float Text::PreferredWidth() const {
    if (!m_Font) return 0;
    // Zero extents do no harm here: the width measurement forces horizontal overflow and never
    // wraps.
    const TextGenerationSettings s = GetGenerationSettings(Vector2());
    return m_LayoutGenerator.GetPreferredWidth(m_Text, s) / pixelsPerUnit();
}

float Text::PreferredHeight() const {
    if (!m_Font) return 0;
    const float ppu = pixelsPerUnit();
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->GetRect().width : 0;
    // Only the width matters, as the wrapping limit in pixels; the height measurement lets lines
    // overflow vertically, so 0 cuts nothing off.
    const TextGenerationSettings s = GetGenerationSettings(Vector2(width * ppu, 0));
    return m_LayoutGenerator.GetPreferredHeight(m_Text, s) / ppu;
}

void Text::OnEnable() {
    Track(true);
    MaskableGraphic::OnEnable();
    // The text was not tracked while disabled and may have missed an atlas rebuild, so its cached
    // vertices cannot be reused.
    m_Generator.Invalidate();
}

void Text::OnDisable() {
    Track(false);
    MaskableGraphic::OnDisable();
}

void Text::VisitFields(FieldVisitor& v) {
    MaskableGraphic::VisitFields(v);
    v.Field("m_Font", m_Font);
    // The visitor gets the members directly, bypassing the setters, so the bounds of SetFontSize
    // are repeated here as a check.
    UiFields::Checked(
        v, *this, "m_FontSize", m_FontSize, [](int32_t x) { return x >= 0 && x <= Font::kMaxSize; }, "is out of range");
    UiFields::EnumField(v, *this, "m_FontStyle", m_FontStyle, FontStyle::Normal, FontStyle::BoldAndItalic);
    v.Field("m_BestFit", m_BestFit);
    // These two carry no range check; best fit orders them and limits them to 1 up to
    // Font::kMaxSize when it generates.
    v.Field("m_MinSize", m_MinSize);
    v.Field("m_MaxSize", m_MaxSize);
    UiFields::EnumField(v, *this, "m_Alignment", m_Alignment, TextAnchor::UpperLeft, TextAnchor::LowerRight);
    v.Field("m_AlignByGeometry", m_AlignByGeometry);
    v.Field("m_RichText", m_RichText);
    UiFields::EnumField(v, *this, "m_HorizontalOverflow", m_HorizontalOverflow, HorizontalWrapMode::Wrap,
                        HorizontalWrapMode::Overflow);
    UiFields::EnumField(v, *this, "m_VerticalOverflow", m_VerticalOverflow, VerticalWrapMode::Truncate,
                        VerticalWrapMode::Overflow);
    UiFields::FiniteField(v, *this, "m_LineSpacing", m_LineSpacing);
    v.Field("m_Text", m_Text);
}

namespace {
// Simple upper-case mapping of one code point for Latin, Greek and Cyrillic.
char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    if (c == 0xB5) return 0x39C;
    // 0xF7 is the division sign in the middle of the letters and has no upper case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        // Elsewhere in this block the capital is the even code (0x101 gives 0x100), but in these
        // two runs it is the odd one (0x13A gives 0x139).
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x138 || c == 0x149) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x180 && c <= 0x24F) {
        if (c >= 0x200 && c <= 0x233) return (c % 2 == 1) ? c - 1 : c;
        if (c >= 0x1CD && c <= 0x1DC) return (c % 2 == 0) ? c - 1 : c;
        if (c >= 0x1DE && c <= 0x1EF) return (c % 2 == 1) ? c - 1 : c;
        if (c >= 0x1F8 && c <= 0x1FF) return (c % 2 == 1) ? c - 1 : c;
        // These digraphs come in threes of capital, title case and small, so the capital is two
        // back: 0x1C6 gives 0x1C4.
        if (c == 0x1C6 || c == 0x1C9 || c == 0x1CC || c == 0x1F3) return c - 2;
        if (c == 0x180) return 0x243;
        return c;
    }
    // Greek
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
    // Final sigma shares its capital with the ordinary sigma; subtracting 32 would land on the
    // unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x3D8 && c <= 0x3EF) return (c % 2 == 1) ? c - 1 : c;
    // Cyrillic
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c % 2 == 1) ? c - 1 : c;
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x4CF) return 0x4C0;
    // Latin Extended Additional
    if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) return (c % 2 == 1) ? c - 1 : c;
    // fullwidth Latin
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
    return c;
}
}  // namespace

std::string ToUpperInvariant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) Utf8::Append(out, Upper(Utf8::Decode(text, pos)));
    return out;
}


}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Text, "Engine.UI.Text", "Engine.UI").Base<Engine::MaskableGraphic>();
ENGINE_REGISTER_TYPE(Engine::Font, "Engine.Font", Engine::TypeRegistry::kCoreModule).Base<Engine::Object>();
