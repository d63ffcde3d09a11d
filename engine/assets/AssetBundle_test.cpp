/*
 * Builds bundles in memory with BundleWriter, loads them from a file, from a file offset or from
 * memory, and checks the assets, scenes and log entries that come out. ContentBundle and
 * SceneBundle supply the data for most cases. Asynchronous requests move forward only while the
 * fixture's TestPlayer is stepped, which Finish does until the request reports that it is done.
 * Loaded bundles and the read-failure count are shared by the whole process, so the fixture resets
 * the count before each test and unloads every bundle after it. The PngCodec case at the end needs
 * no player and stands outside the fixture.
 */
#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetLookup.h"
#include "engine/assets/AssetsTesting.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/MainThread.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/ObjectFields.h"
#include "testing/TestPlayer.h"

using namespace Engine;
using AssetsTesting::OneObjectDocument;
using AssetsTesting::Png;

namespace AssetsTest {
// A component that names a sprite asset from its document.
class SpriteHolder : public Component {
public:
    Ref<Sprite> m_Sprite;
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Sprite", m_Sprite);
    }
};
}  // namespace AssetsTest
// The registered name must equal the "type" string in kTemplate, because the document refers to
// the component only by that text.
ENGINE_REGISTER_TYPE(AssetsTest::SpriteHolder, "AssetsTest.SpriteHolder", "Assembly-CSharp").Base<Engine::Component>();

namespace {

// Neither sprite gives a pivot and "icon" gives no pixelsPerUnit, so those values come from the
// decoder's defaults, while "frame" sets 50 itself. Both rectangles fit the 8 by 8 picture that
// ContentBundle stores under the texture path; "frame" reaches exactly to its far corner at (8,
// 8).
const char* kAtlas = R"({"tag": "Common", "texture": "Assets/UI/GUI/Common.png", "sprites": [
    {"name": "icon", "rect": {"x": 0, "y": 0, "width": 4, "height": 2}, "border": {"x": 1, "y": 0, "z": 1, "w": 0}},
    {"name": "frame", "rect": {"x": 4, "y": 4, "width": 4, "height": 4}, "pixelsPerUnit": 50}]})";

// Object 2 hangs under object 1 through "parent", and the component's sprite is given as an asset
// path. Loading the template therefore has to find bg.png among the loaded bundles before m_Sprite
// can be set.
const char* kTemplate = R"({"objects": [
    {"id": 1, "name": "Panel"},
    {"id": 2, "name": "Icon", "parent": 1, "components": [
        {"id": 3, "type": "AssetsTest.SpriteHolder", "fields": {"m_Sprite": {"asset": "Assets/Tex/bg.png"}}}]}]})";

// Holds one entry each of text, binary, atlas and template, and two textures. Tests rely on the
// total of six and on the exact paths. The list passed after the atlas data is what
// GetDependencies later answers for that entry.
std::vector<uint8_t> ContentBundle() {
    BundleWriter w;
    w.Add("Assets/Config/appConfig.txt", BundleEntryKind::Text, std::string_view("{\"channel\": \"Dev\"}"));
    w.Add("Assets/Data/table.bytes", BundleEntryKind::Binary, std::vector<uint8_t>{9, 8, 7});
    w.Add("Assets/Tex/bg.png", BundleEntryKind::Texture, Png(3, 2));
    w.Add("Assets/UI/GUI/Common.png", BundleEntryKind::Texture, Png(8, 8));
    w.Add("Assets/UI/GUI/Common.spriteatlas", BundleEntryKind::Atlas, std::string_view(kAtlas),
          {"Assets/UI/GUI/Common.png"});
    w.Add("Assets/UI/Panel.prefab", BundleEntryKind::Template, std::string_view(kTemplate), {"Assets/Tex/bg.png"});
    return w.Build();
}

