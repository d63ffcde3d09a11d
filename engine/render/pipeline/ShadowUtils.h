#pragma once
// Main-light shadow maths: the atlas tile for a cascade count, directional cascade extraction, bias for a slice,
// world-to-shadow matrices with the atlas slice, caster constants and caster bounds.
#include <cstdint>

#include "engine/render/pipeline/RenderingData.h"

namespace Engine {

struct ShadowSliceData {
    int32_t offsetX = 0, offsetY = 0;
    int32_t resolution = 0;
    Matrix4x4 viewMatrix, projectionMatrix;
    Matrix4x4 shadowTransform;
    Vector4 splitSphere;  // xyz centre, w radius
};

class ShadowUtils {
public:
    // The largest square tile: the full map for one cascade, half of it for two to four (a 2 x 2 atlas, two side
    // by side for two).
    static int32_t GetMaxTileResolutionInAtlas(int32_t atlasWidth, int32_t atlasHeight, int32_t cascadeCount);
    // The cascade's slice of the camera frustum, bounded by a sphere, seen by an orthographic box along the light
    // and snapped to whole texels. False (slice untouched) without casters in the sphere or for a bad light.
    static bool ExtractDirectionalLightMatrix(const CullingResults& culling, const CameraData& camera,
                                              const VisibleLight& light, int32_t cascadeIndex, int32_t cascadeCount,
                                              Vector3 splitRatios, int32_t tileResolution, float nearPlaneOffset,
                                              ShadowSliceData& slice);
    // (depth bias, normal bias) in world units for a slice's texel size, from the light's bias settings.
    static Vector4 GetShadowBias(const VisibleLight& light, const Matrix4x4& projection, float sliceResolution);
    // Clip space to [0, 1] texture space and the slice's place in the atlas.
    static Matrix4x4 GetShadowTransform(const Matrix4x4& projection, const Matrix4x4& view);
    static void ApplySliceTransform(ShadowSliceData& slice, int32_t atlasWidth, int32_t atlasHeight);
    // Sets "_ShadowBias" and "_LightDirection" for casters.
    static void SetupShadowCasterConstantBuffer(CommandBuffer& cmd, const VisibleLight& light, Vector4 bias);
    // Bounds of the casters (renderers with shadows on) among the culled renderers; false when there is none.
    static bool GetShadowCasterBounds(const CullingResults& culling, Bounds& bounds);
};

}  // namespace Engine
