/*
 * Keeps position, rotation and scale as local values and works out world values on request by
 * walking up the parents, so no cached world matrix can go stale. World setters go the other way:
 * they undo the parent's world transform and hand the result to the local setters, which store it
 * and then call OnLocalChanged. Hierarchy calls are passed on to the owning SceneObject, with a
 * defined result for a transform that has no owner.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

// Column-major 3x3 linear part plus translation.
struct Affine {
    Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
    Vector3 t{0, 0, 0};

    Vector3 Linear(Vector3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    Vector3 Apply(Vector3 p) const { return Linear(p) + t; }

    // The columns are the scaled axes after rotation, so a point is scaled first, rotated next and
    // moved last.
    static Affine TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
        Affine a;
        a.c0 = rot * Vector3(scale.x, 0, 0);
        a.c1 = rot * Vector3(0, scale.y, 0);
        a.c2 = rot * Vector3(0, 0, scale.z);
        a.t = pos;
        return a;
    }
    // The right operand applies first: (a * b).Apply(p) equals a.Apply(b.Apply(p)). Its columns
    // are directions and go through Linear, while its translation is a point and needs Apply.
    Affine operator*(const Affine& b) const {
        Affine r;
        r.c0 = Linear(b.c0);
        r.c1 = Linear(b.c1);
        r.c2 = Linear(b.c2);
        r.t = Apply(b.t);
        return r;
    }
    // A singular matrix (a zero scale) inverts to zero: points collapse to the origin.
    Affine Inverse() const {
        // Entries are named row by row (a b c, d e f, g h i) although storage is by column. With a
        // uniform scale of 2 and t = (10, 0, 0), det is 8, the diagonal becomes 4 / 8 = 0.5 and t
        // becomes (-5, 0, 0), so x = 14 maps back to 2.
        const float a = c0.x, b = c1.x, c = c2.x;
        const float d = c0.y, e = c1.y, f = c2.y;
        const float g = c0.z, h = c1.z, i = c2.z;
        const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        const float det = a * A + b * B + c * C;
        Affine r;
        if (det == 0.0f || !std::isfinite(det)) {
            r.c0 = r.c1 = r.c2 = r.t = Vector3(0, 0, 0);
            return r;
        }
        const float inv = 1.0f / det;
        // Rows of the inverse are the cofactor columns.
        const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
        const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
        r.c0 = Vector3(A, B, C) * inv;
        r.c1 = Vector3(D, E, F) * inv;
        r.c2 = Vector3(G, H, I) * inv;
        // Must follow the three columns, because the old translation is carried through the new
        // linear part.
        r.t = -r.Linear(t);
        return r;
    }
};

// Null means either no owner or an owner without a parent; callers then take local values as world
// values.
const Transform* ParentTransform(const Transform* t) {
    const SceneObject* o = t->SceneObjectPtr();
    if (o == nullptr || o->ParentPtr() == nullptr) return nullptr;
    return o->ParentPtr()->TransformPtr();
}

Affine WorldOf(const Transform* t) {
    Affine local = Affine::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    const Transform* p = ParentTransform(t);
    return p ? WorldOf(p) * local : local;
}

// Multiplies rotations only, so scale along the chain, even a negative one, does not affect the
// result.
Quaternion WorldRotationOf(const Transform* t) {
    const Transform* p = ParentTransform(t);
    return p ? WorldRotationOf(p) * t->LocalRotation() : t->LocalRotation();
}

}  // namespace

Transform::Transform() { SetReceivesFrameCallbacks(false); }
// Copies the fields directly, without calling OnLocalChanged: a virtual call from a base
// constructor would not reach a derived override.
Transform::Transform(const Transform& other)
    : Component(other),
      m_LocalPosition(other.m_LocalPosition),
      m_LocalRotation(other.m_LocalRotation),
      m_LocalScale(other.m_LocalScale) {}

void Transform::SetLocalPosition(Vector3 p) {
    m_LocalPosition = p;
    OnLocalChanged();
}
// Normalizing here also covers SetRotation, SetLocalEulerAngles and LookAt, which all store
// through this setter.
void Transform::SetLocalRotation(Quaternion q) {
    m_LocalRotation = q.Normalized();
    OnLocalChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    m_LocalScale = s;
    OnLocalChanged();
}

Vector3 Transform::Position() const { return WorldOf(this).t; }

// Local position is measured in the parent's space, so the parent's full transform is undone
// first. If a zero scale makes that transform singular, the local position becomes the origin
// whatever p is.
void Transform::SetPosition(Vector3 p) {
    const Transform* parent = ParentTransform(this);
    SetLocalPosition(parent ? WorldOf(parent).Inverse().Apply(p) : p);
}

Quaternion Transform::Rotation() const { return WorldRotationOf(this); }

// Solves parent * local = q for local, hence the inverse on the left; quaternion products do not
// commute.
void Transform::SetRotation(Quaternion q) {
    const Transform* parent = ParentTransform(this);
    SetLocalRotation(parent ? Quaternion::Inverse(WorldRotationOf(parent)) * q : q);
}

// Multiplies local scales component by component up to the root: (3, 1, 1) under (2, 1, 1) gives
// (6, 1, 1). Rotations between the levels are ignored.
Vector3 Transform::LossyScale() const {
    Vector3 s = m_LocalScale;
    for (const Transform* p = ParentTransform(this); p != nullptr; p = ParentTransform(p)) s = Vector3::Scale(s, p->m_LocalScale);
    return s;
}

// The order is free, since each setter depends only on the parent and its own argument.
// OnLocalChanged runs twice.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 local) const { return WorldOf(this).Apply(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return WorldOf(this).Inverse().Apply(world); }
Vector3 Transform::TransformVector(Vector3 local) const { return WorldOf(this).Linear(local); }
Vector3 Transform::InverseTransformVector(Vector3 world) const { return WorldOf(this).Inverse().Linear(world); }

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - Position();
    // A point at the transform's own position gives no direction, so the rotation is left as it
    // was.
    if (dir.SqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// ---- hierarchy ----

Ref<Transform> Transform::Parent() const {
    const Transform* p = ParentTransform(this);
    return p ? p->SceneObjectPtr()->GetTransform() : Ref<Transform>();
}

// An empty parent reference makes the object a root. Without an owner the call does nothing.
void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays) {
    SceneObject* o = SceneObjectPtr();
    if (o == nullptr) return;
    o->SetParent(parent ? parent->GetSceneObject() : Ref<SceneObject>(), worldPositionStays);
}

int Transform::ChildCount() const noexcept {
    const SceneObject* o = SceneObjectPtr();
    return o ? o->ChildCount() : 0;
}

Ref<Transform> Transform::GetChild(int index) const {
    const SceneObject* o = SceneObjectPtr();
    // No owner means no children, so every index is out of range.
    if (o == nullptr) throw ArgumentOutOfRangeException("index");
    return o->GetChild(index)->GetTransform();
}

int Transform::GetSiblingIndex() const noexcept {
    const SceneObject* o = SceneObjectPtr();
    return o ? o->GetSiblingIndex() : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (SceneObject* o = SceneObjectPtr()) o->SetSiblingIndex(index);
}

// Asks for index 1073741824 instead of counting siblings, so it relies on
// SceneObject::SetSiblingIndex accepting an index past the end.
void Transform::SetAsLastSibling() {
    if (SceneObject* o = SceneObjectPtr()) o->SetSiblingIndex(1 << 30);
}

Ref<Transform> Transform::Root() const {
    const SceneObject* o = SceneObjectPtr();
    if (o == nullptr) return {};
    while (o->ParentPtr() != nullptr) o = o->ParentPtr();
    return o->GetTransform();
}

Ref<Transform> Transform::Find(const std::string& path) const {
    const SceneObject* o = SceneObjectPtr();
    if (o == nullptr) return {};
    Ref<SceneObject> found = o->FindChild(path);
    return found ? found->GetTransform() : Ref<Transform>();
}

bool Transform::IsChildOf(const Ref<Transform>& ancestor) const {
    const SceneObject* o = SceneObjectPtr();
    return o != nullptr && ancestor && o->IsChildOf(ancestor->SceneObjectPtr());
}

// Takes the last child each time, so the others keep their indices. The loop ends only because
// SetParent lowers ChildCount; world placement is kept.
void Transform::DetachChildren() {
    SceneObject* o = SceneObjectPtr();
    if (o == nullptr) return;
    while (o->ChildCount() > 0) o->GetChild(o->ChildCount() - 1)->SetParent(Ref<SceneObject>(), true);
}

}  // namespace Engine
