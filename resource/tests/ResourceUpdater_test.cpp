// The updater against a misbehaving server: retries, address switches and the retry prompt, a wrong or
// partial file never kept, the read-write list's rewrite timer, a quit in the middle of an update and the
// run after it, group updates that each complete, pausing, pre-downloaded files, resource packs, and the
// update-while-playing mode.
#include "resource/framework/update/ResourceUpdater.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>

#include "engine/assets/BundleFormat.h"
#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "engine/io/MemoryStream.h"
#include "engine/player/Application.h"
#include "engine/player/SystemInfo.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/tools/ToolVersionListSerializers.h"
#include "testing/fixtures/UpdateTestRig.h"
#include "testing/fixtures/LoadRecorder.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using UpdateTest::UpdateRig;

// Fills a buffer from a small shift-and-xor generator, so the same size and seed give the same
// bytes on every run. Tests can therefore recompute the expected content of a file instead of
// keeping a copy of it.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    // The state must not start at zero, because the three xor steps would then leave it at zero
    // and the whole buffer would be zeros. The multiplier is odd, so different seeds give
    // different starting states.
    uint32_t x = 2463534242u ^ (seed * 2654435761u);
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the values 0 to 4 come out, which leaves a compressor something to gain, so a
        // packed length can differ from the plain one.
        b = static_cast<uint8_t>(x % 5);
    }
    return bytes;
}

// Records what one update reports. Attach listens to the events of the whole updatable side, while
// Complete and WaitingRetry make callbacks for a single UpdateResources call, so a Watch used
// without Attach still counts its completions. The handlers and callbacks capture this, so a Watch
// must keep its address, and stay alive, for as long as they can be called.
struct Watch {
    int starts = 0, successes = 0, failures = 0;
    std::vector<std::string> failureMessages;
    std::vector<int> retryCounts;
    int completions = 0;
    bool result = false;
    int waitingRetries = 0;
    int32_t waitingPass = 0, waitingFiles = 0;
    int64_t waitingSize = 0;
    // Called inside the failure event, after the counters have been updated, so a test can look at
    // the disk at the very moment of the failure. It is read at each event and may be set before
    // or after Attach.
    std::function<void(const ResourceUpdateFailureEventArgs&)> onFailure;

    void Attach(UpdatableResources& side) {
        side.ResourceUpdateStart.Add([this](const Framework::ResFrameworkObject&, const ResourceUpdateStartEventArgs&) { ++starts; });
        side.ResourceUpdateSuccess.Add([this](const Framework::ResFrameworkObject&, const ResourceUpdateSuccessEventArgs&) { ++successes; });
        side.ResourceUpdateFailure.Add([this](const Framework::ResFrameworkObject&, const ResourceUpdateFailureEventArgs& e) {
            ++failures;
            failureMessages.push_back(e.ErrorMessage());
            retryCounts.push_back(e.RetryCount());
            if (onFailure) onFailure(e);
        });
    }
    // Counts calls instead of only setting a flag, so a completion reported twice shows up. The
    // result keeps the value of the latest call.
    UpdateResourcesCompleteCallback Complete() {
        return [this](const std::shared_ptr<IResourceGroup>&, bool r) {
            ++completions;
            result = r;
        };
    }
    // The pass, file count and size are overwritten by each prompt, so they describe the latest
    // one. The counter tells whether there was more than one.
    UpdateResourcesWaitingRetryCallback WaitingRetry() {
        return [this](const std::shared_ptr<IResourceGroup>&, int32_t pass, int32_t files, int64_t size) {
            ++waitingRetries;
            waitingPass = pass;
            waitingFiles = files;
            waitingSize = size;
        };
    }
};

// Three resources, none shipped; "data/c" is the one the tests make trouble for.
void ThreeResources(UpdateRig& rig) {
    // Each file has its own length and its own seed, so content that ends up under another file's
    // name cannot compare equal.
    rig.WriteSource("data/a.bin", Pattern(5000, 1));
    rig.WriteSource("data/b.bin", Pattern(6000, 2));
    rig.WriteSource("data/c.bin", Pattern(7000, 3));
    rig.WriteSource("content.json", R"({"resources": {"data/a.bin": {"shipped": false}, "data/b.bin": {"shipped": false},
                                                      "data/c.bin": {"shipped": false}}})");
}

// Finds an entry by its name without the extension, so "data/c" and not "data/c.bin". Call it
// after the check and before the update, since entries leave the list once their files are in
// place. The returned copy stays usable after that. An unknown name gives an empty DownloadInfo.
DownloadInfo InfoOf(UpdatableResources& side, const std::string& name) {
    for (const DownloadInfo& d : side.GetUpdateResources())
        if (d.ResourceName.Name() == name) return d;
    return {};
}

// Takes the rig to the point where UpdateResources may be called: start, fetch the version list,
// then check the files against it. The ASSERT macros return from this helper only, so after a
// failure here the calling test still runs on.
void StartChecked(UpdateRig& rig, int expectedUpdates) {
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    ASSERT_EQ(check.updateCount, expectedUpdates);
}

