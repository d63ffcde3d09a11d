/*
 * Checks the Text component inside a small UI scene: the mesh it gives its canvas renderer, the
 * conversion between its own units and generator pixels, its dirty flag, and the reaction to a
 * rebuilt font atlas. Changes made through setters only mark the text; the mesh follows at the
 * next scene update, so the tests update before they read it. A last test covers the upper-case
 * mapping, which needs no scene.
 */
#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace Engine {
namespace {

using GraphicsTesting::UiScene;

class TextGraphic : public ::testing::Test {
protected:
    void SetUp() override {
        text = scene.Child("Text", {0, 0}, {100, 40})->AddComponent<Text>();
        text->SetFont(Font::GetDefault());
        text->SetFontSize(20);
        text->SetText("ab");
    }
    // Updates first, so that changes still pending are in the mesh that is returned.
    const UIMesh& Mesh() {
        scene.Update();
        return text->canvasRenderer()->GetMesh();
    }
    UiScene scene;
    Ref<Text> text;
};

// Two letters make two quads: 8 vertices, and two triangles of three indices each, 12 in all.
TEST_F(TextGraphic, PopulatesInUnitsOfItsRectangle) {
    const UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 8u);
    // upper-left in a rectangle from (-50, -20): the first box is 10 x 20 at the top-left corner
    EXPECT_EQ(Vector2(m.vertices[0]), Vector2(-50, 20));
    EXPECT_EQ(Vector2(m.vertices[2]), Vector2(-40, 0));
    EXPECT_EQ(m.triangles.size(), 12u);
    EXPECT_EQ(text->mainTexture(), text->font()->Texture());
}

// At scale 2 the generator works in a 200 x 80 rectangle around the pivot with glyphs of 20 x 40,
// so its first corner is at (-100, 40) and the lower edge at 40 - 40 = 0. Dividing by 2 gives the
// same mesh as at scale 1.
TEST_F(TextGraphic, GeneratesAtPixelsPerUnitAndScalesBack) {
    scene.canvas->SetScaleFactor(2);
    text->SetAllDirty();
    const UIMesh& m = Mesh();
    EXPECT_FLOAT_EQ(text->pixelsPerUnit(), 2);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(Vector2(m.vertices[0]), Vector2(-50, 20));
    EXPECT_EQ(Vector2(m.vertices[2]), Vector2(-40, 0));
    // the generator itself worked in pixels: twice the size
    const auto& verts = text->cachedTextGenerator().verts();
    EXPECT_FLOAT_EQ(verts[0].position.x, -100);
    EXPECT_FLOAT_EQ(verts[2].position.y, 0);
}

// The width ignores wrapping, 8 x 10 = 80, while the height wraps at the current width of 40 into
// three lines of 20. Both are in units, so the scale factor leaves them unchanged.
TEST_F(TextGraphic, PreferredSizesInUnits) {
    text->SetText("ab cd ef");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 80);
    text->rectTransform()->SetSizeDelta({40, 40});
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 60);
    scene.canvas->SetScaleFactor(2);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 80);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 60);
}

TEST_F(TextGraphic, SettersMarkOnlyChanges) {
    // Clears the flag left by SetUp; without it the unchanged text below could not be told from a
    // changed one.
    scene.Update();
    text->SetText("ab");
    EXPECT_FALSE(text->VerticesDirty());
    text->SetFontSize(30);
    EXPECT_TRUE(text->VerticesDirty());
    scene.Update();
    text->SetText("");
    EXPECT_TRUE(text->VerticesDirty());
    EXPECT_TRUE(Mesh().vertices.empty());
}

TEST(TextAtlas, ARebuiltFontTextureRepopulatesItsTexts) {
    UiScene scene(400, 300, false);
    Ref<Font> font = Font::LoadFromFile(Font::BuiltinFolder() + "/" + Font::kFallbackFontFile);
    Ref<Text> text = scene.Child("Text", {0, 0}, {300, 60})->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(30);
    text->SetText("资源");
    scene.Update();
    ASSERT_FALSE(text->VerticesDirty());
    const Vector2 before = text->canvasRenderer()->GetMesh().uv[0];
    // Requesting 500 more ideographs at size 48 makes the font rebuild its atlas. No setter of the
    // text is called, so the dirty flag seen afterwards comes from the rebuild.
    std::u16string many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 500; ++c) many.push_back(c);
    font->RequestCharactersInTexture(many, 48);
    ASSERT_GE(font->RebuildCount(), 1);
    EXPECT_TRUE(text->VerticesDirty());
    scene.Update();
    const Vector2 after = text->canvasRenderer()->GetMesh().uv[0];
    EXPECT_FALSE(after == before);  // the same glyph, at its place in the grown atlas
    EXPECT_FALSE(text->FontTextureCallbackHeld());
}

// Each character maps to exactly one character, so ß stays as it is instead of becoming two
// letters. The dotless ı becomes I, the final ς becomes Σ, and text without case passes through
// unchanged.
TEST(UpperCase, SimpleInvariantMappingOfLatinGreekAndCyrillic) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ok", "OK"},
        {"straße àéîõü ÿ", "STRAßE ÀÉÎÕÜ Ÿ"},
        {"ı ğ ł ž", "I Ğ Ł Ž"},
        {"αβγ ως άέ", "ΑΒΓ ΩΣ ΆΈ"},
        {"привет ёж", "ПРИВЕТ ЁЖ"},
        {"正在检查 v1.2", "正在检查 V1.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUpperInvariant(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace Engine
