// The framework's update steps: the chain's ends, the data store's typed reads, the forced update, the
// platform folder.
#include "launcher/update/UpdateSteps.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "launcher/update/UpdateData.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/variables/VarTypes.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2::Runtime;
using namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate;

// Steers CheckByResponseInfo by plain words: "garbage" gives no info, "force" sets the forced
// update, and other text gives the defaults.
class ForcedUpdate final : public CheckAppVersion {
protected:
    std::shared_ptr<VersionInfo> ParseAppVersionInfo(const std::string& text) override {
        auto info = std::make_shared<VersionInfo>();
        info->ForceUpdateGame = text == "force";
        return text == "garbage" ? nullptr : info;
    }
};

// Registers a fresh update-step component for each test and counts its success and failure events.
// SetUp registers no resource or web component, so the tests stay on paths that need neither.
class StepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(
            std::make_shared<DefaultLogHelper>(), false);
        holder = Engine::SceneObject::Create("Launcher");
        chain = holder->AddComponent<ResourceUpdateComponent>();
        ResourceV2Entry::SetResourceUpdate(chain);
        chain->OnUpdateSuccess.Add([this] { ++successes; });
        chain->OnUpdateFailed.Add([this] { ++failures; });
    }
    // The registration is global, so it is cleared to keep this test's component from reaching the
    // next one.
    void TearDown() override { ResourceV2Entry::SetResourceUpdate({}); }

    // Declared first, so it is built before the scene object and destroyed after it.
    Testing::TestPlayer player;
    Engine::Ref<Engine::SceneObject> holder;
    Engine::Ref<ResourceUpdateComponent> chain;
    int successes = 0, failures = 0;
};

TEST_F(StepsTest, EditorResourceModeSucceedsWhateverFollows) {
    auto check = holder->AddComponent<CheckResourceMode>();
    // The next step is one that fails, so a check that wrongly went on would show up as a failure
    // count of 1.
    check->hotUpdateModeNextStep = holder->AddComponent<NotificationFailed>();
    chain->SetFirstStep(check);
    Engine::Application::SetIsPlaying(false);  // not playing: the editor's resource mode
    chain->Begin();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(StepsTest, TerminalNotifications) {
    // Neither step is linked to the chain; they find it through ResourceV2Entry, which is why the
    // fixture's counters move.
    holder->AddComponent<NotificationSuccess>()->Begin();
    holder->AddComponent<NotificationFailed>()->Begin();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
}

TEST_F(StepsTest, TypedReadsFailClearlyAndSetDataReplaces) {
    // Absent numbers and flags throw, while absent text reads as empty, so only text can be
    // missing unnoticed.
    EXPECT_THROW(UpdateData::ReadInt(*chain, UpdateDataKeys::VersionListLength), Engine::InvalidOperationException);
    EXPECT_THROW(UpdateData::ReadBool(*chain, UpdateDataKeys::ShowTipWhenWifiToCarrier), Engine::InvalidOperationException);
    EXPECT_EQ(UpdateData::ReadString(*chain, UpdateDataKeys::RemoteResourceVersion), "") << "absent text is empty";
    UpdateData::WriteString(*chain, UpdateDataKeys::CdnAddressIndex, "2");
    EXPECT_FALSE(chain->GetData<VarInt>(UpdateDataKeys::CdnAddressIndex)) << "a VarString is not a VarInt";
    EXPECT_THROW(UpdateData::ReadInt(*chain, UpdateDataKeys::CdnAddressIndex), Engine::InvalidOperationException);
    // Replaces the stored text "2" with a number, then 1 with 3: the last write wins, even over a
    // value of another type.
    UpdateData::WriteInt(*chain, UpdateDataKeys::CdnAddressIndex, 1);
    UpdateData::WriteInt(*chain, UpdateDataKeys::CdnAddressIndex, 3);
    EXPECT_EQ(UpdateData::ReadInt(*chain, UpdateDataKeys::CdnAddressIndex), 3);
    // 1LL << 40 is 1099511627776, far above the 32-bit limit of 2147483647, so a narrowing
    // anywhere on the way would fail here.
    UpdateData::WriteLong(*chain, UpdateDataKeys::UpdateResourceTotalZipLength, 1LL << 40);
    EXPECT_EQ(UpdateData::ReadLong(*chain, UpdateDataKeys::UpdateResourceTotalZipLength), 1LL << 40);
    EXPECT_EQ(UpdateDataKeys::CdnAddress(12), "CdnAddress12");
    // A version-list update before the version check wrote its values stops with that error, not with garbage.
    EXPECT_THROW(holder->AddComponent<UpdateAppVersion>()->Begin(), Engine::InvalidOperationException);
}

TEST_F(StepsTest, ForcedUpdateFailsThenQuitsAndAnUnreadableAnswerFails) {
    auto check = holder->AddComponent<ForcedUpdate>();
    // Feeds the answer in directly, so no web request is involved. The unreadable answer must fail
    // without quitting, which is checked before the forced one runs.
    check->CheckByResponseInfo("garbage");
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(player.Log().Contains("Parse VersionInfo failure."));
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
    check->CheckByResponseInfo("force");
    // The counter runs on from the first answer: one failure for "garbage" and one for "force".
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST_F(StepsTest, PlatformPath) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    EXPECT_EQ(CheckAppVersion::GetPlatformPath(), "Android");
    // LinuxPlayer is not among the accepted platforms, so it reaches the throw after the switch.
    Engine::Application::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);
    try {
        CheckAppVersion::GetPlatformPath();
        // Without this line the test would pass when nothing is thrown.
        ADD_FAILURE() << "no exception";
    } catch (const Engine::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Platform 'LinuxPlayer' is not supported.");
    }
}

}  // namespace