// Follows one file that fails on both addresses. Five attempts on cdnA fail, the address switches,
// five on cdnB fail, and then the prompt asks the player. Nothing more is tried until
// RetryResourceUpdate, and after that the group completes with a second switch on the count.
TEST(ResourceUpdater, FiveFailuresThenAnAddressSwitchThenTheRetryPromptExactlyOnce) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    const DownloadInfo c = InfoOf(*rig.updatableSide, "data/c");
    // The path stops at the dot, so the rest of the served file name need not be known. No number
    // of times is given, and the tests below rely on such a fault lasting until ClearFaults.
    rig.server.AddFault("/cdnA/data/c.", Testing::Fault{.status = 500});
    rig.server.AddFault("/cdnB/data/c.", Testing::Fault{.status = 500});
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());

    ASSERT_TRUE(rig.Frames([&] { return watch.failures == 5; }));
    EXPECT_EQ(rig.switches, 0) << "the address switches only once the pass is over";
    ASSERT_TRUE(rig.Frames([&] { return rig.switches == 1; }));
    EXPECT_EQ(watch.successes, 2) << "the others finished first";
    EXPECT_NE(rig.world->Manager().UpdatePrefixUri().find("/cdnB"), std::string::npos);
    ASSERT_TRUE(rig.Frames([&] { return watch.waitingRetries == 1; }));
    EXPECT_EQ(watch.failures, 10) << "a failure record for every failed attempt";
    // The retry count starts at 1 for the first failure and begins again at 1 after the address
    // switch, so five is the limit per address and not per file.
    EXPECT_EQ(watch.retryCounts, (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
    EXPECT_EQ(watch.waitingPass, 1);
    EXPECT_EQ(watch.waitingFiles, 1);
    // The size in the prompt is what is still to be transferred, so it is compared with the
    // compressed length and not with the length of the finished file.
    EXPECT_EQ(watch.waitingSize, c.ZipLength);
    EXPECT_EQ(watch.completions, 0);
    // The faults are still active during these 300 frames, so an updater that kept trying without
    // being asked would add failures or a second prompt here.
    rig.Steps(300);
    EXPECT_EQ(watch.waitingRetries, 1) << "the prompt is raised once per pass";
    EXPECT_EQ(watch.failures, 10) << "nothing happens until the retry";
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("data/c.bin")));

    rig.server.ClearFaults();
    rig.updatableSide->RetryResourceUpdate();
    ASSERT_TRUE(rig.Frames([&] { return watch.completions == 1; }));
    EXPECT_TRUE(watch.result);
    EXPECT_EQ(rig.switches, 2);
    EXPECT_EQ(Engine::File::ReadAllBytes(rig.ReadWriteFile("data/c.bin")), Pattern(7000, 3));
}

// One row of the table below. The name becomes part of the test's name, and the message is a piece
// of text that the first recorded failure has to contain.
struct ServerFault {
    const char* name;
    Testing::Fault fault;  // used when not a route
    int routeKind;         // 0: the fault; 1: a corrupt body of the right length; 2: one byte too many
    const char* message;
};

// GoogleTest finds this function by argument lookup and prints the case name with it. Without it,
// the parameter would be shown as a dump of raw bytes.
void PrintTo(const ServerFault& c, std::ostream* os) { *os << c.name; }

class UpdaterServerFaults : public ::testing::TestWithParam<ServerFault> {};

