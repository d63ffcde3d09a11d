/*
 * Tests memory and file streams against one shared contract, then what is particular to each:
 * regrowth of a memory buffer, file modes and access, and read-only memory views. File tests work
 * inside a temporary folder that is deleted when the test's scope ends.
 */
#include "engine/io/FileStream.h"
#include "engine/io/MemoryStream.h"

#include "engine/base/Exceptions.h"
#include "engine/io/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Owns a fresh folder for one test. Declare it before any stream opened inside it: locals are
// destroyed in reverse order, so the stream goes first and the folder after it.
struct TempFolder {
    std::string path;
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "engine_io_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// The contract every seekable stream keeps, run against each kind.
void CheckSeekableContract(Stream& s) {
    const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8};
    s.Write(data, sizeof data);
    EXPECT_EQ(s.Length(), 8);
    EXPECT_EQ(s.Position(), 8);
    EXPECT_EQ(s.ReadByte(), -1);
    // From length 8, -3 gives 5, where the byte is 6. Reading it moves the position to 6, and -2
    // from there gives 4.
    EXPECT_EQ(s.Seek(-3, SeekOrigin::End), 5);
    EXPECT_EQ(s.ReadByte(), 6);
    EXPECT_EQ(s.Seek(-2, SeekOrigin::Current), 4);
    EXPECT_THROW(s.Seek(-1, SeekOrigin::Begin), IOException);
    EXPECT_EQ(s.Position(), 4);  // a refused seek leaves the position
    uint8_t out[8] = {};
    // A positioned read does not move the position.
    EXPECT_EQ(s.ReadAt(6, out, 8), 2u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
    // A read that starts past the end returns 0 and does not throw.
    EXPECT_EQ(s.ReadAt(100, out, 8), 0u);
    // Writing past the end fills the gap with zeros.
    s.SetPosition(10);
    // The 9 lands at index 10, so the length becomes 11 and indexes 8 and 9 are the gap. The read
    // from 8 then returns 0, 0, 9.
    s.WriteByte(9);
    EXPECT_EQ(s.Length(), 11);
    s.SetPosition(8);
    EXPECT_EQ(s.Read(out, 8), 3u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 9);
    s.SetLength(3);
    EXPECT_EQ(s.Length(), 3);
    s.Close();
    EXPECT_TRUE(s.IsClosed());
    // Close has to be the last step, because even Length throws afterwards.
    EXPECT_THROW(s.Length(), ObjectDisposedException);
}

}  // namespace

TEST(Stream, MemoryAndFileStreamsKeepTheSameContract) {
    MemoryStream memory;
    CheckSeekableContract(memory);
    TempFolder dir;
    FileStream file(dir.path + "/s.bin", FileMode::Create, FileAccess::ReadWrite);
    CheckSeekableContract(file);
}

// The buffer keeps its room when cut short: bytes from before must never show through a later growth.
TEST(Stream, MemoryStreamGrowsWithZerosAfterBeingCutShort) {
    const std::vector<uint8_t> ones(64, 0xFF);
    const uint8_t seven = 7;
    // Each case regrows an emptied stream by a different route, since each route could expose the
    // old 0xFF bytes on its own.
    struct Case {
        const char* name;
        void (*grow)(MemoryStream&, const uint8_t&);
        size_t zeros;  // bytes from the start that must read as zero
    };
    const Case cases[] = {
        {"SetLength", [](MemoryStream& s, const uint8_t&) { s.SetLength(40); }, 40},
        {"Write past the end",
         [](MemoryStream& s, const uint8_t& b) {
             s.SetPosition(30);
             s.Write(&b, 1);
         },
         30},
        {"WriteByte past the end",
         [](MemoryStream& s, const uint8_t& b) {
             s.SetPosition(50);
             s.WriteByte(b);
         },
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream s;
        s.Write(ones.data(), ones.size());
        s.SetLength(0);
        c.grow(s, seven);
        const std::vector<uint8_t> bytes = s.ToArray();
        ASSERT_GE(bytes.size(), c.zeros);
        EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.zeros), 0),
                  static_cast<std::ptrdiff_t>(c.zeros));
        // SetLength(40) ends exactly at its zeros, so there is no further byte to check. The two
        // writes put seven right after the gap, at index 30 or 50.
        if (bytes.size() > c.zeros) {
            EXPECT_EQ(bytes[c.zeros], seven);
        }
    }
}

// The steps share one path and build on each other: the file is missing, then holds "abc", then
// "abcd", then nothing. Inner scopes destroy each stream before the next one opens the file.
TEST(Stream, FileModesAndAccessBehaveAsNamed) {
    TempFolder dir;
    std::string path = dir.path + "/f.bin";
    EXPECT_THROW(FileStream(path, FileMode::Open, FileAccess::Read), FileNotFoundException);
    // The refused Create must leave no file behind, or the CreateNew that follows would fail.
    EXPECT_THROW(FileStream(path, FileMode::Create, FileAccess::Read), ArgumentException);
    {
        FileStream s(path, FileMode::CreateNew, FileAccess::Write);
        s.Write(reinterpret_cast<const uint8_t*>("abc"), 3);
        EXPECT_FALSE(s.CanRead());
        uint8_t b;
        EXPECT_THROW(s.Read(&b, 1), NotSupportedException);
        s.Flush(true);
    }
    EXPECT_THROW(FileStream(path, FileMode::CreateNew, FileAccess::Write), IOException);
    {
        FileStream s(path, FileMode::Append, FileAccess::Write);
        // Append starts at the end of the existing three bytes, so 'd' makes the length 4.
        EXPECT_EQ(s.Position(), 3);
        s.WriteByte('d');
    }
    {
        FileStream s(path, FileMode::Open, FileAccess::Read);
        EXPECT_FALSE(s.CanWrite());
        EXPECT_THROW(s.WriteByte(1), NotSupportedException);
        EXPECT_THROW(s.SetLength(0), NotSupportedException);
        EXPECT_EQ(s.Length(), 4);
    }
    // The temporary stream is destroyed at the end of this statement, before the length is read.
    FileStream(path, FileMode::Truncate, FileAccess::Write);
    EXPECT_EQ(File::Length(path), 0);
    EXPECT_THROW(FileStream(dir.path, FileMode::Open, FileAccess::Read), IOException);
}

TEST(Stream, MemoryViewIsReadOnlyAndCopiesNothing) {
    const uint8_t data[] = {10, 20, 30};
    MemoryStream view(data, sizeof data);
    EXPECT_FALSE(view.CanWrite());
    EXPECT_THROW(view.WriteByte(1), NotSupportedException);
    // The same address shows that the view uses the caller's array, which therefore has to outlive
    // it.
    EXPECT_EQ(view.Data(), data);
    uint8_t two[2];
    EXPECT_TRUE(view.TryReadExact(two, 2));
    EXPECT_FALSE(view.TryReadExact(two, 2));  // only one left: nothing is consumed
    EXPECT_EQ(view.Position(), 2);
    EXPECT_EQ(view.Remaining(), 1u);
    MemoryStream copy;
    // CopyTo starts at the current position, 2, so only the last byte is copied.
    EXPECT_EQ(view.CopyTo(copy), 1);
    EXPECT_EQ(copy.ToArray(), std::vector<uint8_t>{30});
}