// Only Main takes the given root name, so two bundles made with different names hold the same
// paths and a test can tell from the root object which of them served the scene.
std::vector<uint8_t> SceneBundle(const std::string& rootName) {
    BundleWriter w;
    w.Add("Assets/Scenes/Main.scene", BundleEntryKind::Scene, OneObjectDocument(rootName));
    w.Add("Assets/Scenes/Entry.scene", BundleEntryKind::Scene, OneObjectDocument("EntryRoot"));
    return w.Build();
}

class AssetBundleTest : public ::testing::Test {
protected:
    // The count is static, so failures left over from an earlier test would otherwise hit this
    // test's first reads.
    void SetUp() override { AssetBundle::FailNextReads(0); }
    // Runs before the player member is destroyed, so assets and bundles go while the player still
    // exists. Without it a bundle left loaded would appear in the next test's bundle list and path
    // lookups.
    void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = player.PathIn(name);
        AssetsTesting::WriteFile(path, bytes);
        return path;
    }
    // An ASSERT in here ends only this helper, not the calling test. Callers that go on to use the
    // result therefore check it again themselves.
    template <class R>
    void Finish(const std::shared_ptr<R>& request) {
        ASSERT_TRUE(request);
        ASSERT_TRUE(AssetsTesting::StepUntilDone(player, [&] { return request->IsDone(); })) << "request never completed";
    }
    Testing::TestPlayer player;
};

}  // namespace

TEST_F(AssetBundleTest, RoundTripGivesEveryKindTypedAndUntypedWithSubAssets) {
    Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(Write("content.bundle", ContentBundle()));
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->IsStreamedSceneAssetBundle());
    // One name for each Add in ContentBundle; the sprites made from textures and atlases are not
    // entries and do not count.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 6u);
    EXPECT_TRUE(bundle->GetAllScenePaths().empty());

    auto text = bundle->LoadAsset<TextAsset>("assets/config/appconfig.txt");  // names ignore case
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "{\"channel\": \"Dev\"}");
    EXPECT_EQ(text->Name(), "appConfig");
    EXPECT_EQ(bundle->LoadAsset<BinaryAsset>("Assets/Data/table.bytes")->Bytes(), (std::vector<uint8_t>{9, 8, 7}));

    // A picture is a texture with a full-size sprite; untyped loads answer the texture first.
    auto all = bundle->LoadAssetWithSubAssets("Assets/Tex/bg.png");
    ASSERT_EQ(all.size(), 2u);
    auto tex = all[0].As<Texture2D>();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 3);
    // Each pixel stores its own coordinates in red and green, so the top right pixel of the 3 by 2
    // picture reads (2, 1). Had the rows been flipped, green would be 0 here.
    EXPECT_EQ(tex->GetPixel32(2, 1), Color32(2, 1, 7, 255));
    auto sprite = bundle->LoadAsset<Sprite>("Assets/Tex/bg.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite, all[1]);
    EXPECT_EQ(sprite->Texture(), tex);
    EXPECT_EQ(sprite->Rect(), Rect(0, 0, 3, 2));
    // Typed loads with a base type, and loads of the same entry again, answer the same objects.
    EXPECT_EQ(bundle->LoadAsset("Assets/Tex/bg.png", &typeid(Texture)), tex);
    EXPECT_EQ(bundle->LoadAsset("bg", &typeid(Sprite)), sprite);  // the file name without extension works too
    // A type that none of the entry's objects has gives nothing; the load does not fall back to
    // the main asset.
    EXPECT_FALSE(bundle->LoadAsset("Assets/Tex/bg.png", &typeid(TextAsset)));
    EXPECT_TRUE(bundle->LoadAssetWithSubAssets("Assets/Tex/bg.png", &typeid(TextAsset)).empty());
    EXPECT_FALSE(bundle->LoadAsset("Assets/None.png"));

    auto atlasAll = bundle->LoadAssetWithSubAssets("Assets/UI/GUI/Common.spriteatlas");
    // The atlas itself plus its two sprites, with the atlas first, as Materialise puts them.
    ASSERT_EQ(atlasAll.size(), 3u);
    auto atlas = atlasAll[0].As<SpriteAtlas>();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Tag(), "Common");
    // The atlas must share the bundle's one texture object for that path, not decode a second copy
    // of the picture.
    EXPECT_EQ(atlas->Texture(), bundle->LoadAsset<Texture2D>("Assets/UI/GUI/Common.png"));
    auto frame = atlas->GetSprite("frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->PixelsPerUnit(), 50.0f);
    EXPECT_EQ(atlas->GetSprite("icon")->Border(), Vector4(1, 0, 1, 0));
    EXPECT_TRUE(atlas->CanBindTo(frame));
    EXPECT_FALSE(atlas->CanBindTo(sprite));
    // Documents name a sprite of an atlas by "path#name".
    EXPECT_EQ(AssetLookup::Load("Assets/UI/GUI/Common.spriteatlas#frame", &typeid(Sprite)), frame);
    // What is remembered for a sub-asset is the path of its entry, without the "#frame" part.
    EXPECT_EQ(AssetLookup::PathOf(*frame), "Assets/UI/GUI/Common.spriteatlas");
    EXPECT_EQ(bundle->GetDependencies("Assets/UI/GUI/Common.spriteatlas"),
              std::vector<std::string>{"Assets/UI/GUI/Common.png"});

    // A template is a hierarchy outside every scene whose asset references resolve through the loaded bundles.
    auto panel = bundle->LoadAsset<SceneObject>("Assets/UI/Panel.prefab");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->GetScene().IsValid());
    ASSERT_EQ(panel->ChildCount(), 1);
    auto holder = panel->GetChild(0)->GetComponent<AssetsTest::SpriteHolder>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->m_Sprite, sprite);
    // Instantiating copies the hierarchy into a scene, but the copied component still points at
    // the same sprite: assets are shared, not cloned.
    auto copy = Instantiate(panel);
    EXPECT_TRUE(copy->GetScene().IsValid());
    EXPECT_EQ(copy->GetChild(0)->GetComponent<AssetsTest::SpriteHolder>()->m_Sprite, sprite);
}

