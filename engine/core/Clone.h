#pragma once
// Cloning for Instantiate.
//
// Instantiate copies a hierarchy in two phases: first every scene object and every component is created
// (so that each original has its clone), then fields are copied and references that point inside the
// original hierarchy are turned into references to the matching clones; the clone is then placed in its
// scene, which runs its Awake/OnEnable.
//
// How one type is cloned is an ObjectCloner. AddComponent<T> registers a default for a copy-constructible T
// (copy constructor, then the component's RemapReferences). The serialisation layer registers cloners for
// the types it describes (create by factory, copy the stored fields through the context), which replace the
// default; a fallback can answer for types nobody registered.
//
// The same hooks break reference cycles: when a destroyed object is released at the end of the frame, its
// RemapReferences runs with CloneContext::Release() (every reference becomes none) and so does the
// cloner's release. A component with Ref fields that may point back at its own hierarchy overrides
// RemapReferences; reflected types get both from the serialisation layer.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

class CloneContext {
public:
    // The context a destroyed object's references are released through: every Remap answers none. The engine
    // runs RemapReferences (and the cloner's release) with it when it lets go of a destroyed object, so that
    // references between destroyed objects do not keep each other's memory.
    static const CloneContext& Release() noexcept;
    bool IsRelease() const noexcept { return m_Release; }

    // The clone of an object of the cloned hierarchy (a scene object or a component); empty otherwise.
    Ref<Object> CloneOf(const Object* original) const;
    // The reference itself when it points outside the cloned hierarchy, else the matching clone.
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        if (m_Release) return {};
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>)
            obj = ref.Get();
        else
            obj = dynamic_cast<const Object*>(ref.Get());
        if (obj == nullptr) return ref;
        Ref<Object> clone = CloneOf(obj);
        if (clone.IsEmpty()) return ref;
        return clone.template As<T>();
    }
    void Add(const Object* original, std::shared_ptr<Object> clone) { m_Map[original] = std::move(clone); }

private:
    std::unordered_map<const Object*, std::shared_ptr<Object>> m_Map;
    bool m_Release = false;
};

struct ObjectCloner {
    // A new, unattached object of the original's type; null when it cannot be made.
    std::function<std::shared_ptr<Object>(const Object& original)> create;
    // Optional: copies fields once every clone exists.
    std::function<void(const Object& original, Object& clone, const CloneContext& context)> copy;
    // Optional: resets the object's reference fields when the engine lets go of it after its destruction
    // (breaks reference cycles between destroyed objects).
    std::function<void(Object& destroyed)> release;
};

class CloneRegistry {
public:
    // Replaces what was registered for the type.
    static void Register(std::type_index type, ObjectCloner cloner);
    // Only when nothing is registered for the type yet.
    static void RegisterDefault(std::type_index type, ObjectCloner cloner);
    // Asked for types without a registered cloner; returns whether it filled the cloner.
    static void SetFallback(std::function<bool(std::type_index, ObjectCloner&)> fallback);
    // Null when the type cannot be cloned.
    static const ObjectCloner* Find(std::type_index type);

    template <class T>
    static void RegisterCopyable() {
        if constexpr (std::is_copy_constructible_v<T>) {
            static const bool once = [] {
                RegisterDefault(typeid(T), ObjectCloner{[](const Object& o) -> std::shared_ptr<Object> {
                                                            return std::make_shared<T>(static_cast<const T&>(o));
                                                        },
                                                        {},
                                                        {}});
                return true;
            }();
            (void)once;
        }
    }
};

}  // namespace Engine
