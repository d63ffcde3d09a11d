/*
 * Keeps the target and clear choices of a pass and looks up its name id on first use.
 */
#include "engine/render/pipeline/RenderPass.h"

namespace Engine {

int32_t RenderPass::NameId() const {
    // Zero means not looked up yet; SetName puts it back to zero.
    if (m_NameId == 0) m_NameId = PropertyId::Of(m_Name);
    return m_NameId;
}

void RenderPass::ConfigureTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth) {
    m_OverrideTarget = true;
    m_Color = color;
    m_Depth = depth;
}

void RenderPass::ConfigureClear(ClearFlag flag, Color color) {
    m_ClearFlag = flag;
    m_ClearColor = color;
}

void RenderPass::ResetTarget() {
    m_OverrideTarget = false;
    m_Color = {};
    m_Depth = {};
    m_ClearFlag = ClearFlag::None;
}

}  // namespace Engine
