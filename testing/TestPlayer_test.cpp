// The fixture itself: a restart is a new process as far as statics go, and the virtual clock drives frames.
#include "testing/TestPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace {

// Stands for a library's process-wide state with its reset registered at load.
int g_LibraryCounter = 0;
void ResetLibrary() { g_LibraryCounter = 0; }
ENGINE_PROCESS_RESET_HOOK(&ResetLibrary);

}  // namespace

TEST(TestPlayer, RestartRunsTheResetsLibrariesRegistered) {
    auto player = std::make_unique<Testing::TestPlayer>();
    g_LibraryCounter = 5;
    Engine::Prefs::SetInt("kept", 1);
    Engine::Prefs::Save();
    player->Restart();
    EXPECT_EQ(g_LibraryCounter, 0) << "a new process starts with the library's statics fresh";
    EXPECT_EQ(Engine::Prefs::GetInt("kept"), 1) << "while saved files stay";
    g_LibraryCounter = 3;
    player.reset();
    EXPECT_EQ(g_LibraryCounter, 0) << "the next test in this process starts fresh as well";
}

TEST(TestPlayer, StepUntilCountsFramesOnTheVirtualClock) {
    Testing::TestPlayer player;
    EXPECT_TRUE(player.StepUntil([] { return true; }, 0)) << "a holding predicate needs no frame";
    EXPECT_EQ(Engine::Time::FrameCount(), 0);
    EXPECT_TRUE(player.StepUntil([] { return Engine::Time::FrameCount() == 3; }, 10, 0.5));
    EXPECT_DOUBLE_EQ(player.VirtualSeconds(), 1.5);
    EXPECT_FALSE(player.StepUntil([] { return false; }, 4));
    EXPECT_EQ(Engine::Time::FrameCount(), 7);
    EXPECT_TRUE(std::filesystem::is_directory(player.DataRoot()));
}
