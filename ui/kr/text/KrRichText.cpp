/*
 * Turns a marked-up source string into display text for the engine's text generator, plus records
 * of link stretches and inline objects. Parse drops the link tags it recognises and swaps accepted
 * object tags for quad placeholders, noting where each lands as vertex indices. OnPopulateMesh
 * lays the text out, maps those indices onto the vertices the generator produced, shifts lines for
 * the alignment, and derives object centres and link boxes. It only sets m_Dirty; the next Update
 * or DrawTag swaps the scene objects through the shared get and release events. The tag records,
 * m_Display16 and the generated text must come from the same parse, or the indices point at the
 * wrong quads.
 */
#include "ui/kr/text/KrRichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Saturate.h"
#include "engine/base/Utf16.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/events/EventData.h"

namespace Travok::UI::KrGUI {

namespace {

// Marks "no such position" in the lookup tables, which hold positions as 32-bit values.
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// No sane size needs more characters; it keeps every key walk bounded.
constexpr std::size_t kMaxNumberLength = 64;

// Events shared by every KrRichText: one supplies the object for a path, the other takes it back.
struct Statics {
    KrRichText::GetTemplate get;
    KrRichText::ReleaseTemplate release;
};
// The first call creates the events and registers Reset, so the hook is in place before a handler
// can be added.
Statics& S() {
    static Statics s = [] {
        Engine::ProcessResetHooks::Register(&KrRichText::Reset);
        return Statics{};
    }();
    return s;
}

// Folds ASCII letters only, so tag matching does not depend on the locale.
char16_t Lower(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// First vertex index of the unit at this offset: offset 3 gives 12. Huge texts stop at the int32
// limit instead of wrapping.
int32_t Index4(std::size_t length) { return Engine::SaturateCast<int32_t>(length * 4); }

}  // namespace

// Parse results, link boxes and shown objects are not copied. The copy owns no scene objects and
// builds its own records when OnEnable parses the copied source.
KrRichText::KrRichText(const KrRichText& other)
    : KrText(other), m_RichText(other.m_RichText), m_OnClick(other.m_OnClick), m_LineAlignment(other.m_LineAlignment) {}

KrRichText::~KrRichText() = default;

KrRichText::GetTemplate& KrRichText::OnGetTemplate() { return S().get; }
KrRichText::ReleaseTemplate& KrRichText::OnReleaseTemplate() { return S().release; }
void KrRichText::Reset() {
    S().get.Clear();
    S().release.Clear();
}

// ---- source ----

void KrRichText::SetrichText(std::string_view value) {
    // An explicit text replaces a localized one, so the key goes even when the value turns out to
    // be unchanged.
    SetLocalizationKey("");
    if (value.empty()) {
        if (text().empty()) return;
        m_Display16.clear();
        Engine::Text::SetText("");
        SetVerticesDirty();
        m_RichText.clear();
        return;
    }
    // Compares sources, not display texts: two sources can show the same text yet differ in link
    // parameters or object paths.
    if (value == m_RichText) return;
    Engine::Text::SetText(Parse(value));
    SetVerticesDirty();
    SetLayoutDirty();
    m_RichText = std::string(value);
}

// Alignment matters only while the mesh is built, so the source is not parsed again.
void KrRichText::SetlineAlignment(LineAlignment a) {
    if (a == m_LineAlignment) return;
    m_LineAlignment = a;
    SetVerticesDirty();
    SetLayoutDirty();
}

void KrRichText::Set(float value) {
    KrText::Set(value);
    SetrichText(text());
}

void KrRichText::OnEnable() {
    // Parse emits quad tags, which the generator treats as markup only in rich-text mode.
    SetSupportRichText(true);
    SetAlignByGeometry(true);
    // The parse records are not among the visited fields, so they are rebuilt here from m_RichText
    // before the base class enables the text.
    const std::string display = Parse(m_RichText);
    Engine::Text::SetText(display);
    if (!LocalizationKey().empty() && LocalizationKey() != display) SetLocalizationKey("");
    KrText::OnEnable();
}

// ---- parsing ----

bool KrRichText::IsTagName(std::u16string_view text, std::u16string_view tag, std::size_t index, std::size_t& end) {
    end = index + tag.size();
    // Testing index first keeps the unsigned subtraction from wrapping.
    if (index > text.size() || text.size() - index < tag.size()) return false;
    for (std::size_t k = 0; k < tag.size(); ++k)
        if (Lower(text[index + k]) != tag[k]) return false;
    return true;
}

// Compares the number of openings and closings, not their order. "<href=a>x" gives 1 against 0,
// and Parse then leaves every link tag in the text as plain characters. "</href><href=a>" passes
// with 1 against 1, so Parse still has to check its stack before closing.
bool KrRichText::AllHrefTagVaild(std::u16string_view text) {
    // One backward pass finds the next '>' of every position, so the walk stays linear.
    std::vector<uint32_t> nextGt(text.size() + 1, kNone);
    for (std::size_t i = text.size(); i-- > 0;) nextGt[i] = text[i] == u'>' ? static_cast<uint32_t>(i) : nextGt[i + 1];
    int64_t opens = 0, closes = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        if (IsTagName(text, u"<href=", i, end) && nextGt[end] != kNone) {
            ++opens;
            // Jumping past the '>' keeps a '<' inside the parameter from counting as another tag,
            // matching how Parse consumes an opening tag.
            i = nextGt[end] + 1;
        } else if (IsTagName(text, u"</href>", i, end)) {
            ++closes;
            i = end;
        } else {
            ++i;
        }
    }
    return opens == closes;
}

// Copies the accepted grammar into an ASCII buffer and converts that, so "+1.5e+2" becomes
// "1.5e+2" and yields 150. Negative and zero values pass here; GetTemplateParams refuses them as
// sizes.
bool KrRichText::ParseNumber(std::u16string_view text, float& value) {
    if (text.empty() || text.size() > kMaxNumberLength) return false;
    std::string ascii;
    std::size_t i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        // A leading plus is dropped because std::from_chars accepts only a minus there.
        if (text[0] == u'-') ascii.push_back('-');
        ++i;
    }
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        ascii.push_back(static_cast<char>(c));
    }
    // Refuses a lone sign or point, while "5." and ".5" pass.
    if (!digits) return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
        bool expDigits = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            ascii.push_back(static_cast<char>(text[i]));
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    // The whole value must be consumed, so "12px" is not a number.
    if (i != text.size()) return false;
    double d = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), d);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large is infinite (refused later as a size); too small is 0.
        d = std::fabs(d) < 1 ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = static_cast<float>(d);
    return true;
}

