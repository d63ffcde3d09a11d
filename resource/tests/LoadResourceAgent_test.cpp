// The load agent with real helpers: a read that completes within the call, late helper events, task
// descriptions, and the resource helper's byte reads and scene unloads.
#include "resource/framework/resource/LoadResourceAgent.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/core/SceneObject.h"
#include "engine/io/File.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/runtime/helpers/DefaultLoadResourceAgentHelper.h"
#include "resource/runtime/helpers/DefaultResourceHelper.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Framework::ResFrameworkObject;
using Framework::TaskInfo;
using Framework::TaskStatus;
using Testing::FixtureAsset;
using Testing::LoadAnswer;
using Testing::LoadRecorder;

// A helper whose file reads finish within the call (an engine that opens bundles synchronously).
class SynchronousReadHelper final : public Runtime::DefaultLoadResourceAgentHelper {
public:
    void ReadFile(const std::string& fullPath, bool) override {
        auto e = LoadResourceAgentHelperReadFileCompleteEventArgs::Create(
            Runtime::ResourceEngineHelper::ToObject(Engine::AssetBundle::LoadFromFile(fullPath)));
        LoadResourceAgentHelperReadFileComplete().Invoke(*e);
        Framework::ReferencePool::Release(e);
    }
};

class AgentWorld : public ::testing::Test {
protected:
    void SetUp() override {
        log = Testing::ResourceLogCapture::Install();
        readOnly = player.PathIn("package");
        readWrite = player.PathIn("persistent");
    }
    void Start(int32_t agents) {
        fixture.Build(readOnly);
        Testing::ResourceWorldOptions options;
        options.readOnlyPath = readOnly;
        options.readWritePath = readWrite;
        options.agentCount = agents;
        world = std::make_unique<Testing::ResourceWorld>(options);
        ASSERT_TRUE(Until([&] { return world->Initialised(); }));
    }
    bool Until(const std::function<bool()>& condition) { return Testing::StepUntilLoaded(player, condition); }
    ResourceManager& Manager() { return world->Manager(); }

    Testing::TestPlayer player;
    std::shared_ptr<Testing::ResourceLogCapture> log;
    std::string readOnly;
    std::string readWrite;
    Testing::ResourceFixture fixture;
    std::unique_ptr<Testing::ResourceWorld> world;
};

TEST_F(AgentWorld, AReadThatFinishesWithinTheCallStillLoadsTheAsset) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    Start(0);
    world->AddAgentHelperOf<SynchronousReadHelper>();
    LoadRecorder recorder;
    Manager().LoadAsset("assets/ui/base.txt", recorder.Asset());
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    ASSERT_EQ(recorder.Last().kind, LoadAnswer::Kind::Success) << recorder.Last().message;
    EXPECT_EQ(LoadRecorder::TextOf(recorder.Last().asset), "base")
        << "the resource being loaded is not the asset being loaded: the asset load must still run";
    EXPECT_TRUE(Until([&] { return Manager().LoadWorkingAgentCount() == 0; }));
}

TEST_F(AgentWorld, AHelperEventAfterTheAgentWasResetIsIgnoredWithAWarning) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")});
    Start(1);
    auto e = LoadResourceAgentHelperErrorEventArgs::Create(LoadResourceStatus::NotExist, "late");
    world->AgentHelpers()[0]->LoadResourceAgentHelperError().Invoke(*e);
    Framework::ReferencePool::Release(e);
    EXPECT_TRUE(log->Contains("[LoadResourceAgent.OnError]m_Task == null, async callback fired after Reset"));
    LoadRecorder recorder;
    Manager().LoadAsset("assets/ui/base.txt", recorder.Asset());
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    EXPECT_EQ(recorder.Last().kind, LoadAnswer::Kind::Success);
}

TEST_F(AgentWorld, TaskInfosDescribeWaitingAndRunningTasks) {
    fixture.AddBundle("ui/base", {FixtureAsset("assets/ui/base.txt", "base")})
        .AddBundle("ui/panel", {FixtureAsset("assets/ui/panel.txt", "panel", {"assets/ui/base.txt"})});
    Start(1);
    LoadRecorder recorder;
    Manager().LoadAsset("assets/ui/panel.txt", recorder.Asset());
    const std::vector<TaskInfo> infos = Manager().GetAllLoadAssetInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].Status, TaskStatus::Todo);
    EXPECT_EQ(infos[0].Description, "assets/ui/base.txt-Ready-Dependency-AssetLoading-0/0");
    EXPECT_EQ(infos[1].Description, "assets/ui/panel.txt-Ready-Main-AssetLoading-0/1");
    ASSERT_TRUE(Until([&] { return recorder.Answered(); }));
    EXPECT_EQ(recorder.dependencies.size(), 1u);
    EXPECT_EQ(recorder.dependencies[0].dependency, "assets/ui/base.txt");
}

// ---- the resource helper ---------------------------------------------------------------------------------

TEST(DefaultResourceHelperTest, ReadsWholeFilesByAddressAndReportsFailures) {
    Testing::TestPlayer player;
    const std::string path = player.PathIn("bytes.bin");
    Engine::File::WriteAllBytesAtomic(path, std::vector<uint8_t>{5, 6, 7});
    auto helper = Engine::SceneObject::Create("Resource Helper")->AddComponent<Runtime::DefaultResourceHelper>();
    std::vector<uint8_t> received;
    std::string failure;
    const LoadBytesCallbacks callbacks(
        [&](const std::string&, const std::vector<uint8_t>& bytes, float duration, const Framework::ResFrameworkUserData& data) {
            received = bytes;
            EXPECT_GE(duration, 0.0f);
            EXPECT_EQ(std::any_cast<int>(data), 42);
        },
        [&](const std::string&, const std::string& message, const Framework::ResFrameworkUserData&) { failure = message; });
    helper->LoadBytes(Framework::Utility::Path::GetRemotePath(path), callbacks, 42);
    ASSERT_TRUE(Testing::StepUntilLoaded(player, [&] { return !received.empty(); }));
    EXPECT_EQ(received, (std::vector<uint8_t>{5, 6, 7}));
    helper->LoadBytes(Framework::Utility::Path::GetRemotePath(player.PathIn("missing.bin")), callbacks, 42);
    ASSERT_TRUE(Testing::StepUntilLoaded(player, [&] { return !failure.empty(); }));
}

}  // namespace
