#include "engine/core/Clone.h"

#include <unordered_map>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

struct Cloners {
    std::unordered_map<std::type_index, ObjectCloner> byType;
    std::function<bool(std::type_index, ObjectCloner&)> fallback;
};

Cloners& C() {
    static Cloners* c = new Cloners();
    return *c;
}

}  // namespace

const CloneContext& CloneContext::Release() noexcept {
    static const CloneContext release = [] {
        CloneContext c;
        c.m_Release = true;
        return c;
    }();
    return release;
}

Ref<Object> CloneContext::CloneOf(const Object* original) const {
    auto it = m_Map.find(original);
    return it == m_Map.end() ? Ref<Object>() : Ref<Object>(it->second);
}

void CloneRegistry::Register(std::type_index type, ObjectCloner cloner) { C().byType[type] = std::move(cloner); }

void CloneRegistry::RegisterDefault(std::type_index type, ObjectCloner cloner) { C().byType.try_emplace(type, std::move(cloner)); }

void CloneRegistry::SetFallback(std::function<bool(std::type_index, ObjectCloner&)> fallback) {
    C().fallback = std::move(fallback);
}

const ObjectCloner* CloneRegistry::Find(std::type_index type) {
    Cloners& c = C();
    auto it = c.byType.find(type);
    if (it != c.byType.end()) return &it->second;
    if (c.fallback) {
        ObjectCloner made;
        if (c.fallback(type, made) && made.create) return &(c.byType[type] = std::move(made));
    }
    return nullptr;
}

