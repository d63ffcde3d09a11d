// The resource-list steps: walking the content addresses on list failures, the dialog after the last one, the
// missing-address failure, the resource check's hand-over, download-while-playing and the version helper.
#include "launcher/steps/VyrCustomUpdateVersionList.h"

#include <gtest/gtest.h>

#include "engine/player/Application.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateData.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/launcher/TipTemplate.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/text/KrText.h"

namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using namespace Travok::Gameplay::Modules::Update;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Manager::E_TRACING_ID;

// The list fetch itself is the resource framework's; here each begin is recorded and answered by the test.
class ScriptedList final : public VyrCustomUpdateVersionList {
public:
    int begins = 0;
    // Replaces the fetch, so no list lengths or hashes are needed, but keeps the trace of the real
    // OnBegin so that the id sequences match those of the real step.
    void OnBegin() override {
        ++begins;
        Travok::Manager::LauncherTracing::Trace(E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_FILE);
    }
};

// Stands in for a following step; its count shows which branch was taken and how often.
class Recorder final : public StepBase {
public:
    int begins = 0;
    void OnBegin() override { ++begins; }
};

class ListStepTest : public ::testing::Test {
protected:
    // Builds the dialogs, the resource component and the step chain, then registers the last two
    // with ResourceV2Entry, where the steps look them up.
    void SetUp() override {
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(
            std::make_shared<Rt::DefaultLogHelper>(), false);
        tracer = Testing::RecordingTracer::Install();
        auto dialogHolder = Engine::SceneObject::Create("Dialogs");
        // Kept inactive until both templates are assigned, so nothing that runs on activation
        // finds them unset.
        dialogHolder->SetActive(false);
        auto helper = dialogHolder->AddComponent<CommonDialogHelper>();
        helper->OneBtnTipsUI = Tip(dialogHolder, "OneBtnTipsUI", false);
        helper->TwoBtnTipsUI = Tip(dialogHolder, "TwoBtnTipsUI", true);
        dialogHolder->SetActive(true);
        dialogs = CommonDialogHelper::Instance();

        auto module = Engine::SceneObject::Create("ResourceManager");
        module->SetActive(false);
        module->AddComponent<Rt::BaseComponent>();
        resource = module->AddComponent<Rt::ResourceComponent>();
        module->SetActive(true);
        player.Step();
        Rt::ResourceV2Entry::SetResource(resource);

        auto steps = Engine::SceneObject::Create("Steps");
        chain = steps->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
        Rt::ResourceV2Entry::SetResourceUpdate(chain);
        list = steps->AddComponent<ScriptedList>();
        pass = steps->AddComponent<Recorder>();
        notPass = steps->AddComponent<Recorder>();
        // Only the list step is wired here; the other tests connect pass and notPass themselves.
        list->nextStepPass = pass;
    }
    // The tracer is process-wide, so it is taken out again before the next test.
    void TearDown() override { Travok::Manager::LauncherTracing::Set({}); }

    // Writes addresses 0 to n-1 and selects the first. Key n stays unwritten, and that gap is what
    // ends the walk: Addresses(3) fills 0, 1 and 2, so a failure at 2 finds no next one. The
    // prefix is set to match, as the index alone does not change it.
    void Addresses(int n) {
        for (int i = 0; i < n; ++i)
            UpdateData::WriteString(*chain, UpdateDataKeys::CdnAddress(i), "http://cdn" + std::to_string(i) + "/");
        UpdateData::WriteInt(*chain, UpdateDataKeys::CdnAddressIndex, 0);
        resource->SetUpdatePrefixUri("http://cdn0/");
    }
    // Plain integers let the expected sequences be written as numbers and make a mismatch easy to
    // read.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (E_TRACING_ID id : tracer->TracedIds()) ids.push_back(static_cast<int>(id));
        return ids;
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
    std::shared_ptr<Testing::RecordingTracer> tracer;
    Engine::Ref<CommonDialogHelper> dialogs;
    Engine::Ref<Rt::ResourceComponent> resource;
    Engine::Ref<Rt::ResourceUpdate::ResourceUpdateComponent> chain;
    Engine::Ref<ScriptedList> list;
    Engine::Ref<Recorder> pass, notPass;
};

// The first 134 is the begin. Each failure adds 136 for the error, 138 for the automatic retry and
// 134 for the new begin, and the success adds 135. Two failures move the index from 0 to 2 and the
// prefix with it.
TEST_F(ListStepTest, FailuresMoveToTheNextAddressUntilOneSucceeds) {
    Addresses(3);
    list->Begin();
    list->OnUpdateVersionListFailure("http://cdn0/list", "500");
    list->OnUpdateVersionListFailure("http://cdn1/list", "500");
    list->OnUpdateVersionListSuccess("path", "http://cdn2/list");
    EXPECT_EQ(Ids(), (std::vector<int>{134, 136, 138, 134, 136, 138, 134, 135}));
    EXPECT_EQ(UpdateData::ReadInt(*chain, UpdateDataKeys::CdnAddressIndex), 2);
    EXPECT_EQ(resource->UpdatePrefixUri(), "http://cdn2/");
    EXPECT_EQ(pass->begins, 1);
    EXPECT_FALSE(dialogs->IsTwoBtnTipsOpen());
    // One upload per failed fetch; moving to another address uploads nothing more.
    EXPECT_EQ(tracer->LinesOf("UploadError").size(), 2u);
}

