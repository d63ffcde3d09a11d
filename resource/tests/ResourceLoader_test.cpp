// The loader over real bundles and file packs: reference counts of dependency closures and cycles, typed
// loads, refusals and the references they give back, synchronous loads (also out of file packs), scenes,
// binaries, decryption, names that would leave their folder, and repair in the download-while-playing mode.
#include "resource/framework/resource/ResourceLoader.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/scenes/SceneManager.h"
#include "resource/framework/resource/LoadResourceAgent.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/runtime/facade/Extensions.h"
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
using Testing::LoadAnswer;
using Testing::LoadRecorder;

// Returns the text of the exception an action throws. The fixed text for no exception makes a
// missing throw fail the comparison with a readable message.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// The reference count of a pooled object by name. -1 means the pool has no such object, which
// differs from 0, an object still pooled that nobody holds.
int32_t SpawnCount(const std::vector<Framework::ObjectPool::ObjectInfo>& infos, const std::string& name) {
    for (const auto& info : infos)
        if (info.Name() == name) return info.SpawnCount();
    return -1;
}

// The updatable modes' updater as the loader sees it; "downloads" are the test's to perform.
class RecordingUpdater final : public IResourceUpdater {
public:
    void Update(float, float) override {}
    void Shutdown() override {}
    // Only notes the request, so no file changes until the test changes one. Repeats are kept,
    // which lets a test count how often a resource was asked for.
    void UpdateResource(const ResourceName& name) override { updated.push_back(name.FullName()); }
    // Answers from the same set that Add fills and Mark empties, so the loader sees a consistent
    // table.
    bool HasResourceUpdateInBackground(const ResourceName& name) const override {
        return background.count(name.FullName()) != 0;
    }
    void AddResourceUpdateInBackground(const std::shared_ptr<ResourceInfo>& info) override {
        // As the real updater's table does.
        if (!background.insert(info->GetResourceName().FullName()).second)
            throw ResFrameworkException("An item with the same key has already been added.");
    }
    void CreateFileSystem(const ResourceName&) override {}
    // Ends the background entry, after which the same resource may be added again without
    // throwing.
    void MarkResourceUpdated(const ResourceName& name) override { background.erase(name.FullName()); }
    // Counted only when a rewrite is asked for. GenerateReadWriteVersionList raises the same
    // counter, so rewrites tells that the list was to be written, not by which way.
    void CheckResourceComplete(bool generate) override { rewrites += generate ? 1 : 0; }
    void GenerateReadWriteVersionList() override { ++rewrites; }
    int32_t GenerateReadWriteVersionListLength() const override { return 0; }
    void SetGenerateReadWriteVersionListLength(int32_t) override {}
    int32_t UpdateRetryCount() const override { return 0; }
    void SetUpdateRetryCount(int32_t) override {}
    std::string ApplyingResourcePackPath() const override { return {}; }
    int32_t ApplyWaitingCount() const override { return 0; }
    std::shared_ptr<IResourceGroup> UpdatingResourceGroup() const override { return nullptr; }
    int32_t UpdateWaitingCount() const override { return 0; }
    int32_t UpdateCandidateCount() const override { return 0; }
    int32_t UpdatingCount() const override { return 0; }

    // Full names with the extension, such as "ui/base.dat", in the order of the requests.
    std::vector<std::string> updated;
    std::set<std::string> background;
    int rewrites = 0;
};

// Adds the download-while-playing mode to the package fixture. A test calls either StartPackage or
// StartWhilePlaying, and updater is set only by the latter.
class LoaderWorld : public Testing::PackageWorldTest {
protected:
    // The download-while-playing mode, with the fixture's resources in the given folder.
    void StartWhilePlaying(bool inReadOnly, int32_t agents = 3) {
        // The files go into one folder only, and inReadOnly is passed on to RegisterTables below,
        // so that the tables name the folder the files are really in.
        fixture.Build(inReadOnly ? readOnly : readWrite);
        Testing::ResourceWorldOptions options;
        options.readOnlyPath = readOnly;
        options.readWritePath = readWrite;
        options.mode = ResourceMode::UpdatableWhilePlaying;
        options.agentCount = agents;
        Engine::Directory::CreateDirectories(readOnly);
        world = std::make_unique<Testing::ResourceWorld>(options);
        updater = std::make_shared<RecordingUpdater>();
        // Set before the tables are filled and before any load, because a load in this mode may
        // turn to the updater.
        Manager().SetResourceUpdater(updater);
        Testing::ResourceWorld::RegisterTables(Manager(), fixture, inReadOnly, true);
    }
    // Loads one asset and runs frames until the answer is there. Without an answer it records a
    // failure and returns an empty LoadAnswer, so the test goes on to its own checks. A successful
    // load leaves one reference that the test has to give back.
    LoadAnswer Load(const std::string& name, const std::type_info* type = nullptr) {
        LoadRecorder recorder;
        Manager().LoadAsset(name, type, recorder.Asset());
        EXPECT_TRUE(Until([&] { return recorder.Answered(); })) << name;
        return recorder.Answered() ? recorder.Last() : LoadAnswer{};
    }

    std::shared_ptr<RecordingUpdater> updater;
};

