#pragma once
// SceneObject: a named object of a scene, with a Transform, components and children.
//
// Contents: SceneObject (activation, layer, scene, components, hierarchy), then the free functions
// Instantiate, FindObjectOfType and FindObjectsOfType, then the template bodies of SceneObject and
// Component.
//
// Active self / in hierarchy: an object is active in hierarchy when it and all its ancestors are active.
// Its components receive callbacks only when it is also in a loaded scene ("live"); an object outside every
// scene (a template, made with CreateDetached) keeps its components asleep until a clone or the object itself
// is placed in a scene.
// Children are owned by their parent, roots by their scene; a detached root by whoever holds a Ref to it.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Clone.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace Engine {

class SceneObject final : public Object {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kDefaultName = "New Game Object";

    // A new active root object in the active scene (or in the given one).
    static Ref<SceneObject> Create(std::string name = kDefaultName);
    static Ref<SceneObject> Create(std::string name, Scene scene);
    // A new root object outside every scene: a template.
    static Ref<SceneObject> CreateDetached(std::string name = kDefaultName);

    SceneObject(Key, std::string name);
    ~SceneObject() override;

    Ref<Transform> GetTransform() const;
    Transform* TransformPtr() const noexcept;

    bool ActiveSelf() const noexcept { return m_ActiveSelf; }
    bool ActiveInHierarchy() const noexcept { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    // Active in hierarchy and in a loaded scene: its components receive callbacks.
    bool IsLive() const noexcept { return m_Live; }
    int32_t Layer() const noexcept { return m_Layer; }
    // 0 to 31; other values are logged and ignored.
    void SetLayer(int32_t layer);
    // Invalid for an object outside every scene.
    Scene GetScene() const noexcept;

    // ---- components ----
    template <class T, class... A>
    Ref<T> AddComponent(A&&... args);
    // Attaches a component made elsewhere (by type name through the registry). Raises ArgumentNullException
    // for null, InvalidOperationException when it is attached already or this object is destroyed.
    Ref<Component> AddComponent(std::shared_ptr<Component> fresh);
    template <class T> Ref<T> GetComponent() const;
    template <class T> bool TryGetComponent(Ref<T>& out) const;
    template <class T> std::vector<Ref<T>> GetComponents() const;
    template <class T> void GetComponents(std::vector<Ref<T>>& out) const;
    // This object first, then descendants depth first; inactive ones only when asked.
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T> Ref<T> GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;
    // Every attached component, the Transform first.
    const std::vector<std::shared_ptr<Component>>& Components() const noexcept { return m_Components; }

    // ---- hierarchy ----
    Ref<SceneObject> Parent() const;
    SceneObject* ParentPtr() const noexcept { return m_Parent; }
    int ChildCount() const noexcept { return static_cast<int>(m_Children.size()); }
    Ref<SceneObject> GetChild(int index) const;
    const std::vector<std::shared_ptr<SceneObject>>& Children() const noexcept { return m_Children; }
    // None makes it a root of its scene. A parent in another scene moves it (and its children) there.
    // Raises InvalidOperationException when the parent is this object or one of its descendants.
    void SetParent(const Ref<SceneObject>& parent, bool worldPositionStays = true);
    int GetSiblingIndex() const noexcept;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    bool IsChildOf(const SceneObject* ancestor) const noexcept;
    // A descendant by a "a/b" path of child names; empty when none.
    Ref<SceneObject> FindChild(const std::string& path) const;

    // An active object of the loaded scenes by name, or by path ("a/b": a child b of an object a;
    // "/a/b": a must be a root). Empty when none.
    static Ref<SceneObject> Find(const std::string& nameOrPath);

    // Visits this object and its descendants depth first (the visitor returns false to skip a subtree).
    template <class F>
    void ForEachInHierarchy(F&& visit) const;

protected:
    void DestroyNow() override;
    void MarkDontDestroyOnLoad() override;
    void ReleaseReferences() override;

private:
    friend class Lifecycle;
    friend class SceneRegistry;
    friend class Component;
    friend class Transform;
    friend class Instantiator;

    void AttachComponent(const std::shared_ptr<Component>& c, bool fromClone);
    void ReplaceTransform(const std::shared_ptr<Transform>& fresh, bool keepLocalValues);
    void SetSceneDeep(int32_t handle) noexcept;

    std::vector<std::shared_ptr<Component>> m_Components;  // [0] is the Transform
    std::vector<std::shared_ptr<SceneObject>> m_Children;
    SceneObject* m_Parent = nullptr;
    int32_t m_SceneHandle = 0;
    int32_t m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Live = false;
    bool m_Destroying = false;
};

class Transform;

namespace CoreDetail {
SceneObject* OwnerOf(const Ref<Transform>& t) noexcept;
// Instantiate of any engine object; see Instantiate below.
Ref<Object> InstantiateObject(const Ref<Object>& original, SceneObject* parent, bool worldPositionStays,
                              const Vector3* position, const Quaternion* rotation);
// Live roots of every loaded scene, the survive-load scene last.
std::vector<std::shared_ptr<SceneObject>> LoadedRoots();
// The same into a vector the caller keeps (per-frame queries reuse its capacity).
void LoadedRoots(std::vector<std::shared_ptr<SceneObject>>& out);
// Appends the live components of o that are a T.
template <class T>
void AppendComponents(const SceneObject& o, std::vector<Ref<T>>& out) {
    for (const auto& c : o.Components())
        if (T* p = dynamic_cast<T*>(c.get()); p != nullptr && !c->IsDestroyed())
            out.push_back(Ref<T>(std::shared_ptr<T>(c, p)));
}
}  // namespace CoreDetail

// A deep copy of a scene object (or of a component's scene object, answering the copy's matching component)
// with its components and children; references inside the copy point into the copy. The copy's root is named
// "<name>(Clone)", keeps the original's world position and rotation, and lands in the active scene; its
// Awake/OnEnable run before this returns. Raises ArgumentException "The Object you want to instantiate is
// null." for none, NotSupportedException for a type nobody can clone.
template <class T>
Ref<T> Instantiate(const Ref<T>& original) {
    return CoreDetail::InstantiateObject(Ref<Object>(original), nullptr, true, nullptr, nullptr).template As<T>();
}
// Under a parent: local values as the original's unless worldPositionStays.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent, bool worldPositionStays = false) {
    return CoreDetail::InstantiateObject(Ref<Object>(original), CoreDetail::OwnerOf(parent), worldPositionStays,
                                         nullptr, nullptr)
        .template As<T>();
}
template <class T>
Ref<T> Instantiate(const Ref<T>& original, Vector3 position, Quaternion rotation, const Ref<Transform>& parent = {}) {
    return CoreDetail::InstantiateObject(Ref<Object>(original), CoreDetail::OwnerOf(parent), true, &position,
                                         &rotation)
        .template As<T>();
}

