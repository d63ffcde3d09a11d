#pragma once
// ZDrawMeshInstPass: draws the queued instanced, mesh and blit requests into the camera's colour and depth
// targets and empties the queues.
#include <vector>

#include "engine/render/commands/CommandBuffer.h"
#include "render/features/ZRenderPass.h"
#include "render/features/drawing/DrawMeshInstInfo.h"

namespace DWEX::Rendering::Zell {

class ZDrawMeshInstPass : public ZRenderPass {
public:
    static constexpr const char* kCommandBufferName = "RTS_Soliders";

    explicit ZDrawMeshInstPass(int32_t evt);

    // The lists are drained by the next Execute; they must outlive it.
    void Setup(std::vector<DrawMeshInstInfo::Ptr>& InstInfosArray, std::vector<DrawMeshInfo>& MeshInfosArray,
               std::vector<DrawBlitInfo>& BlitInfos, const Engine::RenderTargetIdentifier& Target,
               const Engine::RenderTargetIdentifier& Depth);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer&) override {}

    // Records the queued draws into cmd and empties the lists (also what the benchmark's frame measures).
    void Record(Engine::CommandBuffer& cmd);

    Engine::RenderTargetIdentifier TargetTexture;
    Engine::RenderTargetIdentifier DepthTexture;

private:
    std::vector<DrawMeshInstInfo::Ptr>* m_InstInfos = nullptr;
    std::vector<DrawMeshInfo>* m_MeshInfos = nullptr;
    std::vector<DrawBlitInfo>* m_BlitInfos = nullptr;
};

}  // namespace DWEX::Rendering::Zell
