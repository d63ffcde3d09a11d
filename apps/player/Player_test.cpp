// Runs the built player on the demo content, each run on a data root of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/ProcessRun.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
    // The paths the player lists after its run, split into the client reports and the rest.
    std::vector<std::string> ServedPaths(bool reports) const {
        std::vector<std::string> paths;
        const size_t list = output.find("player: the content network answered ");
        if (list == std::string::npos) return paths;
        size_t at = output.find('\n', list);
        while (at != std::string::npos && output.compare(at + 1, 2, "  ") == 0) {
            const size_t end = output.find('\n', at + 1);
            const std::string path = output.substr(at + 3, end == std::string::npos ? end : end - at - 3);
            if ((path == "/api") == reports) paths.push_back(path);
            at = end;
        }
        return paths;
    }
};

RunResult RunPlayer(const std::string& args) {
    Testing::ProcessResult p = Testing::RunCommand(std::string(PLAYER_PATH) + " " + args);
    RunResult r;
    r.exitCode = p.exitCode;
    r.output = std::move(p.output);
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

// The launcher's whole road on the real clock: the package's code at resource version N, the content network
// at N+1 with new code, a module only it lists and a text only it carries. The second run on the same data root
// finds everything current and asks only for the version-control document.
TEST(PlayerApp, RunsTheLauncherToTheUpdatedGameCodeAndASecondRunIsUpToDate) {
    TempRoot root;
    const RunResult first = RunPlayer(DemoArgs(root) + " </dev/null");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<std::string> lines = {
        "---- 1. Boot ----",
        "Boot: appConfig (built-in text resource",
        "Boot: the first scene 'Boot' starts the launcher",
        "DemoGame: module initialised",
        "DemoExtra: module initialised",
        "Greeting: Hello from the updated game code (release 2)",
        "Greeting: Hello from DemoExtra, the module the update brought",
        "Resources: 'Assets/Demo/Texts/Welcome.txt' loaded through QELResource: \"Welcome to the Travok demo",
        "Resources: 'Assets/Demo/Texts/News.txt' loaded through QELResource: \"News from the content network",
        "Preferences: launch 1 on this data root",
        "Quit: LocalPrefs saved (PlayerDataQN.xg, encrypted)",
        "trace timeline",
        "100  CS_ON_ENGINE_INIT_OK",
        "157  CS_ON_UPDATE_COMPLETE",
        "162  CS_ON_UPDATE_LOAD_MAIN_SCENE_FINISH",
        "/cdnA/Demo/Android/hotdll/demoextra.",
        "exit code 0",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = first.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << first.output;
        at = found;
    }
    EXPECT_FALSE(first.Has("[Exception]")) << first.output;
    EXPECT_TRUE(std::filesystem::exists(root.Path() + "/persistent/hotdll/demoextra.so")) << "downloaded code";
    EXPECT_TRUE(std::filesystem::exists(root.Path() + "/persistent/news.bundle")) << "downloaded resource";

    const RunResult second = RunPlayer(DemoArgs(root) + " </dev/null");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.Has("Preferences: launch 2 on this data root"))
        << "the count saved by the first run is read back";
    EXPECT_TRUE(second.Has("Greeting: Hello from DemoExtra")) << "the downloaded code is loaded again";
    EXPECT_EQ(second.ServedPaths(false).size(), 3u) << second.output;
    EXPECT_FALSE(first.ServedPaths(true).empty()) << "the client reports reach the server\n" << first.output;
    EXPECT_FALSE(second.ServedPaths(true).empty()) << second.output;
    EXPECT_FALSE(second.Has("  /cdn")) << "nothing is downloaded on an up-to-date start\n" << second.output;
}

// Without a content network the version-control address is missing: the launcher's tip says so, and with no
// answer left the run ends with 1 instead of waiting.
TEST(PlayerApp, WithoutAContentNetworkTheTipWaitsAndNoAnswerLeftEndsTheRun) {
    TempRoot root;
    const RunResult r =
        RunPlayer(std::string("--content ") + DEMO_CONTENT + " --data-root " + root.Path() + " </dev/null");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Has("== Tip ==\nVersion Control address does not exist")) << r.output;
    EXPECT_TRUE(r.Has("player: no answer left for the dialog 'Tip'")) << r.output;
    EXPECT_TRUE(r.Has("UploadError")) << "the timeline shows the report\n" << r.output;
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
        {std::string("--content ") + DEMO_CONTENT + " --language Klingon", "unknown language 'Klingon'"},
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
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fclose(f);
    }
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
        {"--list-scenarios 2>/dev/null", 0, "move-read-write    exit 3"},
        {content + " --scenario nope", 2, "unknown scenario 'nope' (--list-scenarios)"},
        {content + " --scenario up-to-date", 2, "option '--scenario' needs --cdn"},
        {content + " --answers", 2, "option '--answers' needs a value"},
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
        {std::string("--content ") + DEMO_CONTENT + " --data-root " + file, 2,
         "the data root '" + file + "' is not a folder"},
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

// A version-control server that cannot be reached: the retry tip; Cancel-less, so no answer ends the run.
TEST(PlayerApp, AnExternalServerThatIsDownEndsInTheRetryTip) {
    TempRoot root;
    const RunResult r = RunPlayer(std::string("--content ") + DEMO_CONTENT +
                                  " --server http://127.0.0.1:1 --data-root " + root.Path() + " </dev/null");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Has("player: content server http://127.0.0.1:1")) << r.output;
    EXPECT_TRUE(r.Has("Version Control information request failure")) << r.output;
}

// A resource missing on every mount fails its download: the network tip asks; Cancel quits by design (3), and
// no answer at all ends the run with 1.
TEST(PlayerApp, ADownloadThatFailsForGoodAsksAndCancelQuitsByDesign) {
    TempRoot root;
    const std::string cdn = root.Path() + "/cdn";
    std::filesystem::create_directories(root.Path());
    std::filesystem::copy(DEMO_CDN, cdn, std::filesystem::copy_options::recursive);
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cdn))
        if (entry.path().filename().string().starts_with("news.")) removed += std::filesystem::remove(entry.path());
    ASSERT_EQ(removed, 1);
    const std::string args = std::string("--content ") + DEMO_CONTENT + " --cdn " + cdn + " </dev/null --data-root ";
    const RunResult cancelled = RunPlayer(args + root.Path() + "/a --answers cancel");
    EXPECT_EQ(cancelled.exitCode, 3) << cancelled.output;
    EXPECT_TRUE(cancelled.Has("> cancel")) << cancelled.output;
    EXPECT_FALSE(cancelled.Has("Greeting:")) << "scene 'Main' is not reached";
    const RunResult unanswered = RunPlayer(args + root.Path() + "/b");
    EXPECT_EQ(unanswered.exitCode, 1) << unanswered.output;
    EXPECT_TRUE(unanswered.Has("player: no answer left for the dialog")) << unanswered.output;
}

TEST(PlayerApp, MaxFramesEndsARunAsAQuitRequest) {
    TempRoot root;
    const RunResult r =
        RunPlayer(std::string("--content ") + DEMO_CONTENT + " --fast --max-frames 2 --data-root " + root.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Has("stopped after 3 frames")) << r.output;
    EXPECT_FALSE(r.Has("Quit: the game asks")) << "the run ended before the game's own quit";
}