// Components (or scene objects, for T = SceneObject) of the loaded scenes, scenes in load order, objects
// depth first. Inactive objects only when asked.
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    std::vector<Ref<T>> out;
    for (const auto& root : CoreDetail::LoadedRoots()) {
        root->ForEachInHierarchy([&](const SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return false;
            if constexpr (std::is_same_v<T, SceneObject>) {
                out.push_back(Ref<SceneObject>(const_cast<SceneObject*>(&o)));
            } else {
                CoreDetail::AppendComponents(o, out);
            }
            return true;
        });
    }
    return out;
}
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
    for (const auto& root : CoreDetail::LoadedRoots()) {
        Ref<T> found;
        root->ForEachInHierarchy([&](const SceneObject& o) {
            if (found || (!includeInactive && !o.ActiveInHierarchy())) return false;
            if constexpr (std::is_same_v<T, SceneObject>) {
                found = Ref<SceneObject>(const_cast<SceneObject*>(&o));
            } else {
                for (const auto& c : o.Components())
                    if (T* p = dynamic_cast<T*>(c.get()); p != nullptr && !c->IsDestroyed()) {
                        found = Ref<T>(std::shared_ptr<T>(c, p));
                        break;
                    }
            }
            return !found;
        });
        if (found) return found;
    }
    return {};
}

// ---- template bodies ----

template <class F>
void SceneObject::ForEachInHierarchy(F&& visit) const {
    if (!visit(*this)) return;
    for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->ForEachInHierarchy(visit);
}

template <class T, class... A>
Ref<T> SceneObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent adds components");
    CloneRegistry::RegisterCopyable<T>();
    auto fresh = std::make_shared<T>(std::forward<A>(args)...);
    std::shared_ptr<Component> base = fresh;
    AddComponent(base);
    return Ref<T>(std::move(fresh));
}

template <class T>
Ref<T> SceneObject::GetComponent() const {
    for (const auto& c : m_Components)
        if (T* p = dynamic_cast<T*>(c.get()); p != nullptr && !c->IsDestroyed()) return Ref<T>(std::shared_ptr<T>(c, p));
    return {};
}

template <class T>
bool SceneObject::TryGetComponent(Ref<T>& out) const {
    out = GetComponent<T>();
    return static_cast<bool>(out);
}

template <class T>
void SceneObject::GetComponents(std::vector<Ref<T>>& out) const {
    out.clear();
    CoreDetail::AppendComponents(*this, out);
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() const {
    std::vector<Ref<T>> out;
    GetComponents(out);
    return out;
}

template <class T>
Ref<T> SceneObject::GetComponentInChildren(bool includeInactive) const {
    Ref<T> found;
    ForEachInHierarchy([&](const SceneObject& o) {
        if (found || (!includeInactive && !o.ActiveInHierarchy())) return false;
        found = o.GetComponent<T>();
        return !found;
    });
    return found;
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    ForEachInHierarchy([&](const SceneObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return false;
        CoreDetail::AppendComponents(o, out);
        return true;
    });
    return out;
}

template <class T>
Ref<T> SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o != nullptr; o = o->m_Parent) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        if (Ref<T> c = o->GetComponent<T>()) return c;
    }
    return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<Ref<T>> out;
    for (const SceneObject* o = this; o != nullptr; o = o->m_Parent) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        for (const auto& c : o->Components())
            if (T* p = dynamic_cast<T*>(c.get()); p != nullptr && !c->IsDestroyed())
                out.push_back(Ref<T>(std::shared_ptr<T>(c, p)));
    }
    return out;
}

// Component shortcuts.
template <class T>
Ref<T> Component::GetComponent() const {
    return m_Owner ? m_Owner->GetComponent<T>() : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return m_Owner ? m_Owner->GetComponents<T>() : std::vector<Ref<T>>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return m_Owner ? m_Owner->GetComponentInChildren<T>(includeInactive) : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_Owner ? m_Owner->GetComponentsInChildren<T>(includeInactive) : std::vector<Ref<T>>();
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return m_Owner ? m_Owner->GetComponentInParent<T>(includeInactive) : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInParent(bool includeInactive) const {
    return m_Owner ? m_Owner->GetComponentsInParent<T>(includeInactive) : std::vector<Ref<T>>();
}

}  // namespace Engine

#include "engine/core/Transform.h"
