// The resource download step against the real resource component and the loopback server: the size question,
// pre-downloaded files, progress marks, the network tip with its address switch, the retry tip, the outage
// watch and the carrier question.
#include "launcher/steps/VyrCustomUpdateResourceVersion.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/io/Directory.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "testing/launcher/DownloadStepRig.h"
#include "testing/launcher/RecordingTracer.h"

namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Gameplay::Modules::Update::VyrCustomUpdateResourceVersion;
using Travok::Gameplay::Modules::Update::VyrHotUpdateLangConfig;
using Travok::Manager::E_TRACING_ID;
using Engine::NetworkReachability;

// 64-bit on purpose, since the size rows go far past 32 bits. 10 * MiB is 10485760, the same as
// DefaultDownloadSize.
constexpr int64_t MiB = 1024 * 1024;

// Each test gets its own rig, tracer and dialog list. The order is Start, then Limits and Total,
// then step->Begin(): Start fills the chain's document with the real total, so a value written
// earlier could be overwritten, and Begin picks its limit from what the document holds at that
// moment.
class DownloadStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        tracer = Testing::RecordingTracer::Install();
        // Every dialog that opens is appended here, so opened.size() proves that something was
        // asked once, and opened.back() is the latest one even after it has closed.
        CommonDialogHelper::OpenedEvent().Add([this](const CommonDialogHelper::Opened& o) { opened.push_back(o); });
    }
    // The tracer is global; an empty one goes back in so that a later test does not record into
    // this one's.
    void TearDown() override { Travok::Manager::LauncherTracing::Set({}); }

    // Content, module, list and check; the step is added but not begun.
    void Start(const std::vector<Testing::DownloadStepRig::File>& files = Testing::DownloadStepRig::SmallFiles(6)) {
        rig.Build(files);
        ASSERT_TRUE(rig.Prepare());
        ASSERT_TRUE(rig.Check());
        step = rig.AddStep<VyrCustomUpdateResourceVersion>();
        // Drops what preparation and check traced, so that Ids() can be compared with exact lists
        // that hold the step's own ids only.
        tracer->Clear();
    }
    // A negative limit never asks, 0 means the 10 MiB default, and other values are bytes.
    // Limits(-1, -1) therefore gets a test past the size question, and Limits(-1, 1, true) arms
    // the question for a change from Wi-Fi to the carrier.
    void Limits(int64_t wifi, int64_t carrier, bool carrierTip = false) {
        UpdateData::WriteLong(*rig.chain, UpdateDataKeys::WifiLimitDownloadSize, wifi);
        UpdateData::WriteLong(*rig.chain, UpdateDataKeys::CarrierLimitDownloadSize, carrier);
        UpdateData::WriteBool(*rig.chain, UpdateDataKeys::ShowTipWhenWifiToCarrier, carrierTip);
    }
    // Replaces only the number in the document. The files on the server stay small, which lets a
    // row claim 5 GiB while six small files are served.
    void Total(int64_t total) { UpdateData::WriteLong(*rig.chain, UpdateDataKeys::UpdateResourceTotalZipLength, total); }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (E_TRACING_ID id : tracer->TracedIds()) ids.push_back(static_cast<int>(id));
        return ids;
    }
    int Count(int id) const {
        int n = 0;
        for (int i : Ids()) n += i == id;
        return n;
    }
    bool TwoOpen() const { return rig.dialogs->IsTwoBtnTipsOpen(); }
    // Runs the button's handler directly, so its effects can be checked on the next line without a
    // frame. A two-button tip must already be open; the tests wait for or check TwoOpen() first.
    void PressTwo(bool ok) {
        const auto& b = rig.dialogs->TwoBinding();
        (ok ? b.OkButton : b.CancelButton)->onClick().Invoke();
    }
    bool Finished() { return rig.done->begins > 0; }
    int32_t CdnIndex() const { return UpdateData::ReadInt(*rig.chain, UpdateDataKeys::CdnAddressIndex); }
    // Frames until the scaled clock has moved on by `seconds`.
    void Seconds(double seconds, double dt = 1.0 / 60.0) {
        // Adding 0.5 rounds to the nearest frame: 2.5 s at 1/60 is 150 frames, where plain
        // truncation could give 149 if the division came out slightly low.
        rig.Steps(static_cast<int>(seconds / dt + 0.5), dt);
    }
    // Slow transfers, so the step is still downloading when the watch looks.
    void Throttle() {
        // All three mounts are slowed, so a change of address does not bring back full speed.
        // ClearFaults lifts it.
        for (const char* m : {"/cdnA/", "/cdnB/", "/cdnC/"})
            rig.server.AddFault(m, Testing::Fault{.throttleBytesPerSecond = 8192});
    }
    static std::string Lang(const char* key) { return VyrHotUpdateLangConfig::GetLang(key); }
    // The failure, retry and outage tips share this text, so it does not tell them apart. The
    // tests use the trace ids and the step's flags for that.
    std::string Unstable() const { return Lang("hotupdate_network_unstable"); }

    Testing::TestPlayer player;
    // Built from player, so it has to be declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    Testing::DownloadStepRig rig{player};
    std::shared_ptr<Testing::RecordingTracer> tracer;
    std::vector<CommonDialogHelper::Opened> opened;
    Engine::Ref<VyrCustomUpdateResourceVersion> step;
};

