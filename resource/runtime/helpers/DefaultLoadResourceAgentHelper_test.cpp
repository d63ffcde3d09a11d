// The engine load-agent helper on real bundle files: read retries, what may be deleted after the third
// failure, the shared per-frame polling budget, and the failures of asset and scene loads.
#include "resource/runtime/helpers/DefaultLoadResourceAgentHelper.h"

#include <gtest/gtest.h>

#include <deque>

#include "engine/assets/AssetBundle.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "resource/framework/filesystem/FileSystemManager.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Framework::ResFrameworkObject;
using Runtime::DefaultLoadResourceAgentHelper;
using Testing::FixtureAsset;

// What one helper reported.
struct Reports {
    // Filled from the read-complete event, so it stays empty when MakeHelper leaves that handler
    // out.
    std::vector<ResFrameworkObject> files;
    std::vector<ResFrameworkObject> loads;
    // Kept in order of arrival, which lets a test that causes several failures check each one by
    // its index.
    std::vector<std::pair<LoadResourceStatus, std::string>> errors;
    int updates = 0;
};

// The handlers hold the Reports by reference, so it has to outlive any event the helper raises.
// With allHandlers false only the update and error handlers are added, which leaves the helper
// without its two completion handlers.
Engine::Ref<DefaultLoadResourceAgentHelper> MakeHelper(Reports& reports, bool allHandlers = true) {
    auto holder = Engine::SceneObject::Create("Load Resource Agent Helper");
    auto helper = holder->AddComponent<DefaultLoadResourceAgentHelper>();
    helper->LoadResourceAgentHelperUpdate().Add([&reports](const LoadResourceAgentHelperUpdateEventArgs&) { ++reports.updates; });
    helper->LoadResourceAgentHelperError().Add([&reports](const LoadResourceAgentHelperErrorEventArgs& e) {
        reports.errors.emplace_back(e.Status(), e.ErrorMessage());
    });
    if (!allHandlers) return helper;
    helper->LoadResourceAgentHelperReadFileComplete().Add(
        [&reports](const LoadResourceAgentHelperReadFileCompleteEventArgs& e) { reports.files.push_back(e.Resource()); });
    helper->LoadResourceAgentHelperLoadComplete().Add(
        [&reports](const LoadResourceAgentHelperLoadCompleteEventArgs& e) { reports.loads.push_back(e.Asset()); });
    return helper;
}

class HelperTest : public ::testing::Test {
protected:
    // The log capture goes in first, so it also sees what the later setup steps log. The same
    // bundles are built into both folders, so a test can read one name from either side and
    // compare how the helper treats it.
    void SetUp() override {
        log = Testing::ResourceLogCapture::Install();
        readOnly = player.PathIn("package");
        readWrite = player.PathIn("persistent");
        // The manager module tells the helper where the read-write folder is.
        manager = Framework::ResFrameworkEntry::GetModule<IResourceManager>();
        // Set before any helper reads a file, because the choice of what may be deleted depends on
        // the read-write path.
        manager->SetReadOnlyPath(readOnly);
        manager->SetReadWritePath(readWrite);
        // The first two bundles are loose files. The third names a pack, so PathOf returns the
        // path of the pack that holds it.
        fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
            .AddBundle("ui/other", {FixtureAsset("assets/ui/other.txt", "other")})
            .AddBundle("ui/packed", {FixtureAsset("assets/ui/packed.txt", "packed")}, "pack1");
        fixture.Build(readOnly);
        fixture.Build(readWrite);
    }
    // The forced failures and the clock are static state that would leak into the next test, also
    // when an ASSERT ended this one early. The clock function of the polling test refers to local
    // variables of the test body, which are already gone here, so it must be removed before
    // anything polls again.
    void TearDown() override {
        Engine::AssetBundle::FailNextReads(0);
        DefaultLoadResourceAgentHelper::SetStopwatchTimeSource(nullptr);
        Framework::ResFrameworkEntry::Shutdown();
    }
    // Steps frames until the condition holds. Callers wrap the result in ASSERT_TRUE, and most
    // conditions also accept an error, so an unexpected failure ends the wait as well.
    bool Until(const std::function<bool()>& condition) { return Testing::StepUntilLoaded(player, condition); }

