#pragma once
// The camera shot's blur program: pass 0 downsamples (dual filtering: the centre and four diagonal half-texel
// taps), pass 1 upsamples (four diagonal half-texel taps) and multiplies by "_Brightness".
#include "engine/render/device/Material.h"

namespace DWEX::Rendering::Zell {

class ZCameraShotBlurShader {
public:
    static constexpr const char* kName = "Hidden/CameraShotDualFilteringBlur";
    static Engine::Ref<Engine::Shader> Register();
    static Engine::Ref<Engine::Material> CreateMaterial();
};

}  // namespace DWEX::Rendering::Zell
