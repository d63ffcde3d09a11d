#pragma once
// The entry functions of the fuzz targets: each takes any bytes and must neither crash, hang nor
// allocate without bound. The libFuzzer targets and the corpus replay test call the same functions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fuzz {

int PackageListEntry(const uint8_t* data, size_t size);
int UpdatableListEntry(const uint8_t* data, size_t size);
int ReadOnlyListEntry(const uint8_t* data, size_t size);
int ReadWriteListEntry(const uint8_t* data, size_t size);
int ResourcePackListEntry(const uint8_t* data, size_t size);
// Loads the bytes as a pack; a pack that loads is read whole, changed and loaded again, and must
// still be sound.
int FilePackEntry(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the corpus folder name
    int (*entry)(const uint8_t*, size_t);
};
const std::vector<Target>& Targets();

}  // namespace Fuzz