// Each way of spoiling data/c happens twice and then stops. Two failures stay below the five that
// end the attempts on one address, so the third attempt has to succeed with no switch and no
// prompt.
TEST_P(UpdaterServerFaults, AreRetriedAndNeverLeaveAWrongFileInPlace) {
    const ServerFault& c = GetParam();
    ASSERT_STRNE(c.message, "") << "an empty message would match any failure";
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    const DownloadInfo info = InfoOf(*rig.updatableSide, "data/c");
    // Turns the download address into the file on disk that the server reads. The 5 is the length
    // of "/cdnA", so an address ending in "/cdnA/data/c.x" leaves "/data/c.x" to append to the
    // content folder. The address must still point at cdnA, which holds before any switch.
    const std::string served = rig.content + info.Url.substr(info.Url.find("/cdnA") + 5);
    if (c.routeKind == 0) {
        Testing::Fault fault = c.fault;
        fault.times = 2;
        rig.server.AddFault("/cdnA/data/c.", fault);
    } else {
        // The handler outlives this block and may run on a thread of the server, so the counter is
        // shared, atomic and captured by value.
        auto calls = std::make_shared<std::atomic<int>>(0);
        const int kind = c.routeKind;
        rig.server.Route("GET", "/cdnA/data/c.*", [served, calls, kind](const Testing::RecordedRequest&, Testing::ServerResponse& res) {
            const auto bytes = Engine::File::ReadAllBytes(served);
            res.body.assign(bytes.begin(), bytes.end());
            res.contentType = "application/octet-stream";
            // fetch_add returns the value before the addition, so the calls that get 0 and 1 go on
            // to be damaged, and from the third call on the body is served as it is.
            if (calls->fetch_add(1) >= 2) return;
            // An xor with a non-zero value is certain to change the byte while the length stays
            // right, so only a check of the content can notice it. The other kind leaves every
            // original byte in place and adds one, which a check of the length catches.
            if (kind == 1) res.body[res.body.size() / 2] ^= 0x5a;
            else res.body += 'x';
        });
    }
    Watch watch;
    watch.Attach(*rig.updatableSide);
    const std::string target = rig.ReadWriteFile("data/c.bin");
    bool wrongSeen = false;
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    // The target is compared in every frame and not just at the end, because a damaged file that
    // was put in place and replaced by a later attempt would otherwise go unnoticed.
    ASSERT_TRUE(rig.Frames([&] {
        if (Engine::File::Exists(target) && Engine::File::ReadAllBytes(target) != Pattern(7000, 3)) wrongSeen = true;
        return watch.completions == 1;
    }));
    EXPECT_FALSE(wrongSeen) << "the target only ever holds the verified file";
    EXPECT_TRUE(watch.result);
    EXPECT_EQ(watch.failures, 2);
    EXPECT_EQ(rig.switches, 0);
    ASSERT_FALSE(watch.failureMessages.empty());
    EXPECT_NE(watch.failureMessages[0].find(c.message), std::string::npos) << watch.failureMessages[0];
    EXPECT_EQ(Engine::File::ReadAllBytes(target), Pattern(7000, 3));
    EXPECT_FALSE(Engine::File::Exists(target + ".download"));
}

// The first six rows fail in the transfer itself, with a status code or a body that ends early.
// The last two transfer without an error, so their messages have to come from the checks of hash
// and length. The lambda at the end turns each row's name into the test's suffix, so the names
// must be unique and use only characters allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterServerFaults,
    ::testing::Values(ServerFault{"ServerError", {.status = 500}, 0, "500"},
                      ServerFault{"NotFound", {.status = 404}, 0, "404"},
                      ServerFault{"RangeNotSatisfiable", {.status = 416}, 0, "416"},
                      ServerFault{"Truncated", {.truncateAfterBytes = 100}, 0, "Failed to receive data"},
                      ServerFault{"Dropped", {.dropBody = true}, 0, "Failed to receive data"},
                      ServerFault{"ClosedMidBody", {.closeChunkedAfterBytes = 50}, 0, "Failed to receive data"},
                      ServerFault{"CorruptBody", {}, 1, "Resource zip hash code error, need '"},
                      ServerFault{"LongerBody", {}, 2,
                                  "When download update, downloaded length is larger than zip length, need '"}),
    [](const ::testing::TestParamInfo<ServerFault>& info) { return std::string(info.param.name); });

// A 416 answer says that the requested range cannot be served, so the partial data on disk is of
// no use for another attempt, whereas a 404 says nothing about that data. Each status runs with
// its own player and rig, so no file from the first round can affect the second.
TEST(ResourceUpdater, A416DeletesTheTemporaryFileAndA404KeepsIt) {
    for (const int status : {416, 404}) {
        Testing::TestPlayer player;
        UpdateRig rig(player);
        ThreeResources(rig);
        rig.Build("2");
        StartChecked(rig, 3);
        rig.server.AddFault("/cdnA/data/c.", Testing::Fault{.status = status, .times = 1});
        Watch watch;
        bool tempExisted = false;
        const std::string temp = rig.ReadWriteFile("data/c.bin.download.dl");
        // The file is looked for inside the failure event because the retry that follows goes on
        // to complete and changes what is on disk. The flag also starts as false, so for 416 it is
        // the failure count of one that proves the event was raised.
        watch.onFailure = [&](const ResourceUpdateFailureEventArgs&) { tempExisted = Engine::File::Exists(temp); };
        watch.Attach(*rig.updatableSide);
        rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
        ASSERT_TRUE(rig.Frames([&] { return watch.completions == 1; }));
        EXPECT_EQ(watch.failures, 1);
        EXPECT_EQ(tempExisted, status == 404) << status;
        rig.Stop();
    }
}

TEST(ResourceUpdater, TheReadWriteListIsRewrittenAboutASecondAfterTheLastDownload) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    const std::string list = rig.ReadWriteFile("ResFrameworkList.dat");
    // Steps of a millisecond keep the game time spent on the downloads small, so the timer does
    // not run out before the third file is in place.
    ASSERT_TRUE(rig.Frames([&] { return watch.successes == 3; }, 6000, 0.001));
    EXPECT_FALSE(Engine::File::Exists(list));
    rig.Steps(9, 0.1);
    EXPECT_FALSE(Engine::File::Exists(list)) << "not before a second has passed";
    rig.Steps(3, 0.1);
    ASSERT_TRUE(Engine::File::Exists(list));
    EXPECT_FALSE(Engine::File::Exists(list + ".bak"));
}

