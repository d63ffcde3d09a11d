#pragma once
// ZRendererUtils: switches on a camera's renderer for game code; a missing camera or data changes nothing.
#include <string>

#include "engine/render/pipeline/Camera.h"
#include "engine/render/pipeline/Renderer.h"

namespace DWEX::Rendering::Zell {

class ZRendererUtils {
public:
    static Engine::Ref<Engine::AdditionalCameraData> GetCameraData(const Engine::Ref<Engine::Camera>& camera);
    static Engine::Renderer* GetRenderer(const Engine::Ref<Engine::Camera>& camera);
    static void SwitchRenderer(const Engine::Ref<Engine::Camera>& camera, int32_t index);
    static void DisablePasses(const Engine::Ref<Engine::Camera>& camera, const std::string& passTag, bool isDisabled);
    static void SetRenderFeatureActive(const Engine::Ref<Engine::Camera>& camera, const std::string& featureName,
                                       bool isActive);
};

}  // namespace DWEX::Rendering::Zell
