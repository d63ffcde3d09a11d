/*
 * Builds the object tree and keeps its links consistent while objects are created, moved and
 * destroyed. An object is owned from exactly one place, its parent's child list, its scene's root
 * list or the detached map, while links up to a parent or owner are raw pointers that must be
 * cleared by hand. Structural changes therefore follow one pattern: hold a shared pointer, unlink,
 * relink, and only then tell Lifecycle, whose callbacks may change the tree again. Destruction
 * runs in two parts: DestroyNow runs the callbacks and unlinks the object, and ReleaseReferences
 * later takes the dead subtree apart.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

// Turns a raw link such as m_Parent back into an owning pointer, and drops the const that the tree
// walks add.
std::shared_ptr<SceneObject> SharedOf(const SceneObject* o) {
    return std::static_pointer_cast<SceneObject>(RefDetail::SharedFrom(o));
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets a trailing slash, and an empty path, yield one last empty part: "a/" gives "a"
    // and "", and "a//b" gives "a", "" and "b". FindChild skips the empty ones.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

SceneObject* CoreDetail::OwnerOf(const Ref<Transform>& t) noexcept { return t ? t->SceneObjectPtr() : nullptr; }

SceneObject::SceneObject(Key, std::string name) : Object(std::move(name)) {}

// Components and children can outlive the object if someone else holds them, so their raw back
// pointers are cleared here. Components that were not destroyed beforehand also leave the
// lifecycle lists.
SceneObject::~SceneObject() {
    for (const auto& c : m_Components) {
        if (!c->IsDestroyed()) Lifecycle::RemoveFromLists(c.get());
        c->m_Owner = nullptr;
    }
    for (const auto& child : m_Children) child->m_Parent = nullptr;
}

Ref<SceneObject> SceneObject::Create(std::string name) { return Create(std::move(name), SceneRegistry::ActiveOrDefault()); }

Ref<SceneObject> SceneObject::Create(std::string name, Scene scene) {
    auto roots = SceneRegistry::RootsOf(scene.Handle());
    if (roots == nullptr) throw ArgumentException("The scene is not valid. (Parameter 'scene')");
    // Starts out as a detached root and is then handed to the scene. It has to leave the detached
    // map, or the registry would own it in two places.
    Ref<SceneObject> o = CreateDetached(std::move(name));
    SceneRegistry::RemoveDetached(o.Get());
    o->m_SceneHandle = scene.Handle();
    roots->push_back(o.Shared());
    // Refreshed once the handle and the root entry are in place, so that callbacks find the object
    // in its scene.
    Lifecycle::Refresh(o.Get());
    return o;
}

Ref<SceneObject> SceneObject::CreateDetached(std::string name) {
    auto o = std::make_shared<SceneObject>(Key{}, std::move(name));
    auto t = std::make_shared<Transform>();
    // Establishes the rule that component 0 is the Transform, on which GetTransform and
    // TransformPtr base their unchecked casts. It is attached directly because AddComponent
    // refuses a plain Transform.
    o->AttachComponent(t, false);
    SceneRegistry::AddDetached(o);
    return Ref<SceneObject>(std::move(o));
}

Ref<Transform> SceneObject::GetTransform() const {
    if (m_Components.empty()) return {};
    return Ref<Transform>(std::static_pointer_cast<Transform>(m_Components[0]));
}

Transform* SceneObject::TransformPtr() const noexcept {
    return m_Components.empty() ? nullptr : static_cast<Transform*>(m_Components[0].get());
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    // The flag is stored even on a destroyed object, but the lifecycle is left alone.
    if (IsDestroyed() || m_Destroying) return;
    Lifecycle::Refresh(this);
}

void SceneObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A layer must be in the range 0 to 31; " + std::to_string(layer) + " is not.", this);
        return;
    }
    m_Layer = layer;
}

Scene SceneObject::GetScene() const noexcept { return Scene::FromHandle(m_SceneHandle); }

// ---- components ----

Ref<Component> SceneObject::AddComponent(std::shared_ptr<Component> fresh) {
    if (!fresh) throw ArgumentNullException("component");
    if (IsDestroyed() || m_Destroying)
        throw InvalidOperationException("The scene object '" + Name() + "' has been destroyed.");
    if (fresh->m_Owner != nullptr || fresh->IsDestroyed())
        throw InvalidOperationException("The component is already attached to a scene object.");
    // A class derived from Transform takes the place of the plain one, and that can happen once: a
    // second derived one is refused, as is another plain Transform.
    if (auto t = std::dynamic_pointer_cast<Transform>(fresh)) {
        const Transform* current = TransformPtr();
        if (current != nullptr && typeid(*current) != typeid(Transform))
            throw InvalidOperationException("The scene object '" + Name() + "' already has a " +
                                            current->TypeName() + ".");
        const Transform& added = *t;
        if (typeid(added) == typeid(Transform))
            throw InvalidOperationException("The scene object '" + Name() + "' already has a Transform.");
        ReplaceTransform(t, true);
    } else {
        AttachComponent(fresh, false);
    }
    // Runs after the component has its owner and its slot, so its callbacks can reach the object
    // and its other components.
    Lifecycle::WakeComponent(fresh.get());
    return Ref<Component>(std::move(fresh));
}

void SceneObject::AttachComponent(const std::shared_ptr<Component>& c, bool) {
    c->m_Owner = this;
    m_Components.push_back(c);
}

// Swaps slot 0 in place, so the Transform stays first. The local pointer keeps the old one alive
// until it has left the lifecycle lists and been marked destroyed.
void SceneObject::ReplaceTransform(const std::shared_ptr<Transform>& fresh, bool keepLocalValues) {
    std::shared_ptr<Component> old = m_Components.empty() ? nullptr : m_Components[0];
    if (auto* oldT = static_cast<Transform*>(old.get()); oldT != nullptr && keepLocalValues) {
        fresh->m_LocalPosition = oldT->m_LocalPosition;
        fresh->m_LocalRotation = oldT->m_LocalRotation;
        fresh->m_LocalScale = oldT->m_LocalScale;
    }
    fresh->m_Owner = this;
    if (m_Components.empty())
        m_Components.push_back(fresh);
    else
        m_Components[0] = fresh;
    if (old) {
        old->m_Owner = nullptr;
        Lifecycle::RemoveFromLists(old.get());
        old->MarkDestroyed();
    }
}

// ---- hierarchy ----

Ref<SceneObject> SceneObject::Parent() const { return m_Parent ? Ref<SceneObject>(SharedOf(m_Parent)) : Ref<SceneObject>(); }

Ref<SceneObject> SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) throw ArgumentOutOfRangeException("index");
    return Ref<SceneObject>(m_Children[static_cast<size_t>(index)]);
}

// An object counts as its own child, which lets SetParent reject both itself and its descendants
// with one call. A null ancestor gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const noexcept {
    for (const SceneObject* o = this; o != nullptr; o = o->m_Parent)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetParent(const Ref<SceneObject>& parentRef, bool worldPositionStays) {
    if (IsDestroyed() || m_Destroying) return;
    SceneObject* parent = parentRef.Get();
    if (parent != nullptr && (parent->IsDestroyed() || parent->m_Destroying)) {
        Log::Error("Cannot set a destroyed parent for '" + Name() + "'.", this);
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this))
        throw InvalidOperationException("The scene object '" + Name() +
                                        "' cannot become a child of itself or of one of its descendants.");
    if (parent == m_Parent) return;

    Transform* t = TransformPtr();
    // World values are read while the old parent is still linked; after the relinking they would
    // be computed against the new one.
    const Vector3 worldPos = t->Position();
    const Quaternion worldRot = t->Rotation();
    const Vector3 worldScale = t->LossyScale();

    std::shared_ptr<SceneObject> self = SharedOf(this);
    SceneObject* oldParent = m_Parent;
    // Holds the old parent until its notification at the end, as the refresh before it may release
    // other references to that object.
    std::shared_ptr<SceneObject> oldParentKeep = oldParent ? SharedOf(oldParent) : nullptr;
    // The object leaves the one place that owns it: the old parent, the scene's roots or the
    // detached map.
    if (oldParent != nullptr) {
        auto& siblings = oldParent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    } else if (auto* roots = SceneRegistry::RootsOf(m_SceneHandle)) {
        roots->erase(std::remove(roots->begin(), roots->end(), self), roots->end());
    } else {
        SceneRegistry::RemoveDetached(this);
    }

    m_Parent = parent;
    if (parent != nullptr) {
        parent->m_Children.push_back(self);
        // A child belongs to its parent's scene, so the whole subtree takes over the parent's
        // handle. An object that loses its parent stays in the scene it was in.
        if (parent->m_SceneHandle != m_SceneHandle) SetSceneDeep(parent->m_SceneHandle);
    } else if (auto* roots = SceneRegistry::RootsOf(m_SceneHandle)) {
        roots->push_back(self);
    } else {
        // Reached when the handle resolves to no scene; a stale handle is reset to 0, the value
        // that stands for detached.
        if (m_SceneHandle != 0) SetSceneDeep(0);
        SceneRegistry::AddDetached(self);
    }

    if (worldPositionStays) {
        t->SetPosition(worldPos);
        t->SetRotation(worldRot);
        if (parent != nullptr) {
            const Vector3 ps = parent->TransformPtr()->LossyScale();
            // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5. An axis
            // on which the parent's scale is 0 gets 0 instead of a division by zero.
            auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
            t->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        } else {
            t->SetLocalScale(worldScale);
        }
    }

    Lifecycle::Refresh(this);
    Lifecycle::NotifyParentChanged(this);
    if (oldParent != nullptr && !oldParent->IsDestroyed()) Lifecycle::NotifyChildrenChanged(oldParent);
    if (parent != nullptr) Lifecycle::NotifyChildrenChanged(parent);
}

// Changes handles only. Moving the root's entry between lists is up to the caller, and children
// have no entry of their own in a scene.
void SceneObject::SetSceneDeep(int32_t handle) noexcept {
    m_SceneHandle = handle;
    for (const auto& c : m_Children) c->SetSceneDeep(handle);
}

// Gives 0 for a detached root too, so 0 alone does not prove that the object is first in a list.
int SceneObject::GetSiblingIndex() const noexcept {
    const std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
    if (m_Parent != nullptr)
        list = &m_Parent->m_Children;
    else
        list = SceneRegistry::RootsOf(m_SceneHandle);
    if (list == nullptr) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
    if (m_Parent != nullptr)
        list = &m_Parent->m_Children;
    else
        list = SceneRegistry::RootsOf(m_SceneHandle);
    if (list == nullptr || list->empty()) return;
    const int last = static_cast<int>(list->size()) - 1;
    // Out-of-range positions are pulled to the nearest end: -1 becomes 0, and 9 in a list of three
    // becomes 2.
    index = std::clamp(index, 0, last);
    const int current = GetSiblingIndex();
    if (current == index) return;
    std::shared_ptr<SceneObject> self = (*list)[static_cast<size_t>(current)];
    list->erase(list->begin() + current);
    // The index is the final position, counted after the removal: moving A to 2 in A, B, C leaves
    // B, C and inserts at the end, giving B, C, A.
    list->insert(list->begin() + index, std::move(self));
    if (m_Parent != nullptr) Lifecycle::NotifyChildrenChanged(m_Parent);
}

// Takes the first live child that matches each part and does not go back. If two children are
// named "a" and only the second has a "b", "a/b" finds nothing. Inactive children do match.
Ref<SceneObject> SceneObject::FindChild(const std::string& path) const {
    const SceneObject* at = this;
    for (const std::string& part : SplitPath(path)) {
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& c : at->m_Children)
            if (!c->IsDestroyed() && c->Name() == part) {
                next = c.get();
                break;
            }
        if (next == nullptr) return {};
        at = next;
    }
    // A path with no names in it, such as "" or "/", leads nowhere and must not return the object
    // itself.
    if (at == this) return {};
    return Ref<SceneObject>(SharedOf(at));
}

Ref<SceneObject> SceneObject::Find(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return {};
    const bool rooted = nameOrPath[0] == '/';
    const std::string path = rooted ? nameOrPath.substr(1) : nameOrPath;
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    // "/a/b" gives a first name of "a" and a rest of "b"; "a" and "a/" both leave the rest empty,
    // so the object named "a" is itself the result.
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    for (const auto& root : CoreDetail::LoadedRoots()) {
        Ref<SceneObject> found;
        root->ForEachInHierarchy([&](const SceneObject& o) {
            // Inactive and destroyed objects cannot match, and the rest of the path must also end
            // at an active object.
            if (found || !o.ActiveInHierarchy() || o.IsDestroyed()) return false;
            if (o.Name() == first) {
                if (rest.empty()) {
                    found = Ref<SceneObject>(SharedOf(&o));
                } else if (Ref<SceneObject> child = o.FindChild(rest); child && child->ActiveInHierarchy()) {
                    found = child;
                }
            }
            // A leading slash ties the first name to the root itself, so the walk does not go on
            // below it.
            return !found && !rooted;
        });
        if (found) return found;
    }
    return {};
}

void SceneObject::DestroyNow() {
    if (m_Destroying || IsDestroyed()) return;
    // Shared pointers to the whole subtree, this object first, so that callbacks which drop
    // references cannot free an object still being worked on.
    std::vector<std::shared_ptr<SceneObject>> all;
    ForEachInHierarchy([&](const SceneObject& o) {
        all.push_back(SharedOf(&o));
        return true;
    });
    // Flagged before any callback runs, so that callbacks can no longer add components to,
    // reparent or destroy again any object of the subtree.
    for (const auto& o : all) o->m_Destroying = true;
    // Disabled first, over the whole hierarchy, then destroyed.
    for (const auto& o : all)
        if (o->m_Live) {
            o->m_Live = false;
            Lifecycle::SleepObject(o.get());
        }
    for (const auto& o : all) {
        // A copy, so that a callback which changes the component list cannot disturb the loop.
        std::vector<std::shared_ptr<Component>> comps = o->m_Components;
        for (const auto& c : comps) {
            if (c->IsDestroyed()) continue;
            c->m_Destroying = true;
            Lifecycle::SetRunning(c.get(), false);
            Lifecycle::CallOnDestroy(c.get());
            c->MarkDestroyed();
            Lifecycle::RemoveFromLists(c.get());
        }
    }
    // Objects are marked after the components of the whole hierarchy have had OnDestroy, so those
    // callbacks do not meet objects already marked by this pass.
    for (const auto& o : all) o->MarkDestroyed();

    SceneObject* oldParent = m_Parent;
    std::shared_ptr<SceneObject> self = all.front();
    if (oldParent != nullptr) {
        auto& siblings = oldParent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
        m_Parent = nullptr;
    } else if (auto* roots = SceneRegistry::RootsOf(m_SceneHandle)) {
        roots->erase(std::remove(roots->begin(), roots->end(), self), roots->end());
    } else {
        SceneRegistry::RemoveDetached(this);
    }
    // Cleared after the unlinking above, which needs the handle to find the root list.
    for (const auto& o : all) o->m_SceneHandle = 0;
    if (oldParent != nullptr && !oldParent->IsDestroyed() && !oldParent->m_Destroying)
        Lifecycle::NotifyChildrenChanged(oldParent);
}

// A destroyed object lets go of its children and components (all destroyed with it), keeping only its
// Transform, after each has released its own references.
void SceneObject::ReleaseReferences() {
    std::vector<std::shared_ptr<Component>> comps;
    // Swapped out first, so the member lists hold no half-released entries if releasing a
    // component leads back to this object.
    comps.swap(m_Components);
    if (!comps.empty()) m_Components.push_back(comps.front());
    for (const auto& c : comps) {
        // A component that is not destroyed is still in use elsewhere, so its references are left
        // as they are.
        if (!c->IsDestroyed()) continue;
        c->ReleaseReferences();
        if (c != comps.front()) {
            c->Object::SetName(Name());  // stays readable without its object
            c->m_Owner = nullptr;
        }
    }
    std::vector<std::shared_ptr<SceneObject>> children;
    children.swap(m_Children);
    for (const auto& child : children) {
        child->m_Parent = nullptr;
        // Goes down the subtree, cutting each parent link first so that no child points at an
        // object about to be freed.
        if (child->IsDestroyed()) child->ReleaseReferences();
    }
    Object::ReleaseReferences();
}

void SceneObject::MarkDontDestroyOnLoad() {
    if (m_Parent != nullptr) {
        Log::Warning("DontDestroyOnLoad only works for root scene objects or components on them ('" + Name() + "').",
                     this);
        return;
    }
    SetDontDestroyOnLoadFlag(true);
    // Also works for a detached root, which is placed in a scene by this. A repeated call changes
    // nothing, as the move returns early when the object is already there.
    SceneRegistry::MoveToScene(Ref<SceneObject>(SharedOf(this)), SceneRegistry::DontDestroyOnLoadScene());
}

}  // namespace Engine