// Clones a hierarchy in two phases; see Clone.h. Also the placement that wakes the clone.
class Instantiator {
public:
    static Ref<Object> Run(const Ref<Object>& original, SceneObject* parent, bool worldPositionStays,
                           const Vector3* position, const Quaternion* rotation) {
        if (!original) throw ArgumentException("The Object you want to instantiate is null.");
        SceneObject* sourceRoot = nullptr;
        if (auto* so = dynamic_cast<SceneObject*>(original.Get()))
            sourceRoot = so;
        else if (auto* comp = dynamic_cast<Component*>(original.Get()))
            sourceRoot = comp->SceneObjectPtr();
        if (sourceRoot == nullptr) return CloneLoose(*original);
        if (parent != nullptr && (parent->IsDestroyed()))
            throw ArgumentException("The parent to instantiate under has been destroyed.");

        // Every object of the hierarchy, depth first, and a cloner for every component (checked up front so
        // that a failure leaves nothing half-made).
        std::vector<const SceneObject*> sources;
        sourceRoot->ForEachInHierarchy([&](const SceneObject& o) {
            sources.push_back(&o);
            return true;
        });
        std::vector<std::pair<const Component*, const ObjectCloner*>> plan;
        for (const SceneObject* o : sources)
            for (const auto& c : o->Components()) {
                if (c->IsDestroyed()) continue;
                const ObjectCloner* cloner = nullptr;
                const Component& component = *c;
                if (!(c.get() == o->TransformPtr() && typeid(component) == typeid(Transform))) {
                    cloner = CloneRegistry::Find(typeid(component));
                    if (cloner == nullptr)
                        throw NotSupportedException("The component type '" + c->TypeName() + "' cannot be cloned.");
                }
                plan.emplace_back(c.get(), cloner);
            }

        // Phase 1: objects and components.
        CloneContext ctx;
        std::vector<std::shared_ptr<SceneObject>> clones;
        try {
        for (const SceneObject* o : sources) {
            Ref<SceneObject> clone = SceneObject::CreateDetached(o->Name());
            clone->m_ActiveSelf = o->m_ActiveSelf;
            clone->m_Layer = o->m_Layer;
            Transform* from = o->TransformPtr();
            Transform* to = clone->TransformPtr();
            to->m_LocalPosition = from->m_LocalPosition;
            to->m_LocalRotation = from->m_LocalRotation;
            to->m_LocalScale = from->m_LocalScale;
            ctx.Add(o, clone.Shared());
            clones.push_back(clone.Shared());
        }
        std::vector<std::pair<const Component*, std::shared_ptr<Component>>> made;
        for (const auto& [c, cloner] : plan) {
            SceneObject* owner = static_cast<SceneObject*>(ctx.CloneOf(c->SceneObjectPtr()).Get());
            if (cloner == nullptr) {  // the plain transform, already made with its object
                ctx.Add(c, owner->m_Components[0]);
                continue;
            }
            std::shared_ptr<Object> obj = cloner->create(*c);
            auto comp = std::dynamic_pointer_cast<Component>(obj);
            if (!comp)
                throw NotSupportedException("The component type '" + c->TypeName() + "' could not be cloned.");
            comp->m_Enabled = c->m_Enabled;
            if (auto t = std::dynamic_pointer_cast<Transform>(comp); t && c == c->SceneObjectPtr()->TransformPtr())
                owner->ReplaceTransform(t, false);
            else
                owner->AttachComponent(comp, true);
            ctx.Add(c, comp);
            made.emplace_back(c, comp);
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            for (const auto& child : sources[i]->Children()) {
                auto* cc = static_cast<SceneObject*>(ctx.CloneOf(child.get()).Get());
                std::shared_ptr<SceneObject> keep = std::static_pointer_cast<SceneObject>(RefDetail::SharedFrom(cc));
                SceneRegistry::RemoveDetached(cc);
                clones[i]->m_Children.push_back(keep);
                cc->m_Parent = clones[i].get();
            }
        }

        // Phase 2: fields and references.
        for (const auto& [c, comp] : made) {
            const ObjectCloner* cloner = CloneRegistry::Find(typeid(*c));
            if (cloner != nullptr && cloner->copy) cloner->copy(*c, *comp, ctx);
        }
        for (const auto& [c, comp] : made) {
            try {
                comp->RemapReferences(ctx);
            } catch (...) {
                Lifecycle::Report(std::current_exception(), comp.get());
            }
        }

        } catch (...) {
            // Nothing half-made stays behind: the copies are asleep, so this runs no callback.
            for (const auto& c : clones)
                if (c->m_Parent == nullptr) Lifecycle::DestroyImmediate(c.get());
            throw;
        }

        // Placement wakes the clone.
        SceneObject* root = clones.front().get();
        root->SetName(sourceRoot->Name() + "(Clone)");
        Transform* rt = root->TransformPtr();
        const Transform* st = sourceRoot->TransformPtr();
        if (parent != nullptr) {
            const Vector3 worldPos = st->Position();
            const Quaternion worldRot = st->Rotation();
            SceneRegistry::RemoveDetached(root);
            root->m_Parent = parent;
            parent->m_Children.push_back(clones.front());
            root->SetSceneDeep(parent->m_SceneHandle);
            if (position != nullptr) {
                rt->SetPosition(*position);
                rt->SetRotation(*rotation);
            } else if (worldPositionStays) {
                rt->SetPosition(worldPos);
                rt->SetRotation(worldRot);
            }
        } else {
            rt->m_LocalPosition = position ? *position : st->Position();
            rt->m_LocalRotation = rotation ? *rotation : st->Rotation();
            rt->m_LocalScale = st->LossyScale();
        }
        Scene target = parent != nullptr ? parent->GetScene() : SceneRegistry::ActiveOrDefault();
        if (parent == nullptr) {
            SceneRegistry::MoveToScene(Ref<SceneObject>(clones.front()), target);
        } else {
            Lifecycle::Refresh(root);
            Lifecycle::NotifyChildrenChanged(parent);
        }

        Ref<Object> rootRef(std::static_pointer_cast<Object>(clones.front()));
        if (original.Get() == sourceRoot) return rootRef;
        return ctx.CloneOf(original.Get());
    }

private:
    static Ref<Object> CloneLoose(const Object& original) {
        const ObjectCloner* cloner = CloneRegistry::Find(typeid(original));
        if (cloner == nullptr)
            throw NotSupportedException("The object type '" + original.TypeName() + "' cannot be cloned.");
        std::shared_ptr<Object> clone = cloner->create(original);
        if (!clone) throw NotSupportedException("The object type '" + original.TypeName() + "' could not be cloned.");
        CloneContext ctx;
        ctx.Add(&original, clone);
        if (cloner->copy) cloner->copy(original, *clone, ctx);
        clone->SetName(original.Name() + "(Clone)");
        return Ref<Object>(clone);
    }
};

Ref<Object> CoreDetail::InstantiateObject(const Ref<Object>& original, SceneObject* parent, bool worldPositionStays,
                                          const Vector3* position, const Quaternion* rotation) {
    return Instantiator::Run(original, parent, worldPositionStays, position, rotation);
}

}  // namespace Engine
