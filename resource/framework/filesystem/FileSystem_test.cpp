/*
 * Exercises file packs on real files in temporary folders, through the pack class, its manager and
 * the ordinary file stream. Helpers create or load a pack and produce recognisable bytes; the
 * tests then compare contents, file length, free space and exception messages. Much of the
 * checking is layout arithmetic: tables and file data occupy whole clusters of 4096 bytes. Several
 * tests shut a pack down and load it again, to prove that the state on disk agrees with the state
 * in memory.
 */
#include "resource/framework/filesystem/FileSystem.h"

#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/framework/filesystem/FileSystemManager.h"
#include "resource/framework/base/ResFrameworkException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

using namespace Travok::Managers::ResourceManagerV2::Framework;
using FileSystem::CommonFileSystemStream;
using FileSystem::FileSystemAccess;
using FileSystem::FileSystemBuffer;
using FileSystem::FileSystemManager;
using Pack = FileSystem::FileSystem;

namespace {

// Each test declares its folder first, so it is destroyed last, after the packs and streams using
// it. Cleanup also happens when a failed ASSERT leaves the test early.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pack_XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable string rather than
        // a literal.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// Turns a throw into a comparable string. When nothing is thrown the fixed text comes back, so an
// expected message fails to match instead of passing silently. Exceptions of unrelated types pass
// through.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ResFrameworkException& e) {
        return e.Message();
    }
    return "(no ResFrameworkException)";
}

// Opens the stream with createNew set, so a file already at the path is truncated. Bad limits
// surface as exceptions from Pack::Create.
std::shared_ptr<Pack> CreatePack(const std::string& path, int32_t files, int32_t blocks) {
    return Pack::Create(path, FileSystemAccess::ReadWrite,
                        std::make_unique<CommonFileSystemStream>(path, FileSystemAccess::ReadWrite, true), files, blocks);
}

// Returns null when the tables are refused, which is why callers assert the result before using
// it. A missing file throws from the stream constructor instead.
std::shared_ptr<Pack> LoadPack(const std::string& path, FileSystemAccess access = FileSystemAccess::ReadWrite) {
    return Pack::Load(path, access, std::make_unique<CommonFileSystemStream>(path, access, false));
}

// Bytes(3, 1) is 1, 8, 15. Because 7 is odd, the pattern runs through 256 different values before
// repeating, so data read from a wrong offset is likely to show; different seeds differ from the
// first byte on.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// Gives the manager the same file streams that CreatePack and LoadPack build directly, so both
// routes open packs alike.
class Helper : public FileSystem::IFileSystemHelper {
public:
    std::unique_ptr<FileSystem::FileSystemStream> CreateFileSystemStream(const std::string& fullPath,
                                                                         FileSystemAccess access, bool createNew) override {
        return std::make_unique<CommonFileSystemStream>(fullPath, access, createNew);
    }
};

}  // namespace

// The table size is 20 bytes of header, 12 for each allowed block and 256 for each allowed file,
// rounded up to whole clusters. File data starts right after it.
TEST(FileSystem, NewPackSizesFollowTheTables) {
    TempFolder dir;
    auto small = CreatePack(dir.path + "/small.dat", 1, 1);
    EXPECT_EQ(Engine::File::Length(dir.path + "/small.dat"), 4096);  // 20 + 12 + 256, rounded up
    ASSERT_TRUE(small->WriteFile("a", Bytes(10, 1)));
    EXPECT_EQ(small->GetFileInfo("a").Offset(), 4096);  // cluster 1
    // Running out of file slots is an ordinary refusal reported as false, whereas bad limits,
    // checked below, throw.
    EXPECT_FALSE(small->WriteFile("b", Bytes(1, 1)));   // F = 1: full
    small->Shutdown();

    auto big = CreatePack(dir.path + "/big.dat", 16384, 262144);
    // 20 + 262144 * 12 + 16384 * 256 = 7340052 bytes, just over 1792 clusters, so the tables take
    // 1793 clusters, or 7344128 bytes.
    EXPECT_EQ(Engine::File::Length(dir.path + "/big.dat"), 7344128);
    EXPECT_EQ(big->DataOffset() / 4096, 1793);

    EXPECT_EQ(MessageOf([&] { CreatePack(dir.path + "/x", 0, 1); }), "Max file count is invalid.");
    EXPECT_EQ(MessageOf([&] { CreatePack(dir.path + "/x", 1, 0); }), "Max block count is invalid.");
    EXPECT_EQ(MessageOf([&] { CreatePack(dir.path + "/x", 2, 1); }), "Max file count can not larger than max block count.");
}