TEST(ResourceUpdater, AShutdownBeforeTheTimerWritesTheWaitingReadWriteList) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    const std::string list = rig.ReadWriteFile("ResFrameworkList.dat");
    ASSERT_TRUE(rig.Frames([&] { return watch.successes == 3; }, 6000, 0.001));
    // If the list were already there, the check after Stop would pass without the shutdown having
    // written anything.
    ASSERT_FALSE(Engine::File::Exists(list)) << "the timer has not run yet";
    rig.Stop();
    EXPECT_TRUE(Engine::File::Exists(list)) << "a quit right after the downloads must still record them";
}

// Some Android devices end the Java process on quit: no frame destroys the components, so the framework must
// record the placed files itself before the exit.
TEST(ResourceUpdater, AHardExitRecordsTheFilesPlacedSinceTheLastListWrite) {
    Testing::TestPlayerOptions options;
    options.platform = Engine::RuntimePlatform::Android;
    Testing::TestPlayer player(options);
    // Quitting with this model on Android ends the process at once, which the HardExited check
    // below confirms. It is set before the rig is created, so the framework sees it from its
    // start.
    Engine::SystemInfo::SetDeviceModel("motorola moto g(7)");
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    const std::string list = rig.ReadWriteFile("ResFrameworkList.dat");
    ASSERT_TRUE(rig.Frames([&] { return watch.successes == 3; }, 6000, 0.001));
    ASSERT_FALSE(Engine::File::Exists(list)) << "the timer has not run yet";
    bool listOnDiskAtExit = false;
    // The handler notes whether the list exists at the moment of the exit. A check made later
    // could also be satisfied by something written after that moment, such as during the Stop
    // below.
    Engine::Application::HardExiting().Add([&] { listOnDiskAtExit = Engine::File::Exists(list); });
    Runtime::ResourceV2Entry::QuitApplication();
    EXPECT_TRUE(player.HardExited());
    EXPECT_TRUE(listOnDiskAtExit) << "the list is written before the process ends";
    rig.Stop();

    // The second run goes straight to the check without fetching the version list again, so it
    // works from what the first run left on disk. Zero updates means that all three files were
    // found in the written list.
    player.Restart();
    rig.Start();
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    EXPECT_EQ(check.updateCount, 0) << "nothing is fetched again";
}

// Writes fail as on a full disk while alive: the file-size limit of the process, with its signal ignored.
class FileSizeLimit {
public:
    // Going over the limit normally ends the process with SIGXFSZ. With the signal ignored, the
    // write returns an error instead, so the signal is dealt with before the limit drops. Only the
    // soft limit is lowered, because a process without special rights could not raise the hard one
    // again. The limit covers every file the process writes, so keep the scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limit = m_Old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse order: the limit goes back up first, so that no write can
    // meet the low limit while the signal has its old effect again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = nullptr;
};

TEST(ResourceUpdater, ReadWriteListWritesThatFailKeepTheLastGoodListAndAreReportedOnce) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    std::vector<std::string> listFailures;
    // The list reports its failures through the same event as the resources, under its own file
    // name. Watch does not record names, so a second handler picks these out.
    rig.updatableSide->ResourceUpdateFailure.Add(
        [&](const Framework::ResFrameworkObject&, const ResourceUpdateFailureEventArgs& e) {
            if (e.Name() == "ResFrameworkList.dat") listFailures.push_back(e.ErrorMessage());
        });
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    const std::string list = rig.ReadWriteFile("ResFrameworkList.dat");
    ASSERT_TRUE(rig.Frames([&] { return watch.completions == 1; }));
    rig.Steps(12, 0.1);
    ASSERT_TRUE(Engine::File::Exists(list));
    const std::vector<uint8_t> good = Engine::File::ReadAllBytes(list);
    {
        // Two writes in a row fail: one on the timer, one at the quit.
        FileSizeLimit limit(good.size() / 2);
        // The limit is half the size of the good list, so a list with the same entries cannot be
        // written in full. The first 1.2 seconds give the timer its failing write, the next 1.2
        // would show a repeated attempt, and Stop is inside the scope so that the write at the
        // quit fails as well.
        rig.updatableSide->GetResourceUpdater()->GenerateReadWriteVersionList();
        rig.Steps(12, 0.1);
        rig.Steps(12, 0.1);
        rig.Stop();
    }
    EXPECT_EQ(listFailures.size(), 1u) << "reported once, not retried in a loop";
    // EXPECT_EQ does not leave the test when it fails, so the first element may only be read after
    // this check.
    if (!listFailures.empty()) {
        EXPECT_NE(listFailures[0].find("Generate read write version list exception"), std::string::npos);
    }
    EXPECT_EQ(Engine::File::ReadAllBytes(list), good) << "the last good list stays in place";

    player.Restart();
    rig.Start();
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    EXPECT_EQ(check.updateCount, 0) << "nothing is fetched again";
}

