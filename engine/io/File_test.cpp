/*
 * Tests the File and Directory helpers on the real file system, with a fresh temporary folder for
 * each test. The helpers check one another: files are mostly written with the atomic writes, then
 * listed through Directory or read back through File. The test for stale temporaries also forks a
 * child, because it needs the pid of a process that has really ended.
 */
#include "engine/io/File.h"

#include "engine/base/Exceptions.h"
#include "engine/io/Directory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using Engine::Directory;
using Engine::File;

namespace {

// Owns a folder for the length of one test. The destructor removes it with its contents, also when
// a failed ASSERT leaves the test early.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine_io_XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so it needs a writable
        // string, and it creates the folder under a name not yet in use.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(File, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempFolder dir;
    std::string path = dir.path + "/a.bin";
    File::WriteAllTextAtomic(path, "old contents");
    // The new contents are shorter than the old 12 characters, so any remainder would show in the
    // length; 0 and 255 show that bytes are not treated as text.
    std::vector<uint8_t> bytes{0, 1, 2, 255};
    File::WriteAllBytesAtomic(path, bytes);
    EXPECT_EQ(File::ReadAllBytes(path), bytes);
    EXPECT_EQ(File::Length(path), 4);
    // Only the target remains: a stray temporary would pile up on every save.
    EXPECT_EQ(Directory::GetFiles(dir.path), std::vector<std::string>{"a.bin"});
}

TEST(File, StaleTemporariesOfEndedProcessesAreRemovedAndNothingElse) {
    TempFolder dir;
    const std::string path = dir.path + "/prefs.json";
    // A process that has ended: its pid is free once it has been waited for.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // _exit ends the child at once, without running exit handlers or flushing output buffers
    // copied from the parent.
    if (ended == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its pid and kill(pid, 0) succeeds, so the
    // cleanup would take it for running.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended);
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());

    struct Row {
        std::string name;
        bool removed;
    };
    // Each row is a file to create and whether the cleanup should take it. Among the refused
    // names, "-1x" has text after the number, "--" leaves the pid without digits, 0 is not an
    // owner and the run of nines is too large for a pid.
    const std::vector<Row> rows{
        {"prefs.json.tmp-" + gone + "-0", true},
        {"prefs.json.tmp-" + gone + "-117", true},
        {"prefs.json.tmp-" + self + "-3", false},     // this process: perhaps a save on another thread
        {"prefs.json.tmp-" + parent + "-3", false},   // a running process
        {"prefs.json.tmp-" + gone, false},            // not the shape of a temporary
        {"prefs.json.tmp-" + gone + "-", false},
        {"prefs.json.tmp-" + gone + "-1x", false},
        {"prefs.json.tmp--" + gone + "-1", false},
        {"prefs.json.tmp-0-1", false},
        {"prefs.json.tmp-99999999999999999999-1", false},
        {"prefs.json.corrupt", false},
        {"other.json.tmp-" + gone + "-0", false},      // another file's temporary
        {"xprefs.json.tmp-" + gone + "-0", false},
    };
    // The ofstream is a temporary object that closes at the end of the statement, so each file is
    // complete before the cleanup runs.
    for (const Row& row : rows) std::ofstream(dir.path + "/" + row.name) << "partial";
    std::filesystem::create_directory(dir.path + "/prefs.json.tmp-" + gone + "-9");  // a folder is left alone
    File::WriteAllTextAtomic(path, "stored");

    // Just the first two rows qualify; the folder made above matches by name but is not a regular
    // file.
    EXPECT_EQ(File::RemoveStaleTemporaries(path), 2);
    for (const Row& row : rows) EXPECT_EQ(std::filesystem::exists(dir.path + "/" + row.name), !row.removed) << row.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path + "/prefs.json.tmp-" + gone + "-9"));
    EXPECT_EQ(File::ReadAllText(path), "stored");
    // A second call finds nothing more to remove, though the refused names are still there.
    EXPECT_EQ(File::RemoveStaleTemporaries(path), 0);
    EXPECT_EQ(File::RemoveStaleTemporaries(dir.path + "/missing/prefs.json"), 0) << "a missing folder is not an error";
    EXPECT_EQ(File::RemoveStaleTemporaries(""), 0);
}

