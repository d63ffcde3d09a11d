/*
 * Builds version lists from JSON with `list build`, reads them back with `list dump`, and checks
 * exit codes, stdout, stderr and the files left behind. The texts in kCanonical feed the tests
 * that expect success: one round trip runs over all of them, while the version and gzip tests use
 * only the GFU entry. The failure test writes its own small broken inputs and runs them from a
 * table. Tests share nothing on disk, since each makes its own TempFolder, but within a test the
 * output files are reused from run to run.
 */
#include "apps/restool/RestoolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using RestoolTest::RunTool;
using RestoolTest::TempFolder;

namespace {

// Lists in the form `list dump` writes them, one per kind, with every field set.
const char* const kCanonical[] = {
    R"({"kind":"GFU","version":3,"applicableGameVersion":"1.4.2","internalResourceVersion":"88",
        "variantPrefixUrl":"https://cdn.example/v/",
        "assets":[{"name":"Assets/UI/a.png","dependencyAssetIndexes":[1]},{"name":"Assets/UI/b.png","dependencyAssetIndexes":[]}],
        "resources":[{"name":"ui","rawName":"Packs/ui","variant":null,"extension":"dat","loadType":1,"length":5000,
                      "hashCode":-123,"zipLength":4000,"zipHashCode":77,"assetIndexes":[0,1]},
                     {"name":"hd","rawName":"Packs/hd","variant":"hd","extension":"bundle","loadType":0,"length":1,
                      "hashCode":2,"zipLength":3,"zipHashCode":4,"assetIndexes":[]}],
        "fileSystems":[{"name":"Packs/main","resourceIndexes":[0]}],
        "resourceGroups":[{"name":"base","resourceIndexes":[0,1]},{"name":"","resourceIndexes":[]}]})",
    R"({"kind":"GFP","version":2,"applicableGameVersion":"1","internalResourceVersion":"2","variantPrefixUrl":"",
        "assets":[{"name":"Assets/x.txt","dependencyAssetIndexes":[]}],
        "resources":[{"name":"r","rawName":"raw/r","variant":null,"extension":"txt","loadType":3,"length":9,
                      "hashCode":9,"packIndex":0,"assetIndexes":[0]}],
        "fileSystems":[],"resourceGroups":[]})",
    R"({"kind":"GFW","version":3,"internalResourceVersion":"7","isReady":true,
        "resources":[{"name":"a","rawName":"raw/a","variant":"sd","extension":"dat","loadType":2,"length":300,
                      "hashCode":-1,"status":3}],
        "fileSystems":[{"name":"packs/p","resourceIndexes":[0]}]})",
    R"({"kind":"GFR","version":1,"internalResourceVersion":"7","isReady":false,
        "resources":[{"name":"a","rawName":"a","variant":null,"extension":"bytes","loadType":0,"length":1,
                      "hashCode":1,"status":0}],
        "fileSystems":[]})",
    R"({"kind":"GFK","version":0,"offset":4096,"length":8589934592,"hashCode":-9,
        "resources":[{"name":"n","rawName":"raw/n","variant":null,"extension":"dat","loadType":1,"offset":5000000000,
                      "length":10,"hashCode":11,"zipLength":12,"zipHashCode":13}]})",
};

}  // namespace

// No `--version` is given, so the version in the JSON decides the layout and must come back
// unchanged. The GFK entry carries a length of 8589934592 and an offset of 5000000000, both beyond
// 32 bits, so a field narrowed on the way would show up here.
TEST(RestoolList, BuildThenDumpGivesBackTheInputForEveryKind) {
    TempFolder dir;
    for (const char* text : kCanonical) {
        ordered_json input = ordered_json::parse(text);
        RestoolTest::Write(dir / "in.json", input.dump());
        auto built = RunTool(dir.path, {"list", "build", dir / "in.json", dir / "out.bin"});
        // ASSERT leaves the whole test, so a kind that fails to build also keeps the later kinds
        // from running.
        ASSERT_EQ(built.exitCode, 0) << built.err;
        auto dumped = RunTool(dir.path, {"list", "dump", dir / "out.bin"});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
        // ordered_json compares objects with their key order, so dump has to write the keys in the
        // same order as kCanonical, not just the same values. A new or moved key in the dump needs
        // the same change in that table.
        EXPECT_EQ(ordered_json::parse(dumped.out), input) << dumped.out;
        EXPECT_TRUE(dumped.err.empty());
    }
}

