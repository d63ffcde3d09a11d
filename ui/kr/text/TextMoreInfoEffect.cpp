/*
 * Draws the text and, when it does not fit its rectangle in the one-row mode, puts a marker such
 * as three dots after it. OnPopulateMesh has KrText build the mesh, then ModifyMesh saves the
 * vertices in tempVertes with their bounding box, and OneRow_With_RectTransform_X uses both to
 * test for overflow and rebuild the mesh. PostDealTextEffect repeats only this last step, so it
 * needs an earlier ModifyMesh.
 */
#include "ui/kr/text/TextMoreInfoEffect.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/base/Utf16.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/RectTransform.h"

void TextMoreInfoEffect::OnPopulateMesh(Engine::VertexHelper& vh) {
    Travok::UI::KrGUI::KrText::OnPopulateMesh(vh);
    // The hold covers ModifyMesh because that step fills further text generators while a mesh is
    // being built; hold and release must stay paired.
    HoldFontTextureCallback(true);
    ModifyMesh(*this, vh);
    HoldFontTextureCallback(false);
}

void TextMoreInfoEffect::ModifyMesh(Engine::Text& text, Engine::VertexHelper& vh) {
    const int32_t count = vh.currentVertCount();
    if (count == 0) return;
    tempVertes.clear();
    // The box starts as a zero box at the origin.
    m_BoundsMin = m_BoundsMax = Engine::Vector3();
    Engine::UIVertex v;
    for (int32_t i = 0; i < count; ++i) {
        vh.PopulateUIVertex(v, i);
        tempVertes.push_back(v);
        m_BoundsMin = {std::min(m_BoundsMin.x, v.position.x), std::min(m_BoundsMin.y, v.position.y),
                       std::min(m_BoundsMin.z, v.position.z)};
        m_BoundsMax = {std::max(m_BoundsMax.x, v.position.x), std::max(m_BoundsMax.y, v.position.y),
                       std::max(m_BoundsMax.z, v.position.z)};
    }
    if (moreInfoAligment == TextMoreInfoAligment::OneRow_With_RectTransform_X) OneRow_With_RectTransform_X(text, vh);
}

void TextMoreInfoEffect::PostDealTextEffect(Engine::Text& text, Engine::VertexHelper& vh) {
    if (moreInfoAligment == TextMoreInfoAligment::OneRow_With_RectTransform_X) OneRow_With_RectTransform_X(text, vh);
}

void TextMoreInfoEffect::OneRow_With_RectTransform_X(Engine::Text& text, Engine::VertexHelper& vh) {
    const Engine::RectTransform* rt = text.rectTransform();
    if (!rt) return;
    const Engine::Rect r = rt->GetRect();
    const float ppu = text.pixelsPerUnit();
    const int32_t visible = text.cachedTextGenerator().characterCountVisible();
    const Engine::TextGenerationSettings wider = text.GetGenerationSettings(r.Size() * 1.5f * ppu);
    // A box wider than the rectangle is an overflow without further tests. A box that fits may
    // still lack characters, so rich text compares its visible count with a layout given 1.5 times
    // the size, and plain text compares quads: for "ab cd" 5 - 1 = 4 are expected, so 3 mean
    // overflow.
    bool overflow = true;
    if (r.width >= m_BoundsMax.x - m_BoundsMin.x) {
        const std::string& s = text.text();
        const int64_t spaces = std::count(s.begin(), s.end(), ' ');
        if (text.supportRichText()) {
            m_Wider.Populate(s, wider);
            overflow = visible < m_Wider.characterCountVisible();
        } else {
            const int64_t quads = static_cast<int64_t>(tempVertes.size() / 4);
            overflow = quads < static_cast<int64_t>(Engine::Utf16::Length(s)) - spaces;
        }
    }
    if (!overflow) return;
    const Engine::UIVertex zero = Engine::UIVertex::Zero();
    // Zeroing collapses the old quads to a point; without it they would be drawn together with the
    // saved copies added below.
    for (int32_t i = 0; i < vh.currentVertCount(); ++i) vh.SetUIVertex(zero, i);
    m_Marker.Populate(moreInfoText.empty() ? std::string("...") : moreInfoText, wider);
    // Starts at the lowest float so that text left of the origin still gives its true right edge;
    // with no quads it becomes 0.
    float b = std::numeric_limits<float>::lowest();
    for (std::size_t q = 0; q + 3 < tempVertes.size(); q += 4) {
        for (std::size_t c = 0; c < 4; ++c) b = std::max(b, tempVertes[q + c].position.x);
        vh.AddUIVertexQuad(std::span<const Engine::UIVertex>(tempVertes.data() + q, 4));
    }
    if (b == std::numeric_limits<float>::lowest()) b = 0;
    const std::vector<Engine::UIVertex>& marker = m_Marker.verts();
    const float unitsPerPixel = 1.0f / ppu;
    Engine::UIVertex quad[4];
    for (std::size_t i = 0; i + 3 < marker.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            quad[c] = marker[i + c];
            // Marker positions are in pixels: with 2 pixels a unit, a right edge at 60 and an
            // offset of 3, an x of 10 lands at 5 + 60 + 3 = 68.
            quad[c].position.x = quad[c].position.x * unitsPerPixel + b + moreInfoOffsetX.x;
            quad[c].position.y = quad[c].position.y * unitsPerPixel + moreInfoOffsetX.y;
        }
        vh.AddUIVertexQuad(quad);
    }
}

void TextMoreInfoEffect::VisitFields(Engine::FieldVisitor& v) {
    Travok::UI::KrGUI::KrText::VisitFields(v);
    v.Field("moreInfoAligment", moreInfoAligment);
    v.Field("moreInfoText", moreInfoText);
    v.Field("moreInfoOffsetX", moreInfoOffsetX);
}

ENGINE_REGISTER_TYPE(TextMoreInfoEffect, "TextMoreInfoEffect", "Assembly-CSharp").Base<Travok::UI::KrGUI::KrText>();
