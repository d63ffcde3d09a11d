// The resource manager over real files: configuration guards and their messages, asset names and variants,
// and the road of one asset load in the package mode (loose bundles and bundles inside file packs).
#include "resource/framework/resource/ResourceManager.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "resource/framework/objectpool/ObjectPoolManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/PackageWorldTest.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Framework::ResFrameworkException;
using Framework::ResFrameworkObject;
using Testing::FixtureAsset;
using Testing::LoadRecorder;

// Runs the action once and turns its outcome into text, so guard checks compare plain strings. The
// sentinel makes a guard that stays silent show up as a readable mismatch. Only
// ResFrameworkException is caught; another exception type passes through and fails the test by
// itself.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ResFrameworkException& e) {
        return e.what();
    }
    return "<no exception>";
}

// Returns -1 for a name that is not in the pool listing, which keeps "absent" apart from 0,
// "pooled but unreferenced". Tests below depend on that difference: after unloading they expect 0,
// so the object must still be listed. The first entry with the name wins.
int32_t SpawnCount(const std::vector<Framework::ObjectPool::ObjectInfo>& infos, const std::string& name) {
    for (const auto& info : infos)
        if (info.Name() == name) return info.SpawnCount();
    return -1;
}

// ---- guards ----------------------------------------------------------------------------------------------

TEST(ResourceManagerGuards, ConfigurationChecksInOrderWithTheirMessages) {
    // Declared before the manager and so destroyed after it, as locals go in reverse order.
    Testing::TestPlayer player;
    ResourceManager manager;
    EXPECT_EQ(MessageOf([&] { manager.SetReadOnlyPath(""); }), "Readonly path is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.SetReadWritePath(""); }), "Read-write path is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.SetResourceMode(ResourceMode::Unspecified); }), "Resource mode is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.SetObjectPoolManager(nullptr); }), "Object pool manager is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.SetFileSystemManager(nullptr); }), "File system manager is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.SetResourceHelper(nullptr); }), "Resource helper is invalid.");
    // AddLoadResourceAgentHelper checks the helper, then the read-only path, then the read-write path.
    EXPECT_EQ(MessageOf([&] { manager.AddLoadResourceAgentHelper(nullptr); }), "Resource helper is invalid.");
    auto holder = Engine::SceneObject::Create("helpers");
    auto resourceHelper = holder->AddComponent<Runtime::DefaultResourceHelper>();
    // From here one prerequisite is filled in at a time while the agent helper argument stays
    // null. Each step moves the failure to the next check, so swapping two checks in
    // AddLoadResourceAgentHelper would change one of the expected messages.
    manager.SetResourceHelper(resourceHelper.Shared());
    EXPECT_EQ(MessageOf([&] { manager.AddLoadResourceAgentHelper(nullptr); }), "Readonly path is invalid.");
    manager.SetReadOnlyPath(player.PathIn("ro"));
    EXPECT_EQ(MessageOf([&] { manager.AddLoadResourceAgentHelper(nullptr); }), "Read-write path is invalid.");
    manager.SetReadWritePath(player.PathIn("rw"));
    // No object pool manager was ever set, because the earlier null one was refused. The missing
    // pool manager is reported ahead of the null agent helper.
    EXPECT_EQ(MessageOf([&] { manager.AddLoadResourceAgentHelper(nullptr); }), "You must set object pool manager first.");

    // The update-side setters need an updater.
    EXPECT_EQ(MessageOf([&] { manager.SetGenerateReadWriteVersionListLength(1); }),
              "You can not use GenerateReadWriteVersionListLength at this time.");
    EXPECT_EQ(MessageOf([&] { manager.SetUpdateRetryCount(1); }), "You can not use UpdateRetryCount at this time.");
    // Unlike the setter, the getter does not throw when there is no updater: it answers 0, and the
    // updating group below answers null.
    EXPECT_EQ(manager.UpdateRetryCount(), 0);
    EXPECT_EQ(manager.UpdatingResourceGroup(), nullptr);
}