// ---- references ------------------------------------------------------------------------------------------

TEST_F(LoaderWorld, ACycleGivesOneReferenceEachAndUnloadingOneUnspawnsTheOtherOnce) {
    fixture.AddBundle("cycle/a", {FixtureAsset("assets/a.txt", "a", {"assets/b.txt"})})
        .AddBundle("cycle/b", {FixtureAsset("assets/b.txt", "b", {"assets/a.txt"})});
    StartPackage();
    const LoadAnswer a = Load("assets/a.txt");
    ASSERT_EQ(a.kind, LoadAnswer::Kind::Success) << a.message;
    EXPECT_EQ(SpawnCount(Assets(), "assets/a.txt"), 1);
    EXPECT_EQ(SpawnCount(Assets(), "assets/b.txt"), 1);
    // Peek looks an object up without taking a reference; the counts after the second load, 2 and
    // not 3, depend on that.
    const auto objectA = Manager().AssetPool()->Peek(std::string("assets/a.txt"));
    const auto objectB = Manager().AssetPool()->Peek(std::string("assets/b.txt"));
    ASSERT_TRUE(objectA && objectB);
    // Each object lists the other exactly once, although the cycle can be entered from either end.
    ASSERT_EQ(objectA->DependencyAssets().size(), 1u);
    EXPECT_EQ(objectA->DependencyAssets()[0], objectB);
    ASSERT_EQ(objectB->DependencyAssets().size(), 1u);
    EXPECT_EQ(objectB->DependencyAssets()[0], objectA);

    // A second request takes one more reference on the whole closure, so both counts go from 1 to
    // 2.
    const LoadAnswer again = Load("assets/a.txt");
    EXPECT_EQ(SpawnCount(Assets(), "assets/a.txt"), 2);
    EXPECT_EQ(SpawnCount(Assets(), "assets/b.txt"), 2);
    // Unloading A also gives back one reference on B, and the edge from B to A must not take
    // another from A. Both counts go from 2 to 1.
    Manager().UnloadAsset(again.asset);
    EXPECT_EQ(SpawnCount(Assets(), "assets/a.txt"), 1);
    EXPECT_EQ(SpawnCount(Assets(), "assets/b.txt"), 1) << "the cascade reaches B once, not once per edge";
    Manager().UnloadAsset(a.asset);
    EXPECT_EQ(SpawnCount(Assets(), "assets/b.txt"), 0);
    Manager().ForceRelease();
    EXPECT_TRUE(Assets().empty()) << "unused objects that hold each other are released together";
    EXPECT_TRUE(Resources().empty());
}

// The asset pool keeps a typed load under a key with the type name in front,
// "TextAsset$assets/ui/base.txt", so the two loads give separate objects with a count of 1 each.
TEST_F(LoaderWorld, TypedAndUntypedLoadsAreTwoObjectsSharingOneResource) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartPackage();
    const LoadAnswer untyped = Load("assets/ui/base.txt");
    const LoadAnswer typed = Load("assets/ui/base.txt", &typeid(Engine::TextAsset));
    ASSERT_EQ(typed.kind, LoadAnswer::Kind::Success) << typed.message;
    EXPECT_EQ(SpawnCount(Assets(), "assets/ui/base.txt"), 1);
    EXPECT_EQ(SpawnCount(Assets(), "TextAsset$assets/ui/base.txt"), 1);
    EXPECT_EQ(SpawnCount(Resources(), "ui/base"), 2) << "each asset object holds its resource";
    EXPECT_EQ(LoadRecorder::TextOf(typed.asset), "base");
}

// Three requests start without a frame between them: two different assets of one bundle, and the
// second asset once more. The bundle may be read once only, and each request must get its own
// answer.
TEST_F(LoaderWorld, TwoTasksOnOneResourceReadItOnceAndTwoTasksOnOneAssetAnswerBoth) {
    fixture.AddBundle("ui/pair", {FixtureAsset("assets/ui/one.txt", "one"), FixtureAsset("assets/ui/two.txt", "two")});
    StartPackage(3);
    // The counter belongs to the whole process and earlier tests have raised it, so the difference
    // is compared and not the value.
    const int64_t readsBefore = Engine::AssetBundle::ReadCount();
    LoadRecorder one, two, twoAgain;
    Manager().LoadAsset("assets/ui/one.txt", one.Asset());
    Manager().LoadAsset("assets/ui/two.txt", two.Asset());
    Manager().LoadAsset("assets/ui/two.txt", twoAgain.Asset());
    ASSERT_TRUE(Until([&] { return one.Answered() && two.Answered() && twoAgain.Answered(); }));
    EXPECT_EQ(LoadRecorder::TextOf(one.Last().asset), "one");
    EXPECT_EQ(LoadRecorder::TextOf(two.Last().asset), "two");
    EXPECT_EQ(twoAgain.Last().asset, two.Last().asset);
    EXPECT_EQ(Engine::AssetBundle::ReadCount() - readsBefore, 1) << "the second task waits instead of reading again";
    // The two requests for two.txt share one object but hold a reference each.
    EXPECT_EQ(SpawnCount(Assets(), "assets/ui/two.txt"), 2);
    // Agents or tasks still counted here would mean that a waiting request was answered and then
    // left behind in the pool.
    EXPECT_EQ(Manager().LoadWorkingAgentCount() + Manager().LoadWaitingTaskCount(), 0);
}