// 1 for a valid step (next set), 0 for an invalid key at p.
int8_t KrRichText::KeyStep(std::u16string_view text, std::size_t p, std::size_t close, std::size_t& next) const {
    const char16_t c = Lower(text[p]);
    if (c != u'p' && c != u'w' && c != u'h' && c != u's') {
        next = p + 1;
        return 1;
    }
    if (p + 1 >= close || text[p + 1] != u'=') return 0;
    const std::size_t vstart = p + 2;
    // A value runs to the next space or to close, whichever comes first. When it would start at
    // close it is empty, which both the path and the number checks refuse.
    const std::size_t vend = std::min<std::size_t>(vstart < close ? m_NextSpace[vstart] : close, close);
    next = vend;
    if (c == u'p') return vend > vstart ? 1 : 0;
    float v = 0;
    return ParseNumber(text.substr(vstart, vend - vstart), v) ? 1 : 0;
}

// Walks from start to close; results are remembered per position, so later walks from inside a refused tag
// cost nothing.
bool KrRichText::KeyChainValid(std::u16string_view text, std::size_t start, std::size_t close) {
    std::vector<std::size_t> chain;
    std::size_t p = start;
    int8_t result = 1;
    while (p < close) {
        // -1 means not judged yet, 0 refused and 1 valid.
        if (m_KeyState[p] != -1) {
            result = m_KeyState[p];
            break;
        }
        chain.push_back(p);
        std::size_t next = p;
        if (KeyStep(text, p, close, next) == 0) {
            result = 0;
            break;
        }
        p = next;
    }
    for (std::size_t q : chain) m_KeyState[q] = result;
    return result == 1;
}