TEST(File, AtomicWriteIntoAMissingFolderFailsWithoutSideEffects) {
    TempFolder dir;
    // Creating the temporary already fails, so nothing is written. ENOENT arrives as
    // FileNotFoundException, and this expectation holds only while that type derives from
    // IOException.
    EXPECT_THROW(File::WriteAllTextAtomic(dir.path + "/missing/a.txt", "x"), Engine::IOException);
    EXPECT_TRUE(Directory::GetFiles(dir.path).empty());
}

TEST(File, ReadsTextWithoutAByteOrderMarkAndReportsMissingFiles) {
    TempFolder dir;
    // The first three bytes are the byte order mark, and C3 A9 is one accented letter that must
    // come back unchanged. The letters after the escapes are not hexadecimal digits, so the
    // literal needs no splitting.
    File::WriteAllTextAtomic(dir.path + "/t.txt", "\xEF\xBB\xBFh\xC3\xA9llo");
    EXPECT_EQ(File::ReadAllText(dir.path + "/t.txt"), "h\xC3\xA9llo");
    EXPECT_THROW(File::ReadAllBytes(dir.path + "/none"), Engine::FileNotFoundException);
    EXPECT_FALSE(File::Exists(dir.path + "/none"));
    EXPECT_FALSE(File::Exists(dir.path));  // a folder is not a file
    EXPECT_NO_THROW(File::Delete(dir.path + "/none"));
}

TEST(File, MoveAndCopyRefuseToOverwriteUnlessAsked) {
    TempFolder dir;
    std::string a = dir.path + "/a", b = dir.path + "/b", c = dir.path + "/c";
    File::WriteAllTextAtomic(a, "A");
    File::WriteAllTextAtomic(b, "B");
    // The refused move must leave the source in place too, as the overwriting move below still
    // needs it.
    EXPECT_THROW(File::Move(a, b), Engine::IOException);
    EXPECT_EQ(File::ReadAllText(b), "B");
    File::Move(a, b, true);
    EXPECT_FALSE(File::Exists(a));
    EXPECT_EQ(File::ReadAllText(b), "A");
    File::Copy(b, c);
    EXPECT_THROW(File::Copy(b, c), Engine::IOException);
    EXPECT_EQ(File::ReadAllText(c), "A");
    File::Move(c, a);
    EXPECT_EQ(File::ReadAllText(a), "A");
    // The target exists here, yet it is the missing source that gets reported, because Move checks
    // the source first.
    EXPECT_THROW(File::Move(dir.path + "/none", a), Engine::FileNotFoundException);
}

TEST(Directory, CreatesListsAndDeletesFolders) {
    TempFolder dir;
    Directory::CreateDirectories(dir.path + "/x/y/z");
    Directory::CreateDirectories(dir.path + "/x/y/z");  // again: no error
    // b.txt is written before a.txt, so creation order differs from the sorted order expected
    // below. The empty text also covers a write of zero bytes.
    File::WriteAllTextAtomic(dir.path + "/x/b.txt", "");
    File::WriteAllTextAtomic(dir.path + "/x/a.txt", "");
    File::WriteAllTextAtomic(dir.path + "/x/y/z/c.txt", "");
    EXPECT_EQ(Directory::GetFiles(dir.path + "/x"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Directory::GetDirectories(dir.path + "/x"), std::vector<std::string>{"y"});
    // Files from all depths are sorted together by their relative paths.
    EXPECT_EQ(Directory::GetFilesRecursive(dir.path + "/x"),
              (std::vector<std::string>{"a.txt", "b.txt", "y/z/c.txt"}));
    EXPECT_THROW(Directory::GetFiles(dir.path + "/none"), Engine::IOException);
    EXPECT_THROW(Directory::Delete(dir.path + "/x"), Engine::IOException);  // not empty
    Directory::Delete(dir.path + "/x", true);
    EXPECT_FALSE(Directory::Exists(dir.path + "/x"));
    EXPECT_NO_THROW(Directory::Delete(dir.path + "/x", true));
}
