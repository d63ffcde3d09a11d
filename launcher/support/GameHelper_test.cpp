// The device quit rule with the saves before a hard exit, and the version helpers' fallbacks.
#include "launcher/support/GameHelper.h"

#include <gtest/gtest.h>

#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "engine/prefs/Prefs.h"
#include "prefs/LocalPrefs.h"
#include "testing/TestPlayer.h"

using Travok::Modules::Update::GameHelper;

namespace {

// Each row stores one value in either preference store, quits, restarts and reads both back, so it
// checks the kind of exit and the saving together.
TEST(GameHelper, QuitRuleByPlatformAndModel) {
    using Engine::RuntimePlatform;
    const struct {
        RuntimePlatform platform;
        const char* model;
        bool hardExit;
    } rows[] = {
        {RuntimePlatform::Android, "Moto G", true},
        {RuntimePlatform::Android, "bluebird", true},       // a substring test: "blu" is in it
        {RuntimePlatform::Android, "Redmi Note 12", true},  // the launcher's own quit also lists redmi
        {RuntimePlatform::Android, "Pixel 7", false},
        {RuntimePlatform::Android, "", false},
        {RuntimePlatform::LinuxPlayer, "Moto G", false},    // no Java process to end off Android
    };
    // The player is built inside the loop, which gives each row its own platform and a player that
    // has not quit yet.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        Testing::TestPlayer player(Testing::TestPlayerOptions{row.platform});
        Engine::SystemInfo::SetDeviceModel(row.model);
        Engine::Prefs::SetInt("engineKept", 1);
        Halvorn::LocalPreferences::LocalPrefs::SetInt("localKept", 2);
        GameHelper::QuitApplication();
        EXPECT_EQ(player.HardExited(), row.hardExit);
        if (!row.hardExit) {
            EXPECT_TRUE(Engine::Application::IsQuitRequested()) << "the engine quit";
            // So far the engine's quit is a request; a frame is stepped before HasQuit is checked.
            // A hard exit gets no such step.
            player.Step();
        }
        EXPECT_TRUE(Engine::Application::HasQuit());
        // The restart stands for a new process, so the reads below show what was saved and not
        // what was still in memory.
        player.Restart();
        EXPECT_EQ(Engine::Prefs::GetInt("engineKept", 0), 1) << "engine preferences saved either way";
        EXPECT_EQ(Halvorn::LocalPreferences::LocalPrefs::GetInt("localKept", 0), 2) << "local preferences too";
    }
}

// Walks through the fallbacks from the bottom up: first with neither a preference nor a resource
// manager, then with the preference set.
TEST(GameHelper, VersionsAndOrientation) {
    Testing::TestPlayer player;
    Engine::Application::SetVersion("3.1.4");
    EXPECT_EQ(GameHelper::GetAppVersion(), "3.1.4");
    Engine::Application::SetVersion("9.9.9");
    EXPECT_EQ(GameHelper::GetAppVersion(), "3.1.4") << "read once";
    EXPECT_EQ(GameHelper::GetResVersion(), "100000");
    EXPECT_EQ(GameHelper::GetDisplayResVersion(), "100000") << "no preference and no resource manager";
    // The stored value now wins, and GetResVersion with its "100000" is no longer reached.
    Engine::Prefs::SetString("InternalResourceVersion", "57");
    EXPECT_EQ(GameHelper::GetDisplayResVersion(), "57");
    EXPECT_EQ(GameHelper::GetScreenOrientation(), 0);
    // Upside-down is the less obvious portrait case; the check before it covers the orientation a
    // new player starts with.
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(GameHelper::GetScreenOrientation(), 1);
    EXPECT_FALSE(GameHelper::IsValidMethod("Anything"));
}

}  // namespace