// base.txt is a good dependency and comes first, so by the time the binary is refused there are
// references and a queued task to undo.
TEST_F(LoaderWorld, ADependencyThatIsABinaryRefusesTheRequestAndGivesEveryReferenceBack) {
    fixture.AddBundle("data/blob", {FixtureAsset("assets/data/blob.bytes", Engine::BundleEntryKind::Binary, "xyz")}, "",
                      LoadType::LoadFromBinary)
        .AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
        .AddBundle("ui/panel", {FixtureAsset("assets/ui/panel.txt", "panel", {"assets/ui/base.txt", "assets/data/blob.bytes"})});
    StartPackage();
    LoadRecorder recorder;
    Manager().LoadAsset("assets/ui/panel.txt", recorder.Asset());
    // Answered within the call, without a single frame: the refusal is known before anything is
    // read.
    ASSERT_TRUE(recorder.Answered());
    EXPECT_EQ(recorder.Last().status, LoadResourceStatus::DependencyError);
    EXPECT_EQ(recorder.Last().message,
              "Can not load dependency asset 'assets/data/blob.bytes' when load asset 'assets/ui/panel.txt'.");
    // 0 and not -1: the objects were entered in the pool for this request and remain there, but
    // nobody holds them.
    for (const char* name : {"assets/ui/panel.txt", "assets/ui/base.txt", "assets/data/blob.bytes"})
        EXPECT_EQ(SpawnCount(Assets(), name), 0) << name;
    EXPECT_EQ(Manager().LoadWaitingTaskCount(), 0) << "the dependency tasks queued for the refused request are withdrawn";
    // Some frames more, so that a task wrongly left in the queue would have time to report.
    player.Steps(5);
    EXPECT_TRUE(recorder.dependencies.empty());
    EXPECT_EQ(recorder.answers.size(), 1u);
}

// A request with two dependencies fails on the first of them. The second one still finishes, but
// what it finishes for is already answered, so the request must hear nothing more.
TEST_F(LoaderWorld, DependencyCallbacksStopOnceTheRequestHasFailed) {
    // One agent: the broken dependency fails first, the good one loads afterwards.
    fixture.AddBundle("dep/broken", {FixtureAsset("assets/dep/broken.txt", "x")})
        .AddBundle("dep/good", {FixtureAsset("assets/dep/good.txt", "good")})
        .AddBundle("main", {FixtureAsset("assets/main.txt", "main", {"assets/dep/broken.txt", "assets/dep/good.txt"})});
    fixture.Build(readOnly);
    // Three bytes that are no bundle, written over the built file. The world is set up by hand in
    // this test because the damage has to come between the build and the start.
    Engine::File::WriteAllBytesAtomic(fixture.PathOf(readOnly, "dep/broken"), std::vector<uint8_t>{1, 2, 3});
    Testing::ResourceWorldOptions options;
    options.readOnlyPath = readOnly;
    options.readWritePath = readWrite;
    // With a single agent the loads run one after another. With several, the good dependency could
    // finish before the failure and the test would show nothing.
    options.agentCount = 1;
    world = std::make_unique<Testing::ResourceWorld>(options);
    ASSERT_TRUE(Until([&] { return world->Initialised(); }));

    LoadRecorder recorder;
    Manager().LoadAsset("assets/main.txt", recorder.Asset());
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    EXPECT_EQ(recorder.Last().status, LoadResourceStatus::DependencyError);
    EXPECT_NE(recorder.Last().message.find("Can not load dependency asset 'assets/dep/broken.txt'"), std::string::npos);
    // The number at the moment of failure is kept and compared later, so the test does not depend
    // on what was reported before it.
    const size_t dependencyCallbacks = recorder.dependencies.size();
    ASSERT_TRUE(Until([&] { return Manager().LoadWaitingTaskCount() == 0 && Manager().LoadWorkingAgentCount() == 0; }));
    EXPECT_EQ(recorder.dependencies.size(), dependencyCallbacks)
        << "the good dependency finished after the failure and must not report to the failed request";
    EXPECT_EQ(recorder.answers.size(), 1u);
    // The failure of the request does not cancel the good dependency: its object is loaded and
    // ready for others.
    EXPECT_TRUE(Manager().AssetPool()->Peek(std::string("assets/dep/good.txt"))->IsAssetLoaded());
}