// Twelve slowed files let the quit fall in the middle of the update. The next run has to keep
// exactly what was placed, fetch the rest, and not be misled by leftovers lying where file 11
// goes.
TEST(ResourceUpdater, AQuitMidUpdateAndARestartFinishWithEveryFileIntact) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    std::string manifest = R"({"resources": {)";
    for (int i = 0; i < 12; ++i) {
        rig.WriteSource("r/" + std::to_string(i) + ".bin", Pattern(20000 + i, 10 + i));
        manifest += (i ? "," : "") + std::string(R"(")") + "r/" + std::to_string(i) + R"(.bin": {"shipped": false})";
    }
    rig.WriteSource("content.json", manifest + "}}");
    rig.Build("5");
    StartChecked(rig, 12);
    rig.server.AddFault("/cdnA/r/", Testing::Fault{.throttleBytesPerSecond = 100000});
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return watch.successes >= 4; }, 20000, 0.05));
    // A further 1.5 seconds pass, longer than the wait of the list timer, so the quit does not
    // always come right after the fourth success. More files may arrive meanwhile, which is why
    // the count is taken after these frames.
    rig.Steps(30, 0.05);
    ASSERT_LT(watch.successes, 12) << "the quit must come mid-update";
    // Taken before Stop, so the later check shows whether the shutdown recorded all of them: with
    // 5 placed, the next run must find 7 to fetch.
    const int placedBeforeQuit = watch.successes;
    rig.Stop();
    rig.server.ClearFaults();

    // The next run: a stale partial file from another version is waiting where one download goes.
    player.Restart();
    const std::string stale = rig.ReadWriteFile("r/11.bin.download.dl");
    Engine::Directory::CreateDirectories(rig.readWrite + "/r");
    Engine::File::WriteAllBytesAtomic(stale, Pattern(99999, 77));
    // The two leftovers are wrong in different ways. The partial file has 99999 bytes, far more
    // than the real one. This one has 20011 bytes, just like the real file 11, but comes from
    // another seed, so its plain length does not give it away.
    Engine::File::WriteAllBytesAtomic(rig.ReadWriteFile("r/11.bin.download"), Pattern(20011, 78));
    rig.Start();
    // The version list saved by the first run is still valid, so this run goes on to the check
    // without downloading it.
    EXPECT_EQ(rig.updatableSide->CheckVersionList("5", "1.0.0"), CheckVersionListResult::Updated);
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    EXPECT_EQ(check.updateCount, 12 - placedBeforeQuit) << "every file placed before the quit is recorded and kept";
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("r/11.bin.download"))) << "an unverified fetch is not kept";
    Watch second;
    rig.updatableSide->UpdateResources("", second.Complete(), second.WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return second.completions == 1; }, 20000));
    EXPECT_TRUE(second.result);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Engine::File::ReadAllBytes(rig.ReadWriteFile("r/" + std::to_string(i) + ".bin")), Pattern(20000 + i, 10 + i)) << i;
    EXPECT_FALSE(Engine::File::Exists(stale));
}

TEST(ResourceUpdater, EveryGroupUpdateCompletesAndANamedGroupFetchesOnlyItsOwn) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("ui/a.bin", Pattern(1000, 1));
    rig.WriteSource("ui/b.bin", Pattern(1000, 2));
    rig.WriteSource("data/c.bin", Pattern(1000, 3));
    rig.WriteSource("content.json", R"({"resources": {"ui/a.bin": {"shipped": false, "groups": ["ui"]},
        "ui/b.bin": {"shipped": false, "groups": ["ui"]}, "data/c.bin": {"shipped": false, "groups": ["data"]}}})");
    rig.Build("3");
    StartChecked(rig, 3);
    Watch ui;
    rig.updatableSide->UpdateResources("ui", ui.Complete(), ui.WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return ui.completions == 1; }));
    EXPECT_TRUE(ui.result);
    EXPECT_EQ(rig.switches, 0) << "the other group's candidates are not this pass's failures";
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("data/c.bin")));
    // A finished file leaves the list of candidates, so only data/c remains for the next group.
    EXPECT_EQ(rig.updatableSide->GetUpdateResources().size(), 1u);

    Watch data;
    rig.updatableSide->UpdateResources("data", data.Complete(), data.WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return data.completions == 1; })) << "the second group update completes too";
    Watch all;
    // By now both groups are in place and the update of everything has nothing to fetch. It still
    // has to call back, or a caller waiting for it would hang.
    rig.updatableSide->UpdateResources("", all.Complete(), all.WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return all.completions == 1; }));
    rig.Steps(30);
    // Each wait above ends at the first completion, so a second call for the same group could only
    // come to light in these extra frames. A sum of 3 then means one for each.
    EXPECT_EQ(ui.completions + data.completions + all.completions, 3);
    EXPECT_TRUE(Engine::File::Exists(rig.ReadWriteFile("data/c.bin")));
}