// Checks the whole chain first, so the second walk can ignore KeyStep's result and only collect
// values. The outputs may have been overwritten even when it returns false. A repeated key takes
// its last value: "w=1 w=2" gives width 2.
bool KrRichText::GetTemplateParams(std::u16string_view text, std::size_t start, std::size_t close,
                                   std::string& path, float& width, float& height, float& scale) {
    if (!KeyChainValid(text, start, close)) return false;
    const float fs = static_cast<float>(fontSize());
    path.clear();
    // Without w or h the object is a square of the font size.
    width = height = fs;
    scale = 1;
    for (std::size_t p = start; p < close;) {
        std::size_t next = p;
        KeyStep(text, p, close, next);
        // A skipped character advances by exactly one, whereas a valid key advances by at least
        // three: letter, '=' and one value unit.
        if (next > p + 1) {
            const std::u16string_view value = text.substr(p + 2, next - (p + 2));
            const char16_t c = Lower(text[p]);
            if (c == u'p') {
                path = Engine::Utf16::ToUtf8(value);
            } else {
                float v = 0;
                ParseNumber(value, v);
                (c == u'w' ? width : c == u'h' ? height : scale) = v;
            }
        }
        p = next;
    }
    // Sizes must be finite and positive, and so must what the generator receives.
    auto good = [](float v) { return std::isfinite(v) && v > 0; };
    if (path.empty() || !good(width) || !good(height) || !good(scale)) return false;
    // Parse writes this product and quotient into the quad tag. Two finite sizes can still
    // overflow a float, as 1e30 times 1e30 does, or shrink to 0.
    return good(height * scale) && good(width / height);
}

