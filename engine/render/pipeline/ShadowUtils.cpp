/*
 * Fits an orthographic shadow box to each cascade of the camera frustum and derives the matrices
 * and bias that go with it. ExtractDirectionalLightMatrix fills a slice whose shadowTransform
 * covers a whole [0, 1] texture; ApplySliceTransform then narrows it to the slice's atlas tile.
 * GetShadowBias needs that slice's projection and resolution, and its result is what
 * SetupShadowCasterConstantBuffer sends to the shaders. The functions share no state beyond what
 * the caller passes along.
 */
#include "engine/render/pipeline/ShadowUtils.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// A 1024 x 512 map gives 512 for one cascade and 256 for more. The lower limit of 1 keeps a 1 x 1
// map from yielding an empty tile.
int32_t ShadowUtils::GetMaxTileResolutionInAtlas(int32_t w, int32_t h, int32_t cascades) {
    const int32_t side = std::min(w, h);
    if (cascades <= 1) return side;
    return std::max(1, side / 2);
}

bool ShadowUtils::GetShadowCasterBounds(const CullingResults& culling, Bounds& bounds) {
    bool any = false;
    for (const Ref<MeshRenderer>& r : culling.visibleRenderers) {
        if (!r || !r->IsActiveAndEnabled() || r->shadowCastingMode == ShadowCastingMode::Off || !r->mesh) continue;
        const Bounds b = r->WorldBounds();
        // The first caster replaces whatever the caller had in bounds, so old contents never widen
        // the result. Without casters bounds is left as it was.
        if (!any) {
            bounds = b;
            any = true;
        } else {
            bounds.Encapsulate(b.Min());
            bounds.Encapsulate(b.Max());
        }
    }
    return any;
}

bool ShadowUtils::ExtractDirectionalLightMatrix(const CullingResults& culling, const CameraData& camera,
                                                const VisibleLight& light, int32_t cascadeIndex, int32_t cascadeCount,
                                                Vector3 splitRatios, int32_t tileResolution, float nearPlaneOffset,
                                                ShadowSliceData& slice) {
    if (!camera.camera || cascadeIndex < 0 || cascadeIndex >= std::max(1, cascadeCount) || tileResolution < 1)
        return false;
    const Camera& cam = *camera.camera;
    const float nearD = cam.NearClipPlane();
    // The distance is kept just beyond the near plane, so a shadow distance shorter than that
    // still leaves a slice with some depth.
    const float farD = std::min(cam.FarClipPlane(), std::max(nearD + 1e-3f, camera.maxShadowDistance));
    // Split distances as fractions of the shadow distance; the last cascade ends at it.
    float splits[5] = {0, 1, 1, 1, 1};
    const float r[3] = {splitRatios.x, splitRatios.y, splitRatios.z};
    // Five boundaries serve up to four cascades. Ratios 0.067, 0.2, 0.467 with four cascades give
    // 0, 0.067, 0.2, 0.467, 1; from near 0.3 to far 40, cascade 1 then runs from about 2.96 to
    // 8.24.
    for (int i = 1; i < cascadeCount; ++i)
        splits[i] = std::clamp(r[i - 1], 0.0f, 1.0f);
    splits[cascadeCount] = 1;
    const float d0 = nearD + (farD - nearD) * splits[cascadeIndex];
    const float d1 = nearD + (farD - nearD) * splits[cascadeIndex + 1];
    // The bounding sphere of the frustum slice between d0 and d1 (centre on the view axis).
    const auto c0 = cam.PlaneCorners(d0), c1 = cam.PlaneCorners(d1);
    // The mean of the eight corners. A sphere is used because its radius does not change when the
    // camera turns, which keeps the texel size steady for the snapping below.
    Vector3 centre;
    for (int i = 0; i < 4; ++i)
        centre += c0[static_cast<size_t>(i)] + c1[static_cast<size_t>(i)];
    centre = centre / 8.0f;
    float radius = 0;
    for (int i = 0; i < 4; ++i) {
        radius = std::max(radius, Vector3::Distance(centre, c0[static_cast<size_t>(i)]));
        radius = std::max(radius, Vector3::Distance(centre, c1[static_cast<size_t>(i)]));
    }
    // Casters: any shadow-casting renderer that meets the sphere.
    bool casters = false;
    for (const Ref<MeshRenderer>& mr : culling.visibleRenderers) {
        if (!mr || !mr->IsActiveAndEnabled() || mr->shadowCastingMode == ShadowCastingMode::Off || !mr->mesh) continue;
        const Bounds b = mr->WorldBounds();
        // Clamping the centre to the box gives the box point nearest to it; a centre inside the
        // box gives distance 0 and counts as a hit.
        const Vector3 closest = Vector3::Max(b.Min(), Vector3::Min(centre, b.Max()));
        if ((closest - centre).SqrMagnitude() <= radius * radius) {
            casters = true;
            break;
        }
    }
    if (!casters) return false;
    // Texel snapping: move the centre in light space by whole texels of the slice.
    const Vector3 lightForward = light.localToWorld.MultiplyVector(Vector3::forward).Normalized();
    if (lightForward.SqrMagnitude() == 0) return false;
    const float texel = 2 * radius / static_cast<float>(tileResolution);
    // Up would be nearly parallel to a light within about 8 degrees of vertical and give no usable
    // side axis, so forward takes its place. The view matrix below must make the same choice, or
    // the snapping would run along other axes than the map's.
    const Matrix4x4 lightRotation =
        Matrix4x4::LookAt({0, 0, 0}, lightForward, std::fabs(lightForward.y) > 0.99f ? Vector3::forward : Vector3::up);
    const Matrix4x4 toLight = lightRotation.Inverse();
    Vector3 ls = toLight.MultiplyPoint3x4(centre);
    // Whole steps stop shadow edges from crawling as the camera moves. With radius 10.24 and 1024
    // texels a texel is 0.02, so 0.513 becomes 0.5. Depth needs no snapping.
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    const Vector3 snapped = lightRotation.MultiplyPoint3x4(ls);
    // The eye stands outside the sphere by the offset: radius 10 and offset 0.2 put it 10.2 back,
    // and the box is 20.2 deep to reach the far side.
    const float back = radius + std::max(0.0f, nearPlaneOffset);
    const Vector3 eye = snapped - lightForward * back;
    // LookAt faces along +z while the projection expects a view along -z, hence the flip.
    slice.viewMatrix =
        Matrix4x4::Scale({1, 1, -1}) *
        Matrix4x4::LookAt(eye, snapped, std::fabs(lightForward.y) > 0.99f ? Vector3::forward : Vector3::up).Inverse();
    slice.projectionMatrix = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    slice.resolution = tileResolution;
    // Tiles fill row by row: with 1024 texels, cascade 1 sits at (1024, 0), cascade 2 at (0, 1024)
    // and cascade 3 at (1024, 1024).
    slice.offsetX = (cascadeIndex % 2) * tileResolution;
    slice.offsetY = (cascadeIndex / 2) * tileResolution;
    // The sphere keeps the unsnapped centre, so it still bounds the frustum slice exactly.
    slice.splitSphere = {centre.x, centre.y, centre.z, radius};
    slice.shadowTransform = GetShadowTransform(slice.projectionMatrix, slice.viewMatrix);
    return true;
}

