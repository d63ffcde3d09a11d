// restool prefs, run as the user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "testing/ProcessRun.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Result {
    int exitCode;
    // Holds the error messages as well as the normal output: the tests look for both here.
    std::string out;
};

// `args` is pasted into the command line as it stands, so callers must quote whatever the shell
// would split or interpret.
Result RunRestool(const std::string& args) {
    Testing::ProcessResult r = Testing::RunCommand(std::string(RESTOOL_PATH) + " " + args);
    return {r.exitCode, std::move(r.output)};
}

class RestoolPrefs : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("restool-prefs-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With the error_code overload a failed cleanup doesn't throw and doesn't turn into a test
        // failure.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Dir() const { return "'" + dir.string() + "'"; }
    // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    // The whole output is parsed, so any stray line beside the JSON makes the parse throw.
    Json Dump() {
        Result r = RunRestool("prefs dump " + Dir());
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return Json::parse(r.out);
    }
};

TEST_F(RestoolPrefs, SetThenDumpEveryKind) {
    struct Case {
        const char* kind;
        const char* key;
        const char* value;
        Json expected;
    };
    // Picks the edges of each kind: the smallest 32-bit int, a float that isn't exact in binary,
    // NaN and an infinity that must come out as strings, and a string with quotes that has to
    // survive both the shell and JSON.
    const Case cases[] = {
        {"bool", "b", "true", true},
        {"int", "i", "-2147483648", -2147483648LL},
        {"float", "f", "0.1", 0.1},
        {"float", "n", "nan", "NaN"},
        {"vector2", "v2", "1,2", Json{{"x", 1.0}, {"y", 2.0}}},
        {"vector3", "v3", "1,2,-inf", Json{{"x", 1.0}, {"y", 2.0}, {"z", "-Infinity"}}},
        {"vector4", "v4", "1,2,3,4", Json{{"x", 1.0}, {"y", 2.0}, {"z", 3.0}, {"w", 4.0}}},
        {"string", "s", "'he said \"hi\"'", "he said \"hi\""},
    };
    // Every set is a separate process, so the final dump also proves that a later edit keeps the
    // values saved by earlier ones.
    for (const Case& c : cases) {
        Result r = RunRestool(std::string("prefs set ") + Dir() + " " + c.kind + " " + c.key + " " + c.value);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out, "PlayerData.xg\n");
    }
    Json dump = Dump();
    EXPECT_EQ(dump["file"], "PlayerData.xg");
    EXPECT_EQ(dump["encrypted"], false);
    const char* stores[] = {"bool", "int", "float", "vector2", "vector3", "vector4", "string"};
    std::size_t i = 0;
    // Works because the ordered JSON type iterates in the order of the text; the plain json type
    // would sort the keys and hide a changed order.
    for (auto it = dump["stores"].begin(); it != dump["stores"].end(); ++it, ++i) ASSERT_EQ(it.key(), stores[i]);
    // The float case compares with the double 0.1, which matches only because dump goes through
    // the shortest text and doesn't widen the float.
    for (const Case& c : cases) EXPECT_EQ(dump["stores"][c.kind][c.key], c.expected) << c.kind << " " << c.key;
}

TEST_F(RestoolPrefs, EncryptSwitchesTheTwinAndKeepsTheValues) {
    ASSERT_EQ(RunRestool("prefs set " + Dir() + " int a 1").exitCode, 0);
    Result r = RunRestool("prefs set " + Dir() + " --encrypt int b 2");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "PlayerDataQN.xg\n");
    // Switching modes must remove the plain twin: it is tried first when reading, so a leftover
    // would hide the newer encrypted values.
    EXPECT_FALSE(fs::exists(dir / "PlayerData.xg"));
    Json dump = Dump();
    EXPECT_EQ(dump["file"], "PlayerDataQN.xg");
    EXPECT_EQ(dump["encrypted"], true);
    EXPECT_EQ(dump["stores"]["int"], (Json{{"a", 1}, {"b", 2}}));
    // Without an option the mode comes from the store found on disk, here the encrypted twin.
    r = RunRestool("prefs set " + Dir() + " int c 3");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "PlayerDataQN.xg\n");
    EXPECT_EQ(Dump()["file"], "PlayerDataQN.xg") << "an edit without an option keeps the encrypted store encrypted";
    EXPECT_FALSE(fs::exists(dir / "PlayerData.xg"));
    ASSERT_EQ(RunRestool("prefs set " + Dir() + " --plain int d 4").exitCode, 0);
    dump = Dump();
    EXPECT_EQ(dump["file"], "PlayerData.xg") << "--plain changes the mode";
    // All four values have survived the way from plain to encrypted and back.
    EXPECT_EQ(dump["stores"]["int"], (Json{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}));
    ASSERT_EQ(RunRestool("prefs set " + Dir() + " int e 5").exitCode, 0);
    EXPECT_EQ(Dump()["file"], "PlayerData.xg") << "and the plain store stays plain";
}