// An overwrite needs room for both versions for a moment, because the old clusters are released
// only after the new data has its own. The file lengths below show this order.
TEST(FileSystem, OverwritePlacesNewDataFirstThenFreesTheOldRun) {
    TempFolder dir;
    std::string path = dir.path + "/p.dat";
    auto pack = CreatePack(path, 4, 16);
    int64_t base = Engine::File::Length(path);
    ASSERT_TRUE(pack->WriteFile("f", Bytes(5000, 3)));
    // 5000 bytes take two clusters.
    EXPECT_EQ(Engine::File::Length(path), base + 8192);
    ASSERT_TRUE(pack->WriteFile("f", Bytes(100, 4)));
    // The 100 new bytes would fit in the old two clusters, but those are still in use when space
    // is sought, so a third cluster is appended.
    EXPECT_EQ(Engine::File::Length(path), base + 8192 + 4096);
    EXPECT_EQ(pack->FreeBytes(), 8192);
    EXPECT_EQ(pack->ReadFile("f"), Bytes(100, 4));
    // The next small file takes the best-fitting part of the freed run, and the rest stays free.
    ASSERT_TRUE(pack->WriteFile("g", Bytes(10, 5)));
    // The freed run is two clusters; the 10 bytes take its first one, leaving 4096 free and the
    // pack no longer than before.
    EXPECT_EQ(pack->GetFileInfo("g").Offset(), base);
    EXPECT_EQ(pack->FreeBytes(), 4096);
    EXPECT_EQ(Engine::File::Length(path), base + 8192 + 4096);
}

// Writing a file of equal size after a delete must land in the same clusters and the same name
// slot, so that the pack does not grow through turnover.
TEST(FileSystem, DeletedRunsAndNameSlotsAreReused) {
    TempFolder dir;
    auto pack = CreatePack(dir.path + "/p.dat", 4, 16);
    ASSERT_TRUE(pack->WriteFile("a", Bytes(6000, 1)));
    int32_t block = pack->GetBlockIndex("a");
    // Copied by value, since the record is changed by the delete and the write that follow.
    auto before = pack->GetBlockDatas()[static_cast<size_t>(block)];
    ASSERT_TRUE(pack->DeleteFile("a"));
    // Deleting an absent name returns false rather than throwing.
    EXPECT_FALSE(pack->DeleteFile("a"));
    ASSERT_TRUE(pack->WriteFile("b", Bytes(6000, 2)));
    auto after = pack->GetBlockDatas()[static_cast<size_t>(pack->GetBlockIndex("b"))];
    EXPECT_EQ(after.ClusterIndex(), before.ClusterIndex());
    EXPECT_EQ(after.StringIndex(), before.StringIndex());
    EXPECT_EQ(pack->FreeBytes(), 0);
}

TEST(FileSystem, AdjacentFreedFilesMergeIntoOneRun) {
    TempFolder dir;
    auto pack = CreatePack(dir.path + "/p.dat", 4, 16);
    ASSERT_TRUE(pack->WriteFile("a", Bytes(4096, 1)));
    ASSERT_TRUE(pack->WriteFile("b", Bytes(5000, 2)));
    // This file stays in place behind the other two, so the space they free cannot reach the end
    // of the pack.
    ASSERT_TRUE(pack->WriteFile("c", Bytes(1, 3)));
    ASSERT_TRUE(pack->DeleteFile("a"));
    ASSERT_TRUE(pack->DeleteFile("b"));
    EXPECT_EQ(pack->FreeRunCount(), 1);
    // One cluster from the first file and two from the second, 12288 bytes in a single run.
    EXPECT_EQ(pack->FreeBytes(), 4096 + 8192);
    int empty = 0;
    for (const auto& b : pack->GetBlockDatas()) empty += !b.Using() && b.Length() == 0;
    // Merging two runs leaves one record with nothing to describe; it remains in the list, unused
    // and with length 0.
    EXPECT_EQ(empty, 1);
    // A run between two free runs joins both.
    ASSERT_TRUE(pack->WriteFile("x", Bytes(4096, 1)));
    ASSERT_TRUE(pack->WriteFile("y", Bytes(4096, 1)));
    ASSERT_TRUE(pack->WriteFile("z", Bytes(4096, 1)));
    // The three new files exactly fill the three free clusters. Removing the outer two first
    // leaves separate runs on both sides of the middle one, so the last delete has to merge in
    // both directions.
    ASSERT_TRUE(pack->DeleteFile("x"));
    ASSERT_TRUE(pack->DeleteFile("z"));
    ASSERT_TRUE(pack->DeleteFile("y"));
    EXPECT_EQ(pack->FreeRunCount(), 1);
    EXPECT_EQ(pack->FreeBytes(), 3 * 4096);
}

