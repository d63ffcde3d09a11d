/*
 * Exercises the preference store through its static interface, against a real file in a temporary
 * folder. The store is shared by the whole process, so the fixture resets it around each test and
 * gives it a fresh path. Tests set values or write file text by hand, then call Restart to load
 * again, which separates what reached the file from what lived only in memory. Captured log output
 * shows whether bad input and failed saves are reported. Forked children supply a save cut short
 * and the pids of ended processes.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    // The path is set last because SetFilePath loads at once; by then the folder must be cleared
    // of anything left by an earlier run that had the same pid.
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("prefs_test_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // The prefs subfolder is not created here, so the first Save has to make it. Tests that
        // write the file by hand create it themselves.
        m_File = (m_Dir / "prefs" / Prefs::kFileName).string();
        Prefs::Reset();
        Prefs::SetFilePath(m_File);
    }
    // Reset goes first so that the store no longer holds a path into the folder being deleted.
    void TearDown() override {
        Prefs::Reset();
        fs::remove_all(m_Dir);
    }
    // What a restarted player does: forget memory, read the file again.
    void Restart() {
        // Reset forgets the path as well as the values, so the path has to be given again.
        Prefs::Reset();
        Prefs::SetFilePath(m_File);
    }
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // also fails when the file is missing.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Temporaries of atomic writes beside the store.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> names;
        // The iterator throws if the folder does not exist, so call this only after something has
        // created it. Names come in no fixed order.
        for (const auto& entry : fs::directory_iterator(fs::path(m_File).parent_path()))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }
    // A pid whose process has ended.
    static pid_t EndedPid() {
        pid_t child = ::fork();
        // Leaving through _exit skips the exit handlers and stream flushes that the child
        // inherited from the test process.
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        // The child has been waited for, so not even a zombie holds this pid.
        return child;
    }
    fs::path m_Dir;
    std::string m_File;
};

}  // namespace

TEST_F(PrefsTest, TypedValuesAndDefaults) {
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
    EXPECT_EQ(Prefs::GetString("missing"), "");
    EXPECT_FALSE(Prefs::HasKey("missing")) << "a get must not store the default";
    Prefs::SetInt("i", -5);
    Prefs::SetFloat("f", 1.5f);
    Prefs::SetString("s", "text");
    EXPECT_EQ(Prefs::GetInt("i"), -5);
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(Prefs::GetString("s"), "text");
    // A key holds one kind: read as another kind it answers the default.
    EXPECT_EQ(Prefs::GetFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("s", 3), 3);
    // Setting another kind replaces the value rather than adding a second one: the int -5 is gone,
    // so GetInt answers its default of 1.
    Prefs::SetString("i", "now text");
    EXPECT_EQ(Prefs::GetInt("i", 1), 1);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::DeleteKey("a");
    // Deleting an unknown key must do nothing, and b has to survive it.
    Prefs::DeleteKey("never there");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    Prefs::SetInt("TargetReadWriteType", 3);
    // JSON has no number for NaN or infinity, so these two values need a form of their own in the
    // file.
    Prefs::SetFloat("nan", std::nanf(""));
    Prefs::SetFloat("inf", -INFINITY);
    // This rounds to the smallest positive float, about 1.4e-45, which too few digits or a flush
    // to zero would lose.
    Prefs::SetFloat("tiny", 1e-45f);
    Prefs::SetString("ResourceManager_ReadWritePath", "/data/\xe4\xb8\xad\xe6\x96\x87 \"quoted\"\n");
    Prefs::Save();
    Prefs::SetInt("unsaved", 1);
    Restart();
    EXPECT_EQ(Prefs::GetInt("TargetReadWriteType"), 3);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetFloat("inf"), -INFINITY);
    EXPECT_EQ(Prefs::GetFloat("tiny"), 1e-45f);
    EXPECT_EQ(Prefs::GetString("ResourceManager_ReadWritePath"), "/data/\xe4\xb8\xad\xe6\x96\x87 \"quoted\"\n");
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, UnreadableFileStartsEmptyAndIsSetAsideByTheNextSave) {
    fs::create_directories(fs::path(m_File).parent_path());
    { std::ofstream(m_File) << "{ not json"; }
    // Capturing starts before the restart because the warning is logged during the load.
    LogCapture log;
    Restart();
    EXPECT_FALSE(Prefs::HasKey("x"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "unreadable"));
    EXPECT_TRUE(fs::exists(m_File)) << "loading must not remove the damaged file";
    Restart();
    EXPECT_EQ(ReadText(m_File), "{ not json") << "a load without a save changes nothing";
    Prefs::SetInt("x", 1);
    // The damaged text is replaced only now, so the copy to .corrupt has to be made within this
    // call.
    Prefs::Save();
    EXPECT_EQ(ReadText(m_File + ".corrupt"), "{ not json");
    Restart();
    EXPECT_EQ(Prefs::GetInt("x"), 1);
    Prefs::Save();
    EXPECT_FALSE(fs::exists(m_File + ".corrupt2")) << "a readable file is not set aside";
}

// A file written by hand or by a damaged disk: each entry stands on its own.
TEST_F(PrefsTest, MalformedEntriesAreLeftOutWithTheirKeysAndTheRestIsKept) {
    fs::create_directories(fs::path(m_File).parent_path());
    // The integer cases surround the int32 range: tooSmall is one below the minimum, while lowest
    // and highest sit exactly on the ends. 1e300 is a valid double but beyond the largest float,
    // about 3.4e38.
    const std::string original = R"({"format":"travok-prefs","version":1,"entries":[
        {"key":"BRUMM_LOG_LOCAL_STATE","type":"string","value":"{\"LocalStateList\":[]}"},
        {"key":"wrongKind","type":"int","value":"seven"},
        {"key":"tooLarge","type":"int","value":3000000000},
        {"key":"tooSmall","type":"int","value":-2147483649},
        {"key":"fraction","type":"int","value":1.5},
        {"key":"floatTooLarge","type":"float","value":1e300},
        {"key":"floatWord","type":"float","value":"many"},
        {"key":"textNumber","type":"string","value":12},
        {"key":"noValue","type":"int"},
        {"key":"noKind","value":1},
        {"type":"int","value":1},
        "not an entry",
        {"key":"fromLater","type":"date","value":"2026-01-01"},
        {"key":"lowest","type":"int","value":-2147483648},
        {"key":"highest","type":"int","value":2147483647},
        {"key":"volume","type":"float","value":0.25}
    ]})";
    { std::ofstream(m_File) << original; }
    LogCapture log;
    Restart();
    EXPECT_EQ(Prefs::GetString("BRUMM_LOG_LOCAL_STATE"), "{\"LocalStateList\":[]}");
    EXPECT_EQ(Prefs::GetInt("lowest"), INT32_MIN);
    EXPECT_EQ(Prefs::GetInt("highest"), INT32_MAX);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
    for (const char* key : {"wrongKind", "tooLarge", "tooSmall", "fraction", "floatTooLarge", "floatWord",
                            "textNumber", "noValue", "noKind"}) {
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(LogType::Warning, std::string("'") + key + "'")) << key;
    }
    EXPECT_FALSE(Prefs::HasKey("fromLater")) << "a kind of a later version is skipped";
    EXPECT_FALSE(log.Contains(LogType::Warning, "fromLater"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "3000000000 is outside the 32-bit range"));
    // Entries are counted from 1. Ten entries with a key come first, so the object without one is
    // entry 11 and the bare string after it is entry 12.
    EXPECT_TRUE(log.Contains(LogType::Warning, "entry 11 has no key"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "entry 12 has no key"));

    // No value was set since the load, yet this save must still put the original aside.
    Prefs::Save();
    EXPECT_EQ(ReadText(m_File + ".corrupt"), original) << "the original is kept before the save replaces it";
    Restart();
    EXPECT_EQ(Prefs::GetString("BRUMM_LOG_LOCAL_STATE"), "{\"LocalStateList\":[]}");
    EXPECT_EQ(Prefs::GetInt("highest"), INT32_MAX);
}

TEST_F(PrefsTest, FailedSaveIsLoggedAndLeavesThePreviousFile) {
    Prefs::SetInt("kept", 1);
    Prefs::Save();
    // A folder where the temporary file would go makes the write fail.
    fs::path blocker = fs::path(m_File).parent_path();
    fs::path moved = m_Dir / "moved";
    // The folder moves away with the saved file inside, and a regular file takes over its path, so
    // nothing can be created beneath it.
    fs::rename(blocker, moved);
    { std::ofstream(blocker.string()) << "a file where the folder should be"; }
    LogCapture log;
    Prefs::SetInt("kept", 2);
    Prefs::Save();
    EXPECT_EQ(log.Count(LogType::Error), 1);
    fs::remove(blocker);
    // This brings the first save back under m_File, so the restart must find 1 and not the 2 that
    // stayed in memory.
    fs::rename(moved, blocker);
    Restart();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
}

TEST_F(PrefsTest, AProcessKilledWhileSavingLeavesAReadableFile) {
    Prefs::SetString("payload", std::string(1 << 16, 'a'));
    Prefs::Save();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The loop has no end, so the child never returns into the test framework and stops only
        // when killed.
        for (int i = 0;; ++i) {
            // Each payload repeats one letter, so a mix of two saves would show. Round 30, for
            // example, writes 65566 times 'e'.
            Prefs::SetString("payload", std::string((1 << 16) + (i % 997), static_cast<char>('a' + i % 26)));
            Prefs::SetInt("round", i);
            Prefs::Save();
        }
    }
    // Gives the child time for many saves, so that the kill can land at any point of one.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(LogType::Warning), 0) << "the file must be the old or a new one, never a part";
    std::string payload = Prefs::GetString("payload");
    ASSERT_GE(payload.size(), 1u << 16);
    // Finds any character that differs from the first; npos means the whole payload came from a
    // single save.
    EXPECT_EQ(payload.find_first_not_of(payload[0]), std::string::npos);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{}) << "the load removes what the killed save left";
}

TEST_F(PrefsTest, LoadAndSaveRemoveTheStoresStaleTemporariesOnly) {
    Prefs::SetInt("a", 1);
    Prefs::Save();
    const std::string folder = fs::path(m_File).parent_path().string();
    const std::string stale = std::string(Prefs::kFileName) + ".tmp-" + std::to_string(EndedPid()) + "-4";
    // The parent process stands in for another program that is still alive, so its temporary must
    // be kept.
    const std::string running = std::string(Prefs::kFileName) + ".tmp-" + std::to_string(::getppid()) + "-4";
    const std::string other = "other.json.tmp-" + std::to_string(EndedPid()) + "-4";
    for (const std::string& name : {stale, running, other}) std::ofstream(folder + "/" + name) << "partial";
    Restart();
    EXPECT_FALSE(fs::exists(folder + "/" + stale));
    EXPECT_TRUE(fs::exists(folder + "/" + running)) << "a running process may still be writing it";
    EXPECT_TRUE(fs::exists(folder + "/" + other)) << "another file's temporary";
    // The load already removed this file, so it is made again to test the cleanup in Save
    // separately.
    std::ofstream(folder + "/" + stale) << "partial";
    Prefs::Save();
    EXPECT_FALSE(fs::exists(folder + "/" + stale));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, WithoutAFileTheStoreLivesInMemory) {
    // SetUp has already set a path, and Reset takes it away again.
    Prefs::Reset();
    Prefs::SetInt("a", 1);
    Prefs::Save();  // nothing to write to, no failure
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::FilePath(), "");
}
