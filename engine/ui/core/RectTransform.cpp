/*
 * Keeps a UI rectangle and its local position in step with anchors, pivot, size delta and the
 * parent's rectangle. Placement setters store their values and then call Apply, which derives
 * position and rectangle, tells the object's behaviours and descends into the children when the
 * rectangle changed. A local position set from outside takes the opposite path: OnLocalChanged
 * derives the anchored position from it. m_Applying separates the two directions, so it must be
 * raised around position writes made here. A counter shared by all rectangles records that
 * something moved.
 */
#include "engine/ui/core/RectTransform.h"

#include <cmath>

#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/core/UiCast.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

namespace {
// Starts at 1, so a cache that initialises its stored epoch to 0 sees itself as stale on first
// use.
uint64_t g_ChangeEpoch = 1;
}

uint64_t RectTransform::ChangeEpoch() noexcept { return g_ChangeEpoch; }

// Entries are neither merged nor checked: adding the same rectangle twice keeps both. The pointers
// are not owned, so whoever uses an entry must know that its driver and rectangle still exist.
void DrivenRectTransformTracker::Add(const Object* driver, RectTransform* rect, DrivenTransformProperties properties) {
    m_Entries.push_back({driver, rect, properties});
}

RectTransform::RectTransform() = default;
// m_Applying is not copied and starts false; a copy that inherited true would ignore positions set
// on it directly.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      m_AnchorMin(other.m_AnchorMin),
      m_AnchorMax(other.m_AnchorMax),
      m_AnchoredPosition(other.m_AnchoredPosition),
      m_SizeDelta(other.m_SizeDelta),
      m_Pivot(other.m_Pivot),
      m_Rect(other.m_Rect) {}

RectTransform* RectTransform::ParentRect() const noexcept {
    const SceneObject* o = SceneObjectPtr();
    if (o == nullptr || o->ParentPtr() == nullptr) return nullptr;
    return UiCast<RectTransform>(o->ParentPtr()->TransformPtr());
}

Vector2 RectTransform::ParentSize() const noexcept {
    const RectTransform* p = ParentRect();
    return p ? p->m_Rect.Size() : Vector2(0, 0);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    m_AnchorMin = v;
    Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    m_AnchorMax = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    m_AnchoredPosition = v;
    Apply();
}
Vector3 RectTransform::AnchoredPosition3D() const noexcept {
    return {m_AnchoredPosition.x, m_AnchoredPosition.y, LocalPosition().z};
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    m_AnchoredPosition = {v.x, v.y};
    const Vector3 p = LocalPosition();
    // Only z is written here, with x and y still old. Without the flag OnLocalChanged would derive
    // the anchored position from those old values and overwrite the one just stored. Apply then
    // sets x and y and carries the new z along.
    m_Applying = true;
    Transform::SetLocalPosition({p.x, p.y, v.z});
    m_Applying = false;
    Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    m_SizeDelta = v;
    Apply();
}
void RectTransform::SetPivot(Vector2 v) {
    m_Pivot = v;
    Apply();
}

// With an anchored x of 10, a size delta of 100 and a pivot of 0.5, the offsets are 10 - 50 = -40
// and 10 + 50 = 60.
Vector2 RectTransform::OffsetMin() const noexcept { return m_AnchoredPosition - Vector2::Scale(m_SizeDelta, m_Pivot); }
Vector2 RectTransform::OffsetMax() const noexcept {
    return m_AnchoredPosition + Vector2::Scale(m_SizeDelta, Vector2(1, 1) - m_Pivot);
}
// Moves the lower-left corner while OffsetMax stays put. Going from -40 to -20 in the example
// above gives an offset of 20: the size delta drops to 80 and the anchored x rises to 20, so the
// upper offset is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    m_SizeDelta -= offset;
    m_AnchoredPosition += Vector2::Scale(offset, Vector2(1, 1) - m_Pivot);
    Apply();
}
// The mirror case: growth is shared out by the pivot itself, which leaves OffsetMin where it was.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    m_SizeDelta += offset;
    m_AnchoredPosition += Vector2::Scale(offset, m_Pivot);
    Apply();
}