TEST(ResourceManagerGuards, ModeIsSetOnceAndTheSameModeAgainDoesNothing) {
    Testing::TestPlayer player;
    ResourceManager manager;
    manager.SetResourceMode(ResourceMode::Updatable);
    // Called outside MessageOf on purpose of the check: an exception here would end the test, so
    // repeating the mode has to be silent.
    manager.SetResourceMode(ResourceMode::Updatable);
    EXPECT_EQ(manager.GetResourceMode(), ResourceMode::Updatable);
    // Choosing the updatable mode is enough to create this serializer; no paths, helpers or
    // initialisation are needed first.
    EXPECT_NE(manager.GetReadWriteVersionListSerializer(), nullptr);
    EXPECT_EQ(MessageOf([&] { manager.SetResourceMode(ResourceMode::Package); }),
              "You can not change resource mode at this time.");
}

// Two separate managers are used because a mode cannot be changed once set, and each mode has its
// own refused call.
TEST(ResourceManagerGuards, InitAndCheckGuardsInOrder) {
    Testing::TestPlayer player;
    {
        ResourceManager manager;
        // Both the callback and the mode are missing here, and the callback is the one reported.
        // The next call passes a valid callback and so reaches the mode check.
        EXPECT_EQ(MessageOf([&] { manager.InitResources(nullptr); }), "Init resources complete callback is invalid.");
        EXPECT_EQ(MessageOf([&] { manager.InitResources([] {}); }), "You must set resource mode first.");
        EXPECT_EQ(MessageOf([&] { manager.CheckResources(false, [](int32_t, int32_t, int32_t, int64_t, int64_t) {}); }),
                  "You must set resource mode first.");
        // With the mode set, the same InitResources call gets one check further and is refused for
        // being the wrong mode.
        manager.SetResourceMode(ResourceMode::Updatable);
        EXPECT_EQ(MessageOf([&] { manager.InitResources([] {}); }),
                  "You can not use InitResources without package resource mode.");
        EXPECT_EQ(MessageOf([&] { manager.CheckResources(false, nullptr); }),
                  "Check resources complete callback is invalid.");
    }
    {
        ResourceManager manager;
        manager.SetResourceMode(ResourceMode::Package);
        EXPECT_EQ(MessageOf([&] { manager.CheckResources(false, [](int32_t, int32_t, int32_t, int64_t, int64_t) {}); }),
                  "You can not use CheckResources without updatable resource mode.");
        // Without a resource helper the initialiser refuses; the variant is then locked all the same.
        EXPECT_EQ(MessageOf([&] { manager.InitResources([] {}); }), "Resource helper is invalid.");
        EXPECT_EQ(MessageOf([&] { manager.SetCurrentVariant(std::string("en")); }),
                  "You can net set current variant at this time.");
    }
}

TEST(ResourceManagerGuards, RequestChecksNamesAndCallbacks) {
    Testing::TestPlayer player;
    ResourceManager manager;
    LoadRecorder recorder;
    // The manager has no mode, paths or helpers at this point, so the argument checks must come
    // before anything that needs configuration.
    EXPECT_EQ(MessageOf([&] { manager.LoadAsset("", recorder.Asset()); }), "Asset name is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.HasAsset(""); }), "Asset name is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.LoadScene("", recorder.Scene()); }), "Scene asset name is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.LoadBinary("", recorder.Binary()); }), "Binary asset name is invalid.");
    // The explicit std::string() selects the overload that unloads by name; the next call passes
    // an empty object and reaches the overload that unloads by asset. Each has its own message.
    EXPECT_EQ(MessageOf([&] { manager.UnloadAsset(std::string(), nullptr); }), "assetName is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.UnloadAsset(ResFrameworkObject()); }), "Asset is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.GetFileSystem("", true); }), "File system name is invalid.");
    // The name is not empty, so the call passes the name check and fails on the null buffer.
    EXPECT_EQ(MessageOf([&] { manager.LoadBinaryFromFileSystem("x", nullptr); }), "Buffer is null.");
    // This guard sits in the constructor of LoadAssetCallbacks, so the bad callback is refused
    // before any manager sees it.
    EXPECT_EQ(MessageOf([&] { LoadAssetCallbacks empty{LoadAssetSuccessCallback()}; }),
              "Load asset success callback is invalid.");
}

// ---- a package world -------------------------------------------------------------------------------------

using PackageWorld = Testing::PackageWorldTest;

