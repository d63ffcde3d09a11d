/*
 * Plays the built-in demo through to its accepted quit, then restarts the player to check that the
 * run counter survives.
 */
#include "demo/BuiltInDemo.h"

#include <gtest/gtest.h>

#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenes/SceneManager.h"
#include "testing/TestPlayer.h"

using namespace Engine;

TEST(BuiltInDemo, RunsToAnAcceptedQuitAndCountsRunsAcrossRestarts) {
    Testing::TestPlayer player;
    Demo::RegisterBuiltInDemo();
    SceneManager::LoadScene(0);
    // The limit of 600 steps turns a demo that never quits into a failure instead of an endless
    // loop.
    ASSERT_TRUE(player.StepUntil([] { return Application::HasQuit(); }, 600));
    EXPECT_FALSE(Application::WasHardExit());
    EXPECT_EQ(Application::ExitCode(), 0);
    EXPECT_TRUE(player.Log().Contains("quit refused once"));
    EXPECT_TRUE(player.Log().Contains("quit accepted"));
    EXPECT_TRUE(player.Log().Contains("Boot: destroyed with its scene"));
    EXPECT_EQ(player.Log().Count(LogType::Error) + player.Log().Count(LogType::Exception), 0);
    player.Restart();
    EXPECT_EQ(Prefs::GetInt("DemoRuns"), 1) << "the run count was saved";
    SceneManager::LoadScene(0);
    // One step is enough, since Boot raises the counter in Awake.
    player.Step();
    EXPECT_EQ(Prefs::GetInt("DemoRuns"), 2);
    SceneManager::ResetAll();
}
