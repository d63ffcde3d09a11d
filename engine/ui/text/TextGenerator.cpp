/*
 * Lays out text in pixels and writes the vertices, cursor positions and line records for it.
 * Populate returns the cached result when text and settings are unchanged; otherwise Generate
 * measures the units, breaks them into lines and places them around the pivot. The two
 * preferred-size calls run the same measuring and breaking with some settings overridden and read
 * only the totals. Working data lives in one Layout per thread, where Measure must run before
 * Break, since Break reads the cell widths Measure leaves.
 */
#include "engine/ui/text/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Saturate.h"
#include "engine/base/Utf16.h"
#include "engine/ui/text/RichTextParser.h"

namespace Engine {

namespace {

// Tolerance in pixels. A rectangle sized to the preferred width goes from pixels to units and
// back, and may return a hair under, say 99.99999 for 100; without the slack the last word would
// wrap.
constexpr float kFitSlack = 0.001f;

// Runs parallel to the parsed units by index. Units that draw nothing keep the defaults of zero
// width and not visible.
struct UnitLayout {
    float width = 0;      // advance (quad width for quads)
    CharacterInfo glyph;  // glyphs only
    bool visible = false; // gets a quad
    int32_t px = 1;       // pixel size
};

// Horizontal values are measured from a pen that starts at 0 on each line. The geometry bounds
// cover the glyphs' own outlines rather than their advances and mean something only when
// hasGeometry is set.
struct LineLayout {
    int32_t start = 0, end = 0;  // units [start, end)
    float width = 0;             // without trailing blanks
    float geomMin = 0, geomMax = 0;
    float ascent = 0, descent = 0, height = 0;
    bool hasGeometry = false;
};

// A size of 14 at scale 1.5 gives 21. The lower bound of 1 means size 0 is still measured as one
// pixel, which callers must allow for where nothing should show.
int32_t PixelSize(float size, float scale) {
    return std::clamp(RoundToInt(static_cast<double>(size) * scale), 1, Font::kMaxSize);
}

bool BreakBefore(const std::vector<TextUnit>& units, int32_t i) {
    // A line may end before unit i after a space, or on either side of a wide (CJK) character.
    if (i <= 0) return false;
    const TextUnit& prev = units[static_cast<size_t>(i) - 1];
    const TextUnit& cur = units[static_cast<size_t>(i)];
    if (prev.kind == TextUnit::Kind::Glyph && prev.code == ' ') return true;
    if (cur.kind == TextUnit::Kind::Glyph && Font::IsWide(cur.code)) return true;
    if ((prev.kind == TextUnit::Kind::Glyph || prev.kind == TextUnit::Kind::LowSurrogate) &&
        Font::IsWide(prev.code))
        return true;
    // The whole code point sits on the high surrogate, so after a low surrogate the character to
    // test is two units back.
    if (prev.kind == TextUnit::Kind::LowSurrogate && i >= 2 &&
        Font::IsWide(units[static_cast<size_t>(i) - 2].code))
        return true;
    return false;
}

}  // namespace

// Reused from one generation to the next so that the vectors keep their capacity. text has to be
// filled before Measure is called.
struct TextGenerator::Layout {
    // Line metrics of one pixel size, kept while the size repeats.
    struct Metrics {
        int32_t px = -1;
        float ascent = 0, descent = 0, height = 0;
    };
    Metrics metrics;
    const Font* metricsFont = nullptr;
    // The cache holds a single entry, so the returned reference shows other values after a call
    // with another font or size; take what is needed from it first. The starting px of -1 cannot
    // match, since pixel sizes are at least 1.
    const Metrics& MetricsOf(Font& font, int32_t px) {
        if (metrics.px != px || metricsFont != &font) {
            metrics.px = px;
            metrics.ascent = font.Ascent(px);
            metrics.descent = font.Descent(px);
            metrics.height = font.LineHeight(px);
            metricsFont = &font;
        }
        return metrics;
    }