// UnloadResource is accepted for a single holder only. With two the count stays at 2 and an error
// is logged; after one UnloadAsset the same call goes through and the count falls to 0.
TEST_F(LoaderWorld, UnloadResourceRefusesAnAssetTwoRequestsHold) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartPackage();
    const LoadAnswer first = Load("assets/ui/base.txt");
    // The second holder. Its answer is not needed, because both loads share the object that
    // first.asset refers to.
    Load("assets/ui/base.txt");
    Manager().UnloadResource(first.asset, false);
    EXPECT_TRUE(log->Contains("[UnloadResource]SpawnCount != 1, asset = "));
    EXPECT_EQ(SpawnCount(Assets(), "assets/ui/base.txt"), 2);
    Manager().UnloadAsset(first.asset);
    // The log still contains the first refusal, so the test compares the number of errors before
    // and after instead of searching for the text.
    const int errors = log->Count(Testing::ResourceLogCapture::Level::Error);
    Manager().UnloadResource(first.asset, false);
    EXPECT_EQ(log->Count(Testing::ResourceLogCapture::Level::Error), errors) << "one holder: accepted";
    EXPECT_EQ(SpawnCount(Assets(), "assets/ui/base.txt"), 0);
    Manager().ForceRelease();
    EXPECT_TRUE(Assets().empty());
    EXPECT_TRUE(Resources().empty());
}

// ---- synchronous loads -----------------------------------------------------------------------------------

TEST_F(LoaderWorld, ASynchronousLoadReadsAResourceInsideAFilePackAtItsOffset) {
    fixture.AddBundle("ui/first", {FixtureAsset("assets/ui/first.txt", "first")}, "pack1")
        .AddBundle("ui/second", {FixtureAsset("assets/ui/second.txt", "second", {"assets/ui/first.txt"})}, "pack1")
        .AddBundle("ui/loose", {FixtureAsset("assets/ui/loose.txt", "loose")});
    StartPackage();
    // The name is given in mixed case on purpose; it has to find the asset registered in lower
    // case.
    const ResFrameworkObject second = Manager().LoadAssetImmediate("Assets/UI/Second.txt", nullptr);
    EXPECT_EQ(LoadRecorder::TextOf(second), "second") << "a resource inside a pack is not the pack file itself";
    EXPECT_EQ(SpawnCount(Assets(), "assets/ui/first.txt"), 1);
    const auto first = Manager().AssetPool()->Peek(std::string("assets/ui/first.txt"));
    EXPECT_TRUE(first->IsDelayCreate()) << "a dependency of a synchronous load is made on first use";
    EXPECT_EQ(LoadRecorder::TextOf(Manager().LoadAssetImmediate("assets/ui/loose.txt", nullptr)), "loose");
    // Loaded already: answered without touching the resource.
    const int64_t reads = Engine::AssetBundle::ReadCount();
    // The same object comes back, and the read counter on the next line shows that no bundle was
    // opened for it.
    EXPECT_EQ(Manager().LoadAssetImmediate("assets/ui/second.txt", nullptr), second);
    EXPECT_EQ(Engine::AssetBundle::ReadCount(), reads);
    // An unknown name gives an empty object and no exception, so a caller of the synchronous load
    // has to test the result.
    EXPECT_EQ(Manager().LoadAssetImmediate("assets/ui/nothing.txt", nullptr), ResFrameworkObject());
}

// ---- scenes ----------------------------------------------------------------------------------------------

constexpr const char* kSceneDocument = R"({"objects":[{"id":1,"name":"Scene Root"}]})";

TEST_F(LoaderWorld, AScenesBundleLoadsAdditivelyAndUnloads) {
    fixture.AddBundle("scenes/town", {FixtureAsset("assets/scenes/town.scene", Engine::BundleEntryKind::Scene, kSceneDocument)});
    StartPackage();
    LoadRecorder recorder;
    // Asked for in mixed case; the answer below carries the lower-case name, which is also the one
    // used to unload.
    Manager().LoadScene("Assets/Scenes/Town.scene", recorder.Scene());
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    ASSERT_EQ(recorder.Last().kind, LoadAnswer::Kind::Success) << recorder.Last().message;
    EXPECT_EQ(recorder.Last().name, "assets/scenes/town.scene");
    // The scene goes by its file name without folder and extension, "town".
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("town").IsLoaded());

    LoadRecorder unload;
    Manager().UnloadScene("assets/scenes/town.scene", unload.UnloadScene());
    ASSERT_TRUE(Until([&] { return unload.Answered(); }));
    EXPECT_EQ(unload.Last().kind, LoadAnswer::Kind::Success);
    EXPECT_FALSE(Engine::SceneManager::GetSceneByName("town").IsLoaded());
    // After the unload the loader has forgotten the scene, so a second unload throws at once
    // instead of calling the failure callback.
    EXPECT_EQ(MessageOf([&] { Manager().UnloadScene("assets/scenes/town.scene", unload.UnloadScene()); }),
              "Can not find asset of scene 'assets/scenes/town.scene'.");
}

// The unload callbacks depend on the resource helper's object being active. Switched off, it still
// has the scene unloaded, but nobody is told.
TEST_F(LoaderWorld, AnInactiveResourceHelperUnloadsTheSceneWithoutCallbacks) {
    fixture.AddBundle("scenes/town", {FixtureAsset("assets/scenes/town.scene", Engine::BundleEntryKind::Scene, kSceneDocument)});
    StartPackage();
    LoadRecorder recorder;
    Manager().LoadScene("assets/scenes/town.scene", recorder.Scene());
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    world->ResourceHelper()->GetSceneObject()->SetActive(false);
    LoadRecorder unload;
    Manager().UnloadScene("assets/scenes/town.scene", unload.UnloadScene());
    // Waits for the scene itself to go, since waiting for an answer would never end here. The
    // three frames after it leave room for a late callback.
    ASSERT_TRUE(Until([&] { return !Engine::SceneManager::GetSceneByName("town").IsLoaded(); }));
    player.Steps(3);
    EXPECT_FALSE(unload.Answered());
}