// Scans once, with i as the read position and s as the first unit not yet output. Accepted tags
// flush the text before them and move both past the tag. Refused ones advance i by one, so they
// stay in the literal text. Results live in members until the next call, which clears them first.
std::string KrRichText::Parse(std::string_view source) {
    m_HrefParamStack.clear();
    m_HrefTagInfos.clear();
    m_TemplateTagInfos.clear();
    m_Display16.clear();
    if (source.empty()) return {};
    // UTF-16 is used because the generator's characters, and so the vertex indices, count in those
    // units.
    const std::u16string src = Engine::Utf16::FromUtf8(source);
    const std::size_t n = src.size();
    // The extra entry makes a lookup at n legal, which happens when a tag name ends the source.
    m_NextGt.assign(n + 1, kNone);
    m_NextClose.assign(n + 1, kNone);
    // Defaults to n rather than kNone because KeyStep uses it directly as an upper bound for a
    // value.
    m_NextSpace.assign(n + 1, static_cast<uint32_t>(n));
    m_KeyState.assign(n + 1, -1);
    for (std::size_t i = n; i-- > 0;) {
        m_NextGt[i] = src[i] == u'>' ? static_cast<uint32_t>(i) : m_NextGt[i + 1];
        m_NextClose[i] = (src[i] == u'/' && i + 1 < n && src[i + 1] == u'>') ? static_cast<uint32_t>(i)
                                                                             : m_NextClose[i + 1];
        m_NextSpace[i] = src[i] == u' ' ? static_cast<uint32_t>(i) : m_NextSpace[i + 1];
    }
    const bool links = AllHrefTagVaild(src);
    std::u16string& out = m_Display16;
    std::size_t s = 0, end = 0;
    // Outputs the pending text and, inside a link, records it as a segment of the innermost one.
    // Two units at the start of the output cover vertices 0 to 7. An empty stretch gets an end one
    // below its start, which DealHrefTagInfo skips.
    auto appendLiteral = [&](std::size_t to) {
        const int32_t startIndex = Index4(out.size());
        out.append(src, s, to - s);
        if (!m_HrefParamStack.empty())
            m_HrefTagInfos.push_back({startIndex, 0, Index4(out.size()) - 1, 0, m_HrefParamStack.back(), {}});
    };
    std::string path;
    float w = 0, h = 0, sc = 1;
    for (std::size_t i = 0; i < n;) {
        if (src[i] != u'<') {
            ++i;
            continue;
        }
        if (links && IsTagName(src, u"<href=", i, end) && m_NextGt[end] != kNone) {
            const std::size_t gt = m_NextGt[end];
            // Flushed before the push, so text ahead of a nested link still belongs to the outer
            // one.
            appendLiteral(i);
            m_HrefParamStack.push_back(Engine::Utf16::ToUtf8(std::u16string_view(src).substr(end, gt - end)));
            i = s = gt + 1;
            continue;
        }
        // With no link open, a closing tag stays in the output as ordinary text.
        if (links && !m_HrefParamStack.empty() && IsTagName(src, u"</href>", i, end)) {
            const int32_t startIndex = Index4(out.size());
            out.append(src, s, i - s);
            m_HrefTagInfos.push_back({startIndex, 0, Index4(out.size()) - 1, 0, m_HrefParamStack.back(), {}});
            m_HrefParamStack.pop_back();
            i = s = end;
            continue;
        }
        if (IsTagName(src, u"<p=", i, end) && m_NextClose[end] != kNone) {
            const std::size_t close = m_NextClose[end];
            // The walk starts at '<' itself, which KeyStep skips, so the path is read as just
            // another key.
            if (GetTemplateParams(src, i, close, path, w, h, sc)) {
                appendLiteral(i);
                TemplateTagInfo info;
                // Taken after the flush, so it points at the '<' of the quad tag, the unit whose
                // vertices stand for the object.
                info.startIndex = Index4(out.size());
                info.path = path;
                info.width = w;
                info.height = h;
                info.scale = sc;
                m_TemplateTagInfos.push_back(std::move(info));
                // The quad's width is a ratio of its size. With w=40, h=20 and s=1.5 the tag gets
                // size 30 and width 2, which makes it 60 wide, or 40 times 1.5.
                out += Engine::Utf16::FromUtf8(
                    Engine::Format("<quad size={0:0.#########} width={1:0.#########}/>", h * sc, w / h));
                // An object inside a link is a clickable segment of its own, covering the units of
                // its quad tag.
                if (!m_HrefParamStack.empty())
                    m_HrefTagInfos.push_back({m_TemplateTagInfos.back().startIndex, 0, Index4(out.size()) - 1, 0,
                                              m_HrefParamStack.back(), {}});
                i = s = close + 2;
                continue;
            }
        }
        ++i;
    }
    // The tail gets no link segment. In "</href><href=a>b" the counts balance but the link is
    // never closed, so "b" is shown without being clickable.
    out.append(src, s, n - s);
    return Engine::Utf16::ToUtf8(out);
}

// ---- mesh ----

bool KrRichText::HideRichVertex() const {
    const Engine::TextGenerator& g = const_cast<KrRichText*>(this)->cachedTextGenerator();
    // The generator's characters end with one entry past the last unit.
    const int64_t units = std::max<int64_t>(g.characterCount() - 1, 0);
    return g.vertexCount() > 0 && units * 4 != g.vertexCount();
}

// Adds four to carried for each drawn unit that starts in [from, to). For "a b" over 0 to 12 the
// letters count and the space does not, giving 8. Passing the last result back in as carried lets
// callers move through the text without recounting it.
int32_t KrRichText::GetOverrideIndex(int32_t from, int32_t to, int32_t carried) const {
    const auto& chars = const_cast<KrRichText*>(this)->cachedTextGenerator().characters();
    // Units past the generator's characters (a truncated text) count as drawing nothing.
    const int64_t known = std::max<int64_t>(static_cast<int64_t>(chars.size()) - 1, 0);
    for (int32_t i = std::max(from, 0); i < to; ++i) {
        if (i % 4 != 0) continue;
        const int32_t u = i / 4;
        // Later units are unknown as well, so the count can stop here.
        if (u >= known || static_cast<std::size_t>(u) >= m_Display16.size()) break;
        if (chars[static_cast<std::size_t>(u)].charWidth != 0 && m_Display16[static_cast<std::size_t>(u)] != u' ')
            carried += 4;
    }
    return carried;
}

