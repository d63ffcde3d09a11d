#pragma once
// Small shared pieces of the engine-side download and web-request code.
#include <cstdint>

namespace Travok::Managers::ResourceManagerV2::Runtime {

// The fixed event id of an engine-side record type: a hash of its full name, the same in every run.
constexpr int32_t EventIdOf(const char* fullTypeName) {
    uint32_t hash = 2166136261u;
    for (const char* p = fullTypeName; *p != '\0'; ++p) hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
    return static_cast<int32_t>(hash);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