TEST_F(RestoolPrefs, DataRootPointsToItsPersistentFolder) {
    fs::create_directories(dir / "persistent");
    // Puts a real store in the inner folder, so the refusals below come from pointing at its
    // parent and not from missing data.
    ASSERT_EQ(RunRestool("prefs set '" + (dir / "persistent").string() + "' --encrypt int a 1").exitCode, 0);
    // Both sub-commands must refuse; a set that went through would start a second store beside the
    // real one.
    for (const std::string& args : {"prefs dump " + Dir(), "prefs set " + Dir() + " int a 2"}) {
        Result r = RunRestool(args);
        EXPECT_EQ(r.exitCode, 1) << args;
        EXPECT_NE(r.out.find("is a data root; its preferences live in '" + (dir / "persistent").string() + "'"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_FALSE(fs::exists(dir / "PlayerData.xg")) << "nothing is written beside the persistent folder";
}

TEST_F(RestoolPrefs, DumpChangesNothingAndRefusesUnreadableFiles) {
    {
        // Readable neither as JSON nor as cipher text, so both attempts fail. The temporary stream
        // closes here, before the tool runs.
        std::ofstream(dir / "PlayerData.xg") << "garbage";
    }
    Result r = RunRestool("prefs dump " + Dir());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("no readable preferences file"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "PlayerData.xg")) << "a dump never sets a file aside";
    EXPECT_FALSE(fs::exists(dir / "PlayerData.xg.corrupt"));
    // With the file gone the same folder is merely empty, which is a success with a null file name
    // and not an error.
    fs::remove(dir / "PlayerData.xg");
    Json empty = Dump();
    EXPECT_TRUE(empty["file"].is_null());
    EXPECT_TRUE(fs::is_empty(dir)) << "a dump of an empty folder writes no file";
}

TEST_F(RestoolPrefs, BadUsageIsRefused) {
    // Wrong argument counts exit with 2: no sub-command, dump without a folder, and set with two
    // arguments where kind, key and value are needed.
    const std::string malformed[] = {"prefs", "prefs dump", "prefs set " + Dir() + " int k"};
    for (const std::string& args : malformed) {
        Result r = RunRestool(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("restool prefs dump <folder>"), std::string::npos) << args << "\n" << r.out;
    }
    // The right number of arguments but a bad folder, kind or value exits with 1. 2147483648 is
    // one above the largest 32-bit int, and the quoted '' reaches the tool as an empty argument.
    const std::string bad[] = {
        "prefs dump /nonexistent/folder",
        "prefs set " + Dir() + " long k 1",
        "prefs set " + Dir() + " int k 2147483648",
        "prefs set " + Dir() + " int k 12x",
        "prefs set " + Dir() + " bool k yes",
        "prefs set " + Dir() + " float k ''",
        "prefs set " + Dir() + " vector3 k 1,2",
        "prefs set /nonexistent/folder int k 1",
    };
    for (const std::string& args : bad) {
        Result r = RunRestool(args);
        EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("restool prefs dump <folder>"), std::string::npos) << args << "\n" << r.out;
    }
    // Holds for every set above, since kind, folder and value are checked before Save is reached.
    EXPECT_TRUE(fs::is_empty(dir)) << "refused input writes nothing";
}

}  // namespace