// ---- the size question ----

struct SizeRow {
    const char* name;
    int64_t total, wifi, carrier;
    NetworkReachability network;
    bool asks;
    // Left empty in the rows that do not ask, because the test returns before reading it.
    const char* shown;  // the network text and the size text of the question
};

class SizeQuestion : public DownloadStepTest, public ::testing::WithParamInterface<SizeRow> {};

// Id 141 stands for the question being opened, 142 for its OK, and 144 for a start that needed no
// question. Comparing whole lists also proves that nothing else was traced.
TEST_P(SizeQuestion, AsksOnlyAtOrAboveTheLimit) {
    const SizeRow& row = GetParam();
    Start();
    Limits(row.wifi, row.carrier);
    Total(row.total);
    // Must be set before Begin, which chooses between the Wi-Fi and carrier limits by the network
    // it finds.
    Engine::Application::SetInternetReachability(row.network);
    step->Begin();
    if (!row.asks) {
        EXPECT_EQ(Ids(), std::vector<int>{144});
        EXPECT_FALSE(rig.dialogs->IsOneBtnTipsOpen());
        return;
    }
    EXPECT_EQ(Ids(), std::vector<int>{141});
    ASSERT_TRUE(rig.dialogs->IsOneBtnTipsOpen());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, Lang("hotupdate_tip"));
    // With no network the question shows the plain word None, not a language entry.
    const std::string network = row.network == NetworkReachability::ReachableViaLocalAreaNetwork ? Lang("hotupdate_network_wifi")
                                : row.network == NetworkReachability::ReachableViaCarrierDataNetwork
                                    ? Lang("hotupdate_network_mobile")
                                    : std::string("None");
    EXPECT_EQ(opened[0].content, VyrHotUpdateLangConfig::GetLang("hotupdate_resversion_download_confirm", network,
                                                                 std::string(row.shown)));
    EXPECT_FALSE(step->Agent()) << "nothing starts before the player agrees";
    // The handler starts the downloads synchronously, so 142 and the agent are there at once.
    rig.dialogs->OneBinding().OkButton->onClick().Invoke();
    EXPECT_EQ(Ids(), (std::vector<int>{141, 142}));
    EXPECT_TRUE(step->Agent());
}

constexpr auto Wifi = NetworkReachability::ReachableViaLocalAreaNetwork;
constexpr auto Carrier = NetworkReachability::ReachableViaCarrierDataNetwork;
// The limit is inclusive: 10485759 bytes start at once and 10485760 ask. With no network neither
// limit of 100 is taken; the fresh step's limit of 0 stays, so even 1 byte asks. The 5 GiB rows
// guard the 64-bit path: cut to 32 bits, that total would become 1 GiB and the text would read
// 1.00 GB.
INSTANTIATE_TEST_SUITE_P(
    Rows, SizeQuestion,
    ::testing::Values(SizeRow{"OneByteBelowTheDefault", 10 * MiB - 1, 0, 0, Wifi, false, ""},
                      SizeRow{"ExactlyTheDefault", 10 * MiB, 0, 0, Wifi, true, "10.00 MB"},
                      SizeRow{"NegativeLimitNeverAsks", 50LL * 1024 * MiB, -1, 5, Wifi, false, ""},
                      SizeRow{"CarrierUsesItsOwnLimit", 6 * MiB, 100 * MiB, 5 * MiB, Carrier, true, "6.00 MB"},
                      SizeRow{"CarrierBelowItsLimit", 6 * MiB, 1, 7 * MiB, Carrier, false, ""},
                      SizeRow{"NoNetworkKeepsTheLimitOfAFreshStep", 1, 100, 100, NetworkReachability::NotReachable,
                              true, "1 Bytes"},
                      SizeRow{"Above2GiBAsks", 5LL * 1024 * MiB, 4LL * 1024 * MiB, 0, Wifi, true, "5.00 GB"},
                      SizeRow{"Above2GiBBelowALargeLimit", 5LL * 1024 * MiB, 6LL * 1024 * MiB, 0, Wifi, false, ""}),
    [](const ::testing::TestParamInfo<SizeRow>& info) { return std::string(info.param.name); });

