// A loading screen made the way the launcher makes it, from a template document: a scaled canvas with a
// background, a progress bar and four texts, drawn as the screen's picture and written as PNG.
#include <gtest/gtest.h>

#include "engine/serial/Document.h"
#include "engine/ui/graphics/CanvasPicture.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "engine/ui/text/Text.h"

namespace Engine {
namespace {

// Rect transforms anchored at the centre; the canvas scales from a 1344 x 750 reference.
constexpr const char* kTemplate = R"({"objects": [
  {"id": 1, "name": "LoadingUI", "components": [
    {"id": 2, "type": "Engine.RectTransform"},
    {"id": 3, "type": "Engine.Canvas"},
    {"id": 4, "type": "Engine.UI.CanvasScaler", "fields": {"m_UiScaleMode": 1,
      "m_ReferenceResolution": {"x": 1344, "y": 750}, "m_MatchWidthOrHeight": 0.5}}]},
  {"id": 10, "name": "Background", "parent": 1, "components": [
    {"id": 11, "type": "Engine.RectTransform", "fields": {"m_AnchorMin": {"x": 0, "y": 0},
      "m_AnchorMax": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 0, "y": 0}}},
    {"id": 12, "type": "Engine.UI.Image", "fields": {"m_Color": {"r": 0.2, "g": 0.4, "b": 0.8, "a": 1}}}]},
  {"id": 20, "name": "Progress", "parent": 1, "components": [
    {"id": 21, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": -300},
      "m_SizeDelta": {"x": 1000, "y": 20}}},
    {"id": 22, "type": "Engine.UI.Image", "fields": {"m_Color": {"r": 0.1, "g": 0.1, "b": 0.1, "a": 1}}}]},
  {"id": 30, "name": "Fill", "parent": 20, "components": [
    {"id": 31, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": -250, "y": 0},
      "m_SizeDelta": {"x": 500, "y": 20}}},
    {"id": 32, "type": "Engine.UI.Image", "fields": {"m_Color": {"r": 0, "g": 1, "b": 0, "a": 1}}}]},
  {"id": 40, "name": "txtVer", "parent": 1, "components": [
    {"id": 41, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": -500, "y": 330},
      "m_SizeDelta": {"x": 300, "y": 40}}},
    {"id": 42, "type": "Engine.UI.Text", "fields": {"m_Text": "v 1.0.0", "m_FontSize": 24,
      "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}}}]},
  {"id": 50, "name": "txtRes", "parent": 1, "components": [
    {"id": 51, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": -500, "y": 290}}},
    {"id": 52, "type": "Engine.UI.Text", "fields": {"m_Text": "", "m_FontSize": 24}}]},
  {"id": 60, "name": "txtTip", "parent": 1, "components": [
    {"id": 61, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": -250},
      "m_SizeDelta": {"x": 800, "y": 40}}},
    {"id": 62, "type": "Engine.UI.Text", "fields": {"m_Text": "正在检查版本信息", "m_FontSize": 28,
      "m_Alignment": 4}}]},
  {"id": 70, "name": "txtProgress", "parent": 1, "components": [
    {"id": 71, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": -340},
      "m_SizeDelta": {"x": 400, "y": 30}}},
    {"id": 72, "type": "Engine.UI.Text", "fields": {"m_Text": "12.00 MB/24.00 MB 3/6", "m_FontSize": 20,
      "m_Alignment": 4, "m_Color": {"r": 1, "g": 1, "b": 0, "a": 1}}}]}
]})";

TEST(LoadingScreen, TemplateBecomesAPngOfTheScreenWithItsColours) {
    GraphicsTesting::UiScene scene(2688, 1500, false);  // twice the reference: scale 2
    const std::vector<Ref<SceneObject>> roots = Document::Parse(kTemplate).Instantiate();
    ASSERT_EQ(roots.size(), 1u);
    int texts = 0;
    for (const Ref<Text>& t : roots[0]->GetComponentsInChildren<Text>()) {
        t->SetFont(Font::GetDefault());
        ++texts;
    }
    EXPECT_EQ(texts, 4);
    scene.player.Step();

    const std::string path = scene.player.PathIn("loading.png");
    CanvasPicture::WriteScreen(path);
    const RgbaImage img = PngWriter::Read(path);
    ASSERT_EQ(img.width, 2688);
    ASSERT_EQ(img.height, 1500);
    // screen = reference x 2; the canvas centre is (1344, 750)
    EXPECT_EQ(img.GetPixel(10, 10), Color32(51, 102, 204, 255));      // background
    EXPECT_EQ(img.GetPixel(1344 - 600, 150), Color32(0, 255, 0, 255));  // fill, left half of the bar
    EXPECT_EQ(img.GetPixel(1344 + 600, 150), Color32(26, 26, 26, 255));  // the empty part of the bar
    // the tip line is drawn in white glyphs around (1344, 250); some of its pixels are ink
    int ink = 0, yellow = 0;
    for (int32_t y = 230; y < 290; ++y)
        for (int32_t x = 1100; x < 1600; ++x) ink += img.GetPixel(x, y) == Color32(255, 255, 255, 255);
    for (int32_t y = 45; y < 105; ++y)
        for (int32_t x = 1100; x < 1600; ++x) {
            const Color32 c = img.GetPixel(x, y);
            yellow += c.r > 200 && c.g > 200 && c.b < 80;
        }
    EXPECT_GT(ink, 200);
    EXPECT_GT(yellow, 100);
}

}  // namespace
}  // namespace Engine