// An empty file exists and reads as an empty vector, which differs from the nullopt or false given
// for a missing name.
TEST(FileSystem, EmptyFilesAndBufferReads) {
    TempFolder dir;
    auto pack = CreatePack(dir.path + "/p.dat", 4, 16);
    ASSERT_TRUE(pack->WriteFile("empty", std::vector<uint8_t>{}));
    EXPECT_EQ(pack->ReadFile("empty"), std::vector<uint8_t>{});
    FileSystemBuffer buffer(16);
    // A stale length is planted so that the check below proves an empty read resets it.
    buffer.Length = 5;
    EXPECT_TRUE(pack->ReadFile("empty", &buffer));
    EXPECT_EQ(buffer.Length, 0);
    ASSERT_TRUE(pack->WriteFile("data", Bytes(3000, 9)));
    EXPECT_TRUE(pack->ReadFile("data", &buffer));
    EXPECT_EQ(buffer.Length, 3000);
    // Capacity goes from 16 to 3072 while Length stays at the exact 3000, so callers must take the
    // size of the data from Length.
    EXPECT_EQ(buffer.Size, 3072);  // grown in steps of 1024
    EXPECT_EQ(std::vector<uint8_t>(buffer.Bytes.begin(), buffer.Bytes.begin() + 3000), Bytes(3000, 9));
    EXPECT_FALSE(pack->ReadFile("none", &buffer));
    EXPECT_EQ(pack->ReadFile("none"), std::nullopt);
    buffer.Dispose();
    // A disposed buffer is refused just like a null one, not silently revived.
    EXPECT_EQ(MessageOf([&] { pack->ReadFile("data", &buffer); }), "Buffer is invalid.");
    // The cast selects the buffer overload, since a bare nullptr could match the stream overload
    // too.
    EXPECT_EQ(MessageOf([&] { pack->ReadFile("data", static_cast<FileSystemBuffer*>(nullptr)); }), "Buffer is invalid.");
}

// Reads that run past the end of a file are shortened, while negative positions and ranges outside
// the caller's own buffer throw.
TEST(FileSystem, SegmentReadsClipToTheFile) {
    TempFolder dir;
    auto pack = CreatePack(dir.path + "/p.dat", 4, 16);
    auto data = Bytes(100, 1);
    ASSERT_TRUE(pack->WriteFile("f", data));
    // Only 10 of the 50 bytes asked for remain after offset 90.
    EXPECT_EQ(pack->ReadFileSegment("f", 90, 50), std::vector<uint8_t>(data.begin() + 90, data.end()));
    EXPECT_EQ(pack->ReadFileSegment("f", 500, 5), std::vector<uint8_t>{});
    EXPECT_EQ(pack->ReadFileSegment("f", 3), std::vector<uint8_t>(data.begin(), data.begin() + 3));
    std::vector<uint8_t> out(10, 0xEE);
    // Offset 95 leaves 5 bytes, which go to out[2] through out[6]; out[7] must keep its filler
    // although 8 bytes were allowed.
    EXPECT_EQ(pack->ReadFileSegment("f", 95, std::span<uint8_t>(out), 2, 8), 5);
    EXPECT_EQ(out[2], data[95]);
    EXPECT_EQ(out[7], 0xEE);
    // With no length given, the read fills from index 4 to the end of the 10-byte span, hence 6.
    EXPECT_EQ(pack->ReadFile("f", std::span<uint8_t>(out), 4), 6);
    EXPECT_EQ(out[4], data[0]);
    Engine::MemoryStream sink;
    EXPECT_EQ(pack->ReadFileSegment("f", 10, &sink, 20), 20);
    EXPECT_EQ(sink.ToArray(), std::vector<uint8_t>(data.begin() + 10, data.begin() + 30));
    Engine::MemoryStream whole;
    EXPECT_EQ(pack->ReadFile("f", &whole), 100);
    EXPECT_EQ(whole.ToArray(), data);

    // Each case pairs a bad call with its exact message. The range 5 + 6 = 11 overruns the 10-byte
    // span by one.
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { pack->ReadFileSegment("f", -1, 5); }, "Index is invalid."},
        {[&] { pack->ReadFileSegment("f", 0, -1); }, "Length is invalid."},
        {[&] { pack->ReadFileSegment("f", 0, std::span<uint8_t>(out), 5, 6); }, "Start index or length is invalid."},
        {[&] { pack->ReadFile("f", std::span<uint8_t>(out), -1, 2); }, "Start index or length is invalid."},
        {[&] { pack->ReadFile("", std::span<uint8_t>(out)); }, "Name is invalid."},
        {[&] { pack->ReadFile("f", static_cast<Engine::Stream*>(nullptr)); }, "Stream is invalid."},
        {[&] {
             // A MemoryStream made from a pointer and a size refuses writing, which this case
             // depends on.
             Engine::MemoryStream ro(data.data(), data.size());
             pack->ReadFile("f", &ro);
         },
         "Stream is not writable."},
        {[&] { pack->GetFileInfo(""); }, "Name is invalid."},
        {[&] { pack->GetAllFileInfos(nullptr); }, "Results is invalid."},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.call), c.message);
}