TEST_F(DownloadStepTest, PreDownloadedBytesAreTakenOffTheQuestion) {
    auto files = Testing::DownloadStepRig::SmallFiles(2);
    // The loop below finds this file by a ZipLength of exactly 12 MiB, so its stored length has to
    // equal its raw length.
    files.push_back({"r/big.bin", static_cast<size_t>(12 * MiB), false});
    Start(files);
    for (const auto& info : rig.resource->GetUpdateResources())
        if (info.ZipLength == 12 * MiB) rig.PlaceMarker(info);
    Limits(0, 0);
    // 30 MiB in total less the 12 MiB marked leaves 18 MiB. That is above the 10 MiB default, so
    // the question still comes, with the reduced size in its text.
    Total(30 * MiB);
    step->Begin();
    EXPECT_EQ(step->PreDownloadedSize(), 12 * MiB);
    EXPECT_EQ(step->DownloadSize(), 18 * MiB);
    EXPECT_EQ(rig.resource->PreDownloadPrefixUri(), rig.resource->ReadWritePath() + "/pd");
    EXPECT_EQ(Ids(), std::vector<int>{141});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].content.find("18.00 MB(12.00 MB pre-downloaded)"), std::string::npos) << opened[0].content;
}

TEST_F(DownloadStepTest, EverythingPreDownloadedAsksNothingFetchesNothingAndRemovesTheFolder) {
    Start();
    int64_t marked = 0;
    for (const auto& info : rig.resource->GetUpdateResources()) marked += rig.PlaceMarker(info);
    // Checks the premise: the marked bytes equal the total, so the rest is 0 and the limit check
    // is skipped. A single unmarked file would bring back 141 or 144.
    ASSERT_EQ(marked, UpdateData::ReadLong(*rig.chain, UpdateDataKeys::UpdateResourceTotalZipLength));
    std::vector<std::string> tips;
    // Subscribed before Begin so that the first text shown is caught as well.
    Travok::Gameplay::Modules::Update::UpdateComponent::Changed().Add(
        [&tips](const Travok::Gameplay::Modules::Update::UpdateComponent& c) { tips.push_back(c.TipText()); });
    // Forgets the requests made while preparing, so that the count below covers the step alone.
    rig.server.ClearRequests();
    step->Begin();
    EXPECT_TRUE(Ids().empty()) << "no limit check";
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }));
    EXPECT_EQ(rig.ResourceRequests(), 0);
    EXPECT_FALSE(Engine::Directory::Exists(rig.resource->ReadWritePath() + "/pd"));
    // The \x01 takes the place of the argument, and the text before it is the fixed start of the
    // message. This way the test depends on neither the wording nor the sizes shown.
    const std::string prefix = VyrHotUpdateLangConfig::GetLang("pre_download_tips", std::string("\x01"));
    const std::string head = prefix.substr(0, prefix.find('\x01'));
    EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const std::string& t) { return t.rfind(head, 0) == 0; }))
        << "the pre-download view";
    // The last progress mark is traced even though nothing was transferred.
    EXPECT_EQ(Count(156), 1);
}

// ---- downloading ----

