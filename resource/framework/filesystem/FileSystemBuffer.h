#pragma once
// FileSystemBuffer: a growable byte buffer that whole-file reads of a pack can reuse.
#include <cstdint>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class FileSystemBuffer {
public:
    explicit FileSystemBuffer(int32_t size);

    // Grows the bytes to at least size, rounded up to a multiple of 1024; the contents are not kept.
    // With needWarning set, each growth logs a warning.
    void Resize(int32_t size);
    // Length becomes 0, then the source is copied in (growing as needed) and Length is its length.
    void Copy(const std::vector<uint8_t>* source);
    // Drops the bytes; Length becomes -1.
    void Dispose();

    std::vector<uint8_t> Bytes;
    // Bytes in use; -1 after disposal.
    int32_t Length = 0;
    // Capacity.
    int32_t Size = 0;
    bool needWarning = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