// The limit counts bytes, not characters: 255 is the longest name accepted.
TEST(FileSystem, NameLimits) {
    TempFolder dir;
    std::string path = dir.path + "/p.dat";
    auto pack = CreatePack(path, 4, 16);
    std::string longest(255, 'n');
    EXPECT_TRUE(pack->WriteFile(longest, Bytes(1, 1)));
    std::string tooMany(256, 'n');
    EXPECT_EQ(MessageOf([&] { pack->WriteFile(tooMany, Bytes(1, 1)); }), "Name '" + tooMany + "' is too long.");
    // 100 three-byte characters: few code units, but too many bytes for a name slot. Refused before
    // any space is taken.
    std::string wide;
    // 100 characters of 3 bytes make 300 bytes, over the limit.
    for (int i = 0; i < 100; ++i) wide += "\xE4\xB8\xAD";
    int64_t length = Engine::File::Length(path);
    size_t records = pack->GetBlockDatas().size();
    EXPECT_EQ(MessageOf([&] { pack->WriteFile(wide, Bytes(5000, 1)); }), "Name '" + wide + "' is too long.");
    // Had the 5000 bytes been placed before the name was checked, the file would have grown by two
    // clusters and a record might have been added.
    EXPECT_EQ(Engine::File::Length(path), length);
    EXPECT_EQ(pack->GetBlockDatas().size(), records);
    EXPECT_EQ(MessageOf([&] { pack->RenameFile(longest, wide); }), "New name '" + wide + "' is too long.");
    EXPECT_EQ(MessageOf([&] { pack->WriteFile("", Bytes(1, 1)); }), "Name is invalid.");
    // Start 2 plus length 3 reaches 5, past the 4 bytes supplied.
    EXPECT_EQ(MessageOf([&] { pack->WriteFile("a", Bytes(4, 1), 2, 3); }), "Start index or length is invalid.");
}

TEST(FileSystem, RenameKeepsTheDataAndRefusesExistingNames) {
    TempFolder dir;
    std::string path = dir.path + "/p.dat";
    auto pack = CreatePack(path, 4, 16);
    ASSERT_TRUE(pack->WriteFile("a", Bytes(10, 1)));
    ASSERT_TRUE(pack->WriteFile("b", Bytes(20, 2)));
    // A taken target name gives false and must leave both files as they were; rename never
    // replaces.
    EXPECT_FALSE(pack->RenameFile("a", "b"));
    EXPECT_EQ(pack->ReadFile("a"), Bytes(10, 1));
    EXPECT_EQ(pack->ReadFile("b"), Bytes(20, 2));
    EXPECT_FALSE(pack->RenameFile("none", "c"));
    // Renaming a file to its own name counts as success, not as a clash with itself.
    EXPECT_TRUE(pack->RenameFile("a", "a"));
    EXPECT_TRUE(pack->RenameFile("a", "a-longer-name"));
    // Closing and loading again proves that the new name reached the file and that the old one is
    // gone from it.
    pack->Shutdown();
    auto again = LoadPack(path);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->HasFile("a"));
    EXPECT_EQ(again->ReadFile("a-longer-name"), Bytes(10, 1));
    EXPECT_EQ(MessageOf([&] { again->RenameFile("", "x"); }), "Old name is invalid.");
    EXPECT_EQ(MessageOf([&] { again->RenameFile("x", ""); }), "New name is invalid.");
}

