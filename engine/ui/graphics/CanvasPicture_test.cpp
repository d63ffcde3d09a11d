#include "engine/ui/graphics/CanvasPicture.h"

#include <gtest/gtest.h>

#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "engine/ui/text/Text.h"

namespace Engine {
namespace {

using GraphicsTesting::UiScene;

// A 400 x 300 screen whose canvas is white all over; world space is screen pixels, (200, 150) the centre.
class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        Ref<Image> bg = scene.Child("Background", {0, 0}, {400, 300})->AddComponent<Image>();
        bg->SetColor(Color::white);
    }
    Ref<Image> Box(const std::string& name, Vector2 pos, Vector2 size, Color c, Ref<SceneObject> parent = {}) {
        Ref<Image> img = scene.Child(name, pos, size, parent)->AddComponent<Image>();
        img->SetColor(c);
        return img;
    }
    RgbaImage Shot() {
        scene.Update();
        return CanvasPicture::Render(*scene.canvas, 400, 300, Color::black);
    }
    UiScene scene;
};

TEST_F(Picture, ARedImageOnWhiteHasExactEdges) {
    Box("Red", {0, 0}, {100, 50}, Color::red);  // x 150..250, y 125..175
    const RgbaImage img = Shot();
    const Color32 red(255, 0, 0, 255), white(255, 255, 255, 255);
    EXPECT_EQ(img.GetPixel(200, 150), red);
    EXPECT_EQ(img.GetPixel(10, 10), white);
    EXPECT_EQ(img.GetPixel(150, 125), red);   // first pixels inside
    EXPECT_EQ(img.GetPixel(249, 174), red);   // last pixels inside
    EXPECT_EQ(img.GetPixel(149, 150), white);
    EXPECT_EQ(img.GetPixel(250, 150), white);
    EXPECT_EQ(img.GetPixel(200, 124), white);
    EXPECT_EQ(img.GetPixel(200, 175), white);
}

TEST_F(Picture, SharedEdgesThroughPixelCentresBlendOnce) {
    // Half-transparent squares whose diagonals and common edge run through pixel centres.
    const Color half(1, 0, 0, 0.5f);
    Box("Left", {-49.5f, 0.5f}, {100, 100}, half);    // x 100.5 .. 200.5
    Box("Right", {50.5f, 0.5f}, {100, 100}, half);    // x 200.5 .. 300.5
    const RgbaImage img = Shot();
    const Color32 once(255, 127, 127, 255);  // vertex alpha 128 of 255
    for (int32_t x : {101, 150, 199, 200, 201, 250, 299}) {
        for (int32_t y : {101, 150, 199}) EXPECT_EQ(img.GetPixel(x, y), once) << x << ", " << y;
    }
    // on the diagonal of a square (y - x constant through centres)
    for (int32_t k = 0; k < 100; k += 7) EXPECT_EQ(img.GetPixel(101 + k, 101 + k), once) << k;
}

TEST_F(Picture, AMaskedChildIsClippedToTheMask) {
    Ref<Image> maskImage = Box("Mask", {0, 0}, {100, 100}, Color::green);  // x 150..250, y 100..200
    Ref<Mask> mask = maskImage->SceneObjectPtr()->AddComponent<Mask>();
    Box("Child", {0, 0}, {300, 300}, Color::blue, Ref<SceneObject>(maskImage->SceneObjectPtr()));
    RgbaImage img = Shot();
    EXPECT_EQ(img.GetPixel(200, 150), Color32(0, 0, 255, 255));
    EXPECT_EQ(img.GetPixel(120, 150), Color32(255, 255, 255, 255));  // inside the child, outside the mask
    EXPECT_EQ(img.GetPixel(200, 210), Color32(255, 255, 255, 255));
    EXPECT_EQ(img.GetPixel(150, 100), Color32(0, 0, 255, 255));
    EXPECT_EQ(img.GetPixel(149, 100), Color32(255, 255, 255, 255));

    // nested masks intersect
    Ref<Image> inner = Box("Inner", {50, 0}, {100, 20}, Color::green, Ref<SceneObject>(maskImage->SceneObjectPtr()));
    inner->SceneObjectPtr()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Box("Deep", {0, 0}, {300, 300}, Color::red, Ref<SceneObject>(inner->SceneObjectPtr()));
    img = Shot();
    EXPECT_EQ(img.GetPixel(220, 150), Color32(255, 0, 0, 255));  // both masks
    EXPECT_EQ(img.GetPixel(260, 150), Color32(255, 255, 255, 255));  // the inner mask only
    // the hidden mask graphic draws nothing: the blue child shows in the inner mask's rectangle beside Deep
    EXPECT_EQ(img.GetPixel(200, 150), Color32(255, 0, 0, 255));
}

TEST_F(Picture, SkipsInactiveCulledAndInvisibleGraphics) {
    Ref<Image> hidden = Box("Hidden", {0, 0}, {100, 100}, Color::red);
    hidden->SceneObjectPtr()->SetActive(false);
    Ref<Image> culled = Box("Culled", {0, 0}, {100, 100}, Color::red);
    culled->canvasRenderer()->SetCull(true);
    Ref<Image> clear = Box("Clear", {0, 0}, {100, 100}, Color(1, 0, 0, 0));
    Ref<Image> faded = Box("Faded", {0, 0}, {100, 100}, Color::red);
    faded->SceneObjectPtr()->AddComponent<CanvasGroup>()->SetAlpha(0);
    EXPECT_EQ(Shot().GetPixel(200, 150), Color32(255, 255, 255, 255));
    faded->SceneObjectPtr()->GetComponent<CanvasGroup>()->SetAlpha(0.5f);
    EXPECT_EQ(Shot().GetPixel(200, 150), Color32(255, 128, 128, 255));
}

TEST_F(Picture, NestedCanvasesDrawBySortingOrder) {
    Ref<Image> top = Box("Top", {0, 0}, {100, 100}, Color::red);
    Ref<Canvas> nested = top->SceneObjectPtr()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    Box("Later", {0, 0}, {100, 100}, Color::blue);  // later in the hierarchy, lower layer
    EXPECT_EQ(Shot().GetPixel(200, 150), Color32(255, 0, 0, 255));
    nested->SetSortingOrder(-5);
    EXPECT_EQ(Shot().GetPixel(200, 150), Color32(0, 0, 255, 255));
}

TEST_F(Picture, TextSamplesTheFontAtlas) {
    Ref<Text> text = scene.Child("Label", {0, 0}, {200, 40})->AddComponent<Text>();
    text->SetFont(Font::GetDefault());  // metric glyphs: solid boxes
    text->SetFontSize(20);
    text->SetColor(Color::black);
    text->SetText("ab");
    const RgbaImage img = Shot();
    // rectangle x 100..300, y 130..170; upper-left: the first box spans x 100..110, y 150..170
    EXPECT_EQ(img.GetPixel(105, 160), Color32(0, 0, 0, 255));
    EXPECT_EQ(img.GetPixel(115, 160), Color32(0, 0, 0, 255));
    EXPECT_EQ(img.GetPixel(125, 160), Color32(255, 255, 255, 255));
    EXPECT_EQ(img.GetPixel(105, 145), Color32(255, 255, 255, 255));
}

}  // namespace
}  // namespace Engine
