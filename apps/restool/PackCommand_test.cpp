/*
 * Runs the pack subcommands through RunTool on real files in a TempFolder and checks exit codes,
 * messages and contents. One test follows a single pack through its life, so its steps depend on
 * order: each works on what the earlier ones left. The other fills a pack that has room for one
 * file, writes several damaged ones, and runs a table of commands that must all be refused.
 */
#include "apps/restool/RestoolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using RestoolTest::RunTool;
using RestoolTest::TempFolder;

TEST(RestoolPack, CreateAddListGetMoveRemove) {
    TempFolder dir;
    std::string pack = dir / "p.gff";
    ASSERT_EQ(RunTool(dir.path, {"pack", "create", pack, "--max-files", "4", "--max-blocks", "16"}).exitCode, 0);
    RestoolTest::Write(dir / "a.bin", std::string(5000, 'a'));
    RestoolTest::Write(dir / "b.bin", "bee");
    ASSERT_EQ(RunTool(dir.path, {"pack", "add", pack, "dir/a.bin", dir / "a.bin"}).exitCode, 0);
    ASSERT_EQ(RunTool(dir.path, {"pack", "add", pack, "b", dir / "b.bin"}).exitCode, 0);
    auto ls = RunTool(dir.path, {"pack", "ls", pack});
    ASSERT_EQ(ls.exitCode, 0) << ls.err;
    // The first file starts at the data offset, 4096. Its 5000 bytes take two 4096-byte clusters,
    // 8192 bytes, so the 3-byte file that follows starts at 4096 + 8192 = 12288.
    EXPECT_EQ(json::parse(ls.out), json::parse(R"([{"name":"dir/a.bin","offset":4096,"length":5000},
                                                   {"name":"b","offset":12288,"length":3}])"));
    ASSERT_EQ(RunTool(dir.path, {"pack", "mv", pack, "b", "c"}).exitCode, 0);
    // Reading under the new name shows that the rename kept the bytes.
    ASSERT_EQ(RunTool(dir.path, {"pack", "get", pack, "c", dir / "out/c.bin"}).exitCode, 0);
    EXPECT_EQ(RestoolTest::Slurp(dir / "out/c.bin"), "bee");
    ASSERT_EQ(RunTool(dir.path, {"pack", "rm", pack, "dir/a.bin"}).exitCode, 0);
    EXPECT_EQ(json::parse(RunTool(dir.path, {"pack", "ls", pack}).out).size(), 1u);

    // An existing name is replaced only when asked.
    RestoolTest::Write(dir / "new.bin", "new bytes");
    auto refused = RunTool(dir.path, {"pack", "add", pack, "c", dir / "new.bin"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("already has a file 'c' (give --replace"), std::string::npos) << refused.err;
    // Each get writes to a fresh output name, so a stale copy from an earlier step cannot pass for
    // the result.
    ASSERT_EQ(RunTool(dir.path, {"pack", "get", pack, "c", dir / "out/c2.bin"}).exitCode, 0);
    EXPECT_EQ(RestoolTest::Slurp(dir / "out/c2.bin"), "bee") << "a refused add leaves the file as it was";
    ASSERT_EQ(RunTool(dir.path, {"pack", "add", pack, "c", dir / "new.bin", "--replace"}).exitCode, 0);
    ASSERT_EQ(RunTool(dir.path, {"pack", "get", pack, "c", dir / "out/c3.bin"}).exitCode, 0);
    EXPECT_EQ(RestoolTest::Slurp(dir / "out/c3.bin"), "new bytes");

    auto info = RunTool(dir.path, {"pack", "info", pack});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const json i = json::parse(info.out);
    // Two files were added, one was removed and the other was replaced under its own name, so one
    // is left.
    EXPECT_EQ(i["files"], 1);
    EXPECT_EQ(i["maxFiles"], 4);
    EXPECT_EQ(i["maxBlocks"], 16);
    // Only a lower bound, because removing and replacing may leave blocks in use for free space,
    // and how many is up to the pack.
    EXPECT_GE(i["blocks"].get<int>(), 1);
    EXPECT_GT(i["freeBytes"].get<long long>(), 0) << "the removed file's clusters are free";
    EXPECT_EQ(i["dataOffset"], 4096);
}

TEST(RestoolPack, RefusalsExitWithOneAndAMessage) {
    TempFolder dir;
    std::string pack = dir / "p.gff";
    // One file and one block, so adding `one` fills the pack and the later add of `two` finds no
    // room.
    ASSERT_EQ(RunTool(dir.path, {"pack", "create", pack, "--max-files", "1", "--max-blocks", "1"}).exitCode, 0);
    RestoolTest::Write(dir / "f", "x");
    ASSERT_EQ(RunTool(dir.path, {"pack", "add", pack, "one", dir / "f"}).exitCode, 0);
    // Long enough to pass the header length check, so the magic is what fails.
    RestoolTest::Write(dir / "junk.gff", std::string(5000, 'j'));
    // The magic is right but the file is 3 bytes long, so this shows that length is checked first.
    RestoolTest::Write(dir / "tiny.gff", "GFF");
    // Passes both the length and the magic checks, so the refusal has to come from the loader,
    // which meets header counts with all bits set.
    RestoolTest::Write(dir / "counts.gff", "GFF" + std::string(5000, '\xff'));
    // The arrays behind `args` live as long as `cases` only because Case is an aggregate
    // initialised in place; do not give it a constructor or keep copies beyond the table.
    struct Case {
        std::initializer_list<std::string> args;
        const char* message;
    } cases[] = {
        {{"pack", "create", pack, "--max-files", "1", "--max-blocks", "1"}, "already exists"},
        {{"pack", "create", dir / "q", "--max-files", "2", "--max-blocks", "1"}, "Max file count can not larger than max block count."},
        {{"pack", "create", dir / "q", "--max-files", "-1", "--max-blocks", "1"}, "needs a positive number"},
        {{"pack", "add", pack, "two", dir / "f"}, "has no room"},
        {{"pack", "add", pack, "two", dir / "missing"}, "no file at"},
        {{"pack", "add", dir / "none.gff", "x", dir / "f"}, "no pack at"},
        {{"pack", "get", pack, "none", dir / "o"}, "has no file 'none'"},
        {{"pack", "rm", pack, "none"}, "has no file 'none'"},
        {{"pack", "mv", pack, "none", "x"}, "has no file 'none'"},
        {{"pack", "ls", dir / "junk.gff"}, "is not a pack: bad magic (expected \"GFF\")"},
        {{"pack", "ls", dir / "tiny.gff"}, "is not a pack: 3 bytes, shorter than the 20-byte header"},
        {{"pack", "ls", dir / "counts.gff"}, "its header counts or block and name tables are damaged"},
        {{"pack", "add", pack, std::string(256, 'n'), dir / "f"}, "is too long."},
        {{"pack", "add", pack, "bad\xff", dir / "f"}, "is not UTF-8"},
        {{"pack", "mv", pack, "one", "bad\xc3"}, "is not UTF-8"},
        {{"pack", "add", pack, "one", dir / "f"}, "already has a file 'one'"},
        {{"pack", "create", dir / "q", "--max-files", "9000000", "--max-blocks", "9000000"},
         "the name table of 9000000 files would exceed the pack's 2 GiB offset limit; with 9000000 blocks the "
         "largest allowed --max-files is 7966716"},
        {{"pack", "create", dir / "q", "--max-files", "1", "--max-blocks", "200000000"}, "the block table of"},
        {{"pack", "info", dir / "junk.gff"}, "bad magic"},
    };
    for (const auto& c : cases) {
        auto r = RunTool(dir.path, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted '" << c.message << "' in: " << r.err;
    }
    // All refused creates aim at `q`. The one with 2 files and 1 block gets as far as opening the
    // file before Pack::Create throws, so this also covers the cleanup; the others stop before
    // anything is opened.
    EXPECT_FALSE(std::filesystem::exists(dir / "q"));
}
