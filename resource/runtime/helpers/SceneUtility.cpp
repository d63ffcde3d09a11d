/*
 * Cuts a scene's asset path down to its bare name by plain string work, without checking that such
 * a scene exists.
 */
#include "resource/runtime/helpers/SceneUtility.h"

#include "engine/scenes/SceneManager.h"
#include "resource/runtime/helpers/Log.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

std::optional<std::string> SceneUtility::GetSceneName(const std::string& sceneAssetName) {
    if (sceneAssetName.empty()) {
        Log::Error("Scene asset name is invalid.");
        return std::nullopt;
    }
    std::string name = sceneAssetName;
    const size_t slash = sceneAssetName.rfind('/');
    if (slash != std::string::npos) {
        if (slash + 1 >= sceneAssetName.size()) {
            Log::Error("Scene asset name '{0}' is invalid.", sceneAssetName);
            return std::nullopt;
        }
        name = sceneAssetName.substr(slash + 1);
    }
    const size_t ext = name.rfind(Engine::SceneManager::kSceneFileExtension);
    // For "Main.scene" the extension is found at 4, so four characters stay. A name that starts
    // with the extension is kept whole, since cutting at 0 would return an empty name.
    if (ext != std::string::npos && ext > 0) name.resize(ext);
    return name;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
