#pragma once
// ZPostProcessChain: the effect chain that runs ZPostProcessPass's frames.
//
//   MaterialLibrary     the nine pipeline post-processing materials (and the unused SSR slot)
//   ZPostProcessChain   the roster of nineteen effects, the list allowed by the quality lists at the current
//                       post-processing level sorted by sort number, and the ten render steps
//
// Install() makes every ZPostProcessPass created afterwards run through a chain.
#include <memory>
#include <string>
#include <vector>

#include "render/features/ZPostProcessPass.h"
#include "render/features/postprocess/ZPostEffect.h"

namespace DWEX::Rendering::Zell {

class GrainImpl;
class DitheringImpl;

struct MaterialLibrary {
    Engine::Ref<Engine::Material> stopNaN, subpixelMorphologicalAntialiasing, gaussianDepthOfField,
        bokehDepthOfField, cameraMotionBlur, paniniProjection, bloom, uber, finalPass, SSR;
    // A missing shader logs the pass's error and leaves its material empty.
    MaterialLibrary(const Engine::PostProcessResources& data, const std::string& owner);
    void Destroy();
};

class ZPostProcessChain : public ZPostProcessPassImpl {
public:
    static constexpr const char* kRenderPostProcessingTag = "Render PostProcessing Effects";
    static constexpr const char* kRenderFinalPostProcessingTag = "Render Final PostProcessing Pass";

    // Registers the programs and sets the pass factory.
    static void Install();

    explicit ZPostProcessChain(ZPostProcessPass& pass);
    ~ZPostProcessChain() override;

    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void Cleanup() override;
    void ResetHistory() override { m_ResetHistory = true; }

    // True when the quality lists do NOT allow the ID at the current list index (callers skip on true).
    bool isEnableEffect(const std::string& id);
    // Level 4: 0, levels 2 and 3: 1, below 2: 2.
    int getConfigLod() const;
    int getUberLod() const { return uberLod; }
    void changeUberMat(Engine::Ref<Engine::Material> material) { m_Materials.uber = std::move(material); }
    // The manager's post-processing level, clamped to the uber material's passes 0 to 4.
    static int PostProcessLevel();

    void GatherEffectImplement(int lod);

    ZPostProcessPass& m_Owner;
    MaterialLibrary m_Materials;
    std::vector<ZPostEffect*> m_PostEffects;
    std::vector<std::unique_ptr<ZPostEffect>> allPostList;
    bool m_ResetHistory = true;
    int uberLod = 4;
    int configLod = 0;
    int currLevel = 4;
    bool m_IsStereo = false;
    GrainImpl* grain = nullptr;
    DitheringImpl* dither = nullptr;

    bool HasFinalPass() const noexcept { return m_Owner.HasFinalPass(); }
    const Engine::RenderTextureDesc& Descriptor() const noexcept { return m_Owner.Descriptor(); }

private:
    void Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData);
    bool m_UsedTemp = false, m_UsedTemp2 = false;
};

}  // namespace DWEX::Rendering::Zell
