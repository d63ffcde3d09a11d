/*
 * Builds the effect roster, picks and orders the effects for the current quality level, and
 * records one frame of post-processing. Execute refreshes the selection when the level changes,
 * then has Render fill a pooled command buffer and submits it. In Render the effects pass a source
 * and a destination along by reference, swapping them as they draw, and the uber material gathers
 * the rest into a single draw. That draw goes to the final target, with a second copy if the image
 * is also needed elsewhere. Temporaries are released only after these draws.
 */
#include "render/features/postprocess/ZPostProcessChain.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/postprocess/ZPostEffects.h"
#include "render/features/postprocess/ZPostProcessQualityCfg.h"
#include "render/features/postprocess/ZPostProcessShaders.h"

namespace DWEX::Rendering::Zell {

namespace {
// An unknown shader is logged and an unsupported one is not; both give an empty reference. Code
// that uses a material from the library therefore has to test it first.
Engine::Ref<Engine::Material> Load(const std::string& shaderName, const std::string& owner) {
    const auto shader = Engine::Shader::Find(shaderName);
    if (!shader) {
        Engine::Log::Error("Missing shader. " + owner +
                           " render pass will not execute. Check for missing reference in the renderer resources.");
        return {};
    }
    if (!shader->IsSupported()) return {};
    return Engine::MakeObject<Engine::Material>(shader);
}
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
}  // namespace

MaterialLibrary::MaterialLibrary(const Engine::PostProcessResources& d, const std::string& owner)
    : stopNaN(Load(d.stopNanPS, owner)),
      subpixelMorphologicalAntialiasing(Load(d.subpixelMorphologicalAntialiasingPS, owner)),
      gaussianDepthOfField(Load(d.gaussianDepthOfFieldPS, owner)),
      bokehDepthOfField(Load(d.bokehDepthOfFieldPS, owner)),
      cameraMotionBlur(Load(d.cameraMotionBlurPS, owner)),
      paniniProjection(Load(d.paniniProjectionPS, owner)),
      bloom(Load(d.bloomPS, owner)),
      uber(Load(d.uberPostPS, owner)),
      finalPass(Load(d.finalPostPassPS, owner)) {}

// Leaves each reference empty, the same state as a failed load, so the null tests in Render cover
// both cases.
void MaterialLibrary::Destroy() {
    for (auto* m : {&stopNaN, &subpixelMorphologicalAntialiasing, &gaussianDepthOfField, &bokehDepthOfField,
                    &cameraMotionBlur, &paniniProjection, &bloom, &uber, &finalPass})
        *m = {};
}

// The shaders are registered before the factory is set, because a chain looks its shaders up by
// name as soon as it is built.
void ZPostProcessChain::Install() {
    ZPostProcessShaders::Register();
    ZPostProcessPass::SetImplementation(
        [](ZPostProcessPass& pass) { return std::make_unique<ZPostProcessChain>(pass); });
}

// m_Materials is filled in the initialiser list, before the body calls Init, because Init takes
// the uber material from it.
ZPostProcessChain::ZPostProcessChain(ZPostProcessPass& pass)
    : m_Owner(pass), m_Materials(pass.Data(), "ZPostProcessPass") {
    configLod = getConfigLod();
    GatherEffectImplement(configLod);
    for (auto* e : m_PostEffects)
        e->Init(this);
}

ZPostProcessChain::~ZPostProcessChain() = default;

// Without a settings manager the level is 2, which maps to lod 1.
int ZPostProcessChain::PostProcessLevel() {
    const auto* manager = ZRenderSettingsManager::TryGet();
    const int level = manager ? manager->postProcessGraphicLevel() : 2;
    // A stored level outside 0 ... 4 would name a missing uber pass and quality list.
    return std::clamp(level, 0, 4);
}

// The scale runs the other way from the level: levels 0 and 1 give lod 2, levels 2 and 3 give 1,
// and level 4 gives 0.
int ZPostProcessChain::getConfigLod() const {
    const int level = PostProcessLevel();
    return level < 2 ? 2 : (level < 4 ? 1 : 0);
}

// Returns true when the quality list refuses the ID, which is how SetupWithQualityCheck reads it.
// With no manager or no list nothing is refused. The lod is read afresh, so configLod changes here
// as well.
bool ZPostProcessChain::isEnableEffect(const std::string& id) {
    configLod = getConfigLod();
    const auto* manager = ZRenderSettingsManager::TryGet();
    const auto cfg = manager ? manager->postProcessQualityCfg() : nullptr;
    return cfg && !cfg->isEnable(id, configLod);
}

void ZPostProcessChain::GatherEffectImplement(int lod) {
    m_PostEffects.clear();
    // The roster is created once and kept across level changes, so effects keep their state and
    // the raw pointers in m_PostEffects stay valid. A new effect must be added here to take part.
    if (allPostList.empty()) {
        allPostList.push_back(std::make_unique<BlackScreenImpl>());
        allPostList.push_back(std::make_unique<BloomImp>());
        allPostList.push_back(std::make_unique<ChromaticAberrationImpl>());
        allPostList.push_back(std::make_unique<ColorGradingImpl>());
        allPostList.push_back(std::make_unique<DitheringImpl>());
        allPostList.push_back(std::make_unique<DofImpl>());
        allPostList.push_back(std::make_unique<GlitchImpl>());
        allPostList.push_back(std::make_unique<GrainImpl>());
        allPostList.push_back(std::make_unique<HightFogImpl>());
        allPostList.push_back(std::make_unique<LensDistortionImpl>());
        allPostList.push_back(std::make_unique<LightShaftImpl>());
        allPostList.push_back(std::make_unique<MotionBlurImpl>());
        allPostList.push_back(std::make_unique<NaNImpl>());
        allPostList.push_back(std::make_unique<PaniniProjectionImpl>());
        allPostList.push_back(std::make_unique<RadialBlurImpl>());
        allPostList.push_back(std::make_unique<SMAAImpl>());
        allPostList.push_back(std::make_unique<StrokeImpl>());
        allPostList.push_back(std::make_unique<TiltShiftBlurDofImpl>());
        allPostList.push_back(std::make_unique<VignetteImpl>());
    }
    const auto* manager = ZRenderSettingsManager::TryGet();
    const auto cfg = manager ? manager->postProcessQualityCfg() : nullptr;
    // Without a quality list each enabled effect is taken.
    for (const auto& e : allPostList)
        if (e->enabled && (!cfg || cfg->isEnable(e->ID, lod))) m_PostEffects.push_back(e.get());
    // A strict order: equal sort numbers keep roster order.
    std::stable_sort(m_PostEffects.begin(), m_PostEffects.end(),
                     [](const ZPostEffect* a, const ZPostEffect* b) { return a->sortID < b->sortID; });
    // Cleared first, because the new selection may lack either effect and an old pointer would
    // then name one that is not being run.
    grain = nullptr;
    dither = nullptr;
    for (auto* e : m_PostEffects) {
        // typeid gives the dynamic type only for an object of polymorphic type, not for a pointer,
        // hence the reference.
        const ZPostEffect& effect = *e;
        if (typeid(effect) == typeid(GrainImpl)) grain = static_cast<GrainImpl*>(e);
        if (typeid(effect) == typeid(DitheringImpl)) dither = static_cast<DitheringImpl*>(e);
    }
}

void ZPostProcessChain::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (m_Owner.IsSwitchedOff()) return;
    const int level = PostProcessLevel();
    // Both values are compared because levels can share a lod: going from 2 to 3 leaves the lod at
    // 1 but selects another uber pass. Init is repeated since the new selection may hold effects
    // that were left out before.
    if (currLevel != level || configLod != getConfigLod()) {
        currLevel = level;
        uberLod = level;
        configLod = getConfigLod();
        GatherEffectImplement(configLod);
        for (auto* e : m_PostEffects)
            e->Init(this);
    }
    if (m_Owner.Source().IsNone()) return;
    auto cmd = Engine::CommandBufferPool::Get(kRenderPostProcessingTag);
    Render(*cmd, renderingData);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
    // Reached only when a frame was recorded, so a pending history reset survives frames that
    // return early.
    m_ResetHistory = false;
}

