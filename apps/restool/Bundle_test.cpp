/*
 * Runs the bundle subcommands on folders written into a temporary directory and checks exit codes,
 * printed text and the files left behind. Each test writes its input with WriteIn, hands a command
 * line to RunTool and reads exitCode, out and err from the result. The first test carries one
 * bundle through build, ls and extract, so its later steps depend on the file made by the first.
 * The second sends bad folders, bundles and names through a table and then checks that no output
 * file appeared.
 */
#include "apps/restool/RestoolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using nlohmann::json;
using RestoolTest::RunTool;
using RestoolTest::TempFolder;

namespace {

// A 1x1 PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F,
                              0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
                              0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00,
                              0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Creates the parent folders first, so a test can name a nested path such as
// "in/Assets/Tex/bg.png" directly.
void WriteIn(const TempFolder& dir, const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
    RestoolTest::Write(dir / rel, text);
}

}  // namespace

TEST(RestoolBundle, BuildThenListGivesEveryFileWithKindAndDependencies) {
    TempFolder dir;
    WriteIn(dir, "in/Assets/Scenes/Main.scene", R"({"objects": [{"id": 1, "name": "Main", "components": [
        {"id": 2, "type": "X", "fields": {"a": {"asset": "Assets/Tex/bg.png"}, "b": [{"asset": "Assets/UI/GUI/Common.spriteatlas#dot"}]}}]}]})");
    // The length is given because the image contains zero bytes, at which a plain C string would
    // end.
    WriteIn(dir, "in/Assets/Tex/bg.png", std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng)));
    WriteIn(dir, "in/Assets/UI/GUI/Common.spriteatlas", R"({"tag": "Common", "texture": "Assets/Tex/bg.png"})");
    WriteIn(dir, "in/appConfig.txt", "{}");
    WriteIn(dir, "in/data.bytes", "xyz");
    auto build = RunTool(dir.path, {"bundle", "build", dir / "in", dir / "out.bundle"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_NE(build.out.find("5 entries"), std::string::npos) << build.out;

    auto ls = RunTool(dir.path, {"bundle", "ls", dir / "out.bundle"});
    ASSERT_EQ(ls.exitCode, 0) << ls.err;
    json doc = json::parse(ls.out);
    EXPECT_EQ(doc["length"].get<uint64_t>(), std::filesystem::file_size(dir / "out.bundle"));
    EXPECT_FALSE(doc["scenesOnly"].get<bool>());
    std::map<std::string, json> byName;
    for (const auto& e : doc["entries"]) byName[e["name"].get<std::string>()] = e;
    // The map merges entries of equal name, so a size of five shows five different names. Stopping
    // here also keeps the lookups below from working on absent entries.
    ASSERT_EQ(byName.size(), 5u);
    EXPECT_EQ(byName["Assets/Scenes/Main.scene"]["kind"], "Scene");
    // Array comparison also fixes the order: the texture sits under field "a", the atlas under
    // "b". The atlas is referenced as "Common.spriteatlas#dot" but must be listed without "#dot".
    EXPECT_EQ(byName["Assets/Scenes/Main.scene"]["dependencies"],
              json::parse(R"(["Assets/Tex/bg.png", "Assets/UI/GUI/Common.spriteatlas"])"));
    EXPECT_EQ(byName["Assets/Tex/bg.png"]["kind"], "Texture");
    EXPECT_EQ(byName["Assets/UI/GUI/Common.spriteatlas"]["dependencies"], json::parse(R"(["Assets/Tex/bg.png"])"));
    EXPECT_EQ(byName["appConfig.txt"]["kind"], "Text");
    EXPECT_EQ(byName["data.bytes"]["kind"], "Binary");
    EXPECT_EQ(byName["data.bytes"]["length"], 3);

    // An entry comes back out byte for byte, found ignoring ASCII case as the loader does.
    auto extracted = RunTool(dir.path, {"bundle", "extract", dir / "out.bundle", "assets/tex/BG.png", dir / "bg.png"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    // The request used other letter case, so finding the stored spelling in the output shows that
    // the match ignored case and that the entry's own name is printed.
    EXPECT_NE(extracted.out.find("Assets/Tex/bg.png: " + std::to_string(sizeof(kPng)) + " bytes"), std::string::npos) << extracted.out;
    EXPECT_EQ(RestoolTest::Slurp(dir / "bg.png"), std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng)));

    // A folder of scenes only makes a scene bundle.
    WriteIn(dir, "scenes/Main.scene", R"({"objects": []})");
    ASSERT_EQ(RunTool(dir.path, {"bundle", "build", dir / "scenes", dir / "scenes.bundle"}).exitCode, 0);
    EXPECT_TRUE(json::parse(RunTool(dir.path, {"bundle", "ls", dir / "scenes.bundle"}).out)["scenesOnly"].get<bool>());
}

// Cases in the table are well-formed command lines that fail on their files, hence exit 1 for all
// of them; the argument count error at the end gives 2.
TEST(RestoolBundle, RefusalsExitWithOneAndAMessage) {
    TempFolder dir;
    WriteIn(dir, "badpng/a.png", "not a png");
    WriteIn(dir, "baddoc/a.prefab", "{broken");
    WriteIn(dir, "badatlas/a.spriteatlas", R"({"tag": "x"})");
    WriteIn(dir, "junk.bundle", std::string(100, 'j'));
    // The lone byte E9 is not valid UTF-8. The table expects it shown as EF BF BD, the UTF-8 form
    // of the replacement character. Writing this file needs a file system that accepts arbitrary
    // bytes in names.
    WriteIn(dir, "latin1/caf\xe9.txt", "text");
    struct Case {
        // An initializer_list does not own its strings. They live as long as the cases array
        // because it is brace-initialized in place; copying a Case somewhere that outlives the
        // array would leave args dangling.
        std::initializer_list<std::string> args;
        const char* message;
    } cases[] = {
        {{"bundle", "build", dir / "none", dir / "o"}, "no folder at"},
        {{"bundle", "build", dir / "badpng", dir / "o"}, "'a.png'"},
        {{"bundle", "build", dir / "baddoc", dir / "o"}, "is not a JSON object"},
        {{"bundle", "build", dir / "badatlas", dir / "o"}, "needs a \"tag\" and a \"texture\""},
        {{"bundle", "ls", dir / "junk.bundle"}, "is not a valid bundle"},
        {{"bundle", "ls", dir / "missing.bundle"}, "no bundle at"},
        {{"bundle", "build", dir / "latin1", dir / "o"}, "the file name 'caf\xef\xbf\xbd.txt' in '"},
        {{"bundle", "extract", dir / "junk.bundle", "a", dir / "o"}, "is not a valid bundle"},
        {{"bundle", "extract", dir / "missing.bundle", "a", dir / "o"}, "no bundle at"},
    };
    for (const auto& c : cases) {
        auto r = RunTool(dir.path, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted '" << c.message << "' in: " << r.err;
    }
    // The build and extract cases share the output path "o", so one check after the loop covers
    // them all.
    EXPECT_FALSE(std::filesystem::exists(dir / "o"));

    WriteIn(dir, "one/a.txt", "a");
    ASSERT_EQ(RunTool(dir.path, {"bundle", "build", dir / "one", dir / "one.bundle"}).exitCode, 0);
    // The bundle itself is valid here, so the refusal comes from the name lookup and not from the
    // check of the bundle.
    auto absent = RunTool(dir.path, {"bundle", "extract", dir / "one.bundle", "b.txt", dir / "o"});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.err.find("has no entry 'b.txt'"), std::string::npos) << absent.err;
    // OUT is left off: three arguments after "bundle" instead of four, a malformed line and so
    // exit 2.
    EXPECT_EQ(RunTool(dir.path, {"bundle", "extract", dir / "one.bundle", "a.txt"}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "o"));
}