// The input is the GFU text, which says version 3 itself, so rounds 0 to 2 also show that the flag
// wins over the JSON.
TEST(RestoolList, VersionFlagChoosesTheLayout) {
    TempFolder dir;
    RestoolTest::Write(dir / "in.json", kCanonical[0]);
    for (int v = 0; v <= 3; ++v) {
        auto built = RunTool(dir.path, {"list", "build", dir / "in.json", dir / "out.bin", "--version", std::to_string(v)});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        auto dumped = ordered_json::parse(RunTool(dir.path, {"list", "dump", dir / "out.bin"}).out);
        EXPECT_EQ(dumped["version"], v);
        EXPECT_EQ(dumped["resources"].size(), 2u);
        // Only version 2 on keeps file packs.
        EXPECT_EQ(dumped["fileSystems"].size(), v >= 2 ? 1u : 0u);
    }
    // 4 is the first number past the range the loop covers, and it must be refused rather than
    // lowered to 3.
    auto bad = RunTool(dir.path, {"list", "build", dir / "in.json", dir / "out.bin", "--version", "4"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("no version 4"), std::string::npos) << bad.err;
}

// The server keeps its lists gzip-compressed; dump reads them as they are served.
TEST(RestoolList, DumpReadsACompressedList) {
    TempFolder dir;
    RestoolTest::Write(dir / "in.json", kCanonical[0]);
    ASSERT_EQ(RunTool(dir.path, {"list", "build", dir / "in.json", dir / "out.bin"}).exitCode, 0);
    // `/` binds tighter than `+`, so each path is complete before the quotes are put round it. The
    // quotes let the temp path hold spaces. This step needs a shell and the gzip program on the
    // machine.
    ASSERT_EQ(std::system(("gzip -c '" + dir / "out.bin" + "' > '" + dir / "out.bin.gz" + "'").c_str()), 0);
    auto plain = RunTool(dir.path, {"list", "dump", dir / "out.bin"});
    auto packed = RunTool(dir.path, {"list", "dump", dir / "out.bin.gz"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(packed.out, plain.out);
    // Twelve bytes keep the gzip magic and the ten-byte fixed header but almost nothing after it,
    // so the file is still recognised as gzip and the failure comes from unpacking.
    RestoolTest::Write(dir / "cut.gz", RestoolTest::Slurp(dir / "out.bin.gz").substr(0, 12));
    auto cut = RunTool(dir.path, {"list", "dump", dir / "cut.gz"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("is gzip data that cannot be unpacked"), std::string::npos) << cut.err;
}

// The broken inputs are written first, then a table pairs each command line with a part of the
// message it must give. Each input is meant to have one fault, so that the expected message can
// only come from that check.
TEST(RestoolList, BadInputExitsWithOneAndAMessage) {
    TempFolder dir;
    // Used twice: `list build` must call it invalid JSON, and `list dump` must say that it is not
    // a version list.
    RestoolTest::Write(dir / "not-json.json", "{\"kind\": ");
    // Also run with `--version x`, where the expected message is about the flag, so the flag has
    // to be checked before the missing kind is noticed.
    RestoolTest::Write(dir / "no-kind.json", "{}");
    RestoolTest::Write(dir / "bad-kind.json", R"({"kind":"GFX"})");
    RestoolTest::Write(dir / "no-name.json", R"({"kind":"GFW","resources":[{"name":"","length":1}]})");
    // 256 is one more than a byte can hold.
    RestoolTest::Write(dir / "big-type.json", R"({"kind":"GFW","resources":[{"name":"a","loadType":256,"length":1}]})");
    // The name has 300 characters, and the message must quote only the first 80 and then give the
    // full count.
    RestoolTest::Write(dir / "long.json", std::string(R"({"kind":"GFW","resources":[{"name":")") + std::string(300, 'x') +
                                              "\",\"length\":1}]}");
    // Both resources lack a length, and the message must name the first, resources[0].
    RestoolTest::Write(dir / "no-length.json", R"({"kind":"GFW","resources":[{"name":"a"},{"name":"b"}]})");
    // The correct `length` is there too, so the extra key is the only thing to complain about.
    RestoolTest::Write(dir / "typo.json", R"({"kind":"GFW","resources":[{"name":"a","length":1,"lenght":2}]})");
    // Whole arrays may be left out, as eighteen.json below does, so without a check for unknown
    // keys a misspelt array could pass for an absent one.
    RestoolTest::Write(dir / "top-typo.json", R"({"kind":"GFW","resorces":[]})");
    // Two assets make 0 and 1 the valid indexes, so the 2 in dep-out.json is the first one out of
    // range. The dependency of y.png on 0 is valid.
    const std::string assets = R"("assets":[{"name":"x.png"},{"name":"y.png","dependencyAssetIndexes":[0]}])";
    RestoolTest::Write(dir / "dep-out.json", R"({"kind":"GFU",)" + assets +
                                                 R"(,"resources":[{"name":"r","length":1,"assetIndexes":[0,2]}]})");
    RestoolTest::Write(dir / "dep-neg.json", R"({"kind":"GFP","assets":[{"name":"x","dependencyAssetIndexes":[-1]}]})");
    // The name x stands at 0 and again at 2; the message must name the later entry and point back
    // to the earlier one.
    RestoolTest::Write(dir / "dup.json", R"({"kind":"GFP","assets":[{"name":"x"},{"name":"y"},{"name":"x"}]})");
    RestoolTest::Write(dir / "fs-out.json", R"({"kind":"GFR","resources":[{"name":"r","length":1}],)"
                                                R"("fileSystems":[{"name":"f","resourceIndexes":[1]}]})");
    RestoolTest::Write(dir / "short.bin", "GF");
    // Three bytes of kind and one of version put the next field at byte 4, counted from 0. That is
    // the position the message must give, although the file is 5 bytes long.
    RestoolTest::Write(dir / "cut.bin", std::string("GFU\x03\x02", 5));
    RestoolTest::Write(dir / "v9.bin", std::string("GFW\x09", 4));
    // A list of 18 assets, cut inside the last one's name.
    std::string eighteen = R"({"kind":"GFP","assets":[)";
    for (int i = 0; i < 18; ++i) eighteen += (i ? ",{\"name\":\"a" : "{\"name\":\"a") + std::to_string(i) + "\"}";
    RestoolTest::Write(dir / "eighteen.json", eighteen + "]}");
    ASSERT_EQ(RunTool(dir.path, {"list", "build", dir / "eighteen.json", dir / "eighteen.bin"}).exitCode, 0);
    const std::string whole = RestoolTest::Slurp(dir / "eighteen.bin");
    // Assets are counted from 0 in the message, so the last of the 18 is asset 17. The expected
    // byte 108 follows from the encoded size of everything before that name, so a change to the
    // names or the layout moves it.
    RestoolTest::Write(dir / "cut-asset.bin", whole.substr(0, whole.size() - 7));
    // Case must stay an aggregate: brace-initialising `cases` directly is what keeps the arrays
    // behind the initializer_list members alive as long as `cases`. With a constructor, or with
    // the cases copied into a longer-lived container, `args` would dangle.
    struct Case {
        std::initializer_list<std::string> args;
        std::string message;
    } cases[] = {
        {{"list", "dump", dir / "missing.bin"}, "Could not find file"},
        {{"list", "dump", dir / "short.bin"}, "too short"},
        {{"list", "dump", dir / "cut.bin"},
         "(GFU version 3, 5 bytes) is truncated at byte 4 while reading the list's internal resource version: "},
        {{"list", "dump", dir / "cut-asset.bin"}, "is truncated at byte 108 while reading asset 17's name: "},
        {{"list", "dump", dir / "v9.bin"}, "Deserialize callback '9' is not exist."},
        {{"list", "dump", dir / "not-json.json"}, "not a version list"},
        {{"list", "build", dir / "not-json.json", dir / "o"}, "not valid JSON"},
        {{"list", "build", dir / "no-kind.json", dir / "o"}, "missing string 'kind'"},
        {{"list", "build", dir / "bad-kind.json", dir / "o"}, "unknown kind 'GFX'"},
        {{"list", "build", dir / "no-name.json", dir / "o"}, "Name is invalid."},
        {{"list", "build", dir / "big-type.json", dir / "o"}, "'loadType' is out of range"},
        {{"list", "build", dir / "long.json", dir / "o"}, "'" + std::string(80, 'x') + "... (300 characters)' is too long."},
        {{"list", "build", dir / "no-length.json", dir / "o"}, "resources[0] ('a'): missing 'length'"},
        {{"list", "build", dir / "typo.json", dir / "o"}, "resources[0] ('a'): unknown key 'lenght'"},
        {{"list", "build", dir / "top-typo.json", dir / "o"}, "the list: unknown key 'resorces'"},
        {{"list", "build", dir / "dep-out.json", dir / "o"},
         "resources[0] ('r'): 'assetIndexes' holds 2, but there are 2 assets (0 to 1)"},
        {{"list", "build", dir / "dep-neg.json", dir / "o"}, "assets[0] ('x'): 'dependencyAssetIndexes' holds -1"},
        {{"list", "build", dir / "dup.json", dir / "o"}, "assets[2] ('x'): the name is also the name of assets[0]"},
        {{"list", "build", dir / "fs-out.json", dir / "o"}, "fileSystems[0] ('f'): 'resourceIndexes' holds 1"},
        {{"list", "build", dir / "no-kind.json", dir / "o", "--version", "x"}, "--version needs a number"},
    };
    for (const auto& c : cases) {
        auto r = RunTool(dir.path, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted '" << c.message << "' in: " << r.err;
        // Errors belong on stderr alone, so a caller that pipes stdout gets no partial output.
        EXPECT_TRUE(r.out.empty());
    }
    // All the refused builds name the same output `o`, so one look after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(dir / "o"));  // a refused build writes nothing
}
