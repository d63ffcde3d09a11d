#pragma once
#include <cstdint>

#include "engine/base/Format.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// How a resource's file becomes a usable resource. 0 to 3 are asset bundles, 4 to 6 raw bytes handed to
// the caller.
enum class LoadType : uint8_t {
    LoadFromFile = 0,
    LoadFromMemory = 1,
    LoadFromMemoryAndQuickDecrypt = 2,
    LoadFromMemoryAndDecrypt = 3,
    LoadFromBinary = 4,
    LoadFromBinaryAndQuickDecrypt = 5,
    LoadFromBinaryAndDecrypt = 6,
};

ENGINE_ENUM_NAMES(LoadType, {LoadType::LoadFromFile, "LoadFromFile"}, {LoadType::LoadFromMemory, "LoadFromMemory"},
                  {LoadType::LoadFromMemoryAndQuickDecrypt, "LoadFromMemoryAndQuickDecrypt"},
                  {LoadType::LoadFromMemoryAndDecrypt, "LoadFromMemoryAndDecrypt"},
                  {LoadType::LoadFromBinary, "LoadFromBinary"},
                  {LoadType::LoadFromBinaryAndQuickDecrypt, "LoadFromBinaryAndQuickDecrypt"},
                  {LoadType::LoadFromBinaryAndDecrypt, "LoadFromBinaryAndDecrypt"})

inline bool IsBinaryLoadType(LoadType type) {
    return type == LoadType::LoadFromBinary || type == LoadType::LoadFromBinaryAndQuickDecrypt ||
           type == LoadType::LoadFromBinaryAndDecrypt;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
