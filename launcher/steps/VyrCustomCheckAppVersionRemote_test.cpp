// The per-address version-information document of the version check, against the loopback server and the real
// resource component: the list keys and the next step, a failed fetch, an unreadable record, no address.
#include <gtest/gtest.h>

#include "launcher/update/UpdateData.h"
#include "launcher/update/UpdateSteps.h"
#include "launcher/steps/VyrCustomCheckAppVersion.h"
#include "testing/launcher/DownloadStepRig.h"
#include "testing/launcher/RecordingTracer.h"

namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Travok::Gameplay::Modules::Update::VyrCustomCheckAppVersion;

class RemoteVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        tracer = Testing::RecordingTracer::Install();
        rig.Build(Testing::DownloadStepRig::SmallFiles(2));
        ASSERT_TRUE(rig.Prepare(Travok::Managers::ResourceManagerV2::Framework::Resource::ResourceMode::Updatable, false));
        check = rig.chain->GetSceneObject()->AddComponent<VyrCustomCheckAppVersion>();
        check->nextStepPass = rig.passed;
        check->nextStepNotPass = rig.checked;
    }
    void TearDown() override { Travok::Manager::LauncherTracing::Set({}); }
    void Answer(int status, std::string body) {
        rig.server.Route("GET", "/cdnB/versionInfo_101.json",
                         [status, body](const Testing::RecordedRequest&, Testing::ServerResponse& r) {
                             r.status = status;
                             r.body = body;
                         });
        UpdateData::WriteString(*rig.chain, UpdateDataKeys::CdnAddress(0), rig.Cdn(1));
    }
    bool Settled() {
        return rig.Frames([&] {
            return rig.passed->begins + rig.checked->begins > 0 || rig.dialogs->IsTwoBtnTipsOpen();
        });
    }

    Testing::TestPlayer player;
    Testing::DownloadStepRig rig{player};
    std::shared_ptr<Testing::RecordingTracer> tracer;
    Engine::Ref<VyrCustomCheckAppVersion> check;
};

TEST_F(RemoteVersionTest, ANewerResourceVersionWritesTheListKeysAndGoesToTheListUpdate) {
    Answer(200, R"({"InternalResourceVersion":"101","LatestGameVersion":"1.0.0","VersionListLength":11,)"
                R"("VersionListHashCode":-12,"VersionListZipLength":13,"VersionListZipHashCode":14})");
    check->LoadRemoteVersion("101");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(rig.checked->begins, 1);
    EXPECT_EQ(UpdateData::ReadString(*rig.chain, UpdateDataKeys::RemoteResourceVersion), "101");
    EXPECT_EQ(UpdateData::ReadInt(*rig.chain, UpdateDataKeys::VersionListHashCode), -12);
    EXPECT_EQ(UpdateData::ReadInt(*rig.chain, UpdateDataKeys::VersionListZipHashCode), 14);
    EXPECT_EQ(check->UpdatePrefixUrl(), rig.Cdn(1));
    const auto request = rig.server.LastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/cdnB/versionInfo_101.json");
    EXPECT_EQ(request->query.rfind("t=6", 0), 0u) << "ticks since year 1: " << request->query;
}

struct FailureRow {
    const char* name;
    int status;
    const char* body;
    const char* key;
};
class RemoteVersionFailure : public RemoteVersionTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(RemoteVersionFailure, EndsInTheRetryOrQuitTip) {
    const FailureRow& row = GetParam();
    Answer(row.status, row.body);
    check->LoadRemoteVersion("101");
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(rig.dialogs->IsTwoBtnTipsOpen());
    EXPECT_EQ(rig.passed->begins + rig.checked->begins, 0);
    const auto uploads = tracer->LinesOf("UploadError");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find(std::string("error = ") + row.key), std::string::npos) << uploads[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RemoteVersionFailure,
    ::testing::Values(FailureRow{"ServerError", 500, "x", "hotupdate_versioninfo_failure"},
                      FailureRow{"NotJson", 200, "not json", "hotupdate_versioninfo_parse_error"},
                      FailureRow{"NotAnObject", 200, "[1]", "hotupdate_versioninfo_parse_error"},
                      FailureRow{"WrongType", 200, R"({"VersionListLength":"11"})", "hotupdate_versioninfo_parse_error"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

TEST(RemoteVersionNoAddress, WithoutAContentAddressItIsTheClearFailure) {
    Testing::TestPlayer player;
    Testing::DownloadStepRig rig(player);
    auto tracer = Testing::RecordingTracer::Install();
    rig.MakeDialogs();
    auto holder = Engine::SceneObject::Create("Steps");
    auto chain = holder->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
    Rt::ResourceV2Entry::SetResourceUpdate(chain);
    holder->AddComponent<VyrCustomCheckAppVersion>()->LoadRemoteVersion("101");
    const auto uploads = tracer->LinesOf("UploadError");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find("hotupdate_cdn_noexist"), std::string::npos);
    EXPECT_TRUE(rig.dialogs->IsTwoBtnTipsOpen());
    EXPECT_EQ(rig.server.RequestCount(), 0);
    Travok::Manager::LauncherTracing::Set({});
}

}  // namespace