TEST_F(PackageWorld, InitialisationRegistersEveryResourceReadyInTheReadOnlyFolder) {
    // One loose bundle, one bundle in a pack and one binary in the same pack, with the binary left
    // out of the group. The counts and storage answers below follow from this mix.
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
        .AddBundle("ui/icons", {FixtureAsset("assets/ui/icon.txt", "icon")}, "pack1")
        .AddBinary("data/table", "assets/data/table.bytes", {1, 2, 3}, "pack1")
        .AddGroup("ui", {"ui/base", "ui/icons"})
        .SetVersions("120", "2.0.0");
    StartPackage();
    // Each of the three resources carries one asset, and the binary counts both as an asset and as
    // a resource.
    EXPECT_EQ(Manager().AssetCount(), 3);
    EXPECT_EQ(Manager().ResourceCount(), 3);
    EXPECT_EQ(Manager().InternalResourceVersion(), "120");
    EXPECT_EQ(Manager().ApplicableGameVersion(), "2.0.0");
    // Only "ui" was added, yet the count is 2, since the group returned by the nameless
    // GetResourceGroup() counts as well.
    EXPECT_EQ(Manager().ResourceGroupCount(), 2);
    ASSERT_NE(Manager().GetResourceGroup("ui"), nullptr);
    EXPECT_EQ(Manager().GetResourceGroup("ui")->TotalCount(), 2);
    EXPECT_TRUE(Manager().GetResourceGroup()->Ready());
    const auto info = Manager().GetResourceInfo(ResourceName("ui/icons", "ui/icons", std::nullopt, "dat"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Ready());
    EXPECT_TRUE(info->StorageInReadOnly());
    EXPECT_EQ(info->FileSystemName(), "pack1");
    // The mixed-case name still finds the entry. The answer also tells where the asset lives: a
    // loose bundle gives AssetOnDisk, while the icon inside "pack1" gives AssetOnFileSystem.
    EXPECT_EQ(Manager().HasAsset("Assets/UI/Base.TXT"), HasAssetResult::AssetOnDisk);
    EXPECT_EQ(Manager().HasAsset("assets/ui/icon.txt"), HasAssetResult::AssetOnFileSystem);
    EXPECT_EQ(Manager().HasAsset("assets/ui/none.txt"), HasAssetResult::NotExist);
    EXPECT_EQ(Manager().GetResourceAllAssets("UI/Base"), std::vector<std::string>{"assets/ui/base.txt"});
}

TEST_F(PackageWorld, NamesAreLowerCasedAndMissingNamesAreLookedUpUnderTheVariantPrefix) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/icon.png.txt", "common"),
                                  FixtureAsset("v/en/assets/ui/only.txt", "english")})
        .SetVariantPrefixUrl("v/");
    // The world is built by hand instead of through StartPackage, because the variant has to be
    // set between creating the manager and starting initialisation.
    fixture.Build(readOnly);
    Testing::ResourceWorldOptions options;
    options.readOnlyPath = readOnly;
    options.readWritePath = readWrite;
    options.initialise = false;
    world = std::make_unique<Testing::ResourceWorld>(options);
    // Must come before StartInitialise: InitResources locks the variant, and a later call would
    // throw.
    Manager().SetCurrentVariant(std::string("en"));
    world->StartInitialise();
    ASSERT_TRUE(Until([&] { return world->Initialised(); }));

    const auto common = Manager().GetAssetInfo("Assets/UI/Icon.PNG.txt");
    ASSERT_NE(common, nullptr);
    // The lower-cased name is found directly, so no variant prefix is added even though a variant
    // is set.
    EXPECT_EQ(common->AssetName(), "assets/ui/icon.png.txt");
    const auto variant = Manager().GetAssetInfo("assets/ui/only.txt");
    ASSERT_NE(variant, nullptr) << "a name missing from the table is looked up as prefix + variant + '/' + name";
    // The info carries the name under which the entry was found, not the one requested. Here "v/"
    // + "en" + "/" + "assets/ui/only.txt" gives the stored key.
    EXPECT_EQ(variant->AssetName(), "v/en/assets/ui/only.txt");
    // Both the plain and the prefixed name miss. The result is null without an exception, and the
    // log line names both attempts in the order they were tried.
    EXPECT_EQ(Manager().GetAssetInfo("assets/ui/nothing.txt"), nullptr);
    EXPECT_TRUE(player.Log().Contains("not found asset name:  assets/ui/nothing.txt > v/en/assets/ui/nothing.txt"));
}

