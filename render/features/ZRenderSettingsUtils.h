#pragma once
// ZRenderSettingsUtils: adds a settings component to the active scene.
#include <type_traits>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "render/features/ZSceneRenderSettingsComponent.h"

namespace DWEX::Rendering::Zell {

class ZRenderSettingsUtils {
public:
    // On the first root of the active scene holding any settings component (on itself or below), else on a new
    // "RenderSettings" object; a host that already has a T only logs so.
    template <class T>
    static Engine::Ref<T> CreateSceneRenderSettingsComponent() {
        static_assert(std::is_base_of_v<ZSceneRenderSettingsComponent, T>, "a settings component type");
        Engine::Ref<Engine::SceneObject> host;
        for (const auto& root : Engine::SceneRegistry::Active().GetRootSceneObjects()) {
            if (root && root->GetComponentInChildren<ZSceneRenderSettingsComponent>(true)) {
                host = root;
                break;
            }
        }
        if (host) {
            if (auto existing = host->GetComponent<T>()) {
                Engine::Log::Info("[INFO] " + existing->TypeName() + " is already exist !!!");
                return existing;
            }
            return host->AddComponent<T>();
        }
        return Engine::SceneObject::Create("RenderSettings")->AddComponent<T>();
    }
};

}  // namespace DWEX::Rendering::Zell
