/*
 * Turns a camera's settings and its transform into pixel sizes, matrices and point conversions,
 * and lists the enabled cameras in render order. Sizes build on each other: TargetSize feeds
 * PixelRect, which feeds the pixel width and height, then Aspect, then the projection and the
 * plane corners. Nothing is cached, so a changed target texture, screen size or transform shows in
 * the next call. Setters check before they store, so a throw leaves the old value in place.
 */
#include "engine/render/pipeline/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/base/Saturate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/pipeline/SceneQuery.h"

namespace Engine {

void Camera::SetFieldOfView(float degrees) {
    // The clamp below would let a NaN through, since comparisons with it are false.
    if (!std::isfinite(degrees)) throw ArgumentException("The field of view must be a number.");
    m_FieldOfView = std::clamp(degrees, 1e-5f, 179.0f);
}

void Camera::SetClipPlanes(float n, float f) {
    // The negated comparisons also refuse NaN. Both planes are checked as a pair, so changing them
    // one at a time depends on order: from 0.3 and 1000 to 2000 and 3000, the far plane must go
    // first.
    if (!(n > 0) || !(f > n) || !std::isfinite(f))
        throw ArgumentException("The near plane must be above 0 and below the far plane.");
    m_Near = n;
    m_Far = f;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0) || !std::isfinite(size)) throw ArgumentException("The orthographic size must be above 0.");
    m_OrthographicSize = size;
}

void Camera::SetViewportRect(const Rect& r) {
    if (!(r.width > 0) || !(r.height > 0)) throw ArgumentException("The viewport rectangle must have a size.");
    m_Rect = r;
}

Vector2Int Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
    return {Screen::Width(), Screen::Height()};
}

Rect Camera::PixelRect() const {
    const Vector2Int size = TargetSize();
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    // Edges are clamped, not the size, so a part hanging outside is cut off. With x -0.25 and
    // width 0.5 on an 800 pixel target, the edges are 0 and 200, not 0 and 400.
    const float x0 = std::clamp(m_Rect.x, 0.0f, 1.0f) * w, y0 = std::clamp(m_Rect.y, 0.0f, 1.0f) * h;
    const float x1 = std::clamp(m_Rect.x + m_Rect.width, 0.0f, 1.0f) * w;
    const float y1 = std::clamp(m_Rect.y + m_Rect.height, 0.0f, 1.0f) * h;
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// A viewport wholly outside the target has zero size; the minimum of 1 keeps Aspect from dividing
// by zero.
int32_t Camera::PixelWidth() const { return std::max(1, RoundToInt(PixelRect().width)); }
int32_t Camera::PixelHeight() const { return std::max(1, RoundToInt(PixelRect().height)); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Vector2Int Camera::ScaledPixelSize(float renderScale) const {
    // A zero, negative or non-finite scale counts as 1.
    const float s = std::isfinite(renderScale) && renderScale > 0 ? renderScale : 1.0f;
    return {std::max(1, SaturateCast<int32_t>(static_cast<float>(PixelWidth()) * s)),
            std::max(1, SaturateCast<int32_t>(static_cast<float>(PixelHeight()) * s))};
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    auto t = GetTransform();
    // The scale is fixed at one, so scaling the scene object does not distort the view.
    const Matrix4x4 objectToWorld =
        t ? Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::one) : Matrix4x4::identity;
    return objectToWorld * Matrix4x4::Scale({1, 1, -1});
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    auto t = GetTransform();
    const Matrix4x4 objectToWorld =
        t ? Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::one) : Matrix4x4::identity;
    // The inverse of CameraToWorldMatrix: the factors swap places, and the z flip is its own
    // inverse.
    return Matrix4x4::Scale({1, 1, -1}) * objectToWorld.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (m_Orthographic)
        return Matrix4x4::Ortho(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize,
                                m_OrthographicSize, m_Near, m_Far);
    return Matrix4x4::Perspective(m_FieldOfView, aspect, m_Near, m_Far);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(view.x, view.y, view.z, 1);
    // A point in the camera's own plane has no perspective projection; it gets the viewport centre
    // instead of a division by zero.
    if (clip.w == 0) return {0.5f, 0.5f, -view.z};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, -view.z};
}

// Undoes WorldToViewportPoint. The interpolation is unclamped, so viewport coordinates outside
// 0..1 give points beyond the view's edges.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const std::array<Vector3, 4> c = PlaneCorners(vp.z);
    // Bilinear over the plane at that distance: corners bottom-left, top-left, top-right, bottom-right.
    const Vector3 bottom = Vector3::LerpUnclamped(c[0], c[3], vp.x);
    const Vector3 top = Vector3::LerpUnclamped(c[1], c[2], vp.x);
    return Vector3::LerpUnclamped(bottom, top, vp.y);
}

std::array<Vector3, 4> Camera::PlaneCorners(float distance) const {
    float halfH, halfW;
    if (m_Orthographic) {
        halfH = m_OrthographicSize;
    } else {
        // Half the view height grows with distance: 60 degrees at distance 10 gives 10 * tan(30
        // degrees), about 5.77. In the orthographic case it is the same at every distance.
        halfH = distance * std::tan(m_FieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    }
    halfW = halfH * Aspect();
    const Matrix4x4 toWorld = CameraToWorldMatrix();
    // View space looks down -z.
    const Vector3 local[4] = {
        {-halfW, -halfH, -distance}, {-halfW, halfH, -distance}, {halfW, halfH, -distance}, {halfW, -halfH, -distance}};
    std::array<Vector3, 4> out;
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = toWorld.MultiplyPoint3x4(local[i]);
    return out;
}

std::array<Vector3, 4> Camera::FarPlaneCorners() const { return PlaneCorners(m_Far); }

void Camera::AllSorted(std::vector<Ref<Camera>>& all) {
    CollectComponents(all);
    all.erase(std::remove_if(all.begin(), all.end(), [](const Ref<Camera>& c) { return !c->IsActiveAndEnabled(); }),
              all.end());
    // Depth, then instance id: a total order.
    std::sort(all.begin(), all.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        // std::sort is not stable, so without the id tie-break cameras of equal depth could change
        // places between calls.
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

std::vector<Ref<Camera>> Camera::AllSorted() {
    std::vector<Ref<Camera>> all;
    AllSorted(all);
    return all;
}

// Collects and sorts on every call; code that already holds the sorted list can scan it for the
// mark instead.
Ref<Camera> Camera::Main() {
    for (const Ref<Camera>& c : AllSorted())
        if (c->isMainCamera) return c;
    return {};
}

}  // namespace Engine
