/*
 * Turns the three queues into one command buffer and empties them. Setup stores pointers to the
 * caller's vectors along with the targets; Execute then has Record write instanced draws, mesh
 * draws and blits in that order and submits the result. Setup must come first, and the vectors
 * must live until Execute has run.
 */
#include "render/features/drawing/ZDrawMeshInstPass.h"

#include <algorithm>
#include <span>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderingData.h"

namespace DWEX::Rendering::Zell {

ZDrawMeshInstPass::ZDrawMeshInstPass(int32_t evt) : ZRenderPass("ZDrawMeshInstPass") { renderPassEvent = evt; }

void ZDrawMeshInstPass::Setup(std::vector<DrawMeshInstInfo::Ptr>& InstInfosArray,
                              std::vector<DrawMeshInfo>& MeshInfosArray, std::vector<DrawBlitInfo>& BlitInfos,
                              const Engine::RenderTargetIdentifier& Target,
                              const Engine::RenderTargetIdentifier& Depth) {
    m_InstInfos = &InstInfosArray;
    m_MeshInfos = &MeshInfosArray;
    m_BlitInfos = &BlitInfos;
    TargetTexture = Target;
    DepthTexture = Depth;
}

void ZDrawMeshInstPass::Record(Engine::CommandBuffer& cmd) {
    // Bound once ahead of the draws; the blits come last and name their own destinations.
    cmd.SetRenderTarget(TargetTexture, DepthTexture);
    if (m_InstInfos) {
        // The device refuses larger instanced calls, so long records go out in slices.
        const int32_t limit = std::max(1, Engine::RenderDevice::Capabilities().maxInstancesPerDraw);
        for (const auto& info : *m_InstInfos) {
            if (!info || !info->mesh || !info->mat) continue;
            const int32_t total = info->DrawableCount();
            // Without an array total is 0, so the null pointer is only paired with an empty span.
            const std::span<const Engine::Matrix4x4> all(info->matrixArray ? info->matrixArray->data() : nullptr,
                                                         static_cast<size_t>(total));
            for (int32_t start = 0; start < total; start += limit) {
                // The last slice takes the remainder: 2500 with a limit of 1023 gives slices at 0,
                // 1023 and 2046 of 1023, 1023 and 454.
                const int32_t n = std::min(limit, total - start);
                cmd.DrawMeshInstanced(info->mesh, info->submeshIndex, info->mat, info->shaderPass,
                                      all.subspan(static_cast<size_t>(start), static_cast<size_t>(n)), n,
                                      info->properties);
            }
        }
        // Has to follow the loop, as it resets the meshes, materials and arrays just read. Skipped
        // records are pooled too.
        DrawMeshInstInfo::ClearList(*m_InstInfos);
    }
    if (m_MeshInfos) {
        for (const DrawMeshInfo& d : *m_MeshInfos) {
            if (!d.mesh || !d.mat) continue;
            switch (d.type()) {
                // Kinds 1 and 2 omit arguments and rely on the DrawMesh defaults, which the trace
                // shows as submesh 0 and pass -1.
                case 1: cmd.DrawMesh(d.mesh, d.matrix, d.mat); break;
                case 2: cmd.DrawMesh(d.mesh, d.matrix, d.mat, d.submeshIndex); break;
                case 3: cmd.DrawMesh(d.mesh, d.matrix, d.mat, d.submeshIndex, d.shaderPass); break;
                case 4: cmd.DrawMesh(d.mesh, d.matrix, d.mat, d.submeshIndex, d.shaderPass, d.properties); break;
                default: break;
            }
        }
        // Clearing also drops skipped entries, so nothing is carried into the next camera or
        // frame.
        m_MeshInfos->clear();
    }
    if (m_BlitInfos) {
        for (const DrawBlitInfo& b : *m_BlitInfos) {
            switch (b.type()) {
                case 1: cmd.Blit(b.source, b.dest, b.mat, b.pass); break;
                case 2: cmd.Blit(b.source, TargetTexture, b.mat, b.pass); break;
                case 3: cmd.Blit(b.source, TargetTexture, b.mat); break;
                case 4: cmd.Blit(TargetTexture, TargetTexture, b.mat); break;
                default: break;
            }
        }
        m_BlitInfos->clear();
    }
}

void ZDrawMeshInstPass::Execute(Engine::RenderContext& context, Engine::RenderingData&) {
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    Record(*cmd);
    context.ExecuteCommandBuffer(*cmd);
    // Emptied after submission and before release, so the pooled buffer goes back without this
    // pass's commands.
    cmd->Clear();
    Engine::CommandBufferPool::Release(cmd);
}

}  // namespace DWEX::Rendering::Zell
