// The application-version check against the loopback server: per-address outcomes with their traces, reports
// and dialogs, counting before sending, replies of an earlier attempt, and the decision's routing.
#include "launcher/steps/VyrCustomCheckAppVersion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/player/Application.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DebugAgent.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateData.h"
#include "launcher/steps/VyrCustomUpdateVersionList.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/core/Version.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/net/LoopbackServer.h"
#include "testing/launcher/TipTemplate.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/text/KrText.h"

namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using namespace Travok::Gameplay::Modules::Update;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Managers::ResourceManagement::AppConfig;

const char* kDocument =
    R"({"clientVersionMap":{"123-456":{"clientVersion":"1.2.9","resLatestVersion":"106","cdnAddress":"http://cdnA/",)"
    R"("VersionListLength":11,"VersionListHashCode":12,"VersionListZipLength":13,"VersionListZipHashCode":14}}})";

class Recorder final : public StepBase {
public:
    int begins = 0;
    void OnBegin() override { ++begins; }
};

class CheckStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(
            std::make_shared<Rt::DefaultLogHelper>(), false);
        Travok::Managers::ResourceManagerV2::Framework::Version::SetVersionHelper(
            std::make_shared<VyrCustomVersionHelper>());
        Engine::Application::SetVersion("1.2.3");
        VyrCustomCheckAppVersion::DeviceIdSource() = [] { return std::string("DEV"); };
        tracer = Testing::RecordingTracer::Install();
        auto dialogHolder = Engine::SceneObject::Create("Dialogs");
        dialogHolder->SetActive(false);
        auto helper = dialogHolder->AddComponent<CommonDialogHelper>();
        helper->OneBtnTipsUI = Tip(dialogHolder, "OneBtnTipsUI", false);
        helper->TwoBtnTipsUI = Tip(dialogHolder, "TwoBtnTipsUI", true);
        dialogHolder->SetActive(true);
        dialogs = CommonDialogHelper::Instance();

        auto steps = Engine::SceneObject::Create("Steps");
        chain = steps->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
        Rt::ResourceV2Entry::SetResourceUpdate(chain);
        check = steps->AddComponent<VyrCustomCheckAppVersion>();
        pass = steps->AddComponent<Recorder>();
        notPass = steps->AddComponent<Recorder>();
        check->nextStepPass = pass;
        check->nextStepNotPass = notPass;
        chain->SetFirstStep(check);
    }
    void TearDown() override {
        Travok::Manager::LauncherTracing::Set({});
        VyrCustomCheckAppVersion::DeviceIdSource() = {};
        Travok::Managers::ResourceManagerV2::Framework::Version::SetVersionHelper({});
    }
    void Configure(const std::string& a, const std::string& b = "", const std::string& c = "") {
        AppConfig::SetAppConfig("1.2.3", 45, "HotUpdate", false, true, false, true, 3, "", a, "", "", false, "", b, c,
                                "", false);
    }
    void Answer(const std::string& path, int status, std::string body) {
        server.Route("GET", path, [status, body](const Testing::RecordedRequest&, Testing::ServerResponse& r) {
            r.status = status;
            r.body = body;
        });
    }
    bool Settled() {
        return WaitFor([&] {
            return pass->begins + notPass->begins > 0 || dialogs->IsOneBtnTipsOpen() || dialogs->IsTwoBtnTipsOpen();
        });
    }
    // Replies come from real threads: frames with a short real pause, bounded.
    bool WaitFor(const std::function<bool()>& done) {
        return player.StepUntil(
            [&] {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            5000);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (auto id : tracer->TracedIds())
            ids.push_back(static_cast<int>(id));
        return ids;
    }
    bool Has(int id) const {
        for (int i : Ids())
            if (i == id) return true;
        return false;
    }
    static Engine::Ref<Engine::SceneObject> Node(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
        auto o = Engine::SceneObject::Create(name);
        o->SetParent(parent);
        return o;
    }
    static Engine::Ref<Engine::SceneObject> Tip(const Engine::Ref<Engine::SceneObject>& parent, const char* name,
                                                bool two) {
        return Testing::TipTemplate(parent, name, two);
    }

    Testing::TestPlayer player;
    Testing::LoopbackServer server;
    std::shared_ptr<Testing::RecordingTracer> tracer;
    Engine::Ref<CommonDialogHelper> dialogs;
    Engine::Ref<Rt::ResourceUpdate::ResourceUpdateComponent> chain;
    Engine::Ref<VyrCustomCheckAppVersion> check;
    Engine::Ref<Recorder> pass, notPass;
};