TEST_F(AssetBundleTest, AsynchronousLoadsCompleteOnTheMainThreadInALaterFrame) {
    auto request = AssetBundle::LoadFromFileAsync(Write("content.bundle", ContentBundle()));
    // No frame has run since the request was made, so it must not be done yet, however quickly the
    // data was read.
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(request->AssetBundle());
    bool handlerOnMain = false;
    // Added before any frame is stepped, so completion has to call it. The flag starts as false,
    // which means a handler that is never called fails the test just as one on the wrong thread
    // does.
    request->AddCompleted(AsyncOperation::CompletedHandler([&](AsyncOperation&) { handlerOnMain = MainThread::IsMainThread(); }));
    Finish(request);
    EXPECT_TRUE(handlerOnMain);
    EXPECT_EQ(request->Progress(), 1.0f);
    Ref<AssetBundle> bundle = request->AssetBundle();
    ASSERT_TRUE(bundle);

    // All three requests are open together. Stepping frames for the first also moves the others
    // along, so the later Finish calls may have little or nothing left to wait for.
    auto one = bundle->LoadAssetAsync("Assets/Tex/bg.png", &typeid(Sprite));
    auto many = bundle->LoadAssetWithSubAssetsAsync("Assets/UI/GUI/Common.spriteatlas");
    auto missing = bundle->LoadAssetAsync("Assets/Nothing.txt");
    EXPECT_FALSE(one->IsDone());
    Finish(one);
    Finish(many);
    Finish(missing);
    ASSERT_TRUE(one->Asset());
    // The entry's first object is the texture, so getting a Sprite shows that the requested type
    // was applied to the asynchronous load too.
    EXPECT_TRUE(one->Asset().Is<Sprite>());
    EXPECT_EQ(one->Asset(), bundle->LoadAsset<Sprite>("Assets/Tex/bg.png"));  // one object per entry, however loaded
    EXPECT_EQ(many->AllAssets().size(), 3u);
    EXPECT_TRUE(many->Asset().Is<SpriteAtlas>());
    // A name that is not in the bundle still completes the request, just with no asset, so waiting
    // code does not hang.
    EXPECT_FALSE(missing->Asset());
    EXPECT_TRUE(missing->AllAssets().empty());
}

