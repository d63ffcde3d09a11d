#pragma once
// ByteCursor: bounds-checked little-endian reads over bytes held in memory, for the packed tables of
// bundles and images. Every read checks the bytes left first; a read past the end returns false and
// consumes nothing of the value cut off, so the caller names the field at fault in its own error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Engine {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : m_B(bytes) {}

    size_t Left() const { return m_B.size() - m_Pos; }
    size_t Position() const { return m_Pos; }

    bool Byte(uint8_t& v) {
        if (Left() < 1) return false;
        v = m_B[m_Pos++];
        return true;
    }
    bool U16(uint16_t& v) { return LE(v); }
    bool U32(uint32_t& v) { return LE(v); }
    bool U64(uint64_t& v) { return LE(v); }
    // A 7-bit encoded integer of at most maxBytes bytes (10 holds any 64-bit value; bits past 64 are dropped).
    bool Var(uint64_t& v, int maxBytes = 10) {
        v = 0;
        for (int i = 0, shift = 0; i < maxBytes && shift < 64; ++i, shift += 7) {
            uint8_t b;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    // A 7-bit byte count, then that many bytes; false when they run past the end or hold a NUL.
    bool Str(std::string& s, int maxLengthBytes = 10) {
        uint64_t n;
        if (!Var(n, maxLengthBytes) || n > Left()) return false;
        s.assign(reinterpret_cast<const char*>(m_B.data() + m_Pos), static_cast<size_t>(n));
        m_Pos += static_cast<size_t>(n);
        return s.find('\0') == std::string::npos;
    }
    bool Skip(size_t n) {
        if (Left() < n) return false;
        m_Pos += n;
        return true;
    }

private:
    template <typename T>
    bool LE(T& v) {
        if (Left() < sizeof(T)) return false;
        v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(m_B[m_Pos + i]) << (8 * i));
        m_Pos += sizeof(T);
        return true;
    }

    std::span<const uint8_t> m_B;
    size_t m_Pos = 0;
};

}  // namespace Engine