TEST_F(LoaderWorld, ARefusedSceneLoadIsAnswered) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartPackage();
    LoadRecorder recorder;
    Manager().LoadScene("assets/scenes/missing.scene", recorder.Scene());
    // The refusal comes within the call, so no frames are run before this check.
    ASSERT_TRUE(recorder.Answered()) << "a scene the asset check refuses gets its failure callback";
    EXPECT_EQ(recorder.Last().status, LoadResourceStatus::NotExist);
    EXPECT_EQ(recorder.Last().message, "Can not load scene asset 'assets/scenes/missing.scene'.");
}

// ---- binaries and decryption -----------------------------------------------------------------------------

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// The same 1000 bytes are stored plain, quickly scrambled and fully scrambled, the scrambled ones
// also inside a pack. Every way of reading them must return the bytes as they were before storing.
TEST_F(LoaderWorld, BinariesRoundTripThroughQuickAndFullDecryptionFromFilesAndPacks) {
    const std::vector<uint8_t> large = Pattern(1000);
    struct Case {
        const char* resource;
        const char* asset;
        const char* pack;
        LoadType type;
    };
    const Case cases[] = {
        {"data/plain", "assets/data/plain.bytes", "", LoadType::LoadFromBinary},
        {"data/quick", "assets/data/quick.bytes", "", LoadType::LoadFromBinaryAndQuickDecrypt},
        {"data/full", "assets/data/full.bytes", "", LoadType::LoadFromBinaryAndDecrypt},
        {"data/packquick", "assets/data/packquick.bytes", "pack2", LoadType::LoadFromBinaryAndQuickDecrypt},
        {"data/packfull", "assets/data/packfull.bytes", "pack2", LoadType::LoadFromBinaryAndDecrypt},
    };
    for (const Case& c : cases) fixture.AddBinary(c.resource, c.asset, large, c.pack, c.type);
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartPackage();
    // The stored files really are scrambled: the quick form only in its first 220 bytes.
    const std::vector<uint8_t> storedQuick = Engine::File::ReadAllBytes(fixture.PathOf(readOnly, "data/quick"));
    EXPECT_NE(std::vector<uint8_t>(storedQuick.begin(), storedQuick.begin() + 220),
              std::vector<uint8_t>(large.begin(), large.begin() + 220));
    // From byte 220 on the stored file equals the input, which also shows that the quick form
    // keeps the length.
    EXPECT_EQ(std::vector<uint8_t>(storedQuick.begin() + 220, storedQuick.end()),
              std::vector<uint8_t>(large.begin() + 220, large.end()));
    EXPECT_NE(Engine::File::ReadAllBytes(fixture.PathOf(readOnly, "data/full")), large);

    for (const Case& c : cases) {
        LoadRecorder recorder;
        Manager().LoadBinary(c.asset, recorder.Binary());
        ASSERT_TRUE(Until([&] { return recorder.Answered(); })) << c.asset;
        ASSERT_EQ(recorder.Last().kind, LoadAnswer::Kind::Success) << c.asset << ": " << recorder.Last().message;
        EXPECT_EQ(recorder.Last().bytes, large) << c.asset;
        // Looks at the first character of the pack name, so the two cases that name a pack take
        // this branch.
        if (*c.pack) {
            EXPECT_EQ(recorder.Last().duration, 0.0f) << "a binary in a pack is answered within the call";
            EXPECT_EQ(Manager().LoadBinaryFromFileSystem(c.asset), large) << c.asset;
            std::vector<uint8_t> segment(10);
            // A segment, too, comes back decrypted: its ten bytes equal the start of the input and
            // not the start of the stored, scrambled form.
            EXPECT_EQ(Manager().LoadBinarySegmentFromFileSystem(c.asset, 0, segment, 0, 10), 10);
            EXPECT_EQ(segment, std::vector<uint8_t>(large.begin(), large.begin() + 10));
            EXPECT_EQ(Manager().HasAsset(c.asset), HasAssetResult::BinaryOnFileSystem);
        } else {
            EXPECT_EQ(Manager().HasAsset(c.asset), HasAssetResult::BinaryOnDisk);
            // The reads from a file system are for binaries in a pack. For a loose one the call
            // throws instead of falling back to the file on disk.
            EXPECT_EQ(MessageOf([&] { Manager().LoadBinaryFromFileSystem(c.asset); }),
                      Engine::Format("Can not load binary '{0}' from file system which is not use file system.", c.asset));
        }
        EXPECT_EQ(Manager().GetBinaryLength(c.asset), 1000);
    }
    bool readOnlyFlag = false, inPack = false;
    std::string relative, file;
    // For a packed binary the path is given in two parts: the pack file relative to its folder,
    // and the name of the binary inside that pack.
    ASSERT_TRUE(Manager().GetBinaryPath("assets/data/packfull.bytes", readOnlyFlag, inPack, relative, file));
    EXPECT_TRUE(readOnlyFlag);
    EXPECT_TRUE(inPack);
    EXPECT_EQ(relative, "pack2.dat");
    EXPECT_EQ(file, "data/packfull.dat");
    // The form with one argument can only give the path of a file of its own, so it returns
    // nothing useful for a packed binary and logs the reason.
    EXPECT_EQ(Manager().GetBinaryPath("assets/data/packfull.bytes"), "");
    EXPECT_TRUE(player.Log().Contains("resource UseFileSystem true. asset: assets/data/packfull.bytes"));
    EXPECT_EQ(Manager().GetBinaryPath("assets/data/plain.bytes"), readOnly + "/data/plain.dat");
    // The address a web request takes: a local path gets "file://" in front; a binary in a pack has no path.
    EXPECT_EQ(Runtime::Extensions::GetBinaryUrl(Manager(), "assets/data/plain.bytes"),
              "file://" + readOnly + "/data/plain.dat");
    // Checked before the packed case below, which writes this very line to the log. In the other
    // order the check would fail for the wrong reason.
    EXPECT_FALSE(player.Log().Contains("binary path null"));
    EXPECT_EQ(Runtime::Extensions::GetBinaryUrl(Manager(), "assets/data/packfull.bytes"), std::nullopt);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Log, "binary path null"));
    // An unknown asset has the length -1, so it cannot be taken for an empty binary.
    EXPECT_EQ(Manager().GetBinaryLength("assets/data/nothing.bytes"), -1);

    // One recorder serves both refusals. Each is answered within its call, so Last() is the answer
    // to the call just above it.
    LoadRecorder refused;
    Manager().LoadBinary("assets/ui/base.txt", refused.Binary());
    EXPECT_EQ(refused.Last().status, LoadResourceStatus::TypeError);
    EXPECT_EQ(refused.Last().message, "Can not load binary 'assets/ui/base.txt' which is not a binary asset.");
    Manager().LoadBinary("assets/data/nothing.bytes", refused.Binary());
    EXPECT_EQ(refused.Last().status, LoadResourceStatus::NotExist);
}

