/*
 * Drives the preference store through its static interface against real files, then checks file
 * names, file bytes, loaded values, event counts and log texts. The store is state shared by the
 * whole process, so the first fixture gives each test its own folder and resets the store, its
 * events and its cipher settings around it. The first access to the store loads or creates its
 * file, which is why many tests touch the store before they start counting or capturing. A reset
 * stands for a restart: what is read afterwards has to come from disk. The tests at the end run
 * the store under a simulated player, where the folder and the quit request come from the
 * application.
 */
#include "prefs/LocalPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "prefs/CipherTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace Halvorn::LocalPreferences;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
using Bytes = std::vector<std::uint8_t>;

using PrefsTest::Hex;
using PrefsTest::kIV;
using PrefsTest::kKey;

// Compared byte for byte, so a changed member order, an added space or a new store breaks the
// first-start test. The leading flag is true, which is why the quit save of a fresh store produces
// the encrypted form.
const std::string kFresh =
    "{\"enableEncryption\":true,\"autoSaveOnQuit\":true,\"bools\":{\"keys\":[],\"values\":[]},\"ints\":{\"keys\":[],"
    "\"values\":[]},\"floats\":{\"keys\":[],\"values\":[]},\"vector2\":{\"keys\":[],\"values\":[]},\"vector3\":{"
    "\"keys\":[],\"values\":[]},\"vector4\":{\"keys\":[],\"values\":[]},\"strings\":{\"keys\":[],\"values\":[]}}";

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care about existence check the names separately.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces earlier content. The stream closes on return, so the bytes are in the file before the
// next load looks at it.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}
// Uses the same key and IV that TearDown puts back, so the store can read the result as long as a
// test has not changed its settings.
std::string Encrypted(const std::string& text) {
    auto bytes = Rijndael().Encrypt(text, kKey, kIV);
    return std::string(bytes->begin(), bytes->end());
}

class LocalPrefsTest : public ::testing::Test {
protected:
    fs::path dir;
    // Filled by the handlers that SetUp adds; each pair is the file name and the path in the order
    // the event passes them.
    std::vector<std::pair<std::string, std::string>> loadErrors;
    int loadFinishes = 0;
    int saveFinishes = 0;

    void SetUp() override {
        std::random_device rd;
        // Two random numbers keep test processes that run side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("localprefs-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        // Entries of an earlier test would otherwise still be in memory, and the first access
        // would not go to this test's folder.
        LocalPrefs::Reset();
        LocalPrefs::SetFilesPathOverride(dir.string());
        LocalPrefs::onLoadError.Clear();
        LocalPrefs::onLoadFinish.Clear();
        LocalPrefs::onSaveFinish.Clear();
        // The handlers capture this fixture object, while the events outlive it. TearDown
        // therefore has to clear them before the fixture is destroyed.
        LocalPrefs::onLoadError.Add([this](const std::string& name, const std::string& path) {
            loadErrors.emplace_back(name, path);
        });
        LocalPrefs::onLoadFinish.Add([this] { ++loadFinishes; });
        LocalPrefs::onSaveFinish.Add([this] { ++saveFinishes; });
    }
    void TearDown() override {
        LocalPrefs::Reset();
        LocalPrefs::onLoadError.Clear();
        LocalPrefs::onLoadFinish.Clear();
        LocalPrefs::onSaveFinish.Clear();
        LocalPrefs::SetFilesPathOverride(std::nullopt);
        // Key and IV are not part of the object that Reset drops, so a test that changed them
        // would otherwise affect the following ones.
        LocalPrefs::SetEncryptionKey(kKey);
        LocalPrefs::SetEncryptionIV(kIV);
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A new process on the same folder.
    void Restart() { LocalPrefs::Reset(); }

    // Lists the names that begin with the prefix; an empty prefix matches every name. Directory
    // order is unspecified, hence the sort. Expected lists must follow byte order: '.' comes
    // before 'Q', so "Slot.xg.corrupt" stands before "SlotQN.xg".
    std::vector<std::string> Files(const std::string& prefix = "") const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0) names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LocalPrefsTest, FirstStartWritesThePlainFileAtOnceAndTheQuitSaveEncryptsIt) {
    // This first access is what creates the file that the next checks look at.
    EXPECT_EQ(LocalPrefs::Data().ints.Count(), 0);
    EXPECT_EQ(LocalPrefs::currentFile, "PlayerData");
    EXPECT_EQ(Files(), (std::vector<std::string>{"PlayerData.xg"}));
    EXPECT_EQ(ReadFile(dir / "PlayerData.xg"), kFresh) << "the fresh store's text is part of the file format";
    EXPECT_EQ(LocalPrefs::Data().prefs.size(), 7u);

    // True lets the quit go on. The save follows the stored flag, so the encrypted twin appears
    // and the plain file is gone.
    EXPECT_TRUE(LocalPrefs::OnWantsToQuit());
    EXPECT_EQ(Files(), (std::vector<std::string>{"PlayerDataQN.xg"}));
    EXPECT_EQ(Rijndael().Decrypt([&] {
        std::string s = ReadFile(dir / "PlayerDataQN.xg");
        return Bytes(s.begin(), s.end());
    }(), kKey, kIV), kFresh);
    // One save came from the first access, the other from the quit request.
    EXPECT_EQ(saveFinishes, 2);
}