Vector4 ShadowUtils::GetShadowBias(const VisibleLight& light, const Matrix4x4& projection, float sliceResolution) {
    // Written as a negated comparison so that a NaN resolution also gives zero bias.
    if (!light.light || !(sliceResolution > 0)) return {};
    // Ortho: the world size of one texel is the frustum width over the resolution.
    const float frustumSize = projection.At(0, 0) != 0 ? 2.0f / projection.At(0, 0) : 0.0f;
    const float texelSize = frustumSize / sliceResolution;
    // Negative for positive settings. A box 20 wide at 2048 texels has texels of about 0.0098, so
    // a shadowBias of 1 gives -0.0098, or about -0.024 with soft shadows.
    float depthBias = -light.light->shadowBias * texelSize;
    float normalBias = -light.light->shadowNormalBias * texelSize;
    if (light.light->shadows == LightShadows::Soft) {
        // A wider filter reaches further: scale by half the kernel.
        depthBias *= 2.5f;
        normalBias *= 2.5f;
    }
    return {depthBias, normalBias, 0, 0};
}

Matrix4x4 ShadowUtils::GetShadowTransform(const Matrix4x4& projection, const Matrix4x4& view) {
    Matrix4x4 texture = Matrix4x4::identity;
    // Clip x, y, z in [-1, 1] to [0, 1].
    texture.At(0, 0) = texture.At(1, 1) = texture.At(2, 2) = 0.5f;
    texture.At(0, 3) = texture.At(1, 3) = texture.At(2, 3) = 0.5f;
    return texture * projection * view;
}

// Call once per slice, after its shadowTransform is set: the scale and offset multiply the
// existing matrix, so a second call would shrink it again. An empty atlas leaves the slice
// unchanged.
void ShadowUtils::ApplySliceTransform(ShadowSliceData& slice, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    Matrix4x4 s = Matrix4x4::identity;
    const float ow = 1.0f / static_cast<float>(w), oh = 1.0f / static_cast<float>(h);
    s.At(0, 0) = static_cast<float>(slice.resolution) * ow;
    s.At(1, 1) = static_cast<float>(slice.resolution) * oh;
    s.At(0, 3) = static_cast<float>(slice.offsetX) * ow;
    s.At(1, 3) = static_cast<float>(slice.offsetY) * oh;
    slice.shadowTransform = s * slice.shadowTransform;
}

void ShadowUtils::SetupShadowCasterConstantBuffer(CommandBuffer& cmd, const VisibleLight& light, Vector4 bias) {
    static const int32_t biasId = PropertyId::Of("_ShadowBias"), dirId = PropertyId::Of("_LightDirection");
    cmd.SetGlobalVector(biasId, bias);
    const Vector3 toLight = -light.localToWorld.MultiplyVector(Vector3::forward).Normalized();
    cmd.SetGlobalVector(dirId, {toLight.x, toLight.y, toLight.z, 0});
}

}  // namespace Engine
