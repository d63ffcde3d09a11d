/*
 * Checks the gradient in two ways: through a Text rebuilt by the scene, and by calling ModifyMesh
 * on small hand-built meshes whose positions give known blend levels. The fixture puts the text
 * and the effect on one object. Some expectations also read the effect's public working values,
 * which describe the last pass alone.
 */
#include "ui/kr/effects/TextGradient.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "engine/ui/text/Text.h"

namespace Travok::UI::KrGUI::Effects {
namespace {

using Engine::Color32;

class Gradient : public ::testing::Test {
protected:
    void SetUp() override {
        auto o = scene.Child("Text", {0, 0}, {200, 40});
        text = o->AddComponent<Engine::Text>();
        text->SetFont(Engine::Font::GetDefault());
        text->SetFontSize(20);
        text->SetText("ab");
        effect = o->AddComponent<TextGradient>();
    }
    // The effect's settings are plain fields that notify nobody, so the text is marked dirty by
    // hand before the scene updates it.
    const Engine::UIMesh& Mesh() {
        text->SetAllDirty();
        scene.Update();
        return text->canvasRenderer()->GetMesh();
    }
    Engine::GraphicsTesting::UiScene scene;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<TextGradient> effect;
};

TEST_F(Gradient, DefaultsPutTopColorOnTheLowestRowAndBottomColorOnTheHighest) {
    effect->TopColor = Color32(255, 0, 0, 255);
    effect->BottomColor = Color32(0, 0, 255, 255);
    const Engine::UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 8u);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        // Just the two extreme rows have a known colour, at levels 0 and 1; vertices between them
        // are blends and are not compared.
        if (m.vertices[i].y == effect->minY) {
            EXPECT_EQ(m.colors[i], effect->TopColor) << i;
        }
        if (m.vertices[i].y == effect->maxY) {
            EXPECT_EQ(m.colors[i], effect->BottomColor) << i;
        }
    }
    // At 90 degrees the tangent s is huge, so C = (s + 1) / (2s) tends to 0.5, 1 / s to 0 and D to
    // 1; fullDist is then 0.5 * 2 * 1 / 1 = 1.
    EXPECT_FLOAT_EQ(effect->C, 0.5f);
    EXPECT_FLOAT_EQ(effect->D, 1.0f);
    EXPECT_FLOAT_EQ(effect->fullDist, 1.0f);
}

TEST_F(Gradient, EasingShapesTheBlend) {
    // a mesh of one column of vertices at heights 0, 5, 10: the middle one is at level 0.5
    Engine::VertexHelper vh;
    for (float y : {0.0f, 5.0f, 10.0f}) vh.AddVert({0, y, 0}, Color32(1, 2, 3, 4), {});
    effect->TopColor = Color32(0, 0, 0, 255);
    effect->BottomColor = Color32(255, 255, 255, 255);
    effect->easeMethod = EaseTools::DTTween::EasingMethod::CubicIn;
    effect->ModifyMesh(vh);
    const Engine::Color expected =
        EaseTools::Ease(EaseTools::DTTween::EasingMethod::CubicIn, 0.5f, effect->TopColor, effect->BottomColor);
    EXPECT_EQ(vh.Vertices()[1].color, Color32(expected));
    // 0.125 * 255 = 31.875, which rounds to 32.
    EXPECT_EQ(vh.Vertices()[1].color.r, 32);  // 0.125 of the way
    EXPECT_EQ(vh.Vertices()[0].color, effect->TopColor);
    EXPECT_EQ(vh.Vertices()[2].color, effect->BottomColor);
}

TEST_F(Gradient, ZeroDegreesBlendsAlongXFromTheLeftEdge) {
    Engine::VertexHelper vh;
    for (float x : {0.0f, 5.0f, 10.0f}) vh.AddVert({x, 0, 0}, {}, {});
    // A tangent of 0 cannot be inverted, so this takes the branch along x: distances 0, 0.5 and 1
    // from left to right.
    effect->colorRotaton = 0;
    effect->TopColor = Color32(0, 0, 0, 255);
    effect->BottomColor = Color32(200, 200, 200, 255);
    effect->ModifyMesh(vh);
    EXPECT_EQ(vh.Vertices()[0].color, effect->TopColor);
    EXPECT_EQ(vh.Vertices()[1].color.r, 100);
    EXPECT_EQ(vh.Vertices()[2].color, effect->BottomColor);
}

TEST_F(Gradient, ZeroExtentsAndZeroDistanceGiveNoNaNColours) {
    struct Case {
        int32_t rotation;
        float distLv;
        Color32 expected;  // all vertices at one point
    };
    // With no extent both coordinates become -0.5. At 90 degrees rounding leaves a tiny distance,
    // and over a full length of 0 that counts as the end colour; at 0 degrees the distance is
    // exactly 0, and 0 / 0 counts as the start.
    const Case cases[] = {{90, 1, Color32(0, 0, 0, 255)}, {0, 1, Color32(0, 0, 0, 255)},
                          {45, 1, Color32(0, 0, 0, 255)}, {90, 0, Color32(200, 200, 200, 255)},
                          {0, 0, Color32(0, 0, 0, 255)}};
    for (const Case& c : cases) {
        Engine::VertexHelper vh;
        vh.AddVert({3, 3, 0}, {}, {});
        vh.AddVert({3, 3, 0}, {}, {});
        effect->colorRotaton = c.rotation;
        effect->distLv = c.distLv;
        effect->TopColor = Color32(0, 0, 0, 255);
        effect->BottomColor = Color32(200, 200, 200, 255);
        effect->ModifyMesh(vh);
        EXPECT_FALSE(std::isnan(effect->lv)) << c.rotation << " " << c.distLv;
        EXPECT_EQ(vh.Vertices()[0].color, c.expected) << c.rotation << " " << c.distLv;
    }
}

}  // namespace
}  // namespace Travok::UI::KrGUI::Effects
