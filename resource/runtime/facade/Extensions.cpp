#include "resource/runtime/facade/Extensions.h"

#include "engine/log/Log.h"
#include "resource/framework/resource/IResourceManager.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

std::optional<std::string> Extensions::GetBinaryUrl(Framework::Resource::IResourceManager& mgr,
                                                    const std::string& assetName) {
    const std::string path = mgr.GetBinaryPath(assetName);
    if (path.empty()) {
        Engine::Log::Info("binary path null");
        return std::nullopt;
    }
    if (path.find("://") != std::string::npos) return path;
    return "file://" + path;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