TEST_F(PackageWorld, LookupsBeforeInitialisationLogAndAnswerNone) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    fixture.Build(readOnly);
    Testing::ResourceWorldOptions options;
    options.readOnlyPath = readOnly;
    options.readWritePath = readWrite;
    options.initialise = false;
    world = std::make_unique<Testing::ResourceWorld>(options);
    // StartInitialise is never called, so the asset table does not exist yet. The lookup logs and
    // returns null instead of throwing.
    EXPECT_EQ(Manager().GetAssetInfo("assets/ui/base.txt"), nullptr);
    EXPECT_TRUE(player.Log().Contains("ResourceManager not initialized. AssetInfos null"));
    // The asset is in the built fixture, so NotExist before initialisation does not prove that an
    // asset is absent.
    EXPECT_EQ(Manager().HasAsset("assets/ui/base.txt"), HasAssetResult::NotExist);
}

TEST_F(PackageWorld, RoadOfOneAssetLoadHoldsOneReferencePerClosureAssetAndReleasesThem) {
    // The panel needs the icon and the base, and the icon needs the base too. The base is thus
    // reachable by two paths, which tests that a closure counts each asset once.
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
        .AddBundle("ui/icons", {FixtureAsset("assets/ui/icon.txt", "icon", {"assets/ui/base.txt"})}, "pack1")
        .AddBundle("ui/panel",
                   {FixtureAsset("assets/ui/panel.txt", "panel", {"assets/ui/icon.txt", "assets/ui/base.txt"})},
                   "pack1");
    StartPackage();
    LoadRecorder first;
    Manager().LoadAsset("Assets/UI/Panel.txt", first.Asset());
    EXPECT_FALSE(first.Answered()) << "a load whose resources are not loaded goes through the task pool";
    ASSERT_TRUE(Until([&] { return first.Answered(); }));
    ASSERT_EQ(first.Last().kind, Testing::LoadAnswer::Kind::Success) << first.Last().message;
    EXPECT_EQ(first.Last().name, "assets/ui/panel.txt");
    EXPECT_EQ(LoadRecorder::TextOf(first.Last().asset), "panel");
    // The base shows 1 and not 2, although both the panel and the icon depend on it: one load
    // takes one reference per distinct asset.
    for (const char* name : {"assets/ui/panel.txt", "assets/ui/icon.txt", "assets/ui/base.txt"})
        EXPECT_EQ(SpawnCount(Assets(), name), 1) << name;
    for (const char* name : {"ui/panel", "ui/icons", "ui/base"}) EXPECT_EQ(SpawnCount(Resources(), name), 1) << name;

    // Loaded: answered within the call, one more reference on the whole closure.
    LoadRecorder second;
    Manager().LoadAsset("assets/ui/panel.txt", second.Asset());
    ASSERT_TRUE(second.Answered());
    // Nothing was waited for, so the duration is exactly zero, and the asset is the same object
    // the first load returned.
    EXPECT_EQ(second.Last().duration, 0.0f);
    EXPECT_EQ(second.Last().asset, first.Last().asset);
    for (const char* name : {"assets/ui/panel.txt", "assets/ui/icon.txt", "assets/ui/base.txt"})
        EXPECT_EQ(SpawnCount(Assets(), name), 2) << name;

    // Both calls pass the same object, yet both are needed: each gives back one load's reference
    // on the whole closure, taking the counts from 2 to 0.
    Manager().UnloadAsset(first.Last().asset);
    Manager().UnloadAsset(second.Last().asset);
    // Expecting 0 rather than -1 shows that unloading leaves the objects in the pool, and the
    // bundles counted below stay loaded with them.
    for (const char* name : {"assets/ui/panel.txt", "assets/ui/icon.txt", "assets/ui/base.txt"})
        EXPECT_EQ(SpawnCount(Assets(), name), 0) << name;
    EXPECT_GE(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);

    // Unused objects go; releasing the asset objects releases the resources and unloads the bundles.
    Manager().ForceRelease();
    EXPECT_TRUE(Assets().empty());
    EXPECT_TRUE(Resources().empty());
    EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(PackageWorld, TasksRunByPriorityOverTheAgents) {
    fixture.AddBundle("a", {FixtureAsset("assets/a.txt", "a")})
        .AddBundle("b", {FixtureAsset("assets/b.txt", "b")})
        .AddBundle("c", {FixtureAsset("assets/c.txt", "c")})
        .AddBundle("d", {FixtureAsset("assets/d.txt", "d")});
    // The expected order needs a single agent: loads then run one after another, so they finish in
    // the order they were started. With more agents, completion order could differ from priority
    // order.
    StartPackage(1);
    std::vector<std::string> order;
    // The callbacks keep a reference to the local order vector, so it must outlive every load; the
    // wait for four entries below ensures this on the passing path. The tag is copied, and it
    // points to a string literal.
    const auto record = [&order](const char* tag) {
        return LoadAssetCallbacks([&order, tag](const std::string&, const ResFrameworkObject&, float,
                                                const Framework::ResFrameworkUserData&) { order.push_back(tag); });
    };
    // Submitted as a, b, c, d but expected as d, b, c, a. A higher number runs first, and the
    // equal priorities of b and c keep their submission order.
    Manager().LoadAsset("assets/a.txt", 0, record("a0"));
    Manager().LoadAsset("assets/b.txt", 5, record("b5"));
    Manager().LoadAsset("assets/c.txt", 5, record("c5"));
    // Submitted last with the highest possible priority, so it has to overtake the three tasks
    // already queued.
    Manager().LoadAssetRapid("assets/d.txt", nullptr, INT32_MAX, record("dRapid"), {});
    // All four are still waiting, so a request only queues its task. This is what lets "a0",
    // submitted first, end up last.
    EXPECT_EQ(Manager().LoadWaitingTaskCount(), 4);
    ASSERT_TRUE(Until([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"dRapid", "b5", "c5", "a0"}));
}

TEST_F(PackageWorld, RefusalsAnswerWithStatusAndMessage) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
        .AddBinary("data/table", "assets/data/table.bytes", {1, 2, 3});
    StartPackage();
    LoadRecorder recorder;
    Manager().LoadAsset("assets/ui/none.txt", recorder.Asset());
    // No Until is needed: an unknown name is refused inside the call and never reaches the task
    // pool.
    ASSERT_TRUE(recorder.Answered());
    EXPECT_EQ(recorder.Last().status, LoadResourceStatus::NotExist);
    EXPECT_EQ(recorder.Last().message, "Can not load asset 'assets/ui/none.txt'.");
    // The exception leaves LoadAsset itself, so a caller that passes only a success callback must
    // be ready to catch it.
    EXPECT_EQ(MessageOf([&] { Manager().LoadAsset("assets/ui/none.txt", recorder.AssetSuccessOnly()); }),
              "Can not load asset 'assets/ui/none.txt'.")
        << "a request without a failure callback raises its failure text";
}