TEST_F(DownloadStepTest, DownloadsEveryFileShowsSpeedAndTracesEachMarkOnce) {
    Start();
    Limits(-1, -1);
    std::vector<std::string> tips;
    Travok::Gameplay::Modules::Update::UpdateComponent::Changed().Add(
        [&tips](const Travok::Gameplay::Modules::Update::UpdateComponent& c) { tips.push_back(c.TipText()); });
    // At full speed the files could arrive before the loading screen shows a speed or a partial
    // count.
    Throttle();
    step->Begin();
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }, 60000));
    std::vector<int> marks;
    for (int id : Ids())
        if (id >= 146) marks.push_back(id);
    // Eleven marks, one for each tenth from 0 to 100 percent, in order and without repeats. The
    // filter above leaves out the start id 144 and the failure id 145.
    EXPECT_EQ(marks, (std::vector<int>{146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156}));
    EXPECT_EQ(Ids().front(), 144);
    EXPECT_FALSE(step->Agent()) << "the base finish releases the agent";
    EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [](const std::string& t) {
        // The 6 is the file count of the default SmallFiles(6).
        return t.rfind("Download Speed: ", 0) == 0 && t.find("/6]") != std::string::npos;
    }));
    EXPECT_EQ(rig.resource->GetUpdateResources().size(), 0u);
}

TEST_F(DownloadStepTest, AJumpInProgressTracesEveryMarkPassed) {
    Start();
    Limits(-1, -1);
    // A round total makes the marks easy to follow. 50 of 1000 bytes is 5 percent and gives only
    // mark 0, id 146. With 300 more it is 35 percent, which passes 10, 20 and 30: ids 147 to 149.
    Total(1000);
    step->Begin();
    // With the real transfers held back, only the calls made on the agent below change the
    // progress.
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);  // the updater waits
    rig.Steps(2);
    auto agent = step->Agent();
    ASSERT_TRUE(agent);
    agent->OnResourceUpdateStart("x");
    agent->OnResourceUpdateSuccess("x", 50);
    EXPECT_EQ(Ids(), (std::vector<int>{144, 146}));
    agent->OnResourceUpdateStart("y");
    agent->OnResourceUpdateSuccess("y", 300);
    EXPECT_EQ(Ids(), (std::vector<int>{144, 146, 146 + 1, 146 + 2, 146 + 3}));
    // The restart takes y's 300 bytes off again, so progress falls from 35 to 5 percent and climbs
    // back. The mark index does not go back with it.
    agent->OnResourceUpdateStart("y");  // a restart drops the progress: no mark again
    agent->OnResourceUpdateSuccess("y", 300);
    EXPECT_EQ(Ids().size(), 5u);
}

// A 500 on the current mount: trace, tip, and OK moves to the next mount while the downloads go on.
struct MountRow {
    // Indexes of the content address before and after OK. There are three mounts, so the row from
    // 2 to 0 covers the wrap at the end.
    int from, to;
};
class FailingMount : public DownloadStepTest, public ::testing::WithParamInterface<MountRow> {};

TEST_P(FailingMount, OkMovesToTheNextAddressAndEveryFileArrives) {
    const MountRow row = GetParam();
    Start();
    Limits(-1, -1);
    // The index in the document and the prefix of the resource component have to agree: the
    // downloads use the prefix, while the next address is worked out from the index.
    UpdateData::WriteInt(*rig.chain, UpdateDataKeys::CdnAddressIndex, row.from);
    rig.resource->SetUpdatePrefixUri(rig.Cdn(row.from));
    // Index 2 gives /cdnC/.
    const std::string failing = std::string("/cdn") + static_cast<char>('A' + row.from) + "/";
    rig.server.AddFault(failing, Testing::Fault{.status = 500});
    step->Begin();
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }));
    // At least one, because several files may fail before the tip is answered. However many fail,
    // only one tip opens.
    EXPECT_GE(Count(145), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].content, Unstable());
    EXPECT_TRUE(opened[0].service);
    EXPECT_TRUE(step->IsShowNetTip());
    PressTwo(true);
    EXPECT_EQ(CdnIndex(), row.to);
    EXPECT_EQ(rig.resource->UpdatePrefixUri(), rig.Cdn(row.to));
    rig.server.ClearFaults();
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }));
    EXPECT_EQ(rig.resource->GetUpdateResources().size(), 0u) << "every file verified and placed";
    // Id 143 belongs to Cancel, which quits; OK must not trace it.
    EXPECT_EQ(Count(143), 0);
}

INSTANTIATE_TEST_SUITE_P(Mounts, FailingMount, ::testing::Values(MountRow{0, 1}, MountRow{2, 0}),
                         [](const ::testing::TestParamInfo<MountRow>& info) {
                             return "From" + std::to_string(info.param.from);
                         });

