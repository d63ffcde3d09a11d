#pragma once
#include <optional>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// What the updatable modes' check does; the manager hands CheckResources over to it.
class IResourceChecker {
public:
    virtual ~IResourceChecker() = default;
    virtual void CheckResources(const std::optional<std::string>& currentVariant, bool ignoreOtherVariant) = 0;
    virtual void Shutdown() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
