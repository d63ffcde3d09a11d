/*
 * Runs a chain of compute kernels over the camera colour and publishes a one-element buffer for
 * later shaders. SampleLum fills a small temporary texture, AddLumStart or AddLum takes that
 * texture with the current and previous buffers, and SwapOutput gets the two buffers alone. The
 * buffers belong to the pass and carry the value from frame to frame. The feature passes the
 * colour target on each frame; its SaveRTtoTGA is a separate helper that writes a texture to disk.
 */
#include "render/features/exposure/ZDynToneMapping.h"

#include "engine/core/Time.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/ImageEncoding.h"
#include "engine/render/pipeline/RenderingData.h"
#include "engine/render/pipeline/Volume.h"
#include "engine/render/pipeline/VolumeComponents.h"
#include "render/features/ZRenderer.h"
#include "render/features/exposure/ZDynToneMappingKernels.h"

namespace DWEX::Rendering::Zell {

namespace {
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
}  // namespace

// Both buffers hold a single 4-byte element and live as long as the pass, so making a new pass
// drops the adapted value.
ZDynToneMappingPass::ZDynToneMappingPass(int32_t evt, Engine::Ref<Engine::ComputeShader> computeShader,
                                         float inputLumChangeRate, float inputLumExposure, float inputLumRange)
    : ZRenderPass("ZDynToneMappingPass"),
      LumChangeRate(inputLumChangeRate),
      LumExposure(inputLumExposure),
      LumRange(inputLumRange),
      preoutputbuffer(Engine::MakeObject<Engine::ComputeBuffer>(1, 4, "PreAdaptedLum")),
      outputbuffer(Engine::MakeObject<Engine::ComputeBuffer>(1, 4, "AdaptedLum")),
      comShader(std::move(computeShader)) {
    renderPassEvent = evt;
}

void ZDynToneMappingPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    auto* tone = Engine::VolumeManager::Stack().Get<Engine::Tonemapping>();
    // The work is done for ACES tone mapping alone; in other cases the pass leaves without
    // touching the global values.
    if (!tone || !tone->active || tone->mode.value() != Engine::TonemappingMode::ACES) return;
    if (!comShader) {
        Engine::Log::Error("comShader not exist.");
        return;
    }
    static const char* const kKernels[4] = {"SampleLum", "AddLumStart", "AddLum", "SwapOutput"};
    // Checks all four kernels before a command buffer is taken, so a shader lacking one never gets
    // a half-recorded chain.
    for (const char* k : kKernels)
        if (!comShader->HasKernel(k)) {
            Engine::Log::Error(std::string("Kernel '") + k + "' not found.");
            return;
        }
    static const int32_t temp = Id("_TempTarget"), input = Id("_Input"), output = Id("_Output"),
                         adapted = Id("_AdaptedLum"), pre = Id("_PreAdaptedLum"), size = Id("_ComputeLumTexSize"),
                         rate = Id("_LumChangeRate"), exposure = Id("_LumExposure"), range = Id("_LumRange"),
                         dt = Id(ZDynToneMappingKernels::kDeltaTime);
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    const int32_t sample = comShader->FindKernel("SampleLum"), start = comShader->FindKernel("AddLumStart"),
                  add = comShader->FindKernel("AddLum"), swap = comShader->FindKernel("SwapOutput");
    const int32_t w = renderingData.cameraData.cameraTargetDescriptor.width;
    const int32_t h = renderingData.cameraData.cameraTargetDescriptor.height;
    // Whole blocks only: with blocks of 40 pixels, 1930 x 1080 gives 48 x 27, and the 10 columns
    // left over add no block.
    const int32_t tw = w / kBlock, th = h / kBlock;
    // Set outside the size test below, so shaders get current settings even in a frame that
    // measures nothing.
    cmd->SetGlobalFloat(exposure, LumExposure);
    cmd->SetGlobalFloat(range, LumRange);
    // A camera under 40 pixels has nothing to measure: the adapted value stays as it was.
    if (tw > 0 && th > 0) {
        cmd->GetTemporaryRT(temp, tw, th, 0, Engine::FilterMode::Point, Engine::GraphicsFormat::R16F, true);
        cmd->SetComputeTextureParam(comShader, sample, input, currentTarget);
        cmd->SetComputeTextureParam(comShader, sample, output, temp);
        // Textures and buffers are bound to one kernel, while the size, rate and time step are set
        // on the shader as a whole.
        cmd->SetComputeVectorParam(comShader, size, {static_cast<float>(tw), static_cast<float>(th), 0, kBlock});
        cmd->SetComputeFloatParam(comShader, rate, LumChangeRate);
        cmd->SetComputeFloatParam(comShader, dt, Engine::Time::DeltaTime());
        cmd->DispatchCompute(comShader, sample, tw, th, 1);
        // The start kernel is for the first measurement, when there is no earlier value to blend
        // with. The flag is cleared only inside this branch, so a frame that is too small does not
        // use it up.
        const int32_t blend = Firstflag ? start : add;
        Firstflag = false;
        cmd->SetComputeTextureParam(comShader, blend, output, temp);
        cmd->SetComputeBufferParam(comShader, blend, adapted, outputbuffer);
        cmd->SetComputeBufferParam(comShader, blend, pre, preoutputbuffer);
        cmd->DispatchCompute(comShader, blend, 1, 1, 1);
        // The bindings made for the blend kernel do not reach this one, so both buffers are bound
        // again. The swap has to follow the blend, whose result it works on.
        cmd->SetComputeBufferParam(comShader, swap, adapted, outputbuffer);
        cmd->SetComputeBufferParam(comShader, swap, pre, preoutputbuffer);
        cmd->DispatchCompute(comShader, swap, 1, 1, 1);
        // Released once the blend, its last reader, has been recorded.
        cmd->ReleaseTemporaryRT(temp);
    }
    // Bound even when nothing was measured, so later shaders still find the last adapted value.
    cmd->SetGlobalBuffer(adapted, outputbuffer);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

ZDynToneMapping::ZDynToneMapping(std::string name) : ZRendererFeature(std::move(name)) {
    renderPassEvent = Engine::RenderPassEvent::BeforeRenderingPostProcessing;
}

void ZDynToneMapping::CreatePasses() {
    if (hRenderer == nullptr) return;
    // The numbers are passed by value: changing them on the feature has no effect on a pass that
    // already exists.
    DynToneMappingPass =
        std::make_unique<ZDynToneMappingPass>(renderPassEvent, comShader, inputLumChangeRate, LumExposure, LumRange);
}

void ZDynToneMapping::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    if (!DynToneMappingPass || hRenderer == nullptr) return;
    DynToneMappingPass->Setup(hRenderer->cameraColorTarget());
    renderer.EnqueuePass(DynToneMappingPass.get());
}