TEST_F(DownloadStepTest, TheFailureTipClosesByItselfWhenProgressResumes) {
    Start();
    Limits(-1, -1);
    // One file fails three times (the tip opens), then arrives from the same address.
    rig.server.AddFault("/cdnA/r/0.", Testing::Fault{.status = 500, .times = 3});
    step->Begin();
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }));
    ASSERT_TRUE(rig.Frames([&] { return !TwoOpen(); })) << "a file arrives from the same address";
    EXPECT_FALSE(step->IsShowNetTip());
    EXPECT_EQ(CdnIndex(), 0) << "closing by itself switches nothing";
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }));
}

TEST_F(DownloadStepTest, FilesWaitingForARetryAskAndOkRetriesThem) {
    Start();
    Limits(-1, -1);
    // With every mount failing, a change of address cannot help, and the files end up waiting for
    // a retry.
    for (const char* m : {"/cdnA/", "/cdnB/", "/cdnC/"}) rig.server.AddFault(m, Testing::Fault{.status = 500});
    step->Begin();
    ASSERT_TRUE(rig.Frames([&] { return step->WaitingRetry(); }, 20000));
    EXPECT_TRUE(TwoOpen());
    EXPECT_EQ(opened.back().content, Unstable());
    EXPECT_GE(Count(145), 1);
    rig.server.ClearFaults();
    // An outage of 13 s is long enough for the watch to act, and a returning network normally
    // closes the network tip. While files wait for a retry, neither may take the tip away, since
    // its OK is what retries them.
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    Seconds(13);
    EXPECT_TRUE(TwoOpen()) << "the retry tip does not close by itself";
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Covers at least one tick of the one-second watch with the network back.
    Seconds(2);
    EXPECT_TRUE(TwoOpen());
    PressTwo(true);
    EXPECT_FALSE(step->WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }));
}

TEST_F(DownloadStepTest, CancelOnTheFailureTipQuits) {
    Start();
    Limits(-1, -1);
    rig.server.AddFault("/cdnA/", Testing::Fault{.status = 500});
    step->Begin();
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }));
    PressTwo(false);
    // Cancel traces 143 and shuts the resource system down within the press, so no frame is needed
    // before checking.
    EXPECT_EQ(Ids().back(), 143);
    EXPECT_TRUE(Rt::ResourceV2Entry::IsShutDown());
}

// A completion with errors used to leave the chain waiting: the tip opens and its OK starts the update again.
TEST_F(DownloadStepTest, ACompletionWithErrorsOpensTheTipAndOkStartsAgain) {
    Start();
    Limits(-1, -1);
    step->Begin();
    // Keeps the real downloads from finishing, so that the completion reported by hand below is
    // the one the step sees.
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    rig.Steps(2);
    ASSERT_TRUE(step->Agent());
    step->Agent()->OnUpdateResourcesComplete(false);
    EXPECT_TRUE(TwoOpen());
    EXPECT_EQ(opened.back().content, Unstable());
    // Longer than the 10 s threshold plus a tick, so the watch has had its chance to open a second
    // tip over the first.
    Seconds(12);
    EXPECT_EQ(opened.size(), 1u) << "one tip, also after the outage watch looked";
    EXPECT_TRUE(TwoOpen());
    PressTwo(true);
    // This OK changes the address, from 0 to 1, as well as starting the update again.
    EXPECT_EQ(CdnIndex(), 1);
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }));
}

// ---- the network watch ----

TEST_F(DownloadStepTest, AnOutageOfMoreThanTenSecondsOpensTheTipWhichClosesWhenTheNetworkReturns) {
    Start();
    Limits(-1, -1);
    Throttle();
    step->Begin();
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    // The time is -1 while the network is there and is set by the first tick that finds it gone,
    // not at the moment of the loss. The 10 s are therefore measured from that tick.
    ASSERT_TRUE(rig.Frames([&] { return step->NetworkNotReachableTime() >= 0; }, 200));
    const double dark = step->NetworkNotReachableTime();
    // The result is ignored on purpose; this only runs the clock to just under the threshold.
    rig.Frames([&] { return Engine::Time::RealtimeSinceStartupAsDouble() - dark > 9.9; }, 2000);
    EXPECT_FALSE(TwoOpen()) << "not before 10 s";
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }, 200));
    EXPECT_GT(Engine::Time::RealtimeSinceStartupAsDouble() - dark, 10.0);
    // The watch looks once a second, so the tip can come up to about a second after the 10 s; the
    // rest is slack for frame length.
    EXPECT_LT(Engine::Time::RealtimeSinceStartupAsDouble() - dark, 11.2) << "at the first tick past 10 s";
    EXPECT_EQ(opened.back().content, Unstable());
    // An outage is not a failed download, so the failure id must stay out of the trace.
    EXPECT_EQ(Count(145), 0);
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(rig.Frames([&] { return !TwoOpen(); }, 90)) << "closes by itself at the next tick";
    EXPECT_EQ(step->NetworkNotReachableTime(), -1.0);
    EXPECT_EQ(CdnIndex(), 0);
}