TEST_F(ListStepTest, AfterTheLastAddressItGoesBackToTheFirstAndAsks) {
    Addresses(3);
    // Index and prefix are set together to start as if addresses 0 and 1 had already failed.
    UpdateData::WriteInt(*chain, UpdateDataKeys::CdnAddressIndex, 2);
    resource->SetUpdatePrefixUri("http://cdn2/");
    list->OnUpdateVersionListFailure("http://cdn2/list", "timeout");
    // 137 follows the error directly: without a next address there is no 138 and no new begin
    // until the player answers.
    EXPECT_EQ(Ids(), (std::vector<int>{136, 137}));
    EXPECT_EQ(UpdateData::ReadInt(*chain, UpdateDataKeys::CdnAddressIndex), 0);
    EXPECT_EQ(resource->UpdatePrefixUri(), "http://cdn0/");
    ASSERT_TRUE(dialogs->IsTwoBtnTipsOpen());
    dialogs->TwoBinding().OkButton->onClick().Invoke();
    // The retry button adds 139, and the Begin it calls adds 134.
    EXPECT_EQ(Ids(), (std::vector<int>{136, 137, 139, 134}));
    EXPECT_EQ(list->begins, 1) << "OK retries from the first address";

    // The index is 0 again, so the first two failures move to 1 and 2 and only the third opens the
    // dialog. This shows that the retry gives a full new round.
    list->OnUpdateVersionListFailure("http://cdn0/list", "timeout");
    list->OnUpdateVersionListFailure("http://cdn1/list", "timeout");
    list->OnUpdateVersionListFailure("http://cdn2/list", "timeout");
    ASSERT_TRUE(dialogs->IsTwoBtnTipsOpen());
    dialogs->TwoBinding().CancelButton->onClick().Invoke();
    EXPECT_EQ(tracer->TracedIds().back(), E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_ERROR_RETURN);
    // The cancel button quits through UpdateFailure, which also shuts the resource entry down.
    EXPECT_TRUE(Rt::ResourceV2Entry::IsShutDown());
}

// With index 0 and only address 0 stored, the next index 1 has no address, so the first failure
// already asks.
TEST_F(ListStepTest, OneAddressAsksAtOnce) {
    Addresses(1);
    list->OnUpdateVersionListFailure("http://cdn0/list", "x");
    EXPECT_EQ(Ids(), (std::vector<int>{136, 137}));
    EXPECT_TRUE(dialogs->IsTwoBtnTipsOpen());
}

// Without any content address the step used to read an index no step had written.
TEST_F(ListStepTest, NoAddressIsAClearFailure) {
    list->OnUpdateVersionListFailure("x", "y");
    // Addresses was not called, so the step returns before the address change: neither the retry
    // id 138 nor the alert id 137 appears, although a dialog opens.
    EXPECT_EQ(Ids(), (std::vector<int>{136}));
    ASSERT_TRUE(dialogs->IsTwoBtnTipsOpen());
    const auto uploads = tracer->LinesOf("UploadError");
    // The first upload is the failed fetch itself, the second the missing address.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1], "UploadError 热更错误 | {error = hotupdate_cdn_noexist, msg = CDN地址不存在}");
}

TEST_F(ListStepTest, ResourceCheckHandsOverCountAndSize) {
    auto check = chain->GetSceneObject()->AddComponent<VyrCustomCheckResourceVersion>();
    check->nextStepPass = pass;
    check->nextStepNotPass = notPass;
    // The handler is called directly, without a real check, so the trace list holds only the
    // completion id 123, once per call.
    check->OnCheckResourcesComplete(0, 0, 0, 0, 0);
    EXPECT_EQ(pass->begins, 1);
    EXPECT_FALSE(chain->HasData(UpdateDataKeys::UpdateResourceCount)) << "nothing to fetch writes no keys";
    // 5000000000 does not fit in 32 bits, so a size cut down on its way would show. The 10 is the
    // unzipped size, which is not handed over.
    check->OnCheckResourcesComplete(1, 2, 3, 10, 5000000000LL);
    EXPECT_EQ(notPass->begins, 1);
    EXPECT_EQ(UpdateData::ReadLong(*chain, UpdateDataKeys::UpdateResourceTotalZipLength), 5000000000LL);
    EXPECT_EQ(UpdateData::ReadInt(*chain, UpdateDataKeys::UpdateResourceCount), 3);
    EXPECT_EQ(Ids(), (std::vector<int>{123, 123}));
}

TEST_F(ListStepTest, DownloadWhilePlayMarksAndGoesOn) {
    auto step = chain->GetSceneObject()->AddComponent<DownloadWhilePlay>();
    Travok::Launcher::ResourceUpdateHelper::NeedDownloadWhilePlaying = false;
    // successStep is still unset here: the flag must be set all the same, and the missing step
    // must not raise an error.
    step->Begin();
    EXPECT_TRUE(Travok::Launcher::ResourceUpdateHelper::NeedDownloadWhilePlaying);
    step->successStep = pass;
    step->Begin();
    EXPECT_EQ(pass->begins, 1);
    // The flag is static and would otherwise stay set for later tests.
    Travok::Launcher::ResourceUpdateHelper::NeedDownloadWhilePlaying = false;
}

// GameVersion asks the engine's Application, so this needs a player but no configuration resource.
TEST(VyrCustomVersionHelperTest, AnswersTheApplicationVersion) {
    Testing::TestPlayer player;
    Engine::Application::SetVersion("1.2.3");
    EXPECT_EQ(VyrCustomVersionHelper().GameVersion(), "1.2.3");
}

}  // namespace
