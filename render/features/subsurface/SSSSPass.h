#pragma once
// SSSSPass: draws the skin object "Ovix_skin" twice with the separable scattering material: along x into the
// intermediate "_SceneColor" (allocated in the camera colour format for the two draws), then along y back into
// the camera colour target.
#include <random>
#include <vector>

#include "engine/render/device/Material.h"
#include "engine/render/pipeline/RenderPass.h"
#include "render/features/subsurface/SSSS.h"

namespace DWEX::Rendering::Zell {

class SSSSPass : public Engine::RenderPass {
public:
    static constexpr const char* kCommandBufferName = "Render SSSS Effects";
    static constexpr const char* kSkinObjectName = "Ovix_skin";

    // Logs "Shader not found." when the program is not registered.
    SSSSPass();

    SSSS* SeparableSSS = nullptr;
    Engine::Ref<Engine::Material> SSSSMaterial;
    std::vector<Engine::Vector4> kernel;
    Engine::RenderTargetIdentifier currentTarget;

    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData);
    // The random numbers of "_RandomNumber" come from this seed on.
    void Seed(uint32_t seed) { m_Random.seed(seed); }

private:
    float NextRandom();
    std::mt19937 m_Random{0x5eed};
};

}  // namespace DWEX::Rendering::Zell
