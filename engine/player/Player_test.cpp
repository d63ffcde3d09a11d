// The frame order, quitting, the application facts and persistence across a restart.
#include "engine/player/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "engine/player/WallClock.h"
#include "engine/prefs/Prefs.h"
#include "testing/TestPlayer.h"

using namespace Engine;
using Testing::TestPlayer;

namespace {

// Shared by Probe and the handlers of the tests below, which append to it from inside a frame. It
// outlives each test, so a test that reads it has to clear it first or it would see the entries of
// an earlier one.
std::vector<std::string> g_Order;

// Every overridden callback appends its own name, which puts component callbacks into the same
// sequence as phase handlers, posted work and routines.
class Probe : public Component {
protected:
    void Start() override { g_Order.push_back("Start"); }
    void Update() override { g_Order.push_back("Update"); }
    void LateUpdate() override { g_Order.push_back("LateUpdate"); }
    void OnApplicationQuit() override { g_Order.push_back("OnApplicationQuit"); }
};

}  // namespace

TEST(Player, OneFrameRunsEveryPhaseInOrder) {
    TestPlayer player;
    g_Order.clear();
    // The component is added before the frame, so its Start is still due and is expected between
    // the input phase and Update.
    auto host = SceneObject::Create("probe")->AddComponent<Probe>();
    Player::AddPhaseHandler(FramePhase::Operations, [] { g_Order.push_back("operations"); });
    Player::AddPhaseHandler(FramePhase::Input, [] { g_Order.push_back("input"); });
    Player::AddPhaseHandler(FramePhase::CanvasUpdate, [] { g_Order.push_back("canvas"); });
    Player::AddPhaseHandler(FramePhase::Cameras, [] { g_Order.push_back("cameras"); });
    // Posted after all the handlers were registered and yet expected first, so the sequence has to
    // come from the frame and not from the order of these calls.
    MainThread::Post([] { g_Order.push_back("posted"); });
    // The lambda captures nothing and writes only to the global. A coroutine does not copy its
    // lambda's captures, so captures would dangle once this temporary is gone while the routine is
    // suspended.
    host->StartCoroutine([]() -> Routine {
        co_await NextFrame();
        g_Order.push_back("next-frame routine");
        co_await WaitForEndOfFrame();
        g_Order.push_back("end-of-frame routine");
    });
    // The destroy is requested before the frame, but the host must still get Start, Update,
    // LateUpdate and both routine steps in it. Only after the whole Step does the handle test
    // false.
    Object::Destroy(host->GetSceneObject());
    player.Step();
    EXPECT_EQ(g_Order, (std::vector<std::string>{"posted", "operations", "input", "Start", "Update",
                                                 "next-frame routine", "LateUpdate", "canvas", "cameras",
                                                 "end-of-frame routine"}));
    EXPECT_FALSE(host) << "deferred destroys come last";
}

TEST(Player, WorkPostedFromOtherThreadsRunsAtTheStartOfTheNextFrameAndFailuresAreLogged) {
    TestPlayer player;
    int ran = 0;
    std::thread worker([&] {
        // Checking that ran is still 0 after the join shows that Post queues the work instead of
        // running it on the calling thread. The increment happens inside Step, so a plain int is
        // enough.
        MainThread::Post([&] { ++ran; });
        MainThread::Post([] { throw std::runtime_error("completion failed"); });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    // The posted exception must end in the log; if it left Step, the test would fail here.
    player.Step();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(player.Log().Contains(LogType::Exception, "completion failed"));
}

TEST(Player, AFailingPhaseHandlerDoesNotStopTheOthers) {
    TestPlayer player;
    int second = 0;
    // Kept in a variable because the same delegate is needed again to find and remove the entry.
    Delegate<void()> failing([] { throw std::runtime_error("bad handler"); });
    Player::AddPhaseHandler(FramePhase::Input, failing);
    // Added after the failing handler, so it is reached only if the phase carries on past the
    // exception.
    Player::AddPhaseHandler(FramePhase::Input, [&] { ++second; });
    player.Step();
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(Player::RemovePhaseHandler(FramePhase::Input, failing));
    player.Step();
    // Still 1 after two frames: the first logged one exception, and the removed handler did not
    // run in the second.
    EXPECT_EQ(player.Log().Count(LogType::Exception), 1);
}

TEST(Player, TimeAdvancesPerFrame) {
    TestPlayer player;
    player.Step(0.25);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    // Set between two frames, so the scale affects the second step alone.
    Time::SetTimeScale(2.0f);
    player.Step(0.25);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    // Scaled time is 0.25 * 1 + 0.25 * 2 = 0.75, while unscaled time is 0.25 + 0.25 = 0.5. These
    // values are exact in binary, so no rounding blurs the comparison.
    EXPECT_DOUBLE_EQ(Time::ScaledTimeAsDouble(), 0.75);
    EXPECT_DOUBLE_EQ(Time::UnscaledTimeAsDouble(), 0.5);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartupAsDouble(), 0.5) << "the fixture's real time is virtual";
    player.Step(-1.0);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.0f) << "a negative step counts as none";
}

