// Runs the built player on the demo content, each run on a data root of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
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

class TempRoot {
public:
    TempRoot() {
        static int counter = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 ("player_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(m_Path);
    }
    ~TempRoot() { std::filesystem::remove_all(m_Path); }
    std::string Path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

// The whole story runs on the real clock: downloads take real time and the framework's time-outs count
// frame time. The data root is given relative to the working folder, as a user types it: the player makes
// it absolute before file addresses are built from it.
std::string DemoArgs(const TempRoot& root) {
    const std::string relative = std::filesystem::relative(root.Path(), std::filesystem::current_path()).string();
    return std::string("--content ") + DEMO_CONTENT + " --cdn " + DEMO_CDN + " --data-root " + relative;
}

}  // namespace

TEST(PlayerApp, RunsTheDemoStoryToAnOrderlyQuitAndCountsLaunchesAcrossRuns) {
    TempRoot root;
    const RunResult first = RunPlayer(DemoArgs(root));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Each step of the story, in the words the demo prints.
    const std::vector<std::string> lines = {
        "---- 1. Boot ----",
        "Boot: appConfig (built-in text resource",
        "Boot: bundle 'scenes' loaded",
        "Boot: scene 'Entry' from the bundle is running; its BrummLogger lists 3 log modules",
        "DemoGame: module initialised",
        ", as expected); it registered DemoGame.GameMain",
        "Boot: hand-over: scene 'Main' loaded additively and made active",
        "---- 2. Logging ----",
        "[Shell] [Loading Loading] the game code runs in scene 'Main'",
        "[Shell] [City City] city 'Harbour' has 12 buildings",
        "[Warning] [Shell] [_Default_ Default] a warning without a module",
        "1 of an unlisted module: 0 written",
        "[Shell] [City City] 'City' is on again",
        "---- 3. Preferences ----",
        "Preferences: launch 1 on this data root",
        "---- 4. UI events ----",
        "its click event stores 1 listener naming method 'Greet'",
        "UI events: Greeter.Greet(\"the template's stored listener\") ran on 'Greeter'",
        "Greeter.Greet ran 1 time(s), then the runtime listener 1 time(s)",
        "---- 5. Resources ----",
        "Resources: version document from http://127.0.0.1:",
        "Resources: version list check: NeedUpdate",
        "Resources: version list fetched from http://127.0.0.1:",
        "Resources: check: 5 to update",
        "Resources: update done: 5 resource(s) downloaded into the read-write folder",
        "Resources: the read-write list ResFrameworkList.dat records them",
        "Resources: 'Assets/Demo/Texts/Welcome.txt' loaded through QELResource: \"Welcome to the Travok demo: this "
        "text came from the content server.\"",
        "Resources: 'Assets/Demo/Texts/Welcome.txt' unloaded",
        "Greeting: Hello from the game code the package carries (release 1)",
        "---- 6. Quit ----",
        "Quit: LocalPrefs saved (PlayerDataQN.xg, encrypted)",
        "exit code 0",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = first.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << first.output;
        at = found;
    }
    EXPECT_FALSE(first.Has("this line is suppressed")) << "a switched-off module writes nothing";
    EXPECT_FALSE(first.Has("[Error]")) << first.output;
    EXPECT_FALSE(first.Has("[Exception]")) << first.output;
    EXPECT_TRUE(std::filesystem::exists(root.Path() + "/persistent/PlayerDataQN.xg")) << "saved on the quit";
    EXPECT_TRUE(std::filesystem::exists(root.Path() + "/persistent/news.bundle")) << "downloaded into the read-write folder";

    // The second launch finds its preferences and its resources as the first one left them.
    const RunResult second = RunPlayer(DemoArgs(root));
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.Has("Preferences: launch 2 on this data root")) << "the count saved by the first run is read back";
    EXPECT_TRUE(second.Has("Resources: check: 0 to update")) << second.output;
    EXPECT_TRUE(second.Has("loaded through QELResource: \"Welcome to the Travok demo")) << second.output;
    EXPECT_FALSE(second.Has("[Error]")) << second.output;
}

TEST(PlayerApp, WithoutAContentServerTheResourceStepIsLeftOutAndTheRunStillEnds) {
    TempRoot root;
    const RunResult r = RunPlayer(std::string("--content ") + DEMO_CONTENT + " --fast --data-root " + root.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Has("Resources: skipped: no content server for this run")) << r.output;
    EXPECT_TRUE(r.Has("---- 6. Quit ----")) << r.output;
}

TEST(PlayerApp, RefusesBadArgumentsAndContentThatIsNotBuilt) {
    struct Case {
        std::string args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"", "usage: player"},
        {"--content /no/such/folder", "does not exist"},
        {std::string("--content ") + DEMO_CONTENT + " --platform Amiga", "unknown platform"},
        {std::string("--content ") + DEMO_CONTENT + " --cdn /no/such/folder", "does not exist"},
        // The source folder lacks what the build makes (the scenes bundle, the module).
        {std::string("--content ") + SOURCE_ROOT + "/demo --fast", "is not a built demo content folder"},
    };
    for (const Case& c : cases) {
        TempRoot root;
        const RunResult r = RunPlayer(c.args + (c.args.empty() ? "" : " --data-root " + root.Path()));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_TRUE(r.Has(c.says)) << c.args << "\n" << r.output;
    }
}

