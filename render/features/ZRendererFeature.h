#pragma once
// ZRendererFeature: the base of a feature asset of the layer's renderers.
#include <cstdint>
#include <string>

#include "engine/render/pipeline/RenderPass.h"
#include "engine/render/pipeline/Renderer.h"

namespace DWEX::Rendering::Zell {

class ZRenderer;

class ZRendererFeature : public Engine::RendererFeature {
public:
    explicit ZRendererFeature(std::string name = "ZRendererFeature") : Engine::RendererFeature(std::move(name)) {}

    bool isOverridePassesInRenderer = false;  // configuration only
    std::string passTag;                      // empty stands for none
    int32_t renderPassEvent = Engine::RenderPassEvent::AfterRenderingOpaques;
    int32_t renderPassEventOffset = 0;
    // The renderer that owns the feature; set before CreatePasses, cleared when that renderer is disposed.
    ZRenderer* hRenderer = nullptr;

    // Once per owning renderer; creates nothing while hRenderer is null.
    virtual void CreatePasses() = 0;
    virtual void DisablePasses(const std::string& ptag, bool isDisabled) = 0;
};

}  // namespace DWEX::Rendering::Zell