// In this mode a load of an asset that is not ready asks the updater for its resource. A binary
// load does not: it answers NotReady, and the list of requested updates stays empty.
TEST_F(LoaderWorld, BinariesThatAreNotReadyAnswerNotReadyInEveryModeAndFetchNothing) {
    fixture.AddBinary("data/table", "assets/data/table.bytes", {1, 2, 3});
    StartWhilePlaying(false);
    // The file is there and whole; only the mark says that it may not be used yet.
    Manager().GetResourceInfo(ResourceName("data/table", "data/table", std::nullopt, "dat"))->MarkNotReady();
    LoadRecorder recorder;
    Manager().LoadBinary("assets/data/table.bytes", recorder.Binary());
    ASSERT_TRUE(recorder.Answered());
    EXPECT_EQ(recorder.Last().status, LoadResourceStatus::NotReady);
    EXPECT_EQ(recorder.Last().message, "Can not load binary 'assets/data/table.bytes' which is not ready.");
    EXPECT_TRUE(updater->updated.empty());
}

// Bundles this time, in four forms: quick and full decryption from loose files, full decryption
// from a pack, and a plain load through memory from the same pack.
TEST_F(LoaderWorld, BundlesDecryptedOnTheWayFromFilesAndPacks) {
    std::string text(600, 'q');
    // Replaces the filler with the alphabet repeated, so that swapped or shifted parts of the text
    // would show. With 600 characters the bundle is longer than the 220 bytes the quick form
    // scrambles.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    fixture.AddBundle("enc/quick", {FixtureAsset("assets/enc/quick.txt", text)}, "", LoadType::LoadFromMemoryAndQuickDecrypt)
        .AddBundle("enc/full", {FixtureAsset("assets/enc/full.txt", text)}, "", LoadType::LoadFromMemoryAndDecrypt)
        .AddBundle("enc/packed", {FixtureAsset("assets/enc/packed.txt", text)}, "pack3", LoadType::LoadFromMemoryAndDecrypt)
        .AddBundle("enc/memory", {FixtureAsset("assets/enc/memory.txt", text)}, "pack3", LoadType::LoadFromMemory);
    StartPackage();
    for (const char* name : {"assets/enc/quick.txt", "assets/enc/full.txt", "assets/enc/packed.txt", "assets/enc/memory.txt"}) {
        const LoadAnswer answer = Load(name);
        ASSERT_EQ(answer.kind, LoadAnswer::Kind::Success) << name << ": " << answer.message;
        EXPECT_EQ(LoadRecorder::TextOf(answer.asset), text) << name;
    }
    // The synchronous load decrypts the same way.
    Manager().UnloadAssetImmediately("assets/enc/full.txt", nullptr);
    // Throws the unused objects out of the pools. Otherwise the synchronous load would be answered
    // with the object already loaded and decrypt nothing.
    Manager().ForceRelease();
    EXPECT_EQ(LoadRecorder::TextOf(Manager().LoadAssetImmediate("assets/enc/full.txt", nullptr)), text);
    // LoadFromMemory is a type without decryption. Handing it to the decrypt callback is a
    // caller's mistake and throws instead of returning the four bytes unchanged.
    EXPECT_EQ(MessageOf([&] {
                  std::vector<uint8_t> bytes(4);
                  Manager().GetResourceLoader().DefaultDecryptResourceCallback(bytes, 0, 4, "n", "", "dat", true, "",
                                                                               static_cast<uint8_t>(LoadType::LoadFromMemory),
                                                                               4, 1234);
              }),
              "Not supported load type when decrypt resource.");
}

