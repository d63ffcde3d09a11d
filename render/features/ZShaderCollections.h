#pragma once
// ZShaderCollections: the shared shader asset of the global settings, one entry per feature program that is
// looked up through the render-settings manager.
#include "engine/render/device/Shader.h"

namespace DWEX::Rendering::Zell {

class ZShaderCollections {
public:
    // Post-processing effects of the layer.
    Engine::Ref<Engine::Shader> heightFog;
    Engine::Ref<Engine::Shader> lightShaft;
    Engine::Ref<Engine::Shader> radialBlur;
    Engine::Ref<Engine::Shader> stroke;
    Engine::Ref<Engine::Shader> tiltShiftBlurDOF;
};

}  // namespace DWEX::Rendering::Zell
