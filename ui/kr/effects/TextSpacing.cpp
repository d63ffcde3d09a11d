/*
 * Spreads a text's characters by moving whole quads sideways after the mesh has been generated.
 * ModifyMesh copies the mesh into a stream of six vertices per quad, matches it against the text
 * split at line feeds, adds an x offset per character according to the alignment, and writes the
 * corners back. The match rests on counting characters the way the mesh has quads, so the search
 * for blank quads must come before the counting.
 */
#include "ui/kr/effects/TextSpacing.h"

#include "engine/base/Utf16.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/text/Text.h"

namespace Travok::UI::KrGUI {

void TextSpacing::ModifyMesh(Engine::VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) return;
    Engine::Ref<Engine::Text> text = GetComponent<Engine::Text>();
    if (!text) {
        Engine::Log::Error("Missing Text component", this);
        return;
    }
    // The remainder drops the vertical part of the anchor: UpperLeft and MiddleLeft both become
    // Left.
    const int32_t anchor = static_cast<int32_t>(text->alignment()) % 3;
    const auto alignment = static_cast<HorizontalAligmentType>(anchor);

    vh.GetUIVertexStream(m_Stream);
    const int32_t streamCount = static_cast<int32_t>(m_Stream.size());
    bool blankQuads = false;
    for (int32_t q = 0; q + 1 < streamCount; q += 6) {
        const Engine::Vector3 a = m_Stream[static_cast<std::size_t>(q)].position;
        const Engine::Vector3 b = m_Stream[static_cast<std::size_t>(q + 1)].position;
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        // A quad whose first two corners coincide is blank; one is enough to count spaces and line
        // feeds as quads.
        if (dx * dx + dy * dy + dz * dz < 1e-10f) {
            blankQuads = true;
            break;
        }
    }

    // Character counts per piece of the text between line feeds, in UTF-16 units as the generator counts.
    // Decoded into the kept buffer: no allocation once it is large enough.
    m_Text.clear();
    const std::string& source = text->text();
    for (std::size_t pos = 0; pos < source.size();) {
        const char32_t cp = Engine::Utf8::Decode(source, pos);
        if (cp >= 0x10000) {
            m_Text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            m_Text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            m_Text.push_back(static_cast<char16_t>(cp));
        }
    }
    // Without blank quads a space has nothing in the stream, and counting it would push later
    // characters onto the wrong quads.
    if (!blankQuads) std::erase(m_Text, u' ');
    m_Pieces.clear();
    int32_t run = 0;
    for (char16_t c : m_Text) {
        if (c == u'\n') {
            m_Pieces.push_back(run);
            run = 0;
        } else {
            ++run;
        }
    }
    m_Pieces.push_back(run);

    const float fontSize = static_cast<float>(text->fontSize());
    const std::size_t pieceCount = m_Pieces.size();
    int32_t start = 0;
    for (std::size_t p = 0; p < pieceCount; ++p) {
        const bool last = p + 1 == pieceCount;
        int32_t chars = m_Pieces[p];
        // A line feed's quad belongs to the piece it ends. With blank quads "ab\nc d" has pieces
        // of 2 and 3; the first becomes 3 quads, vertices 0 to 17, and the second starts at 18.
        if (blankQuads && (!last || pieceCount == 1)) ++chars;
        const Line line(start, chars);
        start = line.EndVertexIndex + 1;
        int32_t span = line.EndVertexIndex - line.StartVertexIndex;
        if (last && blankQuads) span += 6;
        // For 3 characters span is 17 and h is 0.5, giving -0.5, 0.5 and 1.5 spacings; for 4 it is
        // 23 and h is 0, giving -1 to 2. The mean is half a spacing both times.
        const float h = (span / 6) % 2 == 0 ? 0.5f : 0.0f;
        float shift = 0;
        for (int32_t k = line.StartVertexIndex; k <= line.EndVertexIndex && k < streamCount; ++k) {
            if (k < 0) continue;
            const int32_t i = (k - line.StartVertexIndex) / 6;
            if (k >= 6 && k % 6 == 0) {
                const float y0 = m_Stream[static_cast<std::size_t>(k - 5)].position.y;
                const float y1 = m_Stream[static_cast<std::size_t>(k)].position.y;
                const float dy = y0 - y1;
                // A height jump above the font size marks a wrapped row inside the piece. For Left
                // the shift then cancels the count so far, so the row starts at 0 again.
                if (dy > fontSize || -dy > fontSize) {
                    if (alignment == HorizontalAligmentType::Left)
                        shift = m_spacing * static_cast<float>(i);
                    else if (alignment == HorizontalAligmentType::Center)
                        shift = m_spacing * (static_cast<float>(i - span / 12) + 1.5f);
                }
            }
            float offset;
            switch (alignment) {
                case HorizontalAligmentType::Left: offset = m_spacing * static_cast<float>(i) - shift; break;
                case HorizontalAligmentType::Center:
                    offset = m_spacing * (static_cast<float>(i - span / 12) + h) - shift;
                    break;
                default:
                    // Division truncates towards zero, so a quad's six vertices share one result:
                    // with span 17 the first quad's -17 to -12 all give -2, hence -2.5 spacings.
                    offset = m_spacing * (static_cast<float>((k - line.StartVertexIndex - span) / 6) - 0.5f);
                    break;
            }
            m_Stream[static_cast<std::size_t>(k)].position.x += offset;
        }
    }

    // Stream positions 0, 1, 2 and 4 of a quad are its four corners.
    const int32_t vertCount = vh.currentVertCount();
    Engine::UIVertex v;
    for (int32_t q = 0; q * 6 + 5 < streamCount && q * 4 + 3 < vertCount; ++q) {
        static constexpr int32_t kStreamOf[4] = {0, 1, 2, 4};
        for (int32_t c = 0; c < 4; ++c) {
            // Reading the vertex first keeps its other attributes; just the position is replaced.
            vh.PopulateUIVertex(v, q * 4 + c);
            v.position = m_Stream[static_cast<std::size_t>(q * 6 + kStreamOf[c])].position;
            vh.SetUIVertex(v, q * 4 + c);
        }
    }
}

void TextSpacing::VisitFields(Engine::FieldVisitor& v) { v.Field("m_spacing", m_spacing); }

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::TextSpacing, "Travok.UI.KrGUI.TextSpacing", "Assembly-CSharp")
    .Base<Engine::BaseMeshEffect>();
