/*
 * Chooses, camera by camera, which passes of a forward frame run and which colour and depth
 * targets they use. The constructor turns the asset's settings into materials, a stencil state and
 * one long-lived object per pass; Setup then enqueues a selection of them from the camera's flags,
 * the active volume components and the device's capabilities, and FinishRendering gives the
 * temporary textures back. m_ActiveColor and m_ActiveDepth carry the current target through Setup,
 * so the place where a pass is set up decides which target it gets. Overlay cameras reuse the
 * texture descriptions stored by their base camera, which therefore comes first.
 */
#include "render/features/forward/ZForwardRenderer.h"

#include <algorithm>

#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/Volume.h"
#include "render/features/forward/ZForwardShaders.h"

namespace DWEX::Rendering::Zell {

using Engine::CameraData;
using Engine::RenderContext;
using Engine::RenderingData;
using Engine::RenderTargetIdentifier;
using Engine::RenderTextureDesc;
namespace Event = Engine::RenderPassEvent;

std::unique_ptr<Engine::Renderer> ZForwardRendererData::CreateRenderer() {
    return std::make_unique<ZForwardRenderer>(*this);
}

namespace {

// A volume component of the layer's post-processing, found by its registered name: the renderer only asks whether
// it is active on this camera's stack.
bool IsVolumeComponentActive(const char* typeName) {
    const Engine::VolumeComponentRegistry::Entry* entry = Engine::VolumeComponentRegistry::Find(typeName);
    // A project that has not registered the component is treated as having it switched off, so its
    // passes are simply not enqueued.
    if (entry == nullptr) return false;
    const Engine::VolumeComponent* c = Engine::VolumeManager::Stack().Find(entry->type);
    return c != nullptr && c->IsActive();
}

// The override flag becomes enabled, and the other values are copied even when it is off, so
// defaultStencilReference() returns the asset's number in both cases.
Engine::StencilState StencilFrom(const ZStencilStateData& d) {
    Engine::StencilState s;
    s.enabled = d.overrideStencilState;
    s.reference = d.stencilReference;
    s.compare = d.stencilCompareFunction;
    s.passOperation = d.passOperation;
    s.failOperation = d.failOperation;
    s.zFailOperation = d.zFailOperation;
    return s;
}

}  // namespace

// ---- construction ----

ZForwardRenderer::ZForwardRenderer(ZForwardRendererData& data) : ZRenderer(data) {
    ZForwardShaders::RegisterDefaults();
    m_BlitMaterial = ZForwardShaders::CreateMaterial(data.shaders.blitPS, "ZForwardRenderer");
    m_CopyDepthMaterial = ZForwardShaders::CreateMaterial(data.shaders.copyDepthPS, "ZForwardRenderer");
    m_SamplingMaterial = ZForwardShaders::CreateMaterial(data.shaders.samplingPS, "ZForwardRenderer");
    m_ScreenspaceShadowsMaterial =
        ZForwardShaders::CreateMaterial(data.shaders.screenSpaceShadowPS, "ZForwardRenderer");
    m_BlendMaterial = ZForwardShaders::CreateMaterial(data.shaders.blendRenderTexturePS, "ZForwardRenderer");
    // These settings are copied here and handed to the passes below, so a later edit of the asset
    // needs a new renderer to take effect.
    m_DefaultStencilState = StencilFrom(data.m_DefaultStencilState);
    m_OpaqueLayerMask = data.m_OpaqueLayerMask;
    m_TransparentLayerMask = data.m_TransparentLayerMask;
    m_ShadowTransparentReceive = data.m_ShadowTransparentReceive;
    // Splits the transparent queue between two passes. With a divide of 3000 the first draws 2501
    // to 3000 and the second 3001 to 5000; the opaque passes stop at 2500, so no queue value is
    // drawn by both kinds.
    const int32_t divide = data.transparentRenderQueueDivide();

    m_MainLightShadowCasterPass = std::make_unique<ZMainLightShadowCasterPass>(Event::BeforeRenderingShadows);
    m_AdditionalLightsShadowCasterPass =
        std::make_unique<ZAdditionalLightsShadowCasterPass>(Event::BeforeRenderingShadows);
    // The prepass and the normals pass take the same queue range and layer mask as the opaque
    // pass, so what they write matches what the opaque pass draws.
    m_DepthPrepass = std::make_unique<ZDepthOnlyPass>(Event::BeforeRenderingPrepasses, 0, 2500, m_OpaqueLayerMask);
    m_NormalPass = std::make_unique<ZNormalPass>(Event::AfterRenderingPrePasses, 0, 2500, m_OpaqueLayerMask);
    m_ColorGradingLutPass =
        std::make_unique<ZColorGradingLutPass>(Event::BeforeRenderingPrepasses + 1, data.postProcessData);
    // One step before the opaques, so the fog setup is done when the first object is shaded.
    m_SetupVertexFogPass = std::make_unique<ZSetupVertexFogPass>(Event::BeforeRenderingOpaques - 1);
    m_RenderOpaqueForwardPass =
        std::make_unique<ZDrawObjectsPass>("RenderOpaques", true, Event::BeforeRenderingOpaques, 0, 2500,
                                           m_OpaqueLayerMask, m_DefaultStencilState, data.m_ShaderTagList);
    m_PPExcludeStencilPass =
        std::make_unique<ZPPExcludeStencilPass>(Event::AfterRenderingOpaques, 0, 2500, m_OpaqueLayerMask);
    m_CopyDepthPass = std::make_unique<ZCopyDepthPass>(Event::AfterRenderingSkybox, m_CopyDepthMaterial);
    m_DrawSkyboxPass = std::make_unique<ZDrawSkyboxPass>(Event::BeforeRenderingSkybox);
    m_CopyColorPass = std::make_unique<ZCopyColorPass>(Event::AfterRenderingSkybox, m_SamplingMaterial);
    m_TransparentSettingsPass =
        std::make_unique<ZTransparentSettingsPass>(Event::BeforeRenderingTransparents, m_ShadowTransparentReceive);
    m_RenderTransparentForwardPass =
        std::make_unique<ZDrawObjectsPass>("RenderTransparents", false, Event::BeforeRenderingTransparents, 2501,
                                           divide, m_TransparentLayerMask, m_DefaultStencilState, data.m_ShaderTagList);
    // The offset places this pass after the first transparent pass, which sits at the bare event.
    m_RenderPostTransparentPass = std::make_unique<ZDrawObjectsPass>(
        "RenderPostTransparent", false, Event::BeforeRenderingTransparents + 11, divide + 1, 5000,
        m_TransparentLayerMask, m_DefaultStencilState, data.m_ShaderTagList);
    m_BlendRenderTexturePass = std::make_unique<ZBlendRenderTexturePass>(510, m_BlendMaterial);
    m_OnRenderObjectCallbackPass =
        std::make_unique<ZInvokeOnRenderObjectCallbackPass>(Event::BeforeRenderingPostProcessing);
    m_PostProcessPass = std::make_unique<ZPostProcessPass>("PostProcess", Event::BeforeRenderingPostProcessing,
                                                           data.postProcessData, m_BlitMaterial);
    // The capture sits exactly at AfterRendering and the final blit one step later.
    // HasPassAtAfterRendering relies on this: it sees an enqueued capture but not the blit.
    m_CapturePass = std::make_unique<ZCapturePass>(Event::AfterRendering);
    m_FinalBlitPass = std::make_unique<ZFinalBlitPass>(Event::AfterRendering + 1, m_BlitMaterial);
    // Borrowed pointers in table order; the unique_ptr members own the passes. A new pass needs an
    // entry here as well as its member.
    m_Passes = {m_MainLightShadowCasterPass.get(),
                m_AdditionalLightsShadowCasterPass.get(),
                m_DepthPrepass.get(),
                m_NormalPass.get(),
                m_ColorGradingLutPass.get(),
                m_SetupVertexFogPass.get(),
                m_RenderOpaqueForwardPass.get(),
                m_PPExcludeStencilPass.get(),
                m_CopyDepthPass.get(),
                m_DrawSkyboxPass.get(),
                m_CopyColorPass.get(),
                m_TransparentSettingsPass.get(),
                m_RenderTransparentForwardPass.get(),
                m_RenderPostTransparentPass.get(),
                m_BlendRenderTexturePass.get(),
                m_OnRenderObjectCallbackPass.get(),
                m_PostProcessPass.get(),
                m_CapturePass.get(),
                m_FinalBlitPass.get()};
    supportsCameraStacking = true;
    // Comes last, when the built-in passes and their table are already in place.
    CreateFeaturePasses();
}

ZForwardRenderer::~ZForwardRenderer() = default;

// For example, a shadow distance of 150 with a far plane at 100 becomes 100, while a distance of
// 50 stays as it is.
void ZForwardRenderer::SetupCullingParameters(Engine::CullingResults&, CameraData& cameraData) {
    // Shadows reach no further than the camera's own far plane.
    if (cameraData.camera)
        cameraData.maxShadowDistance = std::min(cameraData.maxShadowDistance, cameraData.camera->FarClipPlane());
}

// ---- per camera ----

bool ZForwardRenderer::RequiresIntermediateColorTexture(const CameraData& camera) const {
    const Engine::DeviceCapabilities& caps = Engine::RenderDevice::Capabilities();
    const RenderTextureDesc& desc = camera.cameraTargetDescriptor;
    const bool offscreen = static_cast<bool>(camera.targetTexture);
    // True when the target is multisampled and the device will not resolve it by itself, for
    // example 4 samples without multisampleAutoResolve. Metal is exempt.
    const bool resolveByHand =
        desc.msaaSamples > 1 && !caps.multisampleAutoResolve && caps.type != Engine::DeviceType::Metal;
    // Each of these needs a colour texture that a later step can read, or a full-size target when
    // the viewport covers only part of the screen.
    const bool needs =
        camera.postProcessEnabled || camera.requiresOpaqueTexture || resolveByHand || !camera.isDefaultViewport;
    // A camera that draws into its own texture stops here; the conditions below count only for
    // cameras that go to the display.
    if (offscreen) return needs;
    const bool capturing = camera.additional && !camera.additional->captureActions.empty();
    // The scale is compared exactly: only 1.0 counts as unscaled, so 0.99 already asks for the
    // extra texture.
    return needs || camera.isSceneViewCamera || camera.renderScale != 1.0f || camera.isHdrEnabled ||
           desc.dimension != Engine::TextureDimension::Tex2D || capturing || caps.displayNeedsBackBufferCopy;
}

void ZForwardRenderer::CreateCameraRenderTarget(RenderContext& context, const RenderTextureDesc& descriptor) {
    // Stored in members and not in locals because the overlay cameras request their textures with
    // the same descriptions.
    m_StackColorDesc = descriptor;
    // The colour texture carries no depth of its own; depth lives in the second texture, whose
    // format is the depth format itself.
    m_StackColorDesc.depthBufferBits = 0;
    m_StackDepthDesc = descriptor;
    m_StackDepthDesc.colorFormat = Engine::GraphicsFormat::Depth24;
    m_StackDepthDesc.depthBufferBits = 0;
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Create Camera Textures");
    Engine::CommandBuffer* cmd = &buffer;
    // The buffer is shared by all calls, so the commands of the previous one must be dropped or
    // they would be run again.
    cmd->Clear();
    cmd->GetTemporaryRT(m_CameraColorAttachment.nameId, m_StackColorDesc, Engine::FilterMode::Bilinear);
    // Point filtering, since averaging two depths across an edge gives a depth that belongs to
    // neither surface.
    cmd->GetTemporaryRT(m_CameraDepthAttachment.nameId, m_StackDepthDesc, Engine::FilterMode::Point);
    context.ExecuteCommandBuffer(*cmd);
    // Tells FinishRendering that there are two temporaries to release.
    m_HoldsAttachments = true;
}

// Must run after m_ActiveColor and m_ActiveDepth are chosen, because it binds them.
void ZForwardRenderer::ClearCameraTarget(RenderContext& context, const CameraData& camera) {
    // An overlay keeps these values: its colour is not cleared, so the base camera's image stays,
    // and its depth is cleared only if the camera asks for it.
    bool clearColor = false, clearDepth = camera.clearDepth;
    Engine::Color background = Engine::Color::black;
    if (camera.renderType == Engine::CameraRenderType::Base && camera.camera) {
        const Engine::CameraClearFlags flags = camera.camera->clearFlags;
        // A skybox camera clears colour too, so the background colour shows wherever no sky gets
        // drawn. Nothing clears neither, and any remaining flag value clears depth alone.
        clearColor = flags == Engine::CameraClearFlags::Skybox || flags == Engine::CameraClearFlags::SolidColor;
        clearDepth = flags != Engine::CameraClearFlags::Nothing;
        background = camera.camera->backgroundColor;
    }
    if (!clearColor && !clearDepth) return;
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Clear Camera Target");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    cmd->SetRenderTarget(m_ActiveColor, m_ActiveDepth);
    cmd->ClearRenderTarget(clearDepth, clearColor, background);
    context.ExecuteCommandBuffer(*cmd);
}

// Matches the exact event only, and looks at the queue as it stands at the call. Setup asks before
// and after it enqueues the capture pass, and the two answers can differ.
bool ZForwardRenderer::HasPassAtAfterRendering() {
    for (const Engine::RenderPass* p : ActiveRenderPassQueue())
        if (p != nullptr && p->renderPassEvent == Event::AfterRendering) return true;
    return false;
}

void ZForwardRenderer::Setup(RenderContext& context, RenderingData& rd) {
    FlushRenderSettings();
    CameraData& cam = rd.cameraData;
    const Engine::Camera* camera = cam.camera.Get();
    // Without a camera object every layer counts as visible, so the geometry passes are still
    // enqueued.
    const uint32_t cullingMask = camera ? camera->cullingMask : 0xFFFFFFFFu;
    // The depth-only path below returns without taking attachments, and FinishRendering must then
    // release none.
    m_HoldsAttachments = false;

    // A depth-only target: the geometry and the features, straight into it.
    if (cam.isDepthTarget) {
        m_ActiveColor = m_ActiveDepth = RenderTargetIdentifier::CameraTarget();
        ConfigureCameraTarget(m_ActiveColor, m_ActiveDepth);
        ClearCameraTarget(context, cam);
        EnqueueFeatures(rd, true, false);
        EnqueuePass(m_RenderOpaqueForwardPass.get());
        EnqueuePass(m_DrawSkyboxPass.get());
        EnqueuePass(m_RenderTransparentForwardPass.get());
        EnqueuePass(m_RenderPostTransparentPass.get());
        // No shadows, copies, post-processing or final blit: the passes have drawn into the
        // camera's target directly, so nothing is left to resolve.
        return;
    }

    // Each shadow pass reports whether it has anything to draw for this frame; the answers are
    // kept until the passes are enqueued further down.
    const bool mainLightShadows = m_MainLightShadowCasterPass->Setup(rd);
    const bool additionalLightShadows = m_AdditionalLightsShadowCasterPass->Setup(rd);
    // The pass is wanted only when transparents must not receive shadows.
    const bool transparentSettings = !m_TransparentSettingsPass->IsSwitchedOff() && !m_ShadowTransparentReceive;

    const Engine::DeviceCapabilities& caps = Engine::RenderDevice::Capabilities();
    // A multisampled depth target is never copied. With 4 samples and a requested depth texture
    // this is false, so the prepass below supplies the texture; with 1 sample and copyTexture the
    // copy pass does.
    const bool canCopyDepth = cam.cameraTargetDescriptor.msaaSamples <= 1 &&
                              (caps.copyTexture || caps.SupportsFormat(Engine::GraphicsFormat::Depth24));
    const bool stereoNeedsDepth = camera != nullptr && camera->stereoEnabled && cam.requiresDepthTexture;
    // Scene view and preview cameras get a prepass whether or not they asked for a depth texture.
    const bool requiresDepthPrepass =
        cam.isSceneViewCamera || (cam.requiresDepthTexture && !canCopyDepth) || stereoNeedsDepth || cam.isPreviewCamera;

    m_CopyDepthPass->renderPassEvent = (cam.isSceneViewCamera || cam.postProcessEnabled)
                                           ? Event::AfterRenderingTransparents
                                           : Event::AfterRenderingOpaques;
    if (cam.requiresDepthTexture) m_CopyDepthPass->renderPassEvent = Event::AfterRenderingOpaques;

    const bool requiresNormals = IsVolumeComponentActive("ZSSR");
    const bool isBase = cam.renderType == Engine::CameraRenderType::Base;

    if (isBase) {
        // Depth needs its own texture when later cameras of the stack will draw on top, or when it
        // is to be copied afterwards, which takes a source that can be read.
        const bool createDepth = !cam.resolveFinalTarget || (cam.requiresDepthTexture && !requiresDepthPrepass);
        // A single renderer feature in the asset is enough to ask for the intermediate colour,
        // except for preview cameras.
        bool createColor =
            !cam.isPreviewCamera && (RequiresIntermediateColorTexture(cam) || !rendererFeatures().empty());
        if (caps.type != Engine::DeviceType::Vulkan) createColor = createColor || createDepth;
        // Either reason creates both attachments, since they are requested as a pair. A plain base
        // camera with overlays after it has only the depth reason and still gets a colour texture.
        if (createColor || createDepth) {
            CreateCameraRenderTarget(context, cam.cameraTargetDescriptor);
            m_ActiveColor = m_CameraColorAttachment;
            m_ActiveDepth = m_CameraDepthAttachment;
        } else {
            // Drawing goes straight to the camera's target, which is also what lets the end of
            // Setup leave out the final blit.
            m_ActiveColor = m_ActiveDepth = RenderTargetIdentifier::CameraTarget();
        }
        // The display here takes any camera target as it is: there is no back-buffer format to set up.
    } else {
        // An overlay takes its base camera's attachments again (the pool hands back the same textures).
        if (m_StackColorDesc.width <= 1 && m_StackColorDesc.height <= 1) {
            // A description of one pixel or less means that no base camera has stored one yet, so
            // the overlay's own size is used.
            m_StackColorDesc = cam.cameraTargetDescriptor;
            m_StackColorDesc.depthBufferBits = 0;
            m_StackDepthDesc = m_StackColorDesc;
            m_StackDepthDesc.colorFormat = Engine::GraphicsFormat::Depth24;
        }
        static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Overlay Camera Textures");
        Engine::CommandBuffer* cmd = &buffer;
        cmd->Clear();
        cmd->GetTemporaryRT(m_CameraColorAttachment.nameId, m_StackColorDesc, Engine::FilterMode::Bilinear);
        cmd->GetTemporaryRT(m_CameraDepthAttachment.nameId, m_StackDepthDesc, Engine::FilterMode::Point);
        m_HoldsAttachments = true;
        m_ActiveColor = m_CameraColorAttachment;
        m_ActiveDepth = m_CameraDepthAttachment;
        // UI cameras draw into a colour texture of their own that is blended over the stack's
        // colour later. A camera that sees no layers draws nothing, so it does not need one.
        if (cam.isUICamera && cullingMask != 0) {
            if (!m_IsUIRenderTextureCreated) {
                cmd->GetTemporaryRT(m_UICameraColorAttachment.nameId, m_StackColorDesc, Engine::FilterMode::Bilinear);
                cmd->SetRenderTarget(m_UICameraColorAttachment);
                // Cleared to fully transparent, and only when the texture is first taken: a later
                // UI camera that finds the flag still set adds to what is already there.
                cmd->ClearRenderTarget(false, true, Engine::Color(0, 0, 0, 0));
                m_IsUIRenderTextureCreated = true;
            }
            // Only the colour is redirected; the depth attachment stays the one shared with the
            // stack.
            m_ActiveColor = m_UICameraColorAttachment;
        }
        // Has to run before the clear below, which binds these textures.
        context.ExecuteCommandBuffer(*cmd);
    }

    ConfigureCameraTarget(m_ActiveColor, m_ActiveDepth);
    ClearCameraTarget(context, cam);
    // Base cameras only: a sky drawn by an overlay would cover the image beneath it.
    const bool drawSkybox = camera != nullptr && camera->clearFlags == Engine::CameraClearFlags::Skybox &&
                            static_cast<bool>(Engine::RenderSettings::Skybox()) && isBase;

    if (cullingMask != 0) {
        // With no visible layer this whole block is skipped, features included, and at most the
        // sky is drawn.
        EnqueueFeatures(rd, false, requiresDepthPrepass);
        // After the features' enqueue step, so a feature "before the skybox" runs before it.
        if (drawSkybox) EnqueuePass(m_DrawSkyboxPass.get());

        if (mainLightShadows) EnqueuePass(m_MainLightShadowCasterPass.get());
        if (additionalLightShadows) EnqueuePass(m_AdditionalLightsShadowCasterPass.get());
        // The prepass writes m_DepthTexture, the same target the depth copy further down would
        // fill, so at most one of the two is enqueued for a camera.
        if (requiresDepthPrepass) {
            m_DepthPrepass->Setup(cam.cameraTargetDescriptor, m_DepthTexture);
            EnqueuePass(m_DepthPrepass.get());
        }
        if (requiresNormals) {
            if (!m_NormalPass->IsSwitchedOff()) m_NormalPass->Setup(cam.cameraTargetDescriptor, m_NormalTexture);
            EnqueuePass(m_NormalPass.get());
        }
        if (cam.postProcessEnabled) {
            m_ColorGradingLutPass->Setup(m_ColorGradingLut);
            EnqueuePass(m_ColorGradingLutPass.get());
            m_LutFirstTime = false;
        }
        // Both are needed: with the fog component active but post-processing off, no fog is set
        // up.
        if (rd.postProcessingEnabled && IsVolumeComponentActive("ZHeightFog")) EnqueuePass(m_SetupVertexFogPass.get());
        EnqueuePass(m_RenderOpaqueForwardPass.get());
        m_PPExcludeStencilPass->Setup(m_ActiveColor, m_ActiveDepth);

        // The copy reads the depth attachment, so it needs one that this camera holds; a camera
        // drawing straight to its target has none to offer.
        if (!requiresDepthPrepass && m_HoldsAttachments && cam.requiresDepthTexture) {
            // Replaces the event chosen near the top of Setup, so for an enqueued copy the
            // camera's copyDepthPriority decides when it runs.
            m_CopyDepthPass->renderPassEvent = cam.copyDepthPriority;
            m_CopyDepthPass->Setup(m_StackDepthDesc, m_ActiveDepth, m_DepthTexture);
            EnqueuePass(m_CopyDepthPass.get());
        }
        if (cam.requiresOpaqueTexture) {
            m_CopyColorPass->renderPassEvent = cam.copyColorPriority;
            // Takes the colour active at this point, which for a UI camera is the UI texture and
            // not the stack's colour.
            m_CopyColorPass->Setup(cam.cameraTargetDescriptor, m_ActiveColor, m_OpaqueColor,
                                   cam.opaqueTextureDownsampling);
            EnqueuePass(m_CopyColorPass.get());
        }
        if (transparentSettings) EnqueuePass(m_TransparentSettingsPass.get());
        EnqueuePass(m_RenderTransparentForwardPass.get());
        EnqueuePass(m_RenderPostTransparentPass.get());

        if (m_ActiveColor == m_UICameraColorAttachment) {
            m_BlendRenderTexturePass->Setup(m_UICameraColorAttachment, m_CameraColorAttachment);
            EnqueuePass(m_BlendRenderTexturePass.get());
            // From here on the blended result is the current image, so post-processing, capture
            // and the final blit must be set up after this line.
            m_ActiveColor = m_CameraColorAttachment;
        }
    } else if (drawSkybox) {
        // A camera that sees no layers still shows its sky.
        EnqueuePass(m_DrawSkyboxPass.get());
    }

    EnqueuePass(m_OnRenderObjectCallbackPass.get());
    RemoveEmptyPasses();

    const bool capturing = cam.additional && !cam.additional->captureActions.empty();
    // True for the camera that finishes the stack; the others leave their image in the attachments
    // for the next one.
    if (cam.resolveFinalTarget) {
        if (cam.postProcessEnabled) {
            // True only if post-processing is the last step before the display. A capture or a
            // pass at AfterRendering still reads its result, so the conversion has to wait.
            const bool srgb = !capturing && !HasPassAtAfterRendering();
            m_PostProcessPass->Setup(cam.cameraTargetDescriptor, m_ActiveColor, m_AfterPostProcessColor, m_ActiveDepth,
                                     m_ColorGradingLut, true, srgb);
            EnqueuePass(m_PostProcessPass.get());
        }
        if (capturing) {
            m_CapturePass->Setup(m_ActiveColor);
            EnqueuePass(m_CapturePass.get());
        }
        // Asked again because the capture may have joined the queue since. With post-processing
        // and a capture this is false, so the final blit below brings m_AfterPostProcessColor to
        // the display; with post-processing alone it is true and the blit is left out.
        const bool postResolves = cam.postProcessEnabled && !HasPassAtAfterRendering();
        // An image that is already in the camera's target needs no copy.
        if (!postResolves && !(m_ActiveColor == RenderTargetIdentifier::CameraTarget())) {
            m_FinalBlitPass->Setup(cam.cameraTargetDescriptor,
                                   cam.postProcessEnabled ? m_AfterPostProcessColor : m_ActiveColor);
            EnqueuePass(m_FinalBlitPass.get());
        }
    } else if (cam.postProcessEnabled) {
        // In the middle of a stack the effects run, but the result is neither resolved to the
        // display nor converted.
        m_PostProcessPass->Setup(cam.cameraTargetDescriptor, m_ActiveColor, m_AfterPostProcessColor, m_ActiveDepth,
                                 m_ColorGradingLut, false, false);
        EnqueuePass(m_PostProcessPass.get());
    }
}

// ---- frame end and disposal ----

void ZForwardRenderer::FinishRendering(Engine::CommandBuffer& cmd) {
    // Base and overlay cameras both set this flag when they take the attachments, so a camera that
    // drew straight to its target releases nothing.
    if (m_HoldsAttachments) {
        cmd.ReleaseTemporaryRT(m_CameraColorAttachment.nameId);
        cmd.ReleaseTemporaryRT(m_CameraDepthAttachment.nameId);
        m_HoldsAttachments = false;
    }
    // Back to the camera's target, so the accessors do not go on naming textures that have been
    // released.
    m_ActiveColor = m_ActiveDepth = RenderTargetIdentifier::CameraTarget();
    if (m_IsUIRenderTextureCreated) {
        cmd.ReleaseTemporaryRT(m_UICameraColorAttachment.nameId);
        // Makes the next UI camera take the texture again and clear it.
        m_IsUIRenderTextureCreated = false;
    }
}

void ZForwardRenderer::Dispose(bool disposing) {
    // The check keeps a repeated Dispose from cleaning the passes up twice; the base class is
    // called either way, and only after the check has been made.
    if (!IsDisposed()) {
        m_PostProcessPass->Cleanup();
        m_ColorGradingLutPass->Cleanup();
        m_BlitMaterial = m_CopyDepthMaterial = m_SamplingMaterial = m_ScreenspaceShadowsMaterial = m_BlendMaterial = {};
    }
    ZRenderer::Dispose(disposing);
}

}  // namespace DWEX::Rendering::Zell