// The step used to finish with the outage tip still up, so its Cancel could quit behind the next step.
TEST_F(DownloadStepTest, TheLastFileClosesTheOutageTip) {
    Start();
    Limits(-1, -1);
    // Not throttled, so the last file can arrive before the watch's next tick would close the tip.
    // The finish has to close it itself.
    step->Begin();
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }, 2000));
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }));
    EXPECT_FALSE(TwoOpen());
    EXPECT_FALSE(step->IsShowNetTip());
}

TEST_F(DownloadStepTest, AShortOutageOpensNothingAndCancelOnTheOutageTipQuits) {
    Start();
    Limits(-1, -1);
    Throttle();
    step->Begin();
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    // 8 s stay under the threshold, and the return resets the time. The second outage then counts
    // from zero instead of adding to the first.
    Seconds(8);
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Seconds(5);
    EXPECT_TRUE(opened.empty());
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    // Allows up to a second for the watch to notice the loss, the 10 s, and up to a second more
    // for the tick that opens the tip.
    Seconds(12);
    ASSERT_TRUE(TwoOpen());
    PressTwo(false);
    EXPECT_EQ(Ids().back(), 143);
    EXPECT_TRUE(Rt::ResourceV2Entry::IsShutDown());
}

TEST_F(DownloadStepTest, WifiLostToTheCarrierPausesAndAsksOnce) {
    Start();
    // The Wi-Fi limit of -1 skips the size question. A carrier limit of 1 byte makes any real rest
    // large enough to ask about.
    Limits(-1, 1, true);
    Throttle();
    step->Begin();
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }, 200));
    EXPECT_TRUE(step->PauseDownload());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].service);
    EXPECT_EQ(opened[0].content.rfind("Current network is " + Lang("hotupdate_network_mobile"), 0), 0u)
        << opened[0].content;
    // Several ticks on the carrier network, none of which may ask again or let a download through.
    Seconds(3);
    EXPECT_EQ(opened.size(), 1u) << "asked once";
    EXPECT_FALSE(Finished()) << "paused";
    PressTwo(true);
    EXPECT_FALSE(step->PauseDownload());
    EXPECT_TRUE(step->ConfirmDownloadWithCarrier());
    // Wi-Fi stays long enough for a tick to see it and is then lost a second time. The agreement
    // already given must hold, so no new question opens.
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Seconds(1.5);
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    rig.server.ClearFaults();
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }, 60000));
    EXPECT_EQ(opened.size(), 1u) << "once per step";
}

struct CarrierRow {
    const char* name;
    int64_t carrierLimit;
    bool setting;
    NetworkReachability atBegin;
};
class NoCarrierQuestion : public DownloadStepTest, public ::testing::WithParamInterface<CarrierRow> {};

TEST_P(NoCarrierQuestion, DownloadsGoOnWithoutAsking) {
    const CarrierRow& row = GetParam();
    Start();
    Limits(-1, row.carrierLimit, row.setting);
    if (row.carrierLimit == 0) Total(10 * MiB - 1);  // the default carrier limit, one byte above the rest
    Engine::Application::SetInternetReachability(row.atBegin);
    step->Begin();
    // With a carrier limit of 1, a start on the carrier network asks about the size. That has to
    // be accepted to get the downloads going, and it is then cleared from the list so that only a
    // question from the watch would count.
    if (rig.dialogs->IsOneBtnTipsOpen()) {  // begun on the carrier: the size question first
        rig.dialogs->OneBinding().OkButton->onClick().Invoke();
        opened.clear();
    }
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    Seconds(2.5);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(step->PauseDownload());
}

