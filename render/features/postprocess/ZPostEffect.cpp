/*
 * Holds the shared plumbing of the effects: binding to the chain, the quality gate in front of
 * Setup, and helpers for render targets and descriptors. Init has to run before Setup, since it
 * supplies the chain and the uber material that effects work on.
 */
#include "render/features/postprocess/ZPostEffect.h"

#include "render/features/postprocess/ZPostProcessChain.h"

namespace DWEX::Rendering::Zell {

// A null chain leaves both members empty; the gate and the descriptor helper test for that.
void ZPostEffect::Init(ZPostProcessChain* pass) {
    m_pass = pass;
    uber_mat = pass ? pass->m_Materials.uber : Engine::Ref<Engine::Material>();
}

void ZPostEffect::SetupWithQualityCheck(Engine::CommandBuffer& cmd, Engine::CameraData& cameraData,
                                        Engine::RenderingData& renderingData, Engine::RenderTargetIdentifier& source,
                                        Engine::RenderTargetIdentifier& destination, bool isSceneViewCamera) {
    // isEnableEffect answers true when the quality list refuses the ID, so this branch is the
    // refusal. Without a chain there is no gate and Setup runs.
    if (m_pass && m_pass->isEnableEffect(ID)) {
        OnEffectIDDisabled();
        return;
    }
    Setup(cmd, cameraData, renderingData, source, destination, isSceneViewCamera);
}

void ZPostEffect::BlitDstDiscardContent(Engine::CommandBuffer& cmd, const Engine::RenderTargetIdentifier& target,
                                        bool clear) {
    // DontCare leaves the old colour undefined, so without clear the caller must cover every
    // pixel.
    cmd.SetRenderTarget(target, Engine::RenderBufferLoadAction::DontCare, Engine::RenderBufferStoreAction::Store);
    if (clear) cmd.ClearRenderTarget(false, true, Engine::Color(0, 0, 0, 1));
}

void ZPostEffect::BlitDstDiscardContent(Engine::CommandBuffer& cmd, const Engine::RenderTargetIdentifier& target,
                                        const Engine::RenderTargetIdentifier& depth, bool clear) {
    cmd.SetRenderTarget(target, depth, Engine::RenderBufferLoadAction::DontCare,
                        Engine::RenderBufferStoreAction::Store);
    if (clear) cmd.ClearRenderTarget(false, true, Engine::Color(0, 0, 0, 1));
}

Engine::RenderTextureDesc ZPostEffect::GetStereoCompatibleDescriptor(int32_t width, int32_t height,
                                                                     Engine::GraphicsFormat format) const {
    // Starts from the chain's descriptor so that fields not set below carry over. Sides are raised
    // to at least 1, as halving a 1-pixel side gives 0.
    Engine::RenderTextureDesc d = m_pass ? m_pass->Descriptor() : Engine::RenderTextureDesc();
    d.width = width < 1 ? 1 : width;
    d.height = height < 1 ? 1 : height;
    d.colorFormat = format;
    d.msaaSamples = 1;
    d.depthBufferBits = 0;
    return d;
}

}  // namespace DWEX::Rendering::Zell
