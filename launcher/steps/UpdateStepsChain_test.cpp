// The framework's update steps chained over the real resource component, the loopback server and built
// content: package mode, and a derived version check whose document drives the version-list update, the
// resource check and the downloads to the chain's success.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/player/Application.h"
#include "engine/serial/JsonUtility.h"
#include "launcher/update/ResourceUpdateAgent.h"
#include "launcher/update/UpdateData.h"
#include "launcher/update/UpdateSteps.h"
#include "resource/runtime/components/WebRequestEventArgs.h"
#include "testing/launcher/DownloadStepRig.h"

namespace {

namespace Fw = Travok::Managers::ResourceManagerV2::Framework;
namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using namespace Rt::ResourceUpdate;

// The fields of the content's "version.json" this check reads.
struct ListDocument {
    std::string InternalResourceVersion;
    int32_t VersionListLength = 0, VersionListHashCode = 0, VersionListZipLength = 0, VersionListZipHashCode = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("InternalResourceVersion", InternalResourceVersion);
        v.Field("VersionListLength", VersionListLength);
        v.Field("VersionListHashCode", VersionListHashCode);
        v.Field("VersionListZipLength", VersionListZipLength);
        v.Field("VersionListZipHashCode", VersionListZipHashCode);
    }
};

class DocumentCheck final : public CheckAppVersion {
public:
    std::string prefix;
    int parses = 0;

protected:
    std::shared_ptr<VersionInfo> ParseAppVersionInfo(const std::string& text) override {
        ++parses;
        const auto doc = Engine::JsonUtility::FromJson<ListDocument>(text);
        auto info = std::make_shared<VersionInfo>();
        info->LatestGameVersion = "1.0.0";
        info->InternalResourceVersion = doc.InternalResourceVersion;
        info->UpdatePrefixUri = prefix;
        info->VersionListLength = doc.VersionListLength;
        info->VersionListHashCode = doc.VersionListHashCode;
        info->VersionListZipLength = doc.VersionListZipLength;
        info->VersionListZipHashCode = doc.VersionListZipHashCode;
        return info;
    }
};

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Build(Testing::DownloadStepRig::SmallFiles(5));
    }
    void Wire() {
        rig.chain->OnUpdateSuccess.Add([this] { ++successes; });
        rig.chain->OnUpdateFailed.Add([this] { ++failures; });
        auto holder = rig.chain->GetSceneObject();
        mode = holder->AddComponent<CheckResourceMode>();
        check = holder->AddComponent<DocumentCheck>();
        auto list = holder->AddComponent<UpdateAppVersion>();
        auto resources = holder->AddComponent<CheckResourceVersion>();
        auto download = holder->AddComponent<UpdateResourceVersion>();
        auto success = holder->AddComponent<NotificationSuccess>();
        mode->hotUpdateModeNextStep = check;
        check->CheckVersionUrl = rig.Cdn(0) + "version.json?platform={0}";
        check->prefix = rig.Cdn(0);
        check->nextStepPass = success;
        check->nextStepNotPass = list;
        list->nextStepPass = resources;
        resources->nextStepPass = success;
        resources->nextStepNotPass = download;
        download->nextStepSuccess = success;
        rig.chain->SetFirstStep(mode);
    }

    Testing::TestPlayer player;
    Testing::DownloadStepRig rig{player};
    Engine::Ref<CheckResourceMode> mode;
    Engine::Ref<DocumentCheck> check;
    int successes = 0, failures = 0;
};

TEST_F(ChainTest, PackageModeSucceedsAfterTheResourcesAreRead) {
    ASSERT_TRUE(rig.Prepare(Fw::Resource::ResourceMode::Package));
    Wire();
    rig.chain->Begin();
    ASSERT_TRUE(rig.Frames([&] { return successes > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(check->parses, 0) << "no version check in package mode";
    EXPECT_EQ(rig.server.RequestCount(), 0);
}

TEST_F(ChainTest, AVersionDocumentDrivesTheListTheCheckAndTheDownloads) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    ASSERT_TRUE(rig.Prepare(Fw::Resource::ResourceMode::Updatable, false));
    Wire();
    // Another request through the same component, queued first, answers first: its completion is not the check's.
    rig.server.AddFault("/cdnA/version.json", Testing::Fault{.delay = std::chrono::milliseconds(150)});
    int others = 0;
    rig.web->WebRequestSuccess.Add([&](const Fw::ResFrameworkObject&, const Rt::WebRequestSuccessEventArgs& e) {
        if (std::any_cast<int>(&e.UserData())) ++others;
    });
    rig.web->AddWebRequest(rig.Cdn(1) + "version.json", Fw::ResFrameworkUserData(7));
    rig.chain->Begin();
    ASSERT_TRUE(rig.Frames([&] { return others > 0; }));
    EXPECT_TRUE(check->IsWaiting()) << "another step's completion leaves the check waiting";
    EXPECT_EQ(check->parses, 0);

    ASSERT_TRUE(rig.Frames([&] { return successes + failures > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(check->parses, 1);
    EXPECT_FALSE(check->IsWaiting());
    EXPECT_EQ(UpdateData::ReadString(*rig.chain, UpdateDataKeys::RemoteResourceVersion), "101");
    EXPECT_EQ(UpdateData::ReadInt(*rig.chain, UpdateDataKeys::UpdateResourceCount), 5);
    EXPECT_EQ(rig.resource->GetUpdateResources().size(), 0u) << "every file fetched and verified";
    const auto requests = rig.server.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const Testing::RecordedRequest& r) {
        return r.path == "/cdnA/version.json" && r.query == "platform=Android";
    }));
}

}  // namespace
