/*
 * Keeps one byte array that grows on demand and shrinks only on disposal, so repeated reads can
 * share it. Copy relies on Resize for room, and Length says how much of the array holds data.
 */
#include "resource/framework/filesystem/FileSystemBuffer.h"

#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/core/ResFrameworkLog.h"

#include <algorithm>
#include <cstring>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

FileSystemBuffer::FileSystemBuffer(int32_t size) {
    if (size < 0) throw ResFrameworkException("Size is invalid.");
    Bytes.resize(static_cast<size_t>(size));
    Size = size;
}

void FileSystemBuffer::Resize(int32_t size) {
    if (size < 0 || static_cast<size_t>(size) <= Bytes.size()) return;
    // Computed in 64 bits so that adding 1023 cannot overflow; 3000 gives 4023 / 1024 * 1024 =
    // 3072, and the min caps the result at INT32_MAX.
    int64_t rounded = (static_cast<int64_t>(size) + 1023) / 1024 * 1024;
    int32_t newSize = static_cast<int32_t>(std::min<int64_t>(rounded, INT32_MAX));
    size_t oldLength = Bytes.size();
    // Contents are not kept: a fresh array avoids copying bytes the caller overwrites anyway.
    std::vector<uint8_t>().swap(Bytes);
    Bytes.resize(static_cast<size_t>(newSize));
    Size = newSize;
    if (needWarning)
        ResFrameworkLog::Warning("Buffer.Resize() {0} -> {1}({2})", static_cast<int64_t>(oldLength), newSize, size);
}

void FileSystemBuffer::Copy(const std::vector<uint8_t>* source) {
    Length = 0;
    if (source == nullptr) return;
    Resize(static_cast<int32_t>(source->size()));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!source->empty()) std::memcpy(Bytes.data(), source->data(), source->size());
    Length = static_cast<int32_t>(source->size());
}

void FileSystemBuffer::Dispose() {
    std::vector<uint8_t>().swap(Bytes);
    Length = -1;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