void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta,
                                 Vector2 pivot) {
    m_AnchorMin = anchorMin;
    m_AnchorMax = anchorMax;
    m_AnchoredPosition = anchoredPosition;
    m_SizeDelta = sizeDelta;
    m_Pivot = pivot;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    // Takes off the part the anchors already supply. For a parent width of 400 and anchors at 0.25
    // and 0.75, a size of 300 needs a delta of 300 - 200 = 100. The result holds for the parent's
    // present size; with spread anchors a later parent resize changes it.
    m_SizeDelta[i] = size - ParentSize()[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // Both anchors meet at the edge, so the parent adds nothing and the size delta is the whole
    // size.
    m_AnchorMin[axis] = anchor;
    m_AnchorMax[axis] = anchor;
    m_SizeDelta[axis] = size;
    // The anchored position places the pivot, not the edge. For Top with inset 5, size 20 and
    // pivot 0.5 it is -5 - 10 = -15, which leaves the top side 5 below the parent's.
    m_AnchoredPosition[axis] = end ? -inset - size * (1.0f - m_Pivot[axis]) : inset + size * m_Pivot[axis];
    Apply();
}

void RectTransform::ForceUpdateRectTransforms() { Apply(); }

// Derives everything from the stored placement and the parent's current m_Rect, so a parent has to
// be up to date before its children. Calling it again without a change does nothing further, which
// also ends the recursion early.
void RectTransform::Apply() {
    const RectTransform* parent = ParentRect();
    const Rect pr = parent ? parent->m_Rect : Rect();
    const Vector2 size{pr.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
                       pr.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
    const Rect fresh(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
    // The anchor reference point in the parent's space. A parent from x = -200 with width 400,
    // anchors 0 and 1 and pivot 0.25 gives -200 + 400 * 0.25 = -100.
    const Vector2 reference{pr.x + pr.width * (m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x),
                            pr.y + pr.height * (m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y)};
    const Vector3 old = LocalPosition();
    const Vector3 local{reference.x + m_AnchoredPosition.x, reference.y + m_AnchoredPosition.y, old.z};
    if (!local.Equals(old)) {
        ++g_ChangeEpoch;
        m_Applying = true;
        Transform::SetLocalPosition(local);
        m_Applying = false;
    }
    // Exact comparison: a change of any size (NaN included) counts once.
    const bool changed = !(fresh == m_Rect);
    // Children are placed from this rectangle, not from the local position, so a pure move needs
    // neither a notification nor a descent.
    if (!changed) return;
    ++g_ChangeEpoch;
    // Store before notifying: behaviours and children read m_Rect, and a handler that leads back
    // into Apply must compare against the new value or it would notify again.
    m_Rect = fresh;
    NotifyDimensionsChanged();
    if (const SceneObject* o = SceneObjectPtr()) {
        for (const auto& child : o->Children())
            if (auto* rt = UiCast<RectTransform>(child->TransformPtr())) rt->Apply();
    }
}

void RectTransform::NotifyDimensionsChanged() {
    const SceneObject* o = SceneObjectPtr();
    // Objects that are not live, and behaviours that are not active and enabled, hear nothing and
    // must read the rectangle themselves later.
    if (o == nullptr || !o->IsLive()) return;
    const auto& comps = o->Components();
    for (size_t i = 1; i < comps.size(); ++i) {
        auto* b = UiCast<UIBehaviour>(comps[i].get());
        if (b != nullptr && b->IsActiveAndEnabled()) b->OnRectTransformDimensionsChange();
    }
}

void RectTransform::OnLocalChanged() {
    // Counted before the flag is tested, so changes made while applying count too. One placement
    // can raise the counter several times; compare it for difference only.
    ++g_ChangeEpoch;
    if (m_Applying) return;
    // The local position was set directly: the anchored position follows it.
    const RectTransform* parent = ParentRect();
    const Rect pr = parent ? parent->m_Rect : Rect();
    const Vector2 reference{pr.x + pr.width * (m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x),
                            pr.y + pr.height * (m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y)};
    const Vector3 p = LocalPosition();
    // The inverse of the position formula in Apply: a reference x of -100 and a local x of -70
    // give an anchored x of 30. Size does not depend on position, so no Apply is needed.
    m_AnchoredPosition = {p.x - reference.x, p.y - reference.y};
}

void RectTransform::OnEnable() {
    Apply();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(this); }

void RectTransform::OnTransformParentChanged() {
    // Counted even if Apply finds nothing to change, because the same local placement under
    // another parent can lie elsewhere in the world.
    ++g_ChangeEpoch;
    Apply();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = m_Rect;
    return {Vector3(r.XMin(), r.YMin(), 0), Vector3(r.XMin(), r.YMax(), 0), Vector3(r.XMax(), r.YMax(), 0),
            Vector3(r.XMax(), r.YMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> c = GetLocalCorners();
    // One walk up the hierarchy for the origin and the axes instead of one per corner.
    const Vector3 origin = TransformPoint(Vector3(0, 0, 0));
    const Vector3 ax = TransformVector(Vector3(1, 0, 0));
    const Vector3 ay = TransformVector(Vector3(0, 1, 0));
    // Local corners have z = 0, so the third axis adds nothing.
    for (Vector3& p : c) p = origin + ax * p.x + ay * p.y;
    return c;
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const auto c = GetLocalCorners();
    for (int i = 0; i < 4; ++i) out[i] = c[static_cast<size_t>(i)];
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) out[i] = c[static_cast<size_t>(i)];
}

bool RectTransform::TryInverseTransformPoint(Vector3 world, Vector3& local) const {
    const Vector3 origin = TransformPoint(Vector3(0, 0, 0));
    const Vector3 c0 = TransformVector(Vector3(1, 0, 0));
    const Vector3 c1 = TransformVector(Vector3(0, 1, 0));
    const Vector3 c2 = TransformVector(Vector3(0, 0, 1));
    // The determinant is the volume spanned by the three transformed axes. A zero scale on one
    // axis collapses it to 0, and then no unique local point exists.
    const float det = Vector3::Dot(c0, Vector3::Cross(c1, c2));
    if (det == 0.0f || !std::isfinite(det)) return false;
    // Cramer's rule on world - origin = c0 x + c1 y + c2 z.
    const Vector3 d = world - origin;
    const Vector3 r{Vector3::Dot(d, Vector3::Cross(c1, c2)) / det, Vector3::Dot(c0, Vector3::Cross(d, c2)) / det,
                    Vector3::Dot(c0, Vector3::Cross(c1, d)) / det};
    // A tiny but nonzero determinant can still overflow the divisions, so the result is checked
    // before the output is written.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return false;
    local = r;
    return true;
}

void RectTransform::RemapReferences(const CloneContext& context) { Transform::RemapReferences(context); }

void RectTransform::VisitFields(FieldVisitor& v) {
    // Position, rotation and scale go through local copies because the base class holds them; when
    // reading, the copies are handed back through setters below.
    Vector3 position = LocalPosition();
    Quaternion rotation = LocalRotation();
    Vector3 scale = LocalScale();
    UiFields::FiniteField(v, *this, "m_LocalPosition", position);
    UiFields::FiniteField(v, *this, "m_LocalRotation", rotation);
    UiFields::FiniteField(v, *this, "m_LocalScale", scale);
    UiFields::FiniteField(v, *this, "m_AnchorMin", m_AnchorMin);
    UiFields::FiniteField(v, *this, "m_AnchorMax", m_AnchorMax);
    UiFields::FiniteField(v, *this, "m_AnchoredPosition", m_AnchoredPosition);
    UiFields::FiniteField(v, *this, "m_SizeDelta", m_SizeDelta);
    UiFields::FiniteField(v, *this, "m_Pivot", m_Pivot);
    if (v.IsReading()) {
        // Keeps OnLocalChanged from replacing the anchored position just read. The closing Apply
        // then recomputes x and y from the anchors, so of the stored position mainly z matters.
        m_Applying = true;
        SetLocalRotation(rotation);
        SetLocalScale(scale);
        Transform::SetLocalPosition({position.x, position.y, position.z});
        m_Applying = false;
        Apply();
    }
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::RectTransform, "Engine.RectTransform", "Engine.UI")
    .Base<Engine::Transform>();
