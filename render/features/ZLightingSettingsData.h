#pragma once
// The scene lighting records and their scene components.
//   ZAmbientLightData, ZCameraLightData, ZEnvironmentData   write global shader values (neutral when inactive)
//   ZSceneLightData, ZSceneData                              the scene's chosen lights, read by light set-up
//   ZCameraShotData                                          parameters of the camera shot
#include <cstdint>
#include <vector>

#include "engine/render/device/Texture3D.h"
#include "engine/render/pipeline/Camera.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPass.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/ZSceneRenderSettingsComponent.h"

namespace DWEX::Rendering::Zell {

class ZAmbientLightData : public ZBaseRenderSettingsData {
public:
    Engine::Color skyColor{0, 0, 0, 0}, equatorColor{0, 0, 0, 0}, groundColor{0, 0, 0, 0};
    bool Sync(bool active) override;
};

class ZCameraLightData : public ZBaseRenderSettingsData {
public:
    Engine::Color color{0, 0, 0, 0};
    bool Sync(bool active) override;
};

class ZEnvironmentData : public ZBaseRenderSettingsData {
public:
    Engine::Vector4 wind{0.04f, 0, -0.02f, 1};
    Engine::Color ambientSky{0, 0, 0, 0}, ambientGround{0, 0, 0, 0};
    Engine::Ref<Engine::Cubemap> sceneRefelection;
    float globalLightScale = 1;       // 0 to 10
    float reflectProbeHDRScale = 3;   // 0.1 to 10
    float bRDFScale = 1;              // 0.1 to 10
    float fixColor = 2;               // 1 to 2
    Engine::Color specifiedIBLColorForLow{0, 0, 0, 1};
    float specBrdfScaleForLow = 5;    // 0.5 to 5
    bool Sync(bool active) override;
};

class ZSceneLightData : public ZBaseRenderSettingsData {
public:
    Engine::Ref<Engine::Light> mainLight;
    Engine::Ref<Engine::Light> mainShadowLight;
    bool Sync(bool) override { return true; }

    // The index of the main light among the visible lights: the registered, active record's light when it is a
    // visible directional light, else the brightest directional one (first of equal brightness, never one of
    // intensity 0); -1 for none. The scan stops at the first entry without a light.
    static int32_t ChooseMainLight(const std::vector<Engine::VisibleLight>& lights);
    // Only the registered, active record's shadow light, when it is visible and directional; else -1.
    static int32_t ChooseMainShadowLight(const std::vector<Engine::VisibleLight>& lights);
};

class ZSceneData : public ZBaseRenderSettingsData {
public:
    Engine::Ref<Engine::Light> mainLight;
    bool Sync(bool) override { return true; }
};

class ZCameraShotData : public ZBaseRenderSettingsData {
public:
    int32_t blurLevel = 2;      // 0 to 4
    float brightness = 0.7f;    // 0 to 1
    float textureScale = 0.25f; // 0 to 1
    Engine::Ref<Engine::Material> Mat;
    Engine::Ref<Engine::Camera> TargetCamera;
    bool bShotFrame = false;
    Engine::Ref<Engine::RenderTexture> _renderTexture;
    // No default is fixed for it; after post-processing the shot sees the finished frame.
    int32_t renderPassEvent = Engine::RenderPassEvent::AfterRenderingPostProcessing;
    bool Sync(bool) override { return true; }
};

class ZAmbientLightSettingsComponent : public ZGenericSceneRenderSettingsComponent<ZAmbientLightData> {};
class ZCameraLightSettingsComponent : public ZGenericSceneRenderSettingsComponent<ZCameraLightData> {};
class ZEnvironmentSettingsComponent : public ZGenericSceneRenderSettingsComponent<ZEnvironmentData> {};
class ZSceneLightSettingsComponent : public ZGenericSceneRenderSettingsComponent<ZSceneLightData> {};
class ZCameraShotSettingsComponent : public ZGenericSceneRenderSettingsComponent<ZCameraShotData> {};

}  // namespace DWEX::Rendering::Zell
