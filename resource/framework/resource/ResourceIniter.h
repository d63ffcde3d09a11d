#pragma once
// ResourceIniter: fills the resource manager's tables in the package mode from the package version list
// ("GFP") built into the read-only folder: every resource of the current variant is registered as ready in
// the read-only folder, with its assets, file pack and groups. A resource whose name or file pack would
// leave its folder is left out (its assets then answer NotExist), so a list cannot steer a file access.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/versionlist/ResourceName.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceManager;

class ResourceIniter : public std::enable_shared_from_this<ResourceIniter> {
public:
    explicit ResourceIniter(ResourceManager& resourceManager) : m_ResourceManager(resourceManager) {}

    // Raised once the tables are filled.
    Engine::Delegate<void()> ResourceInitComplete;

    void InitResources(const std::optional<std::string>& currentVariant);
    void Shutdown() {}

private:
    void OnLoadPackageVersionListSuccess(const std::string& fileUri, const std::vector<uint8_t>& bytes, float duration,
                                         const ResFrameworkUserData& userData);
    void OnLoadPackageVersionListFailure(const std::string& fileUri, const std::string& errorMessage,
                                         const ResFrameworkUserData& userData);
    bool IsCurrentVariant(const std::optional<std::string>& variant) const {
        return !variant.has_value() || variant == m_CurrentVariant;
    }

    ResourceManager& m_ResourceManager;
    std::map<ResourceName, std::string, ResourceNameComparer> m_CachedFileSystemNames;
    std::optional<std::string> m_CurrentVariant;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