TEST(Player, TheWallClockIsVirtualInTests) {
    TestPlayer player;
    const auto start = WallClock::UtcNow();
    EXPECT_EQ(WallClock::UtcNowUnixMilliseconds(), 1704067200000LL);
    // Ten frames of 0.5 seconds must move the wall clock by 5 seconds, that is 5000 milliseconds,
    // however long the test really takes.
    player.Steps(10, 0.5);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(WallClock::UtcNow() - start).count(), 5000);
    WallClock::SetLocalOffset(std::chrono::hours(8));
    // Two separate readings can be compared exactly because the virtual clock stands still between
    // frames; a running clock would add the time between the calls.
    EXPECT_EQ(WallClock::LocalNow() - WallClock::UtcNow(), std::chrono::hours(8));
}

TEST(Player, AQuitRequestCanBeRefusedThenGoesThroughAndSavesPreferences) {
    TestPlayer player;
    g_Order.clear();
    SceneObject::Create("probe")->AddComponent<Probe>();
    // Lets the one handler refuse the first request and agree to the second; returning true means
    // the quit may go on.
    bool refuse = true;
    int asked = 0, quitting = 0;
    Application::WantsToQuit().Add([&] {
        ++asked;
        return !refuse;
    });
    Application::Quitting().Add([&] { ++quitting; });
    Prefs::SetInt("saved on quit", 1);
    Application::Quit();
    // The request shows at once, but its outcome is looked at only after the next Step.
    EXPECT_TRUE(Application::IsQuitRequested());
    player.Step();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Application::HasQuit()) << "a handler refused";
    // A refusal has to be known before Quitting is raised, or its handlers would act on a quit
    // that does not happen.
    EXPECT_EQ(quitting, 0);
    refuse = false;
    // The earlier refusal does not block a new request, and the code given here is the one that
    // must be reported.
    Application::Quit(3);
    player.Step();
    EXPECT_TRUE(Application::HasQuit());
    EXPECT_FALSE(Application::WasHardExit());
    EXPECT_EQ(Application::ExitCode(), 3);
    EXPECT_EQ(quitting, 1);
    // As the last entry it also shows that no Update or LateUpdate follows it in the quitting
    // frame.
    EXPECT_EQ(g_Order.back(), "OnApplicationQuit");
    const int framesAtQuit = Time::FrameCount();
    player.Step();
    EXPECT_EQ(Time::FrameCount(), framesAtQuit) << "no frames after the quit";
    // The test never calls Prefs::Save, so finding the value after the restart proves that the
    // quit itself saved it.
    player.Restart();
    EXPECT_EQ(Prefs::GetInt("saved on quit"), 1);
}

TEST(Player, AHardExitSkipsTheQuitHandlersAndTheSave) {
    TestPlayer player;
    int asked = 0, quitting = 0;
    Application::WantsToQuit().Add([&] {
        ++asked;
        return true;
    });
    Application::Quitting().Add([&] { ++quitting; });
    int hardExiting = 0;
    Application::HardExiting().Add([&] { ++hardExiting; });
    // The exception must not escape HardExit or keep the exit from being recorded, as the checks
    // after the call expect.
    Application::HardExiting().Add([] { throw std::runtime_error("a store could not save"); });
    Prefs::SetInt("lost", 1);
    // No Step is needed, unlike with Quit: the effects are checked directly after the call.
    Application::HardExit(0);
    EXPECT_EQ(hardExiting, 1) << "stores get their one chance to save before the process ends";
    EXPECT_TRUE(player.HardExited());
    EXPECT_TRUE(Application::HasQuit());
    EXPECT_TRUE(Application::WasHardExit());
    // Gives a frame the chance to ask the quit handlers after all; both counters must stay at 0.
    player.Step();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(quitting, 0);
    player.Restart();
    EXPECT_FALSE(Prefs::HasKey("lost"));
    EXPECT_FALSE(player.HardExited()) << "a restart is a new process";
}