void ZPostProcessChain::Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData) {
    auto& cam = renderingData.cameraData;
    m_IsStereo = cam.camera && cam.camera->stereoEnabled;
    Engine::RenderTargetIdentifier source = m_Owner.Source();
    Engine::RenderTargetIdentifier destination;
    static const int32_t tempTarget = Id("_TempTarget"), tempTarget2 = Id("_TempTarget2"),
                         blitTex = Id("_BlitTex");
    cmd.SetGlobalMatrix(Id("_FullscreenProjMat"), Engine::Matrix4x4::identity);
    // The programs turn the depth texture into eye depth with these.
    if (cam.camera)
        cmd.SetGlobalVector(Id("_DepthParams"), {cam.camera->NearClipPlane(), cam.camera->FarClipPlane(), 0, 0});
    uberLod = PostProcessLevel();
    cmd.BeginSample(kRenderPostProcessingTag);
    // The material keeps its keywords between frames. Clearing them before the Setup calls means
    // that an effect which is now off, or no longer gathered, cannot leave its keyword on.
    if (m_Materials.uber) m_Materials.uber->ClearKeywords();

    const Engine::RenderTextureDesc& base = m_Owner.Descriptor();
    Engine::RenderTextureDesc desc = base;
    desc.msaaSamples = 1;
    desc.depthBufferBits = 0;
    cmd.GetTemporaryRT(tempTarget, desc, Engine::FilterMode::Bilinear);
    destination = tempTarget;
    m_UsedTemp = true;
    // The pass's own source can be the same temporary, and a draw cannot read and write one
    // target. With a multisampled base a second temporary takes the destination's place.
    if (destination == m_Owner.Source() && base.msaaSamples > 1) {
        cmd.GetTemporaryRT(tempTarget2, desc, Engine::FilterMode::Bilinear);
        destination = tempTarget2;
        m_UsedTemp2 = true;
    }

    // Both identifiers are passed by reference. After the loop source names the newest image,
    // which may be a temporary or the pass's original source, depending on how many swaps took
    // place.
    for (auto* e : m_PostEffects)
        e->SetupWithQualityCheck(cmd, cam, renderingData, source, destination, cam.isSceneViewCamera);

    // Must come after ClearKeywords and before the uber draw to have an effect.
    if (m_Materials.uber && Engine::RenderDevice::Capabilities().displayNeedsSrgbBlit &&
        m_Owner.EnableSRGBConversion())
        m_Materials.uber->EnableKeyword("_LINEAR_TO_SRGB_CONVERSION");

    const bool toCamera = m_Owner.Destination() == Engine::RenderTargetIdentifier::CameraTarget();
    // A camera with its own target texture gets the image there instead of on the display.
    const Engine::RenderTargetIdentifier finalTarget =
        toCamera ? (cam.targetTexture ? Engine::RenderTargetIdentifier(cam.targetTexture)
                                      : Engine::RenderTargetIdentifier::CameraTarget())
                 : m_Owner.Destination();
    const bool onScreen = cam.resolveFinalTarget || toCamera || m_Owner.HasFinalPass();

    cmd.SetGlobalTexture(blitTex, source);
    // The full-screen draws need no camera transform. The camera's matrices are set again after
    // the last blit.
    cmd.SetViewProjectionMatrices(Engine::Matrix4x4::identity, Engine::Matrix4x4::identity);
    if (toCamera) cmd.SetViewport(cam.pixelRect);
    if (toCamera && !cam.isDefaultViewport) {
        // A camera that covers part of the screen, as in a split view, must keep the pixels
        // outside its rectangle, so the target is loaded. The draw is explicit because the
        // viewport must hold.
        cmd.SetRenderTarget(finalTarget, Engine::RenderBufferLoadAction::Load, Engine::RenderBufferStoreAction::Store);
        cmd.DrawMesh(Engine::Mesh::FullscreenTriangle(), Engine::Matrix4x4::identity, m_Materials.uber, 0, uberLod);
    } else {
        // The pass index is the level, 0 to 4, so the uber shader needs a pass for each. Without
        // the material the index is -1.
        cmd.Blit(source, finalTarget, m_Materials.uber, m_Materials.uber ? uberLod : -1);
    }

    // The second copy: to the display, or back into the source for the passes that follow.
    const Engine::RenderTargetIdentifier copyTo =
        onScreen ? Engine::RenderTargetIdentifier::CameraTarget() : m_Owner.Source();
    // Skipped when the image is already in place, as with the camera target and no target texture.
    // With a target texture the display still needs its copy.
    if (!(copyTo == finalTarget)) {
        if (onScreen) {
            cmd.SetGlobalTexture(blitTex, finalTarget);
            cmd.SetViewport(cam.pixelRect);
        }
        if (cam.antialiasing == Engine::AntialiasingMode::FastApproximateAntialiasing && m_Materials.finalPass) {
            m_Materials.finalPass->EnableKeyword("_FXAA");
            cmd.Blit(finalTarget, copyTo, m_Materials.finalPass, 1);
        } else {
            // Keywords on this material are not cleared each frame, so an earlier camera's _FXAA
            // has to be switched off here.
            if (m_Materials.finalPass) m_Materials.finalPass->DisableKeyword("_FXAA");
            cmd.Blit(finalTarget, copyTo, m_Owner.BlitMaterial(), m_Owner.BlitMaterial() ? 0 : -1);
        }
    }
    cmd.SetViewProjectionMatrices(cam.viewMatrix, cam.projectionMatrix);

    // Comes after the uber draw and the copy, since the uber pass samples textures that the
    // effects took in Setup.
    for (auto* e : m_PostEffects)
        e->OnFrameEnd(cmd);
    if (m_UsedTemp) cmd.ReleaseTemporaryRT(tempTarget);
    if (m_UsedTemp2) cmd.ReleaseTemporaryRT(tempTarget2);
    // Resetting the flags keeps the next frame from releasing a second temporary that it did not
    // take.
    m_UsedTemp = m_UsedTemp2 = false;
    cmd.EndSample(kRenderPostProcessingTag);
}

// Release is given null here, so an override must not count on a command buffer. Only gathered
// effects are called.
void ZPostProcessChain::Cleanup() {
    m_Materials.Destroy();
    for (auto* e : m_PostEffects)
        e->Release(nullptr);
}

}  // namespace DWEX::Rendering::Zell
