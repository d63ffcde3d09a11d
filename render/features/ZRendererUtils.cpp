/*
 * Resolves a camera to its additional data or its renderer and hands a switch on to it. Wherever a
 * step of that lookup yields null, the call ends without effect.
 */
#include "render/features/ZRendererUtils.h"

#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

Engine::Ref<Engine::AdditionalCameraData> ZRendererUtils::GetCameraData(const Engine::Ref<Engine::Camera>& camera) {
    if (!camera) return nullptr;
    return camera->GetComponent<Engine::AdditionalCameraData>();
}

Engine::Renderer* ZRendererUtils::GetRenderer(const Engine::Ref<Engine::Camera>& camera) {
    if (!camera) return nullptr;
    return Engine::RenderPipeline::GetRenderer(camera.Get());
}

void ZRendererUtils::SwitchRenderer(const Engine::Ref<Engine::Camera>& camera, int32_t index) {
    // The index is stored as given and no renderer is touched here.
    if (auto data = GetCameraData(camera)) data->rendererIndex = index;
}

void ZRendererUtils::DisablePasses(const Engine::Ref<Engine::Camera>& camera, const std::string& passTag,
                                   bool isDisabled) {
    // The cast yields null for a missing renderer as well as for one that is not a ZRenderer, so
    // this one test covers both.
    if (auto* r = dynamic_cast<ZRenderer*>(GetRenderer(camera))) r->DisablePasses(passTag, isDisabled);
}

void ZRendererUtils::SetRenderFeatureActive(const Engine::Ref<Engine::Camera>& camera, const std::string& featureName,
                                            bool isActive) {
    if (auto* r = dynamic_cast<ZRenderer*>(GetRenderer(camera))) r->SetRenderFeatureActive(featureName, isActive);
}

}  // namespace DWEX::Rendering::Zell
