/*
 * Checks loading, refusal, asynchronous loading and unloading against real files in the test
 * player's data folder. The fixture writes at least one file of each kind before every test, and
 * resets Resources before and after because its cache and root are shared by the whole process.
 * Identity comparisons between loads show whether an object came from the cache or was made again.
 */
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetsTesting.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Brings the root back to the default folder, which is where the files below are written.
        Resources::Reset();
        root = Application::DataPath() + "/Resources";
        AssetsTesting::WriteFile(root + "/appConfig.txt", std::string(R"({"channel": "Dev"})"));
        AssetsTesting::WriteFile(root + "/Textures/tex_bg_loading_1.png", AssetsTesting::Png(6, 4));
        AssetsTesting::WriteFile(root + "/UI/LoadingUI.prefab", AssetsTesting::OneObjectDocument("LoadingUI", "RootCanvas"));
        AssetsTesting::WriteFile(root + "/Data/table.bytes", std::vector<uint8_t>{1, 2, 3});
        AssetsTesting::WriteFile(root + "/UI/GUI/Common.png", AssetsTesting::Png(8, 8));
        // Shares its base name with the .png above, so only the wanted type tells the two apart.
        // Its "texture" is a resource path without extension that leads to that same .png.
        AssetsTesting::WriteFile(root + "/UI/GUI/Common.spriteatlas",
                                 std::string(R"({"tag": "Common", "texture": "UI/GUI/Common",
                                                  "sprites": [{"name": "dot", "rect": {"width": 2, "height": 2}}]})"));
    }
    void TearDown() override { Resources::Reset(); }
    // A member, so it exists before SetUp writes any file and outlives the reset in TearDown.
    Testing::TestPlayer player;
    std::string root;
};

}  // namespace