TEST(ResourceUpdater, ASecondGroupUpdateWhileOneRunsIsRefusedAndTheFirstStillCompletes) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    Watch first, second;
    rig.updatableSide->UpdateResources("", first.Complete(), first.WaitingRetry());
    try {
        // The refusal is an exception thrown from the call itself. It must leave the running
        // update's callbacks alone, which is why the first Watch has to complete and the second
        // must stay at zero. The empty quotes in the message are the name of the group that covers
        // everything.
        rig.updatableSide->UpdateResources("", second.Complete(), second.WaitingRetry());
        FAIL() << "a second group update must be refused";
    } catch (const Framework::ResFrameworkException& e) {
        EXPECT_EQ(std::string(e.Message()), "There is already a resource group '' being updated.");
    }
    ASSERT_TRUE(rig.Frames([&] { return first.completions == 1; }));
    EXPECT_EQ(second.completions, 0);
}

TEST(ResourceUpdater, PausingStartsNothingNewAndResumingFinishes) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    // The pause comes before the update is requested, so the request is accepted but none of its
    // files starts. The single request on the server is the version list from StartChecked.
    rig.updatableSide->PauseResourceUpdate();
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    rig.Steps(60);
    EXPECT_EQ(watch.starts, 0);
    EXPECT_EQ(rig.server.RequestCount(), 1) << "only the version list was fetched";
    rig.updatableSide->ResumeResourceUpdate();
    ASSERT_TRUE(rig.Frames([&] { return watch.completions == 1; }));
    EXPECT_EQ(watch.successes, 3);
}

TEST(ResourceUpdater, PreDownloadedFilesAreCopiedWithoutTheNetwork) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    const std::string folder = player.PathIn("predownload");
    Engine::Directory::CreateDirectories(folder);
    const DownloadInfo c = InfoOf(*rig.updatableSide, "data/c");
    const std::string served = rig.content + c.Url.substr(c.Url.find("/cdnA") + 5);
    // A pre-downloaded file is found by its compressed hash, written as eight hex digits: a hash
    // of 0xab12 gives "0000ab12.dat". The copy is taken from the served file, because that is the
    // form the hash belongs to.
    Engine::File::Copy(served, folder + "/" + Framework::Utility::Text::Format("{0:x8}.dat", c.ZipHashCode));
    rig.world->Manager().SetPreDownloadPrefixUri(folder);
    rig.updatableSide->MarkResourcePreDownloaded(c.ResourceName);
    // Drops the request for the version list, so the count of 2 below stands for data/a and data/b
    // alone.
    rig.server.ClearRequests();
    Watch watch;
    watch.Attach(*rig.updatableSide);
    rig.updatableSide->UpdateResources("", watch.Complete(), watch.WaitingRetry());
    ASSERT_TRUE(rig.Frames([&] { return watch.completions == 1; }));
    // The copied file raises the same start and success events as a download, so listeners see
    // three of each although only two files came from the server.
    EXPECT_EQ(watch.starts, 3);
    EXPECT_EQ(watch.successes, 3);
    for (const auto& request : rig.server.Requests()) EXPECT_EQ(request.path.find("/data/c."), std::string::npos) << request.path;
    EXPECT_EQ(rig.server.RequestCount(), 2);
    EXPECT_EQ(Engine::File::ReadAllBytes(rig.ReadWriteFile("data/c.bin")), Pattern(7000, 3));
}

// A resource pack ("GFK") over the served files of the content folder.
std::string WritePack(UpdateRig& rig, const std::vector<DownloadInfo>& infos, int64_t badOffsetFor = -1) {
    // Joins the served files into one block of data and puts a list in front that gives each
    // entry's offset within that block. badOffsetFor is the index of an entry to spoil, and the
    // default of -1 matches none.
    Runtime::ToolVersionListSerializers serializers;
    std::vector<uint8_t> data;
    std::vector<ResourcePackVersionList::Resource> resources;
    for (size_t i = 0; i < infos.size(); ++i) {
        const DownloadInfo& d = infos[i];
        const auto served = Engine::File::ReadAllBytes(rig.content + d.Url.substr(d.Url.find("/cdnA") + 5));
        // The spoiled entry points 1073741824 bytes into the data, far past its end. Its bytes are
        // still appended, so the offsets of the entries after it stay right and the checksum over
        // the data still matches.
        const int64_t offset = static_cast<int64_t>(i) == badOffsetFor ? 1 << 30 : static_cast<int64_t>(data.size());
        resources.emplace_back(d.ResourceName.Name(), d.ResourceName.RawName(), d.ResourceName.Variant(),
                               std::optional<std::string>(d.ResourceName.Extension()), 4, offset, d.Length, d.HashCode,
                               d.ZipLength, d.ZipHashCode);
        data.insert(data.end(), served.begin(), served.end());
    }
    // The list's own length does not depend on the offset value much; write it twice to place the data.
    int32_t headerLength = 0;
    std::vector<uint8_t> header;
    // The list contains its own length, which is known only once it has been written. The first
    // pass writes 0 and measures, the second writes that length, and the third settles any change
    // in size this caused. The header that is kept carries the length measured one pass earlier.
    for (int pass = 0; pass < 3; ++pass) {
        Engine::MemoryStream out;
        serializers.resourcePack.Serialize(
            out, ResourcePackVersionList(headerLength, static_cast<int64_t>(data.size()),
                                         Framework::Utility::Verifier::GetCrc32(std::span<const uint8_t>(data)), resources));
        header = out.ToArray();
        headerLength = static_cast<int32_t>(header.size());
    }
    header.insert(header.end(), data.begin(), data.end());
    const std::string path = rig.source + "/../pack.gfk";
    Engine::File::WriteAllBytesAtomic(path, header);
    return path;
}