int32_t KrRichText::GetLine(int32_t vertexIndex) const {
    if (m_LineStartIndex.size() < 2) return 0;
    for (std::size_t k = 0; k + 1 < m_LineStartIndex.size(); ++k)
        if (m_LineStartIndex[k] <= vertexIndex && m_LineStartIndex[k + 1] > vertexIndex) return static_cast<int32_t>(k);
    return static_cast<int32_t>(m_LineStartIndex.size()) - 1;
}

// Stores line starts in the numbering of the vertex buffer, because GetLine is called with buffer
// indices. The generator must already hold the current text.
void KrRichText::SetLineStartIndex(bool hidden) {
    m_LineStartIndex.clear();
    int32_t from = 0, carried = 0;
    for (const Engine::UILineInfo& line : cachedTextGenerator().lines()) {
        const int32_t index = Engine::SaturateCast<int32_t>(static_cast<int64_t>(line.startCharIdx) * 4);
        if (hidden) {
            carried = GetOverrideIndex(from, index, carried);
            from = std::max(from, index);
            m_LineStartIndex.push_back(carried);
        } else {
            m_LineStartIndex.push_back(index);
        }
    }
}

void KrRichText::DealTagOverrideIndex() {
    int32_t from = 0, carried = 0;
    auto translate = [&](int32_t to) {
        // The running count only moves forward, so an earlier index restarts it from the
        // beginning.
        if (to < from) {
            from = 0;
            carried = 0;
        }
        carried = GetOverrideIndex(from, to, carried);
        from = to;
        return carried;
    };
    for (TemplateTagInfo& t : m_TemplateTagInfos) t.overrideStartIndex = translate(t.startIndex);
    // The links are a second list that begins again at the front of the text.
    from = carried = 0;
    for (HrefTagInfo& h : m_HrefTagInfos) {
        h.overrideStartIndex = translate(h.startIndex);
        // Translates the exclusive end and steps back one. A segment that drew nothing thus ends
        // just below its start and counts as empty.
        h.overrideEndIndex = translate(h.endIndex + 1) - 1;
    }
}

void KrRichText::SetTemplateTagValid(int32_t vertexCount, bool hidden) {
    for (TemplateTagInfo& t : m_TemplateTagInfos) {
        const int64_t start = hidden ? t.overrideStartIndex : t.startIndex;
        // The object's whole quad must exist: a start of 8 needs at least 12 vertices. Objects cut
        // off by truncation stay unused and are not created.
        t.used = vertexCount >= start + 4;
    }
}

int32_t KrRichText::ObjectAt(int32_t vertexIndex, bool hidden) const {
    for (std::size_t k = 0; k < m_TemplateTagInfos.size(); ++k) {
        const TemplateTagInfo& t = m_TemplateTagInfos[k];
        if (t.used && (hidden ? t.overrideStartIndex : t.startIndex) == vertexIndex) return static_cast<int32_t>(k);
    }
    return -1;
}

// Measures each line's text from corner 0 (top) and corner 2 (bottom) of its quads, leaving out
// object quads, and passes the line to DealVertex when the next one begins. Needs the line starts
// and used flags to be set already.
void KrRichText::AdjustVertexHeight(std::vector<Engine::UIVertex>& verts, bool hidden) {
    const int32_t count = static_cast<int32_t>(verts.size());
    std::vector<int32_t> objects;
    float top = std::numeric_limits<float>::lowest(), bottom = std::numeric_limits<float>::max();
    int32_t line = -1, from = 0;
    bool skip = false;
    for (int32_t i = 0; i < count; ++i) {
        if (i % 4 == 0) {
            const int32_t l = GetLine(i);
            if (l != line) {
                if (line >= 0) DealVertex(verts, top, bottom, objects, from, i);
                line = l;
                from = i;
                objects.clear();
                top = std::numeric_limits<float>::lowest();
                bottom = std::numeric_limits<float>::max();
            }
            const int32_t object = ObjectAt(i, hidden);
            // Kept for the next three corners, so corner 2 of an object or empty quad is ignored
            // too.
            skip = object >= 0;
            if (skip) {
                objects.push_back(object);
                continue;
            }
            // Units that draw nothing (degenerate quads at the cursor) do not make the line taller.
            skip = i + 2 < count && verts[static_cast<std::size_t>(i)].position == verts[static_cast<std::size_t>(i + 2)].position;
            if (skip) continue;
            top = std::max(top, verts[static_cast<std::size_t>(i)].position.y);
        } else if (i % 4 == 2 && !skip) {
            bottom = std::min(bottom, verts[static_cast<std::size_t>(i)].position.y);
        }
    }
    // No later line triggers the final one, so it is handled here.
    if (line >= 0) DealVertex(verts, top, bottom, objects, from, count);
}

