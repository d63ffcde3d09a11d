/*
 * Turns a pending request in the shared record into a blurred texture. The feature checks the
 * camera and the record each frame, hands the pass its source and queues it; Execute then gets or
 * reuses the texture and starts the recursive blur. The request flag is lowered here, and that is
 * what tells the waiting component that the texture can be taken.
 */
#include "render/features/shot/ZCameraShotPass.h"

#include <algorithm>
#include <string>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/TemporaryPool.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

void ZCameraShotPass::Setup(const Engine::RenderTargetIdentifier& src, const std::shared_ptr<ZCameraShotData>& csdata) {
    m_SrcRTI = src;
    m_Data = csdata;
}

void ZCameraShotPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    const auto data = m_Data;
    if (data && data->isActive && data->Mat && data->bShotFrame) {
        const auto& cam = renderingData.cameraData;
        // The cast truncates: 0.25 of 1280 gives 320, while 0.0001 of 1280 is 0.128 and becomes 0,
        // which captures nothing.
        const auto w = static_cast<int32_t>(data->textureScale * static_cast<float>(cam.pixelWidth));
        const auto h = static_cast<int32_t>(data->textureScale * static_cast<float>(cam.pixelHeight));
        // DoBlur doubles this member as it descends, so it has to start from 2 again for every
        // capture.
        nDownLevel = 2;
        if (w >= 1 && h >= 1) {
            if (!data->_renderTexture) {
                Engine::RenderTextureDesc desc(w, h, Engine::GraphicsFormat::RGBA8, 0);
                desc.msaaSamples = 1;
                auto texture = Engine::RenderDevice::Temporaries().Get(desc);
                texture->DiscardContents();
                texture->SetName("CameraShot_" + std::to_string(i++));
                data->_renderTexture = texture;
            }
            DoBlur(context, renderingData, m_SrcRTI, data->_renderTexture, data->blurLevel, data->brightness);
        }
    }
    // Without a texture the request stays up and is tried again in a later frame.
    if (data && data->_renderTexture) data->bShotFrame = false;
    cmd->Clear();
    Engine::CommandBufferPool::Release(cmd);
}

// Shrinks the source into a temporary, lets the next level blur that temporary in place, then
// enlarges it into the destination. For 1280x720 and iteration 2 the levels are 640x360, 320x180
// and 160x90.
void ZCameraShotPass::DoBlur(Engine::RenderContext& context, Engine::RenderingData& renderingData,
                             const Engine::RenderTargetIdentifier& source,
                             const Engine::RenderTargetIdentifier& destination, int32_t iteration, float brightness) {
    const auto material = m_Data ? m_Data->Mat : Engine::Ref<Engine::Material>();
    if (!material) return;
    auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    // A camera narrower than the level still gets a one-pixel level.
    const int32_t w = std::max(1, renderingData.cameraData.pixelWidth / nDownLevel);
    const int32_t h = std::max(1, renderingData.cameraData.pixelHeight / nDownLevel);
    // The iteration is part of the name, so levels alive at the same time get different textures.
    const int32_t temp = Engine::PropertyId::Of("DualFilteringBlur_" + std::to_string(iteration));
    cmd->GetTemporaryRT(temp, w, h, 0, Engine::FilterMode::Point);
    cmd->Blit(source, temp, material, 0);
    context.ExecuteCommandBuffer(*cmd);
    context.Submit();
    cmd->Clear();
    // Stops at iteration 0 or once a side is down to one pixel, as halving further would gain
    // nothing.
    if (iteration >= 1 && w >= 2 && h >= 2) {
        nDownLevel *= 2;
        // The inner level reads temp first and writes it last, with its own smaller texture in
        // between. It passes brightness 1 so that dimming happens once; 0.7 on three levels would
        // give 0.343.
        DoBlur(context, renderingData, temp, temp, iteration - 1, 1);
    }
    // Set after the recursion, because the inner levels leave their own value of 1 in the shared
    // material.
    material->SetFloat("_Brightness", brightness);
    cmd->Blit(temp, destination, material, 1);
    cmd->ReleaseTemporaryRT(temp);
    context.ExecuteCommandBuffer(*cmd);
    context.Submit();
    cmd->Clear();
    Engine::CommandBufferPool::Release(cmd);
}

void ZCameraShotFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    m_Pass = std::make_unique<ZCameraShotPass>();
}

void ZCameraShotFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) {
    const auto data = ZRenderSettingsManager::Get().GetData<ZCameraShotData>();
    if (!data || hRenderer == nullptr || !m_Pass) return;
    if (!renderingData.cameraData.camera || renderingData.cameraData.camera.Get() != data->TargetCamera.Get()) return;
    // A held texture keeps the pass queued, but Execute blurs nothing until a request is raised.
    if (!data->bShotFrame && !data->_renderTexture) return;
    m_Pass->renderPassEvent = data->renderPassEvent;
    m_Pass->Setup(hRenderer->cameraColorTarget(), data);
    // The renderer gets a raw pointer; the feature keeps ownership of the pass.
    renderer.EnqueuePass(m_Pass.get());
}

}  // namespace DWEX::Rendering::Zell
