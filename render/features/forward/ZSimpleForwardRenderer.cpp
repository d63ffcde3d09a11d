/*
 * Builds a fixed set of passes once per renderer and, for each camera, picks which of them to
 * queue. Setup settles the camera target, asks both shadow passes whether they have a map to draw,
 * adds the asset's features, then issues the clear and queues the built-in passes in drawing
 * order. Shadow passes are queued only if their own Setup returned true. A camera whose culling
 * mask is empty takes a short way out with at most the skybox and the callbacks.
 */
#include "render/features/forward/ZSimpleForwardRenderer.h"

#include <algorithm>

#include "engine/render/pipeline/Light.h"
#include "render/features/ZRenderSettingsManager.h"

namespace DWEX::Rendering::Zell {

using Engine::RenderTargetIdentifier;
namespace Event = Engine::RenderPassEvent;

std::unique_ptr<Engine::Renderer> ZSimpleForwardRendererData::CreateRenderer() {
    return std::make_unique<ZSimpleForwardRenderer>(*this);
}

ZSimpleForwardRenderer::ZSimpleForwardRenderer(ZSimpleForwardRendererData& data) : ZRenderer(data) {
    // The stencil state and layer masks have to be filled in before the two draw passes are made
    // below, since these receive them as constructor arguments.
    const ZStencilStateData& s = data.m_DefaultStencilState;
    m_DefaultStencilState.enabled = s.overrideStencilState;
    m_DefaultStencilState.reference = s.stencilReference;
    m_DefaultStencilState.compare = s.stencilCompareFunction;
    m_DefaultStencilState.passOperation = s.passOperation;
    m_DefaultStencilState.failOperation = s.failOperation;
    m_DefaultStencilState.zFailOperation = s.zFailOperation;
    m_OpaqueLayerMask = data.m_OpaqueLayerMask;
    m_TransparentLayerMask = data.m_TransparentLayerMask;

    m_MainLightShadowCasterPass = std::make_unique<ZMainLightShadowCasterPass>(Event::BeforeRenderingShadows);
    m_AdditionalLightsShadowCasterPass =
        std::make_unique<ZAdditionalLightsShadowCasterPass>(Event::BeforeRenderingShadows);
    m_RenderOpaqueForwardPass =
        std::make_unique<ZDrawObjectsPass>("RenderOpaques", true, Event::BeforeRenderingOpaques, 0, 2500,
                                           m_OpaqueLayerMask, m_DefaultStencilState, data.m_ShaderTagList);
    m_DrawSkyboxPass = std::make_unique<ZDrawSkyboxPass>(Event::BeforeRenderingSkybox);
    // This range begins right after the opaque pass's 0 to 2500, so nothing is drawn by both. Move
    // the two limits together, or a gap or an overlap appears.
    m_RenderTransparentForwardPass =
        std::make_unique<ZDrawObjectsPass>("RenderTransparents", false, Event::BeforeRenderingTransparents, 2501, 5000,
                                           m_TransparentLayerMask, m_DefaultStencilState, data.m_ShaderTagList);
    m_OnRenderObjectCallbackPass =
        std::make_unique<ZInvokeOnRenderObjectCallbackPass>(Event::BeforeRenderingPostProcessing);
    // Raw pointers only; the unique_ptr members own the passes, so replacing one of them means
    // updating its entry here.
    m_Passes = {m_MainLightShadowCasterPass.get(),    m_AdditionalLightsShadowCasterPass.get(),
                m_RenderOpaqueForwardPass.get(),      m_DrawSkyboxPass.get(),
                m_RenderTransparentForwardPass.get(), m_OnRenderObjectCallbackPass.get()};
    // Must follow the assignment to m_Passes, which would throw away entries added before it.
    CreateFeaturePasses();
}

ZSimpleForwardRenderer::~ZSimpleForwardRenderer() = default;

// Shadows beyond the far plane could never be seen, so the distance is capped there: 150 with a
// far plane at 100 becomes 100. Without a camera it stays as it is.
void ZSimpleForwardRenderer::SetupCullingParameters(Engine::CullingResults&, Engine::CameraData& cameraData) {
    if (cameraData.camera)
        cameraData.maxShadowDistance = std::min(cameraData.maxShadowDistance, cameraData.camera->FarClipPlane());
}

void ZSimpleForwardRenderer::Setup(Engine::RenderContext& context, Engine::RenderingData& rd) {
    ZRenderSettingsManager::Get().Sync(false);
    Engine::CameraData& cam = rd.cameraData;
    cam.isUICamera = false;
    const Engine::Camera* camera = cam.camera.Get();
    // An overlay camera never draws the skybox, as it would cover what the cameras beneath it have
    // drawn.
    const bool drawSkybox = camera != nullptr && camera->clearFlags == Engine::CameraClearFlags::Skybox &&
                            static_cast<bool>(Engine::RenderSettings::Skybox()) &&
                            cam.renderType != Engine::CameraRenderType::Overlay;
    // With no layer to draw, this leaves before the target is configured, the shadows are set up,
    // the features are queued or the target is cleared.
    if (camera != nullptr && camera->cullingMask == 0) {
        if (drawSkybox) EnqueuePass(m_DrawSkyboxPass.get());
        EnqueuePass(m_OnRenderObjectCallbackPass.get());
        return;
    }
    ConfigureCameraTarget(RenderTargetIdentifier::CameraTarget(), RenderTargetIdentifier::CameraTarget());
    // Both Setups run whatever the other returns, because the main light's also turns its format
    // keyword off when there is no map to draw.
    const bool mainLightShadows = m_MainLightShadowCasterPass->Setup(rd);
    const bool additionalLightShadows = m_AdditionalLightsShadowCasterPass->Setup(rd);
    EnqueueFeatures(rd, true, false);
    // Runs before this path queues any built-in pass, so those aren't among the ones it looks at.
    RemoveEmptyPasses();
    if (mainLightShadows) EnqueuePass(m_MainLightShadowCasterPass.get());
    if (additionalLightShadows) EnqueuePass(m_AdditionalLightsShadowCasterPass.get());

    // The camera's clear, then the opaques; depth is cleared only when the camera data asks for it.
    bool clearColor = false;
    Engine::Color background = Engine::Color::black;
    // Only a base camera clears colour; an overlay keeps the picture beneath it. With any clear
    // flag other than Skybox or SolidColor the colour is kept too.
    if (camera != nullptr && cam.renderType == Engine::CameraRenderType::Base) {
        clearColor = camera->clearFlags == Engine::CameraClearFlags::Skybox ||
                     camera->clearFlags == Engine::CameraClearFlags::SolidColor;
        background = camera->backgroundColor;
    }
    if (clearColor || cam.clearDepth) {
        // One buffer is shared by all renderers of this class and deliberately never destroyed, so
        // it can't go away before its last user at exit. It still holds the previous camera's
        // commands, hence the Clear before recording.
        static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Clear Camera Target");
        Engine::CommandBuffer* cmd = &buffer;
        cmd->Clear();
        cmd->SetRenderTarget(RenderTargetIdentifier::CameraTarget(), RenderTargetIdentifier::CameraTarget());
        cmd->ClearRenderTarget(cam.clearDepth, clearColor, background);
        // Handed to the context right here, while the passes around it are only queued.
        context.ExecuteCommandBuffer(*cmd);
    }
    EnqueuePass(m_RenderOpaqueForwardPass.get());
    if (drawSkybox) EnqueuePass(m_DrawSkyboxPass.get());
    EnqueuePass(m_RenderTransparentForwardPass.get());
    EnqueuePass(m_OnRenderObjectCallbackPass.get());
}

// Nothing to release, since Setup draws straight to the camera target and creates no target of its
// own.
void ZSimpleForwardRenderer::FinishRendering(Engine::CommandBuffer&) {}

}  // namespace DWEX::Rendering::Zell
