// restool content verify: a built server folder checked against its own list, as a user runs it.
#include "apps/restool/RestoolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

using RestoolTest::RunTool;
using RestoolTest::TempFolder;

namespace {

namespace fs = std::filesystem;

// The served file whose name starts with the prefix (its hash is not known up front).
std::string Served(const std::string& folder, const std::string& prefix) {
    // Looks at the top level only, so copies in the package folder below the output are not found.
    // Directory order is unspecified, so the prefix should match a single file; the dot in "big."
    // helps with that.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) return e.path().string();
    // An empty string means that no file name starts with the prefix.
    return {};
}

// One way to damage a built folder and what verify must then answer.
struct Case {
    const char* what;
    // Receives the output folder after the build and before verify; the "as built" case leaves it
    // alone as the control.
    std::function<void(const std::string& out)> damage;
    int exitCode;
    const char* fragment;  // in stderr, or in stdout when the exit code is 0
};

}  // namespace

// Two resources give "3 files" in the undamaged case, one more than the resources themselves.
TEST(RestoolContentVerify, NamesEveryFaultOfABuiltFolder) {
    const Case cases[] = {
        {"as built", [](const std::string&) {}, 0, "3 files, "},
        {"missing resource", [](const std::string& out) { fs::remove(Served(out, "big.")); }, 1,
         "missing: 'big."},
        {"longer resource", [](const std::string& out) { RestoolTest::Write(Served(out, "note."), "raw text!"); }, 1,
         "bytes, the list says 8"},
        {"same length, other bytes",
         [](const std::string& out) { RestoolTest::Write(Served(out, "note."), "RAW TEXT"); }, 1,
         "has hash code"},
        {"unlisted file", [](const std::string& out) { RestoolTest::Write(out + "/stray.dat", "x"); }, 1,
         "not listed: 'stray.dat'"},
        {"damaged list",
         [](const std::string& out) { RestoolTest::Write(Served(out, "ResFrameworkVersion."), "GFU"); }, 1,
         "'ResFrameworkVersion."},
        {"no version.json", [](const std::string& out) { fs::remove(out + "/version.json"); }, 1,
         "has no version.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder and build for each case keep one case's damage from showing up in the
        // next.
        TempFolder dir;
        fs::create_directories(dir / "src");
        RestoolTest::Write(dir / "src/big.bin", std::string(5000, 'b'));
        RestoolTest::Write(dir / "src/note.txt", "raw text");
        // Turning compression off keeps the served note at the 8 bytes of "raw text". The damage
        // cases rely on that: "raw text!" has 9 bytes and fails on length, while "RAW TEXT" also
        // has 8 and can be told apart only by its hash code.
        RestoolTest::Write(dir / "src/content.json", R"({"resources": {"note.txt": {"compress": false}}})");
        auto built = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.0",
                                        "--resource-version", "3"});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        c.damage(dir / "out");
        auto verified = RunTool(dir.path, {"content", "verify", dir / "out"});
        EXPECT_EQ(verified.exitCode, c.exitCode) << verified.out << verified.err;
        // Faults are printed on stderr and the summary on stdout, so the expected exit code picks
        // the stream to search.
        EXPECT_NE((c.exitCode == 0 ? verified.out : verified.err).find(c.fragment), std::string::npos)
            << verified.out << verified.err;
        // A pipe gets no progress line.
        EXPECT_EQ(verified.err.find('\r'), std::string::npos);
    }
}

