/*
 * Implements the parts of the in-memory stream that are not inline: construction from bytes,
 * seeking, resizing and positioned reads. Data and Size hide whether the bytes are owned or
 * viewed, so ReadAt serves both. Checks for a closed or read-only stream come before any change.
 */
#include "engine/io/MemoryStream.h"

#include "engine/base/Exceptions.h"

namespace Engine {

MemoryStream::MemoryStream(std::vector<uint8_t> bytes, bool writable) : m_Writable(writable) {
    // The buffer's vector type has a different allocator, so the given vector cannot be moved in
    // and its bytes are copied.
    m_Bytes.resize(bytes.size());
    if (!bytes.empty()) std::memcpy(m_Bytes.data(), bytes.data(), bytes.size());
}

// m_View must not be null for a view, since Data and Size take null to mean the owned buffer; a
// null pointer therefore becomes an empty view.
MemoryStream::MemoryStream(const uint8_t* data, size_t size)
    : m_View(data ? data : reinterpret_cast<const uint8_t*>("")), m_ViewSize(data ? size : 0), m_Writable(false) {}

void MemoryStream::SetPosition(int64_t position) {
    CheckOpen();
    if (position < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
    // Keeps later size arithmetic in range; no buffer can be this large anyway.
    if (position > INT64_MAX / 2) throw ArgumentOutOfRangeException("value", "Stream length must be non-negative and less than 2^31 - 1 - origin.");
    m_Position = position;
}

void MemoryStream::SetLength(int64_t length) {
    CheckWritable();
    if (length < 0 || length > INT32_MAX) throw ArgumentOutOfRangeException("value", "Stream length must be non-negative and less than 2^31 - 1 - origin.");
    const size_t size = static_cast<size_t>(length);
    GrowTo(size, size);  // a longer stream reads zeros where nothing was written
    if (m_Position > length) m_Position = length;
}

size_t MemoryStream::ReadAt(int64_t position, uint8_t* buffer, size_t count) {
    CheckOpen();
    if (position < 0) throw ArgumentOutOfRangeException("position", "Non-negative number required.");
    size_t size = Size();
    // Also keeps the subtraction below from wrapping. With 10 bytes, position 7 and count 5 the
    // result is 3.
    if (static_cast<uint64_t>(position) >= size) return 0;
    size_t n = std::min(count, size - static_cast<size_t>(position));
    if (n) std::memcpy(buffer, Data() + position, n);
    return n;
}

void MemoryStream::ThrowClosed() { throw ObjectDisposedException("Cannot access a closed Stream."); }
void MemoryStream::ThrowNotWritable() { throw NotSupportedException("Stream does not support writing."); }

}  // namespace Engine