// Each malformed line is one error naming the option or file at fault, the usage, exit 2, and nothing run.
TEST(PlayerApp, CommandLineTable) {
    TempRoot root;
    std::filesystem::create_directories(root.Path());
    const std::string file = root.Path() + "/a-file";
    { std::FILE* f = std::fopen(file.c_str(), "wb"); std::fclose(f); }
    const std::string content = std::string("--content ") + DEMO_CONTENT + " --fast --data-root " + root.Path() + "/d";
    struct Case {
        std::string args;
        int exitCode;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"--help 2>/dev/null", 0, "usage: player --content <folder>"},
        {"-h 2>/dev/null", 0, "--help, -h"},
        {"--version 2>/dev/null", 0, "player 0."},
        {"--frob", 2, "player: unknown option '--frob'"},
        {content + " extra", 2, "unexpected argument 'extra'"},
        {"--fast", 2, "option '--content' is required"},
        {content + " --fps", 2, "option '--fps' needs a value"},
        {content + " --fps abc", 2, "option '--fps' needs a whole number from 1 to 1000, not 'abc'"},
        {content + " --fps 0", 2, "not '0'"},
        {content + " --fps 5000", 2, "not '5000'"},
        {content + " --max-frames -3", 2, "option '--max-frames' needs a whole number from 1"},
        {content + " --max-frames 12x", 2, "not '12x'"},
        {content + " --render-threads 999", 2, "option '--render-threads'"},
        {content + " --render fast", 2, "option '--render' takes record or execute, not 'fast'"},
        {content + " --server ftp://example.org", 2, "option '--server' needs an http:// or https:// address"},
        {content + " --server http://127.0.0.1:1 --cdn " + DEMO_CDN, 2, "give --cdn or --server, not both"},
        {std::string("--content ") + DEMO_CONTENT + " --data-root ''", 2, "option '--data-root' needs a folder"},
        {std::string("--content ") + DEMO_CONTENT + " --data-root " + file, 2, "the data root '" + file + "' is not a folder"},
        {std::string("--content ") + DEMO_CONTENT + " --data-root " + file + "/below", 2, "cannot be made"},
        // A folder that even root cannot write into.
        {std::string("--content ") + DEMO_CONTENT + " --data-root /proc", 2, "the data root '/proc' is not writable"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunPlayer(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_TRUE(r.Has(c.says)) << c.args << "\n" << r.output;
        EXPECT_TRUE(r.output.ends_with("\n")) << c.args;
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.Has("usage: player") || r.Has("player: the data root")) << r.output;
            EXPECT_FALSE(r.Has("player: content '")) << "nothing runs after a refused line: " << r.output;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(root.Path() + "/d")) << "a refused line makes no data root";
}

// A server that cannot be reached ends the run at once with the address and a failure exit code.
TEST(PlayerApp, AnExternalServerThatIsDownEndsTheRunWithItsAddress) {
    TempRoot root;
    const RunResult r =
        RunPlayer(std::string("--content ") + DEMO_CONTENT + " --server http://127.0.0.1:1 --data-root " + root.Path());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Has("player: content server http://127.0.0.1:1")) << r.output;
    EXPECT_TRUE(r.Has("the version document http://127.0.0.1:1/version.json cannot be fetched")) << r.output;
}

// A resource missing on the server is tried again a few times; then the run ends with the failure instead of
// waiting for a retry nobody asks for.
TEST(PlayerApp, ADownloadThatFailsForGoodEndsTheRunWithinTheRetries) {
    TempRoot root;
    const std::string cdn = root.Path() + "/cdn";
    std::filesystem::create_directories(root.Path());
    std::filesystem::copy(DEMO_CDN, cdn, std::filesystem::copy_options::recursive);
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cdn))
        if (entry.path().filename().string().starts_with("news.")) removed += std::filesystem::remove(entry.path());
    ASSERT_EQ(removed, 1);
    const RunResult r =
        RunPlayer(std::string("--content ") + DEMO_CONTENT + " --cdn " + cdn + " --data-root " + root.Path() + "/d");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Has("Resources: a download failed; retrying")) << r.output;
    EXPECT_TRUE(r.Has("could not be downloaded after 2 retries")) << r.output;
    EXPECT_FALSE(r.Has("no answer in time")) << r.output;
}

TEST(PlayerApp, MaxFramesEndsARunAsAQuitRequest) {
    TempRoot root;
    const RunResult r = RunPlayer(std::string("--content ") + DEMO_CONTENT + " --fast --max-frames 2 --data-root " + root.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Has("stopped after 3 frames")) << r.output;
    EXPECT_FALSE(r.Has("---- 6. Quit ----")) << "the run ended before the game's own quit";
}
