#pragma once
// ComputeBuffer: count elements of stride bytes that kernels and shaders read and write.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Object.h"

namespace Engine {

class ComputeBuffer : public Object {
public:
    // ArgumentException for a count below 1 or a stride below 1 or above 2048.
    ComputeBuffer(int32_t count, int32_t stride, std::string name = "");

    int32_t Count() const noexcept { return m_Count; }
    int32_t Stride() const noexcept { return m_Stride; }
    bool IsValid() const noexcept { return !m_Released; }
    void Release() noexcept;

    // Copies count elements of T from data[managedStart] to element bufferStart (elements of the buffer's stride
    // when T has it; else bytes are counted in T units). ArgumentOutOfRangeException for a range outside either.
    template <class T>
    void SetData(std::span<const T> data, int32_t managedStart, int32_t bufferStart, int32_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        CopyIn(data.data(), data.size(), sizeof(T), managedStart, bufferStart, count);
    }
    template <class T>
    void SetData(std::span<const T> data) {
        SetData(data, 0, 0, static_cast<int32_t>(data.size()));
    }
    template <class T>
    void SetData(const std::vector<T>& data) {
        SetData(std::span<const T>(data));
    }
    template <class T>
    void GetData(std::span<T> out, int32_t managedStart, int32_t bufferStart, int32_t count) const {
        static_assert(std::is_trivially_copyable_v<T>);
        CopyOut(out.data(), out.size(), sizeof(T), managedStart, bufferStart, count);
    }
    template <class T>
    void GetData(std::span<T> out) const {
        GetData(out, 0, 0, static_cast<int32_t>(out.size()));
    }

    std::span<uint8_t> Bytes() noexcept { return m_Bytes; }
    std::span<const uint8_t> Bytes() const noexcept { return m_Bytes; }
    // Element i as T (zero outside the buffer); kernels use these.
    template <class T>
    T Get(int32_t i) const noexcept {
        T v{};
        const size_t at = static_cast<size_t>(i) * sizeof(T);
        if (i >= 0 && at + sizeof(T) <= m_Bytes.size()) std::memcpy(&v, m_Bytes.data() + at, sizeof(T));
        return v;
    }
    template <class T>
    void Set(int32_t i, const T& v) noexcept {
        const size_t at = static_cast<size_t>(i) * sizeof(T);
        if (i >= 0 && at + sizeof(T) <= m_Bytes.size()) std::memcpy(m_Bytes.data() + at, &v, sizeof(T));
    }

private:
    void CopyIn(const void* src, size_t srcCount, size_t elem, int32_t managedStart, int32_t bufferStart,
                int32_t count);
    void CopyOut(void* dst, size_t dstCount, size_t elem, int32_t managedStart, int32_t bufferStart,
                 int32_t count) const;
    int32_t m_Count;
    int32_t m_Stride;
    bool m_Released = false;
    std::vector<uint8_t> m_Bytes;
};

}  // namespace Engine