// ---- names from the list -----------------------------------------------------------------------------------

TEST_F(LoaderWorld, AResourceNameThatWouldLeaveItsFolderMakesTheResourceInvalid) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
        .AddBundle("../outside", {FixtureAsset("assets/evil.txt", "evil")})
        .AddBundle("ui/packed", {FixtureAsset("assets/ui/packed.txt", "packed")}, "../outpack");
    // The bait: both files exist next to the folder, so any access through the names would succeed.
    fixture.Build(readOnly);
    // Shows that the bait really lies outside the read-only folder, one level up. Without these
    // files a load could fail just because nothing was there.
    ASSERT_TRUE(Engine::File::Exists(player.PathIn("outside.dat")));
    ASSERT_TRUE(Engine::File::Exists(player.PathIn("outpack.dat")));
    Testing::ResourceWorldOptions options;
    options.readOnlyPath = readOnly;
    options.readWritePath = readWrite;
    world = std::make_unique<Testing::ResourceWorld>(options);
    ASSERT_TRUE(Until([&] { return world->Initialised(); }));
    // Three bundles were built, and the two with a name leading outside were left out: one by its
    // own name, one by the name of its pack.
    EXPECT_EQ(Manager().ResourceCount(), 1);
    EXPECT_TRUE(log->Contains("has a name that leaves its folder"));
    // To every caller the assets of such a resource look as if they did not exist, in the probe,
    // the queued load and the synchronous load alike.
    for (const char* name : {"assets/evil.txt", "assets/ui/packed.txt"}) {
        EXPECT_EQ(Manager().HasAsset(name), HasAssetResult::NotExist) << name;
        const LoadAnswer answer = Load(name);
        EXPECT_EQ(answer.status, LoadResourceStatus::NotExist) << name;
        EXPECT_EQ(Manager().LoadAssetImmediate(name, nullptr), ResFrameworkObject()) << name;
    }
    EXPECT_EQ(LoadRecorder::TextOf(Load("assets/ui/base.txt").asset), "base");
    // Asking for the pack directly is refused as well, so the check does not rest on the list
    // alone.
    EXPECT_EQ(MessageOf([&] { Manager().GetFileSystem("../outpack", true); }),
              "File system name '../outpack' is invalid.");
}

// ---- download while playing ------------------------------------------------------------------------------

TEST_F(LoaderWorld, AMissingReadWriteFileAnswersNotExistDropsItsEntryAndIsFetchedAgain) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartWhilePlaying(false);
    const ResourceName name("ui/base", "ui/base", std::nullopt, "dat");
    // Deleted after the tables were filled, so the loader still believes the resource is ready and
    // finds out only when it reads.
    Engine::File::Delete(fixture.PathOf(readWrite, "ui/base"));
    const LoadAnswer answer = Load("assets/ui/base.txt");
    EXPECT_EQ(answer.status, LoadResourceStatus::NotExist) << answer.message;
    EXPECT_FALSE(Manager().IsResourceReady(name));
    {
        // The updater may use this table from another thread, so it is read under its lock. The
        // block ends the lock early: MarkResourceReady below takes it as well, and std::mutex
        // cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(Manager().ReadWriteResourceInfos()->Lock);
        EXPECT_EQ(Manager().ReadWriteResourceInfos()->Infos.count(name), 0u);
    }
    EXPECT_GE(updater->rewrites, 1) << "the read-write list is rewritten without the entry";
    // Queued for a background download, but not yet fetched: the failed load itself does not wait
    // for a repair.
    EXPECT_EQ(updater->background.count("ui/base.dat"), 1u);

    // The next request asks for the download and waits, holding a reserved agent, until it is ready.
    LoadRecorder recorder;
    Manager().LoadAsset("assets/ui/base.txt", recorder.Asset());
    // This request knows that the resource is not ready, so it asks for the download itself, once.
    EXPECT_EQ(updater->updated, std::vector<std::string>{"ui/base.dat"});
    player.Steps(5);
    EXPECT_FALSE(recorder.Answered());
    // The waiting request keeps its agent out of the normal use of the pool. The count must return
    // to 0 after the answer, or each repair would cost the pool an agent.
    EXPECT_EQ(Manager().GetResourceLoader().GetTaskPool().ReversedAgentCount(), 1);
    fixture.Build(readWrite);
    // Releases the waiting request and puts the entry back into the read-write table, so the file
    // must be in place before this call.
    Manager().MarkResourceReady(name);
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    ASSERT_EQ(recorder.Last().kind, LoadAnswer::Kind::Success) << recorder.Last().message;
    EXPECT_EQ(Manager().GetResourceLoader().GetTaskPool().ReversedAgentCount(), 0);
    std::lock_guard<std::mutex> lock(Manager().ReadWriteResourceInfos()->Lock);
    EXPECT_EQ(Manager().ReadWriteResourceInfos()->Infos.count(name), 1u);
}

