/*
 * Publishes the ambient, camera and environment records as global shader values, and picks the
 * main light and the main shadow light from the visible lights. Each Sync writes the record's
 * values while active and neutral ones otherwise, so a removed record leaves no old lighting
 * behind. The light choice reads the ZSceneLightData registered with ZRenderSettingsManager; the
 * main light can fall back to brightness, the shadow light cannot.
 */
#include "render/features/ZLightingSettingsData.h"

#include "engine/render/device/RenderDevice.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZShaderProperty.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Color;
using Engine::Vector4;

// The neutral value for globals set as colours. Its alpha is 1, unlike the all-zero vectors that
// the environment record resets its vector globals to.
const Color kOpaqueBlack{0, 0, 0, 1};

Vector4 V(Color c) { return {c.r, c.g, c.b, c.a}; }

// The lights before the first entry without one: the part of the list the choice may look at.
size_t ScanLength(const std::vector<Engine::VisibleLight>& lights) {
    // A list of light, light, empty, light gives 2. Each index below the result therefore has a
    // light that can be dereferenced.
    size_t n = 0;
    while (n < lights.size() && lights[n].light) ++n;
    return n;
}

int32_t IndexOfVisibleDirectional(const std::vector<Engine::VisibleLight>& lights,
                                  const Engine::Ref<Engine::Light>& l) {
    // A record that names no light is not an error: -1 sends ChooseMainLight on to its search by
    // brightness.
    if (!l) return -1;
    const size_t n = ScanLength(lights);
    for (size_t i = 0; i < n; ++i)
        if (lights[i].lightType == Engine::LightType::Directional && lights[i].light == l)
            return static_cast<int32_t>(i);
    return -1;
}

std::shared_ptr<ZSceneLightData> ActiveRecord() {
    auto r = ZRenderSettingsManager::Get().GetData<ZSceneLightData>();
    // An inactive record counts as no record, so callers need just one null test.
    return r && r->isActive ? r : nullptr;
}

}  // namespace

bool ZAmbientLightData::Sync(bool active) {
    auto& g = Engine::RenderDevice::Globals();
    g.SetColor(ZShaderProperty::SKY_COLOR, active ? skyColor : kOpaqueBlack);
    g.SetColor(ZShaderProperty::EQUATOR_COLOR, active ? equatorColor : kOpaqueBlack);
    g.SetColor(ZShaderProperty::GROUND_COLOR, active ? groundColor : kOpaqueBlack);
    return true;
}

bool ZCameraLightData::Sync(bool active) {
    Engine::RenderDevice::Globals().SetColor(ZShaderProperty::CAMERA_LIGHT_COLOR, active ? color : kOpaqueBlack);
    return true;
}

bool ZEnvironmentData::Sync(bool active) {
    auto& g = Engine::RenderDevice::Globals();
    if (active) {
        g.SetVector(ZShaderProperty::WIND, wind);
        g.SetVector(ZShaderProperty::AMBIENT_SKY, V(ambientSky));
        g.SetVector(ZShaderProperty::AMBIENT_GROUND, V(ambientGround));
        g.SetFloat(ZShaderProperty::CLOTH_FIX_COLOR, fixColor);
        // Without a cube the global texture stays as it was; only the inactive branch clears it.
        if (sceneRefelection) g.SetTexture(ZShaderProperty::CLOTH_IBL, sceneRefelection);
        g.SetFloat(ZShaderProperty::GLOBAL_LIGHT_SCALE, globalLightScale);
        // Two scales share one vector: the defaults 3 and 1 arrive as (3, 1, 0, 0).
        g.SetVector(ZShaderProperty::SPECULAR_SCALE, {reflectProbeHDRScale, bRDFScale, 0, 0});
        g.SetColor(ZShaderProperty::IBL_COLOR_FOR_LOW, specifiedIBLColorForLow);
        g.SetFloat(ZShaderProperty::SPEC_BRDF_SCALE_FOR_LOW, specBrdfScaleForLow);
    } else {
        g.SetVector(ZShaderProperty::WIND, {});
        g.SetVector(ZShaderProperty::AMBIENT_SKY, {});
        g.SetVector(ZShaderProperty::AMBIENT_GROUND, {});
        g.SetFloat(ZShaderProperty::CLOTH_FIX_COLOR, 0);
        g.SetTexture(ZShaderProperty::CLOTH_IBL, nullptr);
        // A scale is neutral at 1, which is also the record's default.
        g.SetFloat(ZShaderProperty::GLOBAL_LIGHT_SCALE, 1);
        g.SetVector(ZShaderProperty::SPECULAR_SCALE, {});
        g.SetColor(ZShaderProperty::IBL_COLOR_FOR_LOW, kOpaqueBlack);
        g.SetFloat(ZShaderProperty::SPEC_BRDF_SCALE_FOR_LOW, 0);
    }
    return true;
}

int32_t ZSceneLightData::ChooseMainLight(const std::vector<Engine::VisibleLight>& lights) {
    if (auto r = ActiveRecord()) {
        const int32_t i = IndexOfVisibleDirectional(lights, r->mainLight);
        if (i >= 0) return i;
    }
    int32_t best = -1;
    // Starting at 0 with a strict comparison settles the edge cases: intensities 0.5, 2, 2 give
    // index 1, and a single light of intensity 0 leaves -1.
    float brightest = 0;
    const size_t n = ScanLength(lights);
    for (size_t i = 0; i < n; ++i) {
        if (lights[i].lightType != Engine::LightType::Directional) continue;
        if (lights[i].light->intensity > brightest) {
            brightest = lights[i].light->intensity;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

int32_t ZSceneLightData::ChooseMainShadowLight(const std::vector<Engine::VisibleLight>& lights) {
    auto r = ActiveRecord();
    // Can be -1 even when ChooseMainLight found a light, so callers must test the two results
    // separately.
    return r ? IndexOfVisibleDirectional(lights, r->mainShadowLight) : -1;
}

}  // namespace DWEX::Rendering::Zell
