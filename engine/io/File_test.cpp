#include "engine/io/File.h"

#include "engine/base/Exceptions.h"
#include "engine/io/Directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using Engine::Directory;
using Engine::File;

namespace {

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine_io_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(File, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempFolder dir;
    std::string path = dir.path + "/a.bin";
    File::WriteAllTextAtomic(path, "old contents");
    std::vector<uint8_t> bytes{0, 1, 2, 255};
    File::WriteAllBytesAtomic(path, bytes);
    EXPECT_EQ(File::ReadAllBytes(path), bytes);
    EXPECT_EQ(File::Length(path), 4);
    // Only the target remains: a stray temporary would pile up on every save.
    EXPECT_EQ(Directory::GetFiles(dir.path), std::vector<std::string>{"a.bin"});
}

TEST(File, AtomicWriteIntoAMissingFolderFailsWithoutSideEffects) {
    TempFolder dir;
    EXPECT_THROW(File::WriteAllTextAtomic(dir.path + "/missing/a.txt", "x"), Engine::IOException);
    EXPECT_TRUE(Directory::GetFiles(dir.path).empty());
}

TEST(File, ReadsTextWithoutAByteOrderMarkAndReportsMissingFiles) {
    TempFolder dir;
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
    EXPECT_THROW(File::Move(dir.path + "/none", a), Engine::FileNotFoundException);
}

TEST(Directory, CreatesListsAndDeletesFolders) {
    TempFolder dir;
    Directory::CreateDirectories(dir.path + "/x/y/z");
    Directory::CreateDirectories(dir.path + "/x/y/z");  // again: no error
    File::WriteAllTextAtomic(dir.path + "/x/b.txt", "");
    File::WriteAllTextAtomic(dir.path + "/x/a.txt", "");
    File::WriteAllTextAtomic(dir.path + "/x/y/z/c.txt", "");
    EXPECT_EQ(Directory::GetFiles(dir.path + "/x"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Directory::GetDirectories(dir.path + "/x"), std::vector<std::string>{"y"});
    EXPECT_EQ(Directory::GetFilesRecursive(dir.path + "/x"),
              (std::vector<std::string>{"a.txt", "b.txt", "y/z/c.txt"}));
    EXPECT_THROW(Directory::GetFiles(dir.path + "/none"), Engine::IOException);
    EXPECT_THROW(Directory::Delete(dir.path + "/x"), Engine::IOException);  // not empty
    Directory::Delete(dir.path + "/x", true);
    EXPECT_FALSE(Directory::Exists(dir.path + "/x"));
    EXPECT_NO_THROW(Directory::Delete(dir.path + "/x", true));
}
