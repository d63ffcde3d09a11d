#pragma once
// SceneUtility::GetSceneName: the scene's name from its asset path ("Assets/Scenes/Main.scene" -> "Main");
// none, with an error logged, for an empty path or one that ends in '/'.
#include <optional>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class SceneUtility {
public:
    static std::optional<std::string> GetSceneName(const std::string& sceneAssetName);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
