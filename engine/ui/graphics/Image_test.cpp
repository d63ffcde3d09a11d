#include "engine/ui/graphics/Image.h"

#include <gtest/gtest.h>

#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/RawImage.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace Engine {
namespace {

using GraphicsTesting::UiScene;

// An image 200 x 80 centred on its pivot, so its rectangle runs from (-100, -40) to (100, 40). The sprite is
// 100 x 40 pixels with a border of 10 on every side, at 100 pixels per unit like the canvas: one unit per pixel.
class ImageMesh : public ::testing::Test {
protected:
    void SetUp() override {
        sprite = UiScene::SolidSprite(100, 40, {255, 0, 0, 255}, {10, 10, 10, 10});
        image = scene.Child("Image", {0, 0}, {200, 80})->AddComponent<Image>();
        image->SetSprite(sprite);
    }
    const UIMesh& Mesh() {
        scene.Update();
        return image->canvasRenderer()->GetMesh();
    }
    static void ExpectVertex(const UIMesh& m, size_t i, Vector2 pos, Vector2 uv) {
        SCOPED_TRACE(i);
        ASSERT_LT(i, m.vertices.size());
        EXPECT_FLOAT_EQ(m.vertices[i].x, pos.x);
        EXPECT_FLOAT_EQ(m.vertices[i].y, pos.y);
        EXPECT_FLOAT_EQ(m.uv[i].x, uv.x);
        EXPECT_FLOAT_EQ(m.uv[i].y, uv.y);
    }
    UiScene scene;
    Ref<Sprite> sprite;
    Ref<Image> image;
};

TEST_F(ImageMesh, SimpleIsOneQuadFromBottomLeftClockwise) {
    const UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    ExpectVertex(m, 0, {-100, -40}, {0, 0});
    ExpectVertex(m, 1, {-100, 40}, {0, 1});
    ExpectVertex(m, 2, {100, 40}, {1, 1});
    ExpectVertex(m, 3, {100, -40}, {1, 0});
    EXPECT_EQ(m.triangles, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(ImageMesh, PreserveAspectFitsTheSpriteInside) {
    image->SetPreserveAspect(true);
    image->rectTransform()->SetSizeDelta({200, 200});
    const UIMesh& m = Mesh();
    ExpectVertex(m, 0, {-100, -40}, {0, 0});
    ExpectVertex(m, 2, {100, 40}, {1, 1});
}

TEST_F(ImageMesh, SlicedRunsColumnByColumnBottomUp) {
    image->SetType(Image::Type::Sliced);
    const UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 36u);
    const float xs[4] = {-100, -90, 90, 100}, ys[4] = {-40, -30, 30, 40};
    const float us[4] = {0, 0.1f, 0.9f, 1}, vs[4] = {0, 0.25f, 0.75f, 1};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            const size_t q = static_cast<size_t>(3 * col + row) * 4;
            ExpectVertex(m, q, {xs[col], ys[row]}, {us[col], vs[row]});
            ExpectVertex(m, q + 1, {xs[col], ys[row + 1]}, {us[col], vs[row + 1]});
            ExpectVertex(m, q + 2, {xs[col + 1], ys[row + 1]}, {us[col + 1], vs[row + 1]});
            ExpectVertex(m, q + 3, {xs[col + 1], ys[row]}, {us[col + 1], vs[row]});
        }
    }
}

TEST_F(ImageMesh, SlicedWithoutCentreSkipsTheMiddleBlock) {
    image->SetType(Image::Type::Sliced);
    image->SetFillCenter(false);
    const UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 32u);
    // block 4 (the centre) is gone: the fifth quad is block 5, column 1, top row
    ExpectVertex(m, 16, {-90, 30}, {0.1f, 0.75f});
}

TEST_F(ImageMesh, SlicedKeepsDegenerateQuadsAndShrinksBorders) {
    image->SetType(Image::Type::Sliced);
    image->rectTransform()->SetSizeDelta({10, 20});  // smaller than both borders together
    const UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 36u);
    ExpectVertex(m, 4 * 4, {0, 0}, {0.1f, 0.25f});  // the centre block has collapsed to a point
}

TEST_F(ImageMesh, SlicedWithoutBorderDrawsAsSimple) {
    image->SetSprite(UiScene::SolidSprite(100, 40, {255, 0, 0, 255}));
    image->SetType(Image::Type::Sliced);
    EXPECT_EQ(Mesh().vertices.size(), 4u);
}

TEST_F(ImageMesh, FilledEachOriginAtZeroHalfAndFull) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        size_t vertices;
        Vector2 min, max, uvMin, uvMax;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0, 0, {}, {}, {}, {}},
        {Image::FillMethod::Horizontal, 0, 0.5f, 4, {-100, -40}, {0, 40}, {0, 0}, {0.5f, 1}},
        {Image::FillMethod::Horizontal, 0, 1, 4, {-100, -40}, {100, 40}, {0, 0}, {1, 1}},
        {Image::FillMethod::Horizontal, 1, 0, 0, {}, {}, {}, {}},
        {Image::FillMethod::Horizontal, 1, 0.5f, 4, {0, -40}, {100, 40}, {0.5f, 0}, {1, 1}},
        {Image::FillMethod::Horizontal, 1, 1, 4, {-100, -40}, {100, 40}, {0, 0}, {1, 1}},
        {Image::FillMethod::Vertical, 0, 0, 0, {}, {}, {}, {}},
        {Image::FillMethod::Vertical, 0, 0.5f, 4, {-100, -40}, {100, 0}, {0, 0}, {1, 0.5f}},
        {Image::FillMethod::Vertical, 0, 1, 4, {-100, -40}, {100, 40}, {0, 0}, {1, 1}},
        {Image::FillMethod::Vertical, 1, 0, 0, {}, {}, {}, {}},
        {Image::FillMethod::Vertical, 1, 0.5f, 4, {-100, 0}, {100, 40}, {0, 0.5f}, {1, 1}},
        {Image::FillMethod::Vertical, 1, 1, 4, {-100, -40}, {100, 40}, {0, 0}, {1, 1}},
    };
    image->SetType(Image::Type::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                                        << c.amount);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        const UIMesh& m = Mesh();
        ASSERT_EQ(m.vertices.size(), c.vertices);
        if (c.vertices == 0) continue;
        ExpectVertex(m, 0, c.min, c.uvMin);
        ExpectVertex(m, 1, {c.min.x, c.max.y}, {c.uvMin.x, c.uvMax.y});
        ExpectVertex(m, 2, c.max, c.uvMax);
        ExpectVertex(m, 3, {c.max.x, c.min.y}, {c.uvMax.x, c.uvMin.y});
    }
}