TEST_F(AssetBundleTest, ProgressOfALargeFileLoadOnlyGrowsAndEndsAtOne) {
    BundleWriter w;
    // 20u << 20 is 20,971,520 bytes, which gives the load a real amount of data to report progress
    // on.
    w.Add("Assets/Data/big.bytes", BundleEntryKind::Binary, std::vector<uint8_t>(20u << 20, 0x5A));
    auto request = AssetBundle::LoadFromFileAsync(Write("big.bundle", w.Build()));
    // Seeded with the value before the first frame, so the loop below also compares the first step
    // with the start.
    std::vector<float> seen{request->Progress()};
    ASSERT_TRUE(AssetsTesting::StepUntilDone(player, [&] {
        // Progress is sampled before IsDone is asked, so the step that ends the wait has already
        // stored its value as the last element, which must be exactly 1.
        seen.push_back(request->Progress());
        return request->IsDone();
    }));
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]) << "step " << i;
        EXPECT_LE(seen[i], 1.0f);
    }
    EXPECT_EQ(seen.back(), 1.0f);
    ASSERT_TRUE(request->AssetBundle());
    EXPECT_EQ(request->AssetBundle()->LoadAsset<BinaryAsset>("big")->Bytes().size(), 20u << 20);
}

// The method is looked up by its string, so renaming it, making it public or dropping its
// registration breaks this test even where everything still compiles.
TEST_F(AssetBundleTest, TheCompatibilitySwitchIsFoundByNameAsANonPublicMethod) {
    auto request = AssetBundle::LoadFromMemoryAsync(ContentBundle());
    const TypeInfo* type = TypeOfObject(*request);
    ASSERT_NE(type, nullptr);
    const MethodInfo* method = type->FindMethod("DisableCompatibilityChecks");
    ASSERT_NE(method, nullptr);
    EXPECT_FALSE(method->IsPublic());
    // Invoked while the request is still pending; setting the flag must not stop the bundle from
    // loading afterwards.
    method->Invoke(request.get(), {});
    EXPECT_TRUE(request->CompatibilityChecksDisabled());
    Finish(request);
    EXPECT_TRUE(request->AssetBundle());
}

TEST_F(AssetBundleTest, LoadsFromAnOffsetInsideALargerFile) {
    auto bundle = ContentBundle();
    std::vector<uint8_t> file(4096 + 13, 0xEE);  // as a file pack would hold it: data before and after
    // Inserting at 4096 splits the filler, leaving 4096 bytes before the bundle and 13 after it.
    // The loader cannot take the end of the file as the end of the bundle, which the SizeInBytes
    // check below confirms.
    file.insert(file.begin() + 4096, bundle.begin(), bundle.end());
    const std::string path = Write("pack.dat", file);

    auto request = AssetBundle::LoadFromFileAsync(path, 4096);
    Finish(request);
    ASSERT_TRUE(request->AssetBundle());
    EXPECT_EQ(request->AssetBundle()->SizeInBytes(), bundle.size());
    EXPECT_TRUE(request->AssetBundle()->LoadAsset<TextAsset>("Assets/Config/appConfig.txt"));
    // Unloaded first, so the synchronous load of the same data below starts with no bundle loaded.
    request->AssetBundle()->Unload(true);

    EXPECT_TRUE(AssetBundle::LoadFromFile(path, 4096));
    // Offset 0 lands in the filler, 4095 and 4097 miss the start by one byte, file.size() leaves
    // nothing to read and 1 << 40 lies far past the end.
    for (uint64_t wrong : {uint64_t(0), uint64_t(4095), uint64_t(4097), uint64_t(file.size()), uint64_t(1) << 40})
        EXPECT_FALSE(AssetBundle::LoadFromFile(path, wrong)) << wrong;
}