TEST(FileSystem, AccessIsEnforced) {
    TempFolder dir;
    std::string path = dir.path + "/p.dat";
    // The temporary pack is destroyed at the end of this statement without an explicit Shutdown,
    // and the load below still has to find a complete file.
    CreatePack(path, 4, 16)->WriteFile("a", Bytes(10, 1));
    auto readOnly = LoadPack(path, FileSystemAccess::Read);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->ReadFile("a"), Bytes(10, 1));
    // Each changing operation must be refused by the access check, whether or not the name exists.
    for (auto call : std::vector<std::function<void()>>{
             [&] { readOnly->WriteFile("b", Bytes(1, 1)); },
             [&] { readOnly->DeleteFile("a"); },
             [&] { readOnly->RenameFile("a", "b"); },
         })
        EXPECT_EQ(MessageOf(call), "File system is not writable.");
    readOnly->Shutdown();
    // A write-only stream cannot even read the tables back, so only a new pack can be write-only.
    std::string other = dir.path + "/w.dat";
    auto writeOnly = Pack::Create(other, FileSystemAccess::Write,
                                  std::make_unique<CommonFileSystemStream>(other, FileSystemAccess::Write, true), 4, 16);
    ASSERT_TRUE(writeOnly->WriteFile("a", Bytes(10, 1)));
    EXPECT_EQ(MessageOf([&] { writeOnly->ReadFile("a"); }), "File system is not readable.");
    EXPECT_EQ(MessageOf([&] { writeOnly->ReadFileSegment("a", 0, 1); }), "File system is not readable.");
    // Saving a file out reads it from the pack first, so it needs read access as well.
    EXPECT_EQ(MessageOf([&] { writeOnly->SaveAsFile("a", dir.path + "/out"); }), "File system is not readable.");
    writeOnly->Shutdown();
    // The access check still answers with the same message after the pack has been shut down.
    EXPECT_EQ(MessageOf([&] { writeOnly->ReadFile("a"); }), "File system is not readable.");
}

TEST(FileSystem, WritesFromStreamsAndFilesAndSavesOut) {
    TempFolder dir;
    auto pack = CreatePack(dir.path + "/p.dat", 4, 16);
    auto data = Bytes(9000, 5);
    Engine::MemoryStream source(data);
    // Writing takes the source from its current position, so 8000 of the 9000 bytes are stored.
    source.SetPosition(1000);
    ASSERT_TRUE(pack->WriteFile("from-stream", &source));
    EXPECT_EQ(pack->ReadFile("from-stream"), std::vector<uint8_t>(data.begin() + 1000, data.end()));
    Engine::File::WriteAllBytesAtomic(dir.path + "/in.bin", data);
    ASSERT_TRUE(pack->WriteFile("from-file", dir.path + "/in.bin"));
    // A source file that does not exist gives false, while an empty path throws.
    EXPECT_FALSE(pack->WriteFile("missing", dir.path + "/none.bin"));
    // An explicit std::string selects the overload that takes a file path.
    EXPECT_EQ(MessageOf([&] { pack->WriteFile("x", std::string()); }), "File path is invalid");
    // The folders out and sub do not exist yet; saving must create them.
    ASSERT_TRUE(pack->SaveAsFile("from-file", dir.path + "/out/sub/copy.bin"));
    EXPECT_EQ(Engine::File::ReadAllBytes(dir.path + "/out/sub/copy.bin"), data);
    EXPECT_FALSE(pack->SaveAsFile("none", dir.path + "/x.bin"));
}

// What counts is that every file has been read whole at least once, not how many reads took place:
// the second read of the first file does not stand in for the other.
TEST(FileSystem, CanReleaseTheStreamOnceEveryFileWasReadWhole) {
    TempFolder dir;
    auto pack = CreatePack(dir.path + "/p.dat", 4, 16);
    pack->WriteFile("a", Bytes(1, 1));
    pack->WriteFile("b", Bytes(1, 1));
    pack->ReadFile("a");
    pack->ReadFile("a");
    pack->ReadFileSegment("b", 1);  // a segment read does not count
    EXPECT_FALSE(pack->CheckCanReleaseFileStream());
    FileSystemBuffer buffer(0);
    // A whole read into a reusable buffer counts just like one that returns a vector.
    pack->ReadFile("b", &buffer);
    EXPECT_TRUE(pack->CheckCanReleaseFileStream());
}