// Aligns one line, vertices [from, to), with its objects. Positions must already be in local
// units, because they are compared with the objects' own heights.
void KrRichText::DealVertex(std::vector<Engine::UIVertex>& verts, float top, float bottom,
                            std::vector<int32_t>& objects, int32_t from, int32_t to) {
    if (to < 1) return;
    const bool hidden = HideRichVertex();
    // Puts the tallest object first, which decides whether the text or the objects set the line
    // height.
    std::stable_sort(objects.begin(), objects.end(), [this](int32_t a, int32_t b) {
        return m_TemplateTagInfos[static_cast<std::size_t>(a)].showHeight() >
               m_TemplateTagInfos[static_cast<std::size_t>(b)].showHeight();
    });
    const float tallest = objects.empty() ? 0.0f : m_TemplateTagInfos[static_cast<std::size_t>(objects[0])].showHeight();
    // top keeps its initial value when a line holds only objects, and its text height is then 0.
    const float lineHeight = top >= bottom && top != std::numeric_limits<float>::lowest() ? top - bottom : 0.0f;
    const bool mid = m_LineAlignment == LineAlignment::Mid;
    auto startOf = [&](int32_t k) {
        const TemplateTagInfo& t = m_TemplateTagInfos[static_cast<std::size_t>(k)];
        return static_cast<std::size_t>(hidden ? t.overrideStartIndex : t.startIndex);
    };
    if (tallest > lineHeight) {
        // For an object of 40 on a text line of 20, Mid raises the text by 10 and Up by 20.
        const float raise = mid ? (tallest - lineHeight) / 2 : tallest - lineHeight;
        for (int32_t i = from; i < to; ++i) verts[static_cast<std::size_t>(i)].position.y += raise;
        for (int32_t k : objects) {
            const float sh = m_TemplateTagInfos[static_cast<std::size_t>(k)].showHeight();
            const float o = mid ? (tallest - sh) / 2 : tallest - sh;
            // The loop above raised the object quads as well, so that is taken out and only their
            // own offset stays. With a tallest of 40, an object of 30 ends up 5 higher for Mid and
            // 10 for Up, while the tallest does not move.
            for (std::size_t c = 0; c < 4 && startOf(k) + c < verts.size(); ++c)
                verts[startOf(k) + c].position.y += -raise + o;
        }
        return;
    }
    // Here the text is at least as tall as every object, so bottom is a measured value. Each
    // smaller object is placed with its lower edge o above it: 5 for an object of 10 in a Mid line
    // of 20.
    for (int32_t k : objects) {
        const float sh = m_TemplateTagInfos[static_cast<std::size_t>(k)].showHeight();
        const float o = mid ? (lineHeight - sh) / 2 : lineHeight - sh;
        if (!(o > 0) || startOf(k) + 3 >= verts.size()) continue;
        // Read before the loop, which moves this corner along with the others.
        const float third = verts[startOf(k) + 2].position.y;
        for (std::size_t c = 0; c < 4; ++c) verts[startOf(k) + c].position.y += o - (third - bottom);
    }
}

