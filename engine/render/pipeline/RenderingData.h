/*
 * Plain records that carry one camera's state through its frame. RenderingData holds the others by
 * value and owns the visible lights, while LightData refers to them by pointer and index.
 * Renderer::SetupLights makes that link, so the light fields mean nothing for a frame before it
 * has run.
 */
#pragma once
// What one camera's frame knows: camera data, culling, lights and shadows.
#include <cstdint>
#include <vector>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/Camera.h"
#include "engine/render/pipeline/Light.h"

namespace Engine {

// A forward declaration is enough for the pointer in CameraData, and Renderer.h itself includes
// this header.
class Renderer;

struct CameraData {
    Ref<Camera> camera;
    Ref<AdditionalCameraData> additional;  // may be none
    CameraType cameraType = CameraType::Game;
    CameraRenderType renderType = CameraRenderType::Base;
    RenderTextureDesc cameraTargetDescriptor;
    Ref<RenderTexture> targetTexture;
    Rect pixelRect;
    int32_t pixelWidth = 1, pixelHeight = 1;
    float aspectRatio = 1;
    float renderScale = 1;
    bool isHdrEnabled = false;
    bool isDefaultViewport = true;
    bool isSceneViewCamera = false;
    bool isPreviewCamera = false;
    // The camera renders into a depth-format texture.
    bool isDepthTarget = false;
    bool requiresDepthTexture = false;
    bool requiresOpaqueTexture = false;
    Downsampling opaqueTextureDownsampling = Downsampling::_2xBilinear;
    bool postProcessEnabled = false;
    AntialiasingMode antialiasing = AntialiasingMode::None;
    AntialiasingQuality antialiasingQuality = AntialiasingQuality::High;
    bool isStopNaNEnabled = false;
    bool isDitheringEnabled = false;
    bool clearDepth = true;
    // The last camera of its stack (a base camera alone is the last of its own stack).
    bool resolveFinalTarget = true;
    bool isUICamera = false;
    int32_t copyDepthPriority = 300;
    int32_t copyColorPriority = 300;
    // ExtractDirectionalLightMatrix ends the last cascade here or at the far clip plane, whichever
    // is nearer: 40 with a far plane of 100, 25 with one of 25.
    float maxShadowDistance = 40;
    Matrix4x4 viewMatrix, projectionMatrix;
    Vector3 worldSpaceCameraPos;
    // Not owned; null until someone sets it.
    Renderer* renderer = nullptr;
};

struct VisibleLight {
    Ref<Light> light;
    LightType lightType = LightType::Directional;
    Color finalColor;
    // The forward axis is the way the light shines; code that needs the direction towards the
    // light negates it.
    Matrix4x4 localToWorld;
    float range = 0;
    float spotAngle = 0;
};

struct LightData {
    // Index into visibleLights, or -1 when there is no main light.
    int32_t mainLightIndex = -1;
    // Visible lights other than the main one, not capped by the per-object limit below.
    int32_t additionalLightsCount = 0;
    int32_t maxPerObjectAdditionalLightsCount = 4;
    bool supportsMainLightPerPixel = true;
    // Null until SetupLights points it at the visibleLights of the same RenderingData, which must
    // stay in place while this is used.
    std::vector<VisibleLight>* visibleLights = nullptr;
};

struct ShadowData {
    bool supportsMainLightShadows = true;
    int32_t mainLightShadowmapWidth = 2048;
    int32_t mainLightShadowmapHeight = 2048;
    int32_t mainLightShadowCascadesCount = 1;
    Vector3 mainLightShadowCascadesSplit{1, 0, 0};
    bool supportsSoftShadows = false;
    int32_t shadowmapDepthBufferBits = 16;
};

struct RenderingData {
    CullingResults cullResults;
    std::vector<VisibleLight> visibleLights;
    CameraData cameraData;
    LightData lightData;
    ShadowData shadowData;
    bool postProcessingEnabled = false;
};

}  // namespace Engine
