#pragma once
// MemoryStream: a seekable stream over bytes in memory, either its own growable buffer or a
// read-only view of bytes the caller keeps alive. Its hot operations are inline, and the class is
// final, so BinaryReader and BinaryWriter work on it without virtual calls per byte. Its own buffer grows
// without filling: bytes are zeroed only where a write past the end leaves a gap, so a writer that fills a
// grown buffer itself (an unpacker, say) pays for the bytes once.
#include "engine/io/Stream.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Engine {

// An allocator whose resize leaves new bytes as they are; every other use is std::allocator's.
template <class T>
struct NoFillAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <class U>
    struct rebind {
        using other = NoFillAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class MemoryStream final : public Stream {
public:
    using Stream::Read;
    using Stream::Write;
    using Bytes = std::vector<uint8_t, NoFillAllocator<uint8_t>>;
    // An empty, growable, writable stream.
    MemoryStream() = default;
    // Takes the bytes; writable streams grow as written.
    explicit MemoryStream(std::vector<uint8_t> bytes, bool writable = true);
    // A read-only view: the bytes are not copied and must outlive the stream.
    MemoryStream(const uint8_t* data, size_t size);
    explicit MemoryStream(std::span<const uint8_t> view) : MemoryStream(view.data(), view.size()) {}

    bool CanRead() const override { return !m_Closed; }
    bool CanWrite() const override { return !m_Closed && m_Writable; }
    bool CanSeek() const override { return !m_Closed; }
    int64_t Length() const override {
        CheckOpen();
        return static_cast<int64_t>(Size());
    }
    int64_t Position() const override {
        CheckOpen();
        return m_Position;
    }
    void SetPosition(int64_t position) override;
    void SetLength(int64_t length) override;
    size_t Read(uint8_t* buffer, size_t count) override {
        CheckOpen();
        size_t size = Size();
        if (static_cast<uint64_t>(m_Position) >= size) return 0;
        size_t n = std::min(count, size - static_cast<size_t>(m_Position));
        if (n) std::memcpy(buffer, Data() + m_Position, n);
        m_Position += static_cast<int64_t>(n);
        return n;
    }
    int ReadByte() override {
        CheckOpen();
        if (static_cast<uint64_t>(m_Position) >= Size()) return -1;
        return Data()[m_Position++];
    }
    size_t ReadAt(int64_t position, uint8_t* buffer, size_t count) override;
    void Write(const uint8_t* data, size_t count) override {
        CheckWritable();
        size_t position = static_cast<size_t>(m_Position);
        if (position + count > m_Bytes.size()) GrowTo(position, position + count);
        if (count) std::memcpy(m_Bytes.data() + position, data, count);
        m_Position = static_cast<int64_t>(position + count);
    }
    void WriteByte(uint8_t value) override {
        CheckWritable();
        const size_t position = static_cast<size_t>(m_Position);
        if (position == m_Bytes.size()) m_Bytes.push_back(value);
        else {
            if (position > m_Bytes.size()) GrowTo(position, position + 1);
            m_Bytes[position] = value;
        }
        ++m_Position;
    }
    void Close() override { m_Closed = true; }
    bool IsClosed() const override { return m_Closed; }

    // Reads exactly count bytes or nothing; false when fewer remain.
    bool TryReadExact(uint8_t* buffer, size_t count) {
        CheckOpen();
        size_t size = Size();
        if (static_cast<uint64_t>(m_Position) > size || size - static_cast<size_t>(m_Position) < count) return false;
        if (count) std::memcpy(buffer, Data() + m_Position, count);
        m_Position += static_cast<int64_t>(count);
        return true;
    }
    // Takes count bytes in place: a pointer to them in the stream's bytes (valid until the next
    // write), or null when fewer remain (nothing is consumed then).
    const uint8_t* TryTake(size_t count) {
        CheckOpen();
        size_t size = Size();
        if (static_cast<uint64_t>(m_Position) > size || size - static_cast<size_t>(m_Position) < count) return nullptr;
        const uint8_t* at = Data() + m_Position;
        m_Position += static_cast<int64_t>(count);
        return at;
    }
    // Bytes between the position and the end (0 when the position is past the end).
    size_t Remaining() const {
        size_t size = Size();
        return static_cast<uint64_t>(m_Position) >= size ? 0 : size - static_cast<size_t>(m_Position);
    }
    const uint8_t* Data() const { return m_View ? m_View : m_Bytes.data(); }
    size_t Size() const { return m_View ? m_ViewSize : m_Bytes.size(); }
    // A copy of every byte, whatever the position.
    std::vector<uint8_t> ToArray() const { return std::vector<uint8_t>(Data(), Data() + Size()); }
    // The owned buffer (empty for a view); stays valid until the next write. Bytes it grows by are
    // unset until written.
    Bytes& Buffer() { return m_Bytes; }
    void Reserve(size_t capacity) { m_Bytes.reserve(capacity); }

private:
    void CheckOpen() const {
        if (m_Closed) ThrowClosed();
    }
    void CheckWritable() const {
        CheckOpen();
        if (!m_Writable) ThrowNotWritable();
    }
    // Grows the buffer to size bytes, zeroing what lies between its end and keep (the gap a write past the
    // end leaves); bytes from keep on are the caller's to write.
    void GrowTo(size_t keep, size_t size) {
        const size_t old = m_Bytes.size();
        m_Bytes.resize(size);
        if (keep > old) std::memset(m_Bytes.data() + old, 0, keep - old);
    }
    [[noreturn]] static void ThrowClosed();
    [[noreturn]] static void ThrowNotWritable();

    Bytes m_Bytes;
    const uint8_t* m_View = nullptr;
    size_t m_ViewSize = 0;
    int64_t m_Position = 0;
    bool m_Writable = true;
    bool m_Closed = false;
};

}  // namespace Engine
