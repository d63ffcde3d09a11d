// Scene documents as sources of the scene manager.
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"

namespace Engine {

int Document::RegisterScene(const std::string& name, Document document) {
    SceneManager::RegisterScene(name, [document = std::move(document)](Scene scene) { document.LoadInto(scene); });
    return SceneManager::AddToBuildList(name);
}

}  // namespace Engine
