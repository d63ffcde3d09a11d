#pragma once
// File: whole-file helpers. Paths are UTF-8 text. Missing files raise FileNotFoundException, other
// failures IOException, each naming the path.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class File {
public:
    // True for an existing regular file (false for folders and on any error).
    static bool Exists(const std::string& path);
    // Size in bytes of an existing file.
    static int64_t Length(const std::string& path);
    static std::vector<uint8_t> ReadAllBytes(const std::string& path);
    static std::string ReadAllText(const std::string& path);
    // Replaces the file as one step: the bytes go to a temporary file beside the target, are forced
    // to disk, and the temporary is renamed over the target. A reader sees the old or the new file,
    // never a part; a failure leaves the old file and no temporary behind.
    static void WriteAllBytesAtomic(const std::string& path, std::span<const uint8_t> bytes);
    static void WriteAllTextAtomic(const std::string& path, std::string_view text);
    // Removes the temporaries that atomic writes of `path` left beside it in processes that have ended (a
    // write killed midway): regular files named "<name>.tmp-<pid>-<n>" whose process is gone. Never another
    // file, nor a temporary of a running process. Returns how many went; failures only count as none.
    static int RemoveStaleTemporaries(const std::string& path) noexcept;
    // Removes a file; a missing file is not an error.
    static void Delete(const std::string& path);
    // Renames a file (replacing an existing target only when overwrite is set).
    static void Move(const std::string& from, const std::string& to, bool overwrite = false);
    static void Copy(const std::string& from, const std::string& to, bool overwrite = false);
};

}  // namespace Engine
