/*
 * Serves reads from a byte buffer that the constructor fills through ResourcesAndroidUtility.
 * After that no call goes back to Java or the disk, so seeking is only a change of m_Position, and
 * Length is the buffer's size. Read and ReadByte advance that position, while ReadAt takes its own
 * and leaves the shared one alone. Writing and resizing raise an exception.
 */
#include "resource/runtime/android/AndroidInputStream.h"

#include "engine/base/Exceptions.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"
#include "resource/runtime/android/ResourcesAndroidUtility.h"

#include <algorithm>
#include <cstring>

namespace Travok::Managers::ResourceManagerV2::Runtime {

using Framework::ResFrameworkException;

namespace {
[[noreturn]] void NotImplemented() { throw Engine::NotSupportedException("The method or operation is not implemented."); }
}  // namespace

AndroidInputStream::AndroidInputStream(const std::string& fullPath) {
    // Only the presence of the flag is tested; the reader gets the full path and splits it itself.
    if (fullPath.rfind(SplitFlag) == std::string::npos) throw ResFrameworkException("Can not find split flag in full path.");
    // The platform's own error for a missing file passes through.
    m_Buffer = ResourcesAndroidUtility::ReadFileAllBytes(fullPath);
}

void AndroidInputStream::SetPosition(int64_t value) {
    // Only positions below zero are refused. One past the end is accepted, and reads from there
    // report the end.
    if (value < 0) throw Engine::IOException("An attempt was made to move the position before the beginning of the stream.");
    m_Position = value;
}

void AndroidInputStream::Seek(int64_t offset, Engine::SeekOrigin origin) {
    // In a buffer of 100 bytes, End with -10 gives 90, and Current with 20 from there gives 110,
    // where ReadByte returns -1.
    int64_t base = origin == Engine::SeekOrigin::Begin ? 0 : origin == Engine::SeekOrigin::Current ? m_Position : Length();
    SetPosition(base + offset);
}

int AndroidInputStream::ReadByte() {
    if (m_Position >= Length()) return -1;
    return m_Buffer[static_cast<size_t>(m_Position++)];
}

int32_t AndroidInputStream::Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > buffer.size())
        throw Engine::ArgumentOutOfRangeException("length");
    if (m_Position >= Length()) return 0;
    // With 100 bytes, position 90 and a length of 20, n is 10. The end test above keeps the
    // difference positive.
    int64_t n = std::min<int64_t>(length, Length() - m_Position);
    std::memcpy(buffer.data() + startIndex, m_Buffer.data() + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return static_cast<int32_t>(n);
}

size_t AndroidInputStream::ReadAt(int64_t position, uint8_t* buffer, size_t count) {
    // The sign is tested before the unsigned cast below. The caller must provide room for count
    // bytes, as no buffer size is passed in to check.
    if (position < 0 || position >= Length()) return 0;
    size_t n = std::min<size_t>(count, static_cast<size_t>(Length() - position));
    std::memcpy(buffer, m_Buffer.data() + position, n);
    return n;
}

void AndroidInputStream::SetLength(int64_t) { NotImplemented(); }
void AndroidInputStream::WriteByte(uint8_t) { NotImplemented(); }
void AndroidInputStream::Write(std::span<const uint8_t>, int32_t, int32_t) { NotImplemented(); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
