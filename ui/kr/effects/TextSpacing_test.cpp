/*
 * Checks the x offsets that the spacing effect adds, by drawing the same text with and without
 * spacing and subtracting. The fixture holds a scene with a Text and the effect on one object; the
 * missing-component case instead calls ModifyMesh directly on a mesh of its own.
 */
#include "ui/kr/effects/TextSpacing.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "engine/ui/text/Text.h"

namespace Travok::UI::KrGUI {
namespace {

class Spacing : public ::testing::Test {
protected:
    void SetUp() override {
        auto o = scene.Child("Text", {0, 0}, {200, 80});
        text = o->AddComponent<Engine::Text>();
        text->SetFont(Engine::Font::GetDefault());
        text->SetFontSize(20);
        effect = o->AddComponent<TextSpacing>();
    }
    // The left x of each character quad with spacing, minus where it is without.
    std::vector<float> Offsets(float spacing) {
        effect->SetSpacing(0);
        const std::vector<Engine::Vector3> plain = Draw();
        effect->SetSpacing(spacing);
        const std::vector<Engine::Vector3> spaced = Draw();
        std::vector<float> out;
        for (std::size_t q = 0; q * 4 < plain.size() && q * 4 < spaced.size(); ++q)
            out.push_back(spaced[q * 4].x - plain[q * 4].x);
        return out;
    }
    std::vector<Engine::Vector3> Draw() {
        // SetSpacing just stores the value, so the text must be marked dirty for the mesh to be
        // built again.
        text->SetAllDirty();
        scene.Update();
        return text->canvasRenderer()->GetMesh().vertices;
    }
    Engine::GraphicsTesting::UiScene scene;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<TextSpacing> effect;
};

TEST_F(Spacing, OffsetsPerAlignment) {
    struct Case {
        Engine::TextAnchor anchor;
        std::vector<float> offsets;
    };
    // With spacing 10 and three characters, Left counts up from the first, Center gives (i - 1 +
    // 0.5) * 10 and Right gives (i - 2 - 0.5) * 10.
    const Case cases[] = {
        {Engine::TextAnchor::UpperLeft, {0, 10, 20}},
        {Engine::TextAnchor::MiddleLeft, {0, 10, 20}},
        {Engine::TextAnchor::MiddleCenter, {-5, 5, 15}},
        {Engine::TextAnchor::LowerRight, {-25, -15, -5}},
    };
    text->SetText("abc");
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        EXPECT_EQ(Offsets(10), c.offsets) << static_cast<int>(c.anchor);
    }
}

TEST_F(Spacing, AWrappedRowStartsAgainAtZero) {
    // 10 units a character at size 20: "abcdefgh ij" wraps after the space in 90 units
    text->rectTransform()->SetSizeDelta({90, 80});
    text->SetText("abcdefgh ij");
    text->SetLineSpacing(1.5f);  // rows further apart than the font size, as the wrap test needs
    const std::vector<float> offsets = Offsets(1);
    ASSERT_GE(offsets.size(), 10u);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(offsets[static_cast<std::size_t>(i)], static_cast<float>(i)) << i;
    // The last two quads are i and j; indexing from the end holds whether or not the space has a
    // quad.
    EXPECT_FLOAT_EQ(offsets[offsets.size() - 2], 0);
    EXPECT_FLOAT_EQ(offsets.back(), 1);
}

TEST_F(Spacing, WithoutATextLogsTheMissingComponent) {
    auto o = scene.Child("Bare", {0, 0}, {10, 10});
    auto bare = o->AddComponent<TextSpacing>();
    Engine::VertexHelper vh;
    // The vertex is needed: on an empty mesh ModifyMesh returns before it looks for the Text, and
    // nothing is logged.
    vh.AddVert({1, 2, 0}, {}, {});
    Engine::LogCapture capture;
    bare->ModifyMesh(vh);
    EXPECT_EQ(capture.Messages(Engine::LogType::Error), std::vector<std::string>{"Missing Text component"});
    EXPECT_FLOAT_EQ(vh.Vertices()[0].position.x, 1);
}

}  // namespace
}  // namespace Travok::UI::KrGUI
