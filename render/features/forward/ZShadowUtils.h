#pragma once
// ZShadowUtils: the custom main-light shadow volume, a fixed orthographic box around a locator in the scene.
#include <cstdint>

#include "engine/render/pipeline/ShadowUtils.h"

namespace DWEX::Rendering::Zell {

class ZShadowUtils {
public:
    // Whether a volume of that radius, near and far plane gives a usable projection: all finite, radius above 0
    // and a depth extent 2r + near + far above 0.
    static bool IsUsableCustomVolume(float radius, float nearPlane, float farPlane) noexcept;
    // Slice 0 of the custom volume: the square of side 2r around the locator seen along the light, depth from
    // r + near before it to r + far behind it. Leaves the slice untouched and returns false for an unusable volume.
    static bool ExtractCustomShadowDirectionalLightMatrix(Engine::Vector3 locator, Engine::Vector3 lightForward,
                                                          Engine::Vector3 lightUp, float radius, float nearPlane,
                                                          float farPlane, int32_t tileResolution,
                                                          Engine::ShadowSliceData& slice);
};

}  // namespace DWEX::Rendering::Zell
