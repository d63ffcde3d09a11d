/*
 * Implements an unbuffered file stream over one POSIX descriptor. The constructor turns mode and
 * access into open flags; from then on Read and Write hand the stream's own position to ReadAt and
 * WriteAt and advance it afterwards, so the offset kept by the system plays no part. A negative
 * descriptor marks a closed stream, and operations on the file check for it first.
 */
#include "engine/io/FileStream.h"

#include "engine/base/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path, int error) {
    if (error == ENOENT) throw FileNotFoundException("Could not find file '" + path + "'.");
    throw IOException(what + " '" + path + "': " + std::strerror(error));
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access) : m_Path(path), m_Access(access) {
    if (path.empty()) throw ArgumentException("Empty path name is not legal.");
    int flags = O_CLOEXEC;
    switch (access) {
        case FileAccess::Read: flags |= O_RDONLY; break;
        case FileAccess::Write: flags |= O_WRONLY; break;
        case FileAccess::ReadWrite: flags |= O_RDWR; break;
        default: throw ArgumentOutOfRangeException("access");
    }
    // FileAccess values work as bits: Write is 2 and ReadWrite is 3, so this bit is set for both.
    bool writes = static_cast<int>(access) & 2;
    switch (mode) {
        case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
        case FileMode::Open: break;
        case FileMode::OpenOrCreate: flags |= O_CREAT; break;
        case FileMode::Truncate: flags |= O_TRUNC; break;
        // O_APPEND is not used because writes here are positioned: on Linux, pwrite ignores its
        // offset on a descriptor opened with that flag.
        case FileMode::Append: flags |= O_CREAT; break;
        default: throw ArgumentOutOfRangeException("mode");
    }
    // Both checks come before open, so a rejected combination neither creates nor empties a file.
    // OpenOrCreate is allowed with Read and may then create an empty file.
    if (!writes && mode != FileMode::Open && mode != FileMode::OpenOrCreate)
        throw ArgumentException("Combining FileMode and FileAccess is invalid.");
    if (mode == FileMode::Append && access != FileAccess::Write)
        throw ArgumentException("Append access can be requested only in write-only mode.");
    do {
        m_Fd = ::open(path.c_str(), flags, 0644);
    } while (m_Fd < 0 && errno == EINTR);
    if (m_Fd < 0) ThrowErrno("Could not open file", path, errno);
    struct stat st {};
    // Opening a folder for reading succeeds, so the type is checked afterwards. The destructor
    // does not run when a constructor throws, which is why the descriptor is closed by hand here.
    if (::fstat(m_Fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(m_Fd);
        m_Fd = -1;
        throw IOException("Access to the path '" + path + "' is denied.");
    }
    // The end is measured once, at opening; writes then continue from m_Position.
    if (mode == FileMode::Append) m_Position = Length();
}

FileStream::~FileStream() {
    if (m_Fd >= 0) ::close(m_Fd);
}

// Has to run before the CanRead and CanWrite tests: those are false on a closed stream too, and
// the caller would get NotSupportedException instead.
void FileStream::CheckOpen() const {
    if (m_Fd < 0) throw ObjectDisposedException("Cannot access a closed file.");
}

int64_t FileStream::Length() const {
    CheckOpen();
    struct stat st {};
    if (::fstat(m_Fd, &st) != 0) ThrowErrno("Could not get the length of", m_Path, errno);
    return static_cast<int64_t>(st.st_size);
}

int64_t FileStream::Position() const {
    CheckOpen();
    return m_Position;
}

void FileStream::SetPosition(int64_t position) {
    CheckOpen();
    if (position < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
    // A position past the end is accepted: a read there returns 0, and a write leaves a gap that
    // reads as zeros.
    m_Position = position;
}

void FileStream::SetLength(int64_t length) {
    CheckOpen();
    if (!CanWrite()) throw NotSupportedException("Stream does not support writing.");
    if (length < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
    int rc;
    do {
        rc = ::ftruncate(m_Fd, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) ThrowErrno("Could not set the length of", m_Path, errno);
    // From position 10, a new length of 4 moves the position to 4, while a length of 20 leaves it
    // at 10.
    if (m_Position > length) m_Position = length;
}

size_t FileStream::ReadAt(int64_t position, uint8_t* buffer, size_t count) {
    CheckOpen();
    if (!CanRead()) throw NotSupportedException("Stream does not support reading.");
    if (position < 0) throw ArgumentOutOfRangeException("position", "Non-negative number required.");
    size_t done = 0;
    // pread may deliver less than asked, so the loop goes on until the buffer is full or a read
    // returns 0. A short result therefore means that the end of the file was reached.
    while (done < count) {
        ssize_t n = ::pread(m_Fd, buffer + done, count - done, static_cast<off_t>(position + static_cast<int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("Could not read", m_Path, errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t FileStream::Read(uint8_t* buffer, size_t count) {
    size_t n = ReadAt(m_Position, buffer, count);
    // Not reached when ReadAt throws, so a failed read leaves the position where it was.
    m_Position += static_cast<int64_t>(n);
    return n;
}

void FileStream::WriteAt(int64_t position, const uint8_t* data, size_t count) {
    CheckOpen();
    if (!CanWrite()) throw NotSupportedException("Stream does not support writing.");
    if (position < 0) throw ArgumentOutOfRangeException("position", "Non-negative number required.");
    size_t done = 0;
    while (done < count) {
        // If 10 bytes are to go to position 100 and the first call takes 6, the next one writes
        // the other 4 at 106.
        ssize_t n = ::pwrite(m_Fd, data + done, count - done, static_cast<off_t>(position + static_cast<int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("Could not write", m_Path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

void FileStream::Write(const uint8_t* data, size_t count) {
    WriteAt(m_Position, data, count);
    // WriteAt writes all count bytes or throws. After an exception the position is unchanged,
    // though part of the data may already be in the file.
    m_Position += static_cast<int64_t>(count);
}

void FileStream::Flush(bool toDisk) {
    CheckOpen();
    if (toDisk && CanWrite() && ::fsync(m_Fd) != 0) ThrowErrno("Could not flush", m_Path, errno);
}

void FileStream::Close() {
    if (m_Fd >= 0) {
        ::close(m_Fd);
        // Makes a second Close, and the destructor, do nothing, so a descriptor number that the
        // system has handed out again is not closed.
        m_Fd = -1;
    }
}

}  // namespace Engine
