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

// What a reader made of the bytes.
enum class Outcome {
    Refused,      // the reader (or the pack loader) refused them with one of the system's failures
    RoundTrips,   // accepted; written again they read back and write the same bytes (a pack: changed and
                  // loaded again, it holds exactly the expected files)
    NotWritable,  // accepted, but the writer refuses what was read (names a writer does not take)
    Differs,      // accepted, but written again they do not read back the same: a fault
};
const char* OutcomeName(Outcome outcome);

// The entry functions above, telling what happened instead of only surviving it. A fault the checks find
// (a pack that no longer loads after a change, say) still aborts, as it does under the fuzzer.
Outcome CheckPackageList(const uint8_t* data, size_t size);
Outcome CheckUpdatableList(const uint8_t* data, size_t size);
Outcome CheckReadOnlyList(const uint8_t* data, size_t size);
Outcome CheckReadWriteList(const uint8_t* data, size_t size);
Outcome CheckResourcePackList(const uint8_t* data, size_t size);
Outcome CheckFilePack(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the corpus folder name
    int (*entry)(const uint8_t*, size_t);
    Outcome (*check)(const uint8_t*, size_t);
};
const std::vector<Target>& Targets();

}  // namespace Fuzz
