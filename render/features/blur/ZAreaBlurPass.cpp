/*
 * Applies the area blur in place on the target given to Setup. Execute checks its inputs, lets
 * Render record the commands into a pooled buffer, submits that buffer and returns it to the pool.
 * Render copies the record's values to the material and then draws from a temporary copy, so that
 * the blit does not read the texture it is writing.
 */
#include "render/features/blur/ZAreaBlurPass.h"

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/RenderingData.h"

namespace DWEX::Rendering::Zell {

ZAreaBlurPass::ZAreaBlurPass(int32_t evt, Engine::Ref<Engine::Material> areaBlurMat)
    : ZRenderPass("ZAreaBlurPass"), AreaBlurPassMaterial(std::move(areaBlurMat)) {
    renderPassEvent = evt;
}

void ZAreaBlurPass::Setup(const Engine::RenderTargetIdentifier& src, std::shared_ptr<ZAreaBlurData> abData) {
    currentTarget = src;
    AreaBlurData = std::move(abData);
}

void ZAreaBlurPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (!AreaBlurPassMaterial) {
        Engine::Log::Error("AreaBlurPassMaterial not exist.");
        return;
    }
    if (!AreaBlurData) {
        Engine::Log::Info("AreaBlurData not created.");
        return;
    }
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    Render(*cmd, renderingData);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ZAreaBlurPass::Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData) {
    static const int32_t mainTex = Engine::PropertyId::Of(kMainTex);
    static const int32_t temp = Engine::PropertyId::Of(kTempTarget);
    const ZAreaBlurData& d = *AreaBlurData;
    const int32_t w = renderingData.cameraData.cameraTargetDescriptor.width;
    const int32_t h = renderingData.cameraData.cameraTargetDescriptor.height;
    AreaBlurPassMaterial->SetColor(kColor, d.color);
    AreaBlurPassMaterial->SetFloat(kBlurRadius, d.blurRadius);
    AreaBlurPassMaterial->SetVector(kCenterPos, {d.center.x, d.center.y, d.angle, 0});
    // The record stores full extents but the shader measures from the centre, so each is halved:
    // the defaults 0.4 and 0.5 become radii 0.2 and 0.25. Clear goes in x and y, blur in z and w.
    AreaBlurPassMaterial->SetVector(kRangeClearAndBlur, {d.rangeClear.x * 0.5f, d.rangeClear.y * 0.5f,
                                                         d.rangeBlur.x * 0.5f, d.rangeBlur.y * 0.5f});
    cmd.SetGlobalTexture(mainTex, currentTarget);
    cmd.GetTemporaryRT(temp, w, h, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA8);
    cmd.CopyTexture(currentTarget, temp);
    cmd.Blit(temp, currentTarget, AreaBlurPassMaterial, 0);
    // Must follow the blit, which still reads from this texture.
    cmd.ReleaseTemporaryRT(temp);
}

}  // namespace DWEX::Rendering::Zell
