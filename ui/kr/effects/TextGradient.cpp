#include "ui/kr/effects/TextGradient.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"

namespace Travok::UI::KrGUI::Effects {

namespace {

// A position's share of an extent; a zero extent has no share.
float Share(float offset, float extent) noexcept { return extent != 0 ? offset / extent : 0.0f; }

// 0/0 is the start of the blend, x/0 its end, so no vertex ever gets a NaN colour.
float Level(float dist, float full) noexcept {
    float lv;
    if (full != 0)
        lv = dist / full;
    else
        lv = dist == 0 ? 0.0f : 1.0f;
    if (!(lv >= 0)) lv = 0;  // NaN from an infinite setting
    return std::min(lv, 1.0f);
}

}  // namespace

void TextGradient::ModifyMesh(Engine::VertexHelper& vh) {
    const int32_t count = vh.currentVertCount();
    if (count == 0) return;
    const std::vector<Engine::UIVertex>& verts = vh.Vertices();
    minX = minY = std::numeric_limits<float>::max();
    maxX = maxY = std::numeric_limits<float>::lowest();
    for (const Engine::UIVertex& v : verts) {
        minX = std::min(minX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    width = maxX - minX;
    height = maxY - minY;
    originSlope = std::tan(static_cast<float>(colorRotaton) * 0.017453292f);
    // A zero tangent is the limit of small angles: the blend runs along x, from the left edge.
    const bool alongX = originSlope == 0;
    if (!alongX) {
        invSlope = 1.0f / originSlope;
        C = (originSlope + 1.0f) / (2.0f * originSlope);
        D = std::sqrt(invSlope * invSlope + 1.0f);
        fullDist = C * 2.0f * distLv / D;
    } else {
        invSlope = 0;
        C = 0;
        D = 1;
        fullDist = distLv;
    }
    const Engine::Color top = TopColor, bottom = BottomColor;
    const bool linear = easeMethod == EaseTools::DTTween::EasingMethod::Origin;
    Engine::UIVertex v;
    for (int32_t i = 0; i < count; ++i) {
        v = verts[static_cast<std::size_t>(i)];
        posX = offsetX + Share(v.position.x - minX, width) - 0.5f;
        posY = offsetY + Share(v.position.y - minY, height) - 0.5f;
        nowDist = alongX ? std::fabs(posX + 0.5f) : std::fabs(C + posY + invSlope * posX) / D;
        lv = Level(nowDist, fullDist);
        if (linear) {
            // The linear blend straight in bytes: the same rounding as the colour conversion.
            auto byte = [this](float a, float b) {
                const float x = (a + lv * (b - a)) * 255.0f + 0.5f;
                return static_cast<uint8_t>(x <= 0 ? 0.0f : x >= 255.0f ? 255.0f : x);
            };
            v.color = Engine::Color32(byte(top.r, bottom.r), byte(top.g, bottom.g), byte(top.b, bottom.b),
                                      byte(top.a, bottom.a));
        } else {
            v.color = Engine::Color32(EaseTools::Ease(easeMethod, lv, top, bottom));
        }
        vh.SetUIVertex(v, i);
    }
}

void TextGradient::VisitFields(Engine::FieldVisitor& v) {
    v.Field("TopColor", TopColor);
    v.Field("BottomColor", BottomColor);
    v.Field("offsetX", offsetX);
    v.Field("offsetY", offsetY);
    v.Field("distLv", distLv);
    v.Field("colorRotaton", colorRotaton);
    v.Field("easeMethod", easeMethod);
}

}  // namespace Travok::UI::KrGUI::Effects

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::Effects::TextGradient, "Travok.UI.KrGUI.Effects.TextGradient",
                     "Assembly-CSharp")
    .Base<Engine::BaseMeshEffect>();