TEST_F(AssetBundleTest, MemoryLoadsSynchronousAndAsynchronous) {
    Ref<AssetBundle> sync = AssetBundle::LoadFromMemory(ContentBundle());
    ASSERT_TRUE(sync);
    // There is no path to name a memory bundle after, so it gets this fixed name.
    EXPECT_EQ(sync->Name(), "<memory>");
    sync->Unload(true);
    auto request = AssetBundle::LoadFromMemoryAsync(ContentBundle());
    Finish(request);
    ASSERT_TRUE(request->AssetBundle());
    EXPECT_TRUE(request->AssetBundle()->LoadAsset<Sprite>("Assets/Tex/bg.png"));
}

TEST_F(AssetBundleTest, InvalidMissingAndTruncatedDataGiveNoBundleAndAnError) {
    auto good = ContentBundle();
    // Only the last byte is gone, so everything before it is exactly as the writer made it.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    const std::string missing = player.PathIn("none.bundle");
    const std::string junk = Write("junk.bundle", std::vector<uint8_t>(1000, 0x42));
    const std::string cut = Write("cut.bundle", truncated);
    const std::string empty = Write("empty.bundle", {});
    // The last path is a folder, not a file; it must fail like the others.
    for (const std::string& path : {missing, junk, cut, empty, player.DataRoot()}) {
        EXPECT_FALSE(AssetBundle::LoadFromFile(path)) << path;
        auto request = AssetBundle::LoadFromFileAsync(path);
        Finish(request);
        EXPECT_FALSE(request->AssetBundle()) << path;
    }
    auto memory = AssetBundle::LoadFromMemoryAsync(truncated);
    Finish(memory);
    EXPECT_FALSE(memory->AssetBundle());
    EXPECT_FALSE(AssetBundle::LoadFromMemory(std::vector<uint8_t>{}));
    int errors = 0;
    for (const auto& e : player.Log().Entries())
        if (e.type == LogType::Error && e.message.find("cannot be loaded") != std::string::npos) ++errors;
    // Five paths, each loaded synchronously and asynchronously, give 10 errors; the truncated and
    // the empty memory loads add one each, making 12. A failure logged twice or not at all breaks
    // the count.
    EXPECT_EQ(errors, 12);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, ContentThatCannotBeMadeIntoObjectsGivesNoneAndAnError) {
    BundleWriter w;
    // The entries fail at different steps. The two pictures are refused while decoding; the atlas
    // decodes but finds no texture, and the template's text is parsed only when its objects are
    // made.
    w.Add("Assets/bad.png", BundleEntryKind::Texture, std::string_view("not a picture"));
    w.Add("Assets/lonely.spriteatlas", BundleEntryKind::Atlas, std::string_view(R"({"tag": "L", "texture": "Assets/none.png"})"));
    w.Add("Assets/bad.prefab", BundleEntryKind::Template, std::string_view("{broken"));
    w.Add("Assets/damaged.png", BundleEntryKind::Texture, [] {
        auto png = Png(1, 1);
        // The signature, chunk length and chunk type take 8 + 4 + 4 bytes, so byte 16 is the
        // highest byte of the width. The width of 1 becomes 0x7F000001.
        png[16] = 0x7F;  // a damaged header (its CRC no longer matches)
        return png;
    }());
    Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(w.Build());
    // The bundle loads although its entries are bad, because contents are decoded only when an
    // asset is asked for.
    ASSERT_TRUE(bundle);
    for (const char* name : {"Assets/bad.png", "Assets/lonely.spriteatlas", "Assets/bad.prefab", "Assets/damaged.png"}) {
        EXPECT_FALSE(bundle->LoadAsset(name)) << name;
        auto request = bundle->LoadAssetAsync(name);
        Finish(request);
        EXPECT_FALSE(request->Asset()) << name;
    }
    // Four names, each loaded in two ways, give eight errors: a failed entry is tried and reported
    // again on each load.
    EXPECT_EQ(player.Log().Messages(LogType::Error).size(), 8u);
}

