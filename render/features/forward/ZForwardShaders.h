#pragma once
// ZForwardShaders: the small programs the forward renderers and their passes draw with (copies, the box
// down-sample, the UI blend, depth-only and normals overrides, the identity grading table), registered under
// their names when a renderer is made and no program of that name exists yet.
#include <string>

#include "engine/render/device/Material.h"

namespace DWEX::Rendering::Zell {

struct ZForwardShaders {
    static constexpr const char* kBlit = "Hidden/Zell/Blit";
    static constexpr const char* kCopyDepth = "Hidden/Zell/CopyDepth";
    static constexpr const char* kScreenSpaceShadows = "Hidden/Zell/ScreenSpaceShadows";
    static constexpr const char* kSampling = "Hidden/Zell/Sampling";
    static constexpr const char* kFallbackError = "Hidden/Zell/FallbackError";
    static constexpr const char* kBlendRenderTexture = "Hidden/Zell/BlendRenderTexture";
    static constexpr const char* kDepthOnly = "Hidden/Zell/DepthOnly";
    static constexpr const char* kNormals = "Hidden/Zell/Normals";
    static constexpr const char* kGradingLut = "Hidden/Zell/GradingLut";

    // Registers each default program whose name is still free; a project's own program of that name stays.
    static void RegisterDefaults();
    // A material of the named program; none, with one error naming the owner, when the program is missing or
    // the device does not support it.
    static Engine::Ref<Engine::Material> CreateMaterial(const std::string& shaderName, const std::string& owner);
};

}  // namespace DWEX::Rendering::Zell