    std::u16string text;
    std::vector<TextUnit> units;
    std::vector<UnitLayout> cells;
    std::vector<LineLayout> lines;
    float maxWidth = 0;
    float totalHeight = 0;   // of every line
    int32_t shown = 0;       // lines that fit
    float shownHeight = 0;
    bool fits = true;

    // The markup is parsed again for each size tried, because the units carry sizes that start
    // from the base size.
    void Measure(const TextGenerationSettings& s, float size) {
        Font& font = *s.font;
        RichTextParser::Parse(text, s.richText, size, s.fontStyle, units);
        // A glyph that grows the atlas makes the coordinates read before it stale: measure again, now that
        // every glyph is in (a few rounds at most, should the atlas start over).
        for (int round = 0; round < 3; ++round) {
            // An unchanged count after the pass proves that no rebuild happened during it, so the
            // coordinates in the cells all belong to the current atlas.
            const int32_t rebuilds = font.RebuildCount();
            MeasureUnits(s, font);
            if (font.RebuildCount() == rebuilds) break;
        }
    }

    void MeasureUnits(const TextGenerationSettings& s, Font& font) {
        const size_t n = units.size();
        // Resets every cell, so a repeated round starts clean and tags, line feeds and low
        // surrogates are left without width.
        cells.assign(n, UnitLayout{});
        float lastSize = -1;
        int32_t lastPx = 1;
        for (size_t i = 0; i < n; ++i) {
            const TextUnit& u = units[i];
            UnitLayout& c = cells[i];
            // Neighbouring units mostly share a size, so the pixel size is worked out only when it
            // changes. Sizes are never negative, so -1 forces the first computation.
            if (u.size != lastSize) {
                lastSize = u.size;
                lastPx = PixelSize(u.size, s.scaleFactor);
            }
            c.px = lastPx;
            switch (u.kind) {
                case TextUnit::Kind::Glyph:
                    font.GetCharacterInfo(u.code, c.glyph, c.px, u.style);
                    c.width = c.glyph.advance;
                    // A space keeps its advance but gets no quad.
                    c.visible = c.width != 0 && u.code != ' ';
                    break;
                case TextUnit::Kind::Quad:
                    c.width = static_cast<float>(c.px) * u.quadWidthRatio;
                    // PixelSize never returns less than 1, so a quad of size 0 would otherwise
                    // come out with the width of a one-pixel quad.
                    if (u.size <= 0) c.width = 0;
                    c.visible = c.width != 0;
                    break;
                default:
                    break;
            }
        }
    }