// One bad offset must cost only its own entry. VerifyResourcePack still accepts the pack, because
// the data itself is intact, and the bad offset is noticed when the entries are applied.
TEST(ResourceUpdater, AResourcePackAppliesItsEntriesAndRefusesOneOutsideItsData) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    ThreeResources(rig);
    rig.Build("2");
    StartChecked(rig, 3);
    const auto infos = rig.updatableSide->GetUpdateResources();
    int outside = -1;
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i].ResourceName.Name() == "data/b") outside = static_cast<int>(i);
    const std::string pack = WritePack(rig, infos, outside);
    EXPECT_TRUE(rig.updatableSide->VerifyResourcePack(pack));
    std::vector<std::string> applied, refused;
    rig.updatableSide->ResourceApplySuccess.Add([&](const Framework::ResFrameworkObject&, const ResourceApplySuccessEventArgs& e) {
        applied.push_back(e.Name());
    });
    rig.updatableSide->ResourceApplyFailure.Add([&](const Framework::ResFrameworkObject&, const ResourceApplyFailureEventArgs& e) {
        refused.push_back(e.Name() + ": " + e.ErrorMessage());
    });
    int completions = 0;
    // Starts as true, so that the false checked below can only come from the callback.
    bool result = true;
    rig.updatableSide->ApplyResources(pack, [&](const std::string&, bool r) {
        ++completions;
        result = r;
    });
    ASSERT_TRUE(rig.Frames([&] { return completions == 1; }));
    EXPECT_FALSE(result) << "an entry that failed makes the apply fail";
    EXPECT_EQ(applied.size(), 2u);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("lies outside the data of resource pack"), std::string::npos) << refused[0];
    EXPECT_EQ(Engine::File::ReadAllBytes(rig.ReadWriteFile("data/a.bin")), Pattern(5000, 1));
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("data/b.bin")));
    EXPECT_EQ(rig.updatableSide->GetUpdateResources().size(), 1u) << "only the refused one is still to fetch";
    // The applied resource is ready to use in the same run, without another check of the files.
    auto info = rig.world->Manager().GetResourceInfo(ResourceName("data/a", "data/a", std::nullopt, "bin"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->Ready());
}

