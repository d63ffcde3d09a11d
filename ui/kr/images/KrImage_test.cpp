/*
 * Exercises the flip tables on numbered coordinates and then the image components in a small UI
 * scene. The flip tests need no scene: each coordinate carries its index, so the order after a
 * flip can be read back as integers. The scene tests share a fixture whose Mesh call forces a
 * rebuild and returns what the renderer received. They cover mirroring, drawing without a sprite,
 * waiting for an atlas, the size event and late localisation answers.
 */
#include "ui/kr/images/KrImage.h"

#include <gtest/gtest.h>

#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "ui/kr/images/ImageFlipUVUtility.h"
#include "ui/kr/images/KrHitArea.h"
#include "ui/kr/images/KrRawImage.h"

namespace Travok::UI::KrGUI {
namespace {

using Engine::Vector2;
using Engine::GraphicsTesting::UiScene;
using Utility::ImageFlipUVUtility;

// Coordinates that name their own index: uv[i] = (i, 0).
std::vector<Vector2> Numbered(int n) {
    std::vector<Vector2> uv;
    for (int i = 0; i < n; ++i) uv.push_back({static_cast<float>(i), 0});
    return uv;
}
// Undoes Numbered; the cast is exact because small integers have exact float values.
std::vector<int> Indices(const std::vector<Vector2>& uv) {
    std::vector<int> out;
    for (Vector2 v : uv) out.push_back(static_cast<int>(v.x));
    return out;
}

TEST(ImageFlip, QuadsAndSlicedMeshesOnEachAxis) {
    struct Case {
        int count;
        bool vertical, horizontal;
        std::vector<int> head;  // the first coordinates after the flip
    };
    const Case cases[] = {
        {4, false, true, {3, 2, 1, 0}},
        {4, true, false, {1, 0, 3, 2}},
        {4, true, true, {2, 3, 0, 1}},
        // both axes: block 8 into block 0, corners rotated by two
        {36, true, true, {34, 35, 32, 33}},
        {36, false, true, {27, 26, 25, 24}},
        {36, true, false, {9, 8, 11, 10}},
        // without centre: blocks 6 7 8 3 | 5 0 1 2 stored as 0..3, 4..7 skipped, the rest 4 lower
        {32, false, true, {27 - 4, 26 - 4, 25 - 4, 24 - 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " v" << c.vertical << " h" << c.horizontal);
        Engine::UIMesh mesh;
        mesh.uv = Numbered(c.count);
        ImageFlipUVUtility::CorrectMeshFlippedUV(mesh, c.vertical, c.horizontal);
        ASSERT_EQ(mesh.uv.size(), static_cast<std::size_t>(c.count));
        const std::vector<int> got = Indices(mesh.uv);
        // Only the first quad is compared value by value; the sorted check below covers the rest.
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 4), c.head);
        // a permutation: every coordinate once
        std::vector<int> sorted = got;
        // For 32 coordinates this also shows that closing the centre's gap neither skips nor
        // repeats an index.
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) all[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(sorted, all);
    }
    // 32 coordinates flipped horizontally: the left and right corner columns change places
    Engine::UIMesh sliced;
    sliced.uv = Numbered(32);
    ImageFlipUVUtility::CorrectMeshFlippedUV(sliced, false, true);
    // Index 28 starts quad 7, which reads table entry 8, block 2: corner 3 plus 4 * 2 is 11, below
    // 17 and so not lowered.
    EXPECT_EQ(Indices(sliced.uv)[28], 11 - 0);  // last quad (block 8) takes block 2's corners reversed
}

TEST(ImageFlip, OtherCountsAreLeftUnflipped) {
    // Values beside the accepted 4, 32 and 36, plus 0 and the multiples of four 8 and 40.
    for (int n : {0, 3, 5, 8, 31, 35, 40}) {
        Engine::UIMesh mesh;
        mesh.uv = Numbered(n);
        ImageFlipUVUtility::CorrectMeshFlippedUV(mesh, true, true);
        EXPECT_EQ(mesh.uv, Numbered(n)) << n;
        EXPECT_TRUE(ImageFlipUVUtility::SortV2By(Numbered(n), ImageFlipUVUtility::FLIP_X_ORDERS,
                                                 ImageFlipUVUtility::FLIPED_X_BLOCK_INDICES)
                        .empty())
            << n;
    }
}

class Images : public ::testing::Test {
protected:
    void TearDown() override { Engine::SpriteAtlasManager::Reset(); }
    // The flip and cull setters mark nothing dirty, so a rebuild is forced here. The reference
    // points into the renderer, whose mesh changes with the next rebuild; copy what must outlast
    // it.
    const Engine::UIMesh& Mesh(Engine::Graphic& g) {
        g.SetAllDirty();
        scene.Update();
        return g.canvasRenderer()->GetMesh();
    }
    UiScene scene;
};

TEST_F(Images, FlippedImageDrawsMirroredCoordinatesInPlace) {
    auto image = scene.Child("Image", {0, 0}, {200, 80})->AddComponent<KrImage>();
    image->SetSprite(UiScene::SolidSprite(100, 40, {255, 0, 0, 255}, {10, 10, 10, 10}));
    image->SetType(Engine::Image::Type::Sliced);
    const std::vector<Vector2> plainUv = Mesh(*image).uv;
    const std::vector<Engine::Vector3> plainPos = Mesh(*image).vertices;
    image->SetflipHorizontal(true);
    image->SetflipVertical(true);
    const Engine::UIMesh& m = Mesh(*image);
    ASSERT_EQ(m.uv.size(), 36u);
    EXPECT_EQ(m.vertices, plainPos);
    // Flipped on both axes, the first quad reads block 8 from corner 2: 2 + 4 * 8 = 34.
    EXPECT_EQ(m.uv[0], plainUv[34]);
    EXPECT_EQ(m.uv[1], plainUv[35]);

    auto raw = scene.Child("Raw", {0, 0}, {20, 20})->AddComponent<KrRawImage>();
    raw->SetTexture(UiScene::SolidSprite(4, 4, {1, 2, 3, 255})->Texture());
    const std::vector<Vector2> rawUv = Mesh(*raw).uv;
    raw->SetflipHorizontal(true);
    const Engine::UIMesh& r = Mesh(*raw);
    ASSERT_EQ(r.uv.size(), 4u);
    // A single quad mirrored left to right reverses its corners, so 0 and 3 swap.
    EXPECT_EQ(r.uv[0], rawUv[3]);
    EXPECT_EQ(r.uv[3], rawUv[0]);
}

TEST_F(Images, CullingWithoutSpriteOrTexture) {
    auto image = scene.Child("Image", {0, 0}, {20, 20})->AddComponent<KrImage>();
    EXPECT_EQ(Mesh(*image).vertices.size(), 4u);  // off by default: a white quad
    image->SetcullNoneSprite(true);
    EXPECT_TRUE(image->CullNoneSprite());
    EXPECT_TRUE(Mesh(*image).vertices.empty());

    auto raw = scene.Child("Raw", {0, 0}, {20, 20})->AddComponent<KrRawImage>();
    // Unlike KrImage, the raw image culls by default, so no setter call is needed here.
    EXPECT_TRUE(raw->cullNoneSprite());
    EXPECT_TRUE(Mesh(*raw).vertices.empty());
    raw->SetcullNoneSprite(false);
    EXPECT_EQ(Mesh(*raw).vertices.size(), 4u);

    auto hit = scene.Child("Hit", {0, 0}, {20, 20})->AddComponent<KrHitArea>();
    EXPECT_TRUE(hit->raycastTarget());
}

TEST_F(Images, AnAtlasSpriteDrawsOnlyAfterItsAtlasIsRegisteredAndTheImageRebuilt) {
    auto texture = UiScene::SolidSprite(8, 8, {9, 9, 9, 255})->Texture();
    auto atlas = Engine::SpriteAtlas::Create("ui", "ui", texture, {{"star", Engine::Rect(0, 0, 4, 4)}});
    Engine::Ref<Engine::Sprite> star = atlas->GetSprite("star");
    auto image = scene.Child("Image", {0, 0}, {20, 20})->AddComponent<KrImage>();
    image->SetSprite(star);
    // Creating an atlas is not enough: the sprite is packed, and the list holds no atlas that
    // binds it yet.
    EXPECT_FALSE(KrImage::spriteIsReady(star));
    EXPECT_TRUE(Mesh(*image).vertices.empty());

    Engine::SpriteAtlasManager::Register(atlas);
    EXPECT_TRUE(image->canvasRenderer()->GetMesh().vertices.empty());  // registering redraws nothing
    EXPECT_TRUE(KrImage::spriteIsReady(star));
    // Mesh marks the image dirty, and only this rebuild sees the atlas.
    EXPECT_EQ(Mesh(*image).vertices.size(), 4u);
    EXPECT_TRUE(KrImage::spriteIsReady({}));

    // a destroyed atlas is dropped from the list while it is walked
    Engine::Object::DestroyImmediate(atlas);
    // Releases the test's own handle too, so that it cannot keep the atlas alive.
    atlas = {};
    EXPECT_FALSE(KrImage::spriteIsReady(star));
    // The spriteIsReady call above did the removal.
    EXPECT_TRUE(KrImage::s_LoadedSpriteAtlas().empty());
}

TEST_F(Images, SetSpriteReportsItsSizeOnceTheEventExists) {
    auto image = scene.Child("Image", {0, 0}, {20, 20})->AddComponent<KrImage>();
    image->SetSprite(UiScene::SolidSprite(30, 12, {1, 1, 1, 255}));  // no event yet: nothing to call
    std::vector<std::pair<float, float>> sizes;
    image->OnSetSprite().Add([&](float w, float h) { sizes.emplace_back(w, h); });
    image->SetSprite(UiScene::SolidSprite(30, 12, {1, 1, 1, 255}));
    // Clearing the sprite reports nothing, so one entry remains.
    image->SetSprite({});
    EXPECT_EQ(sizes, (std::vector<std::pair<float, float>>{{30, 12}}));
}

TEST_F(Images, LocalisedSpriteAnswersAfterTheImageIsGoneDoNothing) {
    std::vector<std::string> asked;
    std::vector<std::function<void(Engine::Ref<Engine::Sprite>)>> answers;
    KrImage::localizationProvider() = [&](const std::string& name, std::function<void(Engine::Ref<Engine::Sprite>)> cb) {
        asked.push_back(name);
        answers.push_back(std::move(cb));
    };
    auto object = scene.Child("Image", {0, 0}, {20, 20});
    // Inactive while it is set up: OnEnable must find the sprite and isStaticFont already in
    // place, or it asks nothing.
    object->SetActive(false);
    auto image = object->AddComponent<KrImage>();
    image->isStaticFont = true;
    image->SetSprite(UiScene::SolidSprite(4, 4, {1, 1, 1, 255}));
    object->SetActive(true);
    ASSERT_EQ(asked, std::vector<std::string>{"solid"});
    Engine::Ref<Engine::Sprite> other = UiScene::SolidSprite(6, 6, {1, 1, 1, 255});
    answers[0](other);
    EXPECT_EQ(image->sprite(), other);

    // Enabling asks again, which leaves a second answer pending when the object is destroyed.
    object->SetActive(false);
    object->SetActive(true);
    ASSERT_EQ(answers.size(), 2u);
    Engine::Object::DestroyImmediate(object);
    // Drops the test's own handle to the image; the callback has only a weak one.
    image = {};
    answers[1](UiScene::SolidSprite(8, 8, {1, 1, 1, 255}));  // must not touch the destroyed image
    // The provider is static and its lambda refers to locals of this test, so it must not outlive
    // them.
    KrImage::localizationProvider() = nullptr;
}

}  // namespace
}  // namespace Travok::UI::KrGUI