TEST_F(ImageMesh, RadialFillSweepsItsShareOfTheRectangle) {
    image->rectTransform()->SetSizeDelta({100, 100});
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial360);
    for (float amount : {0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(amount);
        image->SetFillAmount(amount);
        const UIMesh& m = Mesh();
        ASSERT_GT(m.triangles.size(), 0u);
        double area = 0;
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const Vector3 a = m.vertices[static_cast<size_t>(m.triangles[t])];
            const Vector3 b = m.vertices[static_cast<size_t>(m.triangles[t + 1])];
            const Vector3 c = m.vertices[static_cast<size_t>(m.triangles[t + 2])];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        EXPECT_NEAR(area, 10000 * amount, 100);
        const Rect bounds = m.Bounds();
        EXPECT_GE(bounds.XMin(), -50.001f);
        EXPECT_LE(bounds.XMax(), 50.001f);
    }
}

TEST_F(ImageMesh, FillAmountIsClamped) {
    image->SetFillAmount(3);
    EXPECT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-1);
    EXPECT_EQ(image->fillAmount(), 0);
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->fillAmount(), 0);
}

TEST_F(ImageMesh, TinySpriteTiledOverALargeRectangleStaysWithinTheVertexBudget) {
    image->SetSprite(UiScene::SolidSprite(1, 1, {255, 0, 0, 255}));
    image->SetType(Image::Type::Tiled);
    image->rectTransform()->SetSizeDelta({4000, 4000});  // 16 million one-unit tiles
    const UIMesh& m = Mesh();
    EXPECT_LE(m.vertices.size(), static_cast<size_t>(Image::kMaxTiledVertices));
    EXPECT_GT(m.vertices.size(), 1000u);
    // the tiles still cover the whole rectangle
    const Rect b = m.Bounds();
    EXPECT_FLOAT_EQ(b.XMin(), -2000);
    EXPECT_FLOAT_EQ(b.XMax(), 2000);
}

TEST_F(ImageMesh, TiledCutsTheLastTile) {
    image->SetSprite(UiScene::SolidSprite(30, 40, {255, 0, 0, 255}));
    image->SetType(Image::Type::Tiled);
    image->rectTransform()->SetSizeDelta({75, 40});
    const UIMesh& m = Mesh();
    ASSERT_EQ(m.vertices.size(), 12u);  // 30 + 30 + 15
    ExpectVertex(m, 8, {22.5f, -20}, {0, 0});
    ExpectVertex(m, 10, {37.5f, 20}, {0.5f, 1});
}

TEST_F(ImageMesh, NativeAndPreferredSizesFollowPixelsPerUnit) {
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->SizeDelta(), Vector2(100, 40));
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 100);
    scene.canvas->SetReferencePixelsPerUnit(50);  // sprite pixels per unit 100 over 50: two pixels per unit
    EXPECT_FLOAT_EQ(image->pixelsPerUnit(), 2);
    EXPECT_FLOAT_EQ(image->PreferredHeight(), 20);
    image->SetType(Image::Type::Sliced);
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 10);  // the borders
}

TEST_F(ImageMesh, OverrideSpriteWins) {
    Ref<Sprite> other = UiScene::SolidSprite(50, 50, {0, 255, 0, 255});
    image->SetOverrideSprite(other);
    EXPECT_EQ(image->activeSprite(), other);
    EXPECT_EQ(image->mainTexture(), other->Texture());
    image->SetOverrideSprite(nullptr);
    EXPECT_EQ(image->activeSprite(), sprite);
}

TEST(RawImageMesh, OneQuadThroughTheUvRect) {
    UiScene scene;
    Ref<RawImage> raw = scene.Child("Raw", {0, 0}, {100, 50})->AddComponent<RawImage>();
    raw->SetTexture(MakeObject<Texture2D>("t", 64, 32));
    raw->SetUvRect(Rect(0.25f, 0.5f, 0.5f, 0.25f));
    scene.Update();
    const UIMesh& m = raw->canvasRenderer()->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(Vector2(m.vertices[0]), Vector2(-50, -25));
    EXPECT_EQ(m.uv[0], Vector2(0.25f, 0.5f));
    EXPECT_EQ(Vector2(m.vertices[1]), Vector2(-50, 25));
    EXPECT_EQ(m.uv[1], Vector2(0.25f, 0.75f));
    EXPECT_EQ(m.uv[2], Vector2(0.75f, 0.75f));
    EXPECT_EQ(m.uv[3], Vector2(0.75f, 0.5f));
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->SizeDelta(), Vector2(32, 8));
}

}  // namespace
}  // namespace Engine
