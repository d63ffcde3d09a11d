// KrText's static helpers for the game code: ellipsis fitting, hyphenated breaks, best-fit height.
// Every index is a UTF-16 unit; a surrogate pair is one character everywhere.
#include "ui/kr/text/KrText.h"

#include "engine/base/Saturate.h"
#include "engine/base/Utf16.h"
#include "engine/log/Log.h"
#include "engine/ui/core/RectTransform.h"

namespace Travok::UI::KrGUI {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Units of the character at i: 2 for a whole surrogate pair, else 1.
int32_t UnitsAt(std::u16string_view s, int32_t i) {
    // A high unit with no low unit behind it counts as one, so a walk moves on over broken text
    // and stays inside the string.
    const auto n = static_cast<int32_t>(s.size());
    return (IsHigh(s[i]) && i + 1 < n && IsLow(s[i + 1])) ? 2 : 1;
}
// Joins a pair into one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
// surrogate is returned as it is.
char32_t CodePointAt(std::u16string_view s, int32_t i) {
    if (UnitsAt(s, i) == 2) return 0x10000 + ((static_cast<char32_t>(s[i]) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
    return s[i];
}
bool StartsAt(std::u16string_view s, int32_t i, std::u16string_view what) {
    // i must not exceed the size: the unsigned subtraction would wrap. The length test comes
    // first, so a text too short for the pattern fails without a comparison.
    return s.size() - static_cast<std::size_t>(i) >= what.size() && s.substr(i, what.size()) == what;
}

// Glyph advances of one text's font at its size and style.
class Advances {
public:
    // Holds the font as a plain pointer, so callers check Valid() before asking for widths.
    explicit Advances(KrText& t) : m_Font(t.font().Get()), m_Size(t.fontSize()), m_Style(t.fontStyle()) {}
    bool Valid() const { return m_Font != nullptr; }
    void Request(std::u16string_view s) { m_Font->RequestCharactersInTexture(s, m_Size, m_Style); }
    float Of(char32_t cp) {
        Engine::CharacterInfo info;
        // A glyph the font cannot supply counts as zero wide.
        return m_Font->GetCharacterInfo(cp, info, m_Size, m_Style) ? info.advance : 0.0f;
    }
    float Of(std::u16string_view s) {
        float sum = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(s.size()); i += UnitsAt(s, i)) sum += Of(CodePointAt(s, i));
        return sum;
    }

private:
    Engine::Font* m_Font;
    int32_t m_Size;
    Engine::FontStyle m_Style;
};

}  // namespace

// The last unit already counts as behind the match: with Index 2 and Length 5, index 1 gives -1, 2
// to 5 give 0, and 6 gives 1.
int32_t KrText::InMatch(const KrTextMatch& match, int32_t index) noexcept {
    if (!match.Success || index < match.Index) return -1;
    if (index >= match.Index + match.Length - 1) return 1;
    return 0;
}

// "<color=#.*?>.*?</color>": the opening tag ends at its first '>', the span at the first "</color>" after it,
// both on the same line.
KrTextMatch KrText::MatchColorSpan(std::u16string_view text, int32_t start) {
    // In "a<color=#f00>b</color>" the tag opens at 1, its '>' is at 12 and the closing tag starts
    // at 14, so the result is Index 1, Length 21. An opening that is not completed on its line is
    // passed over and the search goes on.
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t p = std::max(start, 0); p < n; ++p) {
        if (!StartsAt(text, p, u"<color=#")) continue;
        // Both "<color=#" and "</color>" are 8 units long, hence the 8 here and in the length
        // below.
        int32_t q = p + 8;
        while (q < n && text[q] != u'>' && text[q] != u'\n') ++q;
        if (q >= n || text[q] != u'>') continue;
        for (int32_t r = q + 1; r < n && text[r] != u'\n'; ++r)
            if (StartsAt(text, r, u"</color>")) return {true, p, r + 8 - p};
    }
    return {};
}

namespace {
// "<open>.*?<close>" for single characters: the first open at or after start followed, on its line, by a close.
KrTextMatch MatchPair(std::u16string_view text, int32_t start, char16_t open, char16_t close) {
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t p = std::max(start, 0); p < n; ++p) {
        if (text[p] != open) continue;
        for (int32_t q = p + 1; q < n && text[q] != u'\n'; ++q)
            if (text[q] == close) return {true, p, q + 1 - p};
    }
    return {};
}
}  // namespace

// The match includes both brackets, so the content proper runs from Index + 1 to End() - 1.
KrTextMatch KrText::MatchTagContent(std::u16string_view text, int32_t start) { return MatchPair(text, start, u'>', u'<'); }
KrTextMatch KrText::MatchTag(std::u16string_view text, int32_t start) { return MatchPair(text, start, u'<', u'>'); }

void KrText::RefreshTextWithEllipsis(KrText* t, std::u16string_view ellipsis) {
    if (t == nullptr) return;
    // Values that are not positive select the rectangle's width as the limit and switch
    // hyphenation off.
    RefreshTextWithEllipsisWithLineInfo(t, ellipsis, -1, -1);
}