// A resource that was shipped gets a second home after its download. From then on it must be read
// from the read-write folder, as the broken shipped file is still there.
TEST_F(LoaderWorld, AfterABackgroundDownloadTheResourceIsReadFromTheReadWriteFolder) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartWhilePlaying(true);
    const ResourceName name("ui/base", "ui/base", std::nullopt, "dat");
    // The shipped copy is broken: the load fails and the resource is queued for download.
    Testing::RestoreTreeWritable(readOnly);
    // Damages the shipped file after the start, so the tables still call it ready and the failure
    // comes from reading it.
    Engine::File::WriteAllBytesAtomic(fixture.PathOf(readOnly, "ui/base"), std::vector<uint8_t>{0, 1, 2});
    EXPECT_EQ(Load("assets/ui/base.txt").status, LoadResourceStatus::NotExist);
    EXPECT_EQ(updater->background.count("ui/base.dat"), 1u);

    // The updater stores a good copy in the read-write folder and marks it ready.
    fixture.Build(readWrite);
    Manager().MarkResourceReady(name);
    // Marking the resource ready has switched its storage; without that the next load would open
    // the broken file once more.
    EXPECT_FALSE(Manager().GetResourceInfo(name)->StorageInReadOnly());
    const LoadAnswer answer = Load("assets/ui/base.txt");
    ASSERT_EQ(answer.kind, LoadAnswer::Kind::Success) << answer.message;
    EXPECT_EQ(LoadRecorder::TextOf(answer.asset), "base");
}

TEST_F(LoaderWorld, RemovingWrongResourcesTwiceDoesNotThrowForOnesAlreadyQueued) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartWhilePlaying(false);
    const auto info = Manager().GetResourceInfo(ResourceName("ui/base", "ui/base", std::nullopt, "dat"));
    // Called directly and twice for the same resource. The recorder throws when a name is added to
    // the background table a second time, as it would here if the second call added it blindly.
    Manager().RemoveAndDownloadWrongResources({info});
    EXPECT_NO_THROW(Manager().RemoveAndDownloadWrongResources({info}));
    // The download is requested on both calls; only the entry in the background table must not be
    // doubled.
    EXPECT_EQ(updater->updated, (std::vector<std::string>{"ui/base.dat", "ui/base.dat"}));
    EXPECT_FALSE(info->Ready());
    std::lock_guard<std::mutex> lock(Manager().ReadWriteResourceInfos()->Lock);
    EXPECT_TRUE(Manager().ReadWriteResourceInfos()->Infos.empty());
}

// Each round holds the lock in this thread, starts a change in another, and checks that the table
// stays as it was until the lock is given up. Round 0 removes the entry, and round 1 brings it
// back.
TEST_F(LoaderWorld, TheReadWriteTableIsChangedOnlyWhileItsLockIsHeld) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    StartWhilePlaying(false);
    const ResourceName name("ui/base", "ui/base", std::nullopt, "dat");
    const auto info = Manager().GetResourceInfo(name);
    const auto table = Manager().ReadWriteResourceInfos();
    for (int round = 0; round < 2; ++round) {
        // The updater writing the list holds the lock: the change waits for it.
        std::unique_lock<std::mutex> held(table->Lock);
        // launch::async forces a thread of its own. A deferred call would run inside get(), and
        // the wait below would not report a timeout.
        std::future<void> change = std::async(std::launch::async, [&] {
            if (round == 0)
                Manager().RemoveAndDownloadWrongResources({info});
            else
                Manager().MarkResourceReady(name);
        });
        // After 30 ms the change must still be waiting. If it had finished, it would have altered
        // the table without the lock.
        EXPECT_EQ(change.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout) << "round " << round;
        EXPECT_EQ(table->Infos.count(name), round == 0 ? 1u : 0u);
        // Unlocked before get(), because the change cannot end while this thread holds the lock
        // and the test would hang. get() also passes on an exception thrown by the change.
        held.unlock();
        change.get();
        std::lock_guard<std::mutex> lock(table->Lock);
        // The opposite of the check under the held lock: the count goes from 1 to 0 in round 0 and
        // from 0 to 1 in round 1.
        EXPECT_EQ(table->Infos.count(name), round == 0 ? 0u : 1u);
    }
}

// In this mode a resource that is not ready can still be fetched when it is asked for, so the
// probe says where the asset will be and not that it is missing. The resource belongs to pack9,
// hence the answer for a file system and not for the disk.
TEST_F(LoaderWorld, InTheWhilePlayingModeAnAssetOfAMissingResourceProbesAsPresent) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")}, "pack9");
    StartWhilePlaying(false);
    Manager().GetResourceInfo(ResourceName("ui/base", "ui/base", std::nullopt, "dat"))->MarkNotReady();
    EXPECT_EQ(Manager().HasAsset("assets/ui/base.txt"), HasAssetResult::AssetOnFileSystem);
}

}  // namespace
