/*
 * ModifyMesh measures the vertex bounds, derives a reference line from colorRotaton in degrees,
 * and turns a vertex's distance from it, relative to fullDist, into the level that blends the two
 * colours.
 */
#pragma once
// TextGradient: recolours a text's vertices along a direction between two colours.
#include <cstdint>

#include "engine/base/MathTypes.h"
#include "engine/ui/graphics/BaseMeshEffect.h"
#include "ui/kr/animation/EaseTools.h"

namespace Engine {
class FieldVisitor;
}

namespace Travok::UI::KrGUI::Effects {

class TextGradient : public Engine::BaseMeshEffect {
public:
    TextGradient() = default;
    TextGradient(const TextGradient&) = default;

    void ModifyMesh(Engine::VertexHelper& vh) override;
    using Engine::BaseMeshEffect::ModifyMesh;

    void VisitFields(Engine::FieldVisitor& v);

    Engine::Color32 TopColor{255, 255, 255, 255};
    Engine::Color32 BottomColor{0, 0, 0, 255};
    float offsetX = 0;
    float offsetY = 0;
    // Scales the blend's full length: at 90 degrees a value of 2 lets the far edge reach level
    // 0.5.
    float distLv = 1;
    int32_t colorRotaton = 90;
    EaseTools::DTTween::EasingMethod easeMethod = EaseTools::DTTween::EasingMethod::Origin;

    // Working values of the last pass.
    float minX = 0, minY = 0, maxX = 0, maxY = 0, height = 0, width = 0;
    // After a pass nowDist, lv, posX and posY belong to the last vertex.
    float originSlope = 0, invSlope = 0, C = 0, D = 0, fullDist = 0, nowDist = 0, lv = 0, posX = 0, posY = 0;
};

}  // namespace Travok::UI::KrGUI::Effects
