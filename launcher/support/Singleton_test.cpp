// The singleton bases, the injection hooks, the milestone table and the seams' do-nothing defaults.
#include "launcher/support/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/scenes/SceneManager.h"
#include "launcher/support/DependencyInjection.h"
#include "launcher/support/DontDestory.h"
#include "launcher/support/DownloadEventTracking.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/SingletonComponent.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"

namespace {

using Travok::Framework::Core::Singleton;
using Travok::Framework::Core::SingletonComponent;
using Travok::Framework::Core::SingletonSetting;

class Counter : public Singleton<Counter> {
public:
    int value = 0;
};

class Foo : public SingletonComponent<Foo> {};

TEST(Singleton, OneInstanceUntilDisposed) {
    auto first = Counter::GetInstance();
    first->value = 5;
    EXPECT_EQ(Counter::GetInstance(), first);
    first->Dispose();
    auto second = Counter::GetInstance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->value, 0);
    EXPECT_EQ(first->value, 5) << "a holder of the old instance keeps a live object";
}

TEST(Singleton, ASimulatedNewProcessStartsFresh) {
    Testing::TestPlayer player;
    auto before = Counter::GetInstance();
    player.Restart();
    EXPECT_NE(Counter::GetInstance(), before);
}

TEST(SingletonComponent, MakesOneNamedObjectAndNothingWhileQuitting) {
    Testing::TestPlayer player;
    Engine::Ref<Foo> foo = Foo::GetInstance();
    ASSERT_TRUE(foo);
    EXPECT_EQ(foo->GetSceneObject()->Name(), "[Foo]");
    EXPECT_TRUE(player.Log().Contains("Singleton Instance objName is Empty, use className Foo "));
    EXPECT_EQ(Foo::GetInstance(), foo);
    EXPECT_FALSE(foo->GetSceneObject()->IsDontDestroyOnLoad());
    foo->Initialize({});
    EXPECT_TRUE(foo->IsInitialized());
    foo->Dispose();
    player.Step();
    EXPECT_FALSE(foo);
    EXPECT_FALSE(Foo::GetInstance("Named")->IsInitialized());
    EXPECT_EQ(Foo::GetInstance()->GetSceneObject()->Name(), "[Named]");

    Foo::GetInstance()->Dispose();
    player.Step();
    SingletonSetting::ApplicationQuitting = true;
    EXPECT_FALSE(Foo::GetInstance("Late"));
    EXPECT_TRUE(player.Log().Contains("应用关闭中不能实例化对象..."));
    SingletonSetting::ApplicationQuitting = false;
}

TEST(DontDestory, KeepsItsObjectAcrossSceneLoads) {
    Testing::TestPlayer player;
    auto keeper = Engine::SceneObject::Create("keeper");
    keeper->AddComponent<DontDestory>();
    EXPECT_TRUE(keeper->IsDontDestroyOnLoad());
}

TEST(DependencyInjection, QualityHookAnswersEmptyWithoutAnswer) {
    using Travok::Modules::Update::DependencyInjection;
    EXPECT_EQ(DependencyInjection::GetCurrentQuality(), "");
    DependencyInjection::InjectGetCurrentQuality([] { return std::optional<std::string>(); });
    EXPECT_EQ(DependencyInjection::GetCurrentQuality(), "");
    DependencyInjection::InjectGetCurrentQuality([] { return std::optional<std::string>("High"); });
    EXPECT_EQ(DependencyInjection::GetCurrentQuality(), "High");
    DependencyInjection::Reset();
    EXPECT_FALSE(DependencyInjection::LuaAction);
    EXPECT_EQ(DependencyInjection::GetCurrentQuality(), "");
}

TEST(DownloadEventTracking, MilestonesAndMembers) {
    using ResFramework::Tool::DownloadEventTracking;
    using ResFramework::Tool::EventTrackingEnum;
    EXPECT_EQ(DownloadEventTracking::downloadSize.size(), 11u);
    EXPECT_EQ(DownloadEventTracking::downloadSize.at(EventTrackingEnum::ResourceUpdateDownload_550M), 550.0f);
    EXPECT_TRUE(DownloadEventTracking::isFinish);
    EXPECT_EQ(static_cast<int>(EventTrackingEnum::ResourceUpdateDownload_1M), 11);
    EXPECT_EQ(static_cast<int>(EventTrackingEnum::RoleLogin), 34);
    EXPECT_EQ(ResFramework::Tool::EventTrackingEnumName(EventTrackingEnum::TipsForResourceDownlaod),
              "TipsForResourceDownlaod");
}

TEST(Seams, DefaultsDoNothingAndTheRecorderKeepsOrder) {
    using Travok::Manager::E_TRACING_ID;
    using Travok::Manager::LauncherTracing;
    Testing::TestPlayer player;
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_ENGINE_INIT_OK);  // nothing installed: no effect, no failure
    auto& sdk = Travok::Gameplay::Managers::LauncherSdk::Get();
    EXPECT_EQ(sdk.GetOpId(), "");
    EXPECT_EQ(sdk.GetLanguage(), "");
    EXPECT_FALSE(sdk.IsRequestLogin());

    auto tracer = Testing::RecordingTracer::Install();
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_START_HOTUPDATE);
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT, "a-b");
    LauncherTracing::UploadError("热更错误", "timeout");
    LauncherTracing::ClientReportDnsError("HttpManager", "http://x/", "no host");
    EXPECT_EQ(tracer->Lines(), (std::vector<std::string>{"Trace CS_ON_START_HOTUPDATE(102)",
                                                         "Trace CS_ON_UPDATE_HTTP_SENT(108) a-b",
                                                         "UploadError 热更错误 | timeout",
                                                         "DnsError HttpManager | http://x/ | no host"}))
        << tracer->Dump();
}

TEST(Seams, TracingIdsAreTheWholeStepList) {
    using namespace Travok::Manager;
    EXPECT_EQ(TracingIdsEnd() - TracingIdsBegin(), 85);
    EXPECT_EQ(static_cast<int>(E_TRACING_ID::CS_ON_SHADER_WARMUP), 166);
    EXPECT_EQ(static_cast<int>(E_TRACING_ID::ON_ENGINE_INIT_OK), 200);
    EXPECT_EQ(TracingIdName(E_TRACING_ID::ON_SDK_GET_PRODUCTS_INFO), "ON_SDK_GET_PRODUCTS_INFO");
    EXPECT_EQ(TracingIdName(static_cast<E_TRACING_ID>(999)), "999");
}

}  // namespace