TEST(Player, AThrowingQuitHandlerIsLoggedAndCountsAsAgreeing) {
    TestPlayer player;
    // This is the only handler, so the quit going through shows that an exception is not taken as
    // a refusal. Otherwise a broken handler could keep the player from ever quitting.
    Application::WantsToQuit().Add([]() -> bool { throw std::runtime_error("handler failed"); });
    Application::Quit();
    player.Step();
    EXPECT_TRUE(Application::HasQuit());
    EXPECT_TRUE(player.Log().Contains(LogType::Exception, "handler failed"));
}

TEST(Player, PreferencesPersistAcrossARestartOnlyWhenSaved) {
    TestPlayer player;
    Prefs::SetString("ResourceManager_ReadWritePath", "/sdcard/game");
    Prefs::SetInt("TargetReadWriteType", 4);
    Prefs::Save();
    // Set after the save, so it exists only in memory; Restart must neither write it nor carry it
    // over.
    Prefs::SetInt("unsaved", 1);
    player.Restart();
    EXPECT_EQ(Prefs::GetString("ResourceManager_ReadWritePath"), "/sdcard/game");
    EXPECT_EQ(Prefs::GetInt("TargetReadWriteType"), 4);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
    EXPECT_TRUE(std::filesystem::exists(player.PathIn("prefs/prefs.json")));
}

TEST(Player, FoldersLiveUnderTheDataRootAndRestartKeepsThem) {
    // Declared outside the block so that the path can still be checked once the fixture is
    // destroyed.
    std::string root;
    {
        TestPlayer player;
        root = player.DataRoot();
        EXPECT_EQ(Application::PersistentDataPath(), player.PathIn("persistent"));
        EXPECT_EQ(Application::TemporaryCachePath(), player.PathIn("cache"));
        EXPECT_EQ(Application::DataPath(), player.PathIn("Data"));
        EXPECT_EQ(Application::StreamingAssetsPath(), player.PathIn("Data/StreamingAssets"));
        // DataPath needs no check of its own, since the streaming-assets folder lies inside it.
        for (const auto& p : {Application::PersistentDataPath(), Application::TemporaryCachePath(),
                              Application::StreamingAssetsPath()})
            EXPECT_TRUE(std::filesystem::is_directory(p)) << p;
        // A folder the test makes itself; finding it after the restart shows that the data root
        // was kept and not built afresh.
        std::filesystem::create_directories(Application::PersistentDataPath() + "/hotdll");
        player.Restart();
        EXPECT_TRUE(std::filesystem::is_directory(Application::PersistentDataPath() + "/hotdll"));
    }
    EXPECT_FALSE(std::filesystem::exists(root)) << "the fixture removes its data root";
}

TEST(Player, ApplicationFactsAreSettable) {
    TestPlayer player;
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_TRUE(Application::IsPlaying());
    EXPECT_FALSE(Application::IsEditor());
    // IsEditor and IsMobilePlatform have no setters here: they must follow from the platform, so
    // each change of platform is followed by a check.
    Application::SetPlatform(RuntimePlatform::WindowsEditor);
    EXPECT_TRUE(Application::IsEditor());
    Application::SetPlatform(RuntimePlatform::Android);
    // The Android streaming-assets folder is a URL inside the package and must survive as given.
    Application::SetStreamingAssetsPath("jar:file:///data/app/base.apk!/assets");
    EXPECT_EQ(Application::StreamingAssetsPath(), "jar:file:///data/app/base.apk!/assets");
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_EQ(RuntimePlatformName(RuntimePlatform::IPhonePlayer), "IPhonePlayer");
    // Pins the numeric code, so that reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(RuntimePlatform::Android), 11);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(NetworkReachabilityName(Application::InternetReachability()), "NotReachable");
    int low = 0;
    Application::LowMemory().Add([&] { ++low; });
    Application::RaiseLowMemory();
    EXPECT_EQ(low, 1);
    Application::SetRunInBackground(true);
    EXPECT_TRUE(Application::RunInBackground());
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    EXPECT_EQ(Application::GetSystemLanguage(), SystemLanguage::English);
    Application::SetSystemLanguage(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(SystemLanguageName(Application::GetSystemLanguage()), "ChineseTraditional");
    std::vector<std::string> opened;
    // The handler receives the address, which lets the test record it.
    Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    Application::OpenURL("https://example.test/");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/"});
}

TEST(Player, ScreenTurnsWithItsOrientation) {
    TestPlayer player;
    Screen::SetResolution(1334, 750);
    // The screen is wider than high, so portrait swaps 1334 by 750 into 750 by 1334.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Width(), 750);
    EXPECT_EQ(Screen::Height(), 1334);
    // A raw code cast to the enumeration: 4 is LandscapeRight, which turns the 750 by 1334 screen
    // back.
    Screen::SetOrientation(static_cast<ScreenOrientation>(4));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Width(), 1334);
    // Outside 1 to 5, so the earlier orientation stays.
    Screen::SetOrientation(static_cast<ScreenOrientation>(9));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight) << "an unknown code is ignored";
    EXPECT_EQ(ScreenOrientationName(ScreenOrientation::LandscapeLeft), "LandscapeLeft");
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeoutValue(), -1);
    EXPECT_GT(Screen::Dpi(), 0.0f);
    Screen::SetDpi(480.0f);
    EXPECT_EQ(Screen::Dpi(), 480.0f);
    Screen::SetOrientation(ScreenOrientation::Unknown);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight) << "0 is no orientation to set";
    player.Restart();
    EXPECT_EQ(Screen::SleepTimeoutValue(), SleepTimeout::SystemSetting) << "a new process starts with the defaults";
}