// Random writes, overwrites, deletes and renames against a plain map; after every few steps the pack
// is closed and loaded again, and must hold exactly the model's files with no cluster lost.
TEST(FileSystem, RandomOperationsMatchAModelAcrossReopens) {
    TempFolder dir;
    std::string path = dir.path + "/p.dat";
    // The fixed seed makes each run perform the same sequence, so a failing step number can be
    // reproduced.
    std::mt19937 random(12345);
    std::map<std::string, std::vector<uint8_t>> model;
    auto pack = CreatePack(path, 24, 64);
    // Needs a non-empty model, as the modulo would otherwise divide by zero; the model.empty()
    // test in the loop sends that case to the write branch.
    auto pick = [&] {
        auto it = model.begin();
        std::advance(it, static_cast<long>(random() % model.size()));
        return it->first;
    };
    for (int step = 0; step < 1500; ++step) {
        int op = static_cast<int>(random() % 10);
        // Half of the draws write, three in ten delete and two in ten rename. With 64 possible
        // names and room for 24 files, the pack can fill up and refuse.
        if (op < 5 || model.empty()) {
            std::string name = "f" + std::to_string(random() % 32);
            // A quarter of the writes are empty, which exercises records that own no cluster.
            size_t size = random() % 4 == 0 ? 0 : random() % 20000;
            auto data = Bytes(size, static_cast<uint8_t>(step));
            // The model changes only on success, so the comparison after the next reload also
            // proves that a refused overwrite left the old data intact. A refusal is accepted only
            // when the file or the block limit has been reached.
            bool wrote = pack->WriteFile(name, data);
            if (wrote) model[name] = data;
            else EXPECT_TRUE(model.size() == 24 || pack->GetBlockDatas().size() == 64) << "unexpected refusal at " << step;
        } else if (op < 8) {
            std::string name = pick();
            ASSERT_TRUE(pack->DeleteFile(name));
            model.erase(name);
        } else {
            std::string from = pick();
            std::string to = "r" + std::to_string(random() % 32);
            bool renamed = pack->RenameFile(from, to);
            // Must run before the model is updated, because it asks whether the target name was
            // free.
            EXPECT_EQ(renamed, from == to || !model.count(to)) << step;
            if (renamed && from != to) {
                model[to] = model[from];
                model.erase(from);
            }
        }
        // True at steps 49, 99 and so on up to 1499, giving 30 reloads including one after the
        // final step.
        if (step % 50 == 49) {
            pack->Shutdown();
            pack = LoadPack(path);
            ASSERT_TRUE(pack) << "reload failed at step " << step;
            ASSERT_EQ(pack->FileCount(), static_cast<int32_t>(model.size()));
            int64_t used = 0;
            for (const auto& [name, data] : model) {
                ASSERT_EQ(pack->ReadFile(name), data) << name << " at step " << step;
                // Rounds up to whole clusters: 5000 bytes count as 8192 and an empty file as 0.
                used += (static_cast<int64_t>(data.size()) + 4095) / 4096 * 4096;
            }
            // Every cluster of the data area is either a file's or free.
            EXPECT_EQ(used + pack->FreeBytes(), Engine::File::Length(path) - pack->DataOffset());
        }
    }
}

// A pack written elsewhere may end inside its last cluster; freeing its last file makes a free run that
// takes the rest of that cluster, and the pack must still load with exactly the files left.
TEST(FileSystem, APackEndingInsideItsLastClusterStaysLoadableAfterItsLastFileGoes) {
    TempFolder folder;
    const std::string path = folder.path + "/short.dat";
    {
        auto pack = CreatePack(path, 4, 4);
        ASSERT_TRUE(pack->WriteFile("keep", Bytes(100, 1)));
        ASSERT_TRUE(pack->WriteFile("empty", std::vector<uint8_t>{}));
        // Two clusters at the end of the pack, of which the second holds only 6100 - 4096 = 2004
        // bytes.
        ASSERT_TRUE(pack->WriteFile("last", Bytes(6100, 2)));
        pack->Shutdown();
    }
    const auto padded = std::filesystem::file_size(path);
    // Cuts the padding off: 16384 - 8192 + 6100 = 14292 bytes, so the file now ends right after
    // the data.
    std::filesystem::resize_file(path, padded - 8192 + 6100);
    {
        auto pack = LoadPack(path);
        ASSERT_TRUE(pack) << "a pack ending inside its last cluster loads";
        // The freed run spans whole clusters, 8192 bytes, which is more than the shortened file
        // holds from there. The reload below checks that the pack copes with this.
        ASSERT_TRUE(pack->DeleteFile("last"));
        ASSERT_TRUE(pack->DeleteFile("empty"));
        pack->Shutdown();
    }
    auto again = LoadPack(path, FileSystemAccess::Read);
    ASSERT_TRUE(again) << "a pack changed by the pack code loads again";
    EXPECT_EQ(again->FileCount(), 1);
    EXPECT_EQ(again->ReadFile("keep"), Bytes(100, 1));
}