    // Declared first, so it is built before the other members and destroyed after them.
    Testing::TestPlayer player;
    std::shared_ptr<Testing::ResourceLogCapture> log;
    std::string readOnly;
    std::string readWrite;
    Testing::ResourceFixture fixture;
    std::shared_ptr<IResourceManager> manager;
};

// The helper makes at most three attempts for one read. With 2 forced failures the first two
// attempts fail and the third delivers, giving 3 reads; with 3 failures the third attempt reports
// the error and no fourth read follows, so the count is again 3.
TEST_F(HelperTest, ReadRetriesTable) {
    struct Case {
        int failures;
        bool delivered;
        int64_t reads;
    };
    for (const Case c : {Case{0, true, 1}, Case{1, true, 2}, Case{2, true, 3}, Case{3, false, 3}}) {
        Reports reports;
        auto helper = MakeHelper(reports);
        // The counter keeps running across cases, so only the difference from this value belongs
        // to the current one.
        const int64_t before = Engine::AssetBundle::ReadCount();
        Engine::AssetBundle::FailNextReads(c.failures);
        helper->ReadFile(fixture.PathOf(readOnly, "ui/base"), false);
        ASSERT_TRUE(Until([&] { return !reports.files.empty() || !reports.errors.empty(); })) << c.failures;
        EXPECT_EQ(reports.files.size(), c.delivered ? 1u : 0u) << c.failures << " failed reads";
        EXPECT_EQ(Engine::AssetBundle::ReadCount() - before, c.reads) << c.failures << " failed reads";
        // Three failed attempts give one error, not one for each attempt.
        if (!c.delivered) {
            ASSERT_EQ(reports.errors.size(), 1u);
            EXPECT_EQ(reports.errors[0].first, LoadResourceStatus::NotExist);
            EXPECT_EQ(reports.errors[0].second,
                      "Can not load asset bundle from file '" + fixture.PathOf(readOnly, "ui/base") +
                          "' which is not a valid asset bundle.");
        }
        // All cases read the same file, so the delivered bundle is unloaded and the helper
        // destroyed before the next case starts afresh.
        for (const auto& file : reports.files) Runtime::ResourceEngineHelper::ToEngineObject(file).As<Engine::AssetBundle>()->Unload(true);
        Engine::Object::DestroyImmediate(helper->GetSceneObject());
    }
}

// Both reads fail twice and succeed on the third attempt. If the failure count were carried over,
// the first failure of the second read would be the third in total and would end it with an error.
TEST_F(HelperTest, EveryReadGetsItsOwnThreeAttempts) {
    Reports reports;
    auto helper = MakeHelper(reports);
    Engine::AssetBundle::FailNextReads(2);
    helper->ReadFile(fixture.PathOf(readOnly, "ui/base"), false);
    ASSERT_TRUE(Until([&] { return reports.files.size() == 1 || !reports.errors.empty(); }));
    // Ends the first read's use of the helper before the same helper takes the next file.
    helper->Reset();
    Engine::AssetBundle::FailNextReads(2);
    helper->ReadFile(fixture.PathOf(readOnly, "ui/other"), false);
    ASSERT_TRUE(Until([&] { return reports.files.size() == 2 || !reports.errors.empty(); }));
    EXPECT_TRUE(reports.errors.empty()) << "failures of an earlier read must not count against a later one";
    EXPECT_EQ(reports.files.size(), 2u);
}