TEST_F(CheckStepTest, AGoodPrimaryLeadsToTheListUpdate) {
    Answer("/vc", 200, kDocument);
    Configure(server.Url("/vc"));
    check->Begin();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Ids(), (std::vector<int>{107, 108, 109, 114, 112, 117})) << tracer->Dump();
    EXPECT_EQ(notPass->begins, 1);
    EXPECT_EQ(check->SessionId().rfind("DEV-", 0), 0u);
    EXPECT_EQ(UpdateData::ReadString(*chain, UpdateDataKeys::CdnAddress(0)), "http://cdnA/HotUpdate/Android/");
    EXPECT_EQ(UpdateData::ReadInt(*chain, UpdateDataKeys::CdnAddressIndex), 0);
    EXPECT_EQ(UpdateData::ReadInt(*chain, UpdateDataKeys::VersionListZipHashCode), 14);
    EXPECT_EQ(UpdateData::ReadString(*chain, UpdateDataKeys::RemoteResourceVersion), "106");
}

// Counting before sending: an unparseable primary used to open the retry dialog while the others were asked.
TEST_F(CheckStepTest, AnUnparseablePrimaryDoesNotEndTheAttempt) {
    Answer("/vc2", 200, kDocument);
    Configure("not an address", server.Url("/vc2"));
    check->Begin();
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(dialogs->IsTwoBtnTipsOpen());
    EXPECT_TRUE(Has(125) && Has(115) && Has(112)) << tracer->Dump();
    EXPECT_EQ(notPass->begins, 1);
}

TEST_F(CheckStepTest, EveryAddressFailingAsksAndOkRestartsWithALongerTimeOut) {
    Answer("/a", 500, "x");
    Answer("/b", 500, "y");
    Configure(server.Url("/a"), server.Url("/b"));
    check->Begin();
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(dialogs->IsTwoBtnTipsOpen());
    EXPECT_TRUE(Has(125) && Has(126) && Has(124)) << tracer->Dump();
    EXPECT_EQ(check->TimeOutSeconds(), 6);
    const std::string first = check->SessionId();
    tracer->Clear();
    player.Step();  // a new file time for the new run id
    dialogs->TwoBinding().OkButton->onClick().Invoke();
    EXPECT_EQ(Ids().front(), 129);
    EXPECT_TRUE(Has(107)) << "the chain starts again";
    ASSERT_TRUE(WaitFor([&] { return dialogs->IsTwoBtnTipsOpen(); }));
    EXPECT_EQ(check->TimeOutSeconds(), 9);
    dialogs->TwoBinding().CancelButton->onClick().Invoke();
    EXPECT_EQ(Ids().back(), 130);
    EXPECT_TRUE(Rt::ResourceV2Entry::IsShutDown());
}

class UnreadableTest : public CheckStepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableTest, QuitsOnlyOnceTheAttemptIsOver) {
    Answer("/bad", 200, GetParam());
    Configure(server.Url("/bad"));
    check->Begin();
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Has(118)) << tracer->Dump();
    ASSERT_TRUE(dialogs->IsOneBtnTipsOpen());
    EXPECT_EQ(notPass->begins, 0);
    dialogs->OneBinding().OkButton->onClick().Invoke();
    EXPECT_TRUE(Rt::ResourceV2Entry::IsShutDown());
}

INSTANTIATE_TEST_SUITE_P(Bodies, UnreadableTest,
                         ::testing::Values("not json", "[]", "{}", R"({"clientVersionMap":null})",
                                           R"({"clientVersionMap":{"123-456":{"clientVersion":1}}})",
                                           R"({"clientVersionMap":{"123-456":{"clientVersion":"1.2.9",)"
                                           R"("resLatestVersion":"1x"}}})"));

TEST_F(CheckStepTest, AnUnreadableReplyLosesToAGoodOneWithoutADialog) {
    Answer("/bad", 200, "garbage");
    Answer("/good", 200, kDocument);
    server.AddFault("/good", Testing::Fault{.delay = std::chrono::milliseconds(100)});
    Configure(server.Url("/bad"), server.Url("/good"));
    check->Begin();
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Has(118));
    EXPECT_FALSE(dialogs->IsOneBtnTipsOpen());
    EXPECT_EQ(notPass->begins, 1);
}

struct Route {
    const char* entry;
    int id;  // the trace that ends the run, 0 for a next step
    bool pass;
    bool twoButtons;
};

class DecisionRouteTest : public CheckStepTest, public ::testing::WithParamInterface<Route> {};