TEST_F(ResourcesTest, LoadsTheLauncherResourcesByPathAndType) {
    EXPECT_EQ(Resources::Root(), root);
    auto config = Resources::Load<TextAsset>("appConfig");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Text(), R"({"channel": "Dev"})");
    EXPECT_EQ(Resources::Load<TextAsset>("appConfig.txt"), config);  // with its extension too, same object

    auto sprite = Resources::Load<Sprite>("Textures/tex_bg_loading_1");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Name(), "tex_bg_loading_1");
    // The sprite of a plain .png covers the whole 6 by 4 picture.
    EXPECT_EQ(sprite->Rect(), Rect(0, 0, 6, 4));
    EXPECT_EQ(Resources::Load("Textures/tex_bg_loading_1"), sprite->Texture());  // untyped: the texture

    auto ui = Resources::Load<SceneObject>("UI/LoadingUI");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->Name(), "LoadingUI");
    EXPECT_TRUE(ui->FindChild("RootCanvas"));
    // Instantiate makes a separate copy for the scene, so the cached template can be used again.
    auto shown = Instantiate(ui);
    EXPECT_TRUE(shown->GetScene().IsValid());
    EXPECT_FALSE(ui->GetScene().IsValid());  // the template itself stays outside every scene

    EXPECT_EQ(Resources::Load<BinaryAsset>("Data/table")->Bytes(), (std::vector<uint8_t>{1, 2, 3}));
    auto atlas = Resources::Load<SpriteAtlas>("UI/GUI/Common");
    ASSERT_TRUE(atlas);
    // The atlas refers to the cached texture object rather than decoding the .png a second time.
    EXPECT_EQ(atlas->Texture(), Resources::Load<Texture2D>("UI/GUI/Common"));

    // For Sprite only the .png and .spriteatlas suffixes are tried, so the existing appConfig.txt
    // is not even a candidate.
    EXPECT_FALSE(Resources::Load<Sprite>("appConfig"));  // no file of the path gives that type
    EXPECT_FALSE(Resources::Load("Missing/thing"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
    // A real file outside the resources folder gives a climbing path something to find, so an
    // empty result does not merely mean a missing file.
    AssetsTesting::WriteFile(player.DataRoot() + "/outside.txt", std::string("secret"));
    // Covers climbing up, an absolute path, an empty segment, an empty path and a drive prefix.
    for (const char* bad : {"../outside", "../../outside", "/etc/passwd", "a//b", "", "C:x"})
        EXPECT_FALSE(Resources::Load(bad)) << bad;
    EXPECT_FALSE(player.Log().Messages(LogType::Error).empty());
}

TEST_F(ResourcesTest, AnotherRootAndBrokenFiles) {
    AssetsTesting::WriteFile(player.DataRoot() + "/other/broken.png", std::string("not a png"));
    AssetsTesting::WriteFile(player.DataRoot() + "/other/bad.prefab", std::string("{not json"));
    Resources::SetRoot(player.DataRoot() + "/other");
    // The new folder has no such file, and the copy cached from the default one must not answer.
    EXPECT_FALSE(Resources::Load("appConfig"));
    EXPECT_FALSE(Resources::Load("broken"));
    EXPECT_FALSE(Resources::Load("bad"));
    // One error for each broken file. The missing appConfig adds none, since an absent file is not
    // an error.
    EXPECT_EQ(player.Log().Messages(LogType::Error).size(), 2u);
    Resources::SetRoot("");
    // The empty root leads back to the default folder, where the file still is.
    EXPECT_TRUE(Resources::Load("appConfig"));
}

TEST_F(ResourcesTest, AsynchronousLoadCompletesInALaterFrame) {
    auto request = Resources::LoadAsync("Textures/tex_bg_loading_1", &typeid(Sprite));
    // No file matches, yet the request has to complete, with no asset.
    auto missing = Resources::LoadAsync("Nothing");
    // Completion is posted to the main thread, so it cannot happen before the player steps.
    EXPECT_FALSE(request->IsDone());
    ASSERT_TRUE(AssetsTesting::StepUntilDone(player, [&] { return request->IsDone() && missing->IsDone(); }));
    ASSERT_TRUE(request->Asset());
    // The asynchronous load filled the same cache, so the direct load returns the identical
    // object.
    EXPECT_EQ(request->Asset(), Resources::Load<Sprite>("Textures/tex_bg_loading_1"));
    EXPECT_FALSE(missing->Asset());
}

TEST_F(ResourcesTest, UnloadAssetReleasesDataAndTheNextLoadReadsAgain) {
    auto tex = Resources::Load<Texture2D>("Textures/tex_bg_loading_1");
    ASSERT_TRUE(tex->HasPixels());
    Resources::UnloadAsset(tex);
    EXPECT_FALSE(tex->HasPixels());
    // Only the pixels are released; the size stays readable on the old object.
    EXPECT_EQ(tex->Width(), 6);
    auto again = Resources::Load<Texture2D>("Textures/tex_bg_loading_1");
    // The cache entry was dropped, so the file was read into a new object. Because tex is still
    // held, the two cannot share an address.
    EXPECT_NE(again, tex);
    EXPECT_TRUE(again->HasPixels());

    Resources::UnloadAsset(Texture2D::WhiteTexture());
    EXPECT_TRUE(Texture2D::WhiteTexture()->HasPixels());  // the engine's own white texture stays
    auto ui = Resources::Load<SceneObject>("UI/LoadingUI");
    Resources::UnloadAsset(ui);
    EXPECT_TRUE(ui);
    EXPECT_EQ(Resources::Load<SceneObject>("UI/LoadingUI"), ui);  // refused: still cached
    // The single error comes from refusing the template; leaving the white texture alone is
    // silent.
    EXPECT_EQ(player.Log().Messages(LogType::Error).size(), 1u);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatIsHeldHereAndInBundles) {
    // A weak reference leaves the cache as the only holder, so the sweep may remove the object.
    WeakRef<Object> dropped(Resources::Load("appConfig"));
    // Holding the sprite is enough to keep its cache entry, and the sprite in turn holds its
    // texture.
    auto held = Resources::Load<Sprite>("Textures/tex_bg_loading_1");
    BundleWriter w;
    w.Add("Assets/a.txt", BundleEntryKind::Text, std::string_view("a"));
    w.Add("Assets/b.txt", BundleEntryKind::Text, std::string_view("b"));
    auto bundle = AssetBundle::LoadFromMemory(w.Build());
    WeakRef<Object> bundleDropped(bundle->LoadAsset("Assets/a.txt"));
    auto bundleHeld = bundle->LoadAsset("Assets/b.txt");
    // The text and the .png; objects loaded from the bundle are not counted here.
    EXPECT_EQ(Resources::CachedCount(), 2);

    auto op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op->IsDone());
    ASSERT_TRUE(AssetsTesting::StepUntilDone(player, [&] { return op->IsDone(); }));
    // One unheld object came from the folder and one from the bundle, so both sweeps are proved.
    EXPECT_FALSE(dropped.IsAlive());
    EXPECT_FALSE(bundleDropped.IsAlive());
    EXPECT_EQ(Resources::CachedCount(), 1);
    EXPECT_EQ(Resources::Load<Sprite>("Textures/tex_bg_loading_1"), held);
    EXPECT_EQ(bundle->LoadAsset("Assets/b.txt"), bundleHeld);
    EXPECT_TRUE(bundle->LoadAsset("Assets/a.txt"));  // made again on demand
    bundle->Unload(true);
}