// Starts from one sound pack, damages one aspect of a copy at a time, and expects the load to
// refuse it rather than return a pack with wrong contents.
TEST(FileSystem, DamagedPacksAreRefusedOnLoad) {
    TempFolder dir;
    std::string good = dir.path + "/good.dat";
    {
        auto pack = CreatePack(good, 4, 8);
        pack->WriteFile("a", Bytes(5000, 1));
        pack->WriteFile("b", Bytes(100, 2));
        pack->WriteFile("c", Bytes(100, 3));
        // The delete leaves a free run as the third record, so the table holds both kinds of
        // record for the cases to damage.
        pack->DeleteFile("c");
    }
    const std::vector<uint8_t> original = Engine::File::ReadAllBytes(good);
    // Stores a 32-bit value with its lowest byte first, the order the cases rely on for the pack's
    // numbers.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // Name slots follow the header and 8 records of 12 bytes, so they begin at 116. The cases use
    // offsets 8, 12 and 16 of the header for the file limit, block limit and record count, and
    // offsets 0, 4 and 8 of a record for its name slot, cluster index and length.
    const size_t names = 20 + 12 * 8;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"magic", [](auto& b) { b[2] = 'X'; }},
        {"version", [](auto& b) { b[3] = 1; }},
        {"no files allowed", [&](auto& b) { put32(b, 8, 0); }},
        {"more files than blocks", [&](auto& b) { put32(b, 8, 9); }},
        {"negative record count", [&](auto& b) { put32(b, 16, -1); }},
        {"more records than blocks", [&](auto& b) { put32(b, 16, 9); }},
        {"huge tables", [&](auto& b) { put32(b, 12, 0x7FFFFFFF); }},
        {"truncated tables", [](auto& b) { b.resize(100); }},
        {"file beyond the end", [&](auto& b) { put32(b, 20 + 8, 1 << 20); }},
        {"file in the tables", [&](auto& b) { put32(b, 20 + 4, 0); }},
        {"overlapping files", [&](auto& b) { put32(b, 20 + 12 + 4, 1); }},
        {"free run not whole clusters", [&](auto& b) { put32(b, 20 + 24 + 8, 100); }},
        {"name slot out of range", [&](auto& b) { put32(b, 20, 4); }},
        {"name slot below -1", [&](auto& b) { put32(b, 20, -2); }},
        {"two files in one slot", [&](auto& b) { put32(b, 20 + 12, 0); }},
        {"file without a name", [&](auto& b) { b[names] = 0; }},
        {"same name twice", [&](auto& b) { b[names + 256] = b[names]; b[names + 257] = b[names + 1]; }},
        {"cut header", [](auto& b) { b.resize(10); }},
    };
    // The undamaged pack has to load, otherwise the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(LoadPack(good));
    FileSystemManager manager;
    manager.SetFileSystemHelper(std::make_shared<Helper>());
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = original;
        c.damage(bytes);
        std::string path = dir.path + "/bad.dat";
        Engine::File::WriteAllBytesAtomic(path, bytes);
        // Loading directly reports refusal as null; the manager turns the same result into an
        // exception.
        EXPECT_EQ(LoadPack(path), nullptr) << c.what;
        EXPECT_EQ(MessageOf([&] { manager.LoadFileSystem(path, FileSystemAccess::Read); }),
                  "Load file system '" + path + "' failure.")
            << c.what;
        // A failed load must leave nothing registered. The next case uses the same path and would
        // otherwise get the message about an existing file system.
        EXPECT_EQ(manager.Count(), 0);
    }
    // An empty pack is sound, although it has no records.
    std::string empty = dir.path + "/empty.dat";
    CreatePack(empty, 1, 1)->Shutdown();
    auto loaded = LoadPack(empty);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->FileCount(), 0);
    // The header reports itself as not valid for a pack without records, so loading cannot be
    // decided by that answer alone.
    EXPECT_FALSE(loaded->GetHeaderData().IsValid());
}