    // Works in three steps: splits the units into lines, measures each line, then counts the lines
    // that fit the height. The lines cover all units in order without gaps.
    void Break(const TextGenerationSettings& s, float size) {
        Font& font = *s.font;
        lines.clear();
        const int32_t n = static_cast<int32_t>(units.size());
        const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
        const float limit = s.generationExtents.x + kFitSlack;
        int32_t start = 0;
        float x = 0;
        auto close = [&](int32_t end) {
            LineLayout l;
            l.start = start;
            l.end = end;
            lines.push_back(l);
            start = end;
        };
        for (int32_t i = 0; i < n; ++i) {
            const TextUnit& u = units[static_cast<size_t>(i)];
            if (u.kind == TextUnit::Kind::LineFeed) {
                // The line feed belongs to the line it ends.
                close(i + 1);
                x = 0;
                continue;
            }
            const float w = cells[static_cast<size_t>(i)].width;
            // Spaces never start a wrap; they may run past the limit at a line's end, where the
            // line width ignores them.
            if (wrap && w > 0 && !(u.kind == TextUnit::Kind::Glyph && u.code == ' ')) {
                // With units 10 wide and a limit of 50, "aaa bbb" overflows at unit 5. The search
                // back finds the space and closes [0, 4), and x restarts at 10 for the one b
                // already passed. The break point always lies beyond start, so the loop ends;
                // requiring x > 0 keeps a unit wider than the limit on a line of its own instead
                // of looping.
                while (x + w > limit && i > start && x > 0) {
                    int32_t bp = -1;
                    for (int32_t p = i; p > start; --p)
                        if (BreakBefore(units, p)) {
                            bp = p;
                            break;
                        }
                    if (bp < 0) bp = i;  // a word longer than the line breaks between characters
                    close(bp);
                    x = 0;
                    for (int32_t j = bp; j < i; ++j) x += cells[static_cast<size_t>(j)].width;
                }
            }
            x += w;
        }
        // Runs even with nothing left, so empty text has one line, and text ending in a line feed
        // has an empty last line for the cursor.
        close(n);
        if (lines.size() > 1 && lines.back().start == lines.back().end && n > 0 &&
            units[static_cast<size_t>(n) - 1].kind != TextUnit::Kind::LineFeed)
            lines.pop_back();

        const int32_t basePx = PixelSize(size, s.scaleFactor);
        maxWidth = 0;
        for (LineLayout& l : lines) {
            float pen = 0;
            bool any = false;
            for (int32_t i = l.start; i < l.end; ++i) {
                const TextUnit& u = units[static_cast<size_t>(i)];
                const UnitLayout& c = cells[static_cast<size_t>(i)];
                if (u.kind == TextUnit::Kind::Glyph || u.kind == TextUnit::Kind::Quad) {
                    const bool blank = u.kind == TextUnit::Kind::Glyph && u.code == ' ';
                    if (!blank && c.width != 0) {
                        // Set only by units that show, so inner blanks count and trailing ones do
                        // not. With advances 10, 10 and 5, "ab " has width 20 while the pen
                        // reaches 25.
                        l.width = pen + c.width;
                        const float g0 = u.kind == TextUnit::Kind::Quad ? pen : pen + c.glyph.minX;
                        const float g1 = u.kind == TextUnit::Kind::Quad ? pen + c.width : pen + c.glyph.maxX;
                        // The first outline replaces the initial 0, which would otherwise stay as
                        // the minimum for a line whose outline begins to the right of it.
                        if (!l.hasGeometry) l.geomMin = g0;
                        l.geomMin = std::min(l.geomMin, g0);
                        l.geomMax = std::max(l.hasGeometry ? l.geomMax : g1, g1);
                        l.hasGeometry = true;
                    }
                    float asc, desc, h;
                    if (u.kind == TextUnit::Kind::Quad) {
                        // A quad has no font metrics, so its height is split like the base font's
                        // line. With ascent 16 and line height 20 the ratio is 0.8, and a 30 pixel
                        // quad takes 24 above the baseline and 6 below. The lower bound of 1
                        // avoids dividing by zero.
                        const float ratio = font.Ascent(basePx) / std::max(1.0f, font.LineHeight(basePx));
                        h = static_cast<float>(c.px);
                        asc = h * ratio;
                        desc = h - asc;
                    } else {
                        const Metrics& m = MetricsOf(font, c.px);
                        asc = m.ascent;
                        desc = m.descent;
                        h = m.height;
                    }
                    // Each measure takes its own maximum, so ascent and descent may come from
                    // different units of a line with mixed sizes. Spaces count as well.
                    l.ascent = any ? std::max(l.ascent, asc) : asc;
                    l.descent = any ? std::max(l.descent, desc) : desc;
                    l.height = any ? std::max(l.height, h) : h;
                    any = true;
                }
                pen += c.width;
            }
            // A line holding only tags or a line feed takes the base size's metrics, so that blank
            // lines keep their height.
            if (!any) {
                const Metrics& m = MetricsOf(font, basePx);
                l.ascent = m.ascent;
                l.descent = m.descent;
                l.height = m.height;
            }
            maxWidth = std::max(maxWidth, l.width);
        }

        const float spacing = s.lineSpacing;
        totalHeight = 0;
        shown = 0;
        shownHeight = 0;
        float acc = 0;  // top of the next line below the text top
        for (size_t k = 0; k < lines.size(); ++k) {
            // Line spacing scales the step between line tops but not the line's own height.
            // Heights of 20 with spacing 1.5 give bottoms at 20, 50 and 80; in an extent of 55,
            // two lines are shown with a shownHeight of 50, and totalHeight is 80.
            const float bottom = acc + lines[k].height;
            if (s.verticalOverflow == VerticalWrapMode::Overflow || bottom <= s.generationExtents.y + kFitSlack) {
                // Only an unbroken run from the first line counts: once a line fails, later ones
                // are not shown even if their bottom would fit.
                if (static_cast<int32_t>(k) == shown) {
                    ++shown;
                    shownHeight = bottom;
                }
            }
            totalHeight = bottom;
            acc += lines[k].height * spacing;
        }
        // Read by the best-fit search. Width is tested only without wrapping, since wrapped lines
        // have already been broken to the limit.
        fits = shown == static_cast<int32_t>(lines.size()) &&
               (wrap || maxWidth <= s.generationExtents.x + kFitSlack);
    }
};

TextGenerator::TextGenerator(int32_t initialCapacity) {
    if (initialCapacity > 0) {
        m_Verts.reserve(static_cast<size_t>(initialCapacity) * 4);
        // One more than the characters, for the entry that holds the cursor position after the
        // last one.
        m_Chars.reserve(static_cast<size_t>(initialCapacity) + 1);
    }
}

// Decides whether the cached result may be reused. A setting that affects the output but is not
// compared here would leave old vertices in place when it changes.
bool TextGenerator::SameSettings(const TextGenerationSettings& a, const TextGenerationSettings& b) {
    return a.font == b.font && a.color == b.color && a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing &&
           a.richText == b.richText && a.scaleFactor == b.scaleFactor && a.fontStyle == b.fontStyle &&
           a.textAnchor == b.textAnchor && a.alignByGeometry == b.alignByGeometry &&
           a.resizeTextForBestFit == b.resizeTextForBestFit && a.resizeTextMinSize == b.resizeTextMinSize &&
           a.resizeTextMaxSize == b.resizeTextMaxSize && a.verticalOverflow == b.verticalOverflow &&
           a.horizontalOverflow == b.horizontalOverflow && a.generationExtents.Equals(b.generationExtents) &&
           a.pivot.Equals(b.pivot) && a.generateOutOfBounds == b.generateOutOfBounds &&
           a.generateInvisibleVertices == b.generateInvisibleVertices;
}

bool TextGenerator::PopulateWithErrors(std::string_view text, const TextGenerationSettings& settings) {
    return Populate(text, settings);
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) {
        m_Verts.clear();
        m_Chars.clear();
        m_Lines.clear();
        m_VisibleCount = 0;
        // Marks the emptied output as not cached, so the next call with a font generates even if
        // the text and settings match the last ones.
        m_Valid = false;
        return false;
    }
    if (m_Valid && text == m_LastText && SameSettings(settings, m_LastSettings)) return true;
    Generate(text, settings);
    m_LastText.assign(text);
    m_LastSettings = settings;
    m_Valid = true;
    return true;
}

