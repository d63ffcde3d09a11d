// The conventions every restool command shares: help on stdout with exit 0, the version, and a malformed
// command line answered on stderr with the usage and exit 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/restool/RestoolRun.h"

namespace {

using RestoolTest::RunTool;
using RestoolTest::TempFolder;

// Each row is one run of the tool. Rows with exit 0 must leave stderr empty, and rows with exit 2
// must leave stdout empty, so a message on the wrong stream fails the test.
TEST(RestoolCommandLine, HelpVersionAndMalformedLines) {
    TempFolder dir;
    const struct {
        // Everything after the program name; the empty list stands for calling restool with no
        // arguments.
        std::initializer_list<std::string> args;
        int exitCode;
        const char* out;  // a fragment of stdout, or "" for an empty stdout
        const char* err;  // a fragment of stderr, or "" for an empty stderr
    } rows[] = {
        {{"--help"}, 0, "usage: restool <command>", ""},
        {{"-h"}, 0, "restool prefs dump <folder>", ""},
        {{"--version"}, 0, "restool 0.", ""},
        {{"pack", "--help"}, 0, "restool pack create", ""},
        {{"list", "build", "x", "-h"}, 0, "restool list", ""},
        {{}, 2, "", "missing command"},
        {{"frob"}, 2, "", "unknown command 'frob'"},
        {{"--frob"}, 2, "", "unknown option '--frob'"},
        {{"bundle"}, 2, "", "missing subcommand"},
        {{"bundle", "zip"}, 2, "", "unknown subcommand 'zip'"},
        {{"bundle", "ls"}, 2, "", "ls takes FILE"},
        {{"content", "pack"}, 2, "", "unknown subcommand"},
        {{"content", "build", "a", "b", "--app-version", "1"}, 2, "", "needs --app-version and --resource-version"},
        {{"content", "build", "a", "--app-version", "1", "--resource-version", "2"}, 2, "", "a source and an output"},
        {{"content", "build", "a", "b", "--frob"}, 2, "", "unknown or incomplete option '--frob'"},
        {{"list"}, 2, "", "missing subcommand"},
        {{"list", "frob"}, 2, "", "unknown subcommand 'frob'"},
        {{"list", "dump"}, 2, "", "dump takes one file"},
        {{"pack"}, 2, "", "missing subcommand"},
        {{"pack", "create", "p", "--max-files", "1", "--max-blocks", "1", "--frob"}, 2, "", "unexpected argument"},
        {{"payload", "pack"}, 2, "", "unknown payload sub-command 'pack'"},
        {{"prefs"}, 2, "", "missing sub-command"},
        {{"prefs", "set", dir.path, "int", "k"}, 2, "", "set needs <kind> <key> <value>"},
    };
    for (const auto& row : rows) {
        // Joins the arguments into a label, so a failure in this shared loop body names the
        // command line that caused it.
        std::string line;
        for (const std::string& a : row.args) line += a + " ";
        SCOPED_TRACE("restool " + line);
        const RestoolTest::Result r = RunTool(dir.path, row.args);
        EXPECT_EQ(r.exitCode, row.exitCode);
        // An empty string has the terminator as its first character, so this is false for "" and
        // the stream must then be exactly empty rather than merely contain "".
        if (*row.out) {
            EXPECT_NE(r.out.find(row.out), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "");
        }
        if (*row.err) {
            EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
            // Looks for the program name followed by a space, as the usage lines have it, in
            // addition to the row's own message.
            EXPECT_NE(r.err.find("restool "), std::string::npos) << "the usage follows the error: " << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        if (row.exitCode == 0) {
            EXPECT_TRUE(r.out.ends_with("\n"));
        }
    }
    // The name "p" comes from the "pack create" row, whose stray --frob must be turned down before
    // anything is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "p")) << "a refused line writes nothing";
}

}  // namespace