// Each row takes away one condition for the question: the setting, a rest at or above the limit, a
// limit that is not negative, and a start on Wi-Fi.
INSTANTIATE_TEST_SUITE_P(
    Rows, NoCarrierQuestion,
    ::testing::Values(CarrierRow{"SettingOff", 1, false, NetworkReachability::ReachableViaLocalAreaNetwork},
                      CarrierRow{"RestBelowTheDefaultLimit", 0, true, NetworkReachability::ReachableViaLocalAreaNetwork},
                      CarrierRow{"NegativeLimit", -1, true, NetworkReachability::ReachableViaLocalAreaNetwork},
                      CarrierRow{"BegunOnTheCarrier", 1, true, NetworkReachability::ReachableViaCarrierDataNetwork}),
    [](const ::testing::TestParamInfo<CarrierRow>& info) { return std::string(info.param.name); });

// The question used to be answered as accepted when it came while another two-button tip showed.
TEST_F(DownloadStepTest, TheCarrierQuestionWaitsForTheNetworkTipAndIsNeverAnsweredForThePlayer) {
    Start();
    Limits(-1, 1, true);
    // Failing on every mount opens the network tip and keeps it open, as no arriving file can
    // close it.
    for (const char* m : {"/cdnA/", "/cdnB/", "/cdnC/"}) rig.server.AddFault(m, Testing::Fault{.status = 500});
    step->Begin();
    ASSERT_TRUE(rig.Frames([&] { return TwoOpen(); }));
    ASSERT_EQ(opened.size(), 1u);
    Engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // The pause comes with the change of network and does not wait for the question to show, so
    // nothing is fetched over the carrier meanwhile.
    ASSERT_TRUE(rig.Frames([&] { return step->PauseDownload(); }, 200));
    EXPECT_TRUE(step->CarrierQuestionWaiting());
    Seconds(3);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(step->ConfirmDownloadWithCarrier());
    // Cleared before OK, or the files would fail again and could open another network tip in place
    // of the question.
    rig.server.ClearFaults();
    PressTwo(true);  // the network tip
    rig.Steps(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(TwoOpen());
    // The service flag is true on the failure tip and false on the carrier question, so this
    // proves which of the two has opened.
    EXPECT_FALSE(opened[1].service);
    EXPECT_FALSE(step->ConfirmDownloadWithCarrier()) << "only the player's press accepts";
    // OK on the network tip does not lift the pause; that takes the second press, on the carrier
    // question.
    EXPECT_TRUE(step->PauseDownload());
    PressTwo(true);
    EXPECT_TRUE(step->ConfirmDownloadWithCarrier());
    ASSERT_TRUE(rig.Frames([&] { return Finished(); }, 20000));
}

// ---- without the module ----

TEST(DownloadStepNames, PreDownloadMarkersAreEightLowerCaseHexDigits) {
    // The hash is printed as an unsigned 32-bit value. A negative one therefore gives its two's
    // complement digits, without a sign and never more than eight: -1 becomes ffffffff.
    EXPECT_EQ(VyrCustomUpdateResourceVersion::PreDownloadMarker(0x1234), "pd/00001234.dat");
    EXPECT_EQ(VyrCustomUpdateResourceVersion::PreDownloadMarker(-1), "pd/ffffffff.dat");
    EXPECT_EQ(VyrCustomUpdateResourceVersion::PreDownloadMarker(INT32_MIN), "pd/80000000.dat");
    EXPECT_EQ(VyrCustomUpdateResourceVersion::GetByteLengthString(1536), "1.50 KB");
}

// A failure with no content address used to read a key no step wrote.
TEST(DownloadStepNoAddress, AFailureWithoutContentAddressesIsTheClearFailure) {
    Testing::TestPlayer player;
    Testing::DownloadStepRig rig(player);
    auto tracer = Testing::RecordingTracer::Install();
    rig.MakeDialogs();
    auto holder = Engine::SceneObject::Create("Steps");
    // A bare chain: without Build, Prepare and Check no content address is ever written to its
    // document.
    auto chain = holder->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
    Rt::ResourceV2Entry::SetResourceUpdate(chain);
    auto step = holder->AddComponent<VyrCustomUpdateResourceVersion>();
    step->ShowNetTip(true);
    // The dialog that opens is the failure message, not the network tip, so the flag stays false
    // although a two-button dialog shows.
    EXPECT_FALSE(step->IsShowNetTip());
    EXPECT_TRUE(rig.dialogs->IsTwoBtnTipsOpen());
    const auto uploads = tracer->LinesOf("UploadError");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], "UploadError 热更错误 | {error = hotupdate_cdn_noexist, msg = CDN地址不存在}");
    // These tests do not use the fixture, so nothing else puts the global tracer back.
    Travok::Manager::LauncherTracing::Set({});
}

}  // namespace
