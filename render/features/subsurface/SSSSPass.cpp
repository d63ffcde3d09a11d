/*
 * Blurs the skin of one named scene object in two draws, passing the colour through a temporary
 * target. Execute checks the material, the camera's post-processing flag and the volume's power,
 * then records and submits a command buffer; Render fills the kernel and records the draws. Render
 * depends on the volume pointer Execute has just stored, so it must not be called on its own.
 */
#include "render/features/subsurface/SSSSPass.h"

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/pipeline/RenderingData.h"
#include "engine/render/pipeline/Volume.h"
#include "render/features/subsurface/SeparableKernel.h"
#include "render/features/subsurface/SeparableSubsurfaceScatterShader.h"

namespace DWEX::Rendering::Zell {

namespace {
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
Engine::Vector3 Rgb(Engine::Color c) { return {c.r, c.g, c.b}; }
}  // namespace

// The shader is looked up once, here, so it must be registered before the pass is constructed.
// Otherwise the material stays null and Execute logs an error and returns each time.
SSSSPass::SSSSPass() : Engine::RenderPass("SSSSPass") {
    kernel.reserve(11);
    const auto shader = Engine::Shader::Find(SeparableSubsurfaceScatterShader::kName);
    if (!shader) {
        Engine::Log::Error("Shader not found.");
        return;
    }
    SSSSMaterial = Engine::MakeObject<Engine::Material>(shader);
}

// Returns a value from 0 up to 1000 and advances the generator, so successive calls give different
// numbers.
float SSSSPass::NextRandom() { return std::uniform_real_distribution<float>(0.0f, 1000.0f)(m_Random); }

void SSSSPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (!SSSSMaterial) {
        Engine::Log::Error("Material not created.");
        return;
    }
    if (!renderingData.cameraData.postProcessEnabled) return;
    SeparableSSS = Engine::VolumeManager::Stack().Get<SSSS>();
    // The negated comparison also rejects a NaN power. Leaving here avoids taking a command buffer
    // from the pool for nothing.
    if (SeparableSSS == nullptr || !(SeparableSSS->SSSSPower.value() > 0)) return;
    auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    Render(*cmd, renderingData);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void SSSSPass::Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData) {
    const Engine::RenderTargetIdentifier target = currentTarget;
    SeparableKernel::CalculateKernel(kernel, 11, Rgb(SeparableSSS->SubsurfaceColor.value()),
                                     Rgb(SeparableSSS->FalloffColor.value()));
    SSSSMaterial->SetVectorArray(Id("_Kernel"), kernel);
    SSSSMaterial->SetFloat(Id("_SSSScale"), SeparableSSS->SSSSPower.value());
    SSSSMaterial->SetFloat(Id("_RandomNumber"), NextRandom());

    const auto skin = Engine::SceneObject::Find(kSkinObjectName);
    // Nothing has been recorded yet at this point or at the renderer check below, so Execute
    // submits an empty buffer and still returns it to the pool.
    if (!skin) return;
    const auto renderer = skin->GetComponent<Engine::MeshRenderer>();
    if (!renderer) return;

    static const int32_t sceneColor = Id("_SceneColor"), mainTex = Id("_MainTex"), random = Id("_RandomNumber");
    // Nothing else provides the intermediate target: it lives for the two draws, in the camera's colour format.
    Engine::RenderTextureDesc desc = renderingData.cameraData.cameraTargetDescriptor;
    // The intermediate needs no depth of its own because the camera target is passed alongside it
    // below, and a single sample lets the second draw read it as a plain texture.
    desc.depthBufferBits = 0;
    desc.msaaSamples = 1;
    cmd.GetTemporaryRT(sceneColor, desc, Engine::FilterMode::Bilinear);
    cmd.SetGlobalTexture(mainTex, target);
    cmd.SetRenderTarget(sceneColor, target);
    cmd.DrawRenderer(renderer, SSSSMaterial, 0, 0);
    cmd.SetGlobalFloat(random, NextRandom());
    // The roles swap here: the second draw reads what the first wrote and writes back to the
    // camera target. A separate target is needed because a draw should not sample the texture it
    // is rendering into.
    cmd.SetGlobalTexture(mainTex, sceneColor);
    cmd.SetRenderTarget(target);
    cmd.DrawRenderer(renderer, SSSSMaterial, 0, 1);
    cmd.ReleaseTemporaryRT(sceneColor);
}

}  // namespace DWEX::Rendering::Zell