namespace {
void ToUnits(std::string_view utf8, std::u16string& out) {
    out.clear();
    // Pure ASCII maps one byte to one unit and is widened in place, reusing the buffer; a single
    // byte from 0x80 up sends the whole text through the converter.
    bool ascii = true;
    for (char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        out.resize(utf8.size());
        for (size_t i = 0; i < utf8.size(); ++i) out[i] = static_cast<char16_t>(utf8[i]);
        return;
    }
    out = Utf16::FromUtf8(utf8);
}
// One layout per thread, shared by all generators on it. Its contents last only until the next
// generation or preferred-size call there, so results must be copied out, as Generate does.
TextGenerator::Layout& Scratch() {
    thread_local TextGenerator::Layout layout;
    return layout;
}
int32_t LayoutSize(const TextGenerationSettings& s) { return std::clamp(s.fontSize, 0, Font::kMaxSize); }
}  // namespace

// The result is in pixels. Overflow in both directions leaves line feeds as the only breaks, which
// makes the extents irrelevant, and best fit is off, so the plain font size is measured.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    Layout& l = Scratch();
    ToUnits(text, l.text);
    l.Measure(s, static_cast<float>(LayoutSize(s)));
    l.Break(s, static_cast<float>(LayoutSize(s)));
    return l.maxWidth;
}

