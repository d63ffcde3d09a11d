#pragma once
// ZRenderPass: the base of the layer's own passes, a render pass with a tag and two switches.
#include <string>

#include "engine/render/pipeline/RenderPass.h"

namespace DWEX::Rendering::Zell {

class ZRenderPass : public Engine::RenderPass {
public:
    // Each pass class gives its own simple class name as the tag.
    explicit ZRenderPass(std::string passTag) : Engine::RenderPass(passTag), m_PassTag(std::move(passTag)) {}

    bool isOverridden() const noexcept { return m_IsOverridden; }
    void setOverridden(bool on) noexcept { m_IsOverridden = on; }
    bool isDisabled() const noexcept { return m_IsDisabled; }
    void setDisabled(bool on) noexcept { m_IsDisabled = on; }
    const std::string& passTag() const noexcept { return m_PassTag; }
    // Setup and Execute of the layer's passes return at once while this holds.
    bool IsSwitchedOff() const noexcept { return m_IsOverridden || m_IsDisabled; }

    bool m_IsOverridden = false;
    bool m_IsDisabled = false;

protected:
    std::string m_PassTag;
};

}  // namespace DWEX::Rendering::Zell