// Walks the text once, adding up advances in w and copying characters to out, and cuts at the
// first character that would leave no room for the marker. With a limit of 100, letters 10 wide
// and a marker 30 wide, the seventh letter reaches exactly 100 and stays; the eighth would make
// 110, so the marker takes its place. Tags of a colour span cost no width. maxLenght is the total
// over all lines, lineWidth the width of one.
void KrText::RefreshTextWithEllipsisWithLineInfo(KrText* t, std::u16string_view ellipsis, float maxLenght,
                                                 float lineWidth) {
    if (t == nullptr || t->m_Text16.empty()) {
        Engine::Log::Warning("KrText.RefreshTextWithEllipsisWithLineInfo: t is null or text is empty.");
        return;
    }
    Advances adv(*t);
    if (!adv.Valid()) return;
    const std::u16string text = t->m_Text16;
    const std::u16string_view e = ellipsis.empty() ? std::u16string_view(u"...") : ellipsis;
    const auto len = static_cast<int32_t>(text.size());
    const bool endsWithE = text.size() >= e.size() && std::u16string_view(text).substr(text.size() - e.size()) == e;
    const int32_t trailingStart = len - static_cast<int32_t>(e.size());
    // A marker already at the end of the text is exempt from the width test. Fitting an already
    // shortened text again therefore leaves it as it is instead of trimming its own marker.
    auto inTrailing = [&](int32_t i) { return endsWithE && i >= trailingStart; };
    adv.Request(e);
    adv.Request(text);

    const float eW = adv.Of(e);
    const Engine::RectTransform* rect = t->rectTransform();
    const float limit = maxLenght > 0 ? maxLenght : (rect ? rect->GetRect().width : 0.0f);
    float hW = 0;
    int32_t n = 0;
    if (lineWidth > 0) {
        hW = adv.Of(U'-');
        // The number of lines the total width fills, rounded up: 250 over lines of 100 gives 3. A
        // maxLenght that is not positive gives no lines and so no hyphens.
        n = Engine::CeilToInt(static_cast<double>(maxLenght) / lineWidth);
    }

    // Span content is held in spanBuf until the span ends or is cut, so that it can be written
    // between its tags in one go.
    std::u16string out, spanBuf;
    KrTextMatch span, content;
    bool spanOpen = false;
    float w = 0;
    int32_t line = 1;
    auto finish = [&](bool withMarker) {
        if (withMarker) out.append(e);
        t->SetText(std::u16string_view(out));
    };
    // The collected part of the span between the span's own first and last tags.
    auto writeSpan = [&]() {
        // Steps from tag to tag and keeps the last one that ends inside the span as the closing
        // tag. A span cut halfway is thus still closed: "<color=#f00>abcd</color>" cut after b
        // becomes "<color=#f00>ab</color>".
        const KrTextMatch open = MatchTag(text, span.Index);
        KrTextMatch close = open;
        for (KrTextMatch m = open; m.Success && m.End() <= span.End(); m = MatchTag(text, m.End())) close = m;
        out.append(text, open.Index, open.Length);
        out.append(spanBuf);
        out.append(text, close.Index, close.Length);
        spanBuf.clear();
    };

    // The loop header has no step; each path moves i on by a whole character.
    for (int32_t i = 0; i < len;) {
        const int32_t units = UnitsAt(text, i);
        const char32_t cp = CodePointAt(text, i);
        if (!spanOpen && text[i] == u'<') {
            const KrTextMatch m = MatchColorSpan(text, i);
            // The search also finds spans further on, so the match counts only if it starts right
            // here.
            if (m.Success && m.Index == i) {
                span = m;
                spanOpen = true;
                content = MatchTagContent(text, i);
            }
        }
        if (spanOpen) {
            const int32_t contentStart = content.Index + 1, contentEnd = content.End() - 1;
            if (i >= contentStart && i < contentEnd) {
                // The advance is added before the test here, unlike in the plain path below; both
                // compare the same sum.
                w += adv.Of(cp);
                if (eW + w > limit && !inTrailing(i)) {
                    // The span is written first, so the marker lands behind the closing tag and
                    // outside the colour.
                    writeSpan();
                    finish(true);
                    return;
                }
                spanBuf.append(text, i, units);
            }
            // The closing tag's last unit has been reached, so the finished span goes out and
            // plain text resumes.
            if (i + units >= span.End()) {
                writeSpan();
                spanOpen = false;
            }
            i += units;
            continue;
        }
        const float a = adv.Of(cp);
        const int32_t next = i + units;
        // Looks for the places where a line will wrap. The last line has no wrap after it, hence
        // line < n.
        if (n > 0 && line < n && next < len) {
            // With lines of 100 and letters 10 wide, this first holds at w = 80: this letter is
            // the ninth, and the tenth place goes to the hyphen. Between characters that are not
            // both letters the line still advances, without a hyphen.
            if (static_cast<float>(line) * lineWidth <= w + a + adv.Of(CodePointAt(text, next))) {
                ++line;
                if (IsChar(text[i]) && IsChar(text[next])) {
                    out.append(text, i, units);
                    out.push_back(u'-');
                    w += a + hW;
                    i = next;
                    continue;
                }
            }
        }
        if (eW + w + a > limit && !inTrailing(i)) {
            finish(true);
            return;
        }
        out.append(text, i, units);
        w += a;
        i = next;
    }
    // The text is set even when nothing was cut, because hyphens may have been added.
    finish(false);
}

