#pragma once
#include <cstdint>

#include "engine/base/Format.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Where the read-write resource folder is.
enum class ReadWritePathType : uint8_t {
    Unspecified = 0,           // resolved at start-up (see ResourcePaths)
    TemporaryCache = 1,        // the engine's temporary-cache folder
    PersistentData = 2,        // the engine's persistent-data folder
    PersistentDataInGame = 3,  // "PersistentData" beside the streaming-assets folder
    UserDefine = 4,            // the folder in the engine preference "ResourceManager_ReadWritePath"
};

ENGINE_ENUM_NAMES(ReadWritePathType, {ReadWritePathType::Unspecified, "Unspecified"},
                  {ReadWritePathType::TemporaryCache, "TemporaryCache"},
                  {ReadWritePathType::PersistentData, "PersistentData"},
                  {ReadWritePathType::PersistentDataInGame, "PersistentDataInGame"},
                  {ReadWritePathType::UserDefine, "UserDefine"})

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
