#include "ui/kr/text/TextMoreInfoEffect.h"

#include <gtest/gtest.h>

#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace {

// One 20-unit row of 100 units: ten 10-unit characters fit.
class MoreInfo : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        auto o = scene.Child("Text", {0, 0}, {100, 20});
        effect = o->AddComponent<TextMoreInfoEffect>();
        effect->SetFont(Engine::Font::GetDefault());
        effect->SetFontSize(20);
        effect->SetSupportRichText(GetParam());
    }
    const Engine::UIMesh& Mesh(const std::string& text) {
        effect->Engine::Text::SetText(text);
        effect->SetAllDirty();
        scene.Update();
        return effect->canvasRenderer()->GetMesh();
    }
    Engine::GraphicsTesting::UiScene scene;
    Engine::Ref<TextMoreInfoEffect> effect;
};

TEST_P(MoreInfo, AFittingTextShowsNoMarker) {
    const Engine::UIMesh& m = Mesh("abc");
    EXPECT_EQ(m.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(m.vertices[0].x, -50);
}

TEST_P(MoreInfo, ACutTextShowsTheVisiblePartThenTheMarker) {
    const Engine::UIMesh& m = Mesh("abcdefghijklmno");
    // ten blanked quads, the ten visible ones again, three marker quads
    ASSERT_EQ(m.vertices.size(), (10u + 10u + 3u) * 4u);
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(m.colors[i], Engine::Color32(0, 0, 0, 0)) << i;
    EXPECT_FLOAT_EQ(m.vertices[40].x, -50);  // the visible part from its own place
    EXPECT_FLOAT_EQ(m.vertices[40 + 9 * 4 + 1].x, 50);
    // the marker, generated in the 150-unit row from -75, moved right by the last x of the visible part
    EXPECT_FLOAT_EQ(m.vertices[80].x, -75 + 50);
    EXPECT_FLOAT_EQ(m.vertices[88 + 1].x, -75 + 50 + 30);
}

TEST_P(MoreInfo, TheMarkerOffsetMovesIt) {
    effect->moreInfoText = "";  // the default marker
    effect->moreInfoOffsetX = {4, -2};
    const Engine::UIMesh& plain = Mesh("abcdefghijklmno");
    ASSERT_EQ(plain.vertices.size(), 92u);
    EXPECT_FLOAT_EQ(plain.vertices[80].x, -75 + 50 + 4);
}

INSTANTIATE_TEST_SUITE_P(RichTextOnAndOff, MoreInfo, ::testing::Bool());

}  // namespace
