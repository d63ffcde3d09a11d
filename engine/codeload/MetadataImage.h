#pragma once
// Metadata images: supplementary type metadata for modules that were compiled ahead of time, loaded from bytes.
//
// An image names one module and the types it describes:
//   magic "TVMI", version (u8, 1), module name (7-bit length, UTF-8), type count (7-bit), type full names
// Loading checks the image and records it. In the consistent mode the module must be one the type registry
// knows and every listed type must be registered; the super-set mode accepts an image that lists more than
// the running program has. The answer is a result code, never an exception.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

enum class MetadataMode : int32_t { Consistent = 0, SuperSet = 1 };
enum class MetadataLoadResult : int32_t {
    OK = 0,
    BadImageFormat = 1,
    UnknownMode = 2,
    AlreadyLoaded = 3,
    ModuleNotFound = 4,
    TypeNotFound = 5,
};
// The member's name ("SuperSet", "OK"); the number as text outside the enumeration.
std::string MetadataModeName(MetadataMode mode);
std::string MetadataLoadResultName(MetadataLoadResult result);

class MetadataImages {
public:
    static MetadataLoadResult Load(std::span<const uint8_t> bytes, MetadataMode mode);
    static bool IsLoaded(const std::string& moduleName);
    // The types a loaded image listed; empty for a module without image.
    static std::vector<std::string> TypesOf(const std::string& moduleName);
    // An image's bytes (for builders and tests).
    static std::vector<uint8_t> Build(const std::string& moduleName, const std::vector<std::string>& typeNames);
    // Forgets every image (tests that restart in-process).
    static void Reset();
};

}  // namespace Engine