TEST(ResourceUpdater, WhilePlayingAMissingResourceIsFetchedForItsLoadAndABrokenOneAgain) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    Engine::BundleWriter panel;
    panel.Add("assets/ui/panel.txt", Engine::BundleEntryKind::Text, std::string_view("panel"));
    rig.WriteSource("ui/panel.bundle", panel.Build());
    Engine::BundleWriter icon;
    icon.Add("assets/ui/icon.txt", Engine::BundleEntryKind::Text, std::string_view("icon"));
    rig.WriteSource("ui/icon.bundle", icon.Build());
    rig.WriteSource("content.json", R"({"resources": {
        "ui/panel.bundle": {"shipped": false, "loadType": 0, "assets": ["assets/ui/panel.txt"]},
        "ui/icon.bundle": {"shipped": false, "loadType": 0, "assets": ["assets/ui/icon.txt"]}}})");
    rig.Build("4");
    // StartChecked is not used here because it starts the rig without naming a mode. In this mode,
    // resources that are listed but not shipped are left out of the update count and go to the
    // background list instead.
    rig.Start(ResourceMode::UpdatableWhilePlaying);
    ASSERT_TRUE(rig.UpdateVersionList());
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    EXPECT_EQ(check.updateCount, 0) << "listed but not shipped: fetched while playing";
    EXPECT_EQ(rig.updatableSide->GetUpdateInBackgroundResourceCount(), 2);
    int64_t total = 0, panelZip = 0;
    for (const DownloadInfo& d : rig.updatableSide->GetUpdateInBackgroundResources()) {
        total += d.ZipLength;
        if (d.ResourceName.Name() == "ui/panel") panelZip = d.ZipLength;
    }
    // Stops the test if the panel was not in the list. Its size would then be 0, and the later
    // comparison of downloaded sizes would mean nothing.
    ASSERT_GT(panelZip, 0);
    // What a loading screen shows: the sizes to fetch while playing and how much is there.
    EXPECT_EQ(rig.updatableSide->GetUnpackedResourceSize(), total);
    EXPECT_EQ(rig.world->Manager().GetUnpackedResourceSize(), total);
    EXPECT_EQ(rig.updatableSide->GetDownloadedUnpackedResourceSize(), 0);
    rig.world->Manager().SetInitializated(true);

    Testing::LoadRecorder first;
    // The asset is written as "assets/ui/panel.txt" in the bundle and asked for here with
    // capitals, so the load also shows that the lookup ignores case. The load waits for the
    // download and then answers with the content.
    rig.world->Manager().LoadAsset("Assets/UI/Panel.txt", first.Asset());
    ASSERT_TRUE(rig.Frames([&] { return first.Answered(); }));
    ASSERT_EQ(first.Last().kind, Testing::LoadAnswer::Kind::Success) << first.Last().message;
    EXPECT_EQ(Testing::LoadRecorder::TextOf(first.Last().asset), "panel");
    EXPECT_TRUE(Engine::File::Exists(rig.ReadWriteFile("ui/panel.bundle")));
    EXPECT_EQ(rig.updatableSide->GetUpdateInBackgroundResourceCount(), 1);
    EXPECT_EQ(rig.updatableSide->GetDownloadedUnpackedResourceSize(), panelZip);
    EXPECT_EQ(rig.world->Manager().GetDownloadedUnpackedResourceSize(), panelZip);

    // A downloaded file that goes missing fails its load, and is fetched again for the loads after it.
    Testing::LoadRecorder iconLoad;
    rig.world->Manager().LoadAsset("assets/ui/icon.txt", iconLoad.Asset());
    ASSERT_TRUE(rig.Frames([&] { return iconLoad.Answered(); }));
    ASSERT_EQ(iconLoad.Last().kind, Testing::LoadAnswer::Kind::Success) << iconLoad.Last().message;
    // The asset is unloaded and released before its file is deleted, so the next load has to go to
    // the disk and cannot be answered from memory.
    rig.world->Manager().UnloadAsset(iconLoad.Last().asset);
    rig.world->Manager().ForceRelease();
    Engine::File::Delete(rig.ReadWriteFile("ui/icon.bundle"));
    Testing::LoadRecorder broken;
    rig.world->Manager().LoadAsset("assets/ui/icon.txt", broken.Asset());
    ASSERT_TRUE(rig.Frames([&] { return broken.Answered(); }));
    EXPECT_EQ(broken.Last().kind, Testing::LoadAnswer::Kind::Failure);
    // Both resources had been fetched by then, so the one entry now in the list is the icon coming
    // back. The load that found the file missing is not held until the new download; it fails, and
    // the next load gets the fetched file.
    EXPECT_EQ(rig.updatableSide->GetUpdateInBackgroundResourceCount(), 1) << "queued for download again";
    Testing::LoadRecorder again;
    rig.world->Manager().LoadAsset("assets/ui/icon.txt", again.Asset());
    ASSERT_TRUE(rig.Frames([&] { return again.Answered(); }));
    ASSERT_EQ(again.Last().kind, Testing::LoadAnswer::Kind::Success) << again.Last().message;
    EXPECT_EQ(Testing::LoadRecorder::TextOf(again.Last().asset), "icon");
    EXPECT_TRUE(Engine::File::Exists(rig.ReadWriteFile("ui/icon.bundle")));
}

}  // namespace

#include "resource/runtime/variables/VarTypes.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/UpdatableResourcesRuntime.h"

namespace {

// The addresses live in the store under numbered keys, and each call moves the stored index on.
// With two addresses, index 0 leads to address 1. From there the next would be 2, which has no
// entry, so it goes back to 0.
TEST(CdnAddress, TheNextAddressFollowsTheIndexAndWrapsToTheFirst) {
    using Travok::Managers::ResourceManagerV2::Runtime::UpdatableResourcesRuntime;
    using Travok::Managers::ResourceManagerV2::Runtime::VarInt;
    using Travok::Managers::ResourceManagerV2::Runtime::VarString;
    Testing::TestPlayer player;
    auto store = Engine::SceneObject::Create("Update")
                     ->AddComponent<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::ResourceUpdateComponent>();
    EXPECT_EQ(UpdatableResourcesRuntime::NextCdnAddress(*store), std::nullopt) << "no addresses: keep the current one";
    store->SetData("CdnAddress0", VarString::From("http://a/"));
    store->SetData("CdnAddress1", VarString::From("http://b/"));
    EXPECT_EQ(UpdatableResourcesRuntime::NextCdnAddress(*store), std::optional<std::string>("http://a/"))
        << "without an index the first address is used";
    // Set by hand, so the steps from here on do not depend on what the call without an index may
    // have stored.
    store->SetData("CdnAddressIndex", VarInt::From(0));
    EXPECT_EQ(UpdatableResourcesRuntime::NextCdnAddress(*store), std::optional<std::string>("http://b/"));
    // The call writes the new index back, so the next call continues from the address that was
    // just handed out.
    EXPECT_EQ(store->GetData<VarInt>("CdnAddressIndex")->Value(), 1);
    EXPECT_EQ(UpdatableResourcesRuntime::NextCdnAddress(*store), std::optional<std::string>("http://a/")) << "wraps";
    EXPECT_EQ(store->GetData<VarInt>("CdnAddressIndex")->Value(), 0);
}

}  // namespace
