#pragma once
// The engine preference store: int, float and string values by key, kept in one file.
//
// Reads and writes change memory; Save (also run by the player when the application quits) writes the file
// by replacing it in one step (temporary file + rename), so a crash during a save leaves the previous file.
// A key holds one value of one kind; reading it as another kind answers the default.
// Until a file is set (the player and the test fixture set one under the data root) the store lives in
// memory only. Safe from any thread.
#include <cstdint>
#include <string>

namespace Engine {

class Prefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file (nothing without a file). Failures are logged, the previous file stays.
    static void Save();

    // Sets the file and loads it, replacing what is in memory. A missing file is an empty store. The entries
    // are read one by one: one that cannot be read (no key, a value of the wrong kind, an integer outside the
    // 32-bit range) is logged with its key and left out, the others are kept; a file that cannot be read at
    // all starts empty. Either way the original is copied to "<file>.corrupt" (then ".corrupt2", ...) before
    // the next save replaces it. Load and save remove the temporaries that killed saves left beside the file.
    static void SetFilePath(const std::string& path);
    static std::string FilePath();
    // The file's name under a data root's preference folder.
    static constexpr const char* kFileName = "prefs.json";

    // Forgets the values and the file, for tests that restart in-process.
    static void Reset();
};

}  // namespace Engine
