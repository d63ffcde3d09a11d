#pragma once
// ZPostEffect: the base of every effect of the post-processing chain. "pass" effects render from source into
// destination and swap the two; "uber" effects switch keywords and values on the shared uber material.
#include <string>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/pipeline/RenderingData.h"

namespace DWEX::Rendering::Zell {

class ZPostProcessChain;

class ZPostEffect {
public:
    ZPostEffect(std::string id, int sortId) : ID(std::move(id)), sortID(sortId) {}
    virtual ~ZPostEffect() = default;

    std::string ID;
    int sortID;
    bool enabled = true;
    ZPostProcessChain* m_pass = nullptr;
    Engine::Ref<Engine::Material> uber_mat;

    virtual void Init(ZPostProcessChain* pass);
    virtual void Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cameraData, Engine::RenderingData& renderingData,
                       Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination,
                       bool isSceneViewCamera) = 0;
    virtual void OnEffectIDDisabled() {}
    virtual void Release(Engine::CommandBuffer*) {}
    virtual void OnFrameEnd(Engine::CommandBuffer&) {}

    // Skips to OnEffectIDDisabled when the quality lists do not allow the ID.
    void SetupWithQualityCheck(Engine::CommandBuffer& cmd, Engine::CameraData& cameraData,
                               Engine::RenderingData& renderingData, Engine::RenderTargetIdentifier& source,
                               Engine::RenderTargetIdentifier& destination, bool isSceneViewCamera);

    // Colour skipped on load and stored, depth neither; with clear, colour to opaque black.
    static void BlitDstDiscardContent(Engine::CommandBuffer& cmd, const Engine::RenderTargetIdentifier& target,
                                      bool clear = false);
    static void BlitDstDiscardContent(Engine::CommandBuffer& cmd, const Engine::RenderTargetIdentifier& target,
                                      const Engine::RenderTargetIdentifier& depth, bool clear = false);
    Engine::RenderTextureDesc GetStereoCompatibleDescriptor(int32_t width, int32_t height,
                                                            Engine::GraphicsFormat format) const;
    static void Swap(Engine::RenderTargetIdentifier& a, Engine::RenderTargetIdentifier& b) { std::swap(a, b); }

    static int32_t ColorTextureId() { return Engine::PropertyId::Of("_ColorTexture"); }
    static int32_t ParamsId() { return Engine::PropertyId::Of("_Params"); }
};

}  // namespace DWEX::Rendering::Zell
