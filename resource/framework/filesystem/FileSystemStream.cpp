/*
 * Builds positioned and stream-to-stream transfers from the virtual Seek, Read and Write. The
 * positioned forms move the stream's one position, so a sequential read after them continues from
 * where they ended. A single call may deliver less than asked, hence the loops.
 */
#include "resource/framework/filesystem/FileSystemStream.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

namespace {
constexpr int32_t kChunk = 4096;
}

size_t FileSystemStream::ReadAt(int64_t position, uint8_t* buffer, size_t count) {
    Seek(position, Engine::SeekOrigin::Begin);
    size_t done = 0;
    while (done < count) {
        // The virtual Read counts in int32_t, so a larger request is split into pieces that fit.
        int32_t want = static_cast<int32_t>(std::min<size_t>(count - done, std::numeric_limits<int32_t>::max()));
        int32_t n = Read(std::span<uint8_t>(buffer + done, static_cast<size_t>(want)), 0, want);
        // Stopping on zero or less prevents an endless loop at the end of the stream.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void FileSystemStream::WriteAt(int64_t position, const uint8_t* data, size_t count) {
    Seek(position, Engine::SeekOrigin::Begin);
    size_t done = 0;
    while (done < count) {
        int32_t n = static_cast<int32_t>(std::min<size_t>(count - done, std::numeric_limits<int32_t>::max()));
        Write(std::span<const uint8_t>(data + done, static_cast<size_t>(n)), 0, n);
        done += static_cast<size_t>(n);
    }
}

int32_t FileSystemStream::Read(Engine::Stream& target, int32_t length) {
    uint8_t chunk[kChunk];
    int32_t done = 0;
    while (done < length) {
        // With length 10000 the requests are 4096, 4096 and 1808 bytes.
        int32_t n = Read(chunk, 0, std::min(kChunk, length - done));
        if (n <= 0) break;
        target.Write(chunk, static_cast<size_t>(n));
        done += n;
    }
    return done;
}

void FileSystemStream::Write(Engine::Stream& source, int32_t length) {
    uint8_t chunk[kChunk];
    int32_t done = 0;
    while (done < length) {
        size_t n = source.Read(chunk, static_cast<size_t>(std::min(kChunk, length - done)));
        // A source that ends early is not reported; the caller sees no count.
        if (n == 0) break;
        Write(std::span<const uint8_t>(chunk, n), 0, static_cast<int32_t>(n));
        done += static_cast<int32_t>(n);
    }
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
