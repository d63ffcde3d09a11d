#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent, and the hierarchy
// seen from the transform side (the hierarchy itself belongs to SceneObject; these forward to it).
// Every scene object has exactly one; a derived transform (the UI's rect transform) added with
// AddComponent replaces the plain one, keeping the hierarchy and the local values.
#include <string>

#include "engine/base/MathTypes.h"
#include "engine/core/Component.h"

namespace Engine {

class Transform : public Component {
public:
    Transform();
    Transform(const Transform& other);

    Vector3 LocalPosition() const noexcept { return m_LocalPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const noexcept { return m_LocalRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalScale() const noexcept { return m_LocalScale; }
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World space.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as far as a scale can express it (skew from rotated parents is dropped).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::forward; }
    Vector3 Right() const { return Rotation() * Vector3::right; }
    Vector3 Up() const { return Rotation() * Vector3::up; }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;

    void Translate(Vector3 delta) { SetLocalPosition(m_LocalPosition + delta); }
    // Turns the forward axis towards the point, keeping up as close to worldUp as possible.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up);

    // ---- hierarchy ----
    Ref<Transform> Parent() const;
    // worldPositionStays keeps the world position, rotation and (as far as possible) scale.
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
    int ChildCount() const noexcept;
    // Raises ArgumentOutOfRangeException ("index") outside 0..ChildCount()-1.
    Ref<Transform> GetChild(int index) const;
    int GetSiblingIndex() const noexcept;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Ref<Transform> Root() const;
    // A descendant by "a/b/c" path of child names (inactive children included); empty when none.
    Ref<Transform> Find(const std::string& path) const;
    bool IsChildOf(const Ref<Transform>& ancestor) const;
    void DetachChildren();

protected:
    // Local values changed (derived transforms refresh what depends on them).
    virtual void OnLocalChanged() {}

private:
    friend class SceneObject;
    friend class Instantiator;
    Vector3 m_LocalPosition{0, 0, 0};
    Quaternion m_LocalRotation{};
    Vector3 m_LocalScale{1, 1, 1};
};

}  // namespace Engine