// Too few or too many arguments give 2; a well-formed line that names a folder which does not
// exist gives 1, with a message.
TEST(RestoolContentVerify, CommandLineOfTheWrongShapeExits2) {
    TempFolder dir;
    EXPECT_EQ(RunTool(dir.path, {"content", "verify"}).exitCode, 2);
    EXPECT_EQ(RunTool(dir.path, {"content", "verify", dir.path, "extra"}).exitCode, 2);
    auto none = RunTool(dir.path, {"content", "verify", dir / "none"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("No server folder"), std::string::npos) << none.err;
}

TEST(RestoolContentVerify, ATerminalSeesProgressLinesAndAPipeNone) {
    TempFolder dir;
    fs::create_directories(dir / "src");
    RestoolTest::Write(dir / "src/a.txt", "a");
    RestoolTest::Write(dir / "src/b.txt", "b");
    // Kept in a variable so that the piped run and the terminal run use exactly the same command
    // line.
    const std::initializer_list<std::string> build = {"content", "build", dir / "src", dir / "out", "--app-version",
                                                      "1.0", "--resource-version", "3"};
    auto piped = RunTool(dir.path, build);
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    auto built = RestoolTest::RunToolOnTerminal(dir.path, build);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // The progress line is erased on screen once done equals total, but the captured stream still
    // holds the bytes written before that. The leading \r is part of each progress report.
    EXPECT_NE(built.err.find("\rbuilding 2/2 files"), std::string::npos) << built.err;
    EXPECT_NE(built.out.find("\"ResourceCount\": 2"), std::string::npos) << built.out;

    auto verified = RestoolTest::RunToolOnTerminal(dir.path, {"content", "verify", dir / "out"});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_NE(verified.err.find("\rverifying 3/3 files"), std::string::npos) << verified.err;
    EXPECT_NE(verified.out.find("3 files, "), std::string::npos) << verified.out;
    EXPECT_NE(verified.out.find("all right"), std::string::npos) << verified.out;
}

// Large files take the stored path when they do not compress and deflate otherwise, at every level.
TEST(RestoolContentVerify, EveryLevelBuildsAFolderThatVerifies) {
    // The fixed seed makes the data the same on every run, as the standard defines the output of
    // mt19937 exactly.
    std::mt19937 random(3);
    std::string noise(1 << 20, '\0'), words;
    // The cast keeps the low eight bits of each number, giving bytes that deflate cannot shrink.
    for (char& c : noise) c = static_cast<char>(random());
    while (words.size() < noise.size()) words += "harbour " + std::to_string(random() % 1000) + " ";
    // Incompressible at the start and the end only: the middle slice keeps it deflated.
    const std::string mixed = noise.substr(0, 1 << 18) + words.substr(0, 1 << 19) + noise.substr(0, 1 << 18);
    for (const char* level : {"0", "1", "12"}) {
        SCOPED_TRACE(level);
        TempFolder dir;
        fs::create_directories(dir / "src");
        RestoolTest::Write(dir / "src/noise.bin", noise);
        RestoolTest::Write(dir / "src/words.txt", words);
        RestoolTest::Write(dir / "src/mixed.bin", mixed);
        auto built = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.0",
                                        "--resource-version", "3", "--level", level});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        auto verified = RunTool(dir.path, {"content", "verify", dir / "out"});
        EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
        const auto noiseSize = fs::file_size(Served(dir / "out", "noise."));
        // Allows a tenth of a percent for wrapping: 1048576 bytes of noise may grow by less than
        // 1048.
        EXPECT_LT(noiseSize, noise.size() + noise.size() / 1000);
        // Looks at the first character only, which is enough for "0", "1" and "12"; level 0 stores
        // without compressing.
        const bool deflates = level[0] != '0';
        // Comparing with deflates tests both directions: levels 1 and 12 must get below half the
        // size, and level 0 must not.
        EXPECT_EQ(fs::file_size(Served(dir / "out", "words.")) < words.size() / 2, deflates);
        // mixed has 1048576 bytes, of which 524288 are noise. Getting below three quarters,
        // 786432, means the 524288 bytes of words in the middle must shrink to less than half,
        // which shows that the noisy ends did not cause the file to be stored.
        EXPECT_EQ(fs::file_size(Served(dir / "out", "mixed.")) < mixed.size() * 3 / 4, deflates);
    }
}
