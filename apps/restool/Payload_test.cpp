// restool payload, run as the build pipeline runs it, checked against the launcher's own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "apps/restool/RestoolRun.h"
#include "launcher/entry/ResourceVersion.h"

namespace {

namespace fs = std::filesystem;
using RestoolTest::RunTool;
using RestoolTest::Slurp;
using Travok::Launcher::ResourceVersion;

// Gives each test its own scratch folder: the source files sit in `dir` itself and the built
// payloads go to `dir/hotdll`. Build stores under the source's base name, so keeping the two apart
// leaves the originals intact for comparison.
class RestoolPayload : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep tests that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("restool-payload-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "hotdll");
        Write("meta.bytes", std::string(700, 'm'));
        Write("Game.so", "game code");
        // The empty payload covers the zero-length case: it must still be written, listed and read
        // back as empty.
        Write("Ui.so", "");
        Write("scenes", "bundle bytes");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the tool is started.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    std::vector<uint8_t> Bytes(const std::string& name) const {
        const std::string s = Slurp(P(name));
        return std::vector<uint8_t>(s.begin(), s.end());
    }
};

TEST_F(RestoolPayload, BuildWritesTheListAndPayloadsTheLauncherReads) {
    auto r = RunTool(dir.string(), {"payload", "build", P("hotdll"), "--aot", P("meta.bytes"), "--hot", P("Game.so"),
                                    P("Ui.so"), "--extra", P("scenes")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ResourceVersion version;
    ASSERT_TRUE(version.Deserialize(Bytes("hotdll/version.dat")));
    EXPECT_EQ(version.AotAssemblyNames(), std::vector<std::string>{"meta.bytes"});
    EXPECT_EQ(version.HotUpdateAssemblyNames(), (std::vector<std::string>{"Game.so", "Ui.so"}))
        << "the load order is the order given; extras are not listed";
    // This loop includes "scenes": an extra is missing from the list but must be scrambled like
    // the listed files.
    for (const char* name : {"meta.bytes", "Game.so", "Ui.so", "scenes"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> stored = Bytes(std::string("hotdll/") + name);
        // AddAsset gets the stored, scrambled bytes and GetAssetData must return the source bytes,
        // which ties the tool's addend to the one the launcher's class uses.
        version.AddAsset(name, std::move(stored));
        EXPECT_EQ(*version.GetAssetData(name), Bytes(name)) << "the launcher's unscramble gives the original";
    }
    EXPECT_TRUE(fs::is_empty(dir / "hotdll") == false);
    for (const auto& e : fs::directory_iterator(dir / "hotdll"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no temporaries left behind";

    auto shown = RunTool(dir.string(), {"payload", "show", P("hotdll/version.dat")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"Game.so\""), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"meta.bytes\""), std::string::npos) << shown.out;
}

TEST_F(RestoolPayload, ScrambleAndUnscrambleRoundTripAgainstTheLibrary) {
    ASSERT_EQ(RunTool(dir.string(), {"payload", "scramble", P("meta.bytes"), P("m.x")}).exitCode, 0);
    // The expected bytes come from the library's Xor without an addend, so the tool's default has
    // to agree with the library's.
    std::vector<uint8_t> expected = Bytes("meta.bytes");
    ResourceVersion::Xor(expected);
    EXPECT_EQ(Bytes("m.x"), expected);
    ASSERT_EQ(RunTool(dir.string(), {"payload", "unscramble", P("m.x"), P("m.back")}).exitCode, 0);
    EXPECT_EQ(Bytes("m.back"), Bytes("meta.bytes"));

    // An explicit 0 must reach Xor as a value and not be taken for an absent option, which would
    // select kAddend.
    ASSERT_EQ(RunTool(dir.string(), {"payload", "scramble", P("Game.so"), P("g.x"), "--addend", "0"}).exitCode, 0);
    std::vector<uint8_t> zeroKey = Bytes("Game.so");
    ResourceVersion::Xor(zeroKey, 0);
    EXPECT_EQ(Bytes("g.x"), zeroKey);
}

TEST_F(RestoolPayload, BadInputExitsOneWithAReason) {
    // The length is passed explicitly because the data holds NUL bytes; streaming the literal with
    // << would stop at the first one.
    std::ofstream(dir / "bad.dat", std::ios::binary).write("\xff\xff\xff\x7f\0\0\0\0\0\0\0\0", 12);
    auto damaged = RunTool(dir.string(), {"payload", "show", P("bad.dat")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("exceeds the"), std::string::npos) << "the reader's own error: " << damaged.err;

    // The file has to exist under this name, so that the refusal comes from the name check and not
    // from a failed read.
    Write("version.dat", "x");
    // Each row has an acceptable command-line shape but bad content, hence exit code 1 and not 2.
    // For example, "build HOTDLL_DIR" has the two arguments Build demands, gets past the count
    // check and fails because both lists are empty; 300 parses as a number but exceeds 255.
    const struct {
        const char* what;
        std::initializer_list<std::string> args;
        const char* reason;
    } rows[] = {
        {"payload named like the list", {"payload", "build", P("hotdll"), "--hot", P("version.dat")}, "cannot be a payload name"},
        {"two payloads of one name", {"payload", "build", P("hotdll"), "--aot", P("Game.so"), "--hot", P("Game.so")}, "two payloads"},
        {"bad addend", {"payload", "scramble", P("Game.so"), P("o"), "--addend", "300"}, "--addend"},
        {"no files", {"payload", "build", P("hotdll")}, "--aot or --hot"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto r = RunTool(dir.string(), row.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
    }
}

}  // namespace