TEST_F(AssetBundleTest, TheFailureHookFailsExactlyTheNextReads) {
    const std::string path = Write("content.bundle", ContentBundle());
    // The counter is static and keeps its value between tests, so only the difference is
    // meaningful.
    const int64_t before = AssetBundle::ReadCount();
    AssetBundle::FailNextReads(2);
    auto first = AssetBundle::LoadFromFileAsync(path);
    Finish(first);
    EXPECT_FALSE(first->AssetBundle());
    EXPECT_FALSE(AssetBundle::LoadFromMemory(ContentBundle()));
    auto third = AssetBundle::LoadFromFileAsync(path);
    Finish(third);
    EXPECT_TRUE(third->AssetBundle());
    // The file load and the memory load use up the two failures and the third read succeeds. All
    // three count, so failed reads and memory loads are included.
    EXPECT_EQ(AssetBundle::ReadCount() - before, 3);
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysWhatWasLoaded) {
    Ref<AssetBundle> a = AssetBundle::LoadFromMemory(ContentBundle());
    auto textA = a->LoadAsset<TextAsset>("Assets/Config/appConfig.txt");
    a->Unload(false);
    // The reference tests as empty once its bundle is unloaded, while the text loaded from it
    // lives on because Unload was given false.
    EXPECT_FALSE(a);
    EXPECT_TRUE(textA);
    EXPECT_FALSE(a->LoadAsset("Assets/Config/appConfig.txt"));  // an unloaded bundle loads nothing

    Ref<AssetBundle> b = AssetBundle::LoadFromMemory(ContentBundle());
    auto textB = b->LoadAsset<TextAsset>("Assets/Config/appConfig.txt");
    auto panel = b->LoadAsset<SceneObject>("Assets/UI/Panel.prefab");
    EXPECT_NE(textA, textB);  // a new bundle makes its own objects
    // Only the second bundle is listed: Unload(false) spares the assets but still removes the
    // bundle.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    b->Unload(true);
    EXPECT_FALSE(textB);
    EXPECT_FALSE(panel);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, SceneBundlesLoadScenesByNameAndALaterBundleWins) {
    SceneManager::CreateScene("Base");  // the last loaded scene cannot be unloaded
    Ref<AssetBundle> first = AssetBundle::LoadFromMemory(SceneBundle("OldMain"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsStreamedSceneAssetBundle());
    EXPECT_EQ(first->GetAllScenePaths(), (std::vector<std::string>{"Assets/Scenes/Main.scene", "Assets/Scenes/Entry.scene"}));
    EXPECT_TRUE(first->GetAllAssetNames().empty());
    // Scenes are reached through the scene manager only; asking for one as an asset gives nothing.
    EXPECT_FALSE(first->LoadAsset("Assets/Scenes/Main.scene"));
    EXPECT_TRUE(SceneManager::CanLoad("Main"));
    EXPECT_TRUE(SceneManager::CanLoad("Assets/Scenes/Main.scene"));

    auto load = SceneManager::LoadSceneAsync("Main", LoadSceneMode::Additive);
    Finish(load);
    Scene main = SceneManager::GetSceneByName("Main");
    ASSERT_TRUE(main.IsLoaded());
    ASSERT_EQ(main.RootCount(), 1);
    EXPECT_EQ(main.GetRootSceneObjects()[0]->Name(), "OldMain");
    // Unloaded before the next load, so that GetSceneByName("Main") can only find the newly loaded
    // scene.
    Finish(SceneManager::UnloadSceneAsync("Main"));

    // The hand-over loads an updated scenes bundle: its "Main" replaces the earlier one.
    Ref<AssetBundle> second = AssetBundle::LoadFromMemory(SceneBundle("NewMain"));
    Finish(SceneManager::LoadSceneAsync("Main", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::GetSceneByName("Main").GetRootSceneObjects()[0]->Name(), "NewMain");
    Finish(SceneManager::UnloadSceneAsync("Main"));

    // Unloading the later bundle brings the earlier one's scene back; unloading both leaves none.
    second->Unload(false);
    // Loaded by full path this time, yet the scene is still found by its short name below.
    Finish(SceneManager::LoadSceneAsync("Assets/Scenes/Main.scene", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::GetSceneByName("Main").GetRootSceneObjects()[0]->Name(), "OldMain");
    first->Unload(false);
    EXPECT_FALSE(SceneManager::CanLoad("Main"));
}

TEST_F(AssetBundleTest, AScenePathAlsoMatchesWithoutItsSceneExtensionAndNothingShorter) {
    BundleWriter w;
    w.Add("Assets/Scenes/Lobby.json", BundleEntryKind::Scene, OneObjectDocument("LobbyRoot"));
    w.Add("Assets/Scenes/Main.scene", BundleEntryKind::Scene, OneObjectDocument("MainRoot"));
    Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(bundle);
    struct Case {
        const char* query;
        bool found;
    };
    // A full path may drop only a ".scene" extension, so "assets/scenes/main" matches while
    // "Assets/Scenes/Lobby" does not find Lobby.json. The bare file name "Lobby" works with either
    // extension, and prefixes such as "Assets/Scenes/M" find nothing.
    for (const Case& c : {Case{"Assets/Scenes/Lobby.json", true}, Case{"Lobby", true}, Case{"assets/scenes/main", true},
                          Case{"Assets/Scenes/Main.scene", true}, Case{"Assets/Scenes/Lobb", false},
                          Case{"Assets/Scenes/Lobby", false}, Case{"Assets/Scenes/M", false}})
        EXPECT_EQ(SceneManager::CanLoad(c.query), c.found) << c.query;
}

TEST(PngCodec, RoundTripKeepsRowsBottomUpAndRefusesOversizedPictures) {
    auto png = Png(5, 3);
    DecodedImage img = PngCodec::Decode(png);
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    // Row 0 is the bottom row: pixel (x, y) was written as (x, y, 7, 255) with y counted from the bottom.
    EXPECT_EQ(img.rgba[(1 * 5 + 4) * 4 + 0], 4);
    EXPECT_EQ(img.rgba[(1 * 5 + 4) * 4 + 1], 1);
    // Encoding the same pixels twice must give identical bytes.
    EXPECT_EQ(PngCodec::Encode(5, 3, img.rgba), PngCodec::Encode(5, 3, img.rgba));
    // A 5 by 3 picture needs 5 * 3 * 4 = 60 bytes, so a buffer of 7 is refused.
    EXPECT_THROW(PngCodec::Encode(5, 3, std::vector<uint8_t>(7)), ArgumentException);
    // A well-formed header announcing a picture larger than allowed is refused before pixels are allocated.
    auto wide = Png(1, 1);
    const uint32_t width = PngCodec::kMaxSide + 1;
    // PNG stores the width with its highest byte first: i = 0 writes the top 8 bits to byte 16, i
    // = 3 the lowest to byte 19.
    for (int i = 0; i < 4; ++i) wide[16 + i] = static_cast<uint8_t>(width >> (8 * (3 - i)));
    // The checksum covers the 4-byte chunk type and 13 bytes of header data, 17 bytes from offset
    // 12, and is stored right after them at 29. If it were left stale, the picture could be
    // refused for its checksum and the size limit would go untested.
    const uint32_t crc = BundleCrc32(std::span<const uint8_t>(wide.data() + 12, 17));  // PNG chunks use the same CRC-32
    for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<uint8_t>(crc >> (8 * (3 - i)));
    // Caught by hand because the message matters: other kinds of bad data raise FormatException
    // too, and the text shows that the size limit was the reason.
    try {
        PngCodec::Decode(wide);
        ADD_FAILURE() << "an oversized picture was decoded";
    } catch (const FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("largest side allowed"), std::string::npos) << e.what();
    }
    // The buffer has the right length for this size, so the side limit is the only thing left to
    // refuse.
    EXPECT_THROW(PngCodec::Encode(PngCodec::kMaxSide + 1, 1, std::vector<uint8_t>((PngCodec::kMaxSide + 1) * 4)), ArgumentException);
    EXPECT_THROW(PngCodec::Decode(std::vector<uint8_t>{0x89, 'P', 'N', 'G'}), FormatException);
}