// One table for every combination of twins present and requested form.
TEST_F(LocalPrefsTest, LoadMatrix) {
    // The two contents differ in the value under "k", 1 against 2, and in the flag, so a row's
    // result shows which file was read.
    const std::string plainA = "{\"enableEncryption\":false,\"autoSaveOnQuit\":true,\"ints\":{\"keys\":[\"k\"],\"values\":[1]}}";
    const std::string jsonB = "{\"enableEncryption\":true,\"autoSaveOnQuit\":true,\"ints\":{\"keys\":[\"k\"],\"values\":[2]}}";
    const std::string encB = Encrypted(jsonB);
    // These are 27 bytes, not a multiple of the 16-byte cipher block, so the text fails as JSON
    // and as cipher text.
    const std::string garbage = "\x01\x02not json, not cipher text";
    // Well-formed JSON, but the key occurs twice, so the map cannot be rebuilt from the arrays.
    const std::string brokenStore = "{\"ints\":{\"keys\":[\"k\",\"k\"],\"values\":[1,2]}}";
    // The expected flag need not equal the one in the file: "plain, encrypt" reads false from the
    // file and ends with true because encryption was requested.
    struct Row {
        const char* what;
        std::string plain, encrypted;  // file contents; empty: no such file
        bool encrypt;
        std::optional<int> k;          // the value loaded under "k"
        bool enableEncryption;
        std::vector<std::string> filesAfter;
        int errors, finishes;
    };
    // A load without a file creates one in the requested form. A file that cannot be used gets the
    // suffix ".corrupt", and an error is reported only if no twin could be read instead. The
    // finish event is expected only where cipher text lies under the plain name. After a failed
    // load the flag is false if just the plain file was there, and true if an encrypted one was.
    const std::vector<Row> rows = {
        {"no file", "", "", false, std::nullopt, true, {"Slot.xg"}, 0, 0},
        {"no file, encrypt", "", "", true, std::nullopt, true, {"SlotQN.xg"}, 0, 0},
        {"plain", plainA, "", false, 1, false, {"Slot.xg"}, 0, 0},
        {"plain, encrypt", plainA, "", true, 1, true, {"SlotQN.xg"}, 0, 0},
        {"encrypted", "", encB, false, 2, true, {"SlotQN.xg"}, 0, 0},
        {"encrypted, encrypt", "", encB, true, 2, true, {"SlotQN.xg"}, 0, 0},
        {"both: plain wins, twin deleted", plainA, encB, false, 1, false, {"Slot.xg"}, 0, 0},
        {"both, encrypt: plain rewritten encrypted and read back", plainA, encB, true, 1, true, {"SlotQN.xg"}, 0, 0},
        {"cipher text under the plain name", encB, "", false, 2, true, {"Slot.xg"}, 0, 1},
        {"cipher text under the plain name, encrypt", encB, "", true, 2, true, {"Slot.xg"}, 0, 1},
        {"plain JSON under the encrypted name", "", plainA, false, 1, false, {"SlotQN.xg"}, 0, 0},
        {"garbage plain", garbage, "", false, std::nullopt, false, {"Slot.xg.corrupt"}, 1, 0},
        {"garbage plain, encrypt", garbage, "", true, std::nullopt, false, {"Slot.xg.corrupt"}, 1, 0},
        {"broken store counts as unreadable", brokenStore, "", false, std::nullopt, false, {"Slot.xg.corrupt"}, 1, 0},
        {"garbage encrypted", "", garbage, false, std::nullopt, true, {"SlotQN.xg.corrupt"}, 1, 0},
        {"garbage encrypted, encrypt", "", garbage, true, std::nullopt, true, {"SlotQN.xg.corrupt"}, 1, 0},
        {"garbage plain, good twin is read, not deleted", garbage, encB, false, 2, true,
         {"Slot.xg.corrupt", "SlotQN.xg"}, 0, 0},
        {"garbage plain, good twin, encrypt", garbage, encB, true, 2, true, {"Slot.xg.corrupt", "SlotQN.xg"}, 0, 0},
        {"both garbage", garbage, garbage, false, std::nullopt, true, {"Slot.xg.corrupt", "SlotQN.xg.corrupt"}, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Removes "k" from the previous row, so a value found later was loaded by this row. On the
        // first row this access also creates the default file, whose name lacks the "Slot" prefix
        // and so stays out of the lists.
        LocalPrefs::Data().ClearAll();
        for (const std::string& f : Files("Slot")) fs::remove(dir / f);
        if (!row.plain.empty()) WriteFile(dir / "Slot.xg", row.plain);
        if (!row.encrypted.empty()) WriteFile(dir / "SlotQN.xg", row.encrypted);
        loadErrors.clear();
        loadFinishes = 0;
        // So that a load that reads a file must set the flag; without a file it keeps its value.
        LocalPrefs::Data().enableEncryption =
            row.plain.empty() && row.encrypted.empty() ? row.enableEncryption : !row.enableEncryption;

        LocalPrefs::Load("Slot", row.encrypt);

        EXPECT_EQ(LocalPrefs::currentFile, "Slot");
        // Find gives null for an absent key and adds nothing, whereas GetInt would store its
        // default and blur the difference.
        const std::int32_t* k = LocalPrefs::Data().ints.dictionary.Find("k");
        EXPECT_EQ(k ? std::optional<int>(*k) : std::nullopt, row.k);
        EXPECT_EQ(LocalPrefs::Data().enableEncryption, row.enableEncryption);
        EXPECT_EQ(Files("Slot"), row.filesAfter);
        // An assertion rather than an expectation, because the checks below index the first
        // element. A mismatch ends the whole table.
        ASSERT_EQ(static_cast<int>(loadErrors.size()), row.errors);
        if (row.errors) {
            // The event carries the encrypted name together with the plain path in every failing
            // row, whichever of the two files was broken.
            EXPECT_EQ(loadErrors[0].first, "SlotQN.xg");
            EXPECT_EQ(loadErrors[0].second, dir.string() + "/Slot.xg");
        }
        EXPECT_EQ(loadFinishes, row.finishes);
        // Picks the rows where an encrypted request left just the encrypted twin. Rows that keep
        // cipher text under the plain name, or a file set aside, are left out.
        if (row.encrypt && row.errors == 0 && row.filesAfter == std::vector<std::string>{"SlotQN.xg"}) {
            std::string s = ReadFile(dir / "SlotQN.xg");
            EXPECT_NE(Rijndael().Decrypt(Bytes(s.begin(), s.end()), kKey, kIV), "") << "the encrypted twin decrypts";
        }
    }
}

TEST_F(LocalPrefsTest, UnreadableFileLeavesMemoryAsItWasAndIsNotOverwrittenBySaves) {
    // This entry is in memory only when the load fails, so finding it afterwards shows that the
    // failed load did not clear the stores.
    LocalPrefs::SetInt("kept", 7);
    WriteFile(dir / "Slot.xg", "{\"ints\":{\"keys\":[\"a\",\"b\"],\"values\":[1]}}");  // a value missing
    LocalPrefs::Load("Slot");
    EXPECT_EQ(LocalPrefs::GetInt("kept", 0), 7);
    EXPECT_FALSE(LocalPrefs::Data().ints.ContainsKey("a")) << "no entry of a broken store leaks in";
    ASSERT_EQ(loadErrors.size(), 1u);
    // The save after a failed load must write beside the damaged file; the next check finds its
    // bytes unchanged.
    LocalPrefs::Save();
    EXPECT_EQ(ReadFile(dir / "Slot.xg.corrupt"), "{\"ints\":{\"keys\":[\"a\",\"b\"],\"values\":[1]}}");

    WriteFile(dir / "Slot.xg", "again broken");
    LocalPrefs::Load("Slot");
    EXPECT_EQ(ReadFile(dir / "Slot.xg.corrupt2"), "again broken") << "an older copy set aside is not replaced";
}

// A file that exists but cannot be read, even by root: a link to this process's memory file, whose read at
// offset 0 fails with an I/O error. The load's first read and the read made to try decryption both fail.
TEST_F(LocalPrefsTest, AReadErrorWhileRecoveringCountsAsAnUnreadableFile) {
    // The probe tries the trick once under a neutral name. Where the read succeeds, the rows below
    // would prove nothing, so the test is skipped.
    const fs::path probe = dir / "probe";
    fs::create_symlink("/proc/self/mem", probe);
    bool readFails = false;
    try {
        Engine::File::ReadAllBytes(probe.string());
    } catch (const Engine::Exception&) {
        readFails = true;
    }
    // Removing a symbolic link deletes the link and leaves its target alone; the clean-up in the
    // loop relies on this too.
    fs::remove(probe);
    if (!readFails) GTEST_SKIP() << "no file here fails to read";

    const std::string encB = Encrypted("{\"enableEncryption\":true,\"ints\":{\"keys\":[\"k\"],\"values\":[2]}}");
    struct Row {
        const char* what;
        bool plainUnreadable, encryptedUnreadable;
        std::string encrypted;  // content of a readable encrypted twin; empty: none
        std::optional<int> k;
        std::vector<std::string> filesAfter;
        int errors;
    };
    // In the third row the good twin supplies the value, so the unreadable plain file is set aside
    // without an error event.
    const std::vector<Row> rows = {
        {"plain name", true, false, "", std::nullopt, {"Slot.xg.corrupt"}, 1},
        {"encrypted name", false, true, "", std::nullopt, {"SlotQN.xg.corrupt"}, 1},
        {"plain name with a good twin", true, false, encB, 2, {"Slot.xg.corrupt", "SlotQN.xg"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LocalPrefs::Data().ClearAll();
        LocalPrefs::SetInt("kept", 7);
        for (const std::string& f : Files("Slot")) fs::remove(dir / f);
        if (row.plainUnreadable) fs::create_symlink("/proc/self/mem", dir / "Slot.xg");
        if (row.encryptedUnreadable) fs::create_symlink("/proc/self/mem", dir / "SlotQN.xg");
        if (!row.encrypted.empty()) WriteFile(dir / "SlotQN.xg", row.encrypted);
        loadErrors.clear();

        ASSERT_NO_THROW(LocalPrefs::Load("Slot", false));

        EXPECT_EQ(LocalPrefs::currentFile, "Slot");
        // Checked only for failing rows, since in the row with a good twin the loaded file brings
        // its own integer store.
        if (row.errors) {
            EXPECT_TRUE(LocalPrefs::HasKey("kept")) << "a failed load keeps what the stores held";
        }
        const std::int32_t* k = LocalPrefs::Data().ints.dictionary.Find("k");
        EXPECT_EQ(k ? std::optional<int>(*k) : std::nullopt, row.k);
        EXPECT_EQ(Files("Slot"), row.filesAfter) << "the unreadable file is set aside, not written over";
        ASSERT_EQ(static_cast<int>(loadErrors.size()), row.errors);
        if (row.errors) {
            EXPECT_EQ(loadErrors[0], std::make_pair(std::string("SlotQN.xg"), dir.string() + "/Slot.xg"));
        }
    }
}

TEST_F(LocalPrefsTest, LoadAndSaveRemoveTheStoresStaleTemporariesOnly) {
    LocalPrefs::SetInt("k", 4);
    LocalPrefs::Save("PlayerData", false);
    // Yields a process id that no longer belongs to a running process. The child leaves through
    // _exit, so it runs none of the test program's exit handlers, and waitpid reaps it, as a
    // zombie would still count as existing.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // With a child id of 4321 the first name becomes "PlayerData.xg.tmp-4321-0".
    const std::string tag = ".tmp-" + std::to_string(ended) + "-";
    // The parent is still running, so its temporary may be in use and has to survive both the load
    // and the save.
    const std::string running = "PlayerData.xg.tmp-" + std::to_string(::getppid()) + "-1";
    for (const std::string& name : {"PlayerData.xg" + tag + "0", "PlayerDataQN.xg" + tag + "1", "Other.xg" + tag + "2",
                                    running})
        WriteFile(dir / name, "partial");
    // Makes the next read load from disk, and that load performs the clean-up.
    Restart();
    EXPECT_EQ(LocalPrefs::GetInt("k"), 4);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Other.xg" + tag + "2", "PlayerData.xg", running}))
        << "the load removes the store's own temporaries of ended processes";
    WriteFile(dir / ("PlayerDataQN.xg" + tag + "3"), "partial");
    LocalPrefs::Save("PlayerData", true);
    // The plain file is missing from this list because an encrypted save replaces it with its
    // twin.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Other.xg" + tag + "2", running, "PlayerDataQN.xg"}));
}

TEST_F(LocalPrefsTest, MarkerIsClearedFromNames) {
    LocalPrefs::Data();
    LocalPrefs::SetInt("x", 1);
    // The marker is taken out of the given name before the encrypted form adds it again; otherwise
    // the file would be "PlayerDataQNQN.xg".
    LocalPrefs::Save("PlayerDataQN", true);
    EXPECT_EQ(Files(), (std::vector<std::string>{"PlayerDataQN.xg"}));
    LocalPrefs::Load("PlayerDataQN");
    EXPECT_EQ(LocalPrefs::currentFile, "PlayerData");
    // The marker is removed wherever it occurs: "QNSaQNve" becomes "Save", and the plain form adds
    // only the extension.
    LocalPrefs::Save("QNSaQNve", false);
    EXPECT_TRUE(fs::exists(dir / "Save.xg"));
}

TEST_F(LocalPrefsTest, FailedEncryptionChangesNothingAndIsNotReportedFinished) {
    LocalPrefs::Data();
    LocalPrefs::SetInt("x", 1);
    LocalPrefs::Save("PlayerData", false);
    const std::string before = ReadFile(dir / "PlayerData.xg");
    // The first access and the good save above have already raised the count.
    saveFinishes = 0;
    // This key has 18 bytes, while AES accepts 16, 24 or 32.
    const std::string badKey = "too-short-key-0123";
    LocalPrefs::SetEncryptionKey(badKey);
    Engine::LogCapture log;
    LocalPrefs::SetInt("x", 2);
    LocalPrefs::Save("PlayerData", true);
    EXPECT_EQ(saveFinishes, 0);
    // The plain file is normally removed by an encrypted save. That it remains, with its old
    // bytes, shows that encryption has to succeed before any file is changed.
    EXPECT_EQ(Files(), (std::vector<std::string>{"PlayerData.xg"}));
    EXPECT_EQ(ReadFile(dir / "PlayerData.xg"), before);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Messages()[0], "Error: Specified key is not a valid size for this algorithm.");
}

TEST_F(LocalPrefsTest, EncryptedFileIsStableAndAgreesWithOpenssl) {
    LocalPrefs::Data();
    // Accented letters and quotes make the comparison cover UTF-8 bytes and JSON escapes as well
    // as plain ASCII.
    LocalPrefs::SetString("name", std::string("J\xC3\xA9r\xC3\xB4me \"q\""));
    LocalPrefs::SetInt("n", 3);
    LocalPrefs::Save("PlayerData", true);
    const std::string first = ReadFile(dir / "PlayerDataQN.xg");
    LocalPrefs::Save("PlayerData", true);
    EXPECT_EQ(ReadFile(dir / "PlayerDataQN.xg"), first) << "fixed key and IV: same bytes on every save";
    EXPECT_EQ(first.size() % 16, 0u);

    // The command takes key and IV as hexadecimal digits and by default expects PKCS#7 padding, so
    // a zero exit status also confirms the padding. It must be installed, or the assertion fails.
    const std::string dec = "openssl enc -d -aes-256-cbc -K " + Hex(kKey) + " -iv " + Hex(kIV) + " -in '" +
                            (dir / "PlayerDataQN.xg").string() + "' -out '" + (dir / "out.json").string() + "'";
    ASSERT_EQ(std::system(dec.c_str()), 0);
    // The plain copy is saved under another name, so the encrypted file that was just decoded
    // stays as it is.
    LocalPrefs::Data().enableEncryption = false;
    LocalPrefs::Save("Plain", false);
    EXPECT_EQ(ReadFile(dir / "out.json"), [&] {
        // The replacement hits the right flag because enableEncryption is the first member of the
        // text and find returns the first match.
        std::string s = ReadFile(dir / "Plain.xg");
        // the same content; only the stored flag differs
        s.replace(s.find("false"), 5, "true");
        return s;
    }());

    // A file made by the openssl command loads here.
    WriteFile(dir / "made.json", "{\"enableEncryption\":true,\"autoSaveOnQuit\":true,\"ints\":{\"keys\":[\"o\"],\"values\":[42]}}");
    const std::string enc = "openssl enc -e -aes-256-cbc -K " + Hex(kKey) + " -iv " + Hex(kIV) + " -in '" +
                            (dir / "made.json").string() + "' -out '" + (dir / "MadeQN.xg").string() + "'";
    ASSERT_EQ(std::system(enc.c_str()), 0);
    // No plain "Made.xg" exists, so the load under the bare name has to find the encrypted twin.
    LocalPrefs::Load("Made");
    EXPECT_EQ(LocalPrefs::GetInt("o", 0), 42);
    EXPECT_TRUE(loadErrors.empty());
}

TEST_F(LocalPrefsTest, KeyAndIVAreSettings) {
    // 32 characters for the key and 16 for the IV, the sizes that AES-256 in CBC mode needs.
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string iv = "fedcba9876543210";
    LocalPrefs::SetEncryptionKey(key);
    LocalPrefs::SetEncryptionIV(iv);
    LocalPrefs::Data();
    LocalPrefs::SetInt("x", 5);
    LocalPrefs::Save("PlayerData", true);
    std::string s = ReadFile(dir / "PlayerDataQN.xg");
    EXPECT_NE(Rijndael().Decrypt(Bytes(s.begin(), s.end()), key, iv), "");
    // The settings survive the reset, so the load behind the next read decrypts with the custom
    // key.
    Restart();
    EXPECT_EQ(LocalPrefs::GetInt("x", 0), 5);
}

TEST_F(LocalPrefsTest, ValuesSurviveASaveAndARestart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The second pass begins with the plain file of the first still on disk, so its encrypted save
    // also has to replace that file; otherwise the reload could pick the old form.
    for (bool encrypt : {false, true}) {
        SCOPED_TRACE(encrypt);
        LocalPrefs::SetBool("b", true);
        LocalPrefs::SetInt("i", std::numeric_limits<std::int32_t>::min());
        LocalPrefs::SetFloat("pi", 3.14159274f);
        LocalPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        LocalPrefs::SetFloat("nan", nan);
        LocalPrefs::SetFloat("inf", inf);
        LocalPrefs::SetFloat("-inf", -inf);
        LocalPrefs::SetVector2("v2", Vector2(0.1f, -0.0f));
        LocalPrefs::SetVector3("v3", Vector3(1e38f, nan, inf));
        LocalPrefs::SetVector4("v4", Vector4(1, 2, 3, 4));
        LocalPrefs::SetString("s", std::string("line\nbreak \"quoted\" \\ \x01 \xE2\x82\xAC"));
        LocalPrefs::Save("PlayerData", encrypt);
        // Without this the getters below would answer from memory and the file would go untested.
        Restart();
        EXPECT_TRUE(LocalPrefs::GetBool("b"));
        EXPECT_EQ(LocalPrefs::GetInt("i"), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(LocalPrefs::GetFloat("pi"), 3.14159274f);
        EXPECT_EQ(LocalPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
        // NaN compares unequal to itself, so equality cannot be used here.
        EXPECT_TRUE(std::isnan(LocalPrefs::GetFloat("nan")));
        EXPECT_EQ(LocalPrefs::GetFloat("inf"), inf);
        EXPECT_EQ(LocalPrefs::GetFloat("-inf"), -inf);
        const Vector2 v2 = LocalPrefs::GetVector2("v2");
        EXPECT_EQ(v2.x, 0.1f);
        // Negative zero equals positive zero, so only the sign bit shows whether the minus
        // survived the text form.
        EXPECT_TRUE(std::signbit(v2.y));
        const Vector3 v3 = LocalPrefs::GetVector3("v3");
        EXPECT_EQ(v3.x, 1e38f);
        EXPECT_TRUE(std::isnan(v3.y));
        EXPECT_EQ(v3.z, inf);
        EXPECT_TRUE(LocalPrefs::GetVector4("v4").Equals(Vector4(1, 2, 3, 4)));
        EXPECT_EQ(LocalPrefs::GetString("s"), std::string("line\nbreak \"quoted\" \\ \x01 \xE2\x82\xAC"));
        EXPECT_TRUE(loadErrors.empty());
        Restart();
    }
}

TEST_F(LocalPrefsTest, FreshInstallKeysTheSystemReads) {
    EXPECT_EQ(LocalPrefs::GetInt("FirstEnterGame", 0), 0);
    EXPECT_TRUE(LocalPrefs::HasKey("FirstEnterGame"));
    // The absent key returns the caller's default, here no value at all, and is stored that way.
    EXPECT_EQ(LocalPrefs::GetString("id_global", std::nullopt), std::nullopt);
    EXPECT_TRUE(LocalPrefs::HasKey("id_global")) << "a read of an absent key stores the default";
    LocalPrefs::Save();
    Restart();
    // The key is now present, so the default passed here is not used.
    EXPECT_EQ(LocalPrefs::GetString("id_global", std::nullopt), std::string()) << "none is written as empty";
}

TEST_F(LocalPrefsTest, OperationsOverAllStores) {
    LocalPrefs::SetInt("k", 1);
    LocalPrefs::SetString("k", std::string("v"));
    LocalPrefs::SetFloat("f", 1);
    // The new key is returned even if no store held the old one, so the return value does not tell
    // whether anything was renamed.
    EXPECT_EQ(LocalPrefs::ChangeKey("nobody", "other"), "other");
    EXPECT_FALSE(LocalPrefs::HasKey("other"));
    EXPECT_EQ(LocalPrefs::ChangeKey("f", "g"), "g");
    EXPECT_TRUE(LocalPrefs::HasKey("g"));
    // The key lies in the integer and the string store, and one call removes both entries.
    EXPECT_TRUE(LocalPrefs::RemoveKey("k"));
    EXPECT_FALSE(LocalPrefs::HasKey("k"));
    EXPECT_FALSE(LocalPrefs::Data().strings.ContainsKey("k"));
    EXPECT_FALSE(LocalPrefs::RemoveKey("k"));
    LocalPrefs::SetInt("a", 1);
    LocalPrefs::SetInt("b", 2);
    LocalPrefs::SetString("a", std::string("x"));
    // The integer store holds both "a" and "b", so the rename collides there. The string store
    // could have taken the rename but comes later in the order and is not reached.
    EXPECT_THROW(LocalPrefs::ChangeKey("a", "b"), Engine::ArgumentException);
    EXPECT_TRUE(LocalPrefs::Data().ints.ContainsKey("a")) << "a refused change keeps the old entry";
    EXPECT_TRUE(LocalPrefs::Data().strings.ContainsKey("a")) << "stores after the one that raised are unchanged";
    EXPECT_FALSE(LocalPrefs::Data().strings.ContainsKey("b"));
    LocalPrefs::DeleteAll();
    EXPECT_FALSE(LocalPrefs::HasKey("a"));
    EXPECT_FALSE(LocalPrefs::HasKey("g"));
}

TEST_F(LocalPrefsTest, GenericOperations) {
    LocalPrefs::Set<float>("x", 1);
    LocalPrefs::Set<float>("y", 2);
    EXPECT_EQ(LocalPrefs::AllValues<float>(), (std::vector<float>{1, 2}));
    EXPECT_EQ(LocalPrefs::AllKeys<float>(), (std::vector<std::string>{"x", "y"}));
    // Stores the default 4 under "i". This entry matches none of the removals by value 5 below and
    // is the one left at the count of 1.
    EXPECT_EQ(LocalPrefs::Get<int>("i", 4), 4);
    EXPECT_TRUE(LocalPrefs::HasKey<int>("i"));
    EXPECT_EQ(LocalPrefs::KeysCount<int>(), 1);
    EXPECT_EQ(LocalPrefs::Get<std::string>("s", "t"), "t");
    EXPECT_EQ(LocalPrefs::GetString("s"), std::string("t"));
    // This overload looks for the key by its value: 2 is held by "y", which becomes "z".
    EXPECT_EQ(LocalPrefs::ChangeKey<float>(2.0f, "z"), "z");
    EXPECT_EQ(LocalPrefs::ChangeKey<float>(9.0f, "w"), std::nullopt) << "no key holds the value: nothing changes";
    LocalPrefs::Set<int>("a", 5);
    LocalPrefs::Set<int>("b", 5);
    // Removes just the first match. Of "a" and "b", both 5, "a" goes and "b" stays, so the plural
    // form below has "b" and "c" to remove.
    EXPECT_TRUE(LocalPrefs::RemoveKeyByValue<int>(5));
    EXPECT_FALSE(LocalPrefs::HasKey<int>("a"));
    LocalPrefs::Set<int>("c", 5);
    EXPECT_TRUE(LocalPrefs::RemoveKeysByValue<int>(5));
    EXPECT_FALSE(LocalPrefs::RemoveKeysByValue<int>(5));
    EXPECT_EQ(LocalPrefs::KeysCount<int>(), 1);
    LocalPrefs::ClearAll<int>();
    EXPECT_EQ(LocalPrefs::KeysCount<int>(), 0);
    Engine::LogCapture log;
    EXPECT_FALSE(LocalPrefs::RemoveKey<int>("absent"));
    EXPECT_EQ(log.Count(), 0) << "an absent key is no error";
}

TEST_F(LocalPrefsTest, UnsupportedKindsLogAndAnswerNeutralValues) {
    LocalPrefs::Data();
    // Capturing starts after the first access, so messages from loading the store cannot enter the
    // exact list below.
    Engine::LogCapture log;
    EXPECT_EQ(LocalPrefs::Get<std::int64_t>("k", 5), 0) << "the kind's default, not the caller's";
    EXPECT_EQ(LocalPrefs::Set<double>("k", 5.0), 0.0);
    EXPECT_FALSE(LocalPrefs::HasKey<std::int64_t>("k"));
    EXPECT_FALSE(LocalPrefs::RemoveKey<Engine::Color>("k"));
    LocalPrefs::ClearAll<double>();
    // With an unsupported kind the old key comes back, while the overload that searches by value
    // gives nothing.
    EXPECT_EQ(LocalPrefs::ChangeKey<double>("a", "b"), "a");
    EXPECT_EQ(LocalPrefs::ChangeKey<double>(1.0, "b"), std::nullopt);
    EXPECT_FALSE(LocalPrefs::RemoveKeyByValue<double>(1.0));
    EXPECT_FALSE(LocalPrefs::RemoveKeysByValue<double>(1.0));
    EXPECT_EQ(LocalPrefs::KeysCount<double>(), 0);
    EXPECT_EQ(LocalPrefs::AllKeys<double>(), std::nullopt);
    EXPECT_EQ(LocalPrefs::AllValues<double>(), std::nullopt);
    // Each of the twelve calls above logs one line, in call order. The last text appears twice
    // because asking for all keys and asking for all values log the same words.
    EXPECT_EQ(log.Messages(Engine::LogType::Error),
              (std::vector<std::string>{
                  "LocalPrefs: Trying to Get not supported type (Int64)",
                  "LocalPrefs: Trying to Set not supported type (Double)",
                  "LocalPrefs HasKey<T>: Type \"Int64\" is not supported.",
                  "LocalPrefs RemoveKey<T>: Type \"Color\" is not supported.",
                  "LocalPrefs ClearAll: Type \"Double\" is not supported.",
                  "LocalPrefs ChangeKey: Type \"Double\" is not supported.",
                  "LocalPrefs ChangeKey<T>: Type \"Double\" is not supported.",
                  "LocalPrefs RemoveKeyByValue: Type \"Double\" is not supported.",
                  "LocalPrefs RemoveKeysByValue: Type \"Double\" is not supported.",
                  "LocalPrefs KeysCount: Type \"Double\" is not supported.",
                  "LocalPrefs GetAllKeys: Type \"Double\" is not supported.",
                  "LocalPrefs GetAllKeys: Type \"Double\" is not supported.",
              }));
}

TEST_F(LocalPrefsTest, RegisteringAKindTwiceFails) {
    // A separate object, so the refused second registration cannot disturb the shared store.
    LocalPrefs data;
    data.Initialize();
    EXPECT_THROW(data.Initialize(), Engine::ArgumentException);
    std::vector<PrefType> order;
    for (const auto& entry : LocalPrefs::Data().prefs) order.push_back(entry.first);
    // Calls over all stores follow this order, so integers come before strings, which the refused
    // rename in OperationsOverAllStores depends on.
    EXPECT_EQ(order, (std::vector<PrefType>{PrefTypeOf<bool>(), PrefTypeOf<std::int32_t>(), PrefTypeOf<float>(),
                                            PrefTypeOf<Vector2>(), PrefTypeOf<Vector3>(), PrefTypeOf<Vector4>(),
                                            PrefTypeOf<std::string>()}));
}

TEST_F(LocalPrefsTest, DeleteFileTakesTheNameAsGiven) {
    LocalPrefs::Data();
    LocalPrefs::Save("Other", true);
    // Looks for "Other.xg", which does not exist, and does not try the encrypted name.
    LocalPrefs::DeleteFile("Other");
    EXPECT_TRUE(fs::exists(dir / "OtherQN.xg")) << "the encrypted twin is not touched";
    LocalPrefs::DeleteFile("OtherQN");
    EXPECT_FALSE(fs::exists(dir / "OtherQN.xg"));
    EXPECT_NO_THROW(LocalPrefs::DeleteFile("missing"));
}

}  // namespace

// ---- with a player: the persistent-data folder and the quit request ----------------------------------------

#include "testing/TestPlayer.h"

namespace {

// The player drops the store object when it starts and restarts (the store's own reset hook).
class LocalPrefsPlayerTest : public ::testing::Test {};

TEST_F(LocalPrefsPlayerTest, OrderlyQuitAndHardExitBothSave) {
    Testing::TestPlayer player;
    // Holds only while no folder override is set; the other fixture clears its own in TearDown.
    EXPECT_EQ(LocalPrefs::FilesPath(), Engine::Application::PersistentDataPath() + "/");
    LocalPrefs::SetInt("kept", 1);
    player.Step();
    Engine::Application::Quit();
    player.Step();
    ASSERT_TRUE(Engine::Application::HasQuit());
    EXPECT_TRUE(fs::exists(fs::path(Engine::Application::PersistentDataPath()) / "PlayerDataQN.xg"))
        << "the quit save writes the form the stored flag asks for";

    // Drops the store object, so the value read next must come from the file written by the quit
    // save.
    player.Restart();
    EXPECT_EQ(LocalPrefs::GetInt("kept", 0), 1);
    LocalPrefs::SetInt("also", 2);
    // No save is called and no further step runs, so the entry can only survive if the hard exit
    // itself triggers one.
    Engine::Application::HardExit(3);
    EXPECT_TRUE(player.HardExited());
    player.Restart();
    EXPECT_EQ(LocalPrefs::GetInt("also", 0), 2) << "a device that ends the process at once must not lose the store";
    EXPECT_EQ(LocalPrefs::GetInt("kept", 0), 1);
}

TEST_F(LocalPrefsPlayerTest, NoQuitSaveWhenTheFileTurnsItOff) {
    Testing::TestPlayer player;
    const fs::path folder = Engine::Application::PersistentDataPath();
    // Must be written before the first access, because that access loads the file and reads the
    // setting. The text has no stores at all, which a load accepts.
    WriteFile(folder / "PlayerData.xg", "{\"enableEncryption\":false,\"autoSaveOnQuit\":false}");
    LocalPrefs::SetInt("k", 1);
    // With the setting off, the store adds no handler to the quit request.
    EXPECT_EQ(Engine::Application::WantsToQuit().Count(), 0);
    Engine::Application::Quit();
    player.Step();
    player.Restart();
    // The default comes back, so the value set above never reached the disk.
    EXPECT_EQ(LocalPrefs::GetInt("k", 0), 0);
}

TEST_F(LocalPrefsPlayerTest, AFailingQuitSaveDoesNotHoldTheQuitUp) {
    Testing::TestPlayer player;
    LocalPrefs::SetInt("k", 1);
    // Five bytes are no valid key size, so the save made on quit fails.
    LocalPrefs::SetEncryptionKey("short");
    Engine::Application::Quit();
    player.Step();
    EXPECT_TRUE(Engine::Application::HasQuit());
    EXPECT_TRUE(player.Log().Contains("Error: Specified key is not a valid size for this algorithm."));
    // This fixture has no TearDown to restore the key, and the setting outlives the player.
    LocalPrefs::SetEncryptionKey(kKey);
}

}  // namespace