TEST_F(HelperTest, AfterThreeFailuresOnlyALooseFileUnderTheReadWriteFolderIsDeleted) {
    // The shipped tree has to be writable while the broken file is planted; it is made read-only
    // again below, before the helper runs.
    Testing::RestoreTreeWritable(readOnly);
    // These bytes are not a bundle, so every attempt fails on the content itself and no forced
    // failures are needed.
    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'n', 'd', 'l', 'e'};
    const std::string shipped = fixture.PathOf(readOnly, "ui/base");
    const std::string downloaded = fixture.PathOf(readWrite, "ui/base");
    Engine::File::WriteAllBytesAtomic(shipped, garbage);
    Engine::File::WriteAllBytesAtomic(downloaded, garbage);
    Testing::MakeTreeReadOnly(readOnly);

    Reports reports;
    auto helper = MakeHelper(reports);
    helper->ReadFile(shipped, false);
    ASSERT_TRUE(Until([&] { return !reports.errors.empty(); }));
    EXPECT_TRUE(Engine::File::Exists(shipped)) << "a file outside the read-write folder is never deleted";

    // Same helper and same broken content as before; only the folder differs, so the folder alone
    // decides the deletion.
    helper->ReadFile(downloaded, false);
    ASSERT_TRUE(Until([&] { return reports.errors.size() == 2; }));
    EXPECT_FALSE(Engine::File::Exists(downloaded)) << "a broken download is deleted so the next download replaces it";

    // A resource inside a pack is named with its pack, and the pack stays.
    Framework::FileSystem::FileSystemManager packs;
    // A manager local to this test; it gets its file system helper before it is asked to load the
    // pack.
    packs.SetFileSystemHelper(std::make_shared<Testing::PlainFileSystemHelper>());
    const std::string packPath = fixture.PathOf(readWrite, "ui/packed");
    auto pack = packs.LoadFileSystem(packPath, Framework::FileSystem::FileSystemAccess::ReadWrite);
    ASSERT_TRUE(pack->WriteFile("ui/packed.dat", garbage));
    helper->ReadFile(pack, "ui/packed.dat", false);
    ASSERT_TRUE(Until([&] { return reports.errors.size() == 3; }));
    // The message joins the pack's path and the entry's name with ' | ', so the log shows which
    // entry was broken.
    EXPECT_EQ(reports.errors[2].second, "Can not load asset bundle from file '" + packPath +
                                            " | ui/packed.dat' which is not a valid asset bundle.");
    EXPECT_TRUE(Engine::File::Exists(packPath));
    packs.DestroyFileSystem(pack, false);
}

// The limit applies to one poll and not to the sum of the frame: three polls of 30 ms add up to 90
// ms, yet all three run. The stop flag is static, which is how one slow helper holds back the
// others.
TEST_F(HelperTest, APollThatTakesMoreThan50MillisecondsMakesTheLaterHelpersSkipTheRestOfTheFrame) {
    Reports a, b, c;
    auto first = MakeHelper(a);
    auto second = MakeHelper(b);
    auto third = MakeHelper(c);
    std::deque<double> script;
    int reads = 0;
    // The replaced clock is shared by all helpers, so the count of its reads tells how many of
    // them polled.
    DefaultLoadResourceAgentHelper::SetStopwatchTimeSource([&] {
        ++reads;
        // A helper that polls against expectation gets 0 once the script has run out, and its
        // reads are still counted, so the test fails on the count.
        if (script.empty()) return 0.0;
        const double t = script.front();
        script.pop_front();
        return t;
    });
    struct Case {
        // Start and end times in pairs, one pair for each helper that is expected to poll.
        std::vector<double> times;
        int expectedReads;
    };
    // Each polling helper reads the clock twice: when it starts and when it ends.
    for (const Case& frame : {Case{{0, 30, 100, 130, 200, 230}, 6}, Case{{0, 50, 100, 150, 200, 250}, 6},
                              Case{{0, 51}, 2}, Case{{0, 60}, 2}, Case{{0, 10, 100, 170}, 4}}) {
        // A poll of exactly 50 ms is still within the limit, so that row has 6 reads. At 51 ms the
        // first helper stops the other two, leaving 2 reads. In the last row the first poll takes
        // 10 ms and the second 70 ms, so only the third helper is skipped, which gives 4.
        script.assign(frame.times.begin(), frame.times.end());
        reads = 0;
        // Exactly one frame for each row; a second one would add reads.
        player.Step();
        EXPECT_EQ(reads, frame.expectedReads) << "times " << frame.times.size();
        EXPECT_FALSE(DefaultLoadResourceAgentHelper::StopFlag()) << "the flag is cleared late in every frame";
    }
}

