#pragma once
// Light: a scene light. RenderSettings: the scene-wide skybox and ambient probe.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/device/Material.h"
#include "engine/render/pipeline/SphericalHarmonicsL2.h"

namespace Engine {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    float shadowNearPlane = 0.2f;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;
    uint32_t cullingMask = 0xFFFFFFFFu;

    // Colour times intensity, as shaders receive it.
    Color FinalColor() const { return color * intensity; }
};

class RenderSettings {
public:
    static Ref<Material>& Skybox();
    static SphericalHarmonicsL2& AmbientProbe();
    static void Reset();
};

}  // namespace Engine