void KrText::SetTextWithEllipsis(KrText* text, std::u16string_view value) {
    if (text == nullptr) return;
    const Engine::RectTransform* rect = text->rectTransform();
    const float ppu = text->pixelsPerUnit();
    const Engine::Vector2 size = rect ? rect->GetRect().Size() : Engine::Vector2();
    Engine::TextGenerator generator;
    const std::string utf8 = Engine::Utf16::ToUtf8(value);
    // Lays the value out with a generator of its own, so the label's cached layout is not touched
    // while measuring.
    generator.Populate(utf8, text->GetGenerationSettings(size * ppu));
    const int32_t v = generator.characterCountVisible();
    const auto length = static_cast<int32_t>(value.size());
    // When nothing or everything is visible, the value is set whole.
    if (v > 0 && v < length) {
        // The last visible place goes to the ellipsis: with 8 visible units, 7 are kept.
        int32_t keep = v - 1;
        // A pair cut in two is dropped whole.
        if (keep > 0 && IsHigh(value[keep - 1])) --keep;
        std::u16string cut(value.substr(0, keep));
        cut.push_back(u'\u2026');
        text->SetText(std::u16string_view(cut));
    } else {
        text->SetText(value);
    }
}

void KrText::RefreshTextHeightBestFit(KrText* text) {
    if (text == nullptr) return;
    Engine::RectTransform* rect = text->rectTransform();
    if (rect == nullptr) return;
    // Both overflow modes are set before the settings are taken, so the height is measured for
    // text wrapped to the width and free to grow downwards.
    text->SetVerticalOverflow(Engine::VerticalWrapMode::Overflow);
    text->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    const Engine::Vector2 sizeDelta = rect->SizeDelta();
    Engine::TextGenerationSettings settings = text->GetGenerationSettings(sizeDelta);
    const float preferred = text->cachedTextGeneratorForLayout().GetPreferredHeight(text->text(), settings);
    // An exact fit also turns best fit on. With best fit off, vertical overflow stays on from
    // above.
    if (sizeDelta.y <= preferred) {
        text->SetResizeTextForBestFit(true);
        text->SetVerticalOverflow(Engine::VerticalWrapMode::Truncate);
    } else {
        text->SetResizeTextForBestFit(false);
    }
    text->SetAllDirty();
}

std::u16string KrText::GetInsertBreakLineStr(std::u16string_view value, char16_t) {
    const Engine::RectTransform* rect = rectTransform();
    const Engine::Vector2 size = rect ? rect->GetRect().Size() : Engine::Vector2();
    Engine::TextGenerator generator;
    generator.Populate(Engine::Utf16::ToUtf8(value), GetGenerationSettings(size * pixelsPerUnit()));
    std::u16string out(value);
    int32_t inserted = 0;
    const auto& lines = generator.lines();
    for (std::size_t l = 1; l < lines.size(); ++l) {
        // Line starts refer to the text before any insertion, so breaks already added shift them:
        // starts 5 and 9 are inserted at 5 and 10. The first line is skipped because no break goes
        // before it.
        const int32_t at = lines[l].startCharIdx + inserted;
        if (at < 0 || at > static_cast<int32_t>(out.size())) break;
        out.insert(out.begin() + at, u'\n');
        ++inserted;
    }
    return out;
}

void KrText::RefreshTextBreakLine(KrText* t, std::u16string_view content) {
    if (t == nullptr) return;
    // Reads the layout the label already has, so the text must have been generated before; with
    // fewer than two lines there is no wrap to hyphenate.
    const auto& lines = t->cachedTextGenerator().lines();
    if (lines.size() < 2) return;
    std::u16string text = t->m_Text16;
    const auto textLength = static_cast<int32_t>(text.size());
    const auto contentLength = static_cast<int32_t>(content.size());
    int32_t index = lines[1].startCharIdx;
    // Here the content is taken to sit at the end of the longer text, and no-break spaces in it
    // are not counted. With 12 and 10 units, a second line starting at 4 and a no-break space at
    // position 1, the count reaches 4 at k = 5, so the index becomes 2 + 5 = 7.
    if (textLength > contentLength) {
        int32_t count = 0;
        for (int32_t k = 0; k < contentLength; ++k) {
            if (content[k] == u'\u00A0') continue;
            if (count == index) {
                index = (textLength - contentLength) + k;
                break;
            }
            ++count;
        }
    }
    // The letter test below reads the units on both sides of the index, so it must lie inside the
    // text.
    if (index < 1 || index >= textLength) return;
    // The hyphen goes in only where the wrap splits a word between two letters; otherwise the
    // label is not touched.
    if (IsChar(text[index - 1]) && IsChar(text[index])) {
        text.insert(text.begin() + index, u'-');
        t->SetText(std::u16string_view(text));
    }
}

}  // namespace Travok::UI::KrGUI
