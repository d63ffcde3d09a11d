/*
 * Keeps a whole pack in one byte vector with a single position that reads, writes and seeks share.
 * The position may lie past the end: reads there return nothing, while a write extends the vector
 * up to it. Bad arguments and growth past the limit throw engine exceptions, which the fuzz entry
 * counts as a refusal.
 */
#include "fuzz/MemoryFileSystemStream.h"

#include "engine/base/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace Fuzz {

// Packs grown beyond this are a fault of the code under test, not something to allocate.
constexpr int64_t kMaxLength = 64 << 20;

// Growing fills with zeros. Shrinking leaves the position alone, even if it is then past the end.
void MemoryFileSystemStream::SetLength(int64_t length) {
    if (length < 0 || length > kMaxLength) throw Engine::IOException("Length out of range.");
    m_Bytes.resize(static_cast<size_t>(length));
}

// Only the start is a bound here. With 10 bytes, -4 from the end gives position 6, and +5 gives
// 15, which is kept.
void MemoryFileSystemStream::Seek(int64_t offset, Engine::SeekOrigin origin) {
    int64_t base = origin == Engine::SeekOrigin::Begin ? 0 : origin == Engine::SeekOrigin::Current ? m_Position : Length();
    if (base + offset < 0) throw Engine::IOException("Seek before the start.");
    m_Position = base + offset;
}

int MemoryFileSystemStream::ReadByte() {
    if (m_Position >= Length()) return -1;
    return m_Bytes[static_cast<size_t>(m_Position++)];
}

// startIndex counts within the buffer, not the stream. A read near the end is short: with 10
// bytes, position 7 and length 5, it returns 3.
int32_t MemoryFileSystemStream::Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > buffer.size())
        throw Engine::ArgumentOutOfRangeException("length");
    if (m_Position >= Length()) return 0;
    int64_t n = std::min<int64_t>(length, Length() - m_Position);
    std::memcpy(buffer.data() + startIndex, m_Bytes.data() + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return static_cast<int32_t>(n);
}

void MemoryFileSystemStream::WriteByte(uint8_t value) {
    uint8_t b[1] = {value};
    Write(b, 0, 1);
}

void MemoryFileSystemStream::Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) {
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > buffer.size())
        throw Engine::ArgumentOutOfRangeException("length");
    int64_t end = m_Position + length;
    // Checked before the resize, so a refused write changes neither the bytes nor the position.
    if (end > kMaxLength) throw Engine::IOException("Length out of range.");
    // If the position was past the end, the resize also fills the gap before the new data with
    // zeros.
    if (end > Length()) m_Bytes.resize(static_cast<size_t>(end));
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (length) std::memcpy(m_Bytes.data() + m_Position, buffer.data() + startIndex, static_cast<size_t>(length));
    m_Position = end;
}

}  // namespace Fuzz
