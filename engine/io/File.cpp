/*
 * Implements whole-file reads, replacement, deletion, moves and copies, mostly with direct POSIX
 * calls. Reading goes through FileStream, while an atomic write creates a uniquely named temporary
 * beside the target, writes and syncs it, and renames it into place. RemoveStaleTemporaries parses
 * those names back to find the writing process, so the code that builds the name and the code that
 * parses it must change together. The state shared between calls is the counter that numbers the
 * temporaries.
 */
#include "engine/io/File.h"

#include "engine/base/Exceptions.h"
#include "engine/io/FileStream.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// ENOENT becomes FileNotFoundException even when it is the parent folder that is missing, as when
// a temporary is created in a folder that does not exist.
[[noreturn]] void Throw(const std::string& what, const std::string& path, int error) {
    if (error == ENOENT) throw FileNotFoundException("Could not find file '" + path + "'.");
    throw IOException(what + " '" + path + "': " + std::strerror(error));
}

// write may accept fewer bytes than asked, so the loop goes on from where the last call stopped;
// after EINTR nothing was written and the same part is tried again. A count of 0 makes no call and
// leaves the file empty.
void WriteAllFd(int fd, const uint8_t* data, size_t count, const std::string& path) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw("Could not write", path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

// Works on the text alone: "a/b.bin" gives "a", "/b.bin" gives "/" and a bare "b.bin" gives ".".
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr std::string_view kTempMarker = ".tmp-";

// For "prefs.json", process 412 and number 3 this gives "prefs.json.tmp-412-3". The pid keeps
// running processes apart, the number keeps the writes of one process apart.
std::string TemporaryName(const std::string& path, uint64_t n) {
    return path + std::string(kTempMarker) + std::to_string(::getpid()) + "-" + std::to_string(n);
}

// Reads 1 to 19 decimal digits at `at`, moving past them.
bool ReadNumber(std::string_view text, size_t& at, uint64_t& value) {
    const size_t start = at;
    value = 0;
    // Nineteen nines still fit in uint64_t, so the value cannot overflow.
    while (at < text.size() && at - start < 19 && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
    // Fails without any digit, and also when a further digit follows the nineteenth, so an
    // overlong number is rejected rather than cut short.
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

// The writing process of a temporary named "<base>.tmp-<pid>-<n>", or 0 when `name` is not one.
pid_t TemporaryOwner(std::string_view name, std::string_view base) {
    // The size test comes first, so both substr calls start inside the name. It also demands at
    // least one character after the marker.
    if (name.size() <= base.size() + kTempMarker.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), kTempMarker.size()) != kTempMarker)
        return 0;
    size_t at = base.size() + kTempMarker.size();
    uint64_t pid = 0, n = 0;
    // `at` moves through the whole condition. In "prefs.json.tmp-412-3" it starts at 15, reads 412
    // up to 18, steps over the '-', reads 3 and ends at 20, the size of the name; text after the
    // last number fails the final test.
    if (!ReadNumber(name, at, pid) || at >= name.size() || name[at++] != '-' || !ReadNumber(name, at, n) ||
        at != name.size())
        return 0;
    // 0 is the answer for "no owner", and kill would take it as the caller's own process group. A
    // number above the pid_t range would turn into another value in the cast.
    if (pid == 0 || pid > static_cast<uint64_t>(std::numeric_limits<pid_t>::max())) return 0;
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only tests for the process. Any error other than ESRCH counts as
// still running: EPERM, for one, means the process exists but may not be signalled.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

bool File::Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t File::Length(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) Throw("Could not get the length of", path, errno);
    return static_cast<int64_t>(st.st_size);
}

std::vector<uint8_t> File::ReadAllBytes(const std::string& path) {
    FileStream stream(path, FileMode::Open, FileAccess::Read);
    int64_t length = stream.Length();
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    size_t n = stream.ReadAt(0, bytes.data(), bytes.size());
    // ReadAt comes back short if the file shrank after its length was taken, so the vector is cut
    // to the bytes that arrived.
    bytes.resize(n);
    // A file that grew while we read it: take the rest as well.
    uint8_t chunk[65536];
    while (size_t more = stream.ReadAt(static_cast<int64_t>(bytes.size()), chunk, sizeof chunk))
        bytes.insert(bytes.end(), chunk, chunk + more);
    return bytes;
}

std::string File::ReadAllText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadAllBytes(path);
    // Leaves out a UTF-8 byte order mark. The size test keeps the indexing in range for files of
    // fewer than three bytes.
    size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

void File::WriteAllBytesAtomic(const std::string& path, std::span<const uint8_t> bytes) {
    if (path.empty()) throw ArgumentException("Empty path name is not legal.");
    // Atomic, so that writes running on several threads each get a number of their own.
    static std::atomic<uint64_t> counter{0};
    std::string temp = TemporaryName(path, counter++);
    int fd;
    do {
        // O_EXCL refuses a name that already exists, so a temporary left by something else is not
        // overwritten.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Throw("Could not create", temp, errno);
    try {
        WriteAllFd(fd, bytes.data(), bytes.size(), temp);
        // The data has to reach the disk before the rename; otherwise a crash could leave the
        // target's name on incomplete contents.
        if (::fsync(fd) != 0) Throw("Could not flush", temp, errno);
        if (::close(fd) != 0) {
            // After a failed close the descriptor is given up, so the handler does not close a
            // number that another thread may have received by then.
            fd = -1;
            Throw("Could not close", temp, errno);
        }
        fd = -1;
        // rename replaces the target in one step only within one file system, hence a temporary in
        // the same folder.
        if (::rename(temp.c_str(), path.c_str()) != 0) Throw("Could not replace", path, errno);
    } catch (...) {
        // Reached only once the temporary has been created here: a failed open throws before the
        // try block, so this does not unlink a file that belongs to another write.
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Makes the rename itself durable; a failure here does not undo the replacement.
    int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void File::WriteAllTextAtomic(const std::string& path, std::string_view text) {
    WriteAllBytesAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int File::RemoveStaleTemporaries(const std::string& path) noexcept {
    if (path.empty() || path.back() == '/') return 0;
    const size_t slash = path.find_last_of('/');
    const std::string folder = ParentOf(path);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    const pid_t self = ::getpid();
    int removed = 0;
    try {
        while (const dirent* entry = ::readdir(dir)) {
            const pid_t owner = TemporaryOwner(entry->d_name, base);
            // A temporary of this process may be a save running on another thread.
            if (owner == 0 || owner == self || !ProcessIsGone(owner)) continue;
            // For the folder "/" the prefix is dropped, giving "/name" instead of "//name".
            const std::string full = (folder == "/" ? std::string() : folder) + "/" + entry->d_name;
            struct stat st {};
            // lstat does not follow links, so a symbolic link with a matching name is left in
            // place, as a folder is.
            if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (::unlink(full.c_str()) == 0) ++removed;
        }
    } catch (...) {
        // Out of memory building a name: what was removed stays removed, the rest waits for the next call.
    }
    ::closedir(dir);
    return removed;
}

void File::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Throw("Could not delete", path, errno);
}

void File::Move(const std::string& from, const std::string& to, bool overwrite) {
    if (!Exists(from)) throw FileNotFoundException("Could not find file '" + from + "'.");
    if (overwrite) {
        if (::rename(from.c_str(), to.c_str()) != 0) Throw("Could not move", from, errno);
        return;
    }
    // link + unlink refuses an existing target without a race; fall back to a checked rename on
    // file systems without hard links.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return;
    }
    // errno still holds the result of link. EEXIST settles the matter, while any other error goes
    // on to the check and the rename below.
    if (errno == EEXIST) throw IOException("Cannot create '" + to + "' because a file with the same name already exists.");
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        throw IOException("Cannot create '" + to + "' because a file with the same name already exists.");
    if (::rename(from.c_str(), to.c_str()) != 0) Throw("Could not move", from, errno);
}

void File::Copy(const std::string& from, const std::string& to, bool overwrite) {
    std::error_code ec;
    auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    if (!Exists(from)) throw FileNotFoundException("Could not find file '" + from + "'.");
    if (!fs::copy_file(fs::path(from), fs::path(to), options, ec) || ec) {
        // If copy_file returns false without setting an error, file_exists gives the message its
        // reason.
        if (!ec) ec = std::make_error_code(std::errc::file_exists);
        throw IOException("Could not copy '" + from + "' to '" + to + "': " + ec.message());
    }
}

}  // namespace Engine
