#pragma once
// Extensions::GetBinaryUrl: a binary's address for a web request: the manager's path as is when it already
// names a scheme, else with "file://" in front; none (and a log line) when the manager knows no path.
#include <optional>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {
class IResourceManager;
}

namespace Travok::Managers::ResourceManagerV2::Runtime {

class Extensions {
public:
    static std::optional<std::string> GetBinaryUrl(Framework::Resource::IResourceManager& mgr,
                                                   const std::string& assetName);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
