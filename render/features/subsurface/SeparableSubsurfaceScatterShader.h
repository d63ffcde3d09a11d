#pragma once
// The program "Hidden/SeparableSubsurfaceScatter": pass 0 blurs "_MainTex" along x, pass 1 along y, each with the
// taps of "_Kernel" (rgb weight, w offset), offsets in pixels scaled by "_SSSScale", at the pixels the skin covers.
#include "engine/render/device/Shader.h"

namespace DWEX::Rendering::Zell {

class SeparableSubsurfaceScatterShader {
public:
    static constexpr const char* kName = "Hidden/SeparableSubsurfaceScatter";
    static Engine::Ref<Engine::Shader> Register();
};

}  // namespace DWEX::Rendering::Zell
