#pragma once
// DefaultVersionHelper: the game version is the engine's application version; no internal version.
#include <cstdint>
#include <string>

#include "resource/framework/core/Version.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DefaultVersionHelper final : public Framework::Version::IVersionHelper {
public:
    std::string GameVersion() const override;
    int32_t InternalGameVersion() const override { return 0; }
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