TEST_F(HelperTest, AssetAndSceneFailuresCarryTheirStatusAndMessage) {
    Engine::Ref<Engine::AssetBundle> bundle = Engine::AssetBundle::LoadFromFile(fixture.PathOf(readOnly, "ui/base"));
    ASSERT_TRUE(bundle);
    const ResFrameworkObject resource = Runtime::ResourceEngineHelper::ToObject(bundle);
    Reports reports;
    auto helper = MakeHelper(reports);
    // A framework object that holds an int instead of a bundle fails on its type, before the asset
    // name matters.
    helper->LoadAsset(ResFrameworkObject(std::make_shared<int>(1)), "ui/base", "assets/ui/base.txt", nullptr, false,
                      false, nullptr, false);
    helper->LoadAsset(resource, "ui/base", "", nullptr, false, false, nullptr, false);
    // The bundle is valid and contains this name, but it is asked for as a scene, and the bundle
    // holds only a text asset.
    helper->LoadAsset(resource, "ui/base", "assets/ui/base.txt", nullptr, true, false, nullptr, false);
    helper->LoadAsset(resource, "ui/base", "assets/ui/missing.txt", nullptr, false, false, nullptr, true);
    // No frame is stepped before this check, so all four failures have to be reported within their
    // calls.
    ASSERT_EQ(reports.errors.size(), 4u);
    EXPECT_EQ(reports.errors[0], std::make_pair(LoadResourceStatus::TypeError,
                                                std::string("Can not load asset bundle from loaded resource which is not an asset bundle.")));
    EXPECT_EQ(reports.errors[1], std::make_pair(LoadResourceStatus::AssetError,
                                                std::string("Can not load asset from asset bundle which child name is invalid.")));
    EXPECT_EQ(reports.errors[2].second, "Can not load scene asset 'assets/ui/base.txt' from asset bundle.");
    EXPECT_EQ(reports.errors[3], std::make_pair(LoadResourceStatus::AssetError,
                                                std::string("Can not load asset 'assets/ui/missing.txt' () from asset bundle which is not exist.")));

    // A rapid load is answered within the call; an ordinary one once its request is done.
    helper->LoadAsset(resource, "ui/base", "assets/ui/base.txt", nullptr, false, false, nullptr, true);
    // Checked right after the call, without a frame in between.
    ASSERT_EQ(reports.loads.size(), 1u);
    EXPECT_EQ(Testing::LoadRecorder::TextOf(reports.loads[0]), "base");
    helper->LoadAsset(resource, "ui/base", "assets/ui/base.txt", nullptr, false, false, nullptr, false);
    // Still 1, so the ordinary load has not answered within its call; the second result needs the
    // frames stepped below.
    EXPECT_EQ(reports.loads.size(), 1u);
    ASSERT_TRUE(Until([&] { return reports.loads.size() == 2; }));

    // A scene bundle whose scene path has no '.' after its last '/'.
    Engine::BundleWriter writer;
    // The bundle really contains this scene, so the load gets past the check for a scene asset and
    // fails on the name instead.
    writer.Add("assets/scenes/town", Engine::BundleEntryKind::Scene, std::string_view(R"({"objects":[]})"));
    Engine::Ref<Engine::AssetBundle> scenes = Engine::AssetBundle::LoadFromMemory(writer.Build());
    ASSERT_TRUE(scenes);
    helper->LoadAsset(Runtime::ResourceEngineHelper::ToObject(scenes), "scenes", "assets/scenes/town", nullptr, true,
                      false, nullptr, false);
    EXPECT_EQ(reports.errors.back(), std::make_pair(LoadResourceStatus::AssetError,
                                                    std::string("Scene name 'assets/scenes/town' is invalid.")));
}

// Without the completion handlers a result would have nowhere to go, so the helper refuses before
// it reads.
TEST_F(HelperTest, AMissingHandlerIsReportedAtTheFatalLevelAndNothingStarts) {
    Reports reports;
    auto helper = MakeHelper(reports, false);
    const int64_t before = Engine::AssetBundle::ReadCount();
    helper->ReadFile(fixture.PathOf(readOnly, "ui/base"), false);
    EXPECT_EQ(log->Count(Testing::ResourceLogCapture::Level::Fatal), 1);
    EXPECT_TRUE(log->Contains("<color=#3ebff4>[Resource]</color> Load resource agent helper handler is invalid."));
    // An unchanged count shows that the check comes ahead of the first read attempt.
    EXPECT_EQ(Engine::AssetBundle::ReadCount(), before);
}

}  // namespace