// Horizontal overflow stays as the caller set it, so the text wraps at generationExtents.x when
// wrapping is on. The sum takes in all lines, whatever the extent's height.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    Layout& l = Scratch();
    ToUnits(text, l.text);
    l.Measure(s, static_cast<float>(LayoutSize(s)));
    l.Break(s, static_cast<float>(LayoutSize(s)));
    return l.totalHeight;
}

void TextGenerator::Generate(std::string_view text, const TextGenerationSettings& s) {
    Layout& l = Scratch();
    ToUnits(text, l.text);
    int32_t size = LayoutSize(s);
    if (s.resizeTextForBestFit) {
        // The limits may arrive swapped or out of range: they are put in order and kept between 1
        // and Font::kMaxSize.
        int32_t lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        int32_t hi = std::clamp(std::max(s.resizeTextMinSize, s.resizeTextMaxSize), 1, Font::kMaxSize);
        // Needed when both limits lie above Font::kMaxSize, where only hi has been brought down so
        // far.
        lo = std::min(lo, hi);
        size = lo;
        // Goes down from the largest size, so the first that fits is the largest that does; if
        // none fits, the smallest stays. Each step is a full parse, measure and break, up to 31 of
        // them for limits of 10 and 40.
        for (int32_t candidate = hi; candidate >= lo; --candidate) {
            l.Measure(s, static_cast<float>(candidate));
            l.Break(s, static_cast<float>(candidate));
            if (l.fits) {
                size = candidate;
                break;
            }
        }
    }
    m_BestFitSize = size;
    l.Measure(s, static_cast<float>(size));
    l.Break(s, static_cast<float>(size));

    const size_t n = l.units.size();
    // Sized for the most that can be written, one quad per unit, so the out pointer stays valid
    // through the loops; the unused tail is cut off at the end.
    m_Verts.resize(n * 4);
    UIVertex* out = m_Verts.data();
    size_t used = 0;
    m_Chars.assign(n + 1, UICharInfo{});
    m_Lines.clear();

    const float w = s.generationExtents.x, h = s.generationExtents.y;
    // The pivot sits at the origin and y points up. A 200 by 100 extent with pivot (0.5, 0.5) runs
    // from -100 to 100 across and from 50 down to -50.
    const float left = -s.pivot.x * w, right = left + w;
    const float top = (1.0f - s.pivot.y) * h, bottom = top - h;
    const int32_t anchor = std::clamp(static_cast<int32_t>(s.textAnchor), 0, 8);
    const int32_t column = anchor % 3, row = anchor / 3;
    const float textH = l.shownHeight;
    float y0 = top;
    // Aligns the height of the shown lines only, so cut-off lines do not shift the block. In the
    // 100 high example, 40 of text starts at 20 when centred and at -10 when aligned to the
    // bottom.
    if (row == 1) y0 = top - (h - textH) * 0.5f;
    else if (row == 2) y0 = bottom + textH;

    const Color32 base(s.color);
    bool anyGeometry = false;
    float ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
    // Gathers the bounds of drawn quads; the first point sets all four, so the origin is not drawn
    // in by default.
    auto grow = [&](float x, float y) {
        if (!anyGeometry) {
            ex0 = ex1 = x;
            ey0 = ey1 = y;
            anyGeometry = true;
        }
        ex0 = std::min(ex0, x);
        ex1 = std::max(ex1, x);
        ey0 = std::min(ey0, y);
        ey1 = std::max(ey1, y);
    };
    auto quad = [&](float x0, float y0q, float x1, float y1q, Color32 c, Vector2 bl, Vector2 tl, Vector2 tr,
                    Vector2 br) {
        // corners: top-left, top-right, bottom-right, bottom-left
        UIVertex* q = out + used;
        q[0] = UIVertex{{x0, y1q, 0}, c, tl, {}};
        q[1] = UIVertex{{x1, y1q, 0}, c, tr, {}};
        q[2] = UIVertex{{x1, y0q, 0}, c, br, {}};
        q[3] = UIVertex{{x0, y0q, 0}, c, bl, {}};
        used += 4;
    };

    float lineTop = y0;
    m_VisibleCount = 0;
    for (size_t k = 0; k < l.lines.size(); ++k) {
        const LineLayout& line = l.lines[k];
        const bool isShown = static_cast<int32_t>(k) < l.shown;
        float lw = line.width, shift = 0;
        // Aligns by outline instead of advance. For bounds 2 to 52 the width is 50 and the shift
        // -2, so in the left column the first outline touches the edge exactly.
        if (s.alignByGeometry && line.hasGeometry) {
            lw = line.geomMax - line.geomMin;
            shift = -line.geomMin;
        }
        float x = left + shift;
        if (column == 1) x = left + (w - lw) * 0.5f + shift;
        else if (column == 2) x = right - lw + shift;
        const float baseline = lineTop - line.ascent;
        if (isShown) {
            UILineInfo info;
            info.startCharIdx = line.start;
            info.height = RoundToInt(line.height);
            info.topY = lineTop;
            // The extra distance to the next line: height 20 at spacing 1.5 gives 10.
            info.leading = line.height * (s.lineSpacing - 1.0f);
            m_Lines.push_back(info);
            m_VisibleCount = line.end;
        }
        // Lines that are not shown still pass through here, so every unit gets a cursor position
        // and width; only vertices are held back.
        for (int32_t i = line.start; i < line.end; ++i) {
            const TextUnit& u = l.units[static_cast<size_t>(i)];
            const UnitLayout& c = l.cells[static_cast<size_t>(i)];
            UICharInfo& ci = m_Chars[static_cast<size_t>(i)];
            ci.cursorPos = {x, lineTop};
            ci.charWidth = c.width;
            if (isShown) {
                const Color32 col = u.hasColor ? u.color : base;
                if (c.visible && u.kind == TextUnit::Kind::Quad) {
                    const float qh = static_cast<float>(c.px);
                    // Splits the quad at the baseline in the line's own proportion of ascent to
                    // descent, with a fixed share for a line without height.
                    const float ratio = line.height > 0 ? line.ascent / (line.ascent + line.descent) : 0.8f;
                    const float qTop = baseline + qh * ratio;
                    quad(x, qTop - qh, x + c.width, qTop, col, {}, {}, {}, {});
                    grow(x, qTop - qh);
                    grow(x + c.width, qTop);
                } else if (c.visible) {
                    const CharacterInfo& g = c.glyph;
                    const float x0 = x + g.minX, x1 = x + g.maxX, yb = baseline + g.minY, yt = baseline + g.maxY;
                    quad(x0, yb, x1, yt, col, g.uvBottomLeft, g.uvTopLeft, g.uvTopRight, g.uvBottomRight);
                    grow(x0, yb);
                    grow(x1, yt);
                } else if (s.generateInvisibleVertices) {
                    // Four vertices at one point cover no area but keep the count at four per
                    // unit, so with this setting the vertices of shown unit i start at index 4 *
                    // i.
                    for (int v = 0; v < 4; ++v) out[used++] = UIVertex{{x, lineTop, 0}, col, {}, {}};
                }
            }
            x += c.width;
        }
        if (k + 1 == l.lines.size()) {
            // The extra entry gets the position after the last unit, on the last line.
            m_Chars[n].cursorPos = {x, lineTop};
            if (n > 0 && l.units[n - 1].kind == TextUnit::Kind::LineFeed) {
                // unreachable: a final line feed always opens an empty last line
            }
        }
        // Must advance by the same step Break used, or the lines placed here would not match the
        // heights it counted as fitting.
        lineTop -= line.height * s.lineSpacing;
    }
    m_Verts.resize(used);
    if (l.lines.empty()) m_Chars[n].cursorPos = {left, top};
    if (l.shown == static_cast<int32_t>(l.lines.size())) m_VisibleCount = static_cast<int32_t>(n);
    m_Extents = anyGeometry ? Rect::MinMaxRect(ex0, ey0, ex1, ey1) : Rect::zero;
}

}  // namespace Engine
