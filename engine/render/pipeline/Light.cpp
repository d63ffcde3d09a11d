/*
 * Keeps one skybox and one ambient probe for the whole process, handed out by reference so callers
 * write them in place.
 */
#include "engine/render/pipeline/Light.h"

#include "engine/base/ProcessResetHooks.h"

namespace Engine {

namespace {
struct SceneRenderSettings {
    Ref<Material> skybox;
    SphericalHarmonicsL2 ambient;
};
SceneRenderSettings& Settings() {
    static auto* s = new SceneRenderSettings();
    return *s;
}
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&RenderSettings::Reset);

Ref<Material>& RenderSettings::Skybox() { return Settings().skybox; }
SphericalHarmonicsL2& RenderSettings::AmbientProbe() { return Settings().ambient; }
void RenderSettings::Reset() {
    // Dropping the reference and clearing both probe stores leaves no lighting behind for the next
    // run.
    Settings().skybox = {};
    Settings().ambient.Clear();
    LightProbes::Clear();
}

}  // namespace Engine