TEST(Player, OnlyOnePlayerAtATime) {
    TestPlayer player;
    // The fixture already holds a player, so the second constructor must throw, and it must do so
    // without replacing Current.
    EXPECT_THROW(Player second, InvalidOperationException);
    EXPECT_EQ(Player::Current(), &player.Player());
}

namespace {
// A phase handler held only by the handler list (the delegate owns it) that unsubscribes itself.
struct SelfRemoving {
    int runs = 0;
    // Points at a vector owned by the test, so the result can still be read after this object is
    // gone.
    std::vector<int>* seen = nullptr;
    void OnInput() {
        // Made from a plain pointer, yet it has to match the delegate the test made from a
        // shared_ptr. The comparison must therefore go by object and method, not by ownership.
        Player::RemovePhaseHandler(FramePhase::Input, MakeDelegate(this, &SelfRemoving::OnInput));
        ++runs;  // the object must still be alive after its own removal
        seen->push_back(runs);
    }
};
}  // namespace

TEST(Player, PhaseHandlersMayRemoveThemselvesAndAddOthersWhileRunning) {
    TestPlayer player;
    std::vector<int> seen;
    {
        // The block ends this shared_ptr before the first Step, so the handler's removal of itself
        // drops the last owner outside the running call.
        auto handler = std::make_shared<SelfRemoving>();
        handler->seen = &seen;
        Player::AddPhaseHandler(FramePhase::Input, MakeDelegate(handler, &SelfRemoving::OnInput));
    }
    int added = 0;
    bool adding = true;
    Player::AddPhaseHandler(FramePhase::Input, [&] {
        // The handler stays registered, so later frames return here. Without the flag the second
        // Step would add another 64.
        if (!adding) return;
        adding = false;
        // Enough to move the list to new storage while it runs.
        for (int i = 0; i < 64; ++i) Player::AddPhaseHandler(FramePhase::Input, [&] { ++added; });
    });
    player.Step();
    // One run, recorded after the removal had already taken place.
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(added, 0) << "handlers added during a phase run from the next frame";
    player.Step();
    EXPECT_EQ(seen.size(), 1u) << "removed";
    EXPECT_EQ(added, 64);
}

TEST(Player, HandlersThrowingAnythingAreLoggedAndTheOthersStillRun) {
    TestPlayer player;
    auto op = std::make_shared<AsyncOperation>();
    int completed = 0;
    // An int does not derive from std::exception, so a catch of that type alone would let it
    // through.
    op->AddCompleted([](AsyncOperation&) { throw 42; });
    op->AddCompleted([&](AsyncOperation&) { ++completed; });
    // Runs the completion handlers before it returns, as the check without a Step shows.
    op->Complete();
    EXPECT_EQ(completed, 1);
    Application::LowMemory().Add([] { throw std::string("not an exception class"); });
    Application::RaiseLowMemory();
    Application::WantsToQuit().Add([]() -> bool { throw 7; });
    Application::Quit();
    player.Step();
    EXPECT_TRUE(Application::HasQuit()) << "a handler that throws counts as agreeing";
    // One each from the completion handler (42), the low-memory handler (the string) and the quit
    // handler (7).
    EXPECT_EQ(player.Log().Count(LogType::Exception), 3);
}