// Works on the final quads in the helper, so the centres include the alignment shifts.
void KrRichText::DealTemplateTagInfo(Engine::VertexHelper& vh, bool hidden) {
    const int32_t count = vh.currentVertCount();
    Engine::UIVertex v;
    for (TemplateTagInfo& t : m_TemplateTagInfos) {
        if (!t.used) continue;
        const int32_t start = hidden ? t.overrideStartIndex : t.startIndex;
        if (start < 0 || start + 4 > count) continue;
        Engine::Vector3 sum{};
        for (int32_t c = 0; c < 4; ++c) {
            vh.PopulateUIVertex(v, start + c);
            // With one uv for all corners the quad samples a single point of the font texture
            // instead of a glyph area; the scene object is what should be seen there.
            v.uv0 = {};
            vh.SetUIVertex(v, start + c);
            sum = sum + v.position;
        }
        t.pos = {sum.x / 4, sum.y / 4, 0};
    }
}

void KrRichText::DealHrefTagInfo(const Engine::VertexHelper& vh, bool hidden) {
    const std::vector<Engine::UIVertex>& verts = vh.Vertices();
    const int32_t count = static_cast<int32_t>(verts.size());
    for (HrefTagInfo& h : m_HrefTagInfos) {
        // Segments outlive a mesh rebuild, so boxes from the last layout have to go first.
        h.boxes.clear();
        const int32_t start = hidden ? h.overrideStartIndex : h.startIndex;
        const int32_t end = hidden ? h.overrideEndIndex : h.endIndex;
        // Skips empty segments and those wholly beyond a truncated text; a partly cut one keeps
        // boxes for what was drawn.
        if (end < start || start < 0 || start >= count) continue;
        Engine::Vector2 lo(verts[static_cast<std::size_t>(start)].position);
        Engine::Vector2 hi = lo;
        int32_t line = GetLine(start);
        for (int32_t k = start + 1; k <= end && k < count; ++k) {
            const Engine::Vector2 p(verts[static_cast<std::size_t>(k)].position);
            // Only the first corner of a quad can open a new line. A link wrapped over two lines
            // gets two boxes, so the space between them does not react to clicks.
            if (k % 4 == 0 && GetLine(k) != line) {
                h.boxes.push_back(Engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
                lo = hi = p;
                line = GetLine(k);
                continue;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        h.boxes.push_back(Engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
    }
}

void KrRichText::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    if (!font()) return;
    // Every return after this point has to release the hold again.
    HoldFontTextureCallback(true);
    const Engine::RectTransform* rt = rectTransform();
    const Engine::Vector2 size = rt ? rt->GetRect().Size() : Engine::Vector2();
    const float ppu = pixelsPerUnit();
    Engine::TextGenerator& g = cachedTextGenerator();
    // The generator works in pixels, hence the multiplication here and the division of its
    // positions below.
    g.PopulateWithErrors(text(), GetGenerationSettings(size * ppu));
    const std::vector<Engine::UIVertex>& src = g.verts();
    // Rounds down to whole quads, since everything after this works on groups of four.
    const std::size_t count = src.size() / 4 * 4;
    if (count == 0) {
        m_LineStartIndex.clear();
        // Nothing was drawn, so no object may be created and no link hit. m_Dirty is still set
        // below so that objects already shown are released.
        for (TemplateTagInfo& t : m_TemplateTagInfos) t.used = false;
        for (HrefTagInfo& h : m_HrefTagInfos) h.boxes.clear();
        HoldFontTextureCallback(false);
        m_Dirty = true;
        return;
    }
    const bool hidden = HideRichVertex();
    SetLineStartIndex(hidden);
    // Must follow the generator run and precede SetTemplateTagValid, which reads the override
    // starts.
    if (hidden) DealTagOverrideIndex();
    SetTemplateTagValid(static_cast<int32_t>(count), hidden);

    const float unitsPerPixel = 1.0f / ppu;
    Engine::Vector2 rounding = Engine::Vector2(src[0].position.x, src[0].position.y) * unitsPerPixel;
    // One shift, taken from the first vertex, snaps the text to the pixel grid. Applying it to all
    // vertices keeps the spacing between glyphs.
    rounding = PixelAdjustPoint(rounding) - rounding;
    m_Verts.assign(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(count));
    for (Engine::UIVertex& v : m_Verts) {
        v.position.x = v.position.x * unitsPerPixel + rounding.x;
        v.position.y = v.position.y * unitsPerPixel + rounding.y;
    }
    const bool anyUsed = std::any_of(m_TemplateTagInfos.begin(), m_TemplateTagInfos.end(),
                                     [](const TemplateTagInfo& t) { return t.used; });
    // Down keeps the generator's own placement, and a text without usable objects needs no shift.
    if (m_LineAlignment != LineAlignment::Down && anyUsed) AdjustVertexHeight(m_Verts, hidden);
    for (std::size_t i = 0; i + 3 < m_Verts.size(); i += 4)
        vh.AddUIVertexQuad(std::span<const Engine::UIVertex>(m_Verts.data() + i, 4));
    DealTemplateTagInfo(vh, hidden);
    DealHrefTagInfo(vh, hidden);
    HoldFontTextureCallback(false);
    m_Dirty = true;
}

// ---- inline objects ----

void KrRichText::Update() { DrawTag(); }

// Several mesh rebuilds between two calls lead to a single recreation of the objects.
void KrRichText::DrawTag() {
    if (!m_Dirty) return;
    m_Dirty = false;
    CreateTag();
}

// Releases every shown object and requests new ones, even for tags that did not change. Relies on
// the used flags and centres left by the last mesh pass.
void KrRichText::CreateTag() {
    Statics& s = S();
    for (std::size_t i = m_ShowTemplates.size(); i-- > 0;) {
        const Engine::Ref<Engine::SceneObject> shown = m_ShowTemplates[i];
        // With a release handler attached, the object's fate is up to that handler; otherwise it
        // is destroyed here.
        if (!s.release.IsEmpty())
            s.release.Invoke(shown);
        else if (shown)
            Engine::Object::DestroyImmediate(shown);
    }
    m_ShowTemplates.clear();
    Engine::Ref<Engine::SceneObject> self = GetSceneObject();
    for (const TemplateTagInfo& t : m_TemplateTagInfos) {
        if (!t.used) continue;
        Engine::Ref<Engine::SceneObject> object;
        s.get.Invoke(t.path, object);
        // With no handler, or none that supplies an object, the quad's space simply stays empty.
        if (!object) continue;
        object->SetParent(self, false);
        Engine::Ref<Engine::Transform> tr = object->GetTransform();
        tr->SetLocalScale({t.scale, t.scale, t.scale});
        tr->SetLocalRotation(Engine::Quaternion::identity);
        if (Engine::Ref<Engine::RectTransform> r = object->GetComponent<Engine::RectTransform>()) {
            // t.pos is the centre of the quad, so the pivot has to be the object's centre too. The
            // position is written last, after pivot and anchors.
            r->SetPivot({0.5f, 0.5f});
            r->SetAnchorMin({0, 0});
            r->SetAnchorMax({0, 0});
        }
        tr->SetLocalPosition(t.pos);
        m_ShowTemplates.push_back(object);
    }
}

// ---- click ----

void KrRichText::OnPointerClick(Engine::PointerEventData& eventData) {
    Engine::Vector2 local;
    Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position,
                                                                    eventData.pressEventCamera(), local);
    for (const HrefTagInfo& h : m_HrefTagInfos) {
        for (const Engine::Rect& b : h.boxes) {
            // The upper edges are excluded, so a point on the border between two touching boxes
            // belongs to just one of them.
            if (b.XMin() <= local.x && local.x < b.XMax() && b.YMin() <= local.y && local.y < b.YMax()) {
                OnClickHrefRect(h.param);
                return;
            }
        }
    }
}

void KrRichText::OnClickHrefRect(const std::string& param) {
    m_OnClick.Invoke(param);
    Engine::Log::Info(param, this);
}

// Only the source, the event and the alignment are visited; the other members are rebuilt by
// parsing and meshing.
void KrRichText::VisitFields(Engine::FieldVisitor& v) {
    KrText::VisitFields(v);
    v.Field("m_RichText", m_RichText);
    v.Field("m_OnClick", m_OnClick);
    v.Field("m_LineAlignment", m_LineAlignment);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrRichText, "Travok.UI.KrGUI.KrRichText", "Assembly-CSharp")
    .Base<Travok::UI::KrGUI::KrText>();
