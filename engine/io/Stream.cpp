/*
 * Default stream operations built on the virtual Read, Write, Position, Length and SetPosition
 * that a concrete stream supplies.
 */
#include "engine/io/Stream.h"

#include "engine/base/Exceptions.h"

#include <vector>

namespace Engine {

int64_t Stream::Seek(int64_t offset, SeekOrigin origin) {
    if (!CanSeek()) throw NotSupportedException("Stream does not support seeking.");
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? Position() : Length();
    // The first test comes before any addition, so base + offset cannot overflow. With length 8,
    // End and -9 give -1, which is refused before SetPosition runs, so the position stays.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        throw IOException("An attempt was made to move the position before the beginning of the stream.");
    SetPosition(base + offset);
    return base + offset;
}

int Stream::ReadByte() {
    uint8_t b = 0;
    return Read(&b, 1) == 1 ? b : -1;
}

size_t Stream::ReadAt(int64_t position, uint8_t* buffer, size_t count) {
    SetPosition(position);
    return ReadFully(buffer, count);
}

void Stream::WriteByte(uint8_t value) { Write(&value, 1); }

size_t Stream::ReadFully(uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        size_t n = Read(buffer + done, count - done);
        // Short reads are retried; only a read of 0 ends the loop early.
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t Stream::CopyTo(Stream& target) {
    std::vector<uint8_t> chunk(81920);
    int64_t total = 0;
    while (size_t n = Read(chunk.data(), chunk.size())) {
        // Only the n bytes just read are valid; the rest of the chunk may hold older data.
        target.Write(chunk.data(), n);
        total += static_cast<int64_t>(n);
    }
    return total;
}

}  // namespace Engine