// Writes the texture as a TGA file under kDumpFolder in the persistent data folder. Returns false,
// with an error logged, for a refused path, a texture without pixels or an exception while
// writing.
bool ZDynToneMapping::SaveRTtoTGA(const Engine::Texture* tex, const std::string& path) {
    if (!Engine::IsSafeRelativePath(path)) {
        Engine::Log::Error("SaveRTtoTGA: refused path '" + path + "'.");
        return false;
    }
    // A null texture becomes an empty pixel set, so it ends in the same size check as one that
    // cannot be read.
    const Engine::EncodedPixels pixels = tex ? Engine::ImageEncoding::ToRgba8(tex) : Engine::EncodedPixels{};
    if (pixels.width <= 0 || pixels.height <= 0) {
        Engine::Log::Error("SaveRTtoTGA: the texture has no readable pixels.");
        return false;
    }
    try {
        const std::string folder = Engine::SafeJoin(Engine::Application::PersistentDataPath(), kDumpFolder);
        const std::string file = Engine::SafeJoin(folder, path);
        const auto slash = file.find_last_of('/');
        // The path may name subfolders: for "a/b.tga" the folder "a" has to exist before the file
        // is written.
        Engine::Directory::CreateDirectories(file.substr(0, slash));
        const std::vector<uint8_t> bytes = Engine::ImageEncoding::EncodeToTGA(pixels);
        Engine::File::WriteAllBytesAtomic(file, bytes);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("SaveRTtoTGA: ") + e.what());
        return false;
    }
    return true;
}

}  // namespace DWEX::Rendering::Zell