TEST_F(PackageWorld, ABinaryPassedToLoadAssetIsATypeErrorAndGivesItsReferencesBack) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    // A binary "resource" that lists an asset (its assets are the raw file).
    fixture.AddBundle("data/blob", {FixtureAsset("assets/data/blob.bytes", Engine::BundleEntryKind::Binary, "xyz")}, "",
                      LoadType::LoadFromBinary);
    StartPackage();
    LoadRecorder recorder;
    Manager().LoadAsset("assets/data/blob.bytes", recorder.Asset());
    // The type error also arrives within the call, although the name is known and the resource is
    // registered.
    ASSERT_TRUE(recorder.Answered());
    EXPECT_EQ(recorder.Last().status, LoadResourceStatus::TypeError);
    EXPECT_EQ(recorder.Last().message, "Can not load asset 'assets/data/blob.bytes' which is a binary asset.");
    // The count is 0 and not -1, so the asset object did enter the pool and was then given back,
    // not skipped.
    EXPECT_EQ(SpawnCount(Assets(), "assets/data/blob.bytes"), 0)
        << "the reference the object graph took for a refused request is given back";
    // A resource's reference belongs to the pooled asset object, not to the request. It therefore
    // outlasts the refusal, and the resource can go only after the asset object is released.
    EXPECT_EQ(SpawnCount(Resources(), "data/blob"), 1) << "the asset object still holds its resource until released";
}

}  // namespace
