/*
 * Checks the terminal commands from text to effect: a tap that clicks a button, malformed lines,
 * snapshot paths and the reader's hand-over between threads. TestPlayer::Step is what lets queued
 * input and posted lines take effect, so assertions placed before and after it tell queueing from
 * running.
 */
#include "engine/ui/events/TerminalInput.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/MainThread.h"
#include "engine/ui/events/EventTesting.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

TEST(TerminalInputTest, CommandsQueueInputAndBadLinesAnswerTheUsage) {
    Testing::TestPlayer player;
    UiTesting::Scene scene;
    auto button = UiTesting::Scene::Box("Button", scene.canvasRect, {100, 100, 100, 50});
    auto clicks = button->GetSceneObject()->AddComponent<UiTesting::ClickRecorder>();
    player.Step();
    std::string message;
    EXPECT_TRUE(TerminalInput::Execute("tap 150 120", player.DataRoot(), {}, message));
    // One step is enough for a click, since Tap queues down and up for the same frame.
    player.Step();
    EXPECT_EQ(clicks->lastClickCount, 1);

    // Covers no words at all, wrong word counts, an unknown command, text that is no number, a
    // frame count below 1, and nan and inf, which parse but are not finite.
    for (const char* bad : {"", "tap", "tap 1", "tap x y", "tap 1 2 3", "drag 1 2 3 4 0", "drag 1 2 3 4 nine",
                            "wheel", "jump 3", "tap nan 3", "tap inf 3"}) {
        EXPECT_FALSE(TerminalInput::Execute(bad, player.DataRoot(), {}, message)) << bad;
        EXPECT_EQ(message, TerminalInput::Usage()) << bad;
    }
    EXPECT_TRUE(TerminalInput::Execute("drag 150 120 300 120 4", player.DataRoot(), {}, message));
    EXPECT_TRUE(TerminalInput::Execute("wheel -3", player.DataRoot(), {}, message));
    EXPECT_TRUE(TerminalInput::Execute("type hello  world", player.DataRoot(), {}, message));
    // No step follows the three commands, so their input must still be queued.
    EXPECT_TRUE(SimulatedInputModule::HasPendingInput());
}

TEST(TerminalInputTest, SnapshotNamesStayInsideTheDataFolder) {
    Testing::TestPlayer player;
    std::vector<std::string> written;
    auto writer = [&](const std::string& path) { written.push_back(path); };
    std::string message;
    EXPECT_TRUE(TerminalInput::Execute("snapshot shots/first.png", player.DataRoot(), writer, message));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], player.DataRoot() + "/shots/first.png");
    // Four ways out of the folder: a parent step, an absolute path, a climb that first goes down
    // into a subfolder, and a drive prefix.
    for (const char* bad : {"snapshot ../escape.png", "snapshot /etc/passwd", "snapshot a/../../b", "snapshot C:x"}) {
        EXPECT_FALSE(TerminalInput::Execute(bad, player.DataRoot(), writer, message)) << bad;
        // The usage text does not contain "refused", so this tells a rejected name from a
        // malformed command.
        EXPECT_NE(message.find("refused"), std::string::npos) << bad;
    }
    EXPECT_EQ(written.size(), 1u) << "nothing is written for a refused name";
}

TEST(TerminalInputTest, ReaderHandsLinesToTheMainThread) {
    Testing::TestPlayer player;
    std::istringstream in("tap 1 2\nsnapshot a.png\n");
    std::vector<std::string> lines;
    {
        TerminalReader reader(in, [&](const std::string& l) { lines.push_back(l); });
        while (!reader.Finished()) std::this_thread::yield();
        // Finished() is already true here, so both lines have been posted; the list is empty
        // because nothing has run them yet.
        EXPECT_TRUE(lines.empty()) << "nothing runs on the reader's thread";
        player.Step();
    }
    // Lines arrive in reading order, without their line ends.
    EXPECT_EQ(lines, (std::vector<std::string>{"tap 1 2", "snapshot a.png"}));
}

}  // namespace
}  // namespace Engine
