/*
 * Stores the elements as raw bytes, zeroed at the start, and does the untyped copying behind the
 * SetData and GetData templates. Each copy first refuses a released buffer, then checks the range,
 * then moves the bytes, so a refused call changes nothing.
 */
#include "engine/render/device/ComputeBuffer.h"

namespace Engine {

ComputeBuffer::ComputeBuffer(int32_t count, int32_t stride, std::string name)
    : Object(std::move(name)), m_Count(count), m_Stride(stride) {
    // Checked before the size is computed, since a negative count cast to size_t would become
    // huge.
    if (count < 1) throw ArgumentNamedException("The element count must be at least 1.", "count");
    if (stride < 1 || stride > 2048) throw ArgumentNamedException("The stride must be 1 to 2048 bytes.", "stride");
    m_Bytes.assign(static_cast<size_t>(count) * static_cast<size_t>(stride), 0);
}

void ComputeBuffer::Release() noexcept {
    m_Released = true;
    // Swapping with an empty vector gives the memory back, which clear() would not. Get then
    // returns a default value and Set does nothing, as the size is 0.
    std::vector<uint8_t>().swap(m_Bytes);
}

namespace {
// The element size is that of the caller's type, not the stride. Negative values are refused
// before the casts to size_t, where they would turn into large positive ones.
void CheckRange(size_t arrayCount, size_t elem, size_t bufferBytes, int32_t managedStart, int32_t bufferStart,
                int32_t count) {
    if (managedStart < 0) throw ArgumentOutOfRangeException("managedBufferStartIndex");
    if (bufferStart < 0) throw ArgumentOutOfRangeException("computeBufferStartIndex");
    if (count < 0) throw ArgumentOutOfRangeException("count");
    if (static_cast<size_t>(managedStart) + static_cast<size_t>(count) > arrayCount)
        throw ArgumentOutOfRangeException("count", "The range is outside the array.");
    if ((static_cast<size_t>(bufferStart) + static_cast<size_t>(count)) * elem > bufferBytes)
        throw ArgumentOutOfRangeException("count", "The range is outside the buffer.");
}
}  // namespace

void ComputeBuffer::CopyIn(const void* src, size_t srcCount, size_t elem, int32_t managedStart, int32_t bufferStart,
                           int32_t count) {
    if (m_Released) throw ObjectDisposedException("The compute buffer '" + Name() + "' was released.");
    CheckRange(srcCount, elem, m_Bytes.size(), managedStart, bufferStart, count);
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count == 0) return;
    std::memcpy(m_Bytes.data() + static_cast<size_t>(bufferStart) * elem,
                static_cast<const uint8_t*>(src) + static_cast<size_t>(managedStart) * elem,
                static_cast<size_t>(count) * elem);
}

void ComputeBuffer::CopyOut(void* dst, size_t dstCount, size_t elem, int32_t managedStart, int32_t bufferStart,
                            int32_t count) const {
    if (m_Released) throw ObjectDisposedException("The compute buffer '" + Name() + "' was released.");
    CheckRange(dstCount, elem, m_Bytes.size(), managedStart, bufferStart, count);
    if (count == 0) return;
    std::memcpy(static_cast<uint8_t*>(dst) + static_cast<size_t>(managedStart) * elem,
                m_Bytes.data() + static_cast<size_t>(bufferStart) * elem, static_cast<size_t>(count) * elem);
}

}  // namespace Engine
