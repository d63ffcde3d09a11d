// Runs the built player on the demo content.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunPlayer(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string(PLAYER_PATH) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string TempRoot() {
    auto root = std::filesystem::temp_directory_path() / ("player_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    return root.string();
}

}  // namespace

TEST(PlayerApp, RunsTheDemoToItsEndAndKeepsItsDataRoot) {
    const std::string root = TempRoot();
    const std::string args = std::string("--content ") + SOURCE_ROOT + "/demo --fast --data-root " + root;
    RunResult first = RunPlayer(args);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Boot: awake in scene 'DemoEntry', run 1"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Finale: quit refused once"), std::string::npos);
    EXPECT_NE(first.output.find("Finale: quit accepted"), std::string::npos);
    EXPECT_NE(first.output.find("player: stopped after"), std::string::npos);
    EXPECT_EQ(first.output.find("[Error]"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("[Exception]"), std::string::npos) << first.output;
    RunResult second = RunPlayer(args);
    EXPECT_NE(second.output.find("run 2"), std::string::npos) << "preferences saved by the first run are read back";
    std::filesystem::remove_all(root);
}

TEST(PlayerApp, RefusesBadArguments) {
    EXPECT_EQ(RunPlayer("").exitCode, 2);
    EXPECT_EQ(RunPlayer("--content /no/such/folder").exitCode, 2);
    EXPECT_EQ(RunPlayer(std::string("--content ") + SOURCE_ROOT + "/demo --platform Amiga").exitCode, 2);
}

TEST(PlayerApp, MaxFramesEndsARunAsAQuitRequest) {
    const std::string root = TempRoot();
    RunResult r = RunPlayer(std::string("--content ") + SOURCE_ROOT + "/demo --fast --max-frames 5 --data-root " + root);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("stopped after 6 frames"), std::string::npos) << r.output;
    std::filesystem::remove_all(root);
}
