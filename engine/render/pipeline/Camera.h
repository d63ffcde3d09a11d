#pragma once
// Camera: a view of the scene and where it renders. AdditionalCameraData: the pipeline's per-camera settings.
//
// Conventions: world y up, +z forward. View space looks down -z: WorldToCameraMatrix = flip-z x inverse(camera
// rotation and position). Projection clip z runs -1..1. Viewport (0, 0) is bottom-left, (1, 1) top-right.
// Far-plane corners come in the order bottom-left, top-left, top-right, bottom-right (world space).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/device/Matrix4x4.h"
#include "engine/render/device/RenderTexture.h"

namespace Engine {

class Material;

enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class CameraType : int32_t { Game = 1, SceneView = 2, Preview = 4 };
enum class CameraRenderType : int32_t { Base = 0, Overlay = 1 };
enum class AntialiasingMode : int32_t {
    None = 0,
    FastApproximateAntialiasing = 1,
    SubpixelMorphologicalAntiAliasing = 2
};
enum class AntialiasingQuality : int32_t { Low = 0, Medium = 1, High = 2 };
enum class CameraOverrideOption : int32_t { Off = 0, On = 1, UsePipelineSettings = 2 };
enum class Downsampling : int32_t { None = 0, _2xBilinear = 1, _4xBox = 2, _4xBilinear = 3 };

class Camera : public Component {
public:
    Camera() = default;

    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
    uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0;
    CameraType cameraType = CameraType::Game;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool stereoEnabled = false;  // always off here
    Ref<RenderTexture> targetTexture;

    float FieldOfView() const noexcept { return m_FieldOfView; }
    void SetFieldOfView(float degrees);  // clamped to (0, 179]
    float NearClipPlane() const noexcept { return m_Near; }
    float FarClipPlane() const noexcept { return m_Far; }
    // ArgumentException when near >= far or near <= 0.
    void SetClipPlanes(float nearPlane, float farPlane);
    void SetNearClipPlane(float v) { SetClipPlanes(v, m_Far); }
    void SetFarClipPlane(float v) { SetClipPlanes(m_Near, v); }
    bool Orthographic() const noexcept { return m_Orthographic; }
    void SetOrthographic(bool on) noexcept { m_Orthographic = on; }
    float OrthographicSize() const noexcept { return m_OrthographicSize; }
    // ArgumentException for a size <= 0.
    void SetOrthographicSize(float size);
    // Normalised viewport rectangle; ArgumentException for a zero width or height.
    const Rect& ViewportRect() const noexcept { return m_Rect; }
    void SetViewportRect(const Rect& r);
    // Marks the main camera (the first enabled one tagged so, by depth).
    bool isMainCamera = false;

    // Size of what it renders into: the target texture, else the screen.
    Vector2Int TargetSize() const;
    // The viewport in pixels, clipped to the target.
    Rect PixelRect() const;
    int32_t PixelWidth() const;
    int32_t PixelHeight() const;
    float Aspect() const;
    // Pixel size times the render scale, truncated, at least 1.
    Vector2Int ScaledPixelSize(float renderScale) const;

    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // Viewport x, y and the distance in front of the camera as z.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    std::array<Vector3, 4> FarPlaneCorners() const;
    std::array<Vector3, 4> PlaneCorners(float distance) const;

    // The camera that renders first among the enabled cameras marked main; none when there is none.
    static Ref<Camera> Main();
    // Enabled cameras, by depth then instance id.
    static std::vector<Ref<Camera>> AllSorted();
    // The same into a vector the caller keeps.
    static void AllSorted(std::vector<Ref<Camera>>& out);

private:
    float m_FieldOfView = 60;
    float m_Near = 0.3f;
    float m_Far = 1000;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5;
    Rect m_Rect{0, 0, 1, 1};
};

// Per-camera pipeline data, beside the camera on its scene object.
class AdditionalCameraData : public Component {
public:
    CameraRenderType renderType = CameraRenderType::Base;
    std::vector<Ref<Camera>> cameraStack;  // overlay cameras of a base camera
    int32_t rendererIndex = -1;            // -1: the pipeline's default
    bool renderPostProcessing = false;
    AntialiasingMode antialiasing = AntialiasingMode::None;
    AntialiasingQuality antialiasingQuality = AntialiasingQuality::High;
    bool stopNaN = false;
    bool dithering = false;
    CameraOverrideOption requiresDepthTexture = CameraOverrideOption::UsePipelineSettings;
    CameraOverrideOption requiresOpaqueTexture = CameraOverrideOption::UsePipelineSettings;
    Downsampling opaqueDownsampling = Downsampling::_2xBilinear;
    bool renderShadows = true;
    bool clearDepth = true;
    // The makers' per-camera settings.
    bool isUICamera = false;
    int32_t copyDepthPriority = 300;
    int32_t copyColorPriority = 300;
    float renderScale = 1;
    bool m_UseCustomShadowMap = false;
    Ref<Transform> m_CustomShadowMapLocator;
    float m_CustomShadowMapRadius = 1;
    float m_CustomShadowMapNearPlane = 0;
    float m_CustomShadowMapFarPlane = 0;
    float shadowDistance = 40;
    float shadowDepthBias = 0.06f;
    int32_t shadowResolution = 1024;
    std::vector<std::function<void()>> captureActions;
};

}  // namespace Engine