// Walks one pack through its life in the manager: refused before a helper is set, created, found,
// closed with the file kept, loaded again, then closed with the file deleted.
TEST(FileSystemManager, OpensEachPathOnceAndChecksItsArguments) {
    TempFolder dir;
    FileSystemManager manager;
    std::string path = dir.path + "/m.dat";
    EXPECT_EQ(MessageOf([&] { manager.CreateFileSystem(path, FileSystemAccess::ReadWrite, 1, 1); }),
              "File system helper is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.SetFileSystemHelper(nullptr); }), "File system helper is invalid.");
    manager.SetFileSystemHelper(std::make_shared<Helper>());
    EXPECT_EQ(MessageOf([&] { manager.CreateFileSystem("", FileSystemAccess::ReadWrite, 1, 1); }), "Full path is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.CreateFileSystem(path, FileSystemAccess::Unspecified, 1, 1); }), "Access is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.CreateFileSystem(path, FileSystemAccess::Read, 1, 1); }), "Access read is invalid.");
    auto fs = manager.CreateFileSystem(path, FileSystemAccess::ReadWrite, 2, 4);
    ASSERT_TRUE(fs);
    EXPECT_TRUE(fs->WriteFile("a", Bytes(3, 1)));
    std::string backslashed = path;
    // Rewrites the path with backslashes to show that either spelling finds the same entry.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_TRUE(manager.HasFileSystem(backslashed));  // made regular before lookup
    EXPECT_EQ(manager.GetFileSystem(path), fs);
    // The path is already open, so a second opening is refused even though it asks only to read.
    EXPECT_EQ(MessageOf([&] { manager.LoadFileSystem(path, FileSystemAccess::Read); }),
              "File system '" + path + "' is already exist.");
    // Passing false keeps the file on disk, which the load that follows needs.
    manager.DestroyFileSystem(fs, false);
    EXPECT_EQ(manager.Count(), 0);
    auto loaded = manager.LoadFileSystem(path, FileSystemAccess::Read);
    EXPECT_EQ(loaded->ReadFile("a"), Bytes(3, 1));
    EXPECT_EQ(manager.GetAllFileSystems().size(), 1u);
    manager.DestroyFileSystem(loaded, true);
    EXPECT_FALSE(Engine::File::Exists(path));
    EXPECT_EQ(MessageOf([&] { manager.DestroyFileSystem(nullptr, false); }), "File system is invalid.");
    // The helper's stream throws here before the manager gets a result, and that exception reaches
    // the caller unchanged.
    EXPECT_THROW(manager.LoadFileSystem(dir.path + "/missing.dat", FileSystemAccess::Read), Engine::FileNotFoundException);
}

// Without createNew a missing file is an error; with it the file is made, or emptied if it exists.
TEST(CommonFileSystemStream, OpensByAccessAndCreateNew) {
    TempFolder dir;
    std::string path = dir.path + "/s.bin";
    EXPECT_THROW(CommonFileSystemStream(path, FileSystemAccess::Read, false), Engine::FileNotFoundException);
    EXPECT_EQ(MessageOf([&] { CommonFileSystemStream("", FileSystemAccess::Read, false); }), "Full path is invalid.");
    EXPECT_EQ(MessageOf([&] { CommonFileSystemStream(path, FileSystemAccess::Unspecified, false); }), "Access is invalid.");
    {
        CommonFileSystemStream s(path, FileSystemAccess::ReadWrite, true);
        uint8_t data[3] = {1, 2, 3};
        s.Write(data, 0, 3);
        // Writing left the position at 3, so it has to be moved back before the first byte can be
        // read.
        s.Seek(0, Engine::SeekOrigin::Begin);
        EXPECT_EQ(s.ReadByte(), 1);
    }
    {
        CommonFileSystemStream s(path, FileSystemAccess::ReadWrite, true);  // truncates
        EXPECT_EQ(s.Length(), 0);
        EXPECT_EQ(s.ReadByte(), -1);
    }
}