TEST_P(DecisionRouteTest, EndsInOneNextStepOrOneDialog) {
    const Route& c = GetParam();
    Answer("/vc", 200, std::string(R"({"clientVersionMap":{"123-456":)") + c.entry + "}}");
    Configure(server.Url("/vc"));
    check->Begin();
    ASSERT_TRUE(Settled());
    const bool dialog = c.id != 0 || c.twoButtons;
    if (c.id) {
        EXPECT_EQ(Ids().back(), c.id) << tracer->Dump();
    }
    if (dialog) {
        EXPECT_TRUE(c.twoButtons ? dialogs->IsTwoBtnTipsOpen() : dialogs->IsOneBtnTipsOpen());
    }
    EXPECT_EQ(pass->begins, c.pass ? 1 : 0);
    EXPECT_EQ(notPass->begins, !dialog && !c.pass ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DecisionRouteTest,
    ::testing::Values(
        Route{R"({"clientVersion":"1.2.9","resLatestVersion":"0","cdnAddress":"http://a/"})", 0, true, false},
        Route{R"({"clientVersion":"1.3.0","resLatestVersion":"0"})", 131, false, true},
        Route{R"({"clientVersion":"1.2","resLatestVersion":"0"})", 120, false, false},
        Route{R"({"clientVersion":"1.1.0","resLatestVersion":"0"})", 121, false, false},
        Route{R"({"clientVersion":"1.2.9","resLatestVersion":"1","cdnAddress":"http://a/"})", 0, false, false},
        Route{R"({"clientVersion":"1.2.9","resLatestVersion":"1"})", 0, false, true}));

// The required update opens the store address only through the checked opener, then quits either way.
class ForcedUpdateTest : public CheckStepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ForcedUpdateTest, OpensOnlyAllowedAddressesAndQuits) {
    const std::string url = GetParam();
    std::vector<std::string> opened;
    Engine::Application::SetOpenURLHandler([&](const std::string& u) { opened.push_back(u); });
    Answer("/vc", 200,
           R"({"clientVersionMap":{"123-456":{"clientVersion":"1.3.0","forceUpdateUrl":")" + url + R"("}}})");
    Configure(server.Url("/vc"));
    check->Begin();
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(dialogs->IsTwoBtnTipsOpen());
    dialogs->TwoBinding().OkButton->onClick().Invoke();
    EXPECT_TRUE(Rt::ResourceV2Entry::IsShutDown());
    EXPECT_EQ(opened.size(), url.rfind("https", 0) == 0 ? 1u : 0u);
    EXPECT_EQ(Ids().back(), 132);
}

INSTANTIATE_TEST_SUITE_P(Urls, ForcedUpdateTest, ::testing::Values("https://store/app", "file:///etc/passwd"));

TEST_F(CheckStepTest, NoEntryForTheOperatorQuits) {
    Answer("/vc", 200, R"({"clientVersionMap":{"1-2":{}}})");
    Configure(server.Url("/vc"));
    check->Begin();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Ids().back(), 119);
    EXPECT_TRUE(dialogs->IsOneBtnTipsOpen());
}

// The reply traces the millisecond part of its time, not the total.
TEST_F(CheckStepTest, ASlowReplyTracesTheMillisecondPart) {
    Answer("/vc", 200, kDocument);
    server.AddFault("/vc", Testing::Fault{.delay = std::chrono::milliseconds(1500)});
    Configure(server.Url("/vc"));
    check->Begin();
    ASSERT_TRUE(Settled());
    const auto lines = tracer->LinesOf("Trace CS_ON_UPDATE_HTTP_SUCCESS_1");
    ASSERT_EQ(lines.size(), 1u) << tracer->Dump();
    const int ms = std::stoi(lines[0].substr(lines[0].rfind('-') + 1));
    EXPECT_GE(ms, 500);
    EXPECT_LT(ms, 1000);
}

TEST_F(CheckStepTest, TheOverrideAddressIsTheOnlyOneAsked) {
    Travok::Gameplay::Managers::DebugAgent::SetOverridesAllowed(true);
    std::ofstream(Engine::Application::PersistentDataPath() + "/fAgent.dat", std::ios::binary)
        << R"({"version_control_url": ")" << server.Url("/ovr") << R"("})";
    Travok::Gameplay::Managers::DebugAgent::GetInstance()->Initialize();  // as the launcher does at start
    Answer("/ovr", 200, kDocument);
    Answer("/a", 200, kDocument);
    Configure(server.Url("/a"), server.Url("/a"), server.Url("/a"));
    check->Begin();
    ASSERT_TRUE(Settled());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/ovr");
    EXPECT_EQ(notPass->begins, 1);
}

TEST_F(CheckStepTest, NoPrimaryAddressAsks) {
    Configure("");
    check->Begin();
    EXPECT_TRUE(dialogs->IsTwoBtnTipsOpen());
    EXPECT_EQ(tracer->LinesOf("UploadError").back(),
              "UploadError 热更错误 | {error = hotupdate_versioncontrol_noexist, msg = 缺少versionControlUrl配置}");
}

}  // namespace
